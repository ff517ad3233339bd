#include "dataio/DataExporter.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <new>
#include <sstream>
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
bool HasParticleData(const SnapData_cls* s) { return s && s->Allocated && s->Count > 0; }

// The slot's time as the files state it: rounded to single precision.
float SnapshotTime(const SnapData_cls& s) { return s.Slot ? static_cast<float>(s.Slot->Time) : 0.0f; }

// The values a file item reads for particle i; an array the snapshot lacks reads as 0.
struct ParticleSource {
    explicit ParticleSource(const SnapData_cls& s)
        : pos(s.Positions.get()), vel(s.Velocities.get()), radius(s.Radius.get()), value1(s.Value1.get()),
          types(s.Types.get()), ids(HoldsIds(s) ? s.Ids.get() : nullptr),
          longIds(HoldsLongIds(s) ? s.LongIds.get() : nullptr) {}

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
    std::memcpy(p, &value, sizeof value);
#if __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
    std::reverse(p, p + sizeof value);
#endif
    return p + sizeof value;
}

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
    std::memset(p, 0, bytes);
    return p + bytes;
}

// One body item of particle i.
char* PackItem(char* p, int code, const ParticleSource& src, std::int64_t i, GrammarPrecision precision) {
    switch (code) {
    case GRAMMAR_ITEM_POSITION:
        for (int c = 0; c < 3; ++c) p = StoreReal(p, ParticleSource::Of(src.pos, 3, i, c), precision);
        return p;
    case GRAMMAR_ITEM_VELOCITY:
        for (int c = 0; c < 3; ++c) p = StoreReal(p, ParticleSource::Of(src.vel, 3, i, c), precision);
        return p;
    case GRAMMAR_ITEM_DUMMY: return StoreZeros(p, 1, precision);
    case GRAMMAR_ITEM_DUMMY3: return StoreZeros(p, 3, precision);
    case GRAMMAR_ITEM_DUMMY10: return StoreZeros(p, 10, precision);
    case GRAMMAR_ITEM_RADIUS: return StoreReal(p, ParticleSource::Of(src.radius, 1, i, 0), precision);
    case GRAMMAR_ITEM_ID: return Store(p, static_cast<std::int32_t>(static_cast<std::uint32_t>(src.Identifier(i))));
    case GRAMMAR_ITEM_TYPE: return Store(p, src.Type(i));
    case GRAMMAR_ITEM_VALUE1: return StoreReal(p, ParticleSource::Of(src.value1, 1, i, 0), precision);
    case GRAMMAR_ITEM_X:
    case GRAMMAR_ITEM_Y:
    case GRAMMAR_ITEM_Z: return StoreReal(p, ParticleSource::Of(src.pos, 3, i, code - GRAMMAR_ITEM_X), precision);
    case GRAMMAR_ITEM_VX:
    case GRAMMAR_ITEM_VY:
    case GRAMMAR_ITEM_VZ: return StoreReal(p, ParticleSource::Of(src.vel, 3, i, code - GRAMMAR_ITEM_VX), precision);
    case GRAMMAR_ITEM_LONG_ID: return Store(p, src.Identifier(i));
    default: return p;  // colours, index, rates: nothing in the file
    }
}

// The float array a vertical float block copies whole (step 1), or null.
bool CopiesWholeBlock(int code, const ParticleSource& src, const float*& array, int& components) {
    switch (code) {
    case GRAMMAR_ITEM_POSITION: array = src.pos; components = 3; return true;
    case GRAMMAR_ITEM_VELOCITY: array = src.vel; components = 3; return true;
    case GRAMMAR_ITEM_RADIUS: array = src.radius; components = 1; return true;
    case GRAMMAR_ITEM_VALUE1: array = src.value1; components = 1; return true;
    default: return false;
    }
}

// ---- text fields: the C formats, written without printf ----

void AppendFloat(std::string& out, float value) {
    char text[numfmt::kFixed3Max];
    out.append(text, numfmt::FormatFixed6(value, text));
}

