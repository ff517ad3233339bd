#include "scripting/SnapModifier.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/LongTaskAbort.h"
#include "core/LuaSandbox.h"
#include "core/ThreadCount.h"
#include "data/SnapFrame.h"
#include "scripting/ClassifyScript.h"
#include "scripting/LuaArgs.h"

namespace {

// Serialises whole runs.
std::mutex ModifierMutex;

// The frame's modifiable values as the run began, read by getters outside their range.
// One set is kept from run to run (runs are serialised): fresh memory for a copy of a
// frame's arrays costs far more than the copy itself, every frame.
struct StartingValues {
    std::vector<float> positions;
    std::vector<float> radius;
    std::vector<float> value1;
    std::vector<std::uint16_t> colors;
    std::vector<std::uint8_t> types;
};

struct ModifierRun {
    ScriptAbortMark mark = MarkScriptStart();
    SnapFrame_cls* frame = nullptr;
    const StartingValues* start = nullptr;  // null when the text names no getter
    std::atomic<bool> logged{false};
};

// One worker's view of the run: its state's context.
struct ModifierWorker {
    ModifierRun* run = nullptr;
    std::int64_t begin = 0;
    std::int64_t end = 0;
};

ModifierWorker& WorkerOf(lua_State* L) { return *static_cast<ModifierWorker*>(ScriptContextOf(L)); }

// The particle the setters write: the global "i" when it lies in the worker's range.
bool WritableParticle(lua_State* L, const ModifierWorker& worker, std::int64_t& i) {
    lua_getglobal(L, "i");
    i = luaargs::Int64(L, -1);
    lua_pop(L, 1);
    return i >= worker.begin && i < worker.end;
}

float FloatValue(lua_State* L, int arg) { return static_cast<float>(lua_tonumberx(L, arg, nullptr)); }

int SmDone(lua_State* L) {
    lua_settop(L, 0);
    return 0;
}

int SmSetDataType(lua_State* L) {
    const ModifierWorker& worker = WorkerOf(L);
    std::int64_t i = 0;
    SnapFrame_cls& frame = *worker.run->frame;
    // Only a frame that draws by classes of its own takes them; they are held in the
    // classes 0..3 that have render attributes, as the classification holds them.
    const bool ownClasses = frame.OwnTypes && frame.Types == frame.OwnTypes;
    if (ownClasses && WritableParticle(L, worker, i)) frame.OwnTypes[i] = ClassOfResult(luaargs::Number(L, 1));
    return SmDone(L);
}

// Radius and value1: written where the frame has the array.
int SmSetFloat(lua_State* L, float* SnapFrame_cls::*array) {
    const ModifierWorker& worker = WorkerOf(L);
    std::int64_t i = 0;
    float* values = worker.run->frame->*array;
    if (values && WritableParticle(L, worker, i)) values[i] = FloatValue(L, 1);
    return SmDone(L);
}

int SmSetDataRadius(lua_State* L) { return SmSetFloat(L, &SnapFrame_cls::Radius); }
int SmSetDataValue1(lua_State* L) { return SmSetFloat(L, &SnapFrame_cls::Value1); }

int SmSetDataColorRGBA(lua_State* L) {
    const ModifierWorker& worker = WorkerOf(L);
    std::int64_t i = 0;
    SnapFrame_cls& frame = *worker.run->frame;
    if (frame.Colors && WritableParticle(L, worker, i)) {
        for (int c = 0; c < 4; ++c) {
            const std::int64_t units = luaargs::ClampTruncate<std::int64_t>(luaargs::Number(L, 1 + c) * 4096.0);
            frame.Colors[4 * i + c] = static_cast<std::uint16_t>(std::clamp<std::int64_t>(units, 0, 65535));
        }
    }
    return SmDone(L);
}

int SmSetDataPosition(lua_State* L) {
    const ModifierWorker& worker = WorkerOf(L);
    std::int64_t i = 0;
    SnapFrame_cls& frame = *worker.run->frame;
    if (frame.Positions && WritableParticle(L, worker, i)) {
        for (int k = 0; k < 3; ++k) frame.Positions[3 * i + k] = FloatValue(L, 1 + k);
    }
    return SmDone(L);
}

int SmGetObjectInfo(lua_State* L) { return SmDone(L); }

// Where a getter reads particle j: live in the worker's range, else the starting copy
// (none: no results). Null also for j outside the frame.
enum class ReadFrom { Nothing, Live, Start };

const std::vector<std::uint8_t>& NoTypes() {
    static const std::vector<std::uint8_t> none;
    return none;
}

ReadFrom SourceOf(lua_State* L, const ModifierWorker& worker, std::int64_t& j) {
    j = luaargs::Int64(L, 1);
    lua_settop(L, 0);
    if (j < 0 || j >= worker.run->frame->Count) return ReadFrom::Nothing;
    if (j >= worker.begin && j < worker.end) return ReadFrom::Live;
    return worker.run->start ? ReadFrom::Start : ReadFrom::Nothing;
}

int SmGetDataPosition(lua_State* L) {
    const ModifierWorker& worker = WorkerOf(L);
    std::int64_t j = 0;
    const ReadFrom from = SourceOf(L, worker, j);
    const float* positions = from == ReadFrom::Live ? worker.run->frame->Positions
                             : from == ReadFrom::Start ? worker.run->start->positions.data()
                                                       : nullptr;
    if (!positions) return 0;
    for (int k = 0; k < 3; ++k) lua_pushnumber(L, positions[3 * j + k]);
    return 3;
}

int SmGetDataType(lua_State* L) {
    const ModifierWorker& worker = WorkerOf(L);
    std::int64_t j = 0;
    const ReadFrom from = SourceOf(L, worker, j);
    if (from == ReadFrom::Nothing) return 0;
    const std::vector<std::uint8_t>& started = worker.run->start ? worker.run->start->types : NoTypes();
    const std::uint8_t* types = from == ReadFrom::Live ? worker.run->frame->Types
                                : started.empty()       ? nullptr
                                                        : started.data();
    lua_pushnumber(L, types ? types[j] : 0);
    return 1;
}

// Radius and value1: 0 when the frame has none.
int PushFloat(lua_State* L, float* SnapFrame_cls::*live, std::vector<float> StartingValues::*start) {
    const ModifierWorker& worker = WorkerOf(L);
    std::int64_t j = 0;
    const ReadFrom from = SourceOf(L, worker, j);
    if (from == ReadFrom::Nothing) return 0;
    const float* values = worker.run->frame->*live;
    if (values && from == ReadFrom::Start) values = (worker.run->start->*start).data();
    lua_pushnumber(L, values ? values[j] : 0.0f);
    return 1;
}

int SmGetDataRadius(lua_State* L) { return PushFloat(L, &SnapFrame_cls::Radius, &StartingValues::radius); }
int SmGetDataValue1(lua_State* L) { return PushFloat(L, &SnapFrame_cls::Value1, &StartingValues::value1); }

int SmGetDataColorRGBA(lua_State* L) {
    const ModifierWorker& worker = WorkerOf(L);
    std::int64_t j = 0;
    const ReadFrom from = SourceOf(L, worker, j);
    const std::uint16_t* colors = from == ReadFrom::Nothing ? nullptr : worker.run->frame->Colors;
    if (colors && from == ReadFrom::Start) colors = worker.run->start->colors.data();
    if (!colors) return 0;
    for (int c = 0; c < 4; ++c) lua_pushnumber(L, colors[4 * j + c] / 4096.0);
    return 4;
}

const luaL_Reg kModifierFunctions[] = {
    {"SetDataType", SmSetDataType},       {"SetDataRadius", SmSetDataRadius},
    {"SetDataValue1", SmSetDataValue1},   {"SetDataColorRGBA", SmSetDataColorRGBA},
    {"SetDataPosition", SmSetDataPosition}, {"GetObjectInfo", SmGetObjectInfo},
    {"GetDataPosition", SmGetDataPosition}, {"GetDataType", SmGetDataType},
    {"GetDataRadius", SmGetDataRadius},   {"GetDataValue1", SmGetDataValue1},
    {"GetDataColorRGBA", SmGetDataColorRGBA}, {nullptr, nullptr}};

// The copy goes into the kept buffer's memory; a buffer far larger than the frame needs is
// given back first, and so is one whose array the frame lacks.
template <typename T>
void CopyInto(std::vector<T>& kept, const T* values, std::int64_t count) {
    const auto size = static_cast<std::size_t>(values ? count : 0);
    if (kept.capacity() / 2 > size) std::vector<T>().swap(kept);
    kept.assign(values, values + size);
}

void TakeStartingValues(const SnapFrame_cls& frame, StartingValues& start) {
    const std::int64_t n = std::max<std::int64_t>(frame.Count, 0);
    CopyInto(start.positions, frame.Positions, 3 * n);
    CopyInto(start.radius, frame.Radius, n);
    CopyInto(start.value1, frame.Value1, n);
    CopyInto(start.colors, frame.Colors, 4 * n);
    CopyInto(start.types, frame.Types, n);
}

// The kept copy; used under ModifierMutex only.
StartingValues& KeptStartingValues() {
    static StartingValues kept;
    return kept;
}

void LogOnce(lua_State* L, ModifierRun& run) {
    if (!run.logged.exchange(true)) LogLuaError(L, "SnapModifier::");
}

void RunWorker(LuaBase_cls& holder, ModifierWorker& worker, const std::string& chunk) {
    ModifierRun& run = *worker.run;
    holder.CloseState();
    holder.SetScriptContext(&worker);
    if (holder.RunChunk(chunk, kModifierFunctions) != 0) {
        if (holder.State()) LogOnce(holder.State(), run);
        holder.CloseState();
        return;
    }
    lua_State* L = holder.State();
    const SnapFrame_cls& frame = *run.frame;
    lua_settop(L, 0);
    lua_pushnumber(L, static_cast<lua_Number>(frame.Count));
    lua_setglobal(L, "PNum");
    SetTimeGlobals(L, frame.NormalizedTime, frame.Time, frame.Frame, LuaFrameGlobal::Float);
    lua_getglobal(L, "script");
    luasandbox::BeginScript(L, run.mark);
    for (std::int64_t i = worker.begin; i < worker.end; ++i) {
        lua_pushinteger(L, i);
        lua_setglobal(L, "i");
        lua_pushvalue(L, 1);
        lua_pushinteger(L, i);
        if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
            LogOnce(L, run);
            break;
        }
    }
    holder.CloseState();
}

