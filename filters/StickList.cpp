#include "filters/StickList.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>

#include "core/ByteSource.h"
#include "core/CommandPost.h"
#include "core/FileUtil.h"
#include "core/NumberFormat.h"
#include "core/NumberPattern.h"
#include "core/LongTaskAbort.h"
#include "core/ParallelFor.h"
#include "core/StatusBarText.h"

namespace {

// Every new set of sticks gets a stamp no other set had (a counter, never the clock).
std::atomic<std::uint64_t> stickComputationCounter{0};

// The distance rule of the search on one squared distance; false: no stick.
inline bool StickRule(const StickSearchKey& key, float a2, float b2, float d2, float& value) {
    switch (key.calcType) {
        case 0:
            if (d2 < a2) return value = 1.0f, true;
            return false;
        case 1:
            if (key.distanceA == key.distanceB) return false;
            if (d2 < a2) return value = 1.0f, true;
            if (a2 < d2 && d2 < b2) {
                value = (key.distanceB - std::sqrt(d2)) / (key.distanceB - key.distanceA);
                return true;
            }
            return false;
        case 2:
            if (a2 < d2 && d2 < b2) return value = 1.0f, true;
            return false;
        default:
            return false;
    }
}

// The search's progress on the drawing gauge, within the paint's range for it, and its
// check of Abort: true when the search must stop.
bool SearchProgress(std::int64_t done, std::int64_t total) {
    if (total > 0) SetDrawProgress(std::min(done, total), total);
    PollLongTaskAbort();
    return CheckLongTaskAbort();
}

// A 64-bit value whose every bit depends on every bit of `x`.
inline std::uint64_t MixBits(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// A fingerprint of arrays read word by word (a cache key, not a guard against forgery).
class ContentHash {
public:
    void Add(std::uint64_t word) {
        state_ += word * 0xc2b2ae3d27d4eb4fULL;
        state_ = (state_ << 31 | state_ >> 33) * 0x9e3779b185ebca87ULL;
    }
    void AddBytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        std::size_t at = 0;
        for (; at + 8 <= size; at += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + at, 8);
            Add(word);
        }
        std::uint64_t tail = size - at;
        for (std::size_t k = 0; at + k < size; ++k) tail |= static_cast<std::uint64_t>(bytes[at + k]) << (8 * (k + 1));
        Add(tail);
    }
    std::uint64_t Value() const { return MixBits(state_); }

private:
    std::uint64_t state_ = 0x27d4eb2f165667c5ULL;
};

// What the search reads of a frame (positions, types, the draw list as a set of
// particles) as one number: equal for two builds of the same particles.
std::uint64_t SearchContent(const StickFrameInput& frame) {
    const std::size_t count = static_cast<std::size_t>(std::max(frame.count, 0));
    ContentHash hash;
    hash.Add(count);
    hash.AddBytes(frame.positions, frame.positions ? 3 * sizeof(float) * count : 0);
    hash.Add(frame.types ? 1 : 0);
    hash.AddBytes(frame.types, frame.types ? count : 0);
    // The draw list as a set: the search emits the same pairs in whatever order it comes.
    std::uint64_t members = 0;
    for (std::int32_t r = 0; frame.drawList && r < frame.drawCount; ++r) {
        members += MixBits(static_cast<std::uint32_t>(frame.drawList[r].index));
    }
    hash.Add(static_cast<std::uint64_t>(frame.drawList ? frame.drawCount : 0));
    hash.Add(members);
    return hash.Value();
}

inline std::int32_t TypeOf(const StickFrameInput& frame, std::int32_t particle) {
    return frame.types ? frame.types[particle] : 0;
}

inline bool TypesMayJoin(const StickSearchKey& key, std::int32_t p, std::int32_t q) {
    if (key.connectionType == 0) return true;
    return (p == key.typeA && q == key.typeB) || (p == key.typeB && q == key.typeA);
}

// The draw-list positions in the order the search emits them: worker k's two ranges
// [k m/8, (k+1) m/8) and [(7-k) m/8, (8-k) m/8), workers 0 to 3.
template <typename Fn>
void ForEachSearchPosition(std::int32_t m, Fn&& fn) {
    const std::int64_t n = m;
    for (int k = 0; k < 4; ++k) {
        for (const int part : {k, 7 - k}) {
            for (std::int64_t u = part * n / 8; u < (part + 1) * n / 8; ++u) fn(static_cast<std::int32_t>(u));
        }
    }
}

}  // namespace

