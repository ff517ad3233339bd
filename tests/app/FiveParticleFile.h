#pragma once
// Five particles in one simple binary file (time, count, then x y z and radius of each),
// the loader settings that read it, and its load into a core: what the app tests draw
// through the real loader.
#include <array>
#include <cstdint>
#include <string>

#include "app/AppCore.h"
#include "data/DataLoader.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/GrammerBase.h"
#include "tests/app/BinarySequenceLoad.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"

namespace apptest {

constexpr std::array<std::array<float, 3>, 5> kFiveParticles = {
    {{-0.6f, -0.4f, 0.0f}, {-0.3f, 0.3f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.35f, -0.3f, 0.0f}, {0.6f, 0.45f, 0.0f}}};

// Writes "five.bin" into the folder (radius 0.04 each) and returns its path; empty when
// it could not be written.
inline std::string WriteFiveParticleFile(const tv3test::TempDir& dir) {
    std::string bytes;
    tv3test::AppendBytes(bytes, 0.0f);
    tv3test::AppendBytes(bytes, static_cast<std::int32_t>(kFiveParticles.size()));
    for (const auto& p : kFiveParticles) {
        for (const float v : p) tv3test::AppendBytes(bytes, v);
        tv3test::AppendBytes(bytes, 0.04f);
    }
    const std::string file = dir.File("five.bin");
    return tv3test::WriteAll(file, bytes) ? file : std::string();
}

// The loader reads single files of that layout.
inline void ReadTimeCountPositionRadius(DataLoader_cls& loader) {
    ReadSimpleBinary(loader, false, {GRAMMAR_HEAD_TIME, GRAMMAR_HEAD_NUMBER}, {GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_RADIUS});
}

// Writes the file into the folder, reads it into the core with the loader set as above
// (its settings before in `saved`) and waits until its snapshot is ready.
inline bool LoadFiveParticleFile(AppCore& core, const tv3test::TempDir& dir, LoaderWorkingSettings& saved) {
    const std::string file = WriteFiveParticleFile(dir);
    if (file.empty()) return false;
    DataLoader_cls& loader = *core.dataLoader;
    saved = loader.Working;
    ReadTimeCountPositionRadius(loader);
    core.LoadParticleData(file);
    DataSequenceList_cls* store = core.dataSequences;
    return widgettest::PumpUntil([&] {
        store->Current()->PrepareSnap(0, 0.0, false, true);
        return store->IsSnapReady(0, 0.0, false);
    });
}

}  // namespace apptest
