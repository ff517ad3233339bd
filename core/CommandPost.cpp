/*
 * Hands command ids to one process-wide poster under a mutex, so posts from several threads reach
 * it one at a time. A problem goes to the thread's innermost active collector, then to the problem
 * count, the log and the status line. Active collectors form a per-thread stack linked through
 * outer_.
 */
#include "core/CommandPost.h"

#include <mutex>

#include "core/MainMenuId.h"
#include "core/ProblemCount.h"

namespace commandpost {
namespace {

std::mutex& PosterMutex() {
    static std::mutex mutex;
    return mutex;
}

Poster& CurrentPoster() {
    static Poster poster;
    return poster;
}

thread_local ProblemCollector* g_collector = nullptr;

}  // namespace

Poster SetPoster(Poster poster) {
    std::lock_guard<std::mutex> lock(PosterMutex());
    Poster previous = std::move(CurrentPoster());
    CurrentPoster() = std::move(poster);
    return previous;
}

void Post(int id, long number, const std::string& text) {
    PostedCommand command;
    command.id = id;
    command.number = number;
    command.text = text;
    // The poster runs with this lock held, so it must not call Post or SetPoster itself.
    std::lock_guard<std::mutex> lock(PosterMutex());
    if (CurrentPoster()) CurrentPoster()(command);
}

void PostLog(const std::string& text) { Post(ID_LOG_MESSAGE, 0, text); }

void PostProblem(const std::string& text) {
    if (g_collector) g_collector->texts_.push_back(text);
    problemcount::Note(text);
    PostLog(text);
    // The status line shows the new count at once, not at the next frame's refresh.
    Post(ID_UPDATE_STATUS);
}

ProblemCollector::ProblemCollector(bool active) : active_(active) {
    if (!active_) return;
    outer_ = g_collector;
    g_collector = this;
}

ProblemCollector::~ProblemCollector() {
    if (active_) g_collector = outer_;
}

}  // namespace commandpost
