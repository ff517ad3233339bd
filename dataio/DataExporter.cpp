/*
 * Writes the selected particles of a snapshot as a simple binary or a text file, laid out by the
 * header and body item codes of the export grammar. ExportFrame chooses the file name, and
 * WriteExportFile then picks text, a whole image in memory or direct writes into the file. Either
 * format first plans the selection: the particles are split into one contiguous range per worker
 * and counted, so a binary worker knows its first record's place without waiting for the others.
 * Counting and packing must use the same selection and the same split, or records would land at
 * wrong offsets.
 */
#include "dataio/DataExporter.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <sstream>
#include <string_view>
#include <vector>

#include "core/CommandPost.h"
#include "core/FileUtil.h"
#include "core/NumberFormat.h"
#include "core/ParallelFor.h"
#include "core/Preference.h"
#include "core/TextUtil.h"
#include "data/SnapData.h"
#include "data/SnapSlot.h"

namespace {

bool HoldsLongIds(const SnapData_cls& s) { return s.HasLongId != 0 && s.LongIds; }
bool HoldsIds(const SnapData_cls& s) { return s.HasId != 0 && s.Ids; }
// Null, unallocated and empty snapshots count alike as having no data. PlanBinaryFile makes an
// error of that, while BuildTextPieces still produces the header.
bool HasParticleData(const SnapData_cls* s) { return s && s->Allocated && s->Count > 0; }

// The slot's time as the files state it: rounded to single precision.
float SnapshotTime(const SnapData_cls& s) { return s.Slot ? static_cast<float>(s.Slot->Time) : 0.0f; }

// The values a file item reads for particle i; an array the snapshot lacks reads as 0.
struct ParticleSource {
    // Borrows the snapshot's arrays without owning them, so the snapshot must stay loaded and
    // unchanged while a source is in use. Identifier arrays are taken only when their flag is set
    // as well.
    explicit ParticleSource(const SnapData_cls& s)
        : pos(s.Positions.get()), vel(s.Velocities.get()), radius(s.Radius.get()), value1(s.Value1.get()),
          types(s.Types.get()), ids(HoldsIds(s) ? s.Ids.get() : nullptr),
          longIds(HoldsLongIds(s) ? s.LongIds.get() : nullptr) {}

    // Components are interleaved: y of particle 5 in a three-component array is a[5 * 3 + 1],
    // element 16.
    static float Of(const float* a, int components, std::int64_t i, int c) { return a ? a[i * components + c] : 0.0f; }
    // The whole identifier: 64-bit, else 32-bit, else the index.
    std::int64_t Identifier(std::int64_t i) const { return longIds ? longIds[i] : ids ? ids[i] : i; }
    std::int32_t Type(std::int64_t i) const { return types ? types[i] : 0; }

