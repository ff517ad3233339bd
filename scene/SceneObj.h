#pragma once
// The scene-object base: an object of the scene (camera path, anchor path, light source,
// an Object filter's data) that other objects can be parented to by name. Its name is its
// root parameter group's. Still missing: the translate, rotation and scale groups and the
// evaluation that fills the poses.
#include <functional>
#include <string>

class ParamGroup_cls;

// Where an object stands: its own transform (local) or after its parent chain (world).
struct ScenePose {
    double translate[3] = {0, 0, 0};
    double rotate[3] = {0, 0, 0};
    double scale[3] = {1, 1, 1};
};

class SceneObj_cls {
public:
    SceneObj_cls() = default;
    virtual ~SceneObj_cls() = default;
    SceneObj_cls(const SceneObj_cls&) = delete;
    SceneObj_cls& operator=(const SceneObj_cls&) = delete;

    // The root group's name; `objectName` while the object has no root group.
    std::string Name() const;

    using Finder = std::function<SceneObj_cls*(const std::string& name)>;
    // Follows the parent chain by name from `start`; sets `object`'s parent-loop flag when
    // the chain comes back to it. A loop higher up the chain that does not pass `object`
    // ends the walk without a flag.
    static void CheckParentLoop(SceneObj_cls* start, SceneObj_cls* object, const Finder& find);

    ParamGroup_cls* rootGroup = nullptr;  // not owned here
    std::string objectName;
    std::string parentObjectName = "NONE";  // "ParentObjectName="
    bool parentLoop = false;
    bool selected = false;
    int objectId = 0;  // the number under which the views pick it
    ScenePose worldPose;
    ScenePose localPose;
};
