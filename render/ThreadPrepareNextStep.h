#pragma once
// The worker that builds the step playback shows next into the drawer's next frame and
// sorts it into NextSortKeys, so that the next paint only swaps pointers. The drawer owns
// it and reads its results only after the done flag is set.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "data/SnapFrame.h"
#include "render/ParticleDrawer.h"

class ThreadPrepareNextStep_cls {
public:
    ThreadPrepareNextStep_cls() = default;
    // Waits for a started thread.
    ~ThreadPrepareNextStep_cls();
    ThreadPrepareNextStep_cls(const ThreadPrepareNextStep_cls&) = delete;
    ThreadPrepareNextStep_cls& operator=(const ThreadPrepareNextStep_cls&) = delete;

    // Runs Entry on a thread of its own; false when the thread cannot be created.
    bool Start();
    // Next frame refilled or built, its sort made (or marked not made), done flag set.
    void Entry();
    // The next frame's draw-order records, as the displayed frame's sort makes them, into
    // the next sort state without comparing; the selection list is read under FilterMutex.
    void SortNextFrame();

    std::atomic<std::uint8_t>* done = nullptr;
    ParticleDrawer_cls* drawer = nullptr;
    SnapData_cls* snapshot = nullptr;
    ParticleAttributeSet attributes{};
    double timeOffset = 0.0;
    double normalizedTime = 0.0;
    std::int32_t downSizing = 1;
    std::int32_t frame = 0;
    std::uint8_t sortAfterBuilding = 1;
    float eye[3] = {0, 0, 0};
    float direction[3] = {0, 0, -1};
    std::int32_t keyMode = 1;
    std::int32_t idMode = 0;
    std::unique_ptr<SortKey[]>* keys = nullptr;  // NextSortKeys
    // Taken on the GUI thread at the start, so the worker reads no settings object.
    SortSettings sortSettings;
    FrameSettings frameSettings;
    float scale[3] = {1, 1, 1};

private:
    std::thread thread_;
};
