#pragma once
// The Locus filter: trails of chosen particles through time. It chooses a set of particles
// once (an index list, or a box region at one snapshot, optionally refined by a Lua
// expression), captures their positions at every snapshot displayed (one sample per
// snapshot index) and draws line segments between the samples of consecutive snapshots,
// from "LocusLength=" snapshots back up to the displayed time, coloured along the trail by
// its "Color" curve. Particles are followed by identifier or by index.
//
// What can go wrong with the input: a list may name far more particles than memory holds
// ("0-2000000000"): it is measured as ranges first and refused with one log line; a
// sample whose arrays cannot be had stays empty with a log line; a particle missing from
// a snapshot is stored as invalid there (its trail has a gap).
//
// GUI thread only: the view runs the per-frame update and draws while it paints. The
// region and expression workers run only inside a choice, on their own slices.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/LuaBase.h"
#include "filters/FilterBase.h"
#include "render/SceneObjTexture.h"

class PeriodicBoundary_cls;
struct FilterPovObjectsRequest;
class SnapData_cls;

// The capture of one snapshot.
class LocusSample {
public:
    LocusSample() = default;
    ~LocusSample();
    LocusSample(const LocusSample&) = delete;
    LocusSample& operator=(const LocusSample&) = delete;

    bool Empty() const { return count == 0; }
    bool HasVelocities() const { return !velocities.empty(); }

    // Fills an empty sample with the positions of the listed particles in `source` (ids
    // found through the snapshot's id index in id mode with ids present, else the entry is
    // the index). An empty list leaves it empty; so do arrays that cannot be had (logged).
    void Capture(const SnapData_cls& source, const std::vector<std::int64_t>& list, bool idMode);
    // Adds the velocities of the same particles and the following snapshot's time. A
    // snapshot without velocities (read without interpolation) adds none; the sample is
    // marked refreshed all the same, so it is not asked again.
    void Refresh(const SnapData_cls& source, const std::vector<std::int64_t>& list, bool idMode);
    // Back to empty, a new generation: what was drawn of it goes.
    void Release();
    // Invalidates the entries that jumped by more than half a cell edge towards `next`
    // (they left the periodic cell and came back on the other side); once per sample.
    void CheckBoundary(const LocusSample& next, const PeriodicBoundary_cls& cell);

    // Six floats per entry valid here and in `next`: this position, then the next one.
    std::vector<float> SegmentVertices(const LocusSample& next) const;
    // This position of entry j moved `scale` along its velocity.
    void Advanced(std::int32_t j, float scale, float out[3]) const;

    std::int32_t count = 0;
    std::vector<float> positions;   // 3 per entry
    std::vector<float> velocities;  // 3 per entry, or none
    std::vector<std::uint8_t> valid;
    std::uint8_t boundaryChecked = 0;
    std::uint8_t refreshed = 0;
    double t0 = 0.0;
    double t1 = 1.0;
    // Counts the releases: the drawing's buffers of an older generation are stale.
    std::uint32_t generation = 0;

private:
    // Particle index of every entry in `source` (-1: not there).
    static bool LookUp(const SnapData_cls& source, const std::vector<std::int64_t>& list, bool idMode,
                       std::vector<std::int64_t>& indices);
};

class FilterLocusData_cls : public FilterData_cls {
public:
    FilterLocusData_cls();
    ~FilterLocusData_cls() override;

    SceneObjTexture* Material() override { return &texture; }

    ConfItemBOOL_cls LocusSearchIDNearBy;  // "LocusSearchIDNearBy=": follow by identifier
    ConfItemBOOL_cls LocusCheckBoundary;   // "LocusCheckBoundary="
    ConfItemBOOL_cls LocusAutoRelease;     // "LocusAutoRelease="
    ConfItemBOOL_cls WorldCoord;           // "WorldCoord=": not repeated in shifted copies
    ConfItemBOOL_cls DataBoxCoord;         // "DataBoxCoord="
    ConfItemINT_cls LocusLength;           // "LocusLength=": trail length in snapshots
    ConfItemUINT_cls LocusListType;        // "LocusListType=": 0 index list, 1 region
    ConfItemINT_cls LocusRegionIndex;      // "LocusRegionIndex=": the region's snapshot
    ConfItemUINT_cls LocusBlendType;       // "LocusBlendType=": 0 alpha blend, 1 additive
    ConfItemBOOL_cls LocusUseExpression;   // "LocusUseExpression="
    ConfItemSTR_cls LocusString;           // "LocusString=": the index list
    ConfItemSTR_cls LocusExpression;       // "LocusExpression=": body of the choice function
    SceneObjTexture texture;
};

// Where the trail of a frame starts and ends, in snapshot-index units.
struct LocusTrailSpan {
    std::int32_t index = 0;  // the displayed snapshot i
    std::int32_t start = 0;  // i - LocusLength
    float fraction = 0;      // e: the offset as a fraction of sample i's snapshot interval
    double head = 0;         // i + e
    double tail = 0;         // start + e
};

