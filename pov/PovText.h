#pragma once
// Number and name text of POV-Ray scenes. Only what the parameter tracks need so far; the
// POV-Ray scene writer adds the fixed-decimal, vector and colour forms beside these.
#include <string>

// The shortest text that POV-Ray reads back as the same double; a number that is not
// finite (which POV-Ray cannot parse) is written as 0.
std::string PovNumber(double value);

// A name reduced to an identifier: letters, digits and underscores, not starting with a
// digit ("Camera Path x" gives "Camera_Path_x").
std::string PovIdentifier(const std::string& name);
