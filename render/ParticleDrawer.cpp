#include "render/ParticleDrawer.h"

#include <functional>
#include <mutex>
#include <utility>

#include "core/CommandItem.h"
#include "core/CommandPost.h"
#include "core/LongTaskAbort.h"
#include "core/NumberFormat.h"
#include "core/Preference.h"
#include "data/DataSequence.h"
#include "data/DrawTypes.h"
#include "data/SnapData.h"
#include "data/SnapSlot.h"
#include "params/KeyTiming.h"
#include "params/TimeLine.h"
#include "render/DrawOptionSettings.h"
#include "render/GLAttribute.h"
#include "render/ThreadPrepareNextStep.h"
#include "viewmodel/CameraView.h"

SnapFrame_cls* DisplayedFrame = nullptr;
std::unique_ptr<SortKey[]> DisplayedSortKeys;
std::unique_ptr<SortKey[]> NextSortKeys;
std::int32_t DrawCount = 0;

namespace {

// The worker may be running a script that loops: the wait keeps the Abort button live.
void WaitForDone(const std::atomic<std::uint8_t>& done) {
    WaitPollingAbort([&done] { return done.load() != 0; });
}

// The paint's waits for the worker, before the frame's first point: the status bar keeps
// showing the frame begun (it may be a long build, or a long script), as the draw's own
// progress checks do.
void WaitInPaint(const std::function<bool()>& ready) {
    WaitPollingAbort([&ready] {
        PollLongTaskAbort();
        return ready();
    });
}

bool FrameHasIds(const SnapFrame_cls& frame) { return frame.Ids != nullptr || frame.LongIds != nullptr; }

SortKeyInput KeyInputOf(const FrameSortJob& job) {
    const SnapFrame_cls& frame = *job.frame;
    SortKeyInput input;
    input.count = frame.Count;
    input.downSizing = job.settings.downSizing;
    input.positions = frame.Positions;
    input.classes = frame.Types;
    input.ids = frame.Ids;
    input.longIds = frame.LongIds;
    for (int a = 0; a < 3; ++a) {
        input.eye[a] = job.eye[a];
        input.direction[a] = job.direction[a];
        input.scale[a] = job.scale[a];
    }
    input.sortOrder = job.settings.sortOrder;
    input.keyMode = job.keyMode;
    input.idMode = job.idMode;
    return input;
}

// The time a frame of the snapshot at this offset would have; the frame stores its offset
// as a float, so the comparison must too.
double FrameTimeFor(const SnapData_cls* snapshot, double timeOffset) {
    return SnapFrame_cls::TimeOf(snapshot, static_cast<float>(timeOffset));
}

// Refills `frame` in place when it has as many particles, else releases it and builds a
// new one; returns the frame that holds the step.
SnapFrame_cls* RefillOrBuild(SnapFrame_cls* frame, SnapData_cls* snapshot, const FrameAttributes& attributes,
                             double timeOffset, std::int32_t downSizing, double nt, std::int32_t frameNumber,
                             bool current, const FrameSettings& settings) {
    const float x = static_cast<float>(timeOffset);
    if (frame != nullptr && frame->Update(snapshot, attributes, x, downSizing, nt, frameNumber, current, settings)) {
        return frame;
    }
    SnapFrame_cls::Release(frame);
    return SnapFrame_cls::Build(snapshot, attributes, x, downSizing, nt, frameNumber, current, settings);
}

}  // namespace

FrameAttributes FrameAttributesOf(const ParticleAttributeSet& attributes) {
    FrameAttributes frame{};
    for (std::size_t t = 0; t < attributes.size(); ++t) frame[t] = attributes[t];
    return frame;
}

// ---- the drawer ----

ParticleDrawer_cls::ParticleDrawer_cls()
    : currentSortState(std::make_unique<ZSortState_cls>()), nextSortState(std::make_unique<ZSortState_cls>()) {}

ParticleDrawer_cls::~ParticleDrawer_cls() {
    ReleaseFrames();
    gl.reset();
    DisplayedSortKeys.reset();
    NextSortKeys.reset();
    DrawCount = 0;
}

