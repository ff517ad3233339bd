/*
 * Gives the tests temporary folders, file bytes, text comparison, child process output and a
 * standard error capture, on top of POSIX calls. The free functions share no state, while each of
 * the two classes holds a resource from its constructor to its destructor. A StderrCapture
 * redirects descriptor 2 of the whole process and later puts back what was there when it began, so
 * nested captures must end in reverse order.
 */
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tv3test {

TempDir::TempDir(const std::string& base) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string parent = !base.empty() ? base : tmp && *tmp ? tmp : "/tmp";
    std::string pattern = parent + "/tv3test-XXXXXX";
    // mkdtemp replaces the six X characters in place, so afterwards the pattern is the real folder
    // name. A throw here leaves no object, hence no destructor that would remove a folder.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string TempDir::File(const std::string& name) const { return path_ + "/" + name; }

std::string FixturePath(const std::string& relative) {
    return std::string(TV3_FIXTURE_DIR) + "/" + relative;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string FirstDifferingLine(const std::string& a, const std::string& b) {
    std::istringstream linesA(a), linesB(b);
    for (std::string lineA, lineB;;) {
        const bool moreA = static_cast<bool>(std::getline(linesA, lineA));
        const bool moreB = static_cast<bool>(std::getline(linesB, lineB));
        if (!moreA && !moreB) return std::string();
        // Comparing "a\nb" with "a" passes the first line and returns "b | (end)" at the second.
        if (moreA != moreB || lineA != lineB) return (moreA ? lineA : "(end)") + " | " + (moreB ? lineB : "(end)");
    }
}

bool WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

}  // namespace tv3test

namespace tv3test {

std::string ProgramOutput(const std::vector<std::string>& argv) {
    if (argv.empty()) return "";
    int fds[2];
    if (pipe(fds) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    // The pointers borrow the strings of argv, and the spawn call needs a null pointer after the
    // last one.
    args.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or the read loop would never see the end of the
    // pipe.
    close(fds[1]);
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
    close(fds[0]);
    // Waiting comes after the reading, because a child with more output than the pipe holds would
    // block until someone reads it.
    if (started == 0) waitpid(pid, nullptr, 0);
    return text;
}

StderrCapture::StderrCapture() {
    // Text buffered before the capture goes to the old destination, not into the file.
    std::fflush(stderr);
    file_ = std::tmpfile();
    if (file_ == nullptr) return;
    saved_ = dup(2);
    if (saved_ >= 0 && dup2(fileno(file_), 2) < 0) {
        close(saved_);
        saved_ = -1;
    }
}

StderrCapture::~StderrCapture() {
    Text();
    if (file_ != nullptr) std::fclose(file_);
}

std::string StderrCapture::Text() {
    if (saved_ < 0) return captured_;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    // A negative saved_ marks the capture as over or never begun, so later calls, the destructor's
    // included, return the kept text.
    saved_ = -1;
    std::rewind(file_);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) captured_.append(buffer, n);
    return captured_;
}

}  // namespace tv3test
