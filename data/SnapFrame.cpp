/*
 * Turns a loaded snapshot into the displayable particle state at an offset x past its time. Build
 * allocates the arrays and Update reuses them; both then run Interpolate, Publish and FinishBuild,
 * and FinishBuild assigns types before it computes colours and calls the installed hooks. Time,
 * frame number and settings are stored before Interpolate, because the scale ranges and strides
 * read them. Two atomic pointers name the frames last published as current and next, and Release
 * withdraws a frame from them before deleting it. When a build checks for aborts, StopsHere ends
 * it between passes and leaves the frame marked Stopped.
 */
#include "data/SnapFrame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

#include "core/LongTaskAbort.h"
#include "data/DataLoader.h"
#include "data/ExternalPositionFile.h"
#include "data/FrameWorkers.h"
#include "data/SnapData.h"
#include "data/SnapSlot.h"

std::atomic<SnapFrame_cls*> CurrentSnapFrame{nullptr};
std::atomic<SnapFrame_cls*> NextSnapFrame{nullptr};

namespace {

// Function-local statics are created on first use, so installing hooks during another module's
// static initialisation still finds a constructed mutex and hook set.
std::mutex& HooksMutex() {
    static std::mutex mutex;
    return mutex;
}

SnapFrameHooks& Hooks() {
    static SnapFrameHooks hooks;
    return hooks;
}

// Returns a copy, so the hooks run without the mutex held: a slow hook does not block
// SetSnapFrameHooks, and a hook may call it without deadlocking.
SnapFrameHooks CurrentHooks() {
    std::lock_guard<std::mutex> lock(HooksMutex());
    return Hooks();
}

// Build stamps: a counter, so two builds never share one.
std::atomic<std::uint64_t> FrameStampCounter{0};

// Falls back to 0 without a snapshot or slot, so a frame's time is then just its offset x.
double SlotTime(const SnapData_cls* source) {
    return source != nullptr && source->Slot != nullptr ? source->Slot->Time : 0.0;
}

}  // namespace

double SnapFrame_cls::TimeOf(const SnapData_cls* source, float x) { return static_cast<double>(x) + SlotTime(source); }

SnapFrameHooks SetSnapFrameHooks(SnapFrameHooks hooks) {
    std::lock_guard<std::mutex> lock(HooksMutex());
    SnapFrameHooks previous = std::move(Hooks());
    Hooks() = std::move(hooks);
    return previous;
}

SnapFrame_cls::~SnapFrame_cls() {
    // Each array by its own ownership flag: a frame without particle arrays may still own
    // types, derived values or marks.
    if (OwnsArrays) {
        delete[] Positions;
        delete[] Radius;
        delete[] Value1;
        delete[] Colors;
    }
    // Derived slots are flagged one by one, so a slot whose flag is 0 is left alone even when its
    // pointer is set.
    for (std::size_t k = 0; k < Derived.size(); ++k) {
        if (OwnsDerived[k]) delete[] Derived[k];
    }
    if (OwnsTypes) delete[] OwnTypes;
    if (OwnsSubIndex) delete[] SubIndex;
    if (OwnsBoxMarks) delete[] BoxMarks;
}

// The only way to destroy a frame, since the destructor is private. Null is accepted and does
// nothing.
void SnapFrame_cls::Release(SnapFrame_cls* frame) {
    if (frame == nullptr) return;
    if (!frame->OwnsArrays) std::fputs("Release Snap failed\n", stdout);
    // The exchange clears the pointer only if it still names this frame, so a frame published
    // since then stays published. A failed exchange overwrites expected with the value it found,
    // hence the reset before the second one. Both pointers are tried because Publish sets one and
    // leaves the other as it was.
    SnapFrame_cls* expected = frame;
    CurrentSnapFrame.compare_exchange_strong(expected, nullptr);
    expected = frame;
    NextSnapFrame.compare_exchange_strong(expected, nullptr);
    delete frame;
}

