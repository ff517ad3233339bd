#pragma once
// Posting a command id to the main frame from anywhere, worker threads included. The
// display-free code only sees this function; the GUI installs the poster that queues a
// menu event on the frame, tests install one that records. Posting never runs the
// command before returning.
#include <functional>
#include <string>
#include <vector>

namespace commandpost {

struct PostedCommand {
    int id = 0;
    long number = 0;       // the event's integer (a list index, a percentage, ...)
    std::string text;      // the event's string (log lines, item names)
};

using Poster = std::function<void(const PostedCommand&)>;

// Replaces the poster (nullptr: posts are dropped). Returns the previous one.
Poster SetPoster(Poster poster);

// Thread-safe.
void Post(int id, long number = 0, const std::string& text = std::string());

// A line for the log window: posts ID_LOG_MESSAGE with the text.
void PostLog(const std::string& text);

// A failure of something the user asked for, met where no box can be shown (a reader
// thread, a paint): the Log line, and one more problem for the status line to show
// (core/ProblemCount.h).
void PostProblem(const std::string& text);

// While one lives, the problems posted on its thread are also kept in it, so that a read
// the user asked for can show them in a box. The innermost live one of a thread collects;
// an inactive one collects nothing and hides nothing.
class ProblemCollector {
public:
    explicit ProblemCollector(bool active = true);
    ~ProblemCollector();
    ProblemCollector(const ProblemCollector&) = delete;
    ProblemCollector& operator=(const ProblemCollector&) = delete;

    const std::vector<std::string>& Texts() const { return texts_; }

private:
    friend void PostProblem(const std::string& text);
    std::vector<std::string> texts_;
    ProblemCollector* outer_ = nullptr;
    bool active_ = false;
};

}  // namespace commandpost
