#include "data/BinarySnapReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <functional>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "core/ByteSource.h"
#include "core/CommandPost.h"
#include "core/FileUtil.h"
#include "core/GzipMember.h"
#include "core/MainMenuId.h"
#include "core/NumberFormat.h"
#include "core/Platform.h"
#include "core/TextUtil.h"
#include "core/ParallelFor.h"
#include "data/DataLoader.h"

namespace {

// Blocks of whole records: big enough that a read call costs little, small enough that a
// block is still in the cache when it is converted.
constexpr std::int64_t kBlockBytes = 4 << 20;
// Blocks of a stream: converted by several workers at once, so larger.
constexpr std::int64_t kStreamBlockBytes = 8 << 20;
// zlib's input buffer: what decompresses before a damaged place still arrives.
constexpr unsigned kGzInputBytes = 1 << 18;

std::string Num(std::int64_t value) { return numfmt::Format("%lld", static_cast<long long>(value)); }

// Where one body item goes.
enum class ColumnKind {
    Floats,     // `components` floating values into a float array
    Id32,       // 32-bit identifier
    Long64,     // 64-bit identifier
    TypeByte,   // 32-bit type; the lowest byte kept, above 3 becomes 3
    TypeClamp,  // 32-bit type clamped to 0..3 (the fixed-record layout)
    ColourRGB,
    ColourRGBA,
    Skip,       // read past: dummies, arrays the snapshot lacks, codes without a destination
};

struct Column {
    ColumnKind kind = ColumnKind::Skip;
    int storedBytes = 0;     // bytes of one particle's item in the file
    int recordOffset = 0;    // offset within a horizontal record
    int components = 0;      // floating values (Floats)
    float* floats = nullptr; // first destination float of particle 0
    int stride = 0;          // floats per particle in that array
    std::int32_t* ids = nullptr;
    std::int64_t* longIds = nullptr;
    std::uint8_t* bytes = nullptr;  // types or colours
};

struct ColumnPlan {
    std::vector<Column> columns;
    int recordBytes = 0;
    GrammarPrecision precision = GRAMMAR_PRECISION_FLOAT;
};

int FloatBytes(GrammarPrecision precision) {
    return precision == GRAMMAR_PRECISION_DOUBLE ? 8 : precision == GRAMMAR_PRECISION_HALF ? 2 : 4;
}

Column FloatColumn(float* base, int stride, int offset, int components) {
    Column column;
    if (!base) return column;
    column.kind = ColumnKind::Floats;
    column.floats = base + offset;
    column.stride = stride;
    column.components = components;
    return column;
}

ColumnPlan BuildColumnPlan(const BinaryLayout& layout, const SnapDataView& view, bool fixedTypes) {
    ColumnPlan plan;
    plan.precision = layout.BodyPrecision;
    int offset = 0;
    for (int code : layout.BodyCodes) {
        Column column;
        switch (code) {
        case GRAMMAR_ITEM_POSITION: column = FloatColumn(view.Positions, 3, 0, 3); break;
        case GRAMMAR_ITEM_VELOCITY: column = FloatColumn(view.Velocities, 3, 0, 3); break;
        case GRAMMAR_ITEM_RADIUS: column = FloatColumn(view.Radius, 1, 0, 1); break;
        case GRAMMAR_ITEM_VALUE1: column = FloatColumn(view.Value1, 1, 0, 1); break;
        case GRAMMAR_ITEM_X: case GRAMMAR_ITEM_Y: case GRAMMAR_ITEM_Z:
            column = FloatColumn(view.Positions, 3, code - GRAMMAR_ITEM_X, 1);
            break;
        case GRAMMAR_ITEM_VX: case GRAMMAR_ITEM_VY: case GRAMMAR_ITEM_VZ:
            column = FloatColumn(view.Velocities, 3, code - GRAMMAR_ITEM_VX, 1);
            break;
        case GRAMMAR_ITEM_ID:
            if (view.Ids) { column.kind = ColumnKind::Id32; column.ids = view.Ids; }
            break;
        case GRAMMAR_ITEM_LONG_ID:
            if (view.LongIds) { column.kind = ColumnKind::Long64; column.longIds = view.LongIds; }
            break;
        case GRAMMAR_ITEM_TYPE:
            if (view.Types) {
                column.kind = fixedTypes ? ColumnKind::TypeClamp : ColumnKind::TypeByte;
                column.bytes = view.Types;
            }
            break;
        case GRAMMAR_ITEM_COLOR_RGB:
            if (view.Colors) { column.kind = ColumnKind::ColourRGB; column.bytes = view.Colors; }
            break;
        case GRAMMAR_ITEM_COLOR_RGBA:
            if (view.Colors) { column.kind = ColumnKind::ColourRGBA; column.bytes = view.Colors; }
            break;
        default:  // dummies and codes 11 to 15: no destination, skipped by their size
            break;
        }
        column.storedBytes = GrammerBase_cls::ItemCodeBytes(code, layout.BodyPrecision);
        column.recordOffset = offset;
        offset += column.storedBytes;
        plan.columns.push_back(column);
    }
    plan.recordBytes = offset;
    return plan;
}

inline float LoadFloat(const unsigned char* p, GrammarPrecision precision) {
    if (precision == GRAMMAR_PRECISION_DOUBLE) {
        double d;
        std::memcpy(&d, p, sizeof d);
        return static_cast<float>(d);
    }
    if (precision == GRAMMAR_PRECISION_HALF) {
        std::uint16_t h;
        std::memcpy(&h, p, sizeof h);
        float f;
        HalvesToFloats(&f, &h, 1);
        return f;
    }
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

inline std::uint8_t TypeFromStored(const unsigned char* p, ColumnKind kind) {
    std::int32_t value;
    std::memcpy(&value, p, sizeof value);
    if (kind == ColumnKind::TypeClamp) return static_cast<std::uint8_t>(value < 0 ? 0 : value > 3 ? 3 : value);
    const std::uint8_t low = static_cast<std::uint8_t>(value & 0xFF);
    return low > 3 ? 3 : low;
}

// One particle's item from its stored bytes.
inline void ConvertItem(const Column& column, GrammarPrecision precision, const unsigned char* p,
                        std::int64_t particle) {
    switch (column.kind) {
    case ColumnKind::Floats: {
        float* dest = column.floats + particle * column.stride;
        const int step = FloatBytes(precision);
        for (int c = 0; c < column.components; ++c) dest[c] = LoadFloat(p + c * step, precision);
        break;
    }
    case ColumnKind::Id32: std::memcpy(&column.ids[particle], p, 4); break;
    case ColumnKind::Long64: std::memcpy(&column.longIds[particle], p, 8); break;
    case ColumnKind::TypeByte:
    case ColumnKind::TypeClamp: column.bytes[particle] = TypeFromStored(p, column.kind); break;
    case ColumnKind::ColourRGB: std::memcpy(&column.bytes[particle * 4], p, 3); break;
    case ColumnKind::ColourRGBA: std::memcpy(&column.bytes[particle * 4], p, 4); break;
    case ColumnKind::Skip: break;
    }
}

// The fixed float record 0 1 5 6 7 8 (40 bytes), the common case, without the plan.
void ConvertFixedFloatRecords(const unsigned char* records, std::int64_t first, std::int64_t n,
                              const SnapDataView& view) {
    float* pos = view.Positions + first * 3;
    float* vel = view.Velocities + first * 3;
    for (std::int64_t i = 0; i < n; ++i) {
        const unsigned char* r = records + i * 40;
        std::memcpy(pos + i * 3, r, 12);
        std::memcpy(vel + i * 3, r + 12, 12);
        if (view.Radius) std::memcpy(&view.Radius[first + i], r + 24, 4);
        if (view.Ids) std::memcpy(&view.Ids[first + i], r + 28, 4);
        std::int32_t type;
        std::memcpy(&type, r + 32, 4);
        view.Types[first + i] = static_cast<std::uint8_t>(type < 0 ? 0 : type > 3 ? 3 : type);
        if (view.Value1) std::memcpy(&view.Value1[first + i], r + 36, 4);
    }
}

// Particles [begin, end) before their records are converted: the fixed record writes every
// array the file feeds, so only the computed arrays need their zero; any other layout may
// leave arrays or items out, so every array gets its default first.
void PrepareRecords(const SnapDataView& view, bool fixedLayout, std::int64_t begin, std::int64_t end) {
    if (fixedLayout) {
        ZeroDerivedArrays(view, begin, end);
    } else {
        SetSnapUnreadValues(view, begin, end);
    }
}

// The values of particles no record reaches, [begin, end), split over the workers.
void SetUnreadValuesParallel(const SnapDataView& view, std::int64_t begin, std::int64_t end) {
    if (end <= begin) return;
    ParallelFor(end - begin, WorkersForItems, [&](std::int64_t b, std::int64_t e, std::int32_t) {
        SetSnapUnreadValues(view, begin + b, begin + e);
    });
}

void ConvertRecords(const ColumnPlan& plan, const unsigned char* records, std::int64_t first,
                    std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
        const unsigned char* r = records + i * plan.recordBytes;
        for (const Column& column : plan.columns) {
            if (column.kind != ColumnKind::Skip) ConvertItem(column, plan.precision, r + column.recordOffset, first + i);
        }
    }
}

// Whether a gzip file is one plausible member whose trailer size (the data's length modulo
// 2^32) is `expected`. Deflate never expands more than 1032 to 1, which bounds what a small
// file can claim.
bool GzipTrailerAgrees(const std::string& path, std::int64_t storedBytes, std::int64_t expected) {
    constexpr std::int64_t kSmallestMember = 18;
    constexpr std::int64_t kMostExpansion = 1032;
    if (storedBytes < kSmallestMember || expected < 0 || expected / kMostExpansion > storedBytes) return false;
    ByteSource raw;
    if (!raw.Open(path, ByteSource::Compression::Plain)) return false;
    unsigned char magic[3] = {};
    unsigned char trailer[4] = {};
    if (ByteSource::ReadAt(raw.PlainDescriptor(), magic, 3, 0) != 3 ||
        ByteSource::ReadAt(raw.PlainDescriptor(), trailer, 4, storedBytes - 4) != 4) {
        return false;
    }
    if (magic[0] != 0x1f || magic[1] != 0x8b || magic[2] != 8) return false;
    const std::uint32_t size = static_cast<std::uint32_t>(trailer[0]) | static_cast<std::uint32_t>(trailer[1]) << 8 |
                               static_cast<std::uint32_t>(trailer[2]) << 16 | static_cast<std::uint32_t>(trailer[3]) << 24;
    return size == static_cast<std::uint32_t>(static_cast<std::uint64_t>(expected) & 0xffffffffu);
}

// A gzip body of one whole member up to this size is inflated at once, the fastest way,
// into a buffer freed after the load; a larger one is inflated in pieces straight into the
// arrays (the stream below), so a load never holds more than this beside its arrays.
constexpr std::int64_t kWholeMemberBytes = 64 << 20;

// The gzip file inflated whole into `body`. Null when the file is not one whole member of
// `size` bytes or no memory can be had.
const unsigned char* InflateWholeMember(const std::string& path, std::int64_t size,
                                        std::unique_ptr<unsigned char[]>& body) {
    std::int64_t stored = 0;
    const int fd = ByteSource::OpenRegularFile(path, &stored);
    if (fd < 0) return nullptr;
    bool whole = false;
    if (GzipTrailerAgrees(path, stored, size)) {
        body.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(std::max<std::int64_t>(size, 1))]);
        if (body) platform::AdviseHugePages(body.get(), static_cast<std::size_t>(size));
        whole = body && InflateWholeGzipMember(fd, stored, body.get(), size);
    }
    ::close(fd);
    return whole ? body.get() : nullptr;
}

