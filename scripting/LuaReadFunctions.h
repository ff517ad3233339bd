#pragma once
// The table "C" of scripts that read the frames: the particle getters of the displayed
// frame (current) and of the frame prepared in the background (next), the object poses
// the views publish (GetObjectInfo) and the Analytics results (GetFilterInfo).
//
// A script's "C" holds only the functions whose names its text contains as plain,
// case-sensitive substrings (a name in a comment counts): a name built at run time finds
// nil. No function raises a Lua error: a bad index, an unknown name or no frame gives no
// results. The getters read the frames without locks: a frame build publishes the current
// frame before its workers run and the paint waits for the background preparation before
// it releases a frame.
#include <string>
#include <vector>

struct luaL_Reg;

// Appends, in this order, the current-frame functions the text names: GetObjectInfo,
// GetFilterInfo, GetDataPosition, GetDataVelocity, GetDataType, GetDataRadius,
// GetDataValue1, GetDataID.
void AddLuaReadFunctions(std::vector<luaL_Reg>& functions, const std::string& text);
// The same order without GetFilterInfo, reading the next frame and its registry.
void AddLuaNextReadFunctions(std::vector<luaL_Reg>& functions, const std::string& text);

// The closed list that groups, filters, the view's depth expression and the texture time
// sheet run their texts with: AddLuaReadFunctions then GetTableValue, for the names the
// text contains. The list lives for the whole process (one per combination of names).
const luaL_Reg* ReadFunctionsFor(const std::string& text);
// The list of the per-particle expressions and the classification: GetTableValue, then
// the current or the next frame's read functions.
const luaL_Reg* ParticleReadFunctionsFor(const std::string& text, bool currentFrame);
// The frame-number script of file sequences: GetTableValue only.
void AddSequenceScriptFunctions(std::vector<luaL_Reg>& functions, const std::string& text);

// Installs the lists above where the lower layers ask for them (parameter groups and other
// expression owners, the per-particle expressions, file sequences). Called at start-up.
void InstallLuaFunctionProviders();
