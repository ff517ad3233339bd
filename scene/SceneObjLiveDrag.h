#pragma once
// The views' gizmo drag of a scene object while it lasts, for models that follow the drag
// before it is committed (the DataBox frame). The views install the reader; without one no
// drag is followed.

class SceneObj_cls;

// The live translate and the turn added so far.
struct SceneObjLiveDrag {
    double translation[3] = {0, 0, 0};
    double rotationChange[3] = {0, 0, 0};
};
using SceneObjLiveDragReader = bool (*)(const SceneObj_cls* object, SceneObjLiveDrag& drag);
// Returns the previous reader.
SceneObjLiveDragReader SetSceneObjLiveDragReader(SceneObjLiveDragReader reader);
// The object's drag while one lasts; false when none is (or no reader is installed).
bool ReadSceneObjLiveDrag(const SceneObj_cls* object, SceneObjLiveDrag& drag);
