/*
 * Chooses the reader for a data type from a table and offers checks on the snapshot a read has
 * filled. MakeSnapshotReader walks the table and lets the matching row construct its reader from
 * the loader's settings. The remaining functions give guarded access to a snapshot's arrays and
 * count, and search them in parallel for values that are not finite.
 */
#include "data/SnapshotReader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "core/ParallelFor.h"
#include "data/BinarySnapReader.h"
#include "data/DataLoader.h"
#include "data/GrammerBase.h"
#include "data/HDF5Reader.h"
#include "data/PDCReader.h"
#include "data/ThreadAsciiReader.h"

namespace {

using ReaderMaker = std::unique_ptr<SnapshotReader> (*)(const DataLoader_cls& loader);

// One row per data type: the reader that reads its files.
struct SnapshotFormat {
    std::int32_t DataType;
    ReaderMaker Make;
};

// Returns the base pointer type, so each lambda in the table has exactly the signature of
// ReaderMaker and converts to a plain function pointer.
template <typename Reader, typename... Args>
std::unique_ptr<SnapshotReader> NewReader(Args&&... args) {
    return std::make_unique<Reader>(std::forward<Args>(args)...);
}

// Both HDF5 data types share one reader class and differ only in the flag.
std::unique_ptr<SnapshotReader> MakeHDF5(const DataLoader_cls& loader, bool vesk) {
    const LoaderWorkingSettings& w = loader.Working;
    return NewReader<HDF5SnapshotReader>(loader.hdf5Reader, vesk, w.PNumLimit, w.VariableNumber, w.SearchLimit);
}

// A new data type needs a row here; the lambdas must stay without captures to fit the function
// pointer.
const SnapshotFormat kSnapshotFormats[] = {
    {DATA_FORMAT_SIMPLE_BINARY, [](const DataLoader_cls& l) { return NewReader<BinarySnapshotReader>(GrammarLayoutOf(l.Working)); }},
    {DATA_FORMAT_SIMPLE_ASCII, [](const DataLoader_cls& l) { return NewReader<AsciiSnapshotReader>(GrammarLayoutOf(l.Working)); }},
    {DATA_FORMAT_HDF5_SIMPLE, [](const DataLoader_cls& l) { return MakeHDF5(l, false); }},
    {DATA_FORMAT_HDF5_VESK, [](const DataLoader_cls& l) { return MakeHDF5(l, true); }},
    {DATA_FORMAT_MAYA_PDC, [](const DataLoader_cls& l) { return NewReader<PDCSnapshotReader>(l.pdcReader); }},
};

}  // namespace

std::unique_ptr<SnapshotReader> MakeSnapshotReader(const DataLoader_cls& loader) {
    return MakeSnapshotReader(loader, loader.Working.DataType);
}

// Null for a type without a row, so the caller must test the result.
std::unique_ptr<SnapshotReader> MakeSnapshotReader(const DataLoader_cls& loader, std::int32_t dataType) {
    for (const SnapshotFormat& format : kSnapshotFormats) {
        if (format.DataType == dataType) return format.Make(loader);
    }
    return nullptr;
}

// Copies the view, not the particle arrays, so its pointers are good only while the snapshot keeps
// them. Unallocated snapshots give an empty view.
SnapDataView SnapshotArrays(const SnapData_cls& snapshot) {
    return snapshot.Allocated && snapshot.View ? *snapshot.View : SnapDataView{};
}

// Tests the same condition as SnapshotArrays, so a positive count comes only with a view; a
// negative Count gives 0.
std::int64_t SnapshotParticles(const SnapData_cls& snapshot) {
    return snapshot.Allocated && snapshot.View ? std::max<std::int64_t>(0, snapshot.Count) : 0;
}

std::int64_t FirstNonFiniteParticle(const SnapDataView& view, std::int64_t count) {
    if (count <= 0) return -1;
    // Starting at count stands for none found. Workers only ever lower it, so bad particles 7 and
    // 3 give 3 whichever is met first.
    std::atomic<std::int64_t> first{count};
    ParallelFor(count, WorkersForItems, [&](std::int64_t begin, std::int64_t end, int) {
        for (const float* values : {view.Positions, view.Velocities}) {
            if (!values) continue;
            // A stale relaxed read costs only some extra steps, because the exchange below decides
            // with the real value.
            for (std::int64_t i = begin; i < end && i < first.load(std::memory_order_relaxed); ++i) {
                if (std::isfinite(values[3 * i]) && std::isfinite(values[3 * i + 1]) && std::isfinite(values[3 * i + 2])) {
                    continue;
                }
                std::int64_t seen = first.load();
                // A failed exchange reloads seen, so the loop ends once i is stored or another
                // worker has a smaller index.
                while (i < seen && !first.compare_exchange_weak(seen, i)) {
                }
                // Later particles of this block cannot lower the result, but the velocities may
                // still hold an earlier one and are scanned next.
                break;
            }
        }
    });
    return first.load() < count ? first.load() : -1;
}