void ParticleDrawer_cls::ForgetWorker() {
    worker.reset();  // finished: joins at once
    workerDone = 0;
    preparedFrame = -1;
    preparedNormalizedTime = -1.0;
    preparedTimeOffset = -1.0;
}

void ParticleDrawer_cls::WaitForWorker() {
    if (!worker) return;
    WaitForDone(workerDone);
    ForgetWorker();
}

void ParticleDrawer_cls::ReleaseFrames() {
    WaitForWorker();
    SnapFrame_cls::Release(DisplayedFrame);
    DisplayedFrame = nullptr;
    SnapFrame_cls::Release(nextFrame);
    nextFrame = nullptr;
    DrawCount = 0;
}

void ParticleDrawer_cls::ReleaseFramesOf(const SnapData_cls& snapshot) {
    WaitForWorker();
    if (DisplayedFrame != nullptr && DisplayedFrame->Source == &snapshot) {
        SnapFrame_cls::Release(DisplayedFrame);
        DisplayedFrame = nullptr;
        DrawCount = 0;
    }
    if (nextFrame != nullptr && nextFrame->Source == &snapshot) {
        SnapFrame_cls::Release(nextFrame);
        nextFrame = nullptr;
    }
}

void ParticleDrawer_cls::SetSortView(const float eye[3], const float direction[3], const float facing[3],
                                     const float up[3]) {
    for (int a = 0; a < 3; ++a) {
        eyePosition[a] = eye[a];
        eyeInCopy[a] = eye[a];
        viewDirection[a] = direction[a];
        billboardFacing[a] = facing[a];
        billboardUp[a] = up[a];
    }
}

void ParticleDrawer_cls::UpdateInverseScale() {
    // The one place the DataBox filter's scale enters the drawing: without the filter (or
    // its service) every axis is 1.
    float scale[3] = {1.0f, 1.0f, 1.0f};
    if (!services.dataBoxScale || !services.dataBoxScale(scale)) scale[0] = scale[1] = scale[2] = 1.0f;
    inverseScale = InverseScaleOf(scale);
    for (int a = 0; a < 3; ++a) dataBoxScale[a] = 1.0f / inverseScale.diagonal[a];
}

EnsembleSampling ParticleDrawer_cls::SamplingFor(std::int32_t sample) const {
    const TimeLine_cls* line = services.timeLine;
    if (line == nullptr) return EnsembleSampling{};
    return EnsembleSamplingOf(line->TimeUseEnsemble.value, line->EnsembleDownsize.value, line->blurSamples, sample);
}

SortSettings ParticleDrawer_cls::CurrentSortSettings() const {
    SortSettings settings;
    if (const DrawOptionSettings* options = services.drawOptions) {
        settings.downSizing = options->DownSizing.value;
        settings.classify = options->Classify.value;
        settings.sortOrder = options->SortOrder.value;
    }
    return settings;
}

FrameSettings ParticleDrawer_cls::CurrentFrameSettings() const {
    FrameSettings settings = services.frameSettings ? services.frameSettings() : FrameSettings{};
    settings.classify = CurrentSortSettings().classify;
    settings.downsizeType = DownsizeTypePreference();
    return settings;
}

std::uint32_t ParticleDrawer_cls::DownsizeTypePreference() const {
    return services.preferences ? services.preferences->downsizeType.value : 0u;
}

std::uint32_t ParticleDrawer_cls::BeforeInterpPreference() const {
    return services.preferences ? services.preferences->beforeInterp.value : 1u;
}

// ---- the sort shared by the displayed and the next frame ----

void ReserveFrameSortKeys(const FrameSortJob& job) {
    const bool byId = job.idMode == 1;
    const std::int32_t capacity = SortKeyCapacity(job.frame->Count, job.settings.downSizing, byId);
    if (*job.keys && *job.capacity == capacity) return;
    *job.keys = AllocateSortKeys(capacity);
    *job.capacity = capacity;
    job.state->listValid = 0;
}

