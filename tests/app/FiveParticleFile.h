#pragma once
// Five particles in one simple binary file (time, count, then x y z and radius of each),
// the loader settings that read it, and its load into a core: what the app tests draw
// through the real loader.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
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

// Writes a file of `count` particles in that layout, particle i at `particle(i)` (x, y, z,
// radius), at `time`.
inline bool WriteParticleFile(const std::string& file, std::int32_t count,
                              const std::function<std::array<float, 4>(std::int32_t)>& particle, float time = 0.0f) {
    std::string bytes;
    bytes.reserve(8 + 16 * static_cast<std::size_t>(std::max(count, 0)));
    tv3test::AppendBytes(bytes, time);
    tv3test::AppendBytes(bytes, count);
    for (std::int32_t i = 0; i < count; ++i) {
        for (const float v : particle(i)) tv3test::AppendBytes(bytes, v);
    }
    return tv3test::WriteAll(file, bytes);
}

// Writes "five.bin" into the folder (radius 0.04 each) and returns its path; empty when
// it could not be written.
inline std::string WriteFiveParticleFile(const tv3test::TempDir& dir) {
    const std::string file = dir.File("five.bin");
    const bool written = WriteParticleFile(file, static_cast<std::int32_t>(kFiveParticles.size()), [](std::int32_t i) {
        const auto& p = kFiveParticles[static_cast<std::size_t>(i)];
        return std::array<float, 4>{p[0], p[1], p[2], 0.04f};
    });
    return written ? file : std::string();
}

// The loader reads single files of that layout.
inline void ReadTimeCountPositionRadius(DataLoader_cls& loader) {
    ReadSimpleBinary(loader, false, {GRAMMAR_HEAD_TIME, GRAMMAR_HEAD_NUMBER}, {GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_RADIUS});
}

// `count` points over most of the view (a grid of 1500 x 2000, repeated beyond), radius
// 0.001: drawn as large points, a draw of seconds on a software rasteriser.
inline bool WritePointGrid(const std::string& file, std::int32_t count) {
    return WriteParticleFile(file, count, [](std::int32_t i) {
        return std::array<float, 4>{-0.9f + 1.8f * static_cast<float>(i % 1500) / 1500.0f,
                                    -0.9f + 1.8f * static_cast<float>(i / 1500 % 2000) / 2000.0f, 0.0f, 0.001f};
    });
}

// Reads a file of that layout into the core with the loader set as above (its settings
// before in `saved`) and waits until its snapshot is ready.
inline bool LoadParticleFile(AppCore& core, const std::string& file, LoaderWorkingSettings& saved,
                             std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    DataLoader_cls& loader = *core.dataLoader;
    saved = loader.Working;
    ReadTimeCountPositionRadius(loader);
    core.LoadParticleData(file);
    DataSequenceList_cls* store = core.dataSequences;
    return widgettest::PumpUntil(
        [&] {
            store->Current()->PrepareSnap(0, 0.0, false, true);
            return store->IsSnapReady(0, 0.0, false);
        },
        limit);
}

// Writes the five particles into the folder, reads them into the core as above and waits
// until their snapshot is ready.
inline bool LoadFiveParticleFile(AppCore& core, const tv3test::TempDir& dir, LoaderWorkingSettings& saved) {
    const std::string file = WriteFiveParticleFile(dir);
    return !file.empty() && LoadParticleFile(core, file, saved);
}

}  // namespace apptest
