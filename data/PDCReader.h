#pragma once
// The reader of PDC particle cache files: a big-endian header with the particle count and
// a list of named attributes (integer, double or vector, once or once per particle). The
// "ReadPDC" group names the attribute connected to each particle array; a reading plan
// (GrammerPDC_cls) turns the connections into offsets and types, and ReadValues fills a
// snapshot's arrays from it, converting between attribute and array shapes.
//
// Every count, name length and offset is checked against the file's real size before it is
// used, so a damaged file gives a message and no particles, never a wild read.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/ConfItemArray.h"
#include "data/FormatReaderBase.h"
#include "data/SnapshotReader.h"

struct SnapDataView;

enum PDCAttributeType : std::int32_t {
    PDC_INTEGER = 0,
    PDC_INTEGER_ARRAY = 1,
    PDC_DOUBLE = 2,
    PDC_DOUBLE_ARRAY = 3,
    PDC_VECTOR = 4,
    PDC_VECTOR_ARRAY = 5,
};

// "Integer" ... "Vector Array"; "" for an unknown code.
const char* PDCAttributeTypeText(std::int32_t code);
// Bytes of an attribute's data for n particles; 0 for an unknown code (no data follows).
std::int64_t PDCAttributeDataSize(std::int32_t code, std::int64_t n);

struct PDCAttributeRecord {
    std::string Name;      // the file's 8-bit name as it stands
    std::string TypeText;
    std::int32_t TypeCode = 0;
    std::int64_t DataOffset = 0;  // file position just after the type code

    // Reads one record at the file's position and moves past its data. False (with the
    // reason in `error`) when the record or its data reaches beyond `fileSize`.
    bool Read(std::FILE* file, std::int32_t particleCount, std::int64_t fileSize,
              std::string& error);
};

// The reading plan: parallel lists, one entry per connection, at most 16.
class GrammerPDC_cls {
public:
    GrammerPDC_cls();
    GrammerPDC_cls(const GrammerPDC_cls&) = delete;
    GrammerPDC_cls& operator=(const GrammerPDC_cls&) = delete;

    int ConnectionCount() const;
    // Empties the three lists.
    void Clear();

    ConfItemGroup Group;                 // "GrammerPDC": only the codes are saved
    ConfItemINTARRAY_cls BodyCodes;      // "PDCGrammerBody="
    ConfItemINTARRAY_cls DataOffsets;    // not saved
    ConfItemINTARRAY_cls AttributeTypes; // not saved
};

class PDCReader_cls : public FormatReaderBase_cls {
public:
    PDCReader_cls();

    // Reads the header and attribute records of the file at `path`. False, with a message,
    // when it cannot be opened or is not a sound PDC file; the header then reads as empty.
    bool ReadFileHeader(const std::string& path);
    // The reading part of ReadFileHeader, on a file open for binary reading.
    bool ReadHeader(std::FILE* file);

    // The header pass of a snapshot: the file's particle count (before any cap), or false
    // when the header cannot be read; messages stay here until the panel reports them.
    bool ReadHeaderPass(const std::string& path, std::int64_t& particleCount);

    // Fills the plan from Attributes and the connection items; always true.
    bool BuildConnectionList(GrammerPDC_cls& plan) const;

    // Reads every planned connection into the destinations, `count` particles (never more
    // than the header's ParticleCount is read; the rest is zero). Conversion messages are
    // appended to Messages.
    void ReadValues(std::FILE* file, const GrammerPDC_cls& plan, std::int64_t count,
                    const SnapDataView& to);

    // The connect (6614..6623) and detach (6613) commands of the panel on record `row`.
    void ApplyConnectCommand(std::int32_t commandId, std::int32_t row);

    std::vector<PDCAttributeRecord> Attributes;
    std::int32_t FormatVersion = 0;
    std::int32_t AttributeCount = 0;
    std::int32_t ParticleCount = 0;

private:
    void ClearHeader();
};

// The reader thread's PDC step: a private reader takes the application reader's
// connections, reads the header, plans and fills `count` particles of `arrays`, then
// reports its messages as one log line. False when nothing could be read.
bool ReadPDCSnapshot(const PDCReader_cls& appReader, const std::string& path,
                     const SnapDataView& arrays, std::int64_t count);
// The same with the application reader's "ReadPDC" block text captured beforehand, so the
// reader thread never touches the application's reader while the panel may edit it.
bool ReadPDCSnapshot(const std::string& readPdcBlockText, const std::string& path,
                     const SnapDataView& arrays, std::int64_t count);

// The PDC format behind the reader interface. The header pass reads with the application's
// reader (its messages wait there for the panel); the body pass with a private reader made
// from the "ReadPDC" block text taken when this object was made.
class PDCSnapshotReader : public SnapshotReader {
public:
    // `appReader` may be null: nothing is read then, and the log says so.
    explicit PDCSnapshotReader(PDCReader_cls* appReader);
    bool ReadHeader(const std::string& path, std::vector<SnapshotHeader>& headers) override;
    bool ReadBody(const std::string& path, const SnapshotBodyTarget& target) override;

private:
    PDCReader_cls* appReader_;
    std::string blockText_;
};

bool ReadBigEndianInt32(std::FILE* file, std::int32_t& value);
bool ReadBigEndianDouble(std::FILE* file, double& value);
