#pragma once
// What the 3-D manipulator acts on and the GL selection pass that finds the object or the
// manipulator axis under the mouse. The mode, the axis lock and the entry mode are the
// views' shared ManipulatorMode, DragAxisLock and NumericEntryActive (view/ViewState.h);
// the record here completes them. GUI thread only, with the views' GL context current.
#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "viewmodel/DragMotion.h"

class FrameBufferObject;
struct Manipulator;
class Pose;
class SceneObj_cls;
struct ViewProjection;

struct ManipulatorState {
    SceneObj_cls* target = nullptr;
    double translation[3] = {0, 0, 0};
    double startTranslation[3] = {0, 0, 0};
    double rotation[3] = {0, 0, 0};
    double rotationChange[3] = {0, 0, 0};
    double startScale[3] = {1, 1, 1};
    double scaleFactors[3] = {1, 1, 1};
    // (x, y, depth) of the target in the last rendered view.
    double targetWindowPosition[3] = {0, 0, 0};
    // Stored by the views' render pass after setting up their camera.
    double modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int viewport[4] = {0, 0, 1, 1};
    bool dragging = false;  // a view drags the target (from its first drag step to the commit)
};
extern ManipulatorState TheManipulatorState;

struct SceneObjLiveDrag;
// The live drag of the object while a view drags it (the DataBox frame follows it).
bool ReadManipulatorDrag(const SceneObj_cls* object, SceneObjLiveDrag& drag);

// Makes the object the target (null: none) and takes its current translate, rotation and
// scale values as the start of a manipulation.
void SetManipulatorTarget(SceneObj_cls* object);

// A position in the camera matrices' viewport (y upward) as normalised device coordinates
// of the window, with the window's aspect (width / height), as the mouse points are
// normalised: a square face picture covers the window's longer side.
void WindowToNormalized(const double window[2], const int viewport[4], double aspect, double normalized[2]);

// The manipulators of one view and its drag.
class ManipulatorSet {
public:
    // The manipulator of the mode at the target, in a w x h target picture; while dragging,
    // the line from the target to the mouse.
    void Draw(int width, int height);
    // One drag step of the mode with the drag's points; the first step of a drag takes the
    // target's values again. False without a target.
    bool Drag(const Pose& pose, bool facing);

    // The three shared manipulators (translation, scale, rotation); null until the view
    // has its GL resources.
    Manipulator* manipulators[3] = {nullptr, nullptr, nullptr};
    bool dragging = false;  // set by the first drag step, cleared by the commit
    DragMotion dragMotion;
};

struct PickState {
    static constexpr int kBufferSize = 100;
    static constexpr int kFrameBufferEdge = 512;

    GLuint buffer[kBufferSize] = {};
    // The names of each hit record, in the order of the selection buffer.
    std::vector<std::vector<GLuint>> hits;
    FrameBufferObject* frameBuffer = nullptr;
    int frameBufferEdge = kFrameBufferEdge;
    bool active = false;
    float pickPoint[2] = {0, 0};

    // The pick frame buffer deleted (GL context current).
    void ReleaseGLObjects();
};
extern PickState ThePickState;

// Begins GL selection around the mouse point (fractions u, v of the view's width and
// height, v downward) of a view with the aspect (width / height), its eye projection and
// camera pose. Leaves the model-view matrix selected with the camera loaded.
void BeginPick(PickState& state, float u, float v, double aspect, const ViewProjection& eyeProjection,
               const Pose& camera);
// Ends the selection: the state's hit list replaced (empty after an overflow).
void EndPick(PickState& state);