void ReportProgress(std::atomic<std::int32_t>* progress, std::int32_t percent) {
    if (!progress) return;
    progress->store(percent, std::memory_order_relaxed);
    commandpost::Post(ID_UPDATE_STATUS);
}

void LogShortFile(const std::string& path, std::int64_t readParticles, std::int64_t count) {
    commandpost::PostProblem("Binary snapshot file " + path + " ends early: " + Num(readParticles) + " of " +
                             numfmt::Count(count, "particle", "particles") + (readParticles == 1 ? " has" : " have") +
                             " values from the file; missing bytes read as 0");
}

// Horizontal body from a stream (gzip), double-buffered: the next block is decompressed
// on a thread while the workers of the thread-count rule convert the current one, each
// writing its share of the block's particles first. Returns the particles that got bytes
// from the file; the others get their unread values.
std::int64_t ReadRowBody(ByteSource& input, const ColumnPlan& plan, bool fixedLayout, bool fixedFloat,
                         const SnapDataView& view, std::int64_t count, bool& shortRead,
                         std::atomic<std::int32_t>* progress) {
    const std::int64_t record = plan.recordBytes;
    const std::int64_t block = std::max<std::int64_t>(1, std::min(count, kStreamBlockBytes / record));
    std::unique_ptr<unsigned char[]> buffers[2];
    try {
        buffers[0].reset(new unsigned char[block * record]);
        buffers[1].reset(new unsigned char[block * record]);
    } catch (const std::bad_alloc&) {
        commandpost::PostProblem("Binary snapshot: no memory for the read buffers");
        SetUnreadValuesParallel(view, 0, count);
        return 0;
    }
    const std::int32_t workers = std::max<std::int32_t>(1, WorkersForItems(count));

    BytePrefetch reader;
    std::int64_t first = 0;
    std::int64_t inBlock = std::min(block, count);
    reader.Start(input, reinterpret_cast<char*>(buffers[0].get()), inBlock * record);
    int current = 0;
    std::int64_t delivered = 0;
    while (first < count) {
        ReportProgress(progress, static_cast<std::int32_t>(first * 100 / count));
        const std::int64_t got = reader.Wait();
        const std::int64_t next = first + inBlock;
        const std::int64_t nextBlock = std::min(block, count - next);
        const bool complete = got == inBlock * record;
        if (complete && nextBlock > 0) {
            reader.Start(input, reinterpret_cast<char*>(buffers[1 - current].get()), nextBlock * record);
        }
        // A partial last record reads as zeros where the file ends.
        const std::int64_t records = (got + record - 1) / record;
        unsigned char* bytes = buffers[current].get();
        if (got < records * record) std::memset(bytes + got, 0, records * record - got);
        const std::int64_t at = first;
        RunWorkers(workers, [&](int w) {
            const WorkerItemRange range = ItemRangeOfWorker(inBlock, workers, w);
            PrepareRecords(view, fixedLayout, at + range.begin, at + range.end);
            const std::int64_t end = std::min(range.end, records);
            if (end <= range.begin) return;
            const unsigned char* from = bytes + range.begin * record;
            if (fixedFloat) {
                ConvertFixedFloatRecords(from, at + range.begin, end - range.begin, view);
            } else {
                ConvertRecords(plan, from, at + range.begin, end - range.begin);
            }
        });
        delivered = first + records;
        if (!complete) {
            shortRead = true;
            if (fixedLayout) SetSnapUnreadValues(view, delivered, next);  // the block's unread tail
            break;
        }
        first = next;
        inBlock = nextBlock;
        current = 1 - current;
    }
    reader.Wait();
    SetUnreadValuesParallel(view, std::max(delivered, std::min(first + inBlock, count)), count);
    return delivered;
}

