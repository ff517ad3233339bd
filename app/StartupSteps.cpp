/*
 * Keeps the step names in one process-wide list guarded by one mutex; both are function-local
 * statics built at first use, so recording needs no set-up call.
 */
#include "app/StartupSteps.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "core/FileUtil.h"

namespace startupsteps {
namespace {
std::mutex& StepMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<std::string>& Steps() {
    static std::vector<std::string> steps;
    return steps;
}
}  // namespace

void Record(const std::string& step) {
    std::lock_guard<std::mutex> lock(StepMutex());
    Steps().push_back(step);
}

std::vector<std::string> Recorded() {
    std::lock_guard<std::mutex> lock(StepMutex());
    return Steps();
}

void Clear() {
    std::lock_guard<std::mutex> lock(StepMutex());
    Steps().clear();
}

bool WriteToEnvironmentFile() {
    const char* path = std::getenv("TV3_STARTUP_STEPS");
    if (!path || !*path) return true;
    std::string text;
    // Recorded returns a copy, so the lock is free again while the text is built and the file
    // written.
    for (const std::string& step : Recorded()) text += step + "\n";
    if (!WriteFileFromString(path, text)) {
        std::fprintf(stderr, "Cannot write the start-up steps to %s\n", path);
        return false;
    }
    return true;
}

}  // namespace startupsteps
