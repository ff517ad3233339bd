#pragma once
// Problems met since the user last looked at the Log: what the status line shows, so that
// a failure written to the (often hidden) Log window is seen without opening it. Reporters
// call commandpost::PostProblem, which writes the Log line and counts it here; the status
// bar reads the count and the last text; showing the Log window starts the count again.
// Any thread.
#include <cstdint>
#include <string>

namespace problemcount {

// One more problem; `text` is its Log line.
void Note(const std::string& text);
// Problems noted since the Log was last shown.
std::uint64_t Count();
// The text of the last problem noted (empty when the count is 0).
std::string LastText();
// The Log window was shown: nothing is waiting any more.
void LogShown();

// The status line's note: "" when the count is 0, else
// "<count> problem(s) in the Log: <last text>" (the last text cut to its first line).
std::string StatusNote(std::uint64_t count, const std::string& lastText);

}  // namespace problemcount