// One worker's share of a plain horizontal body: its own particle range, read at its own
// offsets in chunks that stay in the cache, so the workers never share a file position.
struct RowRangeWorker {
    int fd = -1;
    std::int64_t bodyOffset = 0;
    const unsigned char* memory = nullptr;  // the body in memory (an inflated gzip member), else read from fd
    bool prepared = false;                  // the range's unread values are written already
    std::int64_t begin = 0, end = 0;
    std::int64_t stop = 0;         // first particle without bytes from the file
    bool shortRead = false;
    bool fixedLayout = false;      // the fixed record fills every array the file feeds
    std::atomic<std::int32_t>* progress = nullptr;  // worker 0 only

    void Run(const ColumnPlan& plan, bool fixedFloat, const SnapDataView& view) {
        const std::int64_t record = plan.recordBytes;
        const std::int64_t chunk = std::max<std::int64_t>(1, (256 << 10) / record);
        std::vector<unsigned char> buffer;
        stop = begin;
        try {
            if (!memory) buffer.resize(static_cast<std::size_t>(std::min(chunk, std::max<std::int64_t>(1, end - begin)) * record));
        } catch (const std::bad_alloc&) {
            shortRead = true;
            SetSnapUnreadValues(view, begin, end);
            return;
        }
        std::int64_t reported = -1;
        for (std::int64_t first = begin; first < end;) {
            const std::int64_t n = std::min(chunk, end - first);
            // This worker writes its range first, so the page faults of fresh arrays fall
            // on all the workers; the chunk is still in the cache when it is converted.
            if (!prepared) PrepareRecords(view, fixedLayout, first, first + n);
            const unsigned char* from = memory ? memory + first * record : buffer.data();
            const std::int64_t got =
                memory ? n * record : ByteSource::ReadAt(fd, buffer.data(), n * record, bodyOffset + first * record);
            const std::int64_t records = (got + record - 1) / record;
            if (got < records * record) std::memset(buffer.data() + got, 0, static_cast<std::size_t>(records * record - got));
            if (fixedFloat) {
                ConvertFixedFloatRecords(from, first, records, view);
            } else {
                ConvertRecords(plan, from, first, records);
            }
            first += records;
            stop = first;
            if (got < n * record) {
                shortRead = true;
                SetSnapUnreadValues(view, stop, end);
                return;
            }
            if (progress) {
                const std::int64_t percent = (first - begin) * 100 / (end - begin);
                if (percent / 5 != reported / 5) {
                    reported = percent;
                    ReportProgress(progress, static_cast<std::int32_t>(percent));
                }
            }
        }
    }
};

