#include "data/SnapData.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <string>

#include "core/CommandPost.h"
#include "core/NumberFormat.h"
#include "core/Platform.h"

namespace {

// Value-initialised, so every entry starts at zero; null when the memory is not there.
template <typename T>
std::unique_ptr<T[]> NewZeroed(std::int64_t elements) {
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<std::size_t>(elements)]());
}

// Counts come from files and scripts: refuse what would overflow the byte count or cannot
// fit into the memory still available, rather than letting the system kill the program.
bool FitsInMemory(std::int64_t n, std::int64_t bytesPerParticle) {
    if (n <= 0 || bytesPerParticle <= 0) return true;
    if (n > std::numeric_limits<std::int64_t>::max() / bytesPerParticle) return false;
    const std::uint64_t bytes = static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(bytesPerParticle);
    if (bytes > std::numeric_limits<std::size_t>::max() / 2) return false;
    const std::optional<std::uint64_t> available = platform::AvailableMemoryBytes();
    return !available || bytes <= *available;
}

void LogRefusedCount(std::int64_t n) {
    commandpost::PostLog("Snapshot: particle count " + numfmt::Int(n) + " refused");
}

void LogNoMemory(std::int64_t n) {
    commandpost::PostLog("Snapshot: not enough memory for " + numfmt::Int(n) + " particles");
}

// The arrays of one snapshot before they are swapped in.
struct ArraySet {
    std::unique_ptr<float[]> positions, velocities, hermiteC2, hermiteC3;
    std::unique_ptr<float[]> radius, radiusRate, value1, value1Rate;
    std::unique_ptr<std::uint8_t[]> types, colors;
    std::unique_ptr<std::int32_t[]> ids;
    std::unique_ptr<std::int64_t[]> longIds;
};

// A new array of n entries of `width` values: the first `kept` entries from `old` (when
// it exists), the rest `fill`. Null when the memory is not there.
template <typename T>
std::unique_ptr<T[]> Regrown(const T* old, std::int64_t kept, std::int64_t n, int width, T fill) {
    std::unique_ptr<T[]> grown = NewZeroed<T>(n * width);
    if (!grown) return grown;
    const std::int64_t copied = old ? kept * width : 0;
    if (copied > 0) std::copy(old, old + copied, grown.get());
    std::fill(grown.get() + copied, grown.get() + n * width, fill);
    return grown;
}

// Identifiers of new particles are their index.
template <typename T>
std::unique_ptr<T[]> RegrownIds(const T* old, std::int64_t kept, std::int64_t n) {
    std::unique_ptr<T[]> grown = NewZeroed<T>(n);
    if (!grown) return grown;
    const std::int64_t copied = old ? kept : 0;
    if (copied > 0) std::copy(old, old + copied, grown.get());
    for (std::int64_t i = copied; i < n; ++i) grown[i] = static_cast<T>(i);
    return grown;
}

}  // namespace

SnapData_cls::SnapData_cls(SnapSlot_cls* slot) : Slot(slot) {}

SnapData_cls::~SnapData_cls() = default;

std::int64_t SnapData_cls::BytesPerParticle() const {
    std::int64_t bytes = 1;  // types always exist
    if (WantsPositions()) bytes += 12;
    if (WantsVelocities()) bytes += 12;
    if (WantsHermite()) bytes += 24;
    if (WantsRadius()) bytes += 4;
    if (WantsRadiusRate()) bytes += 4;
    if (WantsValue1()) bytes += 4;
    if (WantsValue1Rate()) bytes += 4;
    if (WantsColors()) bytes += 4;
    if (WantsIds()) bytes += 4;
    if (WantsLongIds()) bytes += 8;
    return bytes;
}

void SnapData_cls::ReleaseArrays() {
    View.reset();
    Positions.reset();
    Velocities.reset();
    HermiteC2.reset();
    HermiteC3.reset();
    Radius.reset();
    RadiusRate.reset();
    Value1.reset();
    Value1Rate.reset();
    Types.reset();
    Colors.reset();
    Ids.reset();
    LongIds.reset();
    Allocated = false;
}

void SnapData_cls::RebuildView() {
    auto view = std::make_unique<SnapDataView>();
    view->Positions = Positions.get();
    view->Velocities = Velocities.get();
    view->HermiteC2 = HermiteC2.get();
    view->HermiteC3 = HermiteC3.get();
    view->Radius = Radius.get();
    view->RadiusRate = RadiusRate.get();
    view->Value1 = Value1.get();
    view->Value1Rate = Value1Rate.get();
    view->Types = Types.get();
    view->Ids = Ids.get();
    view->LongIds = LongIds.get();
    view->Colors = Colors.get();
    View = std::move(view);
}

