#pragma once
// The eight numeric tables scripts read with GetTableValue (index, table), each loaded
// from a text file whose path the block "LuaTables" keeps ("LuaTable0=" .. "LuaTable7=",
// "None" when no file is assigned). Before every painted frame, and after the block is
// read, a table whose path changed is loaded again.
//
// A table file holds one entry per line, lines numbered from 0 (every line counts). A line
// whose first token is a whole number followed by a number is an "index value" pair (a
// negative index is 0); otherwise a line that starts with a number gives the value at the
// line's own number ("1.5" is 1.5 at that line); any other line is skipped. The table has
// (largest index + 1) entries, 0 where no line sets one, the later line winning. A largest
// index above 65535 leaves the table empty. The file is read as every text file is (its
// encoding found from its bytes; "\n", "\r\n" or "\r" end a line).
//
// What can go wrong with a file, each written to the log when the file is loaded: it cannot
// be read, is over kMaxFileBytes or holds control bytes (binary data), and the table keeps
// its values; it has lines that give nothing (Lua code, notes), which are dropped; it has an
// index above 65535, which empties the table.
//
// Threads: scripts on any thread read while the GUI thread loads. Every table is published
// whole: a reader sees the old table or the new one, never one being filled.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

struct lua_State;
struct luaL_Reg;

class LuaTable_cls {
public:
    static constexpr int kTableCount = 8;
    static constexpr std::int64_t kMaxEntries = 65536;
    // Far more than 65536 "index value" lines need, far less than memory.
    static constexpr std::int64_t kMaxFileBytes = std::int64_t{64} << 20;

    // Registers the block with every path "None", empties the tables and makes itself
    // TheLuaTables.
    LuaTable_cls();
    ~LuaTable_cls();
    LuaTable_cls(const LuaTable_cls&) = delete;
    LuaTable_cls& operator=(const LuaTable_cls&) = delete;

    ConfItemGroup Group;
    std::array<ConfItemPATH_cls, kTableCount> LuaTable;
    // The path each table was last loaded from (empty at start).
    std::array<std::string, kTableCount> loadedPaths;
};

// The one table object, or null.
extern LuaTable_cls* TheLuaTables;

// Loads every table whose path differs from the one it was loaded from ("None" empties the
// table); with `force`, every assigned table. A table that changed sets FrameRebuildPending,
// since the frame on screen was classified and coloured with the old values. Returns
// `force`. GUI thread.
bool ReloadLuaTables(LuaTable_cls& tables, bool force);
// Reads the file into table n; a problem with it goes to the log and the status line's count. A file that cannot be used
// (see above) leaves the table as it was (false). GUI thread.
bool LoadLuaTableFile(LuaTable_cls& tables, int n, const std::string& path);

// What a table file's text gave beyond its values: the lines that are neither blank nor
// give a value (`dropped`, the first of them numbered from 1 with its text) out of the
// lines that are not blank, and the first line whose index is above 65535 (0 for none).
struct LuaTableTextNotes {
    std::int64_t lines = 0;
    std::int64_t dropped = 0;
    std::int64_t firstDropped = 0;
    std::string firstDroppedText;
    std::int64_t indexTooLarge = 0;
};
// The values of a table file's text by the rules above; empty when an index is too large.
std::vector<float> ParseLuaTableText(const std::string& text, LuaTableTextNotes* notes = nullptr);

// A table file read without touching any table. `usable`: `values` is what loading it
// gives; otherwise loading it leaves the table as it was. `problem` names the file and what
// was refused or dropped ("" when every line was used), for the log or a box.
struct LuaTableFileRead {
    bool usable = false;
    std::vector<float> values;
    std::string problem;
};
LuaTableFileRead ReadLuaTableFile(const std::string& path);

// The published values of table n (empty for a bad n).
std::shared_ptr<const std::vector<float>> LuaTableValues(int n);

// Appends GetTableValue when the text contains that name.
void RegisterGetTableValue(std::vector<luaL_Reg>& functions, const std::string& text);
// The Lua function GetTableValue (index, table): the value, 0 for a bad table, a bad index
// or an empty table. Always one result.
int GetTableValue(lua_State* L);
