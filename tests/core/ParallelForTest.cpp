/*
 * Runs ParallelFor and RunWorkers with small callbacks and records which worker did what on which
 * thread. The first test counts the visits to each item under several worker rules. The second
 * keeps one worker in an endless Lua loop, which has to end because the waiting caller goes on
 * polling a scripted abort button.
 */
#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/LuaSandbox.h"
#include "core/ParallelFor.h"
#include "tests/support/AbortState.h"

namespace {

std::int32_t ThreeWorkers(std::int64_t) { return 3; }
std::int32_t NoWorkers(std::int64_t) { return 0; }

TEST(ParallelFor, SharesCoverEveryItemOnceAndTheCallerDoesTheFirst) {
    struct Case {
        std::int64_t items;
        WorkerCountRule rule;
        int workers;
    };
    // Two items for three workers still make three calls, at least one with an empty range, and a
    // rule that answers 0 still gives the caller one share.
    for (const Case& c : {Case{10, ThreeWorkers, 3}, Case{2, ThreeWorkers, 3}, Case{7, NoWorkers, 1},
                          Case{250000, WorkersForItems, WorkersForItems(250000)}}) {
        SCOPED_TRACE(c.items);
        std::vector<std::atomic<int>> visits(static_cast<std::size_t>(c.items));
        std::mutex mutex;
        std::vector<int> seen;
        std::thread::id first;
        const int unstarted = ParallelFor(c.items, c.rule, [&](std::int64_t begin, std::int64_t end, std::int32_t w) {
            for (std::int64_t i = begin; i < end; ++i) ++visits[static_cast<std::size_t>(i)];
            // The visit counters are atomic, but seen and first are shared by all workers and need
            // the lock.
            std::lock_guard<std::mutex> lock(mutex);
            seen.push_back(w);
            if (w == 0) first = std::this_thread::get_id();
        });
        EXPECT_EQ(unstarted, 0);
        EXPECT_EQ(static_cast<int>(seen.size()), c.workers);
        EXPECT_EQ(first, std::this_thread::get_id());
        for (const auto& v : visits) EXPECT_EQ(v.load(), 1);
    }
    // Without items the callback must not run at all.
    EXPECT_EQ(ParallelFor(0, ThreeWorkers, [](std::int64_t, std::int64_t, std::int32_t) { FAIL(); }), 0);
}

// A script looping in a worker's share (not the caller's) stops at one press of Abort: the
// calling GUI thread, its own share done, keeps looking at the button while it waits.
TEST(ParallelFor, TheCallerKeepsAbortLiveWhileAnotherShareLoops) {
    tv3test::ScopedAbortState abortState;
    for (int looping : {1, 2}) {
        SCOPED_TRACE(looping);
        NewWorkOccasion();  // the last case's stopped text runs again
        tv3test::ScriptedAbortButton button(2);
        tv3test::AbortRescue rescue(6000);
        std::string message;
        RunWorkers(3, [&](int w) {
            // Worker 0 is the caller, so it returns at once and is left waiting for the looping
            // one.
            if (w != looping) return;
            lua_State* L = luasandbox::NewState();
            luasandbox::BeginScript(L);
            if (luasandbox::LoadText(L, "while true do end") != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
                message = lua_tostring(L, -1);
            }
            lua_close(L);
        });
        EXPECT_FALSE(rescue.Done()) << "the wait never looked at the button";
        // Only the looping worker writes message, and RunWorkers has returned by now, so it can be
        // read without a lock.
        EXPECT_NE(message.find(luasandbox::kAbortMessage), std::string::npos) << message;
        EXPECT_GE(button.polls, 2);
    }
}

}  // namespace
