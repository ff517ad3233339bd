// The refresh commands (ID_REDRAW_VIEWS ... ID_RELAYOUT_FILTER_PAGES) that code everywhere
// posts to the main frame, and the status bar they keep up to date. Handlers whose window
// does not exist yet do nothing; they run on the GUI thread in posting order.
#include <algorithm>

#include <wx/frame.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/statusbr.h>

#include "app/AppCore.h"
#include "app/BtmHalfPanel.h"
#include "app/FrameMain.h"
#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "core/ProblemCount.h"
#include "core/StatusBarText.h"
#include "data/ExternalPositionFile.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterData.h"
#include "filters/gui/FilterPanelPain.h"
#include "params/GraphEditorSettings.h"
#include "params/KeyTiming.h"
#include "params/ParamGroup.h"
#include "params/gui/GraphEditorGUI.h"
#include "params/gui/GraphEditorPanel.h"
#include "params/gui/ParamGUICtrl.h"
#include "scene/CameraPath.h"
#include "render/GLAttribute.h"
#include "render/ColorCurveEditorRecord.h"
#include "render/gui/ColorCurvePanel.h"
#include "render/gui/GLAttributeGUI.h"
#include "scene/gui/CameraPathCtrl.h"
#include "scene/gui/LightSRCGUI.h"
#include "scene/gui/TexPropertyCtrl.h"
#include "scene/gui/TexPropertyGUI.h"
#include "render/gui/DrawOptionGUI.h"
#include "render/gui/ExposureGUI.h"
#include "view/GLCanvasCtrl.h"
#include "view/ImgSequence.h"
#include "view/MainGLCanvas.h"
#include "view/ManipulatorState.h"
#include "view/StereoSettings.h"
#include "view/ViewState.h"
#include "viewmodel/gui/OverlayGUI.h"
#include "widgets/CommandEvents.h"
#include "widgets/StatusGauge.h"
#include "widgets/WindowPlacement.h"
#include "widgets/MultiInputPanel.h"