// Never below 1, so the strided loops always advance. With downsizeType 1 the stride is 1 whatever
// DownSizing holds.
std::int32_t SnapFrame_cls::Stride() const {
    if (settings.downsizeType == 1) return 1;
    return std::max<std::int32_t>(1, DownSizing);
}

void SnapFrame_cls::Publish(bool current) {
    IsCurrent = current ? 1 : 0;
    (current ? CurrentSnapFrame : NextSnapFrame).store(this);
}

SnapFrame_cls* SnapFrame_cls::Build(SnapData_cls* source, const FrameAttributes& attributes, float x,
                                    std::int32_t downSizing, double nt, std::int32_t frameNumber, bool current,
                                    const FrameSettings& frameSettings) {
    auto* frame = new SnapFrame_cls();
    frame->settings = frameSettings;
    // The increment comes first, so the first stamp is 1 and the 0 of a frame not yet stamped
    // matches no build.
    frame->TimeStamp = ++FrameStampCounter;
    frame->Source = source;
    frame->Time = TimeOf(source, x);
    frame->DownSizing = std::max<std::int32_t>(1, downSizing);
    frame->NormalizedTime = nt;
    frame->Frame = frameNumber;
    // The frame's count is 32-bit; a snapshot beyond it gets no frame arrays.
    std::int64_t count = source != nullptr ? std::max<std::int64_t>(0, source->Count) : 0;
    if (count > std::numeric_limits<std::int32_t>::max()) count = 0;
    frame->Count = static_cast<std::int32_t>(count);
    // With no particles OwnsArrays stays 0 and the array pointers stay null; Interpolate then
    // returns before its particle passes and AssignTypes sets Types to null.
    if (frame->Count > 0 && source != nullptr) {
        frame->Positions = NewZeroedOnWorkers<float>(3 * count);
        // Radius and Value1 exist only if the snapshot has them at build time. Their null pointers
        // are how Interpolate knows to skip them, and Update does not allocate them later.
        if (source->Radius) frame->Radius = NewZeroedOnWorkers<float>(count);
        if (source->Value1) frame->Value1 = NewZeroedOnWorkers<float>(count);
        frame->Colors = NewZeroedOnWorkers<std::uint16_t>(4 * count);
        frame->OwnsArrays = 1;
    }
    if (source != nullptr) {
        frame->Kind = static_cast<std::uint32_t>(source->Kind);
        frame->ExternalPositions = source->ExternalPositions;
    }
    frame->DataType = static_cast<std::uint32_t>(frameSettings.dataType);
    frame->TypesZeroed = 0;
    // An abort here returns a frame that was never published; the caller still receives it and has
    // to release it.
    if (frame->StopsHere()) return frame;
    frame->Interpolate(attributes, x);
    // From here the global pointer names this frame while its types and colours are still to come.
    // An abort after this point therefore leaves an incomplete frame published, recognisable by
    // Stopped.
    frame->Publish(current);
    if (frame->StopsHere()) return frame;
    frame->FinishBuild(attributes, false);
    return frame;
}

bool SnapFrame_cls::Update(SnapData_cls* source, const FrameAttributes& attributes, float x, std::int32_t downSizing,
                           double nt, std::int32_t frameNumber, bool current, const FrameSettings& frameSettings) {
    // Compared in 64 bits and before anything is written, so a refusal leaves the frame untouched.
    // A snapshot of 3,000,000,000 particles was built with Count 0, so it differs here and is
    // refused, while a negative count becomes 0 as in Build.
    const std::int64_t count = source != nullptr ? std::max<std::int64_t>(0, source->Count) : 0;
    if (count != Count) return false;
    // The frame keeps the data type it was built with, whatever the new settings say; Interpolate
    // hands it to the external position file.
    const std::uint32_t keptDataType = DataType;
    settings = frameSettings;
    TimeStamp = ++FrameStampCounter;
    Source = source;
    Time = TimeOf(source, x);
    DownSizing = std::max<std::int32_t>(1, downSizing);
    NormalizedTime = nt;
    Frame = frameNumber;
    if (source != nullptr) {
        Kind = static_cast<std::uint32_t>(source->Kind);
        ExternalPositions = source->ExternalPositions;
    }
    DataType = keptDataType;
    // Stopped is sticky in StopsHere, so without this reset an earlier abort would end this update
    // too.
    Stopped = 0;
    Interpolate(attributes, x);
    Publish(current);
    // True means the frame was reused, not that it is complete; the caller learns of an abort from
    // Stopped.
    if (StopsHere()) return true;
    // Derived values of the previous time are stale once the positions moved: forget them
    // before the colour pass reads them.
    FinishBuild(attributes, true);
    return true;
}

