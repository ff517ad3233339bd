// The main frame's side of the POV-Ray controller: the animation commands, the camera
// path on the clipboard, the renderer's done event, and the hooks through which the
// display-free controller reaches the status bar and the frame.
#include <wx/clipbrd.h>
#include <wx/wx.h>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/TopHalfPanel.h"
#include "core/MainMenuId.h"
#include "data/DataLoadEntry.h"
#include "data/DataSequence.h"
#include "data/SnapSlot.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterVisibility.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "pov/PovCamera.h"
#include "pov/PovRayCtrl.h"
#include "pov/PovScene.h"
#include "pov/gui/PovRayGUI.h"
#include "render/CanvasSettings.h"
#include "render/DrawOptionSettings.h"
#include "render/ParticleDrawer.h"
#include "render/SequenceAttributes.h"
#include "scene/CameraPath.h"
#include "scene/LightSRCCtrl.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/StereoSettings.h"
#include "view/ViewState.h"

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

namespace {

// The camera path as the camera templates take it, from the first view.
PovCameraPathInput CameraPathInput(AppCore& core) {
    PovCameraPathInput input;
    CameraPath_cls* cameraPath = core.cameraPath.get();
    AnchorPath_cls* anchorPath = core.anchorPath.get();
    if (!cameraPath || !anchorPath) return input;
    input.cameraDeclarations = cameraPath->translateGroup->ExportPovRay() + cameraPath->rotationGroup->ExportPovRay();
    input.anchorDeclarations = anchorPath->translateGroup->ExportPovRay();
    input.lookAnchor = cameraPath->CareraLookAnchor.value;
    const StereoSettings* stereo = core.stereoSettings.get();
    if (stereo && stereo->StereogramType.value != STEREO_MONOGRAM) {
        input.stereo = true;
        if (stereo->parameters) input.stereoDeclarations = stereo->parameters->ExportPovRay();
        input.toeInAngle = stereo->StereoGramToeInAngle.value;
    }
    MainGLCanvas_cls* view = core.frame ? FirstCanvas(core.frame->topHalf) : nullptr;
    input.cameraType = view ? PovCameraTypeText(view->MakeCameraView()) : std::string("\tperspective");
    input.resourceFolder = core.executableFolder + "/Resource";
    return input;
}

// What the scene writer reads of the program: the scene parts, the first view and the
// questions and messages of the windows.
PovSceneSource SceneSource(AppCore& core) {
    PovSceneSource source;
    source.ctrl = core.povRayCtrl.get();
    for (int i = 0; i < 3; ++i) source.filterLists[static_cast<std::size_t>(i)] = core.filterLists[static_cast<std::size_t>(i)].get();
    source.lights = core.lightSources.get();
    source.timeLine = core.timeLine.get();
    if (core.particleData) {
        DataSequence_cls* sequence = &core.particleData->Sequence();
        source.fileCount = sequence->FileCount();
        source.snapshotCount = sequence->SnapshotCount();
        source.snapshotTime = [sequence](int i) { return sequence->Slot(i).Time; };
    }
    source.particles = [&core] {
        PovParticleScene scene;
        scene.frame = DisplayedFrame;
        if (!scene.frame || !core.renderAttributes) {
            scene.frame = nullptr;
            return scene;
        }
        for (int t = 0; t < 4; ++t) scene.attributes[static_cast<std::size_t>(t)] = &(*core.renderAttributes)[t];
        scene.drawList = DisplayedSortKeys.get();
        scene.drawCount = scene.drawList ? DrawCount : 0;
        scene.downSizing = scene.frame->DownSizing;
        scene.classify = core.drawOptions ? core.drawOptions->Classify.value : 1;
        scene.plain = !AnyBooleanWithBorder();
        ParticleDrawer_cls* drawer = core.renderAttributes->Drawer();
        if (drawer && drawer->services.dataBoxScale && !drawer->services.dataBoxScale(scene.scale)) {
            scene.scale[0] = scene.scale[1] = scene.scale[2] = 1.0f;
        }
        scene.normalizedTime = core.timeLine ? core.timeLine->GetNormalizedTime(-1, -1, -1) : 0.0;
        return scene;
    };
    MainGLCanvas_cls* view = core.frame ? FirstCanvas(core.frame->topHalf) : nullptr;
    if (view) {
        source.prepareView = [view] {
            view->PublishScriptObjects();
            view->UpdateViewCamera();
        };
        source.view = [&core, view](int eye) {
            CameraView camera = view->MakeCameraView();
            const double nt = core.timeLine ? core.timeLine->GetNormalizedTime(-1, -1, -1) : 0.0;
            StereoSettings* stereo = core.stereoSettings.get();
            double focus = 0;
            if (stereo) {
                stereo->EvaluateParameters(nt);
                stereo->OffsetEye(camera.pose, eye);
                focus = stereo->FocusDistance(nt);
            }
            PovViewShot shot(camera);
            shot.camera.eye = eye;
            shot.camera.stereoFocusDistance = focus;
            if (const auto* path = dynamic_cast<const CameraPath_cls*>(view->GetCameraObject())) {
                shot.camera.fisheyeOffset = path->FishEyeOffset.value;
            }
            shot.camera.path = CameraPathInput(core);
            float colour[4] = {0, 0, 0, 1};
            if (TheCanvasSettings) TheCanvasSettings->BGColor->GetColor(colour, 0.0f);
            for (int a = 0; a < 3; ++a) shot.background[a] = colour[a];
            return shot;
        };
    }
    wxWindow* parent = core.frame;
    source.confirmNoLight = [parent] {
        return wxMessageBox(wxGetTranslation("No Light"), wxGetTranslation("Output .pov file"), wxYES_NO, parent) ==
               wxYES;
    };
    if (source.ctrl) source.report = source.ctrl->hooks.report;
    return source;
}

}  // namespace