// The search's pieces live outside the file's own namespace, with the scratch the header
// names.

// One worker's sticks.
struct StickChunk {
    std::vector<std::int32_t> second;
    std::vector<float> value;
    bool full = false;
};

// A particle that takes part in the search.
struct StickSearchMember {
    std::int32_t position;  // in the draw list
    std::int32_t particle;
    std::int64_t cell;
    float p[3];
};

// A member as the pair test reads it, in cell order.
struct StickSearchSlot {
    float x, y, z;
    std::int32_t position;
    std::int32_t particle;
    std::int32_t type;
    std::int32_t member;
};

// The search's arrays, kept from one search to the next: fresh memory is slow to write
// the first time, and a frame's searches are alike in size.
struct StickSearchScratch {
    std::vector<StickSearchMember> members;
    std::vector<std::int32_t> memberOf, cellStart, fill, sequence;
    std::vector<StickSearchSlot> slots;
    std::vector<StickChunk> chunks;
    // Per member: how many pairs it begins, where in which worker's chunk.
    std::vector<std::int32_t> foundCount;
    std::vector<std::int64_t> foundStart, outStart;
    std::vector<std::uint8_t> foundWorker;
};

StickList_cls::StickList_cls() {
    for (int j = 0; j < kRingPoints; ++j) {
        const double radians = -30.0 * j * 3.14159 / 180.0;
        ringSin[j] = static_cast<float>(std::sin(radians));
        ringCos[j] = static_cast<float>(std::cos(radians));
    }
    // Triangles with adjacency: first vertex, the vertex across the first edge, second
    // vertex, across the second, third vertex, across the third. Ring points 12 and 25 lie
    // where 0 and 13 lie, so the ring wraps from 11 to 0 and from 12 to 1.
    std::int32_t* out = tubeIndices.data();
    const auto put = [&out](std::initializer_list<std::int32_t> six) {
        for (std::int32_t v : six) *out++ = v;
    };
    for (int k = 0; k < 12; ++k) {
        put({13 + k, k == 0 ? 11 : k - 1, k, k + 1, 14 + k, 27});
        put({k, 26, k + 1, k == 11 ? 14 : 15 + k, 14 + k, 13 + k});
    }
    for (int k = 0; k < 12; ++k) put({13 + k, k, 14 + k, k == 11 ? 14 : 15 + k, 27, k == 0 ? 24 : 12 + k});
    for (int k = 0; k < 12; ++k) put({k, k == 0 ? 11 : k - 1, 26, k == 11 ? 1 : k + 2, k + 1, 14 + k});
}

StickList_cls::~StickList_cls() = default;

void StickList_cls::NewSticks() { computationStamp = ++stickComputationCounter; }

void StickList_cls::Clear() {
    first.clear();
    second.clear();
    shift.clear();
    value.clear();
    validityCount = 0;
    valid = 0;
    NewSticks();
}

bool StickList_cls::CheckValidity(std::int32_t particleCount) {
    if (particleCount < 0) {
        validityCount = 0;
        valid = 0;
        return false;
    }
    // A new set of sticks (a bond file for other data) is checked again, also under an
    // unchanged count.
    if (particleCount != validityCount || computationStamp != validityStamp) {
        validityCount = particleCount;
        validityStamp = computationStamp;
        valid = 1;
        for (std::size_t i = 0; i < first.size() && valid; ++i) {
            if (first[i] < 0 || first[i] >= particleCount || second[i] < 0 || second[i] >= particleCount) {
                valid = 0;
                // Said once for these sticks and this count (the check is kept until either changes).
                const std::int32_t outside =
                    first[i] < 0 || first[i] >= particleCount ? first[i] : second[i];
                Report(true, "Stick: " + (bondFileRead ? "the bond file " + lastBondFile : std::string("a stick")) +
                                         " names particle " + numfmt::Int(outside) + ", outside the frame's " +
                                         numfmt::Count(particleCount, "particle", "particles") + "; none of its " +
                                         numfmt::Count(static_cast<long long>(first.size()), "stick", "sticks") + " is drawn");
            }
        }
    }
    return valid != 0;
}

