#pragma once
// The camera path (scene object "Camera") and the anchor path (scene object "Anchor",
// picked under id 1). Still missing: the scene-object base, their parameter groups (the
// "Camera Path" root group the start-up builds from them), keys and their text sections.
#include <string>

#include "scene/SceneObj.h"

class CameraPath_cls : public SceneObj_cls {
public:
    CameraPath_cls() = default;
    std::string name = "Camera";
};

class AnchorPath_cls : public SceneObj_cls {
public:
    AnchorPath_cls(const std::string& anchorName, int anchorId) : name(anchorName), id(anchorId) {
        objectName = anchorName;
        objectId = anchorId;
    }
    std::string name;
    int id = 0;
};