// Once Stopped is set, later calls return true without a new abort, so every remaining pass of the
// build is skipped.
bool SnapFrame_cls::StopsHere() {
    if (settings.checksAbort && PreparationMustStop()) Stopped = 1;
    return Stopped != 0;
}

void SnapFrame_cls::FinishBuild(const FrameAttributes& attributes, bool resetDerivedFirst) {
    // Borrowed pointers are fetched again on each build and update, because Source may have
    // changed. The stamp records which state of the source's arrays they belong to.
    SourceStamp = Source != nullptr ? Source->ArraysStamp : 0;
    Ids = Source != nullptr ? Source->Ids.get() : nullptr;
    LongIds = Source != nullptr ? Source->LongIds.get() : nullptr;
    Velocities = Source != nullptr ? Source->Velocities.get() : nullptr;
    if (!resetDerivedFirst) DerivedCache = {{-1, -1, -1, -1}};
    AssignTypes(attributes);
    if (resetDerivedFirst) DerivedCache = {{-1, -1, -1, -1}};
    if (StopsHere()) return;
    ComputeColors(attributes);
    if (StopsHere()) return;
    // One copy serves both calls, so they come from the same set even if the hooks are replaced
    // meanwhile. The box marks come last and so see what the modifier did to the frame.
    const SnapFrameHooks hooks = CurrentHooks();
    if (hooks.modify) hooks.modify(*this);
    if (StopsHere()) return;
    if (hooks.markBoxes) hooks.markBoxes(*this);
}

