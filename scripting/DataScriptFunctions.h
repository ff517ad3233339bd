#pragma once
// The table "C" of the loader's data script: functions that read and rewrite the snapshot
// the script runs on (its state's DataScriptRun, data/DataLoader.h), resize it or replace it by
// a generated set. Only the names the text contains are offered; GetTableValue is not.
//
// Indices, counts, types, ids and colours taken from Lua numbers: NaN is 0 and values
// beyond the target's range are clamped before they are truncated. A write with an index
// outside the snapshot is ignored; a write to an absent radius, value1, id or colour array
// raises the loader's missing-array flag (one log line per run). A count that is negative
// or cannot be allocated is refused with one log line and the snapshot stays as it was.
//
// Threads: the data script runs on a reader thread, one at a time (PostProcessMutex).
#include <string>
#include <vector>

struct luaL_Reg;

// Appends the data-script functions the text names, in the order EnableRadius,
// SetParticleNumber, SetTime, SetDataType, SetDataRadius, SetDataValue1, SetDataColorRGBA,
// SetDataID, SetDataPosition, SetDataVelocity, GetObjectInfo, GetDataPosition,
// GetDataVelocity, GetDataType, GetDataRadius, GetDataValue1, GetDataColorRGBA, GetDataID,
// CallUserDefinedFunction.
void AddLuaDataFunctions(std::vector<luaL_Reg>& functions, const std::string& text);
