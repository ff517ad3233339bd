#pragma once
// Collects the log lines posted while it lives, from any thread, so tests can check what
// was said (and that nothing was).
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/CommandPost.h"
#include "core/MainMenuId.h"

namespace tv3test {

class LogRecorder {
public:
    LogRecorder() {
        previous_ = commandpost::SetPoster([this](const commandpost::PostedCommand& command) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (command.id == ID_LOG_MESSAGE) lines_.push_back(command.text);
        });
    }
    ~LogRecorder() { commandpost::SetPoster(std::move(previous_)); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    // The lines so far, forgetting them.
    std::vector<std::string> TakeLines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(lines_, {});
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
    commandpost::Poster previous_;
};

}  // namespace tv3test