std::int32_t RunFrameSort(const FrameSortJob& job, bool sameVisibility, bool nextFrameRules) {
    ZSortState_cls& state = *job.state;
    SortKey* keys = job.keys->get();
    const SnapFrame_cls& frame = *job.frame;
    const SortKeyInput input = KeyInputOf(job);
    const std::int32_t n = frame.Count / SortStep(job.settings.downSizing);
    const bool cachedResultValid = sameVisibility && state.reason != 1;
    const SortStopCheck stop = job.checksAbort ? &PreparationMustStop : nullptr;
    const auto stopped = [stop] { return stop != nullptr && stop(); };
    // The visibility pass over the records, unless the check between the passes stops first.
    const auto visiblePart = [&](std::int32_t records) {
        if (stopped()) return kSortStopped;
        const std::int32_t visible = RunVisibilityPass(keys, frame, records, job.normalizedTime, state);
        return stopped() ? kSortStopped : visible;
    };
    switch (job.settings.sortOrder) {
    case SORT_DESCENDING:
    case SORT_ASCENDING:
    case SORT_BY_TYPE: {
        state.listValid = 0;
        state.randomValid = 0;
        const std::int32_t visible = visiblePart(PrepareSortKeys(keys, input));
        if (visible == kSortStopped) return kSortStopped;
        SortKeysForDraw(keys, visible, job.scratch, stop);
        return stopped() ? kSortStopped : visible;
    }
    case SORT_RANDOM: {
        if (state.randomValid && cachedResultValid) return state.keyCount;
        state.listValid = 0;
        state.randomValid = 1;
        const std::int32_t length = MakeSortIndexList(keys, input);
        ShuffleSortKeys(keys, length, *job.random);
        return visiblePart(length);
    }
    default: {
        // "No Sort"; an order no page offers (a damaged file) is taken as it.
        if (!nextFrameRules && state.listValid && cachedResultValid) return state.keyCount;
        // A list chosen by id belongs to its frame's ids: it is never carried to another frame.
        std::int32_t length;
        if (state.listValid && job.idMode == 0 && (nextFrameRules || state.keyCount == n)) {
            length = n;  // the last pass removed nothing: the list is still whole
        } else {
            length = MakeSortIndexList(keys, input);
            state.listValid = 1;
            state.randomValid = 0;
        }
        const std::int32_t visible = visiblePart(length);
        if (nextFrameRules && visible != n) state.listValid = 0;
        return visible;
    }
    }
}

void ParticleDrawer_cls::SortDisplayedFrame(SnapFrame_cls& frame) {
    ZSortState_cls& state = *currentSortState;
    FrameSortJob job;
    job.frame = &frame;
    job.keys = &DisplayedSortKeys;
    job.capacity = &currentKeyCapacity;
    job.state = &state;
    job.settings = CurrentSortSettings();
    job.idMode = FrameHasIds(frame) ? static_cast<std::int32_t>(DownsizeTypePreference()) : 0;
    job.keyMode = KeyMode;
    for (int a = 0; a < 3; ++a) {
        job.eye[a] = eyeInCopy[a];
        job.direction[a] = viewDirection[a];
        job.scale[a] = dataBoxScale[a];
    }
    job.normalizedTime = CurrentNormalizedTime.load();
    job.scratch = &displayedScratch;
    job.random = &displayedRandom;

    const bool unchanged = state.CheckAndStore(frame, job.settings, job.eye, job.direction, KeyMode, job.idMode) == 1;
    // Lists made for another downsizing or id choice select other particles.
    if (state.reason == 2 || state.reason == 7) {
        state.listValid = 0;
        state.randomValid = 0;
    }
    const bool sameVisibility = state.SameVisibility(job.normalizedTime);
    if (unchanged && sameVisibility && DisplayedSortKeys) {
        DrawCount = state.keyCount;
        return;
    }
    ReserveFrameSortKeys(job);
    job.checksAbort = true;
    const std::int32_t result = RunFrameSort(job, sameVisibility, false);
    if (result == kSortStopped) {
        // Nothing to draw; the next paint sorts again.
        state.listValid = 0;
        state.randomValid = 0;
        state.keyCount = 0;
        DepthSortPending = true;
        DrawCount = 0;
        return;
    }
    DepthSortPending = false;
    state.keyCount = result;
    DrawCount = result;
}

