#pragma once
// The sticks of one Stick filter: pairs of particles (first end, second end, periodic
// shift code 0 to 7, value), found by a distance search over the visible particles of the
// displayed frame or read from a bond file per snapshot, and what drawing them needs: the
// draw order, the per-particle weights, the shift table and the shadow tube geometry.
//
// Bond files come from outside: indices are taken as they stand and tested against the
// frame before use (CheckValidity); a line with a shift code outside 0..7 is skipped; a
// binary file is accepted only when its count (never negative) matches its real size.
//
// GUI thread only; the search runs on workers that write only their own results.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "render/SortKeys.h"

class SceneObjTexture;
class TextPieces;
struct StickSearchScratch;

// What the search and the drawing read of a frame and its draw list.
struct StickFrameInput {
    const float* positions = nullptr;     // three per particle
    const std::uint8_t* types = nullptr;  // one per particle; none reads as type 0
    std::int32_t count = 0;               // particles of the frame
    std::uint64_t stamp = 0;              // the frame's TimeStamp
    const SortKey* drawList = nullptr;    // the draw-order records
    std::int32_t drawCount = 0;
};

// The six settings of the pair search, as the filter's items hold them.
struct StickSearchKey {
    std::uint32_t calcType = 0;  // 0 Step, 1 Ramp, 2 Step between A and B
    float distanceA = 1;
    float distanceB = 2;
    std::uint32_t connectionType = 0;  // 0 any types, 1 between type A and type B
    std::int32_t typeA = 0;
    std::int32_t typeB = 1;
    bool operator==(const StickSearchKey& o) const {
        return calcType == o.calcType && distanceA == o.distanceA && distanceB == o.distanceB &&
               connectionType == o.connectionType && typeA == o.typeA && typeB == o.typeB;
    }
};

// What one draw of the sticks reads besides the frame.
struct StickDrawInput {
    bool sort = false;             // back to front from the eye
    std::uint32_t stickType = 0;   // 0 lines, 1 cylinders
    float alpha = 1;               // the material's opacity for the stick type
    float radius = 0.5f;
    std::int32_t lineWidth = 10;
    std::int32_t edgeMask = 0;     // the shift codes this pass may draw
    float eye[3] = {0, 0, 0};
    float direction[3] = {0, 0, -1};
    float ambient[4] = {0, 0, 0, 1};
    float diffuse[4] = {0, 0, 0, 1};
    float specular[4] = {0, 0, 0, 1};
    const SceneObjTexture* material = nullptr;
    // Shadow passes: thinned by opacity over an ensemble of passes when `ensemble` is on
    // and a random table is given (stick i tests entry (randomOffset + i) mod 4096).
    bool ensemble = false;
    const float* randomTable = nullptr;
    std::int32_t randomOffset = 0;
    bool twoPassShadow = false;  // PREF_SHADOW_VOLUME_TYPE= not 0
};

// How a search ended: with every pair, cut at the stick limit, or stopped by Abort.
enum class StickSearchEnd { Whole, Cut, Aborted };

class StickList_cls {
public:
    // Drawn with GL by filters/gui/StickListGL.*.

    static constexpr int kRingPoints = 13;
    static constexpr int kTubePoints = 28;
    static constexpr int kTubeIndices = 288;
    // More sticks than this are not kept: the rest of a search or a file is dropped, with a
    // problem reported (a criterion wider than the data would otherwise join every pair).
    static constexpr std::int64_t kMaxSticks = std::int64_t{1} << 26;

    StickList_cls();
    ~StickList_cls();
    StickList_cls(const StickList_cls&) = delete;
    StickList_cls& operator=(const StickList_cls&) = delete;

    // Empties the sticks, forgets the validity check and what they were made from.
    void Clear();
    std::int32_t Size() const { return static_cast<std::int32_t>(first.size()); }

    // The pairs of visible particles that meet the distance rule, in the order of four
    // workers over the triangular pair loop (worker k: draw-list positions k m/8 .. and
    // (7-k) m/8 .., each pair once with the earlier position first). Nothing happens when
    // the settings and what the search reads (positions, types, the visible particles) equal
    // those of the last search, whatever the frame's stamp. The search
    // shows its share done on the drawing gauge, within the paint's range for it
    // (SetDrawProgressRange), and polls Abort: an aborted one leaves no sticks, and is not
    // run again for the same frame and settings until the work occasion moves
    // (core/LongTaskAbort.h).
    // A list cut at the stick limit is reported once for the same settings.
    void Compute(const StickFrameInput& frame, const StickSearchKey& key);
    // The bond file of a snapshot: the pattern's one number conversion filled with it, the
    // name as PathToOpen finds it (the pattern is read from a project). The extension
    // "bond" (any case) is the binary form, every other name text (plain or gzip). The same
    // name as the last file read does nothing.
    void ReadBondFile(const std::string& pattern, int snapshot);
    // The binary form: "bond", a zero byte, 4 bytes, the int32 count at offset 9, then count
    // records of two int32 ends. False (no sticks) when refused.
    bool ReadBinaryBondFile(const std::string& path);
    // What keeps the bond file `path` from being drawn whole with a frame of
    // `particleCount` particles (-1: none yet), in sentences naming the file and what is
    // dropped; empty when nothing does. For the panel's box once the user chose a file:
    // reads the file itself and writes nothing to the Log.
    static std::string BondFileProblem(const std::string& path, std::int32_t particleCount);
    // The text form: "first second [shift [value]]" per line. False when unreadable.
    bool ReadTextBondFile(const std::string& path);