// The workers' threads, started by the first run and kept for the next ones: starting
// fifteen threads (each with fresh stack memory) cost as much as running a hundred
// thousand particles. Runs are serialised by ModifierMutex.
class WorkerThreads {
public:
    WorkerThreads() = default;
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;
    ~WorkerThreads() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& thread : threads) thread.join();
    }

    // job(j) for j = 0 .. count - 1, returning when all have ended: job 0 on the calling
    // thread, the others on kept threads; a job whose thread cannot be started runs on the
    // calling thread. On the GUI thread the wait keeps looking at the Abort button: the
    // event loop cannot, and a runaway expression on a worker ends only by hand.
    void Run(int count, const std::function<void(int)>& job) {
        std::unique_lock<std::mutex> lock(mutex);
        while (static_cast<int>(threads.size()) < count - 1) {
            const int index = static_cast<int>(threads.size()) + 1;
            try {
                threads.emplace_back([this, index] { Serve(index); });
            } catch (const std::system_error&) {
                break;
            }
        }
        const int started = std::min(static_cast<int>(threads.size()), std::max(count - 1, 0));
        current = &job;
        jobCount = count;
        running = started;
        ++generation;
        lock.unlock();
        wake.notify_all();
        if (count > 0) job(0);
        for (int j = started + 1; j < count; ++j) job(j);
        lock.lock();
        const auto allDone = [this] { return running == 0; };
        if (IsGuiThread()) {
            while (!finished.wait_for(lock, std::chrono::milliseconds(1), allDone)) {
                lock.unlock();
                PollLongTaskAbort();
                lock.lock();
            }
        } else {
            finished.wait(lock, allDone);
        }
        current = nullptr;
    }

