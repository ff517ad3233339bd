#pragma once
// The camera path (scene object "Camera", id 0) and the anchor path (scene object
// "Anchor", id 1). Still missing: the camera's items and "Camera Property" group, the start
// keys, the camera's own world evaluation and their text sections.
#include <string>

#include "scene/SceneObj.h"

class CameraPath_cls : public SceneObj_cls {
public:
    CameraPath_cls() : SceneObj_cls("Camera", true) { id = 0; }
};

class AnchorPath_cls : public SceneObj_cls {
public:
    AnchorPath_cls(const std::string& anchorName, int anchorId) : SceneObj_cls(anchorName, true) { id = anchorId; }
};
