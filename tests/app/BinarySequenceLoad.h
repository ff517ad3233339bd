#pragma once
// Simple binary snapshot files read through the real loader, as the app tests load the
// data they draw and play: the loader set to their columns, and a numbered sequence loaded.
#include <string>
#include <utility>
#include <vector>

#include "app/AppCore.h"
#include "data/DataLoader.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "tests/support/EventPump.h"

namespace apptest {

// The loader reads simple binary files with these head and body columns: one file alone,
// or a numbered sequence from the file opened on.
inline void ReadSimpleBinary(DataLoader_cls& loader, bool asSequence, std::vector<int> head, std::vector<int> body) {
    loader.DataType.value = DATA_FORMAT_SIMPLE_BINARY;
    loader.ReadAsSequence.value = asSequence ? 1 : 0;
    loader.SetHeadCodes(std::move(head));
    loader.SetBodyCodes(std::move(body));
    loader.CopyToWorkingSettings();
}

// Reads `firstFile` and the numbered files after it into the core as one sequence of
// simple binary snapshots with these columns (the loader's settings before in `saved`),
// and waits until the sequence lists `snapshots` files.
inline bool LoadBinarySequence(AppCore& core, const std::string& firstFile, std::vector<int> head,
                               std::vector<int> body, int snapshots, LoaderWorkingSettings& saved) {
    DataLoader_cls& loader = *core.dataLoader;
    saved = loader.Working;
    ReadSimpleBinary(loader, true, std::move(head), std::move(body));
    core.LoadParticleData(firstFile);
    DataSequenceList_cls* store = core.dataSequences;
    return tv3test::PumpUntil([&] { return store->Current() && store->Current()->SnapshotCount() == snapshots; });
}

}  // namespace apptest
