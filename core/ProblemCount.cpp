/*
 * One count and one last text sit behind a single mutex, which each function touching them holds
 * for its whole body; StatusNote works on its arguments alone.
 */
#include "core/ProblemCount.h"

#include <mutex>

namespace problemcount {
namespace {

struct State {
    std::mutex mutex;
    std::uint64_t count = 0;
    std::string last;
};

// Built on the first call, which the language makes thread-safe, so a problem noted during static
// initialisation finds it ready.
State& Shared() {
    static State state;
    return state;
}

}  // namespace

void Note(const std::string& text) {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    ++state.count;
    state.last = text;
}

std::uint64_t Count() {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.count;
}

std::string LastText() {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.count > 0 ? state.last : std::string();
}

void LogShown() {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.count = 0;
    state.last.clear();
}

std::string StatusNote(std::uint64_t count, const std::string& lastText) {
    if (count == 0) return std::string();
    // Without a line end the search gives npos and the whole text stays; "a\r\nb" gives "a".
    std::string line = lastText.substr(0, lastText.find_first_of("\r\n"));
    std::string note = std::to_string(count) + (count == 1 ? " problem" : " problems") + " in the Log";
    if (!line.empty()) note += ": " + line;
    return note;
}

}  // namespace problemcount
