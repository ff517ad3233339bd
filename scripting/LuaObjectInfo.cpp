#include "scripting/LuaObjectInfo.h"

#include <atomic>
#include <utility>
#include <vector>

namespace {

// Names and records in publication order; entry i of one belongs to entry i of the other.
struct Registry {
    std::vector<std::string> names;
    std::vector<LuaObjectInfo> records;
};
using RegistryPtr = std::shared_ptr<const Registry>;

RegistryPtr& Current() {
    static RegistryPtr registry = std::make_shared<const Registry>();
    return registry;
}

RegistryPtr& Next() {
    static RegistryPtr registry = std::make_shared<const Registry>();
    return registry;
}

void Clear(RegistryPtr& slot) { std::atomic_store(&slot, std::make_shared<const Registry>()); }

void Set(RegistryPtr& slot, const std::string& name, const Pose& pose) {
    // Only the GUI thread writes: a copy changed and published whole.
    auto changed = std::make_shared<Registry>(*std::atomic_load(&slot));
    std::size_t i = 0;
    while (i < changed->names.size() && changed->names[i] != name) ++i;
    if (i == changed->names.size()) {
        changed->names.push_back(name);
        changed->records.emplace_back();
    }
    // Assignment keeps the pose's target and factors, which a copy would reset.
    changed->records[i].pose = pose;
    std::atomic_store(&slot, RegistryPtr(std::move(changed)));
}

std::shared_ptr<const LuaObjectInfo> Find(const RegistryPtr& slot, const std::string& name) {
    RegistryPtr registry = std::atomic_load(&slot);
    for (std::size_t i = 0; i < registry->names.size(); ++i) {
        // Shares the registry's ownership: the record lives as long as the answer.
        if (registry->names[i] == name) return {registry, &registry->records[i]};
    }
    return nullptr;
}

}  // namespace

void ClearObjectInfo() { Clear(Current()); }
void ClearNextObjectInfo() { Clear(Next()); }

void SetObjectInfo(const std::string& name, const Pose& pose) { Set(Current(), name, pose); }
void SetNextObjectInfo(const std::string& name, const Pose& pose) { Set(Next(), name, pose); }

std::shared_ptr<const LuaObjectInfo> GetObjectInfo(const std::string& name) { return Find(Current(), name); }
std::shared_ptr<const LuaObjectInfo> GetNextObjectInfo(const std::string& name) { return Find(Next(), name); }
