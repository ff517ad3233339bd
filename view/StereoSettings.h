#pragma once
// The stereo settings, written as bare lines after "--StereoGram", and the two eye images
// the views render each frame and composite into the window. Still missing (with the
// stereo issue): the "Stereogram" parameter group (the eye distance stays at its initial
// 0.1), the focus distance, and the composites of the two-eye output types, which show eye
// image 0 as the mono output does.
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

class FrameBufferObject;
class Pose;

// StereogramType=.
enum StereoCameraSetting : unsigned {
    STEREO_MONOGRAM = 0,
    STEREO_OFF_AXIS = 1,
    STEREO_TOE_IN = 2,
};
// StereogramEye=.
enum StereoType : unsigned {
    STEREO_NO_PARALLAX = 0,
    STEREO_LEFT = 1,
    STEREO_RIGHT = 2,
    STEREO_LINE_BY_LINE = 3,
    STEREO_RED_CYAN = 4,
    STEREO_YELLOW_BLUE = 5,
    STEREO_SIDE_BY_SIDE = 6,
    STEREO_QUAD_BUFFERING = 7,
};

class StereoSettings {
public:
    StereoSettings();
    // The eye and still images are GL objects: the views free them (ReleaseGLObjects)
    // while their context is current, never here.
    ~StereoSettings() = default;
    StereoSettings(const StereoSettings&) = delete;
    StereoSettings& operator=(const StereoSettings&) = delete;

    // 2 when the camera setting is not Monogram and the output type is 3 to 7, else 1.
    int EyePassCount() const;
    // One eye of the pose (eye code 0 none, 1 left, 2 right): moved along its right axis by
    // half the eye distance and, for Toe-In, turned toward the middle.
    void OffsetEye(Pose& pose, int eyeCode) const;
    // Colour white and the colour mask of one eye's image (anaglyph types mask channels).
    void SetEyeColorMask(int eye) const;
    // Every existing eye image cleared.
    void ClearEyeTargets();
    // The eye and still images deleted (GL context current).
    void ReleaseGLObjects();

    ConfItemGroup Group;
    ConfItemUINT_cls StereogramType;         // StereoCameraSetting
    ConfItemUINT_cls StereogramEye;          // StereoType
    ConfItemDOUBLE_cls StereoGramToeInAngle;
    ConfItemUINT_cls SterogramDualOutput;
    ConfItemBOOL_cls StereoGramFlip;

    bool quadBufferAvailable = false;
    int eyeImageEdge = 0;
    FrameBufferObject* eyeImages[2] = {nullptr, nullptr};
    FrameBufferObject* stillImage = nullptr;
    int roundImage = 0;
    double eyeDistance = 0.1;  // DistanceOfEye until its parameter group exists
};

// The eye images into the window's back buffer by output type: eye image 0 fitted to the
// window (the full height for round images, stretched with `stretch`), or the kept still
// image when `showStill` and one exists.
void StereoComposite(StereoSettings& stereo, bool stretch, int windowWidth, int windowHeight, bool showStill,
                     std::string& statusMessage);

// The eye images composed by output type into eye image 0, which a save then reads. Still
// missing (stereo issue): the composition; until then eye image 0 stays as drawn, the
// picture the mono output shows.
void MergeEyesForSaving(StereoSettings& stereo);
