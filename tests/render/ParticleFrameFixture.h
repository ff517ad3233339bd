#pragma once
// A small displayed frame for the draw-path tests: a snapshot of the given positions and
// radii built into a frame with the test's four render attributes (Classify= 0).
#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "tests/data/FrameAttributesFixture.h"

namespace particletest {

struct Frame {
    frametest::Attributes attributes;
    std::unique_ptr<SnapData_cls> snapshot;
    SnapFrame_cls* frame = nullptr;

    Frame() = default;
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    ~Frame() { Release(); }

    void Release() {
        if (frame != nullptr) SnapFrame_cls::Release(frame);
        frame = nullptr;
    }
    // "Classify=" of the builds: 0 draws all with type 0's attributes, 1 by the types.
    std::uint32_t classify = 0;

    // The same with the particles' types (0 .. 255) and "Classify=".
    bool Make(std::initializer_list<std::array<float, 3>> positions, std::initializer_list<float> radii,
              std::initializer_list<std::uint8_t> types, std::uint32_t classifyMode) {
        classify = classifyMode;
        if (!Make(positions, radii)) return false;
        std::int64_t i = 0;
        for (const std::uint8_t t : types) {
            if (i < snapshot->Count) snapshot->Types[i] = t;
            ++i;
        }
        return Rebuild();
    }
    // The sprite tests' scene: five particles of type 0 spread over a view of +-10, each of
    // its own radius, built with "Classify=" classifyMode.
    bool MakeFiveSprites(std::uint32_t classifyMode) {
        return Make({{-6, -4, 0}, {-3, 2, 1}, {0, 0, -1}, {4, -3, 0}, {7, 5, 3}}, {0.8f, 1.0f, 0.6f, 1.2f, 0.7f},
                    {0, 0, 0, 0, 0}, classifyMode);
    }
    // Builds the frame (again) from positions and radii; false when the build failed.
    bool Make(const std::vector<std::array<float, 3>>& positions, const std::vector<float>& radii) {
        Release();
        snapshot = std::make_unique<SnapData_cls>();
        snapshot->Kind = SNAP_INTERPOLATION_STEP;
        if (!snapshot->Allocate(static_cast<std::int64_t>(positions.size()))) return false;
        std::int64_t i = 0;
        for (const auto& p : positions) {
            for (int a = 0; a < 3; ++a) snapshot->Positions[3 * i + a] = p[static_cast<std::size_t>(a)];
            ++i;
        }
        i = 0;
        for (const float r : radii) {
            if (snapshot->Radius != nullptr && i < snapshot->Count) snapshot->Radius[i] = r;
            ++i;
        }
        return Rebuild();
    }
    // A new frame of the same snapshot (a new TimeStamp).
    bool Rebuild(std::int32_t downSizing = 1) {
        Release();
        FrameSettings settings;
        settings.classify = classify;
        frame = SnapFrame_cls::Build(snapshot.get(), attributes.pointers, 0.0f, downSizing, 0.0, 0, false, settings);
        return frame != nullptr && frame->Colors != nullptr;
    }
};

}  // namespace particletest