void FrameMain_cls::BindRefreshCommands() {
    auto on = [this](int id, auto handler) { Bind(wxEVT_MENU, handler, id); };

    on(ID_REDRAW_VIEWS, [this](wxCommandEvent&) {
        // Asked for before a click on Abort: the click stopped the drawing it asked for.
        if (RefreshSuspended || !idleLoop || handAbortMarksQueued > 0) return;
        for (IdleView* view : idleLoop->views) {
            if (view) view->SetDrawnTime(-1.0);
        }
        IdleView* extra = idleLoop->views[IdleLoopState::kViewCount - 1];
        if (extra && extra->IsViewShown()) extra->RepaintNoErase();
        RedrawShownTopViews();
        if (core && core->colorCurveEditor && core->colorCurveEditor->page) {
            core->colorCurveEditor->page->RefreshTimeDependentRange();
        }
    });
    on(ID_HAND_ABORT_MARK, [this](wxCommandEvent&) {
        handAbortMarksQueued = std::max(0, handAbortMarksQueued - 1);
    });
    on(ID_REBUILD_VIEWS, [this](wxCommandEvent&) {
        if (idleLoop) {
            for (IdleView* view : idleLoop->views) {
                if (view && view->IsViewShown()) view->RequestFullRebuild();
            }
        }
        SendMenuEvent(this, ID_REDRAW_VIEWS);
    });
    on(ID_REFRESH_TIME_CONTROLS, [this](wxCommandEvent&) {
        if (RefreshSuspended || !core || !core->timeLine) return;
        core->timeLine->RefreshPanels();
        if (bottomHalf) bottomHalf->UpdateTimeGeometry();
    });
    on(ID_UPDATE_STATUS, [this](wxCommandEvent&) { UpdateStatusBar(); });
    on(ID_SET_ACTIVE_ITEM, [this](wxCommandEvent& event) { activeItemName = event.GetString(); });
    on(ID_LOG_MESSAGE, [this](wxCommandEvent& event) { OnMenuLog(event); });
    on(ID_STOP_OUTPUT, [this](wxCommandEvent&) { StopOutput(); });
    on(ID_POPUP_FILTER_ADD_MENU, [this](wxCommandEvent& event) { PopupAddFilterMenu(event.GetInt()); });
    on(ID_POPUP_FILTER_MENU, [this](wxCommandEvent&) { PopupFilterMenu(); });
    on(ID_RELAYOUT_FILTER_PAGES, [this](wxCommandEvent&) {
        if (!topHalf) return;
        std::vector<wxWindow*> frozen(topHalf->filterPages.begin(), topHalf->filterPages.end());
        for (GLCanvasCtrl_cls* view : topHalf->AllViews()) {
            if (view) frozen.push_back(view->barPanel);
        }
        for (wxWindow* window : frozen) window->Freeze();
        RaiseMinWidthsToTexts(topHalf);
        topHalf->FitFilterNotebook();
        topHalf->FitFilterNotebook();
        topHalf->LayOutFilledPages();
        for (wxWindow* window : frozen) window->Thaw();
    });
    on(ID_REFRESH_ATTRIB_PAGES, [this](wxCommandEvent&) {
        if (!RefreshSuspended && topHalf) topHalf->RefreshAttribAndOptionPages();
    });
    on(ID_REFRESH_OPTION_PAGES, [this](wxCommandEvent&) {
        if (!topHalf) return;
        topHalf->drawOptionPage->UpdateRows();
        topHalf->drawOptionPage->RefreshForm();
        if (topHalf->overlayPage->form) topHalf->overlayPage->form->RefreshAll();
        topHalf->exposurePage->RefreshForm();
    });
    on(ID_REFRESH_EXPOSURE_PAGE, [this](wxCommandEvent&) {
        if (topHalf) topHalf->exposurePage->RefreshForm();
    });
    on(ID_RESTORE_PARAM_SCROLL, [this](wxCommandEvent&) { RestoreParamScroll(); });
    on(ID_REFRESH_VIEW_CHOICES, [this](wxCommandEvent&) {
        if (!topHalf) return;
        for (GLCanvasCtrl_cls* view : topHalf->AllViews()) {
            if (view) view->UpdateViewChoice();
        }
    });
    on(ID_CLEAR_OBJECT_SELECTION, [this](wxCommandEvent&) {
        if (bottomHalf) bottomHalf->paramList->SelectObject(nullptr);
        SetManipulatorTarget(nullptr);
    });
    // The filter whose object the manipulator holds becomes the selected one (the last of
    // the lists that has it).
    on(ID_SELECT_PICKED_FILTER, [this](wxCommandEvent&) {
        if (!core || !TheManipulatorState.target) return;
        const auto* data = dynamic_cast<const FilterData_cls*>(TheManipulatorState.target);
        if (!data) return;
        FilterBase_cls* found = nullptr;
        for (const auto& list : core->filterLists) {
            if (!list) continue;
            if (FilterBase_cls* filter = list->FindByData(data)) found = filter;
        }
        if (found) core->SelectFilter(found, true);
    });

    on(ID_REFRESH_LIGHT_EDITOR, [this](wxCommandEvent&) {
        if (RefreshSuspended || !core || !core->lightEditor) return;
        if (LightSRCGUI_cls* editor = core->lightEditor->Editor()) editor->RefreshFromModel();
    });

    on(ID_REFRESH_CAMERA_DIALOG, [this](wxCommandEvent&) {
        if (!core) return;
        // The focus cross and the stereo page show the focus at the current time.
        if (core->stereoSettings) core->stereoSettings->UpdateEyeDistance();
        if (core->cameraPathCtrl) core->cameraPathCtrl->UpdateDialog(true);
    });

    on(ID_REFRESH_TEXTURE_EDITOR, [this](wxCommandEvent&) {
        if (core && core->texPropertyCtrl && core->texPropertyCtrl->gui) core->texPropertyCtrl->gui->RefreshFromRecord();
    });
    // The texture editor follows the render attributes of the page now selected.
    on(ID_EDIT_ATTRIB_TEXTURE, [this](wxCommandEvent&) {
        if (!core || !topHalf || !topHalf->attribNotebook) return;
        const int page = topHalf->attribNotebook->GetSelection();
        if (page < 0 || page >= static_cast<int>(topHalf->attribPages.size())) return;
        GLAttributeGUI_cls* attributes = topHalf->attribPages[static_cast<size_t>(page)].get();
        if (!attributes || !attributes->attribute) return;
        if (core->texPropertyCtrl) {
            core->texPropertyCtrl->SetTexture(&attributes->attribute->texture, wxString::Format("Attrib %d", page));
        }
        core->SelectFilter(nullptr, true);
    });
    // ... and the texture settings of the selected filter, captioned with its name.
    on(ID_EDIT_FILTER_TEXTURE, [this](wxCommandEvent&) {
        if (!core) return;
        for (const auto& list : core->filterLists) {
            if (!list) continue;
            for (const auto& filter : list->filters) {
                FilterData_cls& data = *filter->GetData();
                if (!data.selected) continue;
                if (SceneObjTexture* texture = data.EditorTexture()) SetTextureEditorTarget(texture, data.FilterName.valueText);
                return;
            }
        }
    });

    // The colour curve editor's page.
    on(ID_REFRESH_COLOR_CURVE_EDITOR, [this](wxCommandEvent&) {
        if (RefreshSuspended || !core || !core->colorCurveEditor) return;
        if (ColorCurveEditorPage* page = core->colorCurveEditor->page) page->RefreshShownCurve();
    });
    // The graph editor follows the time line while it is shown.
    on(ID_TIME_CHANGED, [this](wxCommandEvent&) {
        if (!core || !core->graphEditorSettings) return;
        auto* page = static_cast<GraphEditorPanel_cls*>(core->graphEditorSettings->panel);
        if (!page) return;
        wxWindow* dialog = wxGetTopLevelParent(page);
        if (dialog && dialog->IsShown()) page->FollowTimeLine();
        ApplyGraphEditorSettings(*core->graphEditorSettings);
    });
    on(ID_UPDATE_FILTERS, [this](wxCommandEvent&) { UpdateFilters(); });
    BindCameraKeyCommands();
}

