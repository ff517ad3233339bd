#pragma once
// The help lines the expression editors show for their predefined variables.
#include <string>

// The time variables ("nt", "time", "frame"), one line each; filled once at start-up.
extern std::string TimeVariablesText;