void AppendInt(std::string& out, std::int64_t value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void AppendZeros(std::string& out, int values, char end) {
    for (int k = 0; k < values; ++k) {
        out += '0';
        out += k + 1 < values ? ' ' : end;
    }
}

void AppendFloats(std::string& out, const float* array, std::int64_t i, int first, int count, int components, char end) {
    for (int c = 0; c < count; ++c) {
        AppendFloat(out, ParticleSource::Of(array, components, i, first + c));
        out += c + 1 < count ? ' ' : end;
    }
}

// One body item of particle i in text; `end` follows its last value (a blank in a line of
// items, a line end in a column).
void PrintItem(std::string& out, int code, const ParticleSource& src, std::int64_t i, char end) {
    switch (code) {
    case GRAMMAR_ITEM_POSITION: AppendFloats(out, src.pos, i, 0, 3, 3, end); break;
    case GRAMMAR_ITEM_VELOCITY: AppendFloats(out, src.vel, i, 0, 3, 3, end); break;
    case GRAMMAR_ITEM_DUMMY: AppendZeros(out, 1, end); break;
    case GRAMMAR_ITEM_DUMMY3: AppendZeros(out, 3, end); break;
    case GRAMMAR_ITEM_DUMMY10: AppendZeros(out, 10, end); break;
    case GRAMMAR_ITEM_RADIUS: AppendFloats(out, src.radius, i, 0, 1, 1, end); break;
    case GRAMMAR_ITEM_VALUE1: AppendFloats(out, src.value1, i, 0, 1, 1, end); break;
    case GRAMMAR_ITEM_ID:
    case GRAMMAR_ITEM_LONG_ID:
        AppendInt(out, src.Identifier(i));
        out += end;
        break;
    case GRAMMAR_ITEM_TYPE:
        AppendInt(out, src.Type(i));
        out += end;
        break;
    case GRAMMAR_ITEM_X:
    case GRAMMAR_ITEM_Y:
    case GRAMMAR_ITEM_Z: AppendFloats(out, src.pos, i, code - GRAMMAR_ITEM_X, 1, 3, end); break;
    case GRAMMAR_ITEM_VX:
    case GRAMMAR_ITEM_VY:
    case GRAMMAR_ITEM_VZ: AppendFloats(out, src.vel, i, code - GRAMMAR_ITEM_VX, 1, 3, end); break;
    default: break;
    }
}

bool PrintsText(int code) {
    return code >= 0 && code < GrammarItemCodeCount && (code < GRAMMAR_ITEM_COLOR_RGB || code > GRAMMAR_ITEM_VALUE1_RATE);
}

// The selected particles split into contiguous index ranges, one per worker, with the
// number of records before each range.
struct SelectionPlan {
    std::int32_t workers = 1;
    std::vector<std::int64_t> firstRecord;  // per worker, then the total
    std::int64_t Total() const { return firstRecord.back(); }
};

SelectionPlan PlanSelection(const SnapData_cls& s, const ExportSelection& selection) {
    SelectionPlan plan;
    const std::int64_t count = std::max<std::int64_t>(0, s.Count);
    plan.workers = std::max<std::int32_t>(1, WorkersForItems(count));
    std::vector<std::int64_t> counts(static_cast<std::size_t>(plan.workers), 0);
    RunWorkers(plan.workers, [&](int w) {
        const WorkerItemRange range = ItemRangeOfWorker(count, plan.workers, w);
        std::int64_t selected = 0;
        for (std::int64_t i = range.begin; i < range.end; ++i) selected += selection.Selected(s, i) ? 1 : 0;
        counts[static_cast<std::size_t>(w)] = selected;
    });
    plan.firstRecord.assign(1, 0);
    for (std::int64_t c : counts) plan.firstRecord.push_back(plan.firstRecord.back() + c);
    return plan;
}

// fn(begin, end, firstRecord, worker) over the plan's ranges on its workers.
template <typename Fn>
void ForEachShare(const SnapData_cls& s, const SelectionPlan& plan, Fn&& fn) {
    const std::int64_t count = std::max<std::int64_t>(0, s.Count);
    RunWorkers(plan.workers, [&](int w) {
        const WorkerItemRange range = ItemRangeOfWorker(count, plan.workers, w);
        fn(range.begin, range.end, plan.firstRecord[static_cast<std::size_t>(w)], w);
    });
}

}  // namespace

// ---- selection ----

ExportSelection ExportSelection::Of(const SnapData_cls& snapshot, std::int64_t step, bool byId) {
    ExportSelection selection;
    selection.Step = std::max<std::int64_t>(1, step);
    selection.ById = byId && selection.Step != 1 && (HoldsIds(snapshot) || HoldsLongIds(snapshot));
    return selection;
}

bool ExportSelection::Selected(const SnapData_cls& snapshot, std::int64_t index) const {
    if (!ById) return index % Step == 0;
    // The remainder keeps the identifier's sign, so a negative multiple is selected too.
    const std::int64_t id = HoldsLongIds(snapshot) ? snapshot.LongIds[index] : snapshot.Ids[index];
    return id % Step == 0;
}

std::int64_t ExportSelection::Count(const SnapData_cls& snapshot) const {
    if (!HasParticleData(&snapshot)) return 0;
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
    for (int code : BodyCodeList()) bytes += ExportItemBytes(code, BodyPrecisionKind());
    return bytes;
}