    const float* pos;
    const float* vel;
    const float* radius;
    const float* value1;
    const std::uint8_t* types;
    const std::int32_t* ids;
    const std::int64_t* longIds;
};

// ---- binary fields: little-endian whatever the machine ----

template <typename T>
char* Store(char* p, T value) {
    // Copied bytewise because a field in a packed record need not be aligned for its type.
    std::memcpy(p, &value, sizeof value);
#if __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
    std::reverse(p, p + sizeof value);
#endif
    // The end of the field is returned so that header items can be stored one after another.
    return p + sizeof value;
}

// Writes 8, 2 or, by default, 4 bytes. The width must agree with what GrammerBase_cls reports for
// the same precision, since sizes and strides are computed from there.
char* StoreReal(char* p, float value, GrammarPrecision precision) {
    switch (precision) {
    case GRAMMAR_PRECISION_DOUBLE: return Store(p, static_cast<double>(value));
    case GRAMMAR_PRECISION_HALF: {
        std::uint16_t half = 0;
        FloatsToHalves(&half, &value, 1);
        return Store(p, half);
    }
    default: return Store(p, value);
    }
}

char* StoreZeros(char* p, int values, GrammarPrecision precision) {
    const std::size_t bytes = static_cast<std::size_t>(values) * GrammerBase_cls::ItemCodeBytes(GRAMMAR_ITEM_DUMMY, precision);
    // Zero bytes read as 0.0 in half, single and double precision, so no conversion is needed.
    std::memset(p, 0, bytes);
    return p + bytes;
}

// Particles packed or printed at a time: a worker's buffers stay small and are reused.
constexpr int kBatch = 4096;

// One value of a binary record (several for a dummy item), in file order.
struct BinaryColumn {
    // Real and Zeros columns follow the body precision; the integer kinds have fixed widths of 4
    // or 8 bytes.
    enum Kind { Real, Id32, Type32, Id64, Zeros } kind = Zeros;
    const float* array = nullptr;  // Real: the values (null reads as 0)
    int components = 1;
    int component = 0;
    std::size_t bytes = 0;  // in the file
};

std::vector<BinaryColumn> BinaryColumns(const std::vector<int>& codes, const ParticleSource& src,
                                        GrammarPrecision precision) {
    // One dummy is as wide as one real value, so its size serves for the real columns too.
    const std::size_t realBytes = static_cast<std::size_t>(GrammerBase_cls::ItemCodeBytes(GRAMMAR_ITEM_DUMMY, precision));
    std::vector<BinaryColumn> columns;
    // Adds one column per component: a position becomes three columns with components 0, 1 and 2.
    const auto reals = [&](const float* array, int components, int first, int count) {
        for (int c = first; c < first + count; ++c) columns.push_back({BinaryColumn::Real, array, components, c, realBytes});
    };
    for (int code : codes) {
        switch (code) {
        case GRAMMAR_ITEM_POSITION: reals(src.pos, 3, 0, 3); break;
        case GRAMMAR_ITEM_VELOCITY: reals(src.vel, 3, 0, 3); break;
        case GRAMMAR_ITEM_RADIUS: reals(src.radius, 1, 0, 1); break;
        case GRAMMAR_ITEM_VALUE1: reals(src.value1, 1, 0, 1); break;
        case GRAMMAR_ITEM_X:
        case GRAMMAR_ITEM_Y:
        // The difference to GRAMMAR_ITEM_X is the component, 0 to 2, which relies on the X, Y and
        // Z codes being consecutive. The velocity codes below are used the same way.
        case GRAMMAR_ITEM_Z: reals(src.pos, 3, code - GRAMMAR_ITEM_X, 1); break;
        case GRAMMAR_ITEM_VX:
        case GRAMMAR_ITEM_VY:
        case GRAMMAR_ITEM_VZ: reals(src.vel, 3, code - GRAMMAR_ITEM_VX, 1); break;
        case GRAMMAR_ITEM_ID: columns.push_back({BinaryColumn::Id32, nullptr, 1, 0, 4}); break;
        case GRAMMAR_ITEM_TYPE: columns.push_back({BinaryColumn::Type32, nullptr, 1, 0, 4}); break;
        case GRAMMAR_ITEM_LONG_ID: columns.push_back({BinaryColumn::Id64, nullptr, 1, 0, 8}); break;
        default: {
            // The dummies; colours, index and rates take nothing.
            const int bytes = DataExporter_cls::ExportItemBytes(code, precision);
            // An item without bytes gets no column, so it leaves no gap in the record.
            if (bytes > 0) columns.push_back({BinaryColumn::Zeros, nullptr, 1, 0, static_cast<std::size_t>(bytes)});
        }
        }
    }
    return columns;
}

// The sum is the record length and thus the stride between particles. In single precision a
// position and an ID take 3 * 4 + 4 = 16 bytes.
std::size_t ColumnsBytes(const std::vector<BinaryColumn>& columns) {
    std::size_t bytes = 0;
    for (const BinaryColumn& column : columns) bytes += column.bytes;
    return bytes;
}

// The column of the particles index[0..n) at out, out + stride, out + 2 stride, ...
void PackColumn(const BinaryColumn& column, GrammarPrecision precision, const ParticleSource& src,
                const std::int64_t* index, int n, char* out, std::size_t stride) {
    // The kind is chosen once for a whole batch and not per value. `out` is this column's place in
    // the batch's first record; the stride leads to the same field of the next one.
    switch (column.kind) {
    case BinaryColumn::Zeros:
        for (int r = 0; r < n; ++r) std::memset(out + r * stride, 0, column.bytes);
        return;
    case BinaryColumn::Id32:
        for (int r = 0; r < n; ++r) {
            // Keeps the low 32 bits of a longer identifier: 4294967301 is written as 5. The
            // LONG_ID item keeps the whole value.
            Store(out + r * stride, static_cast<std::int32_t>(static_cast<std::uint32_t>(src.Identifier(index[r]))));
        }
        return;
    case BinaryColumn::Type32:
        for (int r = 0; r < n; ++r) Store(out + r * stride, src.Type(index[r]));
        return;
    case BinaryColumn::Id64:
        for (int r = 0; r < n; ++r) Store(out + r * stride, src.Identifier(index[r]));
        return;
    case BinaryColumn::Real:
        for (int r = 0; r < n; ++r) {
            const float value = ParticleSource::Of(column.array, column.components, index[r], column.component);
            StoreReal(out + r * stride, value, precision);
        }
        return;
    }
}

// ---- text fields: the C formats, written without printf ----

// The most characters one item prints: three floats, each with the character after it.
constexpr std::size_t kItemTextMax = 3 * (numfmt::kFixed3Max + 1);

// FormatFixed6 gives the number of characters written, which added to `out` is the end of the
// text.
char* PutFloat(char* out, float value) { return out + numfmt::FormatFixed6(value, out); }

// The longest 64-bit value, -9223372036854775808, has 20 characters, so 24 are enough. No
// terminator is written.
char* PutInt(char* out, std::int64_t value) { return std::to_chars(out, out + 24, value).ptr; }

// Blanks go between the values and `end` after the last one: three values with a line end give "0
// 0 0\n".
char* PutZeros(char* out, int values, char end) {
    for (int k = 0; k < values; ++k) {
        *out++ = '0';
        *out++ = k + 1 < values ? ' ' : end;
    }
    return out;
}

// `first` selects the component to begin with: item Y passes first 1, count 1 and components 3,
// and so prints the second value of each triple.
char* PutFloats(char* out, const float* array, std::int64_t i, int first, int count, int components, char end) {
    for (int c = 0; c < count; ++c) {
        out = PutFloat(out, ParticleSource::Of(array, components, i, first + c));
        *out++ = c + 1 < count ? ' ' : end;
    }
    return out;
}

// One body item of particle i in text, at most kItemTextMax characters; `end` follows its
// last value (a blank in a line of items, a line end in a column).
char* PrintItem(char* out, int code, const ParticleSource& src, std::int64_t i, char end) {
    switch (code) {
    case GRAMMAR_ITEM_POSITION: return PutFloats(out, src.pos, i, 0, 3, 3, end);
    case GRAMMAR_ITEM_VELOCITY: return PutFloats(out, src.vel, i, 0, 3, 3, end);
    case GRAMMAR_ITEM_DUMMY: return PutZeros(out, 1, end);
    case GRAMMAR_ITEM_DUMMY3: return PutZeros(out, 3, end);
    case GRAMMAR_ITEM_DUMMY10: return PutZeros(out, 10, end);
    case GRAMMAR_ITEM_RADIUS: return PutFloats(out, src.radius, i, 0, 1, 1, end);
    case GRAMMAR_ITEM_VALUE1: return PutFloats(out, src.value1, i, 0, 1, 1, end);
    case GRAMMAR_ITEM_ID:
    case GRAMMAR_ITEM_LONG_ID:
        // Text has no field width, so ID and LONG_ID both print the whole identifier here.
        out = PutInt(out, src.Identifier(i));
        *out++ = end;
        return out;
    case GRAMMAR_ITEM_TYPE:
        out = PutInt(out, src.Type(i));
        *out++ = end;
        return out;
    case GRAMMAR_ITEM_X:
    case GRAMMAR_ITEM_Y:
    case GRAMMAR_ITEM_Z: return PutFloats(out, src.pos, i, code - GRAMMAR_ITEM_X, 1, 3, end);
    case GRAMMAR_ITEM_VX:
    case GRAMMAR_ITEM_VY:
    case GRAMMAR_ITEM_VZ: return PutFloats(out, src.vel, i, code - GRAMMAR_ITEM_VX, 1, 3, end);
    default: return out;
    }
}

// Leaves out the same range of codes to which ExportItemBytes gives 0 bytes, so text and binary
// files omit the same items. It also rejects codes outside the table.
bool PrintsText(int code) {
    return code >= 0 && code < GrammarItemCodeCount && (code < GRAMMAR_ITEM_COLOR_RGB || code > GRAMMAR_ITEM_VALUE1_RATE);
}

// The selected particles split into contiguous index ranges, one per worker, with the
// number of records before each range.
struct SelectionPlan {
    std::int32_t workers = 1;
    std::vector<std::int64_t> firstRecord;  // per worker, then the total
    // Needs at least one entry in firstRecord; BuildTextPieces gives a plan without data a single
    // 0 for this reason.
    std::int64_t Total() const { return firstRecord.back(); }
};

SelectionPlan PlanSelection(const SnapData_cls& s, const ExportSelection& selection) {
    SelectionPlan plan;
    const std::int64_t count = std::max<std::int64_t>(0, s.Count);
    plan.workers = std::max<std::int32_t>(1, WorkersForItems(count));
    std::vector<std::int64_t> counts(static_cast<std::size_t>(plan.workers), 0);
    if (selection.ById) {
        // Identifiers follow no known order, so each particle has to be tested. A worker counts in
        // a local variable and stores the result once in its own slot, which needs no lock.
        RunWorkers(plan.workers, [&](int w) {
            const WorkerItemRange range = ItemRangeOfWorker(count, plan.workers, w);
            std::int64_t selected = 0;
            for (std::int64_t i = range.begin; i < range.end; ++i) selected += selection.Selected(s, i) ? 1 : 0;
            counts[static_cast<std::size_t>(w)] = selected;
        });
    } else {
        // The multiples of the step in each range.
        const auto multiplesBelow = [&selection](std::int64_t end) { return (end + selection.Step - 1) / selection.Step; };
        for (int w = 0; w < plan.workers; ++w) {
            const WorkerItemRange range = ItemRangeOfWorker(count, plan.workers, w);
            // With step 4 and the range 5 to 13 (end excluded), 4 multiples lie below 13 (0, 4, 8,
            // 12) and 2 below 5 (0, 4), leaving 2 records: particles 8 and 12.
            counts[static_cast<std::size_t>(w)] = multiplesBelow(range.end) - multiplesBelow(range.begin);
        }
    }
    plan.firstRecord.assign(1, 0);
    // Running sums: counts of 3, 2 and 4 give 0, 3, 5, 9, so the third worker starts at record 5
    // and the file has 9 records.
    for (std::int64_t c : counts) plan.firstRecord.push_back(plan.firstRecord.back() + c);
    return plan;
}

// fn(begin, end, firstRecord, worker) over the plan's ranges on its workers.
template <typename Fn>
void ForEachShare(const SnapData_cls& s, const SelectionPlan& plan, Fn&& fn) {
    const std::int64_t count = std::max<std::int64_t>(0, s.Count);
    RunWorkers(plan.workers, [&](int w) {
        // Must give the same range as in PlanSelection, hence the same count and number of
        // workers; firstRecord would otherwise belong to other particles.
        const WorkerItemRange range = ItemRangeOfWorker(count, plan.workers, w);
        fn(range.begin, range.end, plan.firstRecord[static_cast<std::size_t>(w)], w);
    });
}

// Up to kBatch selected particles of [cursor, end) into `index`; returns how many and moves
// `cursor` past the last particle looked at.
int GatherSelected(const SnapData_cls& s, const ExportSelection& selection, std::int64_t& cursor, std::int64_t end,
                   std::int64_t* index) {
    int n = 0;
    if (!selection.ById) {
        // Rounds the cursor up to the next multiple of the step: from 5 with step 4 it becomes (5
        // + 3) / 4 * 4 = 8.
        std::int64_t i = (cursor + selection.Step - 1) / selection.Step * selection.Step;
        for (; i < end && n < kBatch; i += selection.Step) index[n++] = i;
        // The last step can jump beyond the range, so the cursor is held at its end. After a full
        // batch it is the next multiple not yet taken.
        cursor = std::min(i, end);
        return n;
    }
    for (; cursor < end && n < kBatch; ++cursor) {
        if (selection.Selected(s, cursor)) index[n++] = cursor;
    }
    return n;
}

// The records of `columns` for the selected particles, the first at `offset` of the file:
// each worker packs its share a batch at a time into a buffer of its own and hands it to
// put(offset, bytes, size), which answers false to stop.
template <typename Put>
void PackRecords(const SnapData_cls& s, const ParticleSource& src, const ExportSelection& selection,
                 const SelectionPlan& plan, const std::vector<BinaryColumn>& columns, GrammarPrecision precision,
                 std::int64_t offset, const Put& put) {
    const std::size_t recordBytes = ColumnsBytes(columns);
    // Without body items there is nothing to pack, and the file consists of its header.
    if (recordBytes == 0) return;
    ForEachShare(s, plan, [&](std::int64_t begin, std::int64_t end, std::int64_t firstRecord, int) {
        // Holds one full batch, 65536 bytes for records of 16, and is reused until the share is
        // done.
        std::vector<char> buffer(kBatch * recordBytes);
        std::int64_t index[kBatch];
        std::int64_t record = firstRecord;
        for (std::int64_t cursor = begin; cursor < end;) {
            const int n = GatherSelected(s, selection, cursor, end, index);
            // An empty batch means that the rest of the range holds no selected particle.
            if (n == 0) break;
            char* column = buffer.data();
            for (const BinaryColumn& c : columns) {
                // `column` moves through the first record of the buffer, field by field, while
                // PackColumn spreads the values over the records behind it.
                PackColumn(c, precision, src, index, n, column, recordBytes);
                column += c.bytes;
            }
            // With a header of 8 bytes, records of 16 and a first record of 3, the worker's first
            // batch goes to 8 + 3 * 16 = 56.
            const std::int64_t at = offset + record * static_cast<std::int64_t>(recordBytes);
            // Workers call put at the same time, so it must cope with concurrent calls; their byte
            // ranges do not overlap. A false answer ends this worker's share, and the others find
            // out at their own next call.
            if (!put(at, buffer.data(), static_cast<std::size_t>(n) * recordBytes)) return;
            record += n;
        }
    });
}

// A binary file of a snapshot: what it selects, its header and size, or why it cannot be made.
struct BinaryFile {
    ExportSelection selection;
    SelectionPlan plan;
    std::string head;
    std::int64_t size = 0;
    std::string error;
};

// A non-empty error marks failure, and the header and size are then unset, so callers test it
// before packing.
BinaryFile PlanBinaryFile(const DataExporter_cls& exporter, const SnapData_cls& snapshot, int step) {
    BinaryFile file;
    if (!HasParticleData(&snapshot)) {
        file.error = "the snapshot holds no particle data";
        return file;
    }
    file.selection = ExportSelection::Of(snapshot, step, exporter.BinaryById(snapshot, step));
    file.plan = PlanSelection(snapshot, file.selection);
    const std::int64_t records = file.plan.Total();
    const std::vector<int> head = exporter.HeadCodeList();
    // The header stores the number in 32 bits, so the limit applies just when the header has that
    // item; without it a longer file is allowed.
    if (records > std::numeric_limits<std::int32_t>::max() &&
        std::find(head.begin(), head.end(), GRAMMAR_HEAD_NUMBER) != head.end()) {
        file.error = "more particles than a header's Number holds";
        return file;
    }
    const std::int64_t headBytes = exporter.ExportHeadSize();
    const std::int64_t recordBytes = exporter.ExportRecordSize();
    // The division keeps the test itself from overflowing, and a record length of 0 is ruled out
    // before it.
    if (recordBytes > 0 && records > (std::numeric_limits<std::int64_t>::max() - headBytes) / recordBytes) {
        file.error = "the file would be too large";
        return file;
    }
    file.size = headBytes + records * recordBytes;

    // Sized by HeadCodeBytes, so the stores below must write exactly as many bytes per item as it
    // reports.
    file.head.resize(static_cast<std::size_t>(headBytes));
    char* p = file.head.data();
    const GrammarPrecision headPrecision = exporter.HeadPrecisionKind();
    for (int code : head) {
        switch (code) {
        case GRAMMAR_HEAD_TIME: p = StoreReal(p, SnapshotTime(snapshot), headPrecision); break;
        // States the records in this file, not the snapshot's particle count: 10 particles thinned
        // by index with step 4 give 3.
        case GRAMMAR_HEAD_NUMBER: p = Store(p, static_cast<std::int32_t>(records)); break;
        case GRAMMAR_HEAD_DUMMY: p = StoreZeros(p, 1, headPrecision); break;
        case GRAMMAR_HEAD_DUMMY3: p = StoreZeros(p, 3, headPrecision); break;
        case GRAMMAR_HEAD_DUMMY10: p = StoreZeros(p, 10, headPrecision); break;
        default: break;
        }
    }
    return file;
}

// The header and the records of a planned file, handed to put as PackRecords does.
template <typename Put>
void PackBinaryFile(const DataExporter_cls& exporter, const SnapData_cls& snapshot, const BinaryFile& file,
                    const Put& put) {
    // The header is handed over before the workers start; if that fails, no record is packed.
    if (!put(0, file.head.data(), file.head.size())) return;
    const ParticleSource src(snapshot);
    const GrammarPrecision precision = exporter.BodyPrecisionKind();
    const std::vector<int> codes = exporter.BodyCodeList();
    std::int64_t offset = static_cast<std::int64_t>(file.head.size());
    // Records hold all their items together here. In the vertical direction each item fills a
    // block of its own, though the three values of a position still stay side by side.
    if (exporter.Direction.value != GRAMMAR_DIRECTION_VERTICAL) {
        PackRecords(snapshot, src, file.selection, file.plan, BinaryColumns(codes, src, precision), precision, offset,
                    put);
        return;
    }
    // One block per item, each as long as the records.
    for (int code : codes) {
        const std::vector<BinaryColumn> columns = BinaryColumns({code}, src, precision);
        PackRecords(snapshot, src, file.selection, file.plan, columns, precision, offset, put);
        // The next block starts behind this one: 100 positions in single precision take 100 * 12
        // bytes, so the following item begins 1200 bytes further on.
        offset += file.plan.Total() * static_cast<std::int64_t>(ColumnsBytes(columns));
    }
}

// A worker's lines in blocks of about kTextBlock bytes, each byte touched once, as it is
// written: one text grown whole would be copied into fresh memory at every doubling.
class TextBlocks {
public:
    static constexpr std::size_t kTextBlock = std::size_t(4) << 20;

