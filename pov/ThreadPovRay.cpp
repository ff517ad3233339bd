/*
 * Runs a list of renderer commands on one worker thread. Start stores the list and launches Entry,
 * which starts the child processes in turn, polls them and gathers failures in outcome_. The
 * leaving_ flag carries the wish to stop into that loop; the done flag and a posted command carry
 * the end out of it.
 */
#include "pov/ThreadPovRay.h"

#include <chrono>
#include <cstdio>
#include <system_error>

#include "core/CommandPost.h"
#include "core/MainMenuId.h"
#include "core/Platform.h"

ThreadPovRay_cls::~ThreadPovRay_cls() { Leave(); }

// A thread that has ended stays joinable, so the owner must call Join before the next list can
// start.
bool ThreadPovRay_cls::Start(std::vector<PovCommand> commands, std::atomic<std::uint8_t>* done) {
    if (thread_.joinable()) {
        commandpost::PostLog("POV-Ray: a renderer list still runs; no second one started");
        return false;
    }
    commands_ = std::move(commands);
    done_ = done;
    leaving_ = false;
    try {
        thread_ = std::thread([this] { Entry(); });
    } catch (const std::system_error&) {
        commandpost::PostLog("Can't create thread: the renderer was not started");
        return false;
    }
    return true;
}

// The flag goes first: joining before it is set would wait for the whole list.
void ThreadPovRay_cls::Leave() {
    leaving_ = true;
    Join();
}

void ThreadPovRay_cls::Join() {
    if (thread_.joinable()) thread_.join();
}

namespace {

const char kLogPrefix[] = "POV-Ray: ";

}  // namespace

std::string ThreadPovRay_cls::FailureText(const PovCommand& command, int returnValue, const std::string& error) {
    std::string text = kLogPrefix + (command.iniPath.empty() ? std::string("(no .ini)") : command.iniPath);
    text += " ended with status " + std::to_string(returnValue);
    if (!error.empty()) text += " (" + error + ")";
    return text;
}

void ThreadPovRay_cls::Entry() {
    outcome_ = Outcome();
    const auto failed = [this](const PovCommand& command, const platform::ProgramResult& result) {
        const std::string line = FailureText(command, result.ReturnValue(), result.error);
        // Counted on the status line: the run may have been started from the menu, with no
        // dialog to show it.
        commandpost::PostProblem(line);
        ++outcome_.failed;
        // sizeof counts the closing zero too, so this drops the prefix's nine characters.
        outcome_.lastFailure = line.substr(sizeof(kLogPrefix) - 1);
    };
    for (const PovCommand& command : commands_) {
        if (leaving_) break;
        if (command.argv.empty()) continue;
        ++outcome_.commands;
        platform::ChildProcess renderer;
        if (!renderer.Start(command.argv, command.workFolder)) {
            failed(command, renderer.Result());
            continue;
        }
        // Polled rather than waited for, so Leave() never waits for a long render.
        while (renderer.IsRunning() && !leaving_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Left before the result is read, so an abandoned render is not counted as failed.
        if (leaving_) break;  // the renderer finishes by itself
        const platform::ProgramResult result = renderer.Result();
        std::printf("Return Value=%d\n", result.ReturnValue());
        std::fflush(stdout);
        if (!result.Succeeded()) failed(command, result);
    }
    // Comes after the last write to outcome_, and also when leaving, so the flag must outlive the
    // thread.
    if (done_) done_->store(1);
    if (!leaving_) commandpost::Post(ID_POV_RENDER_DONE);
}