void StickList_cls::Compute(const StickFrameInput& frame, const StickSearchKey& key) {
    if (!frame.positions) return;
    // What the search reads decides, not the frame's stamp: a frame is built again for other
    // reasons than new particles (a colour that follows time rebuilds it at every paint), and
    // one kept from a time-line frame to the next (past the last snapshot, under a flat time
    // remap) shows other particles when a Boolean region keyed over time moves.
    const std::uint64_t content = SearchContent(frame);
    if ((searched || aborted) && content == searchedContent && key == searchKey) {
        if (searched) return;
        // A repaint of the frame a search was aborted on would only hang the windows again.
        if (abortedOccasion == WorkOccasion()) return;
    }
    Clear();
    // The sticks no longer come from a file: the next read of any file reads it.
    lastBondFile.clear();
    bondFileRead = false;
    searched = false;
    aborted = false;
    const std::uint64_t occasion = WorkOccasion();
    const StickSearchEnd end = SearchSticks(frame, key, *this);
    NewSticks();
    searchedContent = content;
    searchKey = key;
    if (end == StickSearchEnd::Aborted) {
        // Part of a search is no list: nothing is drawn until a new frame, other settings
        // or the user's own command search again.
        Clear();
        aborted = true;
        abortedOccasion = occasion;
        return;
    }
    searched = true;
    if (end == StickSearchEnd::Cut) {
        NoteCut("search " + numfmt::Int(key.calcType) + " " + numfmt::Float(key.distanceA) + " " +
                    numfmt::Float(key.distanceB) + " " + numfmt::Int(key.connectionType) + " " +
                    numfmt::Int(key.typeA) + " " + numfmt::Int(key.typeB),
                "Stick: more than " + numfmt::Int(stickLimit) +
                    " sticks found; the rest are not drawn (narrow the distance criterion)");
    }
}

void StickList_cls::Report(bool problem, const std::string& text) {
    if (quiet) return;
    if (problem) {
        commandpost::PostProblem(text);
    } else {
        commandpost::PostLog(text);
    }
}

std::string StickList_cls::BondFileProblem(const std::string& path, std::int32_t particleCount) {
    StickList_cls list;
    list.quiet = true;
    std::string extension = FileExtension(path);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool read = extension == "bond" ? list.ReadBinaryBondFile(path) : list.ReadTextBondFile(path);
    if (!read) return "The bond file " + path + " cannot be read as a bond file.\nNo sticks are drawn.";
    std::string problem;
    if (list.skippedLines > 0) {
        problem += numfmt::Count(list.skippedLines, "line with a shift code outside 0 to 7 is skipped.\n",
                                 "lines with a shift code outside 0 to 7 are skipped.\n");
    }
    if (list.cut) {
        problem += "It holds more than " + numfmt::Int(list.Size()) + " sticks; the rest are not drawn.\n";
    }
    if (particleCount >= 0) {
        for (std::size_t i = 0; i < list.first.size(); ++i) {
            const bool firstOutside = list.first[i] < 0 || list.first[i] >= particleCount;
            const bool secondOutside = list.second[i] < 0 || list.second[i] >= particleCount;
            if (!firstOutside && !secondOutside) continue;
            problem += "It names particle " + numfmt::Int(firstOutside ? list.first[i] : list.second[i]) +
                       ", outside the frame's " + numfmt::Count(particleCount, "particle", "particles") + ": none of its " +
                       numfmt::Count(list.Size(), "stick", "sticks") + " is drawn.\n";
            break;
        }
    }
    if (problem.empty()) return problem;
    return "The bond file " + path + ":\n" + problem;
}

void StickList_cls::NoteCut(const std::string& source, const std::string& message) {
    // Once per search settings or file pattern, not again for every frame of a playback.
    if (source == cutNotedFor) return;
    cutNotedFor = source;
    Report(true, message);
}