    // Whether the sticks may be drawn with a frame of `particleCount` particles (-1: no
    // frame): every end at or above 0 and below the count. Checked again when the count or
    // the sticks changed.
    bool CheckValidity(std::int32_t particleCount);

    // The POV-Ray text of the sticks: for each shift code k = 0..7 "#declare STICKS<k><suffix>="
    // and a union of one "CY<suffix>(<first end>,<second end>,alpha)" line per stick of
    // that code whose ends both have a weight in the frame's draw list and print apart;
    // or "// PNumValidity Fails" when the sticks do not fit the frame. `workers` shares
    // format the lines (a share whose thread cannot start runs on the caller).
    void WritePovSticks(TextPieces& target, const StickFrameInput& frame, const std::string& suffix = std::string(),
                        int workers = 4);
    // The same text appended to a string.
    void WritePovSticks(std::string& target, const StickFrameInput& frame, const std::string& suffix = std::string(),
                        int workers = 4);

    // Entry k: the sum of the cell edges whose bit is set in k.
    void SetShiftTable(const float edges[3][3]);
    // The second end of stick i, moved by its shift code's entry.
    void SecondEnd(const float* positions, std::int32_t i, float out[3]) const;

    // The draw order and the per-particle weights for a draw: both rebuilt after a change
    // of the frame or of the sticks; the order sorted back to front when asked.
    void PrepareDraw(const StickFrameInput& frame, const StickDrawInput& input);

    // Whether stick i may be drawn in a pass whose edge mask is `mask`.
    bool InMask(std::int32_t i, std::int32_t mask) const {
        const std::uint8_t code = shift[static_cast<std::size_t>(i)];
        return code == 0 || (code & mask) == code;
    }
    // Whether stick i casts its shadow in this pass (the ensemble's thinning).
    bool CastsShadowInPass(std::int32_t i, const StickDrawInput& input) const;

    // The unit vectors u and w across the stick from a to b: u = (z - d d.z) normalised,
    // w = d x u; a stick parallel to z takes x as reference axis. False for a stick of zero
    // length or with positions that are not numbers.
    static bool TubeBasis(const float a[3], const float b[3], float u[3], float w[3]);
    // The 28 tube points of a stick (ring around a, ring around b, a, b); false when the
    // basis is degenerate.
    bool FillTube(const float a[3], const float b[3], float radius);

    // --- sticks (parallel arrays) ---
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> second;
    std::vector<std::uint8_t> shift;
    std::vector<float> value;

    // --- drawing caches ---
    std::vector<SortKey> order;         // stick indices in drawing order
    std::vector<float> particleWeight;  // per particle, 0 when not in the draw list
    std::array<float, kTubePoints * 3> tube{};
    std::array<std::int32_t, kTubeIndices> tubeIndices{};
    std::array<float, kRingPoints> ringSin{}, ringCos{};
    std::array<std::array<float, 3>, 8> shiftTable{};

    // --- stamps and keys ---
    std::string lastBondFile;
    bool bondFileRead = false;
    std::uint64_t computationStamp = 0;  // changes with every new set of sticks
    std::uint64_t drawnFrameStamp = 0;
    std::uint64_t drawnComputationStamp = 0;
    bool drawCacheValid = false;
    // What the last search, whole (searched) or aborted, read and was set to.
    std::uint64_t searchedContent = 0;  // a fingerprint of the particles it read
    bool searched = false;
    StickSearchKey searchKey;
    bool aborted = false;
    std::uint64_t abortedOccasion = 0;  // WorkOccasion when the aborted search began
    // The search's working arrays, reused.
    std::unique_ptr<StickSearchScratch> searchScratch;

    // The most sticks kept (at most kMaxSticks; tests lower it).
    std::int64_t stickLimit = kMaxSticks;
    // What the last list cut at the limit was made from (settings or file pattern), so the
    // problem is reported once, not for every frame.
    std::string cutNotedFor;
    // The last text file read: lines skipped for their shift code, and whether it was cut
    // at the limit.
    std::int64_t skippedLines = 0;
    bool cut = false;
    // Nothing goes to the Log or the status line (a check of a file, not a draw).
    bool quiet = false;

    // --- validity and POV-Ray form ---
    std::uint8_t povFormFlag = 0;
    std::uint8_t valid = 0;
    std::int32_t validityCount = 0;
    std::uint64_t validityStamp = 0;  // the computation stamp of the last check

private:
    // A new computation stamp for a new set of sticks.
    void NewSticks();
    // A list cut at the limit: `message` as a problem the user sees, unless the list
    // before was cut for the same `source`.
    void NoteCut(const std::string& source, const std::string& message);
    // A Log line, or with `problem` one the status line counts too; nothing when quiet.
    void Report(bool problem, const std::string& text);
};

// One share of WritePovSticks: the lines of the sticks [begin, end), sorted by shift code
// in one pass over the share (each code's lines in stick order).
class ThreadStickString_cls {
public:
    ThreadStickString_cls(const StickList_cls& list, const float* positions, const float* weights,
                          std::int32_t begin, std::int32_t end, const std::string& macro);
    void Entry();
    // The lines of shift code `code`, handed over.
    std::string TakeText(int code) { return std::move(text_[code]); }

private:
    const StickList_cls& list_;
    const float* positions_;
    const float* weights_;
    std::int32_t begin_, end_;
    const std::string& macro_;  // "CY" + suffix + "(<"
    std::string text_[8];
};

// The search on its own: the sticks of the frame for the key, appended to `list`'s arrays
// in the search order, at most `list.stickLimit` of them. An aborted search appends
// nothing. Used by Compute.
StickSearchEnd SearchSticks(const StickFrameInput& frame, const StickSearchKey& key, StickList_cls& list);
