#include "data/SnapData.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <string>

#include "core/CommandPost.h"
#include "core/NumberFormat.h"
#include "core/Platform.h"
#include "data/ParticleArrays.h"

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

// A new array of n entries of `width` values: the first `kept` entries from `old` (when
// it exists), the rest the array's default. Null when the memory is not there.
template <typename T>
std::unique_ptr<T[]> Regrown(const ParticleArray<T>& array, const T* old, std::int64_t kept, std::int64_t n) {
    const int width = array.Components;
    std::unique_ptr<T[]> grown = NewZeroed<T>(n * width);
    if (!grown) return grown;
    const std::int64_t copied = old ? kept : 0;
    if (copied > 0) std::copy(old, old + copied * width, grown.get());
    array.FillDefault(grown.get(), copied, n);
    return grown;
}

}  // namespace

SnapData_cls::SnapData_cls(SnapSlot_cls* slot) : Slot(slot) {}

SnapData_cls::~SnapData_cls() = default;

std::int64_t SnapData_cls::BytesPerParticle() const {
    std::int64_t bytes = 0;
    ForEachParticleArray([&](const auto& array) {
        if (array.IsWanted(*this)) bytes += array.ElementBytes();
    });
    return bytes;
}

void SnapData_cls::ReleaseArrays() {
    View.reset();
    ForEachParticleArray([&](const auto& array) { (this->*array.Owned).reset(); });
    Allocated = false;
}

void SnapData_cls::RebuildView() {
    auto view = std::make_unique<SnapDataView>();
    ForEachParticleArray([&](const auto& array) { (*view).*array.InView = array.In(*this); });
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
        // Zero everywhere but the colours: readers fill what the file holds, and what a
        // short file or a missing column leaves must not be stale memory.
        ForEachParticleArray([&](const auto& array) {
            if (!ok || !array.IsWanted(*this)) return;
            using T = typename std::decay_t<decltype(array)>::Value;
            auto& owned = this->*array.Owned;
            owned = NewZeroed<T>(array.Components * n);
            ok = owned != nullptr;
            const T fill = array.AllocatedValue();
            if (ok && fill != T{}) std::fill(owned.get(), owned.get() + array.Components * n, fill);
        });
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
    SnapData_cls next;
    bool ok = true;
    ForEachParticleArray([&](const auto& array) {
        if (!ok || !array.IsWanted(snap)) return;
        auto& grown = next.*array.Owned;
        grown = Regrown(array, array.In(snap), kept, n);
        ok = grown != nullptr;
    });
    if (!ok) {
        LogNoMemory(n);
        return false;
    }
    ForEachParticleArray([&](const auto& array) { snap.*array.Owned = std::move(next.*array.Owned); });
    snap.Count = n;
    snap.RebuildView();
    return true;
}

void SetSnapDefaults(const SnapDataView& view, std::int64_t begin, std::int64_t end) {
    if (begin < 0) begin = 0;
    ForEachParticleArray([&](const auto& array) {
        if (!array.Has(PARTICLE_DERIVED)) array.FillDefault(array.In(view), begin, end);
    });
}