// A plain horizontal body (read from fd at bodyOffset, or lying whole in memory) split over
// the workers of the thread-count rule. Returns the particles that got bytes from the file.
std::int64_t ReadRowBodyParallel(int fd, std::int64_t bodyOffset, const unsigned char* memory, bool prepared,
                                 const ColumnPlan& plan, bool fixedLayout, bool fixedFloat, const SnapDataView& view,
                                 std::int64_t count, bool& shortRead, std::atomic<std::int32_t>* progress) {
    const std::int32_t workers = WorkersForItems(count);
    std::vector<RowRangeWorker> shares(static_cast<std::size_t>(workers));
    for (std::int32_t w = 0; w < workers; ++w) {
        const WorkerItemRange range = ItemRangeOfWorker(count, workers, w);
        RowRangeWorker& share = shares[static_cast<std::size_t>(w)];
        share.fd = fd;
        share.bodyOffset = bodyOffset;
        share.memory = memory;
        share.prepared = prepared;
        share.begin = range.begin;
        share.end = range.end;
        share.progress = w == 0 ? progress : nullptr;
        share.fixedLayout = fixedLayout;
    }
    RunWorkers(workers, [&](int w) { shares[static_cast<std::size_t>(w)].Run(plan, fixedFloat, view); });

    std::int64_t delivered = count;
    for (const RowRangeWorker& share : shares) {
        if (share.shortRead) {
            shortRead = true;
            delivered = std::min(delivered, share.stop);
        }
    }
    return delivered;
}

