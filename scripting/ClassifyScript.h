#pragma once
// The classification expression: compiled into one state slot of a holder, then called for
// every particle of a range; each result, truncated toward zero and held in 0..3, is the
// particle's class (the render attribute that draws it).
#include <cstdint>
#include <string>

#include "data/FrameAttributes.h"

class ParticleExprStates;

// Compiles the text as "function script(<named particle variables>)" into the holder's
// slot (0..15); frameChoice 1 offers the current frame's read functions, any other value
// the next frame's. An empty text compiles nothing and leaves the slot as it was. A text
// that does not compile leaves "script" undefined, which the first call reports.
void CompileClassifyScript(ParticleExprStates& holder, int slot, int frameChoice, const std::string& text);

// Sets "nt", "time" and "frame" from the block, then classifies the particles block.first,
// block.first + block.step, ... below block.end into classes[i]. The particle variables
// come from the block's arrays (block.out is not used). A failing call logs the Lua message
// followed by "Classify::" (an abort once for the block's pass), closes the slot and leaves the rest of the range as it was.
// False when a call failed or the slot holds no state (nothing is called then).
bool RunClassifyScript(ParticleExprStates& holder, int slot, const ExpressionBlock& block, std::uint8_t* classes);

// A script result as a class: truncated toward zero, held in 0..3; NaN gives 0.
std::uint8_t ClassOfResult(double result);
