// The main frame's side of the POV-Ray controller: the animation commands, the camera
// path on the clipboard, the renderer's done event, and the hooks through which the
// display-free controller reaches the status bar and the frame.
#include <wx/clipbrd.h>
#include <wx/wx.h>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/TopHalfPanel.h"
#include "core/MainMenuId.h"
#include "params/TimeLine.h"
#include "pov/PovCamera.h"
#include "pov/PovRayCtrl.h"
#include "scene/CameraPath.h"
#include "params/ParamGroup.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/StereoSettings.h"

namespace {

// The first view, which writes the animation's scenes.
MainGLCanvas_cls* FirstCanvas(TopHalfPanel_cls* topHalf) {
    if (!topHalf || !topHalf->views[0]) return nullptr;
    return topHalf->views[0]->view;
}

}  // namespace

void AppCore::StartPovAnimation() {
    if (!povRayCtrl || !timeLine) return;
    povRayCtrl->PrepareAnimationRange(*timeLine);
    if (frame) frame->UpdatePlayButtons();
}

void AppCore::WritePovCameraPath(std::string& text, int eye) {
    if (!povRayCtrl || !cameraPath || !anchorPath) return;
    PovCameraPathInput input;
    input.cameraDeclarations = cameraPath->translateGroup->ExportPovRay() + cameraPath->rotationGroup->ExportPovRay();
    input.anchorDeclarations = anchorPath->translateGroup->ExportPovRay();
    input.lookAnchor = cameraPath->CareraLookAnchor.value;
    if (stereoSettings && stereoSettings->StereogramType.value != STEREO_MONOGRAM) {
        input.stereo = true;
        if (stereoSettings->parameters) input.stereoDeclarations = stereoSettings->parameters->ExportPovRay();
        input.toeInAngle = stereoSettings->StereoGramToeInAngle.value;
    }
    MainGLCanvas_cls* view = frame ? FirstCanvas(frame->topHalf) : nullptr;
    input.cameraType = view ? PovCameraTypeText(view->MakeCameraView()) : std::string("\tperspective");
    input.resourceFolder = executableFolder + "/Resource";
    text += PovCameraPathText(*povRayCtrl, input, eye);
}

void FrameMain_cls::InstallPovHooks() {
    PovRayCtrl_cls* pov = core ? core->povRayCtrl.get() : nullptr;
    if (!pov) return;
    pov->hooks.refreshStatusBar = [this] { UpdateStatusBar(); };
    // The frame stays enabled while an animation is exported: disabled, GTK's text views
    // in it crash on their next redraw, and the command again must stay reachable to stop
    // the run.
    pov->hooks.stereoEyes = [this] {
        const StereoSettings* stereo = core ? core->stereoSettings.get() : nullptr;
        if (!stereo) return PovEyeRange{};
        return PovStereoEyes(stereo->StereogramType.value, stereo->StereogramEye.value);
    };
    pov->hooks.report = [](const std::string& message) {
        wxMessageBox(wxString::FromUTF8(message), wxGetTranslation("Warning"), wxOK | wxICON_WARNING);
    };
}

void FrameMain_cls::BindPovRayCommands() {
    // The controller is made after the frame: the handlers look it up when they run.
    const auto animation = [this](bool renderAfter) {
        PovRayCtrl_cls* pov = core ? core->povRayCtrl.get() : nullptr;
        if (!pov) return;
        if (!pov->ExportAnimation(renderAfter)) {
            GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, ID_STOP_OUTPUT));
            return;
        }
        core->StartPovAnimation();
        if (MainGLCanvas_cls* view = FirstCanvas(topHalf)) view->povExportRunning = true;
        if (core->timeLine) core->timeLine->StartStopAnimation(1);
    };
    Bind(wxEVT_MENU, [animation](wxCommandEvent&) { animation(false); }, ID_POV_EXPORT_ANIMATION);
    Bind(wxEVT_MENU, [animation](wxCommandEvent&) { animation(true); }, ID_POV_RENDER_ANIMATION);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        PovRayCtrl_cls* pov = core ? core->povRayCtrl.get() : nullptr;
        if (pov && pov->updateDialogButtons) pov->updateDialogButtons();
    }, ID_POV_RENDER_DONE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        if (!core) return;
        std::string text;
        core->WritePovCameraPath(text, 0);
        if (!wxTheClipboard->Open()) return;
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
        wxTheClipboard->Close();
    }, ID_EXPORT_PATH_TO_CLIPBOARD);
}

void FrameMain_cls::StopPovOutput() {
    PovRayCtrl_cls* pov = core ? core->povRayCtrl.get() : nullptr;
    if (!pov) return;
    if (pov->PovExporting) pov->StopExport();
    // However the export ended (stopped here, or aborted by its command again), the
    // paints stop asking for export frames.
    if (MainGLCanvas_cls* view = FirstCanvas(topHalf)) view->povExportRunning = pov->PovExporting;
}
