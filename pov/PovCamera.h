#pragma once
// The head of every scene: the global settings and background, the camera declarations and
// the declared camera "Camera": fixed from a view's pose, or under Flythrough the key-framed
// camera path driven by the renderer's clock inside a camera template of Resource/.
#include <string>

#include "viewmodel/CameraView.h"

class PovRayCtrl_cls;

// "\tfisheye", "\torthographic", "\tspherical" or "\tperspective" by the view's flags.
std::string PovCameraTypeText(const CameraView& view);

// What the camera path text is made of, gathered by the application.
struct PovCameraPathInput {
    std::string cameraDeclarations;  // the camera's translate and rotation tracks
    std::string anchorDeclarations;  // the anchor's translate tracks
    bool lookAnchor = false;         // "CareraLookAnchor=": the template aiming at the anchor
    bool stereo = false;             // a stereo camera setting (not Monogram)
    std::string stereoDeclarations;  // the "Stereogram" group's tracks
    double toeInAngle = 0;
    std::string cameraType;          // PovCameraTypeText of the first view
    std::string resourceFolder;      // where the camera templates are
};

// What WriteCamera needs beyond the controller's options.
struct PovCameraInput {
    explicit PovCameraInput(const CameraView& cameraView) : view(cameraView) {}
    CameraView view;                  // pose, anchor block, view angle, projection flags
    float fisheyeOffset = 0;
    int eye = 0;
    double stereoFocusDistance = 0;   // the stereo settings' focus distance now
    PovCameraPathInput path;          // Flythrough
};

// The camera path text (the clipboard's, and the camera of a Flythrough scene): "t0", the
// declarations, the stereo ones, then the template with CAMERATYPE and FOCALBLUR replaced.
// A template that cannot be read adds nothing (the declarations stand).
std::string PovCameraPathText(const PovRayCtrl_cls& ctrl, const PovCameraPathInput& input, int eye);