StickSearchEnd SearchSticks(const StickFrameInput& frame, const StickSearchKey& key, StickList_cls& list) {
    const std::int32_t m = frame.drawList ? frame.drawCount : 0;
    if (m < 2 || !frame.positions || key.calcType > 2 || key.connectionType > 1) return StickSearchEnd::Whole;
    if (key.calcType == 1 && key.distanceA == key.distanceB) return StickSearchEnd::Whole;
    const float a2 = key.distanceA * key.distanceA;
    const float b2 = key.distanceB * key.distanceB;
    // The farthest squared distance the rule can join; bounds that are not numbers join nothing.
    float reach2 = 0.0f;
    if (key.calcType != 2 && a2 > reach2) reach2 = a2;
    if (key.calcType != 0 && b2 > reach2) reach2 = b2;
    if (!(reach2 > 0.0f)) return StickSearchEnd::Whole;

    // The particles that can take part, in draw-list order: a valid index, a finite
    // position (a NaN or an infinity meets no rule) and, with a type condition, one of the
    // two types.
    if (!list.searchScratch) list.searchScratch = std::make_unique<StickSearchScratch>();
    StickSearchScratch& scratch = *list.searchScratch;
    std::vector<StickSearchMember>& members = scratch.members;
    members.clear();
    members.reserve(static_cast<std::size_t>(m));
    std::vector<std::int32_t>& memberOf = scratch.memberOf;
    memberOf.assign(static_cast<std::size_t>(m), -1);
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    for (std::int32_t u = 0; u < m; ++u) {
        const std::int32_t particle = frame.drawList[u].index;
        if (particle < 0 || particle >= frame.count) continue;
        const float* p = frame.positions + 3 * static_cast<std::int64_t>(particle);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
        const std::int32_t type = TypeOf(frame, particle);
        if (key.connectionType == 1 && type != key.typeA && type != key.typeB) continue;
        for (int a = 0; a < 3; ++a) {
            if (members.empty() || p[a] < low[a]) low[a] = p[a];
            if (members.empty() || p[a] > high[a]) high[a] = p[a];
        }
        memberOf[static_cast<std::size_t>(u)] = static_cast<std::int32_t>(members.size());
        members.push_back(StickSearchMember{u, particle, 0, {p[0], p[1], p[2]}});
    }
    const std::int64_t count = static_cast<std::int64_t>(members.size());
    if (count < 2) return StickSearchEnd::Whole;

    // Cells at least as wide as the reach (with room for rounding), so every pair within it
    // lies in the same or in neighbouring cells; widened until there are at most about two
    // cells a particle. An infinite reach makes one cell: every pair is tested.
    double size = std::sqrt(static_cast<double>(reach2)) * (1.0 + 1e-4) + 1e-30;
    std::int64_t cells[3] = {1, 1, 1};
    const double most = std::max<double>(64.0, 2.0 * static_cast<double>(count));
    for (;;) {
        double total = 1.0;
        for (int a = 0; a < 3; ++a) {
            const double n = std::isfinite(size) ? std::floor((high[a] - low[a]) / size) + 1.0 : 1.0;
            total *= std::max(1.0, n);
        }
        if (total <= most) break;
        size *= 2.0;
    }
    for (int a = 0; a < 3; ++a) {
        cells[a] = std::isfinite(size) ? static_cast<std::int64_t>(std::floor((high[a] - low[a]) / size)) + 1 : 1;
    }
    const auto cellCoord = [&](const float* p, int a) {
        if (cells[a] == 1) return std::int64_t{0};
        const std::int64_t c = static_cast<std::int64_t>(std::floor((p[a] - low[a]) / size));
        return std::min<std::int64_t>(std::max<std::int64_t>(c, 0), cells[a] - 1);
    };
    const std::int64_t cellCount = cells[0] * cells[1] * cells[2];
    std::vector<std::int32_t>& cellStart = scratch.cellStart;
    cellStart.assign(static_cast<std::size_t>(cellCount + 1), 0);
    for (StickSearchMember& member : members) {
        const float* p = member.p;
        member.cell = cellCoord(p, 0) + cells[0] * (cellCoord(p, 1) + cells[1] * cellCoord(p, 2));
        ++cellStart[static_cast<std::size_t>(member.cell + 1)];
    }
    for (std::int64_t c = 0; c < cellCount; ++c) cellStart[c + 1] += cellStart[c];
    // The members sorted by cell (in draw-list order within a cell), with what the pair
    // test reads of them side by side: a cell's neighbours are read from a few contiguous
    // runs instead of all over the frame.
    std::vector<StickSearchSlot>& slots = scratch.slots;
    slots.resize(static_cast<std::size_t>(count));
    {
        std::vector<std::int32_t>& fill = scratch.fill;
        fill.assign(cellStart.begin(), cellStart.end() - 1);
        for (std::int64_t i = 0; i < count; ++i) {
            const StickSearchMember& member = members[static_cast<std::size_t>(i)];
            const std::int32_t at = fill[static_cast<std::size_t>(member.cell)]++;
            const float* p = member.p;
            slots[static_cast<std::size_t>(at)] = StickSearchSlot{p[0], p[1], p[2], member.position, member.particle,
                                                       TypeOf(frame, member.particle), static_cast<std::int32_t>(i)};
        }
    }

    // The members in the order the pairs are emitted.
    std::vector<std::int32_t>& sequence = scratch.sequence;
    sequence.clear();
    sequence.reserve(static_cast<std::size_t>(count));
    ForEachSearchPosition(m, [&](std::int32_t u) {
        if (memberOf[u] >= 0) sequence.push_back(memberOf[u]);
    });

    // First the pairs of every member, found in cell order (neighbouring members share
    // their neighbour cells), each member's partners sorted by draw-list position; then
    // the members' pairs gathered in the search's order.
    const int workers = count < 10000 ? 1 : 4;
    std::vector<StickChunk>& chunks = scratch.chunks;
    chunks.resize(static_cast<std::size_t>(workers));
    for (StickChunk& chunk : chunks) {
        chunk.second.clear(), chunk.value.clear();
        chunk.full = false;
    }
    std::vector<std::int32_t>& foundCount = scratch.foundCount;
    foundCount.assign(static_cast<std::size_t>(count), 0);
    std::vector<std::int64_t>& foundStart = scratch.foundStart;
    foundStart.resize(static_cast<std::size_t>(count));
    std::vector<std::uint8_t>& foundWorker = scratch.foundWorker;
    foundWorker.resize(static_cast<std::size_t>(count));
    const std::int64_t limit = std::max<std::int64_t>(0, std::min(list.stickLimit, StickList_cls::kMaxSticks));
    // A dense frame has millions of pairs: the workers count what they have done, and
    // worker 0, which runs on the calling (drawing) thread, shows it and polls Abort for all.
    std::atomic<std::int64_t> membersDone{0};
    std::atomic<bool> stop{false};
    constexpr std::int64_t kMembersPerPoll = 64;
    RunWorkers(workers, [&](int w) {
        StickChunk& chunk = chunks[static_cast<std::size_t>(w)];
        const WorkerItemRange range = ItemRangeOfWorker(count, workers, w);
        struct Found {
            std::int32_t position, particle;
            float value;
        };
        std::vector<Found> found;
        for (std::int64_t i = range.begin; i < range.end && !chunk.full; ++i) {
            if (i > range.begin && (i - range.begin) % kMembersPerPoll == 0) {
                const std::int64_t done = membersDone += kMembersPerPoll;
                if (w == 0 && SearchProgress(done, count)) stop = true;
                if (stop || AbortRequested) {
                    stop = true;
                    break;
                }
            }
            const StickSearchSlot self = slots[static_cast<std::size_t>(i)];
            const std::int64_t cell = members[static_cast<std::size_t>(self.member)].cell;
            const std::int64_t cx = cell % cells[0];
            const std::int64_t cy = (cell / cells[0]) % cells[1];
            const std::int64_t cz = cell / (cells[0] * cells[1]);
            const std::int64_t x0 = std::max<std::int64_t>(cx - 1, 0), x1 = std::min(cx + 1, cells[0] - 1);
            found.clear();
            for (std::int64_t z = std::max<std::int64_t>(cz - 1, 0); z <= std::min(cz + 1, cells[2] - 1); ++z) {
                for (std::int64_t y = std::max<std::int64_t>(cy - 1, 0); y <= std::min(cy + 1, cells[1] - 1); ++y) {
                    // The three cells of a row are one run of slots.
                    const std::int64_t row = cells[0] * (y + cells[1] * z);
                    const std::int32_t runEnd = cellStart[static_cast<std::size_t>(row + x1 + 1)];
                    for (std::int32_t at = cellStart[static_cast<std::size_t>(row + x0)]; at < runEnd; ++at) {
                        const StickSearchSlot& other = slots[static_cast<std::size_t>(at)];
                        if (other.position <= self.position) continue;
                        if (!TypesMayJoin(key, self.type, other.type)) continue;
                        const float dx = self.x - other.x, dy = self.y - other.y, dz = self.z - other.z;
                        const float d2 = dx * dx + dy * dy + dz * dz;
                        float stickValue = 1.0f;
                        if (StickRule(key, a2, b2, d2, stickValue)) {
                            found.push_back(Found{other.position, other.particle, stickValue});
                        }
                    }
                }
            }
            if (found.empty()) continue;
            if (static_cast<std::int64_t>(chunk.second.size() + found.size()) > limit) {
                chunk.full = true;
                break;
            }
            std::sort(found.begin(), found.end(),
                      [](const Found& a, const Found& b) { return a.position < b.position; });
            const std::size_t member = static_cast<std::size_t>(self.member);
            foundCount[member] = static_cast<std::int32_t>(found.size());
            foundStart[member] = static_cast<std::int64_t>(chunk.second.size());
            foundWorker[member] = static_cast<std::uint8_t>(w);
            for (const Found& f : found) {
                chunk.second.push_back(f.particle);
                chunk.value.push_back(f.value);
            }
        }
    });

    if (stop) return StickSearchEnd::Aborted;
    SetDrawProgress(count, count);  // the search's whole share

    // Where each member's pairs go, in the search's order; beyond the most kept, none.
    bool full = false;
    for (const StickChunk& chunk : chunks) full = full || chunk.full;
    std::vector<std::int64_t>& outStart = scratch.outStart;
    outStart.resize(sequence.size() + 1);
    std::int64_t total = 0;
    for (std::size_t s = 0; s < sequence.size(); ++s) {
        outStart[s] = total;
        const std::int32_t n = foundCount[static_cast<std::size_t>(sequence[s])];
        if (total + n > limit) {
            full = true;
            foundCount[static_cast<std::size_t>(sequence[s])] = 0;
            continue;
        }
        total += n;
    }
    outStart[sequence.size()] = total;
    const std::size_t base = list.first.size();
    list.first.resize(base + static_cast<std::size_t>(total));
    list.second.resize(base + static_cast<std::size_t>(total));
    list.shift.resize(base + static_cast<std::size_t>(total), 0);
    list.value.resize(base + static_cast<std::size_t>(total));
    const std::int64_t members64 = static_cast<std::int64_t>(sequence.size());
    RunWorkers(workers, [&](int w) {
        const WorkerItemRange range = ItemRangeOfWorker(members64, workers, w);
        for (std::int64_t s = range.begin; s < range.end; ++s) {
            const std::size_t member = static_cast<std::size_t>(sequence[static_cast<std::size_t>(s)]);
            const std::int32_t n = foundCount[member];
            if (n == 0) continue;
            const StickChunk& chunk = chunks[foundWorker[member]];
            const std::size_t from = static_cast<std::size_t>(foundStart[member]);
            const std::size_t to = base + static_cast<std::size_t>(outStart[static_cast<std::size_t>(s)]);
            std::fill_n(list.first.begin() + static_cast<std::ptrdiff_t>(to), n, members[member].particle);
            std::copy_n(chunk.second.begin() + static_cast<std::ptrdiff_t>(from), n,
                        list.second.begin() + static_cast<std::ptrdiff_t>(to));
            std::copy_n(chunk.value.begin() + static_cast<std::ptrdiff_t>(from), n,
                        list.value.begin() + static_cast<std::ptrdiff_t>(to));
        }
    });
    return full ? StickSearchEnd::Cut : StickSearchEnd::Whole;
}