    // Where `bytes` more characters can go.
    char* Room(std::size_t bytes) {
        // A piece of text that does not fit starts a new block and leaves the old tail unused, so
        // a requested piece is never split across blocks.
        if (blocks_.empty() || blocks_.back().size + bytes > blocks_.back().capacity) {
            const std::size_t capacity = std::max(kTextBlock, bytes);
            blocks_.push_back({std::shared_ptr<char[]>(new char[capacity]), 0, capacity});
        }
        return blocks_.back().data.get() + blocks_.back().size;
    }
    // The room given last holds text up to `end`.
    void Used(const char* end) { blocks_.back().size = static_cast<std::size_t>(end - blocks_.back().data.get()); }
    // The view is taken before the pointer is moved; the characters stay where they are, so it
    // remains valid while `pieces` holds the block. Clearing the list leaves the object ready for
    // the next column.
    void MoveTo(TextPieces& pieces) {
        for (Block& block : blocks_) {
            const std::string_view text(block.data.get(), block.size);
            pieces.Take(std::move(block.data), text);
        }
        blocks_.clear();
    }

private:
    struct Block {
        std::shared_ptr<char[]> data;
        std::size_t size = 0;
        std::size_t capacity = 0;
    };
    std::vector<Block> blocks_;
};

}  // namespace