bool SnapData_cls::Allocate(std::int64_t n) {
    if (n < 0) {
        LogRefusedCount(n);
        return false;
    }
    ReleaseArrays();
    Count = n;
    if (n == 0) return true;

    bool ok = FitsInMemory(n, BytesPerParticle());
    if (ok) {
        // Zero everywhere: readers fill what the file holds, and what a short file or a
        // missing column leaves must not be stale memory.
        if (WantsPositions()) ok = ok && (Positions = NewZeroed<float>(3 * n));
        if (WantsVelocities()) ok = ok && (Velocities = NewZeroed<float>(3 * n));
        if (WantsHermite()) {
            ok = ok && (HermiteC2 = NewZeroed<float>(3 * n));
            ok = ok && (HermiteC3 = NewZeroed<float>(3 * n));
        }
        if (WantsRadius()) ok = ok && (Radius = NewZeroed<float>(n));
        if (WantsRadiusRate()) ok = ok && (RadiusRate = NewZeroed<float>(n));
        if (WantsValue1()) ok = ok && (Value1 = NewZeroed<float>(n));
        if (WantsValue1Rate()) ok = ok && (Value1Rate = NewZeroed<float>(n));
        ok = ok && (Types = NewZeroed<std::uint8_t>(n));
        if (WantsColors()) {
            ok = ok && (Colors = NewZeroed<std::uint8_t>(4 * n));
            if (ok) std::fill(Colors.get(), Colors.get() + 4 * n, std::uint8_t{255});
        }
        if (WantsIds()) ok = ok && (Ids = NewZeroed<std::int32_t>(n));
        if (WantsLongIds()) ok = ok && (LongIds = NewZeroed<std::int64_t>(n));
    }
    if (!ok) {
        LogNoMemory(n);
        ReleaseArrays();
        Count = 0;
        return false;
    }
    RebuildView();
    Allocated = true;
    return true;
}

void SnapData_cls::Free() {
    ReleaseArrays();
    Count = -1;
}

bool ResizeScriptSnapData(SnapData_cls* target, std::int64_t n) {
    if (!target) return false;
    if (n < 0) {
        LogRefusedCount(n);
        return false;
    }
    SnapData_cls& snap = *target;
    if (!snap.Allocated) return snap.Allocate(n);
    if (!FitsInMemory(n, snap.BytesPerParticle())) {
        LogNoMemory(n);
        return false;
    }

    const std::int64_t kept = std::min(std::max<std::int64_t>(snap.Count, 0), n);
    // Everything is built before anything is replaced, so a failure leaves the old arrays.
    ArraySet next;
    bool ok = true;
    if (snap.WantsPositions()) ok = ok && (next.positions = Regrown(snap.Positions.get(), kept, n, 3, 0.0f));
    if (snap.WantsVelocities()) ok = ok && (next.velocities = Regrown(snap.Velocities.get(), kept, n, 3, 0.0f));
    if (snap.WantsHermite()) {
        ok = ok && (next.hermiteC2 = Regrown(snap.HermiteC2.get(), kept, n, 3, 0.0f));
        ok = ok && (next.hermiteC3 = Regrown(snap.HermiteC3.get(), kept, n, 3, 0.0f));
    }
    ok = ok && (next.types = Regrown(snap.Types.get(), kept, n, 1, std::uint8_t{0}));
    if (snap.WantsRadius()) ok = ok && (next.radius = Regrown(snap.Radius.get(), kept, n, 1, 1.0f));
    if (snap.WantsRadiusRate()) ok = ok && (next.radiusRate = Regrown(snap.RadiusRate.get(), kept, n, 1, 0.0f));
    if (snap.WantsValue1()) ok = ok && (next.value1 = Regrown(snap.Value1.get(), kept, n, 1, 0.0f));
    if (snap.WantsValue1Rate()) ok = ok && (next.value1Rate = Regrown(snap.Value1Rate.get(), kept, n, 1, 0.0f));
    if (snap.WantsColors()) ok = ok && (next.colors = Regrown(snap.Colors.get(), kept, n, 4, std::uint8_t{255}));
    if (snap.WantsIds()) ok = ok && (next.ids = RegrownIds(snap.Ids.get(), kept, n));
    if (snap.WantsLongIds()) ok = ok && (next.longIds = RegrownIds(snap.LongIds.get(), kept, n));
    if (!ok) {
        LogNoMemory(n);
        return false;
    }

    snap.Positions = std::move(next.positions);
    snap.Velocities = std::move(next.velocities);
    snap.HermiteC2 = std::move(next.hermiteC2);
    snap.HermiteC3 = std::move(next.hermiteC3);
    snap.Radius = std::move(next.radius);
    snap.RadiusRate = std::move(next.radiusRate);
    snap.Value1 = std::move(next.value1);
    snap.Value1Rate = std::move(next.value1Rate);
    snap.Types = std::move(next.types);
    snap.Colors = std::move(next.colors);
    snap.Ids = std::move(next.ids);
    snap.LongIds = std::move(next.longIds);
    snap.Count = n;
    snap.RebuildView();
    return true;
}
