#pragma once
// Records every command posted while it lives, from any thread (display-free code and
// workers post through commandpost), so tests check what was asked of the main frame and
// what was logged, and that nothing was. The poster before it comes back when it goes.
#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/CommandPost.h"
#include "core/MainMenuId.h"

namespace tv3test {

class PostRecorder {
public:
    // `watcher`, when given, runs on the posting thread for each post, for state that
    // must be read at the moment of the post.
    // With `passOn` every post also goes where it went before (the main frame of a test
    // that runs the program), so recording changes nothing the program does.
    explicit PostRecorder(std::function<void(const commandpost::PostedCommand&)> watcher = nullptr,
                          bool passOn = false)
        : watcher_(std::move(watcher)) {
        previous_ = commandpost::SetPoster([this, passOn](const commandpost::PostedCommand& command) {
            if (watcher_) watcher_(command);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                posted_.push_back(command);
            }
            if (passOn && previous_) previous_(command);
        });
    }
    ~PostRecorder() { commandpost::SetPoster(std::move(previous_)); }
    PostRecorder(const PostRecorder&) = delete;
    PostRecorder& operator=(const PostRecorder&) = delete;

    std::vector<commandpost::PostedCommand> Commands() {
        std::lock_guard<std::mutex> lock(mutex_);
        return posted_;
    }
    std::vector<int> Ids() {
        std::vector<int> ids;
        for (const auto& command : Commands()) ids.push_back(command.id);
        return ids;
    }
    bool Saw(int id) {
        const std::vector<int> ids = Ids();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    // The ID_LOG_MESSAGE texts.
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        for (const auto& command : Commands()) {
            if (command.id == ID_LOG_MESSAGE) lines.push_back(command.text);
        }
        return lines;
    }
    // The log lines so far, forgetting everything recorded.
    std::vector<std::string> TakeLogLines() {
        std::vector<std::string> lines = LogLines();
        Clear();
        return lines;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        posted_.clear();
    }

private:
    std::function<void(const commandpost::PostedCommand&)> watcher_;
    std::mutex mutex_;
    std::vector<commandpost::PostedCommand> posted_;
    commandpost::Poster previous_;
};

}  // namespace tv3test