// ---- selection ----

ExportSelection ExportSelection::Of(const SnapData_cls& snapshot, std::int64_t step, bool byId) {
    // The step is at least 1, so the divisions and remainders that use it are defined. Selecting
    // by identifier is dropped at step 1, where each particle is taken anyway, and when the
    // snapshot has no identifiers.
    ExportSelection selection;
    selection.Step = std::max<std::int64_t>(1, step);
    selection.ById = byId && selection.Step != 1 && (HoldsIds(snapshot) || HoldsLongIds(snapshot));
    return selection;
}

// With ById set, one of the identifier arrays has to exist. Of checks that, so a selection belongs
// with the snapshot it was made from. The 64-bit identifiers win when both are present.
bool ExportSelection::Selected(const SnapData_cls& snapshot, std::int64_t index) const {
    if (!ById) return index % Step == 0;
    // The remainder keeps the identifier's sign, so a negative multiple is selected too.
    const std::int64_t id = HoldsLongIds(snapshot) ? snapshot.LongIds[index] : snapshot.Ids[index];
    return id % Step == 0;
}

std::int64_t ExportSelection::Count(const SnapData_cls& snapshot) const {
    if (!HasParticleData(&snapshot)) return 0;
    // Rounds up because particle 0 is selected: 10 particles with step 4 give (10 + 3) / 4 = 3,
    // namely 0, 4 and 8.
    if (!ById) return (snapshot.Count + Step - 1) / Step;
    return PlanSelection(snapshot, *this).Total();
}

