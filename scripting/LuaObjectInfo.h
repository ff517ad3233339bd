#pragma once
// The poses the views publish for scripts each frame: the current frame's and the next
// frame's registry of named objects ("camera", "camerapath", "anchor", "anchorpath", then
// every scene object by name). Scripts read them through GetObjectInfo.
//
// The GUI thread publishes while workers of a frame build read: every change publishes a
// whole new registry at once, and a reader holds the one it found for as long as it needs
// it, so a reader never sees half a registry or a record being written.
#include <memory>
#include <string>

#include "viewmodel/Pose.h"

struct LuaObjectInfo {
    Pose pose;
};

// Empty a registry.
void ClearObjectInfo();
void ClearNextObjectInfo();
// Store (or replace) a named pose; names compare exactly.
void SetObjectInfo(const std::string& name, const Pose& pose);
void SetNextObjectInfo(const std::string& name, const Pose& pose);
// The named record as published at the call, or null.
std::shared_ptr<const LuaObjectInfo> GetObjectInfo(const std::string& name);
std::shared_ptr<const LuaObjectInfo> GetNextObjectInfo(const std::string& name);