void StickList_cls::ReadBondFile(const std::string& pattern, int snapshot) {
    const std::string path = PathToOpen(numpattern::Expand(pattern, snapshot));
    if (bondFileRead && path == lastBondFile) return;
    Clear();
    // The sticks no longer come from a search: the next search runs whatever it saw.
    searched = false;
    aborted = false;
    std::string extension = FileExtension(path);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "bond") {
        ReadBinaryBondFile(path);
    } else if (ReadTextBondFile(path)) {
        lastBondFile = path;
        bondFileRead = true;
    }
    NewSticks();
}

bool StickList_cls::ReadBinaryBondFile(const std::string& path) {
    first.clear(), second.clear(), shift.clear(), value.clear();
    ByteSource source;
    if (!source.Open(path, ByteSource::Compression::Plain)) {
        // Not tried again for the same name.
        lastBondFile = path;
        bondFileRead = true;
        return false;
    }
    const std::int64_t bytes = source.StoredBytes();
    unsigned char head[13] = {};
    const bool headRead = source.Read(head, 13) == 13;
    std::int32_t count = -1;
    if (headRead) {
        const std::uint32_t word = static_cast<std::uint32_t>(head[9]) | static_cast<std::uint32_t>(head[10]) << 8 |
                                   static_cast<std::uint32_t>(head[11]) << 16 |
                                   static_cast<std::uint32_t>(head[12]) << 24;
        std::memcpy(&count, &word, sizeof count);
    }
    if (!headRead || std::memcmp(head, "bond", 5) != 0 || count < 0 ||
        bytes != 13 + 8 * static_cast<std::int64_t>(count) || count > kMaxSticks) {
        Report(false, "Stick: " + path + " is not a bond file of its size; no sticks read\n");
        return false;
    }
    std::vector<unsigned char> records(static_cast<std::size_t>(count) * 8);
    if (source.Read(records.data(), static_cast<std::int64_t>(records.size())) !=
            static_cast<std::int64_t>(records.size()) ||
        !source.Finish()) {
        Report(false, "Stick: " + path + " could not be read to its end; no sticks read\n");
        return false;
    }
    first.resize(static_cast<std::size_t>(count));
    second.resize(static_cast<std::size_t>(count));
    shift.assign(static_cast<std::size_t>(count), 0);
    value.assign(static_cast<std::size_t>(count), 1.0f);
    const auto int32At = [&records](std::size_t offset) {
        const std::uint32_t word = static_cast<std::uint32_t>(records[offset]) |
                                   static_cast<std::uint32_t>(records[offset + 1]) << 8 |
                                   static_cast<std::uint32_t>(records[offset + 2]) << 16 |
                                   static_cast<std::uint32_t>(records[offset + 3]) << 24;
        std::int32_t v;
        std::memcpy(&v, &word, sizeof v);
        return v;
    };
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        first[i] = int32At(8 * i);
        second[i] = int32At(8 * i + 4);
    }
    lastBondFile = path;
    bondFileRead = true;
    return true;
}