// ---- the exporter ----

DataExporter_cls::DataExporter_cls(DataLoader_cls* loaderSettings)
    : GrammerBase_cls("DataExport"), loader(loaderSettings) {
    // No name: the items are written as bare lines, not as a block.
    Group.name.clear();
    Group.applyDefaults = true;
    Group.Add(DataExportLastSavedFile, "DataExportLastSavedFile=", "NONE");
    Group.Add(DataExportInitNum, "DataExportInitNum=", "0");
}

int DataExporter_cls::ExportItemBytes(std::int64_t code, GrammarPrecision precision) {
    return code >= GRAMMAR_ITEM_COLOR_RGB && code <= GRAMMAR_ITEM_VALUE1_RATE ? 0 : ItemCodeBytes(code, precision);
}

std::int64_t DataExporter_cls::ExportHeadSize() const {
    std::int64_t bytes = 0;
    for (int code : HeadCodeList()) bytes += HeadCodeBytes(code, HeadPrecisionKind());
    return bytes;
}

std::int64_t DataExporter_cls::ExportRecordSize() const {
    std::int64_t bytes = 0;
    // Must equal the sum of the BinaryColumns widths for the same codes: the file size comes from
    // here, the record offsets from there.
    for (int code : BodyCodeList()) bytes += ExportItemBytes(code, BodyPrecisionKind());
    return bytes;
}

