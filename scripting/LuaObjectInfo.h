#pragma once
// The poses the views publish for scripts each frame: the current frame's and the next
// frame's registry of named objects ("camera", "camerapath", "anchor", "anchorpath", then
// every scene object by name). Scripts read them through GetObjectInfo.
//
// Still missing (with the Lua function table): the Lua functions themselves; this holds
// the registries they read. GUI thread only.
#include <string>

#include "viewmodel/Pose.h"

struct LuaObjectInfo {
    Pose pose;
};

// Empty a registry.
void ClearObjectInfo();
void ClearNextObjectInfo();
// Store (or replace) a named pose.
void SetObjectInfo(const std::string& name, const Pose& pose);
void SetNextObjectInfo(const std::string& name, const Pose& pose);
// The named record, or null.
const LuaObjectInfo* GetObjectInfo(const std::string& name);
const LuaObjectInfo* GetNextObjectInfo(const std::string& name);