// ---- the paint's preparation ----

namespace {

struct NextStep {
    bool changed = false;
    std::int32_t frame = 0;
    std::int32_t subFrame = 0;
    std::int32_t dataIndex = 0;
    double normalizedTime = 0.0;
    double timeOffset = 0.0;
};

NextStep NextPlayStep(const TimeLine_cls& timeLine, DataSequence_cls& sequence) {
    NextStep next;
    next.changed = timeLine.GetNextPlayPosition(next.frame, next.subFrame);
    const int sample = timeLine.NextBlurSample();
    const int dataFrame = timeLine.GetDataFrame(next.frame, next.subFrame);
    next.dataIndex = sequence.ClampIndex(dataFrame);
    next.normalizedTime = timeLine.GetNormalizedTime(next.frame, next.subFrame, sample);
    const double slotTime = sequence.Slot(next.dataIndex).Time;
    const double followingTime = sequence.Slot(next.dataIndex + 1).Time;
    next.timeOffset =
        (followingTime - slotTime) * (timeLine.GetDataTime(next.frame, next.subFrame, sample) - dataFrame);
    return next;
}

// The key kind the worker sorts the next frame with (the draw's own rule differs for
// Bill+Sphere and Bill+Object, whose prepared sorts the take-over then rejects).
std::int32_t WorkerKeyMode(const GLAttribute_cls* attribute) {
    if (attribute == nullptr) return 1;
    const bool facing = DrawTypeRow(attribute->DrawType.value).workerSortsFacing;
    return facing && attribute->DrawQuality.value != 0 ? 0 : 1;
}

void AppendOffsets(std::string& log, std::int32_t frame, std::int32_t prepared, double offset, double preparedOffset) {
    log += numfmt::Int(frame) + " and " + numfmt::Int(prepared) + "  DT " + numfmt::General(offset) + " and " +
           numfmt::General(preparedOffset);
}

void PostLogText(std::string& log) {
    if (log.empty()) return;
    commandpost::PostLog(log);
    log.clear();
}

bool NeedsRebuild(ParticleDrawer_cls& drawer, const SnapData_cls* snapshot, const ParticleAttributeSet& attributes,
                  double timeOffset, std::int32_t frame, const SortSettings& settings) {
    bool rebuild = false;
    const SnapFrame_cls* shown = DisplayedFrame;
    if (shown == nullptr) rebuild = true;
    if (FrameRebuildPending.exchange(false)) rebuild = true;
    if (shown != nullptr) {
        if (shown->Time != FrameTimeFor(snapshot, timeOffset)) rebuild = true;
        // Another snapshot at the same time, or the same one read again: the frame's
        // borrowed arrays are not these.
        if (shown->Source != snapshot || shown->SourceStamp != snapshot->ArraysStamp) rebuild = true;
        // A frame built with every particle serves every downsizing.
        if (shown->DownSizing != 1 && shown->DownSizing != SortStep(settings.downSizing)) rebuild = true;
        if (shown->Frame != frame && settings.classify == 2) rebuild = true;
    }
    for (GLAttribute_cls* attribute : attributes) {
        if (attribute == nullptr) continue;
        std::string text = attribute->SignatureText();
        if (attribute->NeedsRefresh(text)) rebuild = true;
        attribute->signature = std::move(text);
    }
    std::string listText = drawer.services.selectionListText ? drawer.services.selectionListText() : std::string();
    if (listText != drawer.LastListText) {
        rebuild = true;
        drawer.LastListText = std::move(listText);
    }
    return rebuild;
}

// The prepared frame becomes the displayed one, with its sort when it fits the view.
void TakeOverPreparedFrame(ParticleDrawer_cls& drawer, std::string& log) {
    WaitInPaint([&drawer] { return drawer.workerDone.load() != 0; });
    drawer.worker.reset();
    std::swap(DisplayedFrame, drawer.nextFrame);
    if (DisplayedFrame != nullptr) {
        DisplayedFrame->IsCurrent = 1;
        CurrentSnapFrame.store(DisplayedFrame);
    }
    if (drawer.nextFrame != nullptr) drawer.nextFrame->IsCurrent = 0;
    NextSnapFrame.store(drawer.nextFrame);
    drawer.workerDone = 0;
    drawer.preparedFrame = -1;
    drawer.preparedNormalizedTime = -1.0;
    drawer.preparedTimeOffset = -1.0;

    ZSortState_cls& prepared = *drawer.nextSortState;
    const std::int32_t idMode = DisplayedFrame != nullptr && FrameHasIds(*DisplayedFrame)
                                    ? static_cast<std::int32_t>(drawer.DownsizeTypePreference())
                                    : 0;
    const int valid = DisplayedFrame != nullptr
                          ? prepared.CheckAndStore(*DisplayedFrame, drawer.CurrentSortSettings(), drawer.eyePosition,
                                                   drawer.viewDirection, drawer.KeyMode, idMode)
                          : 0;
    if (valid == 1 && NextSortKeys) {
        std::swap(DisplayedSortKeys, NextSortKeys);
        std::swap(drawer.currentKeyCapacity, drawer.nextKeyCapacity);
        std::swap(drawer.currentSortState, drawer.nextSortState);
        log += " : ZSort Success Sorted - type " + numfmt::Int(drawer.currentSortState->keyMode);
    } else {
        NextSortKeys.reset();
        drawer.nextKeyCapacity = -1;
        log += " Zsort Failed :" + numfmt::Int(prepared.reason) + " @ " + prepared.reasonText;
    }
}

void StartNextStep(ParticleDrawer_cls& drawer, SnapData_cls* snapshot, const ParticleAttributeSet& attributes,
                   double timeOffset, std::int32_t frame, TimeLine_cls& timeLine, const ViewCameraRecord& viewPoses,
                   const SortSettings& settings, std::string& log) {
    // An abort by hand in this paint (its waits for the worker poll the button) ends playback
    // here: a worker for the step after would run the stopped script again in the background.
    // Under Auto Abort playback goes on, each step cut to about a second.
    if (AbortStopsPlayback()) return;
    if (!timeLine.playing || drawer.worker || drawer.BeforeInterpPreference() == 0) return;
    DataSequence_cls* sequence = snapshot->Slot != nullptr ? snapshot->Slot->Sequence : nullptr;
    if (sequence == nullptr) return;
    const NextStep next = NextPlayStep(timeLine, *sequence);
    if (!next.changed) return;
    SnapSlot_cls& slot = sequence->Slot(next.dataIndex);
    if (!slot.IsReady(next.timeOffset != 0.0)) return;
    SnapData_cls* nextSnapshot = slot.Snapshot.get();
    if (nextSnapshot == nullptr || nextSnapshot->Count <= 0) return;
    const bool differs = nextSnapshot != snapshot || next.timeOffset != timeOffset ||
                         (settings.classify == 2 && next.frame != frame);
    if (!differs) return;

    drawer.workerDone = 0;
    auto worker = std::make_unique<ThreadPrepareNextStep_cls>();
    worker->done = &drawer.workerDone;
    worker->drawer = &drawer;
    worker->snapshot = nextSnapshot;
    worker->keys = &NextSortKeys;
    worker->attributes = attributes;
    worker->timeOffset = next.timeOffset;
    worker->downSizing = settings.downSizing;
    worker->normalizedTime = next.normalizedTime;
    worker->frame = next.frame;
    worker->sortAfterBuilding = 1;
    const Pose& pose = viewPoses.nextDataRenderPose;
    for (int a = 0; a < 3; ++a) {
        worker->eye[a] = static_cast<float>(pose.position[a]);
        worker->direction[a] = static_cast<float>(pose.orientation.direction[a]);
        worker->scale[a] = drawer.dataBoxScale[a];
    }
    worker->keyMode = WorkerKeyMode(attributes[0]);
    worker->idMode = static_cast<std::int32_t>(drawer.DownsizeTypePreference());
    worker->sortSettings = settings;
    worker->frameSettings = drawer.CurrentFrameSettings();

    // The prepared values are set before the thread runs: the worker never reads them.
    drawer.preparedFrame = next.frame;
    drawer.preparedNormalizedTime = next.normalizedTime;
    drawer.preparedTimeOffset = next.timeOffset;
    ThreadPrepareNextStep_cls& started = *worker;
    drawer.worker = std::move(worker);
    const bool running = drawer.services.startWorker ? drawer.services.startWorker(started) : started.Start();
    if (!running) {
        // Nothing pending: the next paint builds its frame directly.
        drawer.worker.reset();
        drawer.workerDone = 0;
        drawer.preparedFrame = -1;
        drawer.preparedNormalizedTime = -1.0;
        drawer.preparedTimeOffset = -1.0;
        return;
    }
    log += "PrepareNextStep " + numfmt::Int(next.frame);
}

}  // namespace