// Level 1 is the fastest gzip compression and 9 the strongest; without preferences 9 is used.
int DataExporter_cls::GzipLevel() const { return preferences && preferences->gzQuality.value == 1 ? 1 : 9; }

bool DataExporter_cls::BinaryById(const SnapData_cls& snapshot, int step) const {
    return preferences && preferences->downsizeType.value == 1 && step > 1 &&
           (HoldsIds(snapshot) || HoldsLongIds(snapshot));
}

// Asks for 32-bit identifiers, unlike BinaryById: a snapshot with just 64-bit ones is thinned by
// index in text and by identifier in binary.
bool DataExporter_cls::TextById(const SnapData_cls& snapshot, int step) const {
    return preferences && preferences->downsizeType.value == 1 && step > 1 && HoldsIds(snapshot);
}

ExportImage DataExporter_cls::BuildBinaryImage(const SnapData_cls& snapshot, int step) const {
    ExportImage image;
    const BinaryFile file = PlanBinaryFile(*this, snapshot, step);
    image.Error = file.error;
    if (!image.Error.empty()) return image;
    try {
        // A size the string cannot hold throws length_error and a lack of memory bad_alloc, so the
        // handler catches their common base.
        image.Bytes.resize(static_cast<std::size_t>(file.size));
    } catch (const std::exception&) {
        image.Error = "no memory for " + numfmt::Int(file.size) + " bytes";
        image.Bytes.clear();
        return image;
    }
    char* bytes = image.Bytes.data();
    // Workers copy into separate parts of the string, which already has its full size, so no lock
    // is needed and the bytes do not move.
    PackBinaryFile(*this, snapshot, file, [bytes](std::int64_t offset, const char* data, std::size_t size) {
        std::memcpy(bytes + offset, data, size);
        return true;
    });
    return image;
}