bool StickList_cls::ReadTextBondFile(const std::string& path) {
    std::size_t size = 0;
    skippedLines = 0;
    cut = false;
    std::unique_ptr<char[]> bytes = ReadFileToBuffer(path, size);
    if (!bytes) return false;
    std::string text = DecodeTextToUtf8(bytes.get(), size > 0 ? size - 1 : 0);
    bytes.reset();
    std::int64_t skipped = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string::npos) end = text.size();
        const std::string line(text, begin, end - begin);
        begin = end + 1;
        // "%d %d %d %f": as many numbers as read in turn; fewer than two skip the line.
        const char* at = line.c_str();
        int numbers[3] = {0, 0, 0};
        int read = 0;
        std::size_t used = 0;
        while (read < 3 && numfmt::ParseInt(at, numbers[read], &used)) at += used, ++read;
        float stickValue = 1.0f;
        if (read == 3 && numfmt::ParseFloat(at, stickValue, &used)) at += used;
        if (read < 2) continue;
        if (read < 3) numbers[2] = 0;
        if (numbers[2] < 0 || numbers[2] > 7) {
            ++skipped;
            continue;
        }
        if (static_cast<std::int64_t>(first.size()) >= std::min(stickLimit, kMaxSticks)) {
            cut = true;
            NoteCut("file " + path, "Stick: " + path + " holds more than " + numfmt::Int(std::min(stickLimit, kMaxSticks)) +
                                        " sticks; the rest are not drawn");
            break;
        }
        first.push_back(numbers[0]);
        second.push_back(numbers[1]);
        shift.push_back(static_cast<std::uint8_t>(numbers[2]));
        value.push_back(stickValue);
    }
    skippedLines = skipped;
    if (skipped > 0) {
        Report(false, "Stick: " + path + ": " + numfmt::Int(skipped) +
                             " lines with a shift code outside 0 to 7 skipped\n");
    }
    return true;
}

