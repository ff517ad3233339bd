/*
 * Splits a frame's particles into contiguous blocks and classifies them on several workers that
 * fill one shared class array. A task object per block carries what its worker needs; the tasks
 * are built on the calling thread and then run together. The process-wide mutex is held until the
 * run has ended, so a settings object's records serve one classification at a time. A frame build
 * comes in through a settings copy of its own.
 */
#include "scripting/ThreadLuaClassify.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/LuaSandbox.h"
#include "core/ParallelFor.h"
#include "core/ThreadCount.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "render/DrawOptionSettings.h"
#include "scripting/ClassifyScript.h"

namespace {

// Serialises whole classifications.
std::mutex ClassificationMutex;

}  // namespace

ThreadLuaClassify_cls::ThreadLuaClassify_cls(std::atomic<bool>* doneFlag, int index, ParticleExprStates* record,
                                             std::string text, bool current, const ExpressionBlock& range,
                                             std::uint8_t* out)
    : done(doneFlag),
      worker(index),
      states(record),
      expression(std::move(text)),
      currentFrame(current),
      block(range),
      classes(out) {}

void ThreadLuaClassify_cls::Entry() {
    CompileClassifyScript(*states, worker, currentFrame ? 1 : 0, expression);
    RunClassifyScript(*states, worker, block, classes);
    states->Close(worker);
    // Stored last: a true flag means the block's classes are written and the slot is closed.
    done->store(true);
}

void ClassifyParticlesParallel(DrawOptionSettings& settings, SnapFrame_cls& frame, std::uint8_t* classes) {
    // The workers stop together: at an abort asked for since the classification was asked
    // for, and at auto abort's time when the GUI thread waits for them.
    luasandbox::ScriptPass pass;
    // Taken after the pass was made, so an abort asked for during the wait for this lock still
    // counts.
    const std::lock_guard<std::mutex> lock(ClassificationMutex);
    const std::int64_t n = frame.Count;
    if (n <= 0 || classes == nullptr) return;
    std::int32_t workers = 1;
    // Sets workers as well. The clamp below can only lower that count, so w still indexes a valid
    // flag.
    WorkerDoneFlags done = ThreadCountForItems(n, workers);
    // The rule gives at most 16 workers, one record each.
    if (workers > DrawOptionSettings::kClassifyWorkers) workers = DrawOptionSettings::kClassifyWorkers;

    // The data's own types: the frame's type array is the one being filled.
    const SnapData_cls* source = frame.Source;
    const std::uint8_t* dataTypes = source != nullptr ? source->Types.get() : nullptr;

    std::vector<std::unique_ptr<ThreadLuaClassify_cls>> tasks;
    tasks.reserve(static_cast<std::size_t>(workers));
    for (std::int32_t w = 0; w < workers; ++w) {
        const WorkerItemRange range = ItemRangeOfWorker(n, workers, w);
        ExpressionBlock block;
        FillExpressionBlock(block, frame, w, range.begin, range.end, nullptr);
        // Replaces what FillExpressionBlock chose; null when the frame has no source.
        block.types = dataTypes;
        block.pass = &pass;
        tasks.push_back(std::make_unique<ThreadLuaClassify_cls>(
            &done[static_cast<std::size_t>(w)], w, &settings.classifyStates[static_cast<std::size_t>(w)],
            settings.ClassifyExpression.valueText, frame.IsCurrent != 0, block, classes));
    }
    // The tasks point at pass and done, both locals here, so this call must not return before the
    // last Entry has ended.
    RunWorkers(workers, [&tasks](int w) { tasks[static_cast<std::size_t>(w)]->Entry(); });
}

void ClassifyFrameParticles(const DrawOptionSettings& options, SnapFrame_cls& frame, std::uint8_t* classes) {
    auto copy = std::make_unique<DrawOptionSettings>();
    copy->InitConfig();
    copy->CopyValuesFrom(options);
    ClassifyParticlesParallel(*copy, frame, classes);
}