TextPieces DataExporter_cls::BuildTextPieces(const SnapData_cls* snapshot, int step) const {
    const bool hasData = HasParticleData(snapshot);
    ExportSelection selection;
    SelectionPlan plan;
    // Makes Total() 0 when there is no data, so the header's number is printed as 0.
    plan.firstRecord.assign(1, 0);
    if (hasData) {
        selection = ExportSelection::Of(*snapshot, step, TextById(*snapshot, step));
        plan = PlanSelection(*snapshot, selection);
    }

    std::string head;
    char number[kItemTextMax];
    for (int code : HeadCodeList()) {
        switch (code) {
        case GRAMMAR_HEAD_TIME:
            // The buffer's start and the returned end delimit the digits, as PutFloat writes no
            // terminator.
            head.append(number, PutFloat(number, snapshot ? SnapshotTime(*snapshot) : 0.0f));
            head += '\n';
            break;
        case GRAMMAR_HEAD_NUMBER:
            head.append(number, PutInt(number, plan.Total()));
            head += '\n';
            break;
        // Header dummies are the word "dummy" on lines of their own, whereas body dummies are
        // printed as "0".
        case GRAMMAR_HEAD_DUMMY: head += "dummy\n"; break;
        case GRAMMAR_HEAD_DUMMY3: head += "dummy\ndummy\ndummy\n"; break;
        case GRAMMAR_HEAD_DUMMY10:
            for (int k = 0; k < 10; ++k) head += "dummy\n";
            break;
        default: break;
        }
    }
    TextPieces text;
    text += head;
    if (!hasData) return text;

    std::vector<int> codes = BodyCodeList();
    // The remaining codes each print something, so a column of empty entries cannot arise and
    // lineMax counts no unused items.
    codes.erase(std::remove_if(codes.begin(), codes.end(), [](int code) { return !PrintsText(code); }), codes.end());
    const ParticleSource src(*snapshot);
    // Each worker formats its share of the lines into blocks of its own; they follow each
    // other in worker order.
    std::vector<TextBlocks> shares(static_cast<std::size_t>(plan.workers));
    const auto collect = [&shares, &text] {
        // Worker ranges ascend, so joining the shares in worker order keeps the particles in index
        // order.
        for (TextBlocks& share : shares) share.MoveTo(text);
    };
    if (Direction.value == GRAMMAR_DIRECTION_VERTICAL) {
        // Columns: every item's lines for all selected particles before the next item. The
        // dummies are 3 or 10 columns of "0", as the text reader and the binary layout
        // have them.
        std::vector<int> columnCodes;
        for (int code : codes) {
            const int columns = code == GRAMMAR_ITEM_DUMMY3 ? 3 : code == GRAMMAR_ITEM_DUMMY10 ? 10 : 1;
            // Position, DUMMY3 and ID become position, three single dummies and ID. A position
            // stays one column, with x, y and z on the same line.
            columnCodes.insert(columnCodes.end(), columns, columns == 1 ? code : int{GRAMMAR_ITEM_DUMMY});
        }
        for (int code : columnCodes) {
            ForEachShare(*snapshot, plan, [&](std::int64_t begin, std::int64_t end, std::int64_t, int w) {
                TextBlocks& blocks = shares[static_cast<std::size_t>(w)];
                for (std::int64_t i = begin; i < end; ++i) {
                    if (selection.Selected(*snapshot, i)) {
                        // Room reserves the most an item can take and Used records how much was
                        // written; the two must alternate, as Used refers to the space given last.
                        blocks.Used(PrintItem(blocks.Room(kItemTextMax), code, src, i, '\n'));
                    }
                }
            });
            // Collected after each column, before the next one begins; otherwise a worker's share
            // would hold several columns in a row and mix their order.
            collect();
        }
        return text;
    }
    // Bounds a whole line, with one more character for the line end, so items are printed without
    // further checks for space.
    const std::size_t lineMax = codes.size() * kItemTextMax + 1;
    ForEachShare(*snapshot, plan, [&](std::int64_t begin, std::int64_t end, std::int64_t, int w) {
        TextBlocks& blocks = shares[static_cast<std::size_t>(w)];
        for (std::int64_t i = begin; i < end; ++i) {
            if (!selection.Selected(*snapshot, i)) continue;
            char* out = blocks.Room(lineMax);
            // Each item ends with a blank, the last one too, so a line closes with a blank and
            // then the line end.
            for (int code : codes) out = PrintItem(out, code, src, i, ' ');
            *out++ = '\n';
            blocks.Used(out);
        }
    });
    collect();
    return text;
}

