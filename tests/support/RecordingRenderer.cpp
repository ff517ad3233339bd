// A stand-in renderer for the controller's tests: it appends what it was started with to a
// log and ends the way the environment asks.
//   TV3_RENDER_LOG      file to append to (required): one "start" line when it starts
//                       (monotonic nanoseconds, current folder, arguments separated by
//                       tabs) and one "end" line (nanoseconds, its second argument) when
//                       it ends
//   TV3_RENDER_SLEEP_MS how long it "renders" (default 0)
//   TV3_RENDER_EXIT     its exit status (default 0)
//   TV3_RENDER_FAIL     when its second argument contains this text, it exits with 3
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

long long Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void Append(const char* log, const std::string& line) {
    const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    // One write per line: lines of renderers that overlap would still come out whole.
    const ssize_t written = write(fd, line.data(), line.size());
    (void)written;
    close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    const char* log = std::getenv("TV3_RENDER_LOG");
    if (!log) return 2;
    char folder[4096] = "";
    if (!getcwd(folder, sizeof folder)) std::strcpy(folder, "?");
    std::string line = "start " + std::to_string(Now()) + " " + folder;
    for (int i = 0; i < argc; ++i) line += std::string("\t") + argv[i];
    Append(log, line + "\n");
    if (const char* sleepMs = std::getenv("TV3_RENDER_SLEEP_MS")) usleep(static_cast<useconds_t>(std::atoi(sleepMs)) * 1000);
    int status = 0;
    if (const char* exitCode = std::getenv("TV3_RENDER_EXIT")) status = std::atoi(exitCode);
    const char* fail = std::getenv("TV3_RENDER_FAIL");
    if (fail && *fail && argc > 1 && std::strstr(argv[1], fail)) status = 3;
    Append(log, "end " + std::to_string(Now()) + " " + (argc > 1 ? argv[1] : "") + "\n");
    return status;
}
