#pragma once
// The help lines the expression editors show for their predefined variables.
#include <string>

// The time variables ("nt", "time", "frame"), one line each; filled once at start-up.
extern std::string TimeVariablesText;

// The particle variables of per-particle expressions, one line each.
std::string ParticleVariablesHelpText();