std::string DataExporter_cls::BuildText(const SnapData_cls* snapshot, int step) const {
    return BuildTextPieces(snapshot, step).Joined();
}

bool DataExporter_cls::WriteExportFile(const std::string& path, const SnapData_cls* snapshot, int step) const {
    // Every file holds the paint that shows its frame: it is not waited onto the disk.
    constexpr bool kSyncToDisk = false;
    std::string error;
    bool written = false;
    try {
        if (DataType.value != DATA_FORMAT_SIMPLE_BINARY) {
            // Any type other than simple binary is written as text. The pieces are a temporary
            // that lives until the call returns, so the views into them stay valid during the
            // write.
            written = WriteFileFromPieces(path, BuildTextPieces(snapshot, step).Views(), &error, GzipLevel(), kSyncToDisk);
        } else if (IsGzPath(path)) {
            // Compression needs the bytes in order, while the workers deliver batches in no fixed
            // order, so the whole image is made first.
            const ExportImage image = snapshot ? BuildBinaryImage(*snapshot, step) : ExportImage{{}, "no snapshot"};
            error = image.Error;
            if (error.empty()) written = WriteFileFromString(path, image.Bytes, &error, GzipLevel(), kSyncToDisk);
        } else {
            // Each worker's batches go straight to their place in the file: the whole image
            // would first be made in fresh memory, which costs more than writing it.
            BinaryFile file;
            if (snapshot) file = PlanBinaryFile(*this, *snapshot, step);
            else file.error = "no snapshot";
            error = file.error;
            if (error.empty()) {
                WholeFileWriter out(path);
                PackBinaryFile(*this, *snapshot, file, [&out](std::int64_t offset, const char* data, std::size_t size) {
                    out.WriteAt(static_cast<std::uint64_t>(offset), data, size);
                    // Stops the packing soon after a failed write, so the rest of the snapshot is
                    // not packed for nothing.
                    return !out.Failed();
                });
                // Comes after the packing, and its answer, not that of the single writes, decides
                // whether the file counts as written.
                written = out.Commit(&error, kSyncToDisk);
            }
        }
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    if (!written) {
        // Puts the path in front only when the message does not already contain it.
        commandpost::PostLog("Export: " + (error.find(path) == std::string::npos ? path + " not written: " + error : error));
    }
    return written;
}

void DataExporter_cls::ExportFrame(const SnapData_cls* snapshot, int step, int slotIndex) {
    if (slotIndex == LastExportedSlot) return;
    // Remembered before the write, so a slot that failed is not tried again while it stays the
    // current one; repeated calls for it return at once.
    LastExportedSlot = slotIndex;
    if (Pattern.Pattern().empty()) {
        commandpost::PostLog("Export: no file name; nothing written.");
        return;
    }
    // Only written files advance the number: starting at 10 with 2 files written, this frame gets
    // 12, and after a failure the next frame gets 12 again. The sum is formed in 64 bits.
    const std::int64_t number = static_cast<std::int64_t>(DataExportInitNum.value) + FilesWritten;
    const std::string path = Pattern.GetFileName(static_cast<std::int32_t>(number));
    if (WriteExportFile(path, snapshot, step)) ++FilesWritten;
}

bool DataExporter_cls::ReadGrammarFile(const std::string& path, std::string* error) {
    std::string text;
    if (!ReadTextFileLines(path, text)) {
        if (error) *error = path;
        return false;
    }
    // The loader's keys are read as the exporter's.
    text = ReplaceAll(text, "DataLoad", "DataExport");
    const GrammarTextCheck check = CheckGrammarText(text, Prefix);
    // Checked before a line is applied, so a rejected text leaves the exporter's items as they
    // were. A text without grammar keys is refused too.
    if (!check.Problem.empty() || check.GrammarKeys == 0) {
        if (error) *error = GrammarTextProblemMessage(path, check, "no data export grammar");
        return false;
    }
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) Group.ReadLine(line);
    // The file may name a loader format that cannot be exported; it becomes simple text here, and
    // the returned message is not used.
    TextTypeAsAscii();
    return true;
}

// Returns a message when the type had to be changed and an empty string when it was already one of
// the two simple formats.
std::string DataExporter_cls::TextTypeAsAscii() {
    if (DataType.value == DATA_FORMAT_SIMPLE_BINARY || DataType.value == DATA_FORMAT_SIMPLE_ASCII) return std::string();
    // Composed before Set, since ValueText would afterwards give the new value instead of the one
    // being replaced.
    const std::string line = DataType.key + DataType.ValueText() + ": any data type but 0 writes text; 1 (" +
                             DataFormatLabel(DATA_FORMAT_SIMPLE_ASCII) + ") is used";
    DataType.Set(DataType.key, "1");
    return line;
}
