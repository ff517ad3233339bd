#pragma once
// Collects the log lines posted while it lives (the snapshot tests check what was said).
#include <mutex>
#include <string>
#include <vector>

#include "app/MainMenuId.h"
#include "core/CommandPost.h"

class DataLogRecorder {
public:
    DataLogRecorder() {
        previous_ = commandpost::SetPoster([this](const commandpost::PostedCommand& command) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (command.id == ID_LOG_MESSAGE) lines_.push_back(command.text);
        });
    }
    ~DataLogRecorder() { commandpost::SetPoster(previous_); }
    DataLogRecorder(const DataLogRecorder&) = delete;
    DataLogRecorder& operator=(const DataLogRecorder&) = delete;

    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
    commandpost::Poster previous_;
};
