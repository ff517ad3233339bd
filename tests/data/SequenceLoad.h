#pragma once
// The application's load entry with its loader, readers and snapshot sequence; Open starts
// a load as the loader dialog's open does and waits for what the first frame needs. Tests
// that use it run in a tv3test::ProcessStateTest (a load is an undo step).
#include <cstdint>
#include <string>

#include "data/DataLoadEntry.h"
#include "data/DataLoader.h"
#include "data/DataSequence.h"
#include "data/HDF5Reader.h"
#include "data/SnapSlot.h"
#include "data/ThreadFileReader.h"
#include "data/ThreadInterpolator.h"

namespace loadtest {

class SequenceLoad {
public:
    SequenceLoad() { loader.VariableNumber.value = PAIRING_BY_ID_WINDOWS; }

    // Opens `path` as data format `format` and prepares snapshot 0 at `fraction` towards
    // snapshot 1, waiting for the readers and the interpolator.
    void Open(const std::string& path, std::int32_t format, std::uint32_t interpolateType, double fraction = 0.0) {
        loader.DataType.value = format;
        loader.InterpolateType.value = interpolateType;
        loader.StartLoadFromPath(path);
        Prepare(0, fraction);
    }
    void Prepare(std::int32_t index, double fraction = 0.0) {
        sequence.PrepareSnap(index, fraction, false, true);
        entry.WaitForDataThreads();
    }
    SnapData_cls& Snapshot(std::int32_t index) { return *sequence.Slot(index).Snapshot; }

    DataLoadEntry entry{512};
    DataLoader_cls& loader = *entry.loader;
    HDF5Reader_cls& hdf5 = *entry.hdf5Reader;
    DataSequence_cls& sequence = entry.Sequence();
};

}  // namespace loadtest