void StickList_cls::SetShiftTable(const float edges[3][3]) {
    for (int k = 0; k < 8; ++k) {
        for (int a = 0; a < 3; ++a) {
            float sum = 0.0f;
            for (int e = 0; e < 3; ++e) {
                if (k & (1 << e)) sum += edges[e][a];
            }
            shiftTable[static_cast<std::size_t>(k)][static_cast<std::size_t>(a)] = sum;
        }
    }
}

void StickList_cls::SecondEnd(const float* positions, std::int32_t i, float out[3]) const {
    const float* q = positions + 3 * static_cast<std::int64_t>(second[static_cast<std::size_t>(i)]);
    const std::uint8_t code = shift[static_cast<std::size_t>(i)];
    for (int a = 0; a < 3; ++a) out[a] = code != 0 ? q[a] + shiftTable[code][a] : q[a];
}

void StickList_cls::PrepareDraw(const StickFrameInput& frame, const StickDrawInput& input) {
    const std::int32_t n = Size();
    if (!drawCacheValid || frame.stamp != drawnFrameStamp || computationStamp != drawnComputationStamp) {
        drawnFrameStamp = frame.stamp;
        drawnComputationStamp = computationStamp;
        drawCacheValid = true;
        order.clear();
        particleWeight.clear();
    }
    if (order.empty()) {
        order.resize(static_cast<std::size_t>(n) + 1, SortKey{0, 0.0f, kFullSortWeight});
        for (std::int32_t i = 0; i < n; ++i) order[static_cast<std::size_t>(i)].index = i;
    }
    if (input.sort && n > 0 && frame.positions) {
        std::vector<float> middles(static_cast<std::size_t>(n) * 3);
        for (std::int32_t i = 0; i < n; ++i) {
            const float* a = frame.positions + 3 * static_cast<std::int64_t>(first[static_cast<std::size_t>(i)]);
            const float* b = frame.positions + 3 * static_cast<std::int64_t>(second[static_cast<std::size_t>(i)]);
            for (int c = 0; c < 3; ++c) middles[static_cast<std::size_t>(3 * i + c)] = (a[c] + b[c]) * 0.5f;
        }
        SortKeyInput keys;
        keys.count = n;
        keys.positions = middles.data();
        std::copy_n(input.eye, 3, keys.eye);
        std::copy_n(input.direction, 3, keys.direction);
        keys.sortOrder = SORT_DESCENDING;
        keys.keyMode = 1;
        PrepareSortKeys(order.data(), keys);
        SortKeysForDraw(order.data(), n);
    }
    // The weights follow the draw list of the frame's first pass (a visibility change
    // re-sorts the draw list without a new frame).
    if (particleWeight.empty() || input.sort) {
        particleWeight.assign(static_cast<std::size_t>(std::max(frame.count, 0)), 0.0f);
        for (std::int32_t r = 0; frame.drawList && r < frame.drawCount; ++r) {
            const SortKey& record = frame.drawList[r];
            if (record.index < 0 || record.index >= frame.count) continue;
            particleWeight[static_cast<std::size_t>(record.index)] = record.weight / 4096.0f;
        }
    }
}

