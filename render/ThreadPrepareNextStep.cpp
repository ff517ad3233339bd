#include "render/ThreadPrepareNextStep.h"

#include <mutex>
#include <system_error>

#include "data/FilterMutex.h"
#include "data/SnapData.h"

ThreadPrepareNextStep_cls::~ThreadPrepareNextStep_cls() {
    if (thread_.joinable()) thread_.join();
}

bool ThreadPrepareNextStep_cls::Start() {
    try {
        thread_ = std::thread([this] { Entry(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void ThreadPrepareNextStep_cls::Entry() {
    {
        const std::lock_guard<std::mutex> lock(drawer->buildMutex);
        const float x = static_cast<float>(timeOffset);
        const FrameAttributes frameAttributes = FrameAttributesOf(attributes);
        SnapFrame_cls* next = drawer->nextFrame;
        if (next == nullptr ||
            !next->Update(snapshot, frameAttributes, x, downSizing, normalizedTime, frame, false, frameSettings)) {
            SnapFrame_cls::Release(next);
            next = SnapFrame_cls::Build(snapshot, frameAttributes, x, downSizing, normalizedTime, frame, false,
                                        frameSettings);
        }
        drawer->nextFrame = next;
    }
    // Wrapped before its sort, so the sorted keys match the positions that are drawn; the
    // wrap takes FilterMutex itself.
    if (drawer->nextFrame != nullptr && drawer->services.wrapPeriodic) drawer->services.wrapPeriodic(*drawer->nextFrame);
    if (sortAfterBuilding == 1) {
        SortNextFrame();
    } else {
        drawer->nextSortState->frameStamp = ZSortState_cls::kNotProcessed;
    }
    done->store(1);
}

void ThreadPrepareNextStep_cls::SortNextFrame() {
    SnapFrame_cls& next = *drawer->nextFrame;
    ZSortState_cls& state = *drawer->nextSortState;
    const bool hasIds = next.Ids != nullptr || next.LongIds != nullptr;
    const std::int32_t effectiveIdMode = hasIds ? idMode : 0;
    // Lists made for another downsizing or id choice select other particles; a shuffle
    // belongs to the frame it was made for (the displayed frame's rule: a new frame
    // reshuffles), and the next frame is always a new one.
    if (state.downSizing != sortSettings.downSizing || state.idMode != effectiveIdMode) state.listValid = 0;
    if (state.frameStamp != next.TimeStamp) state.randomValid = 0;
    state.Store(next, sortSettings, eye, direction, keyMode, effectiveIdMode);

    FrameSortJob job;
    job.frame = &next;
    job.keys = keys;
    job.capacity = &drawer->nextKeyCapacity;
    job.state = &state;
    job.settings = sortSettings;
    job.idMode = effectiveIdMode;
    job.keyMode = keyMode;
    for (int a = 0; a < 3; ++a) {
        job.eye[a] = eye[a];
        job.direction[a] = direction[a];
        job.scale[a] = scale[a];
    }
    job.normalizedTime = normalizedTime;
    job.scratch = &drawer->nextScratch;
    job.random = &drawer->nextRandom;
    ReserveFrameSortKeys(job);
    // The visibility pass reads the selection list, which the GUI thread may be freeing a
    // filter of.
    const std::lock_guard<std::mutex> lock(FilterMutex);
    const bool sameVisibility = state.SameVisibility(normalizedTime);
    state.keyCount = RunFrameSort(job, sameVisibility, true);
}
