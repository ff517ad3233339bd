#include "data/ThreadAsciiReader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/ByteSource.h"
#include "core/CommandPost.h"
#include "core/FileUtil.h"
#include "core/MainMenuId.h"
#include "core/NumberFormat.h"
#include "core/ParallelFor.h"
#include "core/ThreadCount.h"
#include "data/DataLoader.h"
#include "data/GrammerBase.h"
#include "data/ParticleArrays.h"

namespace {

// ---------------------------------------------------------------------------------------
// Layout of the lines

std::int64_t HeadCodeLines(int code) {
    switch (code) {
        case GRAMMAR_HEAD_TIME:
        case GRAMMAR_HEAD_NUMBER:
        case GRAMMAR_HEAD_DUMMY: return 1;
        case GRAMMAR_HEAD_DUMMY3: return 3;
        case GRAMMAR_HEAD_DUMMY10: return 10;
        default: return 0;
    }
}

std::int64_t BodyCodeBlocks(int code) {
    switch (code) {
        case GRAMMAR_ITEM_DUMMY3: return 3;
        case GRAMMAR_ITEM_DUMMY10: return 10;
        case GRAMMAR_ITEM_POSITION:
        case GRAMMAR_ITEM_VELOCITY:
        case GRAMMAR_ITEM_DUMMY:
        case GRAMMAR_ITEM_RADIUS:
        case GRAMMAR_ITEM_ID:
        case GRAMMAR_ITEM_TYPE:
        case GRAMMAR_ITEM_VALUE1:
        case GRAMMAR_ITEM_COLOR_RGB:
        case GRAMMAR_ITEM_COLOR_RGBA:
        case GRAMMAR_ITEM_X:
        case GRAMMAR_ITEM_Y:
        case GRAMMAR_ITEM_Z:
        case GRAMMAR_ITEM_VX:
        case GRAMMAR_ITEM_VY:
        case GRAMMAR_ITEM_VZ:
        case GRAMMAR_ITEM_LONG_ID: return 1;
        default: return 0;  // 11..15 and unknown codes hold no value in ASCII files
    }
}

// Where one value of a line goes.
enum class SlotKind : std::uint8_t {
    Float,      // float array element
    SkipFloat,  // a floating value that is checked and dropped
    Type,       // integer, clamped to 0..3, into the type bytes
    Id32,       // integer, low 32 bits
    Id64,       // 64-bit integer
    Colour,     // integer, low 8 bits, into one colour byte
    SkipInt,    // an integer that is checked and dropped
};

struct ValueSlot {
    SlotKind kind = SlotKind::SkipFloat;
    void* base = nullptr;       // element of particle 0 (component offset included)
    std::int64_t stride = 0;    // elements per particle
};

// The values of one kind of line, in order.
using LinePlan = std::vector<ValueSlot>;

ValueSlot FloatSlot(float* array, int component, int stride) {
    if (!array) return {SlotKind::SkipFloat, nullptr, 0};
    return {SlotKind::Float, array + component, stride};
}

// The values of body code `code` as they stand in a line, appended to `plan`.
void AppendCodeSlots(int code, const SnapDataView& view, LinePlan& plan) {
    switch (code) {
        case GRAMMAR_ITEM_POSITION:
            for (int c = 0; c < 3; ++c) plan.push_back(FloatSlot(view.Positions, c, 3));
            break;
        case GRAMMAR_ITEM_VELOCITY:
            for (int c = 0; c < 3; ++c) plan.push_back(FloatSlot(view.Velocities, c, 3));
            break;
        case GRAMMAR_ITEM_DUMMY: plan.push_back({SlotKind::SkipFloat, nullptr, 0}); break;
        case GRAMMAR_ITEM_DUMMY3:
            for (int c = 0; c < 3; ++c) plan.push_back({SlotKind::SkipFloat, nullptr, 0});
            break;
        case GRAMMAR_ITEM_DUMMY10:
            for (int c = 0; c < 10; ++c) plan.push_back({SlotKind::SkipFloat, nullptr, 0});
            break;
        case GRAMMAR_ITEM_RADIUS: plan.push_back(FloatSlot(view.Radius, 0, 1)); break;
        case GRAMMAR_ITEM_VALUE1: plan.push_back(FloatSlot(view.Value1, 0, 1)); break;
        case GRAMMAR_ITEM_ID:
            if (view.Ids) plan.push_back({SlotKind::Id32, view.Ids, 1});
            else plan.push_back({SlotKind::SkipInt, nullptr, 0});
            break;
        case GRAMMAR_ITEM_LONG_ID:
            if (view.LongIds) plan.push_back({SlotKind::Id64, view.LongIds, 1});
            else plan.push_back({SlotKind::SkipInt, nullptr, 0});
            break;
        case GRAMMAR_ITEM_TYPE:
            if (view.Types) plan.push_back({SlotKind::Type, view.Types, 1});
            else plan.push_back({SlotKind::SkipInt, nullptr, 0});
            break;
        case GRAMMAR_ITEM_COLOR_RGB:
        case GRAMMAR_ITEM_COLOR_RGBA: {
            const int channels = code == GRAMMAR_ITEM_COLOR_RGB ? 3 : 4;
            for (int c = 0; c < channels; ++c) {
                if (view.Colors) plan.push_back({SlotKind::Colour, view.Colors + c, 4});
                else plan.push_back({SlotKind::SkipInt, nullptr, 0});
            }
            break;
        }
        case GRAMMAR_ITEM_X:
        case GRAMMAR_ITEM_Y:
        case GRAMMAR_ITEM_Z:
            plan.push_back(FloatSlot(view.Positions, code - GRAMMAR_ITEM_X, 3));
            break;
        case GRAMMAR_ITEM_VX:
        case GRAMMAR_ITEM_VY:
        case GRAMMAR_ITEM_VZ:
            plan.push_back(FloatSlot(view.Velocities, code - GRAMMAR_ITEM_VX, 3));
            break;
        default: break;
    }
}

// Horizontal: one plan for every line. Vertical: one plan per block; a dummy block's lines
// are not looked at (an empty plan).
std::vector<LinePlan> BuildPlans(const AsciiLayout& layout, const SnapDataView& view) {
    std::vector<LinePlan> plans;
    if (!layout.Vertical) {
        plans.emplace_back();
        for (int code : layout.BodyCodes) AppendCodeSlots(code, view, plans.back());
        return plans;
    }
    for (int code : layout.BodyCodes) {
        const std::int64_t blocks = BodyCodeBlocks(code);
        if (code == GRAMMAR_ITEM_DUMMY || code == GRAMMAR_ITEM_DUMMY3 ||
            code == GRAMMAR_ITEM_DUMMY10) {
            for (std::int64_t b = 0; b < blocks; ++b) plans.emplace_back();
            continue;
        }
        if (blocks == 0) continue;
        plans.emplace_back();
        AppendCodeSlots(code, view, plans.back());
    }
    return plans;
}

// True when an element written by one vertical block is written by another one too.
bool BlocksShareDestinations(const std::vector<LinePlan>& plans) {
    std::vector<std::pair<const void*, std::size_t>> seen;  // (base, plan)
    for (std::size_t b = 0; b < plans.size(); ++b) {
        for (const ValueSlot& slot : plans[b]) {
            if (!slot.base) continue;
            for (const auto& [base, plan] : seen)
                if (base == slot.base && plan != b) return true;
            seen.emplace_back(slot.base, b);
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Tokens

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

const char* TokenEnd(const char* p, const char* lineEnd) {
    while (p < lineEnd && !IsBlank(*p)) ++p;
    return p;
}

// The number at p (not blank) as C's "%f" reads it, in [p, lineEnd). `next` receives where
// the number's token ends and `whole` whether the number was the whole token. False when
// the token does not start with a number.
bool ParseFloatToken(const char* p, const char* lineEnd, float& value, const char*& next, bool& whole) {
    const char* start = p;
    if (*start == '+' && start + 1 < lineEnd && start[1] != '-') ++start;
    float parsed = 0.0f;
    const auto result = std::from_chars(start, lineEnd, parsed, std::chars_format::general);
    if (result.ec == std::errc() && (result.ptr == lineEnd || IsBlank(*result.ptr))) {
        value = parsed;
        next = result.ptr;
        whole = true;
        return true;
    }
    // Rare forms (hexadecimal, out of range, trailing characters) go through the full
    // "C" parser on a bounded copy of the token.
    const char* tokenEnd = TokenEnd(p, lineEnd);
    char buffer[128];
    const std::size_t length = std::min<std::size_t>(tokenEnd - p, sizeof(buffer) - 1);
    std::memcpy(buffer, p, length);
    buffer[length] = '\0';
    double wide = 0.0;
    std::size_t used = 0;
    if (!numfmt::ParseDouble(buffer, wide, &used) || used == 0) return false;
    value = static_cast<float>(wide);
    next = tokenEnd;
    whole = p + used == tokenEnd;
    return true;
}

// A decimal integer as C's "%d" / "%lld" reads it; values beyond 64 bits fail.
bool ParseIntToken(const char* p, const char* lineEnd, std::int64_t& value, const char*& next, bool& whole) {
    const char* start = p;
    if (*start == '+' && start + 1 < lineEnd && start[1] != '-') ++start;
    std::int64_t parsed = 0;
    const auto result = std::from_chars(start, lineEnd, parsed, 10);
    if (result.ec != std::errc()) return false;
    value = parsed;
    whole = result.ptr == lineEnd || IsBlank(*result.ptr);
    next = result.ptr;
    return true;
}

// Parses one line [p, end) by the plan into particle `particle`. Stops at the first value
// the line does not hold or that is not a number; what it did not give stays as it was.
void ParseLine(const char* p, const char* end, const LinePlan& plan, std::int64_t particle) {
    for (const ValueSlot& slot : plan) {
        while (p < end && IsBlank(*p)) ++p;
        if (p >= end) return;
        bool whole = true;
        switch (slot.kind) {
            case SlotKind::Float:
            case SlotKind::SkipFloat: {
                float value = 0.0f;
                if (!ParseFloatToken(p, end, value, p, whole)) return;
                if (slot.kind == SlotKind::Float)
                    static_cast<float*>(slot.base)[particle * slot.stride] = value;
                break;
            }
            default: {
                std::int64_t value = 0;
                if (!ParseIntToken(p, end, value, p, whole)) return;
                switch (slot.kind) {
                    case SlotKind::Type:
                        static_cast<std::uint8_t*>(slot.base)[particle] =
                            static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 3));
                        break;
                    case SlotKind::Id32:
                        static_cast<std::int32_t*>(slot.base)[particle] =
                            static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
                        break;
                    case SlotKind::Id64:
                        static_cast<std::int64_t*>(slot.base)[particle] = value;
                        break;
                    case SlotKind::Colour:
                        static_cast<std::uint8_t*>(slot.base)[particle * slot.stride] =
                            static_cast<std::uint8_t>(value & 0xFF);
                        break;
                    default: break;
                }
                break;
            }
        }
        // A number glued to other characters ends the line, as a scanner would stop there.
        if (!whole) return;
    }
}

// ---------------------------------------------------------------------------------------
// Workers

const char* LineEnd(const char* p, const char* end) {
    const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    return found ? static_cast<const char*>(found) : end;
}

std::int64_t CountLineFeeds(const char* p, const char* end) {
    std::int64_t lines = 0;
    while (p < end) {
        const char* lf = LineEnd(p, end);
        if (lf == end) break;
        ++lines;
        p = lf + 1;
    }
    return lines;
}

// Runs job(w) for every worker; a worker whose thread cannot start reads on this one.
template <typename Job>
void RunReaderWorkers(int workers, const Job& job) {
    if (RunWorkers(workers, job) > 0)
        commandpost::PostLog("ASCII reader: a worker thread could not be started; its lines are read on the reader thread");
}

struct ByteChunk {
    const char* begin = nullptr;
    const char* end = nullptr;
    std::int64_t firstLine = 0;  // body line index of the chunk's first line
};

}  // namespace

std::int64_t AsciiHeaderLineCount(const std::vector<int>& headCodes) {
    std::int64_t lines = 0;
    for (int code : headCodes) lines += HeadCodeLines(code);
    return lines;
}

std::int64_t AsciiVerticalBlockCount(const std::vector<int>& bodyCodes) {
    std::int64_t blocks = 0;
    for (int code : bodyCodes) blocks += BodyCodeBlocks(code);
    return blocks;
}

namespace {

void LogFewerLines(const std::string& path, std::int64_t stated, std::int64_t held) {
    commandpost::PostProblem("ASCII snapshot file " + path + " states " + numfmt::Count(stated, "particle", "particles") +
                             " but holds only " + numfmt::Int(held) + "; " + numfmt::Count(held, "is read", "are read"));
}

}  // namespace

AsciiHeaderInfo ReadAsciiHeader(const std::string& path, const AsciiLayout& layout,
                                std::uint32_t particleLimit) {
    AsciiHeaderInfo info;
    const std::int64_t headerLines = AsciiHeaderLineCount(layout.HeadCodes);
    const bool numberItem = std::find(layout.HeadCodes.begin(), layout.HeadCodes.end(), GRAMMAR_HEAD_NUMBER) !=
                            layout.HeadCodes.end();

    // The first header lines are kept (a header value needs no more than 254 characters).
    // A plain file is read only as far as its header; its lines are counted afterwards,
    // and only when the header's count needs checking. Gzip is read once to its end, every
    // line counted.
    constexpr std::size_t kKeptLineLength = 254;
    constexpr std::int64_t kHeaderPassBlock = 1 << 20;
    std::vector<std::string> header;
    std::string current;
    std::int64_t lineFeeds = 0;
    std::int64_t headerBytes = 0;  // through the header's last line feed
    std::int64_t storedBytes = 0;
    bool pendingLine = false;  // bytes after the last line feed
    bool reachedEnd = false;
    {
        ByteSource source;
        if (!source.Open(path)) {
            commandpost::PostProblem("Load Header Ascii Error: cannot open " + path);
            return info;
        }
        storedBytes = source.StoredBytes();
        const bool stopAfterHeader = !source.IsGzip();
        // A small file needs no more than its own size.
        const std::int64_t block = stopAfterHeader ? std::int64_t{1} << 16 : kHeaderPassBlock;
        std::vector<char> buffer(static_cast<std::size_t>(source.BlockBytes(block)));
        std::int64_t offset = 0;  // of the buffer in the file
        while (!(stopAfterHeader && static_cast<std::int64_t>(header.size()) == headerLines)) {
            const std::int64_t got = source.Read(buffer.data(), static_cast<std::int64_t>(buffer.size()));
            if (source.Failed()) {
                commandpost::PostProblem("Load Header Ascii Error: cannot read " + path);
                return info;
            }
            if (got == 0) {
                reachedEnd = true;
                break;
            }
            const char* p = buffer.data();
            const char* end = p + got;
            while (p < end) {
                const char* lf = LineEnd(p, end);
                if (static_cast<std::int64_t>(header.size()) < headerLines &&
                    current.size() < kKeptLineLength) {
                    current.append(p, std::min<std::size_t>(lf - p, kKeptLineLength - current.size()));
                }
                if (lf == end) {
                    pendingLine = true;
                    break;
                }
                ++lineFeeds;
                pendingLine = false;
                p = lf + 1;
                if (static_cast<std::int64_t>(header.size()) < headerLines) {
                    header.push_back(current);
                    headerBytes = offset + (p - buffer.data());
                    if (stopAfterHeader && static_cast<std::int64_t>(header.size()) == headerLines) break;
                }
                current.clear();
            }
            offset += got;
        }
    }
    info.Opened = true;

    bool hasNumber = false;
    std::int64_t number = 0;
    std::size_t line = 0;
    for (int code : layout.HeadCodes) {
        if (line >= header.size()) break;  // the file ends inside its header
        if (code == GRAMMAR_HEAD_TIME) {
            info.HasTime = true;
            info.Time = numfmt::ToDouble(header[line]);
        } else if (code == GRAMMAR_HEAD_NUMBER) {
            hasNumber = true;
            number = std::max<std::int64_t>(0, numfmt::ToInt64(header[line]));
        }
        line += static_cast<std::size_t>(HeadCodeLines(code));
    }
    if (numberItem) hasNumber = true;
    const std::int64_t blocks = layout.Vertical ? AsciiVerticalBlockCount(layout.BodyCodes) : 1;

    std::int64_t totalLines = lineFeeds + (pendingLine ? 1 : 0);
    if (!reachedEnd && storedBytes > headerBytes) {
        // A plain file read as far as its header. A stated count the body's bytes can
        // hold (a line of one value and its line feed, per block) is taken without
        // counting: the body pass keeps only the particles whose lines it finds.
        const std::int64_t bodyBytes = storedBytes - headerBytes;
        if (hasNumber && blocks > 0 && number <= bodyBytes / (2 * blocks)) {
            info.CountInFile = number;
            info.Count = particleLimit != 0 && particleLimit < number ? particleLimit : number;
            return info;
        }
        totalLines = CountFileLines(path);
    }

    std::int64_t bodyLines = std::max<std::int64_t>(0, totalLines - headerLines);
    if (layout.Vertical) bodyLines = blocks > 0 ? bodyLines / blocks : 0;
    if (hasNumber && number > bodyLines) LogFewerLines(path, number, bodyLines);
    info.CountInFile = hasNumber ? std::min(number, bodyLines) : bodyLines;
    info.Count = info.CountInFile;
    if (particleLimit != 0 && particleLimit < info.Count) info.Count = particleLimit;
    return info;
}

namespace {

// Particles the body's lines hold: `countInFile` and `count` as the header pass gave them,
// lowered to what `lines` body lines hold (per block of a vertical body).
struct BodyCounts {
    std::int64_t count = 0;
    std::int64_t countInFile = 0;
};
BodyCounts CountsOfLines(const AsciiLayout& layout, std::int64_t count, std::int64_t countInFile,
                         std::int64_t lines) {
    if (layout.Vertical) {
        const std::int64_t blocks = AsciiVerticalBlockCount(layout.BodyCodes);
        lines = blocks > 0 ? lines / blocks : 0;
    }
    countInFile = std::min(countInFile, lines);
    return {std::min(count, countInFile), countInFile};
}

// The body pass over an in-memory text. With `fromReader` (the reader thread's pass) every
// particle of [0, count) first gets its unread values, each worker a share, so the page
// faults of arrays fresh from AllocateUnfilled spread over the workers and nothing stays
// undefined; and the counts are lowered to the lines the body holds, since the header pass
// may take a stated count without counting lines. Returns the counts read.
BodyCounts ParseBody(const char* text, std::size_t length, const AsciiLayout& layout, const SnapDataView& view,
                     std::int64_t count, std::int64_t countInFile, std::atomic<std::int32_t>* progress,
                     bool fromReader) {
    if (!text || count <= 0) return {count, countInFile};
    countInFile = std::max(countInFile, count);
    const char* const end = text + length;

    // Skip the header lines.
    const char* body = text;
    for (std::int64_t h = AsciiHeaderLineCount(layout.HeadCodes); h > 0 && body < end; --h) {
        const char* lf = LineEnd(body, end);
        body = lf == end ? end : lf + 1;
    }
    const std::int64_t unterminatedLine = body < end && end[-1] != '\n' ? 1 : 0;

    const std::vector<LinePlan> plans = BuildPlans(layout, view);
    if (plans.empty()) {
        if (!fromReader) return {count, countInFile};
        ParallelFor(count, WorkersForItems, [&](std::int64_t first, std::int64_t last, std::int32_t) {
            SetSnapUnreadValues(view, first, last);
        });
        return CountsOfLines(layout, count, countInFile, CountLineFeeds(body, end) + unterminatedLine);
    }
    // Two blocks that write the same element (say "x" and "x y z") must be applied in
    // file order, which workers on different blocks would not keep: read such files on
    // one worker. So are files of few particles (the common rule gives them one worker):
    // they are parsed in less time than threads take to start.
    constexpr int kWorkerCount = ThreadAsciiReader_cls::kWorkerCount;
    const bool oneWorker = (layout.Vertical && BlocksShareDestinations(plans)) || WorkersForItems(count) == 1;
    const int workers = oneWorker ? 1 : kWorkerCount;

    // Four contiguous byte ranges cut after line feeds; each worker counts its line feeds
    // first so every line knows its index.
    const std::size_t bodyBytes = static_cast<std::size_t>(end - body);
    ByteChunk chunks[kWorkerCount];
    const char* cut = body;
    for (int w = 0; w < workers; ++w) {
        chunks[w].begin = cut;
        const char* nominal = w + 1 == workers ? end : body + bodyBytes * (w + 1) / workers;
        if (nominal < cut) nominal = cut;
        if (nominal < end && nominal > body && nominal[-1] != '\n') {
            const char* lf = LineEnd(nominal, end);
            nominal = lf == end ? end : lf + 1;
        }
        chunks[w].end = nominal;
        cut = nominal;
    }
    std::int64_t feeds[kWorkerCount] = {};
    RunReaderWorkers(workers, [&](int w) {
        if (fromReader) {
            const WorkerItemRange share = ItemRangeOfWorker(count, workers, w);
            SetSnapUnreadValues(view, share.begin, share.end);
        }
        feeds[w] = CountLineFeeds(chunks[w].begin, chunks[w].end);
    });
    for (int w = 1; w < workers; ++w) chunks[w].firstLine = chunks[w - 1].firstLine + feeds[w - 1];
    if (fromReader) {
        const BodyCounts found =
            CountsOfLines(layout, count, countInFile, chunks[workers - 1].firstLine + feeds[workers - 1] + unterminatedLine);
        count = found.count;
        countInFile = found.countInFile;
        if (count <= 0) return found;
    }
    const std::int64_t blockLines = layout.Vertical ? countInFile : count;
    const auto planCount = static_cast<std::int64_t>(plans.size());
    const std::int64_t wantedLines =
        !layout.Vertical ? count
        : blockLines > INT64_MAX / planCount ? INT64_MAX : blockLines * planCount;

    const bool vertical = layout.Vertical;
    RunReaderWorkers(workers, [&](int w) {
        const ByteChunk& chunk = chunks[w];
        const std::int64_t chunkLines = std::max<std::int64_t>(1, feeds[w]);
        constexpr std::int64_t kProgressStep = 65536;
        std::int64_t line = chunk.firstLine;
        const char* p = chunk.begin;
        while (p < chunk.end && line < wantedLines) {
            const char* lf = LineEnd(p, chunk.end);
            if (vertical) {
                const std::int64_t block = line / blockLines;
                const std::int64_t particle = line - block * blockLines;
                if (particle < count) ParseLine(p, lf, plans[static_cast<std::size_t>(block)], particle);
            } else {
                ParseLine(p, lf, plans[0], line);
            }
            ++line;
            if (w == 0 && progress && (line - chunk.firstLine) % kProgressStep == 0) {
                const auto percent = static_cast<std::int32_t>((line - chunk.firstLine) * 100 / chunkLines);
                progress->store(std::min<std::int32_t>(percent, 99));
                commandpost::Post(ID_UPDATE_STATUS);
            }
            if (lf == chunk.end) break;
            p = lf + 1;
        }
    });
    return {count, countInFile};
}

}  // namespace

void ThreadAsciiReader_cls::ParseText(const char* text, std::size_t length, const AsciiLayout& layout,
                                      const SnapDataView& view, std::int64_t count, std::int64_t countInFile,
                                      std::atomic<std::int32_t>* progress) {
    ParseBody(text, length, layout, view, count, countInFile, progress, false);
}

bool ThreadAsciiReader_cls::ReadFile(const std::string& path, const AsciiLayout& layout,
                                     SnapData_cls& snapshot,
                                     std::atomic<std::int32_t>* progress) {
    if (progress) progress->store(0);
    const std::int64_t count = snapshot.View ? std::max<std::int64_t>(0, snapshot.Count) : 0;

    // Not zero-filled first: the file's bytes are the first write to the buffer.
    std::size_t size = 0;
    const std::unique_ptr<char[]> bytes = ReadFileToBuffer(path, size);
    if (!bytes) {
        commandpost::PostProblem("ASCII snapshot file could not be read: " + path);
        snapshot.Allocate(0);
        return false;
    }
    if (count == 0) return true;
    // size - 1: without the appended end mark.
    const BodyCounts found =
        ParseBody(bytes.get(), size - 1, layout, *snapshot.View, count, snapshot.CountInFile, progress, true);
    // Fewer lines than the header stated: the snapshot keeps the particles they hold.
    if (found.count < snapshot.Count) LogFewerLines(path, snapshot.Count, found.count);
    snapshot.Count = std::min(snapshot.Count, found.count);
    snapshot.CountInFile = std::min(snapshot.CountInFile, found.countInFile);
    return true;
}

bool AsciiSnapshotReader::ReadHeader(const std::string& path, std::vector<SnapshotHeader>& headers) {
    return TakeOneSnapshotHeader(ReadAsciiHeader(path, layout_, layout_.ParticleLimit), headers);
}

bool AsciiSnapshotReader::ReadBody(const std::string& path, const SnapshotBodyTarget& target) {
    SnapData_cls* snapshot = target.Snapshots.empty() ? nullptr : target.Snapshots.front();
    return snapshot && ThreadAsciiReader_cls::ReadFile(path, layout_, *snapshot, target.Progress);
}