// Fills positions, radius and value1 for offset x by one of two routes: a plain block copy at the
// snapshot's own time, or a strided evaluation with rates. Scale ranges are updated first, even
// for a frame without particles.
void SnapFrame_cls::Interpolate(const FrameAttributes& attributes, float x) {
    if (ExternalPositions && settings.external != nullptr && settings.loader != nullptr) {
        settings.external->Load(static_cast<std::int32_t>(DataType), *settings.loader);
    }
    for (FrameTypeAttributes* attribute : attributes) {
        if (attribute != nullptr) attribute->Curve(CURVE_COLOR).UpdateScaleRange(Frame, NormalizedTime, Time);
    }
    if (Count <= 0 || Source == nullptr || !OwnsArrays) return;
    const SnapData_cls& src = *Source;
    const std::int64_t n = Count;
    const bool external = ExternalPositions != 0;
    // External positions replace the snapshot's whole array, every index.
    if (external) {
        if (settings.external != nullptr) settings.external->CopyPositionsTo(Positions, n);
    }

    // At offset 0 every rate term vanishes, so the source arrays are the result. This copy ignores
    // the stride and fills all particles.
    if (x == 0.0f && !NeedsInterpolationData(attributes, settings.classify)) {
        const float* positions = external ? nullptr : src.Positions.get();
        const float* radius = Radius ? src.Radius.get() : nullptr;
        const float* value1 = Value1 ? src.Value1.get() : nullptr;
        RunFrameWorkers(n, [&](std::int64_t first, std::int64_t end, std::int32_t) {
            const std::size_t count = static_cast<std::size_t>(end - first);
            // Positions hold three floats per particle: a block starting at particle 100 copies
            // from float 300 on.
            if (positions) std::memcpy(Positions + 3 * first, positions + 3 * first, sizeof(float) * 3 * count);
            if (radius) std::memcpy(Radius + first, radius + first, sizeof(float) * count);
            if (value1) std::memcpy(Value1 + first, value1 + first, sizeof(float) * count);
        });
        return;
    }

    // With a stride above 1 the passes below write only the visited particles; the others keep
    // what the arrays held, zeros in a new frame or older values after an update.
    const std::int64_t s = Stride();
    const float* p0 = external ? nullptr : src.Positions.get();
    const float* v0 = src.Velocities.get();
    const float* c2 = src.HermiteC2.get();
    const float* c3 = src.HermiteC3.get();
    const float* r0 = src.Radius.get();
    const float* rr = src.RadiusRate.get();
    const float* w0 = src.Value1.get();
    const float* wr = src.Value1Rate.get();
    float* pos = Positions;
    // Null if the snapshot has no radius now or the frame was built without one; either way the
    // pass is skipped. Value1 follows the same rule.
    float* rad = r0 != nullptr ? Radius : nullptr;
    float* val = w0 != nullptr ? Value1 : nullptr;
    const std::uint32_t kind = Kind;

    RunFrameWorkers(n, [=](std::int64_t first, std::int64_t end, std::int32_t) {
        const std::int64_t begin = FirstStrideIndex(first, s);
        // Step interpolation holds the snapshot's values for every x, even when rates and
        // velocities are present.
        const bool moving = kind != SNAP_INTERPOLATION_STEP;
        // Radius and value1: plus x times the rate when there is one, else as read.
        if (rad != nullptr) {
            if (moving && rr != nullptr) {
                for (std::int64_t i = begin; i < end; i += s) rad[i] = r0[i] + x * rr[i];
            } else {
                for (std::int64_t i = begin; i < end; i += s) rad[i] = r0[i];
            }
        }
        if (val != nullptr) {
            if (moving && wr != nullptr) {
                for (std::int64_t i = begin; i < end; i += s) val[i] = w0[i] + x * wr[i];
            } else {
                for (std::int64_t i = begin; i < end; i += s) val[i] = w0[i];
            }
        }
        // External positions were already copied in, so only radius and value1 are evaluated for
        // them.
        if (p0 == nullptr) return;
        if (!moving || v0 == nullptr) {
            for (std::int64_t i = begin; i < end; i += s) {
                pos[3 * i] = p0[3 * i];
                pos[3 * i + 1] = p0[3 * i + 1];
                pos[3 * i + 2] = p0[3 * i + 2];
            }
        } else if (kind == SNAP_INTERPOLATION_HERMITE && s == 1 && c2 != nullptr && c3 != nullptr) {
            // Cubic in x, with the coefficients stored per coordinate. For x = 0.5, p0 = 1, v0 =
            // 2, c2 = 4 and c3 = 8 the result is 1 + 1 + 1 + 1 = 4.
            const float x2 = x * x;
            const float x3 = x2 * x;
            // Runs over single coordinates rather than particles, which works only because the
            // stride is 1: particles 10 to 19 are floats 30 to 59.
            for (std::int64_t k = 3 * begin; k < 3 * end; ++k) {
                pos[k] = p0[k] + x * v0[k] + x2 * c2[k] + x3 * c3[k];
            }
        } else {
            // Linear, and Hermite thinned by downsizing: the linear terms only.
            if (s == 1) {
                for (std::int64_t k = 3 * begin; k < 3 * end; ++k) pos[k] = p0[k] + x * v0[k];
            } else {
                for (std::int64_t i = begin; i < end; i += s) {
                    pos[3 * i] = p0[3 * i] + x * v0[3 * i];
                    pos[3 * i + 1] = p0[3 * i + 1] + x * v0[3 * i + 1];
                    pos[3 * i + 2] = p0[3 * i + 2] + x * v0[3 * i + 2];
                }
            }
        }
    });
}