bool StickList_cls::CastsShadowInPass(std::int32_t i, const StickDrawInput& input) const {
    if (!input.ensemble || !input.randomTable) return true;
    const std::int64_t entry = (static_cast<std::int64_t>(input.randomOffset) + i) % 4096;
    return input.alpha * value[static_cast<std::size_t>(i)] >= input.randomTable[entry < 0 ? entry + 4096 : entry];
}

bool StickList_cls::TubeBasis(const float a[3], const float b[3], float u[3], float w[3]) {
    float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    for (float& c : d) c /= length;
    // p = z - d (d.z); for a stick along z the x axis serves instead.
    float p[3] = {-d[0] * d[2], -d[1] * d[2], 1.0f - d[2] * d[2]};
    if (std::fabs(p[0]) <= 1e-12f && std::fabs(p[1]) <= 1e-12f && std::fabs(p[2]) <= 1e-12f) {
        p[0] = 1.0f - d[0] * d[0], p[1] = -d[1] * d[0], p[2] = -d[2] * d[0];
    }
    const float pl = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (!(pl > 0.0f)) return false;
    for (int c = 0; c < 3; ++c) u[c] = p[c] / pl;
    w[0] = d[1] * u[2] - d[2] * u[1];
    w[1] = d[2] * u[0] - d[0] * u[2];
    w[2] = d[0] * u[1] - d[1] * u[0];
    return true;
}

bool StickList_cls::FillTube(const float a[3], const float b[3], float radius) {
    float u[3], w[3];
    if (!TubeBasis(a, b, u, w)) return false;
    for (int j = 0; j < kRingPoints; ++j) {
        for (int c = 0; c < 3; ++c) {
            const float offset = radius * (u[c] * ringCos[j] + w[c] * ringSin[j]);
            tube[static_cast<std::size_t>(3 * j + c)] = a[c] + offset;
            tube[static_cast<std::size_t>(3 * (13 + j) + c)] = b[c] + offset;
        }
    }
    for (int c = 0; c < 3; ++c) {
        tube[static_cast<std::size_t>(3 * 26 + c)] = a[c];
        tube[static_cast<std::size_t>(3 * 27 + c)] = b[c];
    }
    return true;
}