void PrepareParticleFrame(ParticleDrawer_cls& drawer, SnapData_cls* snapshot, const ParticleAttributeSet& attributes,
                          double timeOffset, double normalizedTime, std::int32_t frame, TimeLine_cls& timeLine,
                          const ViewCameraRecord& viewPoses) {
    if (snapshot == nullptr) return;
    const SortSettings settings = drawer.CurrentSortSettings();
    std::string log;
    bool tookOver = false;
    if (NeedsRebuild(drawer, snapshot, attributes, timeOffset, frame, settings)) {
        if (timeLine.playing) {
            const bool prepared = drawer.worker && drawer.preparedFrame.load() == frame &&
                                  drawer.preparedNormalizedTime.load() == normalizedTime &&
                                  drawer.preparedTimeOffset.load() == timeOffset;
            if (prepared) {
                log += "Precalc Sccess";
                AppendOffsets(log, frame, drawer.preparedFrame, timeOffset, drawer.preparedTimeOffset);
                TakeOverPreparedFrame(drawer, log);
                tookOver = true;
            } else if (drawer.BeforeInterpPreference() == 1) {
                log += "Precalc Fail";
                AppendOffsets(log, frame, drawer.preparedFrame, timeOffset, drawer.preparedTimeOffset);
            }
        }
        PostLogText(log);
        if (!tookOver) {
            // The worker may still build the next frame (a looping script in it included).
            WaitInPaint([&drawer] { return drawer.buildMutex.try_lock(); });
            const std::lock_guard<std::mutex> lock(drawer.buildMutex, std::adopt_lock);
            FrameSettings paintBuild = drawer.CurrentFrameSettings();
            paintBuild.checksAbort = true;
            DisplayedFrame = RefillOrBuild(DisplayedFrame, snapshot, FrameAttributesOf(attributes), timeOffset,
                                           settings.downSizing, normalizedTime, frame, true, paintBuild);
            // A build an abort stopped is no frame: the paint draws none, the next builds it.
            if (DisplayedFrame != nullptr && DisplayedFrame->Stopped) {
                SnapFrame_cls::Release(DisplayedFrame);
                DisplayedFrame = nullptr;
                DrawCount = 0;
            }
        }
        // A taken-over frame was wrapped by the worker before its sort.
        if (!tookOver && DisplayedFrame != nullptr && drawer.services.wrapPeriodic) {
            drawer.services.wrapPeriodic(*DisplayedFrame);
        }
    }

    if (drawer.services.refreshInformationPage) drawer.services.refreshInformationPage(snapshot);
    if (drawer.worker && drawer.workerDone.load() == 1) drawer.WaitForWorker();
    StartNextStep(drawer, snapshot, attributes, timeOffset, frame, timeLine, viewPoses, settings, log);
    PostLogText(log);
}