// One column of a vertical body: `count` values, then the values of the particles beyond
// the cap skipped. Returns the particles that got bytes; fewer than count at the end of
// the file.
std::int64_t ReadVerticalColumn(ByteSource& input, const Column& column, GrammarPrecision precision,
                                std::int64_t count, std::int64_t skipAfter, std::vector<unsigned char>& scratch,
                                bool& shortRead, const std::function<void(std::int64_t)>& onChunk) {
    const std::int64_t size = column.storedBytes;
    if (size <= 0) return count;
    if (column.kind == ColumnKind::Skip) {
        const std::int64_t want = size * (count + skipAfter);
        const std::int64_t got = input.Skip(want);
        if (got == want) return count;
        shortRead = true;
        return std::min(count, got / size);
    }
    // A small file needs a small buffer: never more values than the column holds.
    const std::int64_t chunk = std::max<std::int64_t>(1, std::min(count, kBlockBytes / size));
    if (static_cast<std::int64_t>(scratch.size()) < chunk * size) scratch.resize(static_cast<std::size_t>(chunk * size));
    std::int64_t done = 0;
    while (done < count) {
        const std::int64_t n = std::min(chunk, count - done);
        const std::int64_t got = input.Read(scratch.data(), n * size);
        const std::int64_t items = (got + size - 1) / size;
        if (got < items * size) std::memset(scratch.data() + got, 0, static_cast<std::size_t>(items * size - got));
        const unsigned char* p = scratch.data();
        if (column.kind == ColumnKind::Floats && precision == GRAMMAR_PRECISION_FLOAT && column.stride == column.components) {
            std::memcpy(column.floats + done * column.stride, p, static_cast<std::size_t>(items * size));
        } else {
            for (std::int64_t i = 0; i < items; ++i) ConvertItem(column, precision, p + i * size, done + i);
        }
        done += items;
        if (got < n * size) {
            shortRead = true;
            return done;
        }
        if (onChunk) onChunk(done);
    }
    const std::int64_t want = size * skipAfter;
    if (input.Skip(want) != want) shortRead = true;  // this column is whole; the next ones are missing
    return count;
}

