#include "data/SnapData.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <type_traits>

#include <sys/mman.h>

#include "core/CommandPost.h"
#include "core/NumberFormat.h"
#include "core/ParallelFor.h"
#include "core/Platform.h"
#include "data/ParticleArrays.h"

namespace {

// Stamps of the arrays: a counter, so no two allocations share one.
std::atomic<std::uint64_t> ArraysStampCounter{0};

// Value-initialised, so every entry starts at zero; null when the memory is not there.
template <typename T>
ParticleStore<T> NewZeroed(std::int64_t elements) {
    return ParticleStore<T>(new (std::nothrow) T[static_cast<std::size_t>(elements)]());
}

// Not initialised: the first write to fresh memory is slow here, so it is left to the
// workers that give the elements their values. Large arrays ask for huge pages.
template <typename T>
ParticleStore<T> NewUnfilled(std::int64_t elements) {
    ParticleStore<T> array(new (std::nothrow) T[static_cast<std::size_t>(elements)]);
    if (array) platform::AdviseHugePages(array.get(), static_cast<std::size_t>(elements) * sizeof(T));
    return array;
}

// From this many bytes on, a snapshot's arrays are made in one mapping of their own with
// huge pages advised: far fewer page faults and far less kernel time on the first write
// than one heap allocation per array, and the memory goes back whole when they go.
constexpr std::size_t kOneMappingBytes = 16 << 20;
constexpr std::size_t kArrayAlignment = 4096;

std::size_t AlignedArrayBytes(std::size_t bytes) { return (bytes + kArrayAlignment - 1) / kArrayAlignment * kArrayAlignment; }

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
    commandpost::PostProblem("Snapshot: particle count " + numfmt::Int(n) + " refused");
}

void LogNoMemory(std::int64_t n) {
    commandpost::PostProblem("Snapshot: not enough memory for " + numfmt::Int(n) + " particles");
}

// A new array of n entries of `width` values: the first `kept` entries from `old` (when
// it exists), the rest the array's default. Null when the memory is not there.
template <typename T>
ParticleStore<T> Regrown(const ParticleArray<T>& array, const T* old, std::int64_t kept, std::int64_t n) {
    const int width = array.Components;
    ParticleStore<T> grown = NewZeroed<T>(n * width);
    if (!grown) return grown;
    const std::int64_t copied = old ? kept : 0;
    if (copied > 0) std::copy(old, old + copied * width, grown.get());
    array.FillDefault(grown.get(), copied, n);
    return grown;
}

// The wanted arrays of n particles in one fresh mapping; false (nothing made) when they
// are too small for one or the system gives no mapping.
bool AllocateInOneMapping(SnapData_cls& snap, std::int64_t n) {
    std::size_t total = 0;
    ForEachParticleArray([&](const auto& array) {
        if (array.IsWanted(snap)) total += AlignedArrayBytes(static_cast<std::size_t>(n * array.ElementBytes()));
    });
    if (total < kOneMappingBytes) return false;
    void* memory = ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return false;
    platform::AdviseHugePages(memory, total);
    const std::shared_ptr<void> mapping(memory, [total](void* m) { ::munmap(m, total); });
    std::size_t offset = 0;
    ForEachParticleArray([&](const auto& array) {
        if (!array.IsWanted(snap)) return;
        using T = typename std::decay_t<decltype(array)>::Value;
        const std::size_t bytes = static_cast<std::size_t>(n * array.ElementBytes());
        snap.*array.Owned = ParticleStore<T>(reinterpret_cast<T*>(static_cast<unsigned char*>(memory) + offset),
                                             ParticleArrayRelease{mapping, bytes});
        offset += AlignedArrayBytes(bytes);
    });
    return true;
}

}  // namespace

void ParticleArrayRelease::GiveBackPages(void* array, std::size_t bytes) {
    // The arrays of a mapping start on page boundaries and own the pages up to the next one.
    if (bytes > 0) ::madvise(array, AlignedArrayBytes(bytes), MADV_DONTNEED);
}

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
    Unfilled = false;
    ZeroPages = false;
    Capacity = 0;
    ArraysStamp = ++ArraysStampCounter;
}

void SnapData_cls::RebuildView() {
    auto view = std::make_unique<SnapDataView>();
    ForEachParticleArray([&](const auto& array) { (*view).*array.InView = array.In(*this); });
    View = std::move(view);
    ArraysStamp = ++ArraysStampCounter;
}