void FrameMain_cls::UpdateFilters() {
    if (!core) return;
    // The time line's time, not the last paint's: a project just read is at frame 0.
    const double time = core->timeLine ? core->timeLine->GetNormalizedTime(-1, -1, -1) : 0.0;
    for (auto& list : core->filterLists) {
        if (!list) continue;
        list->EvaluateAll(time);
        for (const auto& filter : list->filters) {
            if (filter->panel) filter->panel->RefreshEntries();
        }
    }
}

void FrameMain_cls::BindCameraKeyCommands() {
    // Keys from the active view; the time panels show the new keys.
    auto afterKey = [this] {
        RedrawShownTopViews();
        SendMenuEvent(this, ID_REFRESH_TIME_CONTROLS);
    };
    Bind(wxEVT_MENU, [afterKey](wxCommandEvent&) {
        if (auto* view = dynamic_cast<MainGLCanvas_cls*>(MainView)) view->SetCameraKeyPos();
        afterKey();
    }, ID_KEY_CAMERA_POS);
    Bind(wxEVT_MENU, [afterKey](wxCommandEvent&) {
        if (auto* view = dynamic_cast<MainGLCanvas_cls*>(MainView)) view->SetCameraKeyPosRot();
        afterKey();
    }, ID_KEY_CAMERA_POS_ROT);
    Bind(wxEVT_MENU, [this, afterKey](wxCommandEvent&) {
        auto* view = dynamic_cast<MainGLCanvas_cls*>(MainView);
        SceneObj_cls* anchor = view && view->linkedAnchor ? view->linkedAnchor
                                                          : (core ? core->anchorPath.get() : nullptr);
        if (anchor && anchor->translateGroup) {
            OpenComBlock("");
            anchor->translateGroup->SetKeyFrame(anchor->translateGroup->GetValues());
            CloseComBlock("");
        }
        afterKey();
    }, ID_KEY_ANCHOR_POS);
}

void FrameMain_cls::RedrawShownTopViews() {
    if (idleLoop) idleLoop->RedrawShownTopViews();
}

void FrameMain_cls::StopOutput() {
    StopImageOutput();
    StopDataExport();
    StopPovOutput();
    TimeLine_cls* line = core ? core->timeLine.get() : nullptr;
    if (line && line->playing && !playbackRestarted) line->StopPlaying();
    playbackRestarted = false;
}

