// The main frame's image commands: still image and clipboard copy of the active view, the
// view's kept still, the image-sequence dialog, the start of a sequence run and the image
// part of its end.
#include <wx/intl.h>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterData.h"
#include "filters/FilterPanel.h"
#include "params/TimeLine.h"
#include "render/DrawOptionSettings.h"
#include "view/GLCanvasCtrl.h"
#include "view/GLInfo.h"
#include "view/ImgSequence.h"
#include "view/ImgSequenceGUI.h"
#include "view/MainGLCanvas.h"
#include "widgets/MessageBox.h"

namespace {

MainGLCanvas_cls* ActiveCanvas() { return dynamic_cast<MainGLCanvas_cls*>(MainView); }

}  // namespace

void FrameMain_cls::BindImageOutputCommands() {
    auto on = [this](int id, auto handler) { Bind(wxEVT_MENU, handler, id); };
    // A command that leaves a request on the active view for its next paint.
    auto onActiveView = [&on](int id, auto request) {
        on(id, [request](wxCommandEvent&) {
            if (MainGLCanvas_cls* view = ActiveCanvas()) {
                request(*view);
                view->Refresh(false);
            }
        });
    };
    // The paint of the active view saves (or copies) the picture it draws.
    onActiveView(ID_SAVE_SNAPSHOT, [](MainGLCanvas_cls& view) { view.saveImageRequest = true; });
    onActiveView(ID_COPY_SNAPSHOT, [](MainGLCanvas_cls& view) {
        view.saveImageRequest = true;
        view.copyToClipboardRequest = true;
    });
    // The time panels' still buttons: the active view keeps its next picture, shows the
    // kept one instead of the scene while the button is held, and draws the scene again.
    onActiveView(ID_VIEW_SNAP_TAKE, [](MainGLCanvas_cls& view) { view.takeStillRequest = true; });
    onActiveView(ID_VIEW_SNAP_SHOW, [](MainGLCanvas_cls& view) { view.showStillRequest = true; });
    onActiveView(ID_VIEW_SNAP_HIDE, [](MainGLCanvas_cls& view) {
        view.showStillRequest = false;
        view.RequestFullRebuild();
    });
    on(ID_SAVE_IMAGE_SEQUENCE, [this](wxCommandEvent&) { OpenImageSequenceDialog(); });
    on(ID_RUN_IMAGE_SEQUENCE, [this](wxCommandEvent&) { RunImageSequence(); });
    on(ID_REFRESH_IMAGE_SEQUENCE, [this](wxCommandEvent&) {
        if (core && core->imgSequence) core->imgSequence->UpdateDialog(true);
    });
}

void FrameMain_cls::OpenImageSequenceDialog() {
    ImgSequence_cls* sequence = core ? core->imgSequence.get() : nullptr;
    if (!sequence) return;
    if (MainGLCanvas_cls* view = ActiveCanvas()) {
        // The pixels the view draws (and saves as a still), on a scaled desktop too.
        const wxSize size = view->DevicePixelSize();
        sequence->SetPreviewSize(size.x, size.y, static_cast<float>(view->eyeProjection.viewAngle));
    }
    if (core->timeLine) sequence->ImgSequenceInitNum.value = core->timeLine->TimeWorkAreaMin.value;
    CurrentImgSequence = sequence;
    sequence->SetFileName(LastFileOUT.valueText);
    sequence->ShowDialog();
}

void FrameMain_cls::RunImageSequence() {
    ImgSequence_cls* sequence = core ? core->imgSequence.get() : nullptr;
    MainGLCanvas_cls* view = ActiveCanvas();
    TimeLine_cls* line = core ? core->timeLine.get() : nullptr;
    if (!sequence || !view || !line) return;
    // A run reports to the dialog (its gauge, its button, its last line): made now when it
    // was left to its first use.
    wxWindow* dialog = sequence->EnsureDialog();
    wxWindow* parent = dialog ? dialog : this;
    const wxString caption = _("Save Image Sequence");

    const int limit = TheGLInfo().maxTextureSize;
    if (limit > 0 && (sequence->outputWidth > limit || sequence->outputHeight > limit)) {
        ShowInfoBox(parent, _("Size over flow. Open GL Texture size limit is reached,"), caption);
        sequence->running = false;
        return;
    }
    if (view->canvasSettings.DisplayMode.value < VIEW_CAM && AskYesNo(parent, caption, _("Panel 0 is not linked to camera"))) {
        view->LinkToCamera();
        if (view->owner) view->owner->UpdateViewChoice();  // "Cam" shown, the projection choice hidden
        view->UpdateToggles();
    }
    if (view->canvasSettings.ShowItems.value && AskYesNo(parent, caption, _("Items are shown. Hide them ?"))) {
        view->canvasSettings.ShowItems.value = false;
        view->UpdateToggles();
    }
    FilterCtrl* world = core->filterLists[2].get();
    if (FilterBase_cls* overlay = world ? world->FindValid(FILTER_ROLE_OVERLAY) : nullptr) {
        if (AskYesNo(parent, caption, _("Overlay Filter is active. Deactivate it ?"))) {
            overlay->GetData()->FilterValid.value = false;
            if (overlay->panel) overlay->panel->RefreshEntries();
        }
    }
    if (line->TimeAnimStep.value != 1 &&
        AskYesNo(parent, caption,
                 _("Playing mode is Skipping: ") + wxString::Format("%d", line->TimeAnimStep.value) + "\n" +
                     _("Change Skipping to 1 ?"))) {
        line->ApplyValue(TIMECTRL_PLAY_STEP, 1);
        line->RefreshPanels();
    }
    DrawOptionSettings* options = core->drawOptions.get();
    if (options && options->DownSizing.value != 1 &&
        AskYesNo(parent, caption, _("Partiecles are downsized.") + "\n" + _("Show full particles?"))) {
        options->DownSizing.value = 1;
        RedrawShownTopViews();
    }

    CurrentImgSequence = sequence;
    sequence->running = true;
    view->saveImageRequest = true;
    view->imageSequenceRunning = true;
    view->ForgetOutputPosition();
    sequence->BeginRun();
    if (sequence->snapshot) {
        line->StartStopAnimation(1);
    } else {
        ScopedComBlock block("");
        line->StartStopAnimation(1);
        line->JumpToWorkAreaEdge(-1);
    }
    if (line->TimeUseMotionBlur.value) line->StartBlurSampling();
    view->Refresh(true);
}

void FrameMain_cls::StopImageOutput() {
    if (MainGLCanvas_cls* view = ActiveCanvas()) {
        view->saveImageRequest = false;
        view->imageSequenceRunning = false;
    }
    ImgSequence_cls* sequence = CurrentImgSequence;
    if (!sequence || !sequence->RunBegun()) return;
    if (ImgSequenceGUI_cls* dialog = sequence->Dialog()) dialog->ResetRenderButton();
    sequence->running = false;
    sequence->snapshot = false;
    // A run that lost frames says so instead of looking complete.
    sequence->EndRun();
}