// Points Types at either the frame's own buffer or the snapshot's array, then counts the particles
// of types 0 to 3. Types is therefore a borrowed pointer in the second case and must not be freed
// through it.
void SnapFrame_cls::AssignTypes(const FrameAttributes& attributes) {
    const std::int64_t n = Count;
    TypeCounts = {0, 0, 0, 0};
    if (n <= 0) {
        Types = nullptr;
        return;
    }
    const SnapFrameHooks hooks = CurrentHooks();
    // Allocates the buffer on first need and keeps it for later updates; Update refuses a
    // different count, so the size stays right.
    auto ownTypes = [&]() {
        if (!OwnsTypes) {
            OwnTypes = NewZeroedOnWorkers<std::uint8_t>(n);
            OwnsTypes = 1;
            TypesZeroed = 1;
        }
        return OwnTypes;
    };
    switch (settings.classify) {
    case 0:
        Types = ownTypes();
        // A buffer still known to be zero is not cleared again; only one that went through
        // expression classification needs it.
        if (!TypesZeroed) {
            std::memset(OwnTypes, 0, static_cast<std::size_t>(n));
            TypesZeroed = 1;
        }
        break;
    case 2:
        Types = ownTypes();
        if (hooks.classify) {
            hooks.classify(*this, OwnTypes);
        } else {
            std::memset(OwnTypes, 0, static_cast<std::size_t>(n));
        }
        // The buffer may now hold any types, so a later switch to classify 0 has to clear it.
        TypesZeroed = 0;
        break;
    default:
        if (Source != nullptr && Source->Types) {
            Types = Source->Types.get();
        } else {
            Types = ownTypes();
        }
        break;
    }
    // Called after Types is set, so the hook can read each particle's type.
    if (hooks.subIndex) hooks.subIndex(*this, attributes);
    // Per-worker counts, summed afterwards (at most 16 workers).
    std::array<std::array<std::int64_t, 4>, 16> counts{};
    const std::uint8_t* types = Types;
    RunFrameWorkers(n, [&](std::int64_t first, std::int64_t end, std::int32_t worker) {
        std::array<std::int64_t, 4> own{};
        for (std::int64_t i = first; i < end; ++i) {
            const std::uint8_t t = types[i];
            // Types of 4 and above are left out, so the counts may sum to less than Count: types
            // 0, 1, 1, 7 give 1, 2, 0, 0.
            if (t < 4) ++own[t];
        }
        // Each block is tallied in a local array and stored once, which keeps workers from
        // contending for shared memory on every particle.
        counts[static_cast<std::size_t>(worker & 15)] = own;
    });
    for (const auto& own : counts) {
        // The narrowing cannot overflow, since no count exceeds Count, itself 32-bit.
        for (std::size_t t = 0; t < 4; ++t) TypeCounts[t] += static_cast<std::int32_t>(own[t]);
    }
}

FrameBounds ComputeFrameBounds() {
    FrameBounds bounds{-10.0f, 10.0f, -10.0f, 10.0f, -10.0f, 10.0f};
    const SnapFrame_cls* frame = CurrentSnapFrame.load();
    if (frame == nullptr || frame->Count <= 0 || frame->Positions == nullptr) return bounds;
    const float* p = frame->Positions;
    // Starts from the first particle, not from the default box, so particles far from the origin
    // get tight bounds. Positions (1, 2, 3) and (-4, 5, 0) give x -4 to 1, y 2 to 5 and z 0 to 3.
    bounds = {p[0], p[0], p[1], p[1], p[2], p[2]};
    for (std::int64_t i = 1; i < frame->Count; ++i) {
        bounds.xmin = std::min(bounds.xmin, p[3 * i]);
        bounds.xmax = std::max(bounds.xmax, p[3 * i]);
        bounds.ymin = std::min(bounds.ymin, p[3 * i + 1]);
        bounds.ymax = std::max(bounds.ymax, p[3 * i + 1]);
        bounds.zmin = std::min(bounds.zmin, p[3 * i + 2]);
        bounds.zmax = std::max(bounds.zmax, p[3 * i + 2]);
    }
    return bounds;
}
