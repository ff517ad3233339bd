#pragma once
// The particle arrays of one snapshot. Which arrays exist follows from the snapshot's
// interpolation kind, the external-position flag and the optional-array flags the header
// pass sets; readers and workers are handed a SnapDataView of them.
//
// Threads: a reader thread writes the arrays between the slot's Requested and Loaded
// bytes, the interpolation workers the velocity and coefficient arrays between
// Interpolating and Interpolated; allocation, resizing and freeing happen on the thread
// that owns the slot while nobody else uses the arrays.
#include <cstddef>
#include <cstdint>
#include <memory>

class SnapSlot_cls;

// How a snapshot array goes: delete[] for an array allocated alone. The arrays of a large
// snapshot share one mapping: an array's pages go back to the system when it goes, the
// mapping with the last of them.
struct ParticleArrayRelease {
    mutable std::shared_ptr<void> mapping;  // null: allocated alone
    std::size_t bytes = 0;
    template <typename T>
    void operator()(T* array) const {
        if (mapping) {
            GiveBackPages(array, bytes);
            mapping.reset();
        } else {
            delete[] array;
        }
    }
    static void GiveBackPages(void* array, std::size_t bytes);
};
template <typename T>
using ParticleStore = std::unique_ptr<T[], ParticleArrayRelease>;

// How a snapshot moves towards the next one.
enum SnapInterpolationKind : std::int32_t {
    SNAP_INTERPOLATION_LINEAR = 0,   // velocity and rate arrays
    SNAP_INTERPOLATION_HERMITE = 1,  // also the two coefficient arrays
    SNAP_INTERPOLATION_STEP = 2,     // no motion arrays
};

// The `InterpolateType=` values a snapshot keeps.
enum SnapInterpolateType : std::uint32_t {
    SNAP_INTERPOLATE_LINEAR = 0,   // "LINEAR"
    SNAP_INTERPOLATE_HERMITE = 1,  // "HERMITE"
    SNAP_INTERPOLATE_NONE = 2,     // "No Interpolate"
};

// The arrays of a snapshot at one allocation; null where an array does not exist. A new
// record is made on every allocation or resize, so a view handed out earlier is never
// changed behind its holder's back.
struct SnapDataView {
    float* Positions = nullptr;     // 3 per particle
    float* Velocities = nullptr;    // 3 per particle
    float* HermiteC2 = nullptr;     // 3 per particle
    float* HermiteC3 = nullptr;     // 3 per particle
    float* Radius = nullptr;
    float* RadiusRate = nullptr;
    float* Value1 = nullptr;
    float* Value1Rate = nullptr;
    std::uint8_t* Types = nullptr;
    std::int32_t* Ids = nullptr;
    std::int64_t* LongIds = nullptr;
    std::uint8_t* Colors = nullptr;  // R G B A per particle
};

class SnapData_cls {
public:
    explicit SnapData_cls(SnapSlot_cls* slot = nullptr);
    ~SnapData_cls();
    SnapData_cls(const SnapData_cls&) = delete;
    SnapData_cls& operator=(const SnapData_cls&) = delete;

    // Frees the arrays, sets Count to n and, for n > 0, creates the arrays the current
    // flags call for: colours white and opaque, every other array zero. False, with a log
    // line, when n is negative (nothing changes) or the arrays cannot be had (the
    // snapshot is then empty: Count 0, no arrays).
    bool Allocate(std::int64_t n);
    // Allocate for a load: the same arrays, but their values stay undefined and Unfilled
    // is set, because fresh memory is slow to write the first time and the reader's
    // workers write every element anyway (ThreadFileReader fills what a format reader
    // leaves). `spare` (may be null) offers the arrays of an unloaded snapshot; they are
    // taken, and `spare` left empty, when they have this snapshot's shape (Capacity n and
    // the same arrays).
    bool AllocateUnfilled(std::int64_t n, SnapData_cls* spare = nullptr);
    // Deletes every array and the view; Count becomes -1 (not loaded) in every case.
    void Free();
    // Hands the arrays (with Count, Capacity and the flags that shape them) to `spare`,
    // which gives up its own; this snapshot is left freed.
    void MoveArraysTo(SnapData_cls& spare);
    // Whether the arrays have the shape a snapshot with these flags needs for n particles.
    bool HasShapeFor(const SnapData_cls& wanting, std::int64_t n) const;