std::int64_t ReadVerticalBody(ByteSource& input, const ColumnPlan& plan, std::int64_t count,
                              std::int64_t countInFile, bool& shortRead, std::atomic<std::int32_t>* progress) {
    const std::int64_t skipAfter = std::max<std::int64_t>(0, countInFile - count);
    std::vector<unsigned char> scratch;
    const std::int64_t columns = static_cast<std::int64_t>(plan.columns.size());
    std::int64_t fewest = count;
    for (std::int64_t k = 0; k < columns; ++k) {
        const auto onChunk = [&](std::int64_t done) {
            ReportProgress(progress, static_cast<std::int32_t>((k * 100 + done * 100 / std::max<std::int64_t>(1, count)) / columns));
        };
        const std::int64_t got =
            ReadVerticalColumn(input, plan.columns[k], plan.precision, count, skipAfter, scratch, shortRead, onChunk);
        fewest = std::min(fewest, got);
        if (shortRead) break;  // the file ends here; later columns keep their defaults
    }
    return fewest;
}

}  // namespace

BinaryHeaderInfo ReadBinaryHeader(const std::string& path, const BinaryLayout& layout) {
    BinaryHeaderInfo info;
    ByteSource input;
    if (!input.Open(path, ByteSource::Compression::ByExtension, kGzInputBytes)) {
        commandpost::PostProblem("Binary snapshot file " + path + " cannot be read");
        return info;
    }
    const std::int64_t headSize = layout.HeadSize();
    std::vector<unsigned char> head(static_cast<std::size_t>(headSize));
    if (input.Read(head.data(), headSize) != headSize) {
        commandpost::PostProblem("Binary snapshot file " + path + " is shorter than its header");
        return info;
    }

    const GrammarPrecision precision = layout.HeadPrecision;
    bool hasNumber = false;
    std::int64_t stated = 0;
    std::size_t at = 0;
    for (int code : layout.HeadCodes) {
        const int bytes = GrammerBase_cls::HeadCodeBytes(code, precision);
        if (code == GRAMMAR_HEAD_TIME) {
            // A double time passes through a float, as every time of a snapshot does.
            info.Time = static_cast<float>(LoadFloat(&head[at], precision));
            info.HasTime = true;
        } else if (code == GRAMMAR_HEAD_NUMBER) {
            std::int32_t number;
            std::memcpy(&number, &head[at], sizeof number);
            stated = number;
            hasNumber = true;
        }
        at += static_cast<std::size_t>(bytes);
    }

    const std::int64_t record = layout.BodyRecordSize();
    if (hasNumber && stated < 0) {
        commandpost::PostProblem("Binary snapshot file " + path + " states a negative particle count (" + Num(stated) + "); nothing is read");
        return info;
    }
    if (record <= 0) {
        commandpost::PostProblem("Binary snapshot file " + path + ": the grammar's record size is 0; nothing is read");
        return info;
    }

    // What the body really holds. For gzip the trailer's size answers when it agrees with
    // the stated count; otherwise (no count, several members, damage) the body is
    // decompressed, but never further than a stated count needs.
    std::int64_t body = 0;
    if (input.IsGzip()) {
        const std::int64_t want = hasNumber ? stated * record : INT64_MAX;
        if (hasNumber && !layout.Vertical && GzipTrailerAgrees(path, input.StoredBytes(), headSize + want)) {
            body = want;
        } else {
            body = input.Skip(want);
        }
    } else {
        body = std::max<std::int64_t>(0, input.StoredBytes() - headSize);
    }

    if (hasNumber) {
        // Not one whole particle behind a stated count: the file is no snapshot of this
        // grammar (a text file, another layout), and its head's time is no time either.
        if (stated > 0 && body < record) {
            commandpost::PostProblem("Binary snapshot file " + path + " states " + numfmt::Count(stated, "particle", "particles") +
                                     " but holds no whole particle; nothing is read");
            return info;
        }
        info.CountInFile = stated;
        const std::int64_t holds = (body + record - 1) / record;
        info.Count = std::min(stated, holds);
        if (info.Count < stated) {
            commandpost::PostProblem("Binary snapshot file " + path + " states " + numfmt::Count(stated, "particle", "particles") +
                                     " but holds only " + Num(holds) + "; " + numfmt::Count(holds, "is read", "are read"));
        }
    } else {
        info.CountInFile = body / record;
        info.Count = info.CountInFile;
    }
    if (layout.ParticleLimit != 0 && info.Count > layout.ParticleLimit) info.Count = layout.ParticleLimit;
    info.Opened = true;
    return info;
}