int DataExporter_cls::GzipLevel() const { return preferences && preferences->gzQuality.value == 1 ? 1 : 9; }

bool DataExporter_cls::BinaryById(const SnapData_cls& snapshot, int step) const {
    return preferences && preferences->downsizeType.value == 1 && step > 1 &&
           (HoldsIds(snapshot) || HoldsLongIds(snapshot));
}

bool DataExporter_cls::TextById(const SnapData_cls& snapshot, int step) const {
    return preferences && preferences->downsizeType.value == 1 && step > 1 && HoldsIds(snapshot);
}

ExportImage DataExporter_cls::BuildBinaryImage(const SnapData_cls& snapshot, int step) const {
    ExportImage image;
    if (!HasParticleData(&snapshot)) {
        image.Error = "the snapshot holds no particle data";
        return image;
    }
    const ExportSelection selection = ExportSelection::Of(snapshot, step, BinaryById(snapshot, step));
    const SelectionPlan plan = PlanSelection(snapshot, selection);
    const std::int64_t records = plan.Total();
    const std::vector<int> head = HeadCodeList();
    if (records > std::numeric_limits<std::int32_t>::max() &&
        std::find(head.begin(), head.end(), GRAMMAR_HEAD_NUMBER) != head.end()) {
        image.Error = "more particles than a header's Number holds";
        return image;
    }
    const std::int64_t headBytes = ExportHeadSize();
    const std::int64_t recordBytes = ExportRecordSize();
    if (recordBytes > 0 && records > (std::numeric_limits<std::int64_t>::max() - headBytes) / recordBytes) {
        image.Error = "the file would be too large";
        return image;
    }
    const std::int64_t total = headBytes + records * recordBytes;
    try {
        image.Bytes.resize(static_cast<std::size_t>(total));
    } catch (const std::exception&) {
        image.Error = "no memory for " + numfmt::Int(total) + " bytes";
        image.Bytes.clear();
        return image;
    }

    char* p = image.Bytes.data();
    const GrammarPrecision headPrecision = HeadPrecisionKind();
    const float time = SnapshotTime(snapshot);
    for (int code : head) {
        switch (code) {
        case GRAMMAR_HEAD_TIME: p = StoreReal(p, time, headPrecision); break;
        case GRAMMAR_HEAD_NUMBER: p = Store(p, static_cast<std::int32_t>(records)); break;
        case GRAMMAR_HEAD_DUMMY: p = StoreZeros(p, 1, headPrecision); break;
        case GRAMMAR_HEAD_DUMMY3: p = StoreZeros(p, 3, headPrecision); break;
        case GRAMMAR_HEAD_DUMMY10: p = StoreZeros(p, 10, headPrecision); break;
        default: break;
        }
    }

    char* body = p;
    const ParticleSource src(snapshot);
    const std::vector<int> codes = BodyCodeList();
    const GrammarPrecision precision = BodyPrecisionKind();
    if (Direction.value == GRAMMAR_DIRECTION_VERTICAL) {
        // One block per item, each as long as the records.
        char* block = body;
        for (int code : codes) {
            const std::int64_t width = ExportItemBytes(code, precision);
            if (width == 0) continue;
            const float* array = nullptr;
            int components = 0;
            const bool little = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
            if (little && precision == GRAMMAR_PRECISION_FLOAT && records == snapshot.Count &&
                CopiesWholeBlock(code, src, array, components)) {
                if (array) std::memcpy(block, array, static_cast<std::size_t>(records * width));
                else std::memset(block, 0, static_cast<std::size_t>(records * width));
            } else {
                ForEachShare(snapshot, plan, [&](std::int64_t begin, std::int64_t end, std::int64_t first, int) {
                    char* out = block + first * width;
                    for (std::int64_t i = begin; i < end; ++i) {
                        if (selection.Selected(snapshot, i)) out = PackItem(out, code, src, i, precision);
                    }
                });
            }
            block += records * width;
        }
    } else {
        ForEachShare(snapshot, plan, [&](std::int64_t begin, std::int64_t end, std::int64_t first, int) {
            char* out = body + first * recordBytes;
            for (std::int64_t i = begin; i < end; ++i) {
                if (!selection.Selected(snapshot, i)) continue;
                for (int code : codes) out = PackItem(out, code, src, i, precision);
            }
        });
    }
    return image;
}

