#pragma once
// A record of the start-up and shutdown steps in the order they ran, so that the order
// the program depends on can be checked. Thread-safe: both start-up threads record.
#include <string>
#include <vector>

namespace startupsteps {

void Record(const std::string& step);
std::vector<std::string> Recorded();
void Clear();
// Writes the steps, one a line, to the file named by the environment variable
// TV3_STARTUP_STEPS (nothing when it is unset). False when the write failed.
bool WriteToEnvironmentFile();

}  // namespace startupsteps
