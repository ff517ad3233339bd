#include "scripting/LuaObjectInfo.h"

#include <map>

namespace {

std::map<std::string, LuaObjectInfo>& Current() {
    static std::map<std::string, LuaObjectInfo> registry;
    return registry;
}

std::map<std::string, LuaObjectInfo>& Next() {
    static std::map<std::string, LuaObjectInfo> registry;
    return registry;
}

const LuaObjectInfo* Find(const std::map<std::string, LuaObjectInfo>& registry, const std::string& name) {
    const auto found = registry.find(name);
    return found == registry.end() ? nullptr : &found->second;
}

}  // namespace

void ClearObjectInfo() { Current().clear(); }
void ClearNextObjectInfo() { Next().clear(); }

// Assignment keeps the pose's target and factors, which a copy would reset.
void SetObjectInfo(const std::string& name, const Pose& pose) { Current()[name].pose = pose; }
void SetNextObjectInfo(const std::string& name, const Pose& pose) { Next()[name].pose = pose; }

const LuaObjectInfo* GetObjectInfo(const std::string& name) { return Find(Current(), name); }
const LuaObjectInfo* GetNextObjectInfo(const std::string& name) { return Find(Next(), name); }
