#pragma once
// The particle side of the scripts that read snapshot data: which particle variables an
// expression names. The read functions of the table "C" join this class with the Lua
// function table.
#include <string>

#include "core/LuaOptimize.h"

class LuaReadSnapData_cls {
public:
    // Sets the holder's seven flags from the text and returns, in `parameterList`, the
    // parameters of the named groups in flag order ("x,y,z, value1, index"). A group counts
    // as named when any of its names occurs anywhere in the text, as a plain substring
    // ("index" names x through its letter x): a spare parameter costs little, a missing
    // one breaks the script.
    static void DetectVariables(LuaOptimize_cls& holder, const std::string& text, std::string& parameterList);
};

// The predefined particle variables as the editors of per-particle expressions list them.
std::string ParticleVariablesHelpText();
