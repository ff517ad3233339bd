#include "scene/SceneObj.h"

#include <set>

#include "params/ParamGroup.h"

std::string SceneObj_cls::Name() const { return rootGroup ? rootGroup->name : objectName; }

void SceneObj_cls::CheckParentLoop(SceneObj_cls* start, SceneObj_cls* object, const Finder& find) {
    std::set<const SceneObj_cls*> visited;
    for (SceneObj_cls* current = start; current; current = find(current->parentObjectName)) {
        if (current == object) {
            object->parentLoop = true;
            return;
        }
        // Names come from files: a loop that does not pass `object` must not trap the walk.
        if (!visited.insert(current).second) return;
    }
}