std::string DataExporter_cls::BuildText(const SnapData_cls* snapshot, int step) const {
    const bool hasData = HasParticleData(snapshot);
    ExportSelection selection;
    SelectionPlan plan;
    plan.firstRecord.assign(1, 0);
    if (hasData) {
        selection = ExportSelection::Of(*snapshot, step, TextById(*snapshot, step));
        plan = PlanSelection(*snapshot, selection);
    }

    std::string text;
    for (int code : HeadCodeList()) {
        switch (code) {
        case GRAMMAR_HEAD_TIME:
            AppendFloat(text, snapshot ? SnapshotTime(*snapshot) : 0.0f);
            text += '\n';
            break;
        case GRAMMAR_HEAD_NUMBER:
            AppendInt(text, plan.Total());
            text += '\n';
            break;
        case GRAMMAR_HEAD_DUMMY: text += "dummy\n"; break;
        case GRAMMAR_HEAD_DUMMY3: text += "dummy\ndummy\ndummy\n"; break;
        case GRAMMAR_HEAD_DUMMY10:
            for (int k = 0; k < 10; ++k) text += "dummy\n";
            break;
        default: break;
        }
    }
    if (!hasData) return text;

    std::vector<int> codes = BodyCodeList();
    codes.erase(std::remove_if(codes.begin(), codes.end(), [](int code) { return !PrintsText(code); }), codes.end());
    const ParticleSource src(*snapshot);
    const bool vertical = Direction.value == GRAMMAR_DIRECTION_VERTICAL;
    if (vertical) {
        // Columns: every item's lines for all selected particles before the next item. The
        // dummies are 3 or 10 columns of "0", as the text reader and the binary layout
        // have them.
        std::vector<int> columnCodes;
        for (int code : codes) {
            const int columns = code == GRAMMAR_ITEM_DUMMY3 ? 3 : code == GRAMMAR_ITEM_DUMMY10 ? 10 : 1;
            columnCodes.insert(columnCodes.end(), columns, columns == 1 ? code : int{GRAMMAR_ITEM_DUMMY});
        }
        for (int code : columnCodes) {
            std::vector<std::string> columns(static_cast<std::size_t>(plan.workers));
            ForEachShare(*snapshot, plan, [&](std::int64_t begin, std::int64_t end, std::int64_t, int w) {
                std::string& out = columns[static_cast<std::size_t>(w)];
                for (std::int64_t i = begin; i < end; ++i) {
                    if (selection.Selected(*snapshot, i)) PrintItem(out, code, src, i, '\n');
                }
            });
            for (const std::string& column : columns) text += column;
        }
        return text;
    }
    // Each worker formats its share of the lines into its own text; they are joined in order.
    std::vector<std::string> shares(static_cast<std::size_t>(plan.workers));
    ForEachShare(*snapshot, plan, [&](std::int64_t begin, std::int64_t end, std::int64_t, int w) {
        std::string& out = shares[static_cast<std::size_t>(w)];
        for (std::int64_t i = begin; i < end; ++i) {
            if (!selection.Selected(*snapshot, i)) continue;
            for (int code : codes) PrintItem(out, code, src, i, ' ');
            out += '\n';
        }
    });
    std::size_t length = text.size();
    for (const std::string& share : shares) length += share.size();
    text.reserve(length);
    for (std::string& share : shares) {
        text += share;
        std::string().swap(share);
    }
    return text;
}

bool DataExporter_cls::WriteExportFile(const std::string& path, const SnapData_cls* snapshot, int step) const {
    // Every file holds the paint that shows its frame: it is not waited onto the disk.
    constexpr bool kSyncToDisk = false;
    std::string error;
    bool written = false;
    try {
        if (DataType.value == DATA_FORMAT_SIMPLE_BINARY) {
            const ExportImage image = snapshot ? BuildBinaryImage(*snapshot, step) : ExportImage{{}, "no snapshot"};
            error = image.Error;
            if (error.empty()) written = WriteFileFromString(path, image.Bytes, &error, GzipLevel(), kSyncToDisk);
        } else {
            written = WriteFileFromString(path, BuildText(snapshot, step), &error, GzipLevel(), kSyncToDisk);
        }
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    if (!written) {
        commandpost::PostLog("Export: " + (error.find(path) == std::string::npos ? path + " not written: " + error : error));
    }
    return written;
}

void DataExporter_cls::ExportFrame(const SnapData_cls* snapshot, int step, int slotIndex) {
    if (slotIndex == LastExportedSlot) return;
    LastExportedSlot = slotIndex;
    if (Pattern.Pattern().empty()) {
        commandpost::PostLog("Export: no file name; nothing written.");
        return;
    }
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
    if (!check.Problem.empty() || check.GrammarKeys == 0) {
        if (error) *error = GrammarTextProblemMessage(path, check, "no data export grammar");
        return false;
    }
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) Group.ReadLine(line);
    return true;
}
