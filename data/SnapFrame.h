#pragma once
// The particle state at one displayed time: positions, radius and value1 evaluated from a
// loaded snapshot and its interpolation coefficients, particle types, 16-bit colours and
// the per-curve derived values that feed the colour curves; identifiers and velocities are
// borrowed from the snapshot, which must stay loaded while the frame is read.
//
// Threads: a frame is built and updated by one thread (the GUI thread for the current
// frame, the renderer's background thread for the next one); its per-particle passes run
// on workers that write disjoint blocks and only read the snapshot.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "data/FrameAttributes.h"
#include "data/PeriodicBoundary.h"

class DataLoader_cls;
class ExternalPositionFile_cls;
class SnapData_cls;

// What a frame build reads besides the snapshot and the attributes.
struct FrameSettings {
    std::uint32_t classify = 1;      // "Classify=": 0 all type 0, 1 own type, 2 by expression
    std::uint32_t downsizeType = 0;  // PREF_DOWNSIZE_TYPE=: 1 computes every particle anyway
    std::int32_t dataType = 0;       // DataFormatKind of the load
    ExternalPositionFile_cls* external = nullptr;  // the external position file holder
    const DataLoader_cls* loader = nullptr;        // its adjustments
    // A paint's own build: between its passes it stops at an abort by hand
    // (PreparationMustStop), the frame marked Stopped.
    bool checksAbort = false;
};

class SnapFrame_cls;

// Work of other modules that a build calls at its place in the sequence; each may be empty.
struct SnapFrameHooks {
    // Classify= 2: fills one type byte per particle (the classification expression).
    std::function<void(SnapFrame_cls& frame, std::uint8_t* types)> classify;
    // Mesh-grid cells of particles drawn as Object or Pseudo Object.
    std::function<void(SnapFrame_cls& frame, const FrameAttributes& attributes)> subIndex;
    // The snapshot modifier, when it is on.
    std::function<void(SnapFrame_cls& frame)> modify;
    // BoxCulling marks, taken under the filter mutex by the hook itself.
    std::function<void(SnapFrame_cls& frame)> markBoxes;
};
// Installs the hooks and returns the previous ones; set once at start-up.
SnapFrameHooks SetSnapFrameHooks(SnapFrameHooks hooks);


// The frames last built or updated as the current one and as the next one.
extern std::atomic<SnapFrame_cls*> CurrentSnapFrame;
extern std::atomic<SnapFrame_cls*> NextSnapFrame;

class SnapFrame_cls {
public:
    // A new frame of the snapshot at offset x past its time.
    static SnapFrame_cls* Build(SnapData_cls* source, const FrameAttributes& attributes, float x,
                                std::int32_t downSizing, double nt, std::int32_t frame, bool current,
                                const FrameSettings& settings);
    // The same for an existing frame of as many particles, reusing its arrays. False, and
    // nothing changed, when the counts differ (the caller releases and builds instead).
    bool Update(SnapData_cls* source, const FrameAttributes& attributes, float x, std::int32_t downSizing,
                double nt, std::int32_t frame, bool current, const FrameSettings& settings);
    // Frees the frame and every array it owns; writes "Release Snap failed\n" for a frame
    // without particle arrays. A frame published as current or next is unpublished first.
    static void Release(SnapFrame_cls* frame);

    // The time a frame of the snapshot at offset x has (the slot's time plus x).
    static double TimeOf(const SnapData_cls* source, float x);

    void Interpolate(const FrameAttributes& attributes, float x);
    void AssignTypes(const FrameAttributes& attributes);

    // The per-particle values that feed curve `slot` of the attribute for type t (-1: do not
    // compute), or null.
    const float* GetColorSource(FrameTypeAttributes& attribute, std::int32_t type, int slot);
    // Fills derived slot `slot` with the curve's DependType for the particles of type t
    // (all particles, cached by DependType, with Classify= 0).
    void ComputeValue1Dash(std::int32_t type, const FrameCurve& curve, int slot);
    void ComputeColors(const FrameAttributes& attributes);

    // The particle indices a pass visits: every s-th.
    std::int32_t Stride() const;