bool ReadBinaryBody(const std::string& path, const BinaryLayout& layout, const SnapDataView& view,
                    std::int64_t count, std::int64_t countInFile, std::atomic<std::int32_t>* progress,
                    std::int64_t* particlesKept, bool arraysZero) {
    if (particlesKept) *particlesKept = std::max<std::int64_t>(count, 0);
    ByteSource input;
    if (!input.Open(path, ByteSource::Compression::ByExtension, kGzInputBytes)) {
        commandpost::PostProblem("Binary snapshot file " + path + " cannot be read");
        return false;
    }
    if (count <= 0) return true;
    if (countInFile < count) countInFile = count;

    const bool fixed = !layout.Vertical && layout.IsFixedLayout() && view.Velocities && view.Positions && view.Types;
    const ColumnPlan plan = BuildColumnPlan(layout, view, fixed);
    if (plan.recordBytes <= 0) {
        SetUnreadValuesParallel(view, 0, count);
        return true;
    }

    // Every path below gives every particle of [0, count) its values: from the file, or
    // the unread values where the file has none.
    const std::int64_t headSize = layout.HeadSize();
    std::int64_t delivered = 0;
    bool shortRead = true;
    // A gzip file of one whole member of at most kWholeMemberBytes is inflated at once and
    // read from memory like a plain file; any other (larger, several members, damage, a
    // count the data does not hold) goes through the stream below.
    std::unique_ptr<unsigned char[]> wholeBody;
    const unsigned char* inflated = nullptr;
    bool prepared = false;
    const std::int64_t recordBytes = std::max<std::int64_t>(1, layout.BodyRecordSize());
    const bool wholeMember = headSize <= kWholeMemberBytes && countInFile <= (kWholeMemberBytes - headSize) / recordBytes;
    if (input.IsGzip() && !layout.Vertical && wholeMember) {
        // The member inflates on one thread; meanwhile the workers write every array's
        // unread values (what the records leave is then final), so the page faults of
        // fresh arrays cost no time of their own.
        std::thread prepare;
        try {
            prepare = std::thread([&] {
                SetUnreadValuesParallel(view, 0, count);
                prepared = true;
            });
        } catch (const std::system_error&) {
        }
        inflated = InflateWholeMember(path, headSize + countInFile * layout.BodyRecordSize(), wholeBody);
        if (prepare.joinable()) prepare.join();
    }
    if (inflated) {
        const bool fixedFloat = fixed && layout.BodyPrecision == GRAMMAR_PRECISION_FLOAT;
        shortRead = false;
        delivered = ReadRowBodyParallel(-1, 0, inflated + headSize, prepared, plan, fixed, fixedFloat, view, count,
                                        shortRead, progress);
    } else if (input.Skip(headSize) == headSize) {
        shortRead = false;
        const bool fixedFloat = fixed && layout.BodyPrecision == GRAMMAR_PRECISION_FLOAT;
        if (layout.Vertical) {
            SetUnreadValuesParallel(view, 0, count);
            delivered = ReadVerticalBody(input, plan, count, countInFile, shortRead, progress);
        } else if (input.PlainDescriptor() >= 0) {
            // The fixed record leaves only the computed arrays, whose value is zero: arrays
            // that read zero already need nothing written first.
            const bool zeroLeft = fixed && arraysZero;
            delivered = ReadRowBodyParallel(input.PlainDescriptor(), headSize, nullptr, zeroLeft, plan, fixed,
                                            fixedFloat, view, count, shortRead, progress);
        } else {
            delivered = ReadRowBody(input, plan, fixed, fixedFloat, view, count, shortRead, progress);
        }
    } else {
        SetUnreadValuesParallel(view, 0, count);
    }
    // A count the header pass already cut to the particles the file holds has had its
    // line; only its last particle's missing bytes are left to say nothing about.
    const bool headerSaidSo = delivered == count && countInFile > count;
    if (shortRead && !headerSaidSo) LogShortFile(path, delivered, count);
    // A gzip stream is checked against its trailer only: one shorter than that (damaged)
    // keeps the particles it holds, as a full count in the header pass would have found.
    if (particlesKept && input.IsGzip() && shortRead && !layout.Vertical) *particlesKept = delivered;
    ReportProgress(progress, 100);
    return true;
}

bool BinarySnapshotReader::ReadHeader(const std::string& path, std::vector<SnapshotHeader>& headers) {
    return TakeOneSnapshotHeader(ReadBinaryHeader(path, layout_), headers);
}

bool BinarySnapshotReader::ReadBody(const std::string& path, const SnapshotBodyTarget& target) {
    SnapData_cls* snapshot = target.Snapshots.empty() ? nullptr : target.Snapshots.front();
    if (!snapshot) return false;
    const SnapDataView view = snapshot->View ? *snapshot->View : SnapDataView{};
    std::int64_t kept = target.Count;
    if (!ReadBinaryBody(path, layout_, view, target.Count, target.CountInFile, target.Progress, &kept,
                        target.ArraysZero)) {
        return false;
    }
    // A damaged gzip body: the particles it held, as a full header count would give.
    if (kept < target.Count) snapshot->Count = kept;
    return true;
}
