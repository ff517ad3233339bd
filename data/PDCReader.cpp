/*
 * Turns a big-endian particle cache file into filled snapshot arrays in three steps. ReadHeader
 * walks the attribute records and keeps name, type and data offset while seeking past the data
 * itself. BuildConnectionList then matches those names with the connection items, and ReadValues
 * seeks to each planned offset, decodes the data in chunks and converts it to the shape of the
 * destination. The order matters: the plan is built from Attributes, and ReadValues takes its
 * particle limit from ParticleCount of the same reader. Problems are appended to Messages along
 * the way, and ReadPDCSnapshot reports them at the end.
 */
#include "data/PDCReader.h"

#include <sys/types.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/ByteSource.h"
#include "core/CommandPost.h"
#include "core/NumberFormat.h"
#include "core/SaturatingCast.h"
#include "core/UniqueFd.h"
#include "data/GrammerBase.h"
#include "data/ParticleArrays.h"
#include "data/SnapData.h"

namespace {

// The 4-byte tag plus the six 4-byte words that ReadHeader takes: 4 + 6 * 4 = 28.
constexpr std::int64_t kHeaderSize = 28;
// A record is at least its name length and its type code.
constexpr std::int64_t kMinRecordSize = 8;

// Assembles the value by shifts, so the result does not depend on the byte order of the machine.
// The bytes 00 00 01 02 give 258, and FF FF FF FE give -2.
std::int32_t BigEndianInt32(const unsigned char* b) {
    const std::uint32_t u = (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) |
                            (std::uint32_t(b[2]) << 8) | std::uint32_t(b[3]);
    std::int32_t v;
    // Copying the bits keeps the sign pattern without converting an out-of-range unsigned value to
    // a signed type.
    std::memcpy(&v, &u, sizeof v);
    return v;
}

double BigEndianDouble(const unsigned char* b) {
    std::uint64_t u = 0;
    // The first byte is shifted furthest and ends up as the highest, which holds the sign and the
    // upper exponent bits.
    for (int i = 0; i < 8; ++i) u = (u << 8) | b[i];
    double v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

// Uses fseeko with off_t rather than fseek with long, so that positions are not limited by the
// width of long.
bool Seek(std::FILE* file, std::int64_t position) {
    return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0;
}

std::int64_t Tell(std::FILE* file) { return static_cast<std::int64_t>(ftello(file)); }

// The file's size, keeping its position; -1 when it cannot be told.
std::int64_t SizeOfOpenFile(std::FILE* file) {
    const std::int64_t here = Tell(file);
    if (here < 0 || fseeko(file, 0, SEEK_END) != 0) return -1;
    const std::int64_t size = Tell(file);
    // Callers go on reading from where they were, so a size whose position cannot be restored
    // counts as a failure.
    if (!Seek(file, here)) return -1;
    return size;
}

// The file as a C stream, or null. Only regular files open, so a FIFO named as a snapshot
// never blocks the open.
UniqueFile OpenForReading(const std::string& path) {
    UniqueFd fd(ByteSource::OpenRegularFile(path));
    if (!fd) return nullptr;
    UniqueFile file(fdopen(fd.Get(), "rb"));
    // Once fdopen succeeds the stream closes the descriptor, so fd must give it up or it would be
    // closed twice. When fdopen fails, fd still owns it.
    if (file) fd.Release();
    return file;
}

// A double as float: values beyond the float range become infinities, as the hardware
// would give, without relying on an undefined conversion.
float ToFloat(double v) {
    if (v > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (v < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    // A NaN fails both comparisons above and arrives here, where it stays a NaN.
    return static_cast<float>(v);
}

// One attribute element, as the conversions need it.
struct Element {
    bool isInteger = false;
    std::int32_t integer = 0;
    double x = 0, y = 0, z = 0;

    // An integer attribute is passed on as it is. A double goes through SaturatingCast, because a
    // plain conversion of a value outside the integer's range is undefined.
    std::int32_t AsId() const { return isInteger ? integer : SaturatingCast<std::int32_t>(x); }
    std::uint8_t AsTypeByte() const {
        const std::int64_t v = isInteger ? integer : SaturatingCast<std::int64_t>(x);
        // Keeps the low eight bits: 258 becomes 2 and -1 becomes 255. ReadValues afterwards lowers
        // whatever is above 3 to 3, so -1 ends as type 3.
        return static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) & 0xFFu);
    }
};

// Bytes of one element, whether the attribute holds one or one per particle. The 0 for an unknown
// code must not reach the division in ReadValues, which skips such codes first.
std::int64_t ElementSize(std::int32_t type) {
    switch (type) {
        case PDC_INTEGER:
        case PDC_INTEGER_ARRAY: return 4;
        case PDC_DOUBLE:
        case PDC_DOUBLE_ARRAY: return 8;
        case PDC_VECTOR:
        case PDC_VECTOR_ARRAY: return 24;
        default: return 0;
    }
}

bool IsPerParticle(std::int32_t type) {
    return type == PDC_INTEGER_ARRAY || type == PDC_DOUBLE_ARRAY || type == PDC_VECTOR_ARRAY;
}

// Reads 4, 8 or 24 bytes at b, so the caller must have ElementSize(type) bytes there. The default
// branch takes the two vector codes; other codes must be filtered out before the call.
Element DecodeElement(std::int32_t type, const unsigned char* b) {
    Element e;
    switch (type) {
        case PDC_INTEGER:
        case PDC_INTEGER_ARRAY:
            e.isInteger = true;
            e.integer = BigEndianInt32(b);
            // Float destinations read only x, y and z, so an integer is stored there as well; an
            // int32 fits a double exactly.
            e.x = e.integer;
            break;
        case PDC_DOUBLE:
        case PDC_DOUBLE_ARRAY: e.x = BigEndianDouble(b); break;
        // Scalar types leave y and z at zero, so a scalar 2.5 connected to a three-component array
        // is stored as (2.5, 0, 0).
        default:
            e.x = BigEndianDouble(b);
            e.y = BigEndianDouble(b + 8);
            e.z = BigEndianDouble(b + 16);
            break;
    }
    return e;
}

// What ReadValues writes to: three floats, one float, a 32-bit identifier or a type byte. None
// means that the snapshot has no array for the connection, which is then skipped.
enum class DestinationShape { None, Triple, Float, Id, Type };

// The message a conversion from `type` into a `shape` destination gives, or nullptr.
const char* ConversionMessage(std::int32_t type, DestinationShape shape) {
    // A message does not stop the conversion; the values are stored all the same. A vector array
    // meant for three floats gives no message, nor does a single vector, which is repeated for
    // each particle.
    if (shape == DestinationShape::Triple) {
        if (type == PDC_INTEGER || type == PDC_DOUBLE) return "Read simple value for array";
        if (type == PDC_INTEGER_ARRAY || type == PDC_DOUBLE_ARRAY)
            return "Read 1-dim array for 3-dim array";
        return nullptr;
    }
    if (type == PDC_INTEGER || type == PDC_DOUBLE) return "Read single value for 1-dim array";
    if (type == PDC_VECTOR) return "Read 3-dim value for 1-dim array";
    if (type == PDC_VECTOR_ARRAY) return "Read 3-dim array for 1-dim array";
    return nullptr;
}

}  // namespace

const char* PDCAttributeTypeText(std::int32_t code) {
    switch (code) {
        case PDC_INTEGER: return "Integer";
        case PDC_INTEGER_ARRAY: return "Integer Array";
        case PDC_DOUBLE: return "Double";
        case PDC_DOUBLE_ARRAY: return "Double Array";
        case PDC_VECTOR: return "Vector";
        case PDC_VECTOR_ARRAY: return "Vector Array";
        default: return "";
    }
}

// For 10 particles a vector array takes 240 bytes, while a single vector takes 24 whatever the
// count. The product is formed in 64 bits, so a 32-bit particle count cannot overflow it.
std::int64_t PDCAttributeDataSize(std::int32_t code, std::int64_t n) {
    if (n < 0) n = 0;
    return IsPerParticle(code) ? ElementSize(code) * n : ElementSize(code);
}

// On a short read `value` keeps its old content, but the file position may already have moved.
bool ReadBigEndianInt32(std::FILE* file, std::int32_t& value) {
    unsigned char b[4];
    if (std::fread(b, 1, 4, file) != 4) return false;
    value = BigEndianInt32(b);
    return true;
}

bool ReadBigEndianDouble(std::FILE* file, double& value) {
    unsigned char b[8];
    if (std::fread(b, 1, 8, file) != 8) return false;
    value = BigEndianDouble(b);
    return true;
}

bool PDCAttributeRecord::Read(std::FILE* file, std::int32_t particleCount, std::int64_t fileSize,
                              std::string& error) {
    const std::int64_t start = Tell(file);
    std::int32_t nameLength = 0;
    // The minimum is tested before anything is read, which also keeps the name limit below from
    // becoming negative.
    if (start < 0 || fileSize - start < kMinRecordSize || !ReadBigEndianInt32(file, nameLength)) {
        error = "PDC attribute record is cut off.";
        return false;
    }
    // Room for the name and the type code after the length.
    if (nameLength < 0 || nameLength > fileSize - start - kMinRecordSize) {
        error = "PDC attribute name length does not fit the file.";
        return false;
    }
    // The name is sized only after its length was checked against the file, so a damaged length
    // cannot cause a huge allocation. With 20 bytes left from the record's start, the name may
    // take at most 12.
    Name.assign(static_cast<std::size_t>(nameLength), '\0');
    if ((nameLength > 0 && std::fread(&Name[0], 1, Name.size(), file) != Name.size()) ||
        !ReadBigEndianInt32(file, TypeCode)) {
        error = "PDC attribute record is cut off.";
        return false;
    }
    TypeText = PDCAttributeTypeText(TypeCode);
    DataOffset = Tell(file);
    const std::int64_t dataSize = PDCAttributeDataSize(TypeCode, particleCount);
    // Comparing with the bytes that remain avoids adding two sizes. An unknown type code has size
    // 0 and passes, so the next record is expected directly after the code.
    if (DataOffset < 0 || dataSize > fileSize - DataOffset) {
        error = "PDC attribute \"" + Name + "\" reaches beyond the end of the file.";
        return false;
    }
    // Seeking past the end of a file can succeed, so it is the size check above, not this call,
    // that detects missing data.
    if (!Seek(file, DataOffset + dataSize)) {
        error = "PDC attribute record is cut off.";
        return false;
    }
    return true;
}

GrammerPDC_cls::GrammerPDC_cls() : Group("GrammerPDC", true) {
    Group.Add(BodyCodes, "PDCGrammerBody=", "");
}

// The shortest list decides, so an index below the result is valid in all three. Only BodyCodes
// belongs to Group, so it can hold entries for which there is no offset or type.
int GrammerPDC_cls::ConnectionCount() const {
    return std::min({BodyCodes.ElementCount(), DataOffsets.ElementCount(),
                     AttributeTypes.ElementCount()});
}

// Resets the counts only; old values remain in the arrays and must not be read past the count.
void GrammerPDC_cls::Clear() {
    BodyCodes.count = 0;
    DataOffsets.count = 0;
    AttributeTypes.count = 0;
}

// Each item holds the attribute name that feeds one particle array. BuildConnectionList compares
// it with the names in the file exactly, so case and spaces count.
PDCReader_cls::PDCReader_cls() {
    Group.name = "ReadPDC";
    Group.Add(TagXYZ, "ReadPDCTagXYZ=", "position");
    Group.Add(TagVXVYVZ, "ReadPDCTagVXVYVZ=", "velocity");
    Group.Add(TagAXAYAZ, "ReadPDCTagAXAYAZ=", "acceleration");
    Group.Add(TagJXJYJZ, "ReadPDCTagJXJYJZ=", "jerk");
    Group.Add(TagID, "ReadPDCTagID=", "particleID");
    // The type's key has no "Tag"; files carry it so.
    Group.Add(TagType, "ReadPDCType=", "type");
    Group.Add(TagRadius, "ReadPDCTagRadius=", "radius");
    Group.Add(TagDRadius, "ReadPDCTagDRadius=", "dradius");
    Group.Add(TagValue1, "ReadPDCTagValue1=", "mass");
    Group.Add(TagDValue1, "ReadPDCTagDValue1=", "dmass");
    MessagePrefix = "PDC Warning::";
}

// Leaves the connection items and Messages alone; only what came from a file is dropped.
void PDCReader_cls::ClearHeader() {
    Attributes.clear();
    FormatVersion = 0;
    AttributeCount = 0;
    ParticleCount = 0;
}

bool PDCReader_cls::ReadFileHeader(const std::string& path) {
    const UniqueFile file = OpenForReading(path);
    if (!file) {
        // ReadHeader, which otherwise clears the old header, is not reached on this path, so it is
        // cleared here.
        Messages += "File Open Failed";
        ClearHeader();
        return false;
    }
    return ReadHeader(file.get());
}

bool PDCReader_cls::ReadHeader(std::FILE* file) {
    // A failed read leaves an empty header, so no caller plans or sizes from a stale one.
    ClearHeader();
    const std::int64_t start = Tell(file);
    const std::int64_t fileSize = SizeOfOpenFile(file);
    char tag[4] = {};
    if (start < 0 || fileSize < 0 || std::fread(tag, 1, 4, file) != 4 ||
        std::memcmp(tag, "PDC ", 4) != 0) {
        Messages += "PDC tag does not exist.";
        return false;
    }
    std::int32_t words[6] = {};
    // All six words are read in order, although only the first, fifth and sixth are used, because
    // the records start right after the last one.
    for (std::int32_t& word : words) {
        if (!ReadBigEndianInt32(file, word)) {
            Messages += "PDC header is cut off.";
            return false;
        }
    }
    const std::int32_t version = words[0];
    const std::int32_t particles = words[4];
    const std::int32_t attributes = words[5];
    const std::int64_t recordRoom = fileSize - start - kHeaderSize;
    // Bounds the attribute count by the smallest possible record before memory is reserved for it:
    // 100 bytes after the header allow at most 12 records.
    if (particles < 0 || attributes < 0 || attributes > recordRoom / kMinRecordSize) {
        Messages += "PDC header counts do not fit the file.";
        return false;
    }
    std::vector<PDCAttributeRecord> records;
    records.reserve(static_cast<std::size_t>(attributes));
    bool perParticleData = false;
    for (std::int32_t k = 0; k < attributes; ++k) {
        PDCAttributeRecord record;
        std::string error;
        // Each call leaves the file at the start of the next record, so the records can only be
        // read in sequence.
        if (!record.Read(file, particles, fileSize, error)) {
            Messages += error;
            return false;
        }
        perParticleData = perParticleData || IsPerParticle(record.TypeCode);
        records.push_back(std::move(record));
    }
    // The members are set only once every record has passed, so a failure halfway leaves the empty
    // header from the start of the call.
    Attributes = std::move(records);
    FormatVersion = version;
    AttributeCount = attributes;
    // Each per-particle attribute was checked to hold the stated count; without one the
    // file holds no particle at all, whatever its header says.
    ParticleCount = perParticleData ? particles : 0;
    if (!perParticleData && particles > 0) {
        Messages += "PDC file has no per-particle attribute; its " + numfmt::Int(particles) +
                    " particles are not read.";
    }
    return true;
}

// On failure the count is 0. It can also be 0 on success, when the file has no per-particle
// attribute.
bool PDCReader_cls::ReadHeaderPass(const std::string& path, std::int64_t& particleCount) {
    particleCount = 0;
    if (!ReadFileHeader(path)) return false;
    GrammerPDC_cls plan;
    BuildConnectionList(plan);
    particleCount = ParticleCount;
    return true;
}

// Goes through the attributes in file order. One attribute named by several items gets an entry
// for each of them. If two attributes share a name, both are planned for the same array and the
// later one overwrites the earlier in ReadValues.
bool PDCReader_cls::BuildConnectionList(GrammerPDC_cls& plan) const {
    plan.Clear();
    int used = 0;
    for (const PDCAttributeRecord& record : Attributes) {
        for (const FormatConnection& row : PlanOrder()) {
            if ((this->*row.Item).valueText != record.Name) continue;
            // This leaves only the inner loop, but later matches meet the same test, so nothing is
            // written past the arrays.
            if (used == ConfArray_cls::kMaxElements) break;
            plan.BodyCodes.values[used] = row.BodyCode;
            plan.DataOffsets.values[used] = record.DataOffset;
            plan.AttributeTypes.values[used] = record.TypeCode;
            ++used;
        }
    }
    plan.BodyCodes.count = used;
    plan.DataOffsets.count = used;
    plan.AttributeTypes.count = used;
    return true;
}

// Every destination array that is not null must have room for `count` particles, since all of them
// are written, with zeros where the file has no value.
void PDCReader_cls::ReadValues(std::FILE* file, const GrammerPDC_cls& plan, std::int64_t count,
                               const SnapDataView& to) {
    if (count <= 0) return;
    const std::int64_t fileSize = SizeOfOpenFile(file);
    // A snapshot may ask for more than the file holds: with a count of 100 and 80 particles in the
    // file, 80 are decoded and 20 set to zero.
    const std::int64_t fileParticles = std::min<std::int64_t>(count, std::max(ParticleCount, 0));
    std::vector<unsigned char> buffer;

    for (int k = 0; k < plan.ConnectionCount(); ++k) {
        const std::int64_t code = plan.BodyCodes.values[k];
        const std::int64_t offset = plan.DataOffsets.values[k];
        const std::int64_t rawType = plan.AttributeTypes.values[k];
        // Beyond this point the element size is 4, 8 or 24, so the chunk division below cannot
        // divide by zero.
        if (rawType < PDC_INTEGER || rawType > PDC_VECTOR_ARRAY) continue;
        const auto type = static_cast<std::int32_t>(rawType);

        float* triple = nullptr;
        float* scalar = nullptr;
        DestinationShape shape = DestinationShape::None;
        // The float arrays by the item that fills them (accelerations and jerks are the
        // Hermite coefficient arrays); identifiers and types convert on their own.
        ForEachParticleArray([&](const auto& array) {
            // Decided at compile time, because In() of the byte and integer arrays returns
            // pointers that cannot be assigned to a float pointer.
            if constexpr (std::is_same_v<typename std::decay_t<decltype(array)>::Value, float>) {
                // Only the first code counts, the one for the whole array; codes for a single
                // component such as GRAMMAR_ITEM_X match nothing here. An array the snapshot lacks
                // gives null and leaves the shape at None.
                if (array.Codes[0] != code) return;
                (array.Components == 3 ? triple : scalar) = array.In(to);
            }
        });
        switch (code) {
            case GRAMMAR_ITEM_ID:
                if (to.Ids) shape = DestinationShape::Id;
                break;
            case GRAMMAR_ITEM_TYPE:
                if (to.Types) shape = DestinationShape::Type;
                break;
            default: break;
        }
        if (triple) shape = DestinationShape::Triple;
        if (scalar) shape = DestinationShape::Float;
        if (shape == DestinationShape::None) continue;

        const bool perParticle = IsPerParticle(type);
        // A single value is read once and then copied to all `count` particles, including those
        // beyond the file's own count.
        const std::int64_t elements = perParticle ? fileParticles : 1;
        const std::int64_t elementSize = ElementSize(type);

        auto store = [&](std::int64_t i, const Element& e) {
            switch (shape) {
                case DestinationShape::Triple:
                    triple[3 * i] = ToFloat(e.x);
                    triple[3 * i + 1] = ToFloat(e.y);
                    triple[3 * i + 2] = ToFloat(e.z);
                    break;
                case DestinationShape::Float: scalar[i] = ToFloat(e.x); break;
                case DestinationShape::Id: to.Ids[i] = e.AsId(); break;
                case DestinationShape::Type: to.Types[i] = e.AsTypeByte(); break;
                case DestinationShape::None: break;
            }
        };

        // The data is checked against the file again: the plan may come from another read.
        bool readable = fileSize >= 0 && offset >= 0 && elements * elementSize <= fileSize - offset &&
                        Seek(file, offset);
        std::int64_t done = 0;
        if (readable) {
            // Reads about 64 KiB at a time, so the buffer stays small for any particle count:
            // 65536 / 24 gives 2730 vectors per read.
            const std::int64_t chunk = std::max<std::int64_t>(1, (1 << 16) / elementSize);
            while (done < elements) {
                const std::int64_t n = std::min(chunk, elements - done);
                buffer.resize(static_cast<std::size_t>(n * elementSize));
                if (std::fread(buffer.data(), 1, buffer.size(), file) != buffer.size()) {
                    readable = false;
                    break;
                }
                for (std::int64_t j = 0; j < n; ++j) {
                    const Element e = DecodeElement(type, buffer.data() + j * elementSize);
                    if (perParticle) {
                        store(done + j, e);
                    } else {
                        for (std::int64_t i = 0; i < count; ++i) store(i, e);
                    }
                }
                // Advances only after a whole chunk is stored, so `done` tells how many particles
                // hold file values if a later read fails.
                done += n;
            }
        }
        // Each connection gives at most one message: a failed read hides the note about its
        // conversion.
        if (!readable) {
            Messages += "PDC attribute data could not be read.";
        } else if (const char* message = ConversionMessage(type, shape)) {
            Messages += message;
        }
        // Particles the file gave nothing for hold zero, not what an earlier read left.
        const std::int64_t filled = perParticle ? done : (readable ? count : 0);
        for (std::int64_t i = filled; i < count; ++i) store(i, Element{});

        if (shape == DestinationShape::Type) {
            // Particle types are 0 to 3 everywhere after reading.
            for (std::int64_t i = 0; i < count; ++i) {
                if (to.Types[i] > 3) to.Types[i] = 3;
            }
        }
    }
}

// Rows outside Attributes are ignored, which also covers a panel selection made before the header
// was cleared.
void PDCReader_cls::ApplyConnectCommand(std::int32_t commandId, std::int32_t row) {
    if (row < 0 || static_cast<std::size_t>(row) >= Attributes.size()) return;
    const std::string& name = Attributes[static_cast<std::size_t>(row)].Name;
    if (commandId == ID_CONNECT_DETACH) {
        // Several items may name the same attribute, so detaching goes through all of them.
        for (const FormatConnection& connection : PlanOrder()) {
            ConfItemSTR_cls& item = this->*connection.Item;
            if (item.valueText == name) item.valueText = "NONE";
        }
        return;
    }
    if (commandId < ID_CONNECT_XYZ || commandId > ID_CONNECT_DVALUE1) return;
    if (const FormatConnection* connection = ConnectionOfCommand(commandId)) {
        (this->*connection->Item).valueText = name;
    }
}

// Takes the connections as text and hands them to the overload below, so the application's reader
// itself is not changed.
bool ReadPDCSnapshot(const PDCReader_cls& appReader, const std::string& path,
                     const SnapDataView& arrays, std::int64_t count) {
    std::string blockText;
    appReader.Group.WriteBlock(blockText);
    return ReadPDCSnapshot(blockText, path, arrays, count);
}

bool ReadPDCSnapshot(const std::string& readPdcBlockText, const std::string& path,
                     const SnapDataView& arrays, std::int64_t count) {
    PDCReader_cls reader;
    reader.ReadBlockText(readPdcBlockText);
    GrammerPDC_cls plan;
    bool ok = reader.ReadFileHeader(path);
    // After a failed header read Attributes is empty, so this gives an empty plan.
    reader.BuildConnectionList(plan);
    if (ok) {
        const UniqueFile file = OpenForReading(path);
        if (file) {
            // Unreadable attribute data adds a message and zeros but leaves `ok` true; only a
            // failed header read or open makes the result false.
            reader.ReadValues(file.get(), plan, count, arrays);
        } else {
            reader.Messages += "File Open Failed";
            ok = false;
        }
    }
    // Failures are reported too: a file that gives no particles says why.
    reader.ReportMessages();
    return ok;
}

PDCSnapshotReader::PDCSnapshotReader(PDCReader_cls* appReader) : appReader_(appReader) {
    if (appReader_) appReader_->Group.WriteBlock(blockText_);
}

// Fills only the first entry of `headers`. The count does not depend on the connections, so
// editing them in the panel after this object was made cannot make it differ from what the body
// pass expects.
bool PDCSnapshotReader::ReadHeader(const std::string& path, std::vector<SnapshotHeader>& headers) {
    std::int64_t particles = 0;
    // The tests run from left to right, so a null reader or an empty list is caught before the
    // file is opened.
    if (!appReader_ || headers.empty() || !appReader_->ReadHeaderPass(path, particles) || particles < 0) {
        // The reader's messages wait for its panel; the log says which file failed.
        const std::int32_t index = headers.empty() ? 0 : headers.front().Index;
        commandpost::PostProblem("Can't read the header of " + path + "; snapshot " + std::to_string(index) +
                             " is left empty");
        return false;
    }
    headers.front().Count = particles;
    headers.front().CountInFile = particles;
    return true;
}

bool PDCSnapshotReader::ReadBody(const std::string& path, const SnapshotBodyTarget& target) {
    if (!appReader_) {
        commandpost::PostProblem("No PDC reader is connected: " + path + " is not read");
        return false;
    }
    // Only the first snapshot of the target is filled. A missing one returns false without a
    // message.
    SnapData_cls* snapshot = target.Snapshots.empty() ? nullptr : target.Snapshots.front();
    if (!snapshot) return false;
    // The step reports its own messages; a file it cannot read gives no particles.
    return ReadPDCSnapshot(blockText_, path, SnapshotArrays(*snapshot), target.Count);
}