    SnapData_cls* Source = nullptr;
    std::uint8_t IsCurrent = 0;
    std::uint8_t OwnsArrays = 0;
    std::array<std::uint8_t, 4> OwnsDerived{};
    std::uint8_t OwnsTypes = 0;
    std::uint8_t OwnsSubIndex = 0;
    std::uint8_t OwnsBoxMarks = 0;
    std::int32_t Count = 0;
    std::uint32_t Kind = 0;
    std::uint32_t ExternalPositions = 0;
    std::uint32_t DataType = 0;
    double Time = 0.0;
    std::int32_t DownSizing = 1;
    double NormalizedTime = 0.0;
    std::int32_t Frame = 0;
    std::array<std::int32_t, 4> TypeCounts{};
    std::uint64_t TimeStamp = 0;  // increases with every build and update
    std::uint64_t SourceStamp = 0;  // the source's ArraysStamp when its arrays were borrowed
    float* Positions = nullptr;
    float* Radius = nullptr;
    float* Value1 = nullptr;
    std::array<float*, 4> Derived{};
    std::array<std::int32_t, 4> DerivedCache{{-1, -1, -1, -1}};
    std::uint16_t* Colors = nullptr;  // R G B A, 4096 = 1.0
    std::uint8_t* OwnTypes = nullptr;
    std::uint8_t TypesZeroed = 0;
    const std::uint8_t* Types = nullptr;
    std::uint8_t* SubIndex = nullptr;  // allocated with new[] by its filler, OwnsSubIndex set
    const std::int32_t* Ids = nullptr;
    const std::int64_t* LongIds = nullptr;
    const float* Velocities = nullptr;
    std::uint16_t* BoxMarks = nullptr;  // allocated with new[] by BoxCulling, OwnsBoxMarks set
    std::int32_t BoxMarkCount = 0;
    // The last build or update stopped at an abort before its end: the frame is incomplete.
    std::uint8_t Stopped = 0;

    FrameSettings settings;

private:
    SnapFrame_cls() = default;
    ~SnapFrame_cls();
    SnapFrame_cls(const SnapFrame_cls&) = delete;
    SnapFrame_cls& operator=(const SnapFrame_cls&) = delete;

    void Publish(bool current);
    void FinishBuild(const FrameAttributes& attributes, bool resetDerivedFirst);
    // Between two passes of a build that checks: true (Stopped set) at an abort by hand.
    bool StopsHere();
};

// Whether a display of the attributes needs the next snapshot's interpolation data even
// at a snapshot's own time.
bool NeedsInterpolationData(const FrameAttributes& attributes, std::uint32_t classify);

// Minimum and maximum of the current frame's positions; -10..10 on every axis without one.
FrameBounds ComputeFrameBounds();

// The frame's part of a per-particle expression block for one worker's particles first to
// end - 1 (the first one moved to the frame's stride): times, stride and particle arrays.
void FillExpressionBlock(ExpressionBlock& block, const SnapFrame_cls& frame, std::int32_t worker, std::int64_t first,
                         std::int64_t end, float* out);

// The alpha boost of downsizing stride s: min(5, max(0.2, 0.8 - 0.006 s) (s - 1) + 1).
float DownsizeAlphaBoost(std::int32_t stride);

// How the particles of one type are coloured by a colour pass.
struct TypeColorRule {
    const FrameCurve* curve = nullptr;
    std::shared_ptr<const FrameColorLookup> lookup;  // the curve prepared for this pass
    const float* values = nullptr;  // the curve's per-particle input; null: one colour
    float factor = 1.0f;            // "AlphaFactor=" ("AlphaFactorObj=" for solids)
    float base = 1.0f;              // "AlphaDependBase="
    float max = 1.0f;               // "AlphaMax="
    std::uint32_t mode = 0;         // "AlphaType="
    bool fileColors = false;        // the curve takes each particle's own RGBA
};

// The alpha of particle i before the downsizing boost: the colour's alpha `a` times the
// expression's value (and, by type, the factor), or by the radius rule (base squared over
// radius squared, at most `max`: a zero radius takes `max`, a missing radius array base
// squared; NaN gives 0), or times the factor.
float ParticleAlpha(const TypeColorRule& rule, float a, float expressionAlpha, const float* radius, std::int64_t i,
                    bool byType);
