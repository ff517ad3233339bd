#pragma once
// The stereo settings of all views (written as the "--StereoGram" block: the items as bare
// lines, then the "Stereogram" parameter group with the animatable eye distance), and the
// two eye images the views render each frame and combine into the window by output type.
// GUI thread only, with the shared GL context current for the drawing members.
#include <iosfwd>
#include <memory>
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"

class FrameBufferObject;
class ParamGroup_cls;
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
    ~StereoSettings();
    StereoSettings(const StereoSettings&) = delete;
    StereoSettings& operator=(const StereoSettings&) = delete;

    // "--StereoGram", the item lines, the "Stereogram" group.
    void WriteText(std::string& text) const;
    // At a "--StereoGram" line: reads the item lines that follow and the group block; false
    // (nothing read) for any other line.
    bool ReadText(std::istream& in, const std::string& line);

    // DistanceOfEye as last evaluated.
    double EyeDistance() const;
    // DistanceOfEye evaluated at the normalised time.
    void EvaluateParameters(double normalizedTime);
    // Where the two toe-in axes cross at the normalised time; 99999 for a toe-in angle of 0.
    double FocusDistance(double normalizedTime);
    // The focus distance at the time line's current normalised time, kept in focusDistance.
    double UpdateEyeDistance();
    // The same at a given normalised time (after a project read, before any frame was drawn).
    double UpdateEyeDistanceAt(double normalizedTime);

    // 2 when the camera setting is not Monogram and the output type is 3 to 7, else 1.
    int EyePassCount() const;
    // One eye of the pose (eye code 0 none, 1 left, 2 right): moved along its right axis by
    // half the eye distance and, for Toe-In, turned toward the middle.
    void OffsetEye(Pose& pose, int eyeCode) const;
    // Colour white and the colour mask of one eye's image (anaglyph types mask channels).
    void SetEyeColorMask(int eye) const;
    // The two eyes into the window w x h with fit mode `fit` (0 fill the width, 1 fit the
    // height, 2 stretch): into GL_BACK_LEFT and GL_BACK_RIGHT; side by side; or as an
    // anaglyph of the eyes' colour masks.
    void DrawQuadBuffered(int width, int height, int fit) const;
    void DrawSideBySide(int width, int height, int fit) const;
    void DrawAnaglyph(int width, int height, int fit) const;
    // The combined stereo picture put into eye image 0 for the image writer (anaglyphs:
    // the masked eyes added; SIDE BY SIDE: the two halves); nothing without both images.
    void MergeEyesForSaving();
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

    std::unique_ptr<ParamGroup_cls> parameters;  // "Stereogram": DistanceOfEye
    double focusDistance = 0;
    // Eye image shown as left / right, by flip.
    int leftEyeIndex[2] = {0, 1};
    int rightEyeIndex[2] = {1, 0};

    bool quadBufferAvailable = false;
    int eyeImageEdge = 0;
    FrameBufferObject* eyeImages[2] = {nullptr, nullptr};
    FrameBufferObject* stillImage = nullptr;
    int roundImage = 0;
};

// What the composite needs of the view: its size, whether its pictures go over the
// checkerboard (GLRenderType= 1) and whether its projection is Fisheye or FisheyeB.
struct StereoCompositeView {
    int width = 0, height = 0;
    bool checkerboard = false;
    bool fisheye = false;
};

// The eye images into the window's back buffer(s) by output type (eye images fitted: the
// full height for round images, stretched with `stretch`), or the kept still image when
// `showStill` and one exists. Without left and right buffers, LINE BY LINE and QUAD
// BUFFERING add their message line to `statusMessage` and fall back.
void StereoComposite(StereoSettings& stereo, bool stretch, const StereoCompositeView& view, bool showStill,
                     std::string& statusMessage);
