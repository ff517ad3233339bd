#pragma once
// The shared first part of the readers whose files name their particle data by text (PDC
// attributes, HDF5 datasets): one text item per particle array or header value holding the
// name of the file item connected to it, the messages collected while reading, and the
// connection vocabulary (popup command ids, tags, body codes) both readers and their panels
// use.
//
// The derived reader names `Group` and registers the items it uses with their keys and
// defaults; registration order is the line order of the written block.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

// Popup commands of the connection lists.
enum FormatConnectCommand : std::int32_t {
    ID_CONNECT_DETACH = 6613,   // "Detatch item"
    ID_CONNECT_XYZ = 6614,
    ID_CONNECT_VXVYVZ = 6615,
    ID_CONNECT_AXAYAZ = 6616,
    ID_CONNECT_JXJYJZ = 6617,
    ID_CONNECT_RADIUS = 6618,
    ID_CONNECT_DRADIUS = 6619,  // no menu entry
    ID_CONNECT_ID = 6620,
    ID_CONNECT_TYPE = 6621,
    ID_CONNECT_VALUE1 = 6622,
    ID_CONNECT_DVALUE1 = 6623,  // no menu entry
    ID_CONNECT_INDEX = 6624,    // HDF5 only
    ID_CONNECT_TIME = 6625,
    ID_CONNECT_NUMBER = 6626,
};

class FormatReaderBase_cls;

// One row of the connection vocabulary.
struct FormatConnection {
    std::int32_t CommandId;
    const char* MenuText;  // nullptr: no menu entry
    const char* Tag;       // shown in front of a connected name
    std::int32_t BodyCode; // GrammarItemCode of the array fed; -1 for header items
    // The base's item; nullptr for the HDF5 reader's own index item.
    ConfItemSTR_cls FormatReaderBase_cls::*Item;
};

class FormatReaderBase_cls {
public:
    FormatReaderBase_cls();
    FormatReaderBase_cls(const FormatReaderBase_cls&) = delete;  // Group points at the items
    FormatReaderBase_cls& operator=(const FormatReaderBase_cls&) = delete;

    // The vocabulary, commands 6614 to 6626 in id order (detach has no row).
    static const std::vector<FormatConnection>& Connections();
    // The row of a command, or nullptr.
    static const FormatConnection* ConnectionOfCommand(std::int32_t commandId);
    // The particle items with their body codes in the order a reading plan lists them.
    static const std::vector<FormatConnection>& PlanOrder();

    // Reads this reader's block when `line` opens it (see ConfItemGroup::ReadBlock).
    bool ReadBlock(std::istream& in, const std::string& line);
    // Takes the item values of another reader of the same kind through the block text, as
    // the reader threads do with the application's reader.
    bool CopyConnectionsFrom(const FormatReaderBase_cls& source);
    // The same from a block text taken earlier (e.g. on the GUI thread when a read starts).
    bool ReadBlockText(const std::string& blockText);

    // The tags of the particle items connected to `name` (exact, case-sensitive), then name.
    std::string ParticleTagText(const std::string& name) const;
    // "[time]" and "[num]" for the header items connected to `name`, then name.
    std::string HeaderTagText(const std::string& name) const;

    // Posts MessagePrefix + Messages as one log line and empties Messages; nothing when
    // there is nothing to say. Safe on worker threads (the line is posted).
    void ReportMessages();

    ConfItemGroup Group;
    ConfItemSTR_cls TagXYZ;
    ConfItemSTR_cls TagVXVYVZ;
    ConfItemSTR_cls TagAXAYAZ;
    ConfItemSTR_cls TagJXJYJZ;
    ConfItemSTR_cls TagID;
    ConfItemSTR_cls TagType;
    ConfItemSTR_cls TagRadius;
    ConfItemSTR_cls TagDRadius;
    ConfItemSTR_cls TagValue1;
    ConfItemSTR_cls TagDValue1;
    ConfItemSTR_cls TagTime;
    ConfItemSTR_cls TagNumber;
    std::string Messages;
    std::string MessagePrefix;
};
