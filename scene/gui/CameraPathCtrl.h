#pragma once
// Owner of the "View and Camera Config" dialog: made with the camera and the anchor at
// start-up, given the other objects the dialog's pages bind before the dialog is built.
#include <array>
#include <functional>

#include "widgets/DialogControl.h"

class AnchorPath_cls;
class CameraPathGUI_cls;
class CameraPath_cls;
class ImgSequence_cls;
class MainGLCanvas_cls;
class Preference_cls;
class StereoSettings;
class TimeLine_cls;

// What the dialog's pages edit besides the camera and the anchor; all of it lives as long
// as the dialog. The view settings shared by all views are TheCanvasSettings.
struct CameraDialogTargets {
    std::array<MainGLCanvas_cls*, 5> views{};  // views 0 to 3 and the extra view
    TimeLine_cls* timeLine = nullptr;
    StereoSettings* stereo = nullptr;
    Preference_cls* preferences = nullptr;
    // Its output size gives the camera's horizontal view angle.
    ImgSequence_cls* imageSequence = nullptr;
    std::function<void()> refreshParameterRows;
};

class CameraPathCtrl_cls : public DialogControl_cls {
public:
    CameraPathCtrl_cls(CameraPath_cls* camera, AnchorPath_cls* anchor)
        : cameraPath(camera), anchorPath(anchor) {}
    ~CameraPathCtrl_cls() override;
    // Builds the dialog (hidden) on the parent; the targets must be set first.
    wxWindow* CreateDialog(wxWindow* parent) override;
    // The horizontal angle again and every form from its variables.
    void UpdateDialog(bool refreshAll) override;

    CameraPathGUI_cls* Dialog() const;
    // The window tree destroyed the dialog.
    void DialogGone() { dialog = nullptr; }

    wxWindow* parentWindow = nullptr;
    CameraPath_cls* cameraPath = nullptr;
    AnchorPath_cls* anchorPath = nullptr;
    CameraDialogTargets targets;
};
