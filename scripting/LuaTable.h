#pragma once
// The eight Lua data tables' file paths, block "LuaTables". Still missing: loading the
// tables, `GetTableValue` and the dialog.
#include <array>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

class LuaTable_cls {
public:
    static constexpr int kTableCount = 8;

    LuaTable_cls();

    ConfItemGroup Group;
    std::array<ConfItemSTR_cls, kTableCount> LuaTable;
};
