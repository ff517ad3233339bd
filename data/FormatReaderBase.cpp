/*
 * Ties the names of file items to particle arrays through one constant table of rows, each joining
 * a command, a tag, a body code and a pointer to the text item that stores the connected name.
 * Lookups, the plan order and the tag texts draw on those items. Settings pass between readers as
 * block text, so the target parses them just as it parses a saved block. Messages gather in a
 * string until they are reported together.
 */
#include "data/FormatReaderBase.h"

#include <sstream>

#include "core/CommandPost.h"
#include "data/GrammerBase.h"

using R = FormatReaderBase_cls;

FormatReaderBase_cls::FormatReaderBase_cls() : Group("", true) {}

// Built on first use and then shared by all readers; since C++11 that first build is thread-safe.
// Two kinds of row need care: a null menu text and, for the index row, a null item pointer that
// must be tested before it is applied to a reader.
const std::vector<FormatConnection>& FormatReaderBase_cls::Connections() {
    static const std::vector<FormatConnection> rows = {
        {ID_CONNECT_XYZ, "Connect as XYZ", "[xyz]", GRAMMAR_ITEM_POSITION, &R::TagXYZ},
        {ID_CONNECT_VXVYVZ, "Connect as VXVYVZ", "[v]", GRAMMAR_ITEM_VELOCITY, &R::TagVXVYVZ},
        {ID_CONNECT_AXAYAZ, "Connect as AXAYAZ", "[a]", GRAMMAR_ITEM_ACCELERATION, &R::TagAXAYAZ},
        {ID_CONNECT_JXJYJZ, "Connect as JXJYJZ", "[j]", GRAMMAR_ITEM_JERK, &R::TagJXJYJZ},
        {ID_CONNECT_RADIUS, "Connect as Radius", "[rad]", GRAMMAR_ITEM_RADIUS, &R::TagRadius},
        {ID_CONNECT_DRADIUS, nullptr, "[drad]", GRAMMAR_ITEM_RADIUS_RATE, &R::TagDRadius},
        {ID_CONNECT_ID, "Connect as ID", "[ID]", GRAMMAR_ITEM_ID, &R::TagID},
        {ID_CONNECT_TYPE, "Connect as Type", "[type]", GRAMMAR_ITEM_TYPE, &R::TagType},
        {ID_CONNECT_VALUE1, "Connect as Value1", "[val1]", GRAMMAR_ITEM_VALUE1, &R::TagValue1},
        {ID_CONNECT_DVALUE1, nullptr, "[dval1]", GRAMMAR_ITEM_VALUE1_RATE, &R::TagDValue1},
        {ID_CONNECT_INDEX, "Connect as Index", "[index]", GRAMMAR_ITEM_INDEX, nullptr},
        {ID_CONNECT_TIME, "Connect as Time", "[time]", -1, &R::TagTime},
        {ID_CONNECT_NUMBER, "Connect as Number", "[num]", -1, &R::TagNumber},
    };
    return rows;
}

const FormatConnection* FormatReaderBase_cls::ConnectionOfCommand(std::int32_t commandId) {
    for (const FormatConnection& row : Connections()) {
        if (row.CommandId == commandId) return &row;
    }
    return nullptr;
}

const std::vector<FormatConnection>& FormatReaderBase_cls::PlanOrder() {
    static const std::vector<FormatConnection> rows = [] {
        std::vector<FormatConnection> order;
        for (std::int32_t id : {ID_CONNECT_XYZ, ID_CONNECT_VXVYVZ, ID_CONNECT_AXAYAZ,
                                ID_CONNECT_JXJYJZ, ID_CONNECT_ID, ID_CONNECT_TYPE,
                                ID_CONNECT_RADIUS, ID_CONNECT_DRADIUS, ID_CONNECT_VALUE1,
                                ID_CONNECT_DVALUE1}) {
            // The lookup result is dereferenced unchecked, so every id listed here must have a row
            // in the table. Index, time and number are left out, so the rows in this order all
            // have an item and a body code of a particle array.
            order.push_back(*ConnectionOfCommand(id));
        }
        return order;
    }();
    return rows;
}

bool FormatReaderBase_cls::ReadBlock(std::istream& in, const std::string& line) {
    return Group.ReadBlock(in, line);
}

// Both readers must register the same keys, since values travel by key in the text and not item by
// item.
bool FormatReaderBase_cls::CopyConnectionsFrom(const FormatReaderBase_cls& source) {
    std::string text;
    source.Group.WriteBlock(text);
    return ReadBlockText(text);
}

bool FormatReaderBase_cls::ReadBlockText(const std::string& blockText) {
    std::istringstream in(blockText);
    std::string first;
    // The group takes the opening line as its own argument and the rest from the stream, so the
    // first line is split off here. Empty text has none and returns false.
    if (!std::getline(in, first)) return false;
    return Group.ReadBlock(in, first);
}

std::string FormatReaderBase_cls::ParticleTagText(const std::string& name) const {
    // Tag order of the lists; differs from the plan order on purpose.
    static ConfItemSTR_cls R::*const order[] = {
        &R::TagXYZ,    &R::TagVXVYVZ, &R::TagAXAYAZ, &R::TagJXJYJZ, &R::TagRadius,
        &R::TagDRadius, &R::TagValue1, &R::TagDValue1, &R::TagID,    &R::TagType,
    };
    std::string text;
    for (auto item : order) {
        // No early exit: a name connected to several items collects all their tags. With TagXYZ
        // and TagVXVYVZ both set to "pos" the result is "[xyz][v]pos"; an unconnected name comes
        // back unchanged.
        if ((this->*item).valueText == name) {
            for (const FormatConnection& row : Connections()) {
                // The tag is found by comparing member pointers, so the table stays the only place
                // where particle tags are spelled.
                if (row.Item == item) text += row.Tag;
            }
        }
    }
    return text + name;
}

std::string FormatReaderBase_cls::HeaderTagText(const std::string& name) const {
    std::string text;
    if (TagTime.valueText == name) text += "[time]";
    if (TagNumber.valueText == name) text += "[num]";
    return text + name;
}

void FormatReaderBase_cls::ReportMessages() {
    if (Messages.empty()) return;
    commandpost::PostProblem(MessagePrefix + Messages);
    // Emptied after posting, so the next call does not repeat these messages; the prefix stays for
    // later ones.
    Messages.clear();
}