void AppCore::WritePovCameraPath(std::string& text, int eye) {
    if (!povRayCtrl || !cameraPath || !anchorPath) return;
    text += PovCameraPathText(*povRayCtrl, CameraPathInput(*this), eye);
}

bool AppCore::ExportPovSnapshot(bool render) {
    if (!povRayCtrl) return false;
    PovSceneWriter writer(SceneSource(*this));
    return writer.ExportPovSnapshot(render);
}

bool AppCore::ExportPovAnimationFrame() {
    if (!povRayCtrl) return false;
    PovSceneWriter writer(SceneSource(*this));
    return writer.ExportPovAnimationFrame();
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
    // The dialog's buttons and the four menu items follow the controller's state.
    pov->updateDialogButtons = [this] { UpdatePovButtons(); };
    UpdatePovButtons();
    pov->hooks.report = [](const std::string& message) {
        wxMessageBox(wxString::FromUTF8(message), wxGetTranslation("Warning"), wxOK | wxICON_WARNING);
    };
    // The dialog's time text shows a failed run; a run started from the menu, with the
    // dialog closed or never opened, would show it nowhere but the Log.
    pov->hooks.runFailed = [this](const std::string& text) {
        const PovRayGUI_cls* dialog = core && core->povRayDialog ? core->povRayDialog->Dialog() : nullptr;
        if (dialog && dialog->IsShown()) return;
        // After the idle poll that ended the run: the box's own loop runs the idle handler.
        CallAfter([this, text] {
            wxMessageBox(wxString::FromUTF8("POV-Ray: " + text), wxGetTranslation("Warning"), wxOK | wxICON_WARNING,
                         this);
        });
    };
}

void FrameMain_cls::UpdatePovButtons() {
    PovRayCtrl_cls* pov = core ? core->povRayCtrl.get() : nullptr;
    if (!pov) return;
    const PovButtonStates states = pov->ButtonStates();
    const PovButtonState* items[4] = {&states.exportSnap, &states.exportAnim, &states.renderSnap, &states.renderAnim};
    for (std::size_t i = 0; i < povRayItems.size(); ++i) {
        if (povRayItems[i]) povRayItems[i]->Enable(items[i]->enabled);
    }
    if (PovRayGUI_cls* dialog = core->povRayDialog ? core->povRayDialog->Dialog() : nullptr) dialog->UpdateButtons(states);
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
        // Playback waits for the view to export each frame (its first one too).
        if (MainGLCanvas_cls* view = FirstCanvas(topHalf)) {
            view->povExportRunning = true;
            view->ForgetOutputPosition();
        }
        if (core->timeLine) core->timeLine->StartStopAnimation(1);
    };
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        if (core) core->ExportPovSnapshot(false);
    }, ID_POV_EXPORT_SNAPSHOT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        PovRayCtrl_cls* pov = core ? core->povRayCtrl.get() : nullptr;
        // A renderer runs on the scenes just written, never on old ones; the files of a
        // render that runs are not written over.
        if (!pov || !pov->RenderIdle || !core->ExportPovSnapshot(true)) return;
        const PovEyeRange eyes = pov->StereoEyes();
        pov->StartRender(eyes.first, eyes.end);
    }, ID_POV_RENDER_SNAPSHOT);
    // Every paint of the first view while an animation export runs writes its frame.
    viewServices.exportPovFrame = [this](MainGLCanvas_cls&) {
        if (core) core->ExportPovAnimationFrame();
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