class FilterLocus_cls : public FilterBase_cls {
public:
    // Drawn by FilterLocusGL (filters/gui/FilterLocusGL.*); the panel edits the expression
    // (filters/gui/FilterLocusGUI.cpp).

    static constexpr int kSampleCount = 10000;
    static constexpr int kWorkerSlots = 16;

    explicit FilterLocus_cls(FilterCtrl* ownerList);
    ~FilterLocus_cls() override;
    FilterLocusData_cls* LocusData() const { return static_cast<FilterLocusData_cls*>(data.get()); }

    // The view's work before drawing, for the displayed frame's snapshot at offset x past
    // its time: the choice, the capture or refresh of the displayed sample, auto release.
    void UpdateForFrame(const SnapData_cls& source, double normalizedTime, float offset);
    // Chooses anew when the region, id mode or expression changed while snapshot
    // "LocusRegionIndex=" is displayed.
    void SelectByRegion(const SnapData_cls& source, std::int32_t index, double normalizedTime);
    // Chooses anew when the list text, id mode or expression changed.
    void SelectByList(const SnapData_cls& source);
    // Runs the expression over the flags (one Lua state per worker slice).
    void RefineByExpression(const SnapData_cls& source, std::vector<std::uint8_t>& flags);
    // Compiles "LocusExpression=" into the worker's state slot; the Lua status (-1: no state).
    std::int32_t CompileWorkerExpression(int worker);
    // Every sample empty.
    void ReleaseAll();

    // The trail's span for snapshot i at offset x.
    LocusTrailSpan TrailSpan(std::int32_t index, float offset) const;
    // u of a snapshot position p: 0 at the tail, 1 at the head; 1 everywhere with length 0.
    static double TrailParameter(const LocusTrailSpan& span, double p);
    // The colour at u: the curve there when it is on, else its constant colour; alpha times
    // "AlphaLine=".
    void TrailColor(double u, float rgba[4]) const;
    bool SingleColor() const;

    // "#declare <union name>=union{...}" of the trail ending at snapshot i, offset x.
    // Nothing while "FilterValid=" is off: the scene declares the tube macros its tubes
    // call only for a valid trail or Grid.
    void WritePov(std::string& text, std::int32_t index, float offset);

    LocusSample& Sample(int index) { return samples[static_cast<std::size_t>(index)]; }
    const std::vector<std::int64_t>& ChosenList() const { return chosen; }

    // The expression's worker states (empty between choices).
    std::array<LuaBase_cls, kWorkerSlots> luaSlots;
    float tailPosition = 0;
    float headPosition = 0;
    std::string unionName;

private:
    // The list text's entries without expression; false, with a log line and nothing
    // chosen, when they would not fit in memory.
    bool ChooseFromList(const SnapData_cls& source, const std::string& text, bool idMode);
    // Flags to the chosen list, by the id-mode rule.
    void ChooseFlagged(const SnapData_cls& source, const std::vector<std::uint8_t>& flags, bool idMode);
    const PeriodicBoundary_cls* Cell() const;

    std::unique_ptr<LocusSample[]> samples;
    std::vector<std::int64_t> chosen;
    // The inputs of the last choice.
    std::string cachedList;
    std::string cachedExpression;
    std::uint8_t cachedIdMode = 0;
    std::int32_t cachedIndex = -1;
    std::array<float, 15> cachedMatrix{};
    bool listChosen = false;
};

// The kind's writePovObjects row: the trail's union placed in the scene (declared first by
// the writePovDeclarations row, FilterLocus_cls::WritePov).
void WriteLocusPovObjects(FilterBase_cls& filter, std::string& out, const FilterPovObjectsRequest& request);
void WriteLocusPovDeclarations(FilterBase_cls& filter, std::string& out, int snapshotIndex, float offset);

// The particle arrays an expression reads; any but the positions may be absent.
struct LocusExpressionInputs {
    const float* positions = nullptr;
    const std::uint8_t* types = nullptr;
    const std::int32_t* ids = nullptr;
    const float* value1 = nullptr;
    const float* radii = nullptr;
};

// Calls the compiled "script" of slot `worker` for every particle of [first, end); the
// flag becomes 1 when the result, truncated to an integer, is not 0. A failed call is
// logged with "Locus Expression::", the slot closed, and the slice's remaining flags kept.
// False when a call failed or the slot has no state.
bool EvaluateLocusExpression(std::array<LuaBase_cls, FilterLocus_cls::kWorkerSlots>& slots, int worker,
                             std::int64_t first, std::int64_t end, std::uint8_t* flags,
                             const LocusExpressionInputs& inputs);
// One protected call with the nine arguments on the stack; stores the flag of `index`.
bool CallLocusScript(lua_State* state, std::int64_t index, std::uint8_t* flags);