bool SnapData_cls::Allocate(std::int64_t n) {
    if (!AllocateUnfilled(n)) return false;
    // In parallel, so the first write's page faults spread over the workers.
    if (View && Capacity > 0) FillAllocatedValuesParallel(*View, Capacity);
    Unfilled = false;
    ZeroPages = false;
    return true;
}

bool SnapData_cls::AllocateUnfilled(std::int64_t n, SnapData_cls* spare) {
    if (n < 0) {
        LogRefusedCount(n);
        return false;
    }
    ReleaseArrays();
    Count = n;
    if (n == 0) return true;

    if (spare && spare->HasShapeFor(*this, n)) {
        ForEachParticleArray([&](const auto& array) { this->*array.Owned = std::move(spare->*array.Owned); });
        spare->Free();
    } else {
        bool ok = FitsInMemory(n, BytesPerParticle());
        ZeroPages = ok && AllocateInOneMapping(*this, n);
        if (ok && !ZeroPages) {
            ForEachParticleArray([&](const auto& array) {
                if (!ok || !array.IsWanted(*this)) return;
                using T = typename std::decay_t<decltype(array)>::Value;
                auto& owned = this->*array.Owned;
                owned = NewUnfilled<T>(array.Components * n);
                ok = owned != nullptr;
            });
        }
        if (!ok) {
            LogNoMemory(n);
            ReleaseArrays();
            Count = 0;
            return false;
        }
    }
    Capacity = n;
    RebuildView();
    Allocated = true;
    Unfilled = true;
    return true;
}

bool SnapData_cls::HasShapeFor(const SnapData_cls& wanting, std::int64_t n) const {
    if (!Allocated || Capacity != n || n <= 0) return false;
    bool same = true;
    ForEachParticleArray([&](const auto& array) {
        same = same && (array.In(*this) != nullptr) == array.IsWanted(wanting);
    });
    return same;
}

void SnapData_cls::MoveArraysTo(SnapData_cls& spare) {
    spare.Free();
    ForEachParticleArray([&](const auto& array) { spare.*array.Owned = std::move(this->*array.Owned); });
    spare.Count = Count;
    spare.Capacity = Capacity;
    spare.Allocated = Allocated;
    spare.Unfilled = Unfilled;
    if (spare.Allocated) spare.RebuildView();
    Free();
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
    snap.Capacity = n;
    snap.RebuildView();
    return true;
}

void SetSnapDefaults(const SnapDataView& view, std::int64_t begin, std::int64_t end) {
    if (begin < 0) begin = 0;
    ForEachParticleArray([&](const auto& array) {
        if (!array.Has(PARTICLE_DERIVED)) array.FillDefault(array.In(view), begin, end);
    });
}

void SetSnapUnreadValues(const SnapDataView& view, std::int64_t begin, std::int64_t end) {
    if (begin < 0) begin = 0;
    // The computed arrays' default is zero, what the interpolation finds before it runs.
    ForEachParticleArray([&](const auto& array) { array.FillDefault(array.In(view), begin, end); });
}

void ZeroDerivedArrays(const SnapDataView& view, std::int64_t begin, std::int64_t end) {
    if (begin < 0) begin = 0;
    ForEachParticleArray([&](const auto& array) {
        if (array.Has(PARTICLE_DERIVED)) array.FillDefault(array.In(view), begin, end);
    });
}

void FillAllocatedValues(const SnapDataView& view, std::int64_t begin, std::int64_t end) {
    if (begin < 0 || end <= begin) return;
    ForEachParticleArray([&](const auto& array) {
        auto* values = array.In(view);
        if (values) std::fill(values + begin * array.Components, values + end * array.Components, array.AllocatedValue());
    });
}

void FillAllocatedValuesParallel(const SnapDataView& view, std::int64_t count) {
    ParallelFor(count, WorkersForItems,
                [&](std::int64_t begin, std::int64_t end, std::int32_t) { FillAllocatedValues(view, begin, end); });
}

void FillUnfilledSnapshot(SnapData_cls& snapshot) {
    if (!snapshot.Unfilled) return;
    if (snapshot.View) FillAllocatedValuesParallel(*snapshot.View, snapshot.Capacity);
    snapshot.Unfilled = false;
    snapshot.ZeroPages = false;
}
