#include "scripting/LuaTable.h"

#include <string>

LuaTable_cls::LuaTable_cls() : Group("LuaTables", true) {
    for (int i = 0; i < kTableCount; ++i) {
        Group.Add(LuaTable[i], "LuaTable" + std::to_string(i) + "=", "None");
    }
}