    // Which arrays the current flags call for (data/ParticleArrays.h lists them).
    bool WantsTypes() const { return true; }
    bool WantsPositions() const { return ExternalPositions == 0; }
    bool WantsVelocities() const { return ExternalPositions == 0 && Kind != SNAP_INTERPOLATION_STEP; }
    bool WantsHermite() const { return ExternalPositions == 0 && Kind == SNAP_INTERPOLATION_HERMITE; }
    bool WantsRadius() const { return HasRadius != 0; }
    bool WantsRadiusRate() const { return HasRadius != 0 && Kind != SNAP_INTERPOLATION_STEP; }
    bool WantsValue1() const { return HasValue1 != 0; }
    bool WantsValue1Rate() const { return HasValue1 != 0 && Kind != SNAP_INTERPOLATION_STEP; }
    bool WantsColors() const { return HasColor != 0; }
    bool WantsIds() const { return HasId != 0; }
    bool WantsLongIds() const { return HasLongId != 0; }
    // Bytes per particle of the arrays the current flags call for.
    std::int64_t BytesPerParticle() const;

    SnapSlot_cls* Slot = nullptr;
    std::unique_ptr<SnapDataView> View;
    ParticleStore<float> Positions;
    ParticleStore<float> Velocities;
    ParticleStore<float> HermiteC2;
    ParticleStore<float> HermiteC3;
    ParticleStore<float> Radius;
    ParticleStore<float> RadiusRate;
    ParticleStore<float> Value1;
    ParticleStore<float> Value1Rate;
    ParticleStore<std::uint8_t> Types;
    ParticleStore<std::uint8_t> Colors;
    ParticleStore<std::int32_t> Ids;
    ParticleStore<std::int64_t> LongIds;
    // A new value whenever the arrays are made, resized, handed on or freed: a frame that
    // borrows them (ids, velocities, types) checks it before it is read again.
    std::uint64_t ArraysStamp = 0;
    std::int64_t Count = -1;        // -1: not loaded
    std::int64_t Capacity = 0;      // particles the arrays hold (Count may shrink below it)
    std::int64_t CountInFile = 0;   // before the particle cap
    bool Allocated = false;
    // Allocated by AllocateUnfilled and not yet written by a reader: the values are not
    // defined. Set on the GUI thread before the reader starts, cleared by the reader.
    bool Unfilled = false;
    // The arrays are pages fresh from a mapping of their own that nothing has written yet,
    // so every value reads 0: a reader need not write the zeros. Set by AllocateUnfilled,
    // taken by the reader that fills them.
    bool ZeroPages = false;
    std::uint32_t InterpolateType = SNAP_INTERPOLATE_HERMITE;
    std::int32_t Kind = SNAP_INTERPOLATION_HERMITE;
    std::uint32_t ExternalPositions = 0;
    std::uint32_t VariableNumber = 0;
    std::uint32_t SearchLimit = 0;
    std::uint8_t HasId = 1;
    std::uint8_t HasLongId = 0;
    std::uint8_t HasRadius = 1;
    std::uint8_t HasValue1 = 1;
    std::uint8_t HasColor = 1;

private:
    friend bool ResizeScriptSnapData(SnapData_cls* target, std::int64_t n);
    void RebuildView();
    void ReleaseArrays();
};

// Resizes the snapshot a data script works on (its run's target) to n particles: the
// first min(old count, n) entries of every array stay; new particles get type 0, radius
// 1, rates and value1 0, white opaque colour, ids equal to their index and zero motion;
// an array whose flag is set but that did not exist is created with those values (a new
// radius array all 1). A snapshot without arrays is allocated instead.
// False, with a log line and nothing changed, for a null target, a negative n or arrays
// that cannot be had.
bool ResizeScriptSnapData(SnapData_cls* target, std::int64_t n);