void FrameMain_cls::UpdateStatusBar() {
    wxStatusBar* status = GetStatusBar();
    if (!status) return;
    const TimeLine_cls* line = core ? core->timeLine.get() : nullptr;
    BlurSampleProgress blur;
    if (line && line->blurSampling) {
        blur.active = true;
        blur.sample = line->blurSample;
        blur.count = line->blurSamples;
    }
    const int percent = RenderProgress.percent.load();
    const std::string phase = statusbar::PhaseText(
        RenderProgress.phase.load(), percent, RenderProgress.passIndex.load(),
        RenderProgress.passCount.load(), RenderProgress.eyeCount.load(), RenderProgress.eye.load(), blur);

    const int second = RenderProgress.secondGauge.load();
    if (gauge2 && second != -1) gauge2->SetValue(second);
    if (gauge1) {
        // Between draws an image-sequence run shows how far it has come.
        const int sequence = StatusGaugePercent;
        if (percent == -1 && sequence != -1) {
            gauge1->SetValue(sequence);
        } else if (percent == -1) {
            gauge1->SetValue(gauge1->GetRange());
        } else {
            gauge1->SetValue(percent);
        }
    }

    std::vector<ReaderSlotProgress> slots;
    if (idleLoop && idleLoop->data.readerProgress) slots = idleLoop->data.readerProgress();
    const std::string loading = statusbar::LoadingText(ReadingExternalPositions.load() != 0, slots);

    std::string resolved;
    std::string nominal;
    if (idleLoop && idleLoop->data.slotFileNames && line) {
        int slot = line->GetDataFrame(-1, -1);
        const int count = idleLoop->data.snapshotCount ? idleLoop->data.snapshotCount() : 0;
        if (count > 0) slot = std::min(slot, count - 1);
        idleLoop->data.slotFileNames(slot, resolved, nominal);
    }
    const std::string file = statusbar::FileText(
        resolved, nominal, wxGetTranslation("Data made by script").ToStdString(wxConvUTF8));

    // Problems written to the Log since it was last shown, so a hidden Log hides nothing.
    const std::string problems = problemcount::StatusNote(problemcount::Count(), problemcount::LastText());
    status->SetStatusText(wxString::FromUTF8(problems.empty() ? file : file + "    " + problems), 0);
    status->SetStatusText(wxString::FromUTF8(phase), 2);
    status->SetStatusText(wxString::FromUTF8(loading), 3);
    // A paint (or the snapshot waits inside it) keeps the event loop from running: the bar
    // and its gauges are repainted now, or the user sees nothing move until it ends.
    if (PaintInProgress) {
        status->Update();
        if (gauge1) gauge1->Update();
        if (gauge2) gauge2->Update();
    }
}

wxLog* FrameMain_cls::UseLogWindow() {
    wxLog* previous = wxLog::SetActiveTarget(logWindow.get());
    wxLog::SetLogLevel(wxLOG_Debug);
    // The toolkit's debug lines (focus bookkeeping and the like) speak of its own inner
    // workings, not of anything the user did; its warnings and errors still pass.
    wxLog::SetComponentLevel("wx", wxLOG_Info);
    return previous;
}

void FrameMain_cls::OnMenuLog(wxCommandEvent& event) {
    // After the close handler the log window is gone: a line posted while closing (a failed
    // settings write) must not reach the toolkit's default target, whose box would block
    // the shutdown.
    if (!logWindow) return;
    UseLogWindow();
    if (wxLog::IsEnabled()) {
        // A record made by hand carries no time until it is given one; the window shows it.
        wxLogRecordInfo info("clsframemain", __LINE__, "FrameMain_cls::OnMenuLog", nullptr);
        info.timestampMS = wxGetUTCTimeMillis().GetValue();
        info.timestamp = static_cast<time_t>(info.timestampMS / 1000);
        wxLog::OnLog(wxLOG_Message, "Log::" + event.GetString(), info);
    }
    logWindow->Flush();
    // A problem whose line lands in the Log on screen is seen there: the status line has
    // nothing left to point to.
    const wxFrame* logFrame = logWindow->GetFrame();
    if (logFrame && logFrame->IsShown() && !logFrame->IsIconized() && problemcount::Count() > 0) {
        problemcount::LogShown();
        UpdateStatusBar();
    }
}
