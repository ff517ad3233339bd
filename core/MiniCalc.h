#pragma once
// The calculator behind numeric entry fields: a field text holding an arithmetic operator
// is evaluated as a Lua expression (so math.sqrt(2)*3 works).
#include <string>

class MiniCalc {
public:
    // True when the text contains "+", "-", "*" or "/" anywhere (so -3 and 1e-3 count,
    // math.pi and (2) do not).
    static bool IsExpression(const std::string& text);

    // The value of the text as a Lua expression; a result that is not a number reads as 0.
    // Any failure gives 0 and a log line: the Lua message followed by
    // "MiniCalc::DoString::" when the text does not compile, by "MiniCalc::" when the
    // evaluation fails.
    //
    // Each thread keeps one sandboxed state between calls (building one costs far more
    // than an evaluation), but every evaluation runs in an environment of its own, so
    // names an expression defines do not reach the next one; a failed evaluation drops
    // the state.
    static float DoString(const std::string& text);
};
