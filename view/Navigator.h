#pragma once
// The axis gizmo of one view, drawn each frame into a 256 x 256 image the view shows in its
// corner, and the numeric entry with which the user types an exact move, rotation or scale
// for the manipulated object. GUI thread only.
#include <string>

class FrameBufferObject;
class Pose;

class Navigator {
public:
    static constexpr int kImageEdge = 256;

    Navigator() = default;
    ~Navigator();
    Navigator(const Navigator&) = delete;
    Navigator& operator=(const Navigator&) = delete;

    // The three axes as the camera pose sees them, the origin 6 units ahead: x red, y green,
    // z blue. Makes the image on the first call.
    void DrawGizmo(const Pose& cameraPose);
    // Esc, Backspace, Enter or a character of the typed number; true when Enter completed a
    // value (stored by ManipulatorMode: move offset, scale factor or rotate angle).
    bool HandleKey(int code);
    // Empty text, move offset 0, rotate angle 0, scale factor 1.
    void ClearEntry();
    // The image deleted (GL context current); the next draw makes it again.
    void ReleaseGLObjects();

    FrameBufferObject* image = nullptr;
    std::string entryText;
    float moveOffset = 0;
    float rotateAngle = 0;
    float scaleFactor = 1;
};
