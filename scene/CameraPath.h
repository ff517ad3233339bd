#pragma once
// The camera path (scene object "Camera", id 0) and the anchor path (scene object
// "Anchor", id 1): the two application-wide objects that give the animation its camera.
// A view in Cam mode takes the camera's pose, projection, view angle and clip distances
// and may aim it at the anchor; both are saved as the sections "---CameraPath" and
// "---AnchorPath".
//
// The core gives the camera its "Camera Path" root group (InstallCameraPathRoot), so a
// child object follows the camera by naming "Camera Path", and that one row of the
// parameter rows shows camera and anchor together. GUI thread only.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "scene/SceneObj.h"

class ParamGroup_cls;

// Track refresh flags of the camera property group: views, camera dialog, time.
constexpr std::uint64_t CAMERA_PROPERTY_TRACK_REFRESH_FLAGS = 65542;

class CameraPath_cls : public SceneObj_cls {
public:
    // Keyed at the current time: translate (-3, 0, 3), rotation (0, 45, 0), scale 1, view
    // angle 35, clip 0.03 to 5000.
    CameraPath_cls();
    ~CameraPath_cls() override;

    // The base's evaluation, then the camera property values at t; true even when the
    // camera was already being evaluated (its caller then keeps the previous pose).
    bool EvaluateWorldTransform(double t, int index, std::vector<SceneObj_cls*> visited) override;

    // "---CameraPath", the three item lines, then the translate, rotation and camera
    // property groups. The scale is not saved.
    std::string ToText() const;
    // Reads the section when `line` is its marker. Items come before the first group
    // block; the groups end the section at the first line none of them takes, which is
    // left in `line` for the caller as the next line of the file (the end of the stream
    // leaves it empty). Returns whether the section was read.
    bool FromText(std::istream& in, std::string& line);

    // VAngle (vertical view angle, degrees), Clip Min, Clip Max.
    std::unique_ptr<ParamGroup_cls> cameraProperty;
    // Only these three are in the configuration group: the base's parent items are
    // neither written nor read for the camera.
    ConfItemINT_cls CameraGeometry;     // "CameraGeometry=": the ProjectionType of Cam mode
    ConfItemFLOAT_cls FishEyeOffset;    // "FishEyeOffset=": pitch of the non-planar projections
    ConfItemBOOL_cls CareraLookAnchor;  // "CareraLookAnchor=": views aim the camera at the anchor

    // The camera property values of the last evaluation.
    float viewAngle = 0;
    float clipMin = 0;
    float clipMax = 0;
};

class AnchorPath_cls : public SceneObj_cls {
public:
    // "Anchor", id 1, keyed at the current time: translate 0, rotation 0, scale 1.
    AnchorPath_cls();

    // "---AnchorPath" and the translate group: the anchor's rotation and scale are not
    // saved.
    std::string ToText() const;
    // Reads the translate group when `line` is the marker; the lines before the group's
    // header are skipped. Returns whether the section was read.
    bool FromText(std::istream& in, const std::string& line);
};

// Replaces the camera's root group by "Camera Path", whose children are the camera's
// translate, rotation and scale, its camera property group and the anchor's translate
// group (owned, as a row, by the anchor).
void InstallCameraPathRoot(CameraPath_cls& camera, AnchorPath_cls& anchor);