private:
    // Thread `index` runs job `index` of every run that has that many jobs.
    void Serve(int index) {
        std::uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || generation != seen; });
            if (stopping) return;
            seen = generation;
            if (index >= jobCount) continue;
            const std::function<void(int)>& job = *current;
            lock.unlock();
            job(index);
            lock.lock();
            if (--running == 0) finished.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::vector<std::thread> threads;
    const std::function<void(int)>* current = nullptr;
    int jobCount = 0;
    int running = 0;
    std::uint64_t generation = 0;
    bool stopping = false;
};

WorkerThreads& KeptWorkerThreads() {
    static WorkerThreads threads;
    return threads;
}

}  // namespace

SnapModifier_cls::SnapModifier_cls() : Group("SnapModifier", true) {
    Group.Add(SnapModifierUse, "SnapModifierUse=", "1");
    Group.Add(SnapModifierExpression, "SnapModifierExpression=", "return");
}

void SnapModifier_cls::Apply(SnapFrame_cls& frame) {
    const std::string text = SnapModifierExpression.valueText;
    if (text == "return") return;
    const std::lock_guard<std::mutex> lock(ModifierMutex);
    const std::int64_t n = std::max<std::int32_t>(frame.Count, 0);
    ModifierRun run;
    run.frame = &frame;
    StartingValues& start = KeptStartingValues();
    if (text.find("Get") != std::string::npos) {
        TakeStartingValues(frame, start);
        run.start = &start;
    } else {
        // Not needed while the text reads nothing: let it go.
        start = StartingValues();
    }
    const std::string chunk = ScriptFunctionText("i", text);
    std::array<ModifierWorker, kWorkerCount> records;
    for (int j = 0; j < kWorkerCount; ++j) {
        ModifierWorker& worker = records[static_cast<std::size_t>(j)];
        worker.run = &run;
        worker.begin = n * j / kWorkerCount;
        worker.end = n * (j + 1) / kWorkerCount;
    }
    KeptWorkerThreads().Run(kWorkerCount, [&](int j) {
        RunWorker(workers[static_cast<std::size_t>(j)], records[static_cast<std::size_t>(j)], chunk);
    });
}
