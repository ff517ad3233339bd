// The main frame's menu commands: whatever sends them (the menu bar, a context menu, a
// shortcut, other code) they arrive here by id. The refresh commands others post are in
// FrameRefresh.cpp; close, quit, project files and keys in FrameProject.cpp.
#include <wx/display.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/numdlg.h>
#include <wx/translation.h>

#include <memory>

#include "app/AppCore.h"
#include "app/BtmHalfPanel.h"
#include "app/FrameMain.h"
#include "app/GLExtraFrame.h"
#include "app/PreferenceCtrl.h"
#include "app/SceneConfigDialog.h"
#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "core/ProblemCount.h"
#include "data/CommandLoadData.h"
#include "data/DataLoadEntry.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/gui/PeriodicBoundaryCtrl.h"
#include "dataio/gui/DataExporterCtrl.h"
#include "filters/FilterBase.h"
#include "filters/FilterCommands.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "params/ParamGroup.h"
#include "params/ParamTrackLinks.h"
#include "params/Parameter.h"
#include "params/TimeLine.h"
#include "params/gui/GraphEditorDialogCtrl.h"
#include "params/gui/ParamGUICtrl.h"
#include "scene/gui/CameraPathCtrl.h"
#include "scene/gui/CameraPathGUI.h"
#include "pov/gui/PovRayGUI.h"
#include "scene/gui/LightSRCGUI.h"
#include "scene/gui/TexPropertyCtrl.h"
#include "scripting/gui/LuaTableGUI.h"
#include "view/ViewState.h"
#include "widgets/CommandEvents.h"
#include "widgets/DialogControl.h"

namespace {

// Refreshes a hidden tool dialog, shows it and raises it; nothing while its owner or its
// dialog does not exist yet.
void ShowToolDialog(DialogControl_cls* owner) {
    if (owner) owner->ShowDialog();
}

}  // namespace

void FrameMain_cls::BindMenuCommands() {
    auto on = [this](int id, auto handler) { Bind(wxEVT_MENU, handler, id); };

    on(ID_LOAD_PARTICLE_DATA, [this](wxCommandEvent&) {
        if (core) core->ShowLoaderDialog();
    });
    on(ID_CLOSE_PARTICLE_DATA, [this](wxCommandEvent&) { OnCloseParticleData(); });
    on(ID_UNDO, [](wxCommandEvent&) { UndoCommand(); });
    on(ID_REDO, [](wxCommandEvent&) { RedoCommand(); });
    on(ID_MOVE_FRAME, [this](wxCommandEvent&) { OnMoveFrame(); });
    on(ID_TIME_REMAP, [this](wxCommandEvent& event) { OnTimeRemap(event); });
    for (int id = ID_COPY; id <= ID_DESELECT_ALL; ++id) {
        on(id, [this](wxCommandEvent& event) { OnEditCommand(event.GetId()); });
    }
    on(ID_REMOVE_CACHE_SNAPSHOT, [this](wxCommandEvent&) {
        DataSequence_cls* sequence = core && core->dataSequences ? core->dataSequences->Current() : nullptr;
        if (sequence && core->timeLine) sequence->ResetSlots(core->timeLine->GetDataFrame(-1, -1), false);
    });
    on(ID_REMOVE_CACHE_ALL, [this](wxCommandEvent&) {
        DataSequence_cls* sequence = core && core->dataSequences ? core->dataSequences->Current() : nullptr;
        if (sequence) sequence->ResetSlots(-2, false);
    });

    for (int id = ID_SPLIT_1; id <= ID_SPLIT_4B; ++id) {
        on(id, [this](wxCommandEvent& event) {
            if (topHalf) topHalf->SetSplitMode(event.GetId() - ID_SPLIT_1);
        });
    }
    on(ID_EXTRA_PANEL, [this](wxCommandEvent&) {
        if (!extraFrame) return;
        // Its first place lies left of a desktop of one display, where the window system
        // puts it over this frame's title and menu bar: it comes up over the views instead.
        // The window manager may place it anew when shown, so the place is checked after.
        extraFrame->Show();
        if (topHalf) {
            const wxPoint views = topHalf->GetScreenPosition();
            const wxRect menuBand(GetScreenPosition(), wxSize(GetSize().x, views.y - GetScreenPosition().y));
            if (wxDisplay::GetFromWindow(extraFrame) == wxNOT_FOUND || extraFrame->GetScreenRect().Intersects(menuBand)) {
                extraFrame->Move(views + wxPoint(40, 40));
            }
        }
        extraFrame->Raise();
    });
    on(ID_FULL_SCREEN, [this](wxCommandEvent&) { OnFullScreen(); });
    on(ID_FULL_SCREEN_OFF, [this](wxCommandEvent&) {
        if (extraFrame) extraFrame->LeaveFullScreen();
    });

    on(ID_LIGHT_EDITOR, [this](wxCommandEvent&) {
        LightSRCDialogCtrl_cls* owner = core ? core->lightEditor.get() : nullptr;
        ShowToolDialog(owner);
        if (LightSRCGUI_cls* editor = owner ? owner->Editor() : nullptr) editor->UpdateEnableStates();
    });
    on(ID_LUA_TABLES, [this](wxCommandEvent&) { ShowToolDialog(core ? core->luaTableDialog.get() : nullptr); });
    on(ID_EXPORT_PARTICLE_DATA, [this](wxCommandEvent&) { ShowToolDialog(core ? core->dataExporterCtrl.get() : nullptr); });
    // Tool dialogs.
    // Selecting the view and camera dialog's page 2 for the stereo settings comes with
    // that dialog.
    // The POV-Ray dialog is made the first time it is opened.
    on(ID_POVRAY_CONFIG, [this](wxCommandEvent&) {
        PovRayDialogCtrl_cls* owner = core ? core->povRayDialog.get() : nullptr;
        if (owner && !owner->Dialog()) owner->CreateDialog(this);
        ShowToolDialog(owner);
    });
    on(ID_VIEW_CAMERA_CONFIG, [this](wxCommandEvent&) { ShowToolDialog(core ? core->cameraPathCtrl.get() : nullptr); });
    on(ID_STEREOGRAM_CONFIG, [this](wxCommandEvent&) {
        CameraPathCtrl_cls* cameraDialog = core ? core->cameraPathCtrl.get() : nullptr;
        ShowToolDialog(cameraDialog);
        if (auto* dialog = cameraDialog ? dynamic_cast<CameraPathGUI_cls*>(cameraDialog->GetDialog()) : nullptr) {
            dialog->SelectStereoPage();
        }
    });
    on(ID_COLOR_CURVE_EDITOR, [this](wxCommandEvent&) {
        if (core && core->graphEditorDialog) core->graphEditorDialog->ShowPage(1);
    });
    on(ID_GRAPH_EDITOR, [this](wxCommandEvent&) {
        if (core && core->graphEditorDialog) core->graphEditorDialog->ShowPage(0);
    });
    on(ID_PERIODIC_BOUNDARY, [this](wxCommandEvent&) { ShowToolDialog(core ? core->periodicBoundaryCtrl.get() : nullptr); });
    on(ID_TEXTURE_EDITOR, [this](wxCommandEvent&) { ShowToolDialog(core ? core->texPropertyCtrl.get() : nullptr); });
    on(ID_PREFERENCE, [this](wxCommandEvent&) { ShowToolDialog(preferenceDialog.get()); });
    on(ID_SCENE_CONFIG, [this](wxCommandEvent&) {
        if (core && core->sceneConfig) ShowSceneConfigDialog(*core->sceneConfig);
    });
    on(ID_LOG_DIALOG, [this](wxCommandEvent&) {
        if (!logWindow) return;
        // Made with the toolkit's default place, which without a window manager is the
        // screen's corner, over the menu bar: the first show puts it over the frame's centre.
        wxFrame* logFrame = logWindow->GetFrame();
        if (logFrame && !logWindowPlaced) {
            logFrame->CentreOnParent();
            logWindowPlaced = true;
        }
        logWindow->Show(true);
        problemcount::LogShown();
        UpdateStatusBar();
    });
    on(ID_UNLOCK, [](wxCommandEvent&) { PaintInProgress = false; });
    on(ID_SPECIAL, [](wxCommandEvent&) {});

    for (int kind = 0; kind < kFilterKindCount; ++kind) {
        on(FilterKindInfoOf(kind)->addMenuId, [this, kind](wxCommandEvent&) { AddFilter(FilterListOfKind(kind), kind); });
    }
    for (int id = ID_FILTER_DELETE; id <= ID_FILTER_PASTE; ++id) {
        on(id, [this](wxCommandEvent& event) { OnFilterListCommand(event.GetId()); });
    }

    // The view's own commands go to the view last used.
    Bind(
        wxEVT_MENU,
        [](wxCommandEvent& event) {
            if (MainView && MainView->Window()) MainView->Window()->GetEventHandler()->QueueEvent(event.Clone());
        },
        ID_VIEW_MENU_FIRST, ID_VIEW_MENU_LAST);

    // 6088 is bound by the data exporter; 6017 and 6128 to 6131 in FramePovRay.cpp.
}

void FrameMain_cls::OnCloseParticleData() {
    if (!core) return;
    if (!core->particleData) return;
    DataLoadEntry* data = core->particleData.get();
    PushCommand(std::make_unique<CommandLoadData_cls>(data, ""),
                std::make_unique<CommandLoadData_cls>(data, data->CurrentDataPattern()));
    RedoCommand();
    RedrawShownTopViews();
    if (core->timeLine) core->timeLine->RefreshPanels();
}

void FrameMain_cls::OnMoveFrame() {
    TimeLine_cls* line = core ? core->timeLine.get() : nullptr;
    if (!line) return;
    const long frame = wxGetNumberFromUser("Frame", wxEmptyString, wxGetTranslation("Move Frame"), line->currentFrame,
                                           0, line->SceneLength(), nullptr);
    if (frame == -1) return;
    line->SetValue(TIMECTRL_FRAME, static_cast<int>(frame), line->currentFrame);
}

void FrameMain_cls::OnTimeRemap(wxCommandEvent& event) {
    TimeLine_cls* line = core ? core->timeLine.get() : nullptr;
    if (!line) return;
    // A click carries the item's new check state; a key (the shortcut map's dispatch)
    // carries none and switches remapping over.
    const bool fromMenu = wxDynamicCast(event.GetEventObject(), wxMenu) != nullptr;
    line->TimeUseTimeRemap.value = fromMenu ? event.IsChecked() : !line->TimeUseTimeRemap.value;
    UpdateTimeRemapCheck();
    // The rows show the remap group while remapping is on.
    if (bottomHalf) bottomHalf->paramList->RefreshRows();
}

void FrameMain_cls::OnEditCommand(int id) {
    if (!core) return;
    // The "Filter" test and the track lookup are independent: both may act.
    if (activeItemName == "Filter") {
        if (id == ID_COPY) SendMenuEvent(this, ID_FILTER_COPY);
        if (id == ID_CUT) SendMenuEvent(this, ID_FILTER_DELETE);
    }
    Parameter_cls* track = core->FindParameter(activeItemName.utf8_string());
    if (track) {
        // The key strip is a window once the parameter rows exist.
        if (auto* strip = dynamic_cast<wxWindow*>(track->keyStrip)) {
            SendMenuEvent(strip, ID_KEYS_COPY + (id - ID_COPY));
        }
    } else if (id == ID_PASTE) {
        SendMenuEvent(this, ID_FILTER_PASTE);
    }
}

void FrameMain_cls::OnFilterListCommand(int id) {
    if (!core) return;
    switch (id) {
        case ID_FILTER_DELETE:
            core->CopySelectedFiltersToClipboard();
            for (auto& list : core->filterLists) list->DeleteSelected();
            break;
        case ID_FILTER_UP:
        case ID_FILTER_DOWN:
            for (auto& list : core->filterLists) list->MoveSelected(id == ID_FILTER_UP ? -1 : 1);
            break;
        case ID_FILTER_COPY: core->CopySelectedFiltersToClipboard(); break;
        case ID_FILTER_PASTE: core->PasteFiltersFromClipboard(); break;
        default: break;
    }
}

void FrameMain_cls::AddFilter(int list, int kind) {
    if (!core || list < 0 || list > 2 || !core->filterLists[list]) return;
    FilterCtrl* filters = core->filterLists[list].get();
    const int position = filters->Count();
    {
        const ScopedComBlock block("AddFilter");
        PushCommand(std::make_unique<CommandFilterMake_cls>(filters, kind, position, nullptr),
                    std::make_unique<CommandFilterMake_cls>(filters, -1, position, nullptr));
        RedoCommand();
        FilterBase_cls* added = filters->At(position);
        if (!added) return;
        const FilterData_cls& data = *added->GetData();
        const std::vector<double> unit{1.0, 1.0, 1.0};
        const std::string name = data.FilterName.valueText;
        PushCommand(std::make_unique<CommandFilterParamInit_cls>(filters, name, data.scaleGroup->name, unit),
                    std::make_unique<CommandFilterParamInit_cls>(filters, name, data.scaleGroup->name, unit));
        RedoCommand();
    }
    core->SelectFilter(filters->At(position), true);
    // The new filter's panel is in view: its list's page comes to the front.
    if (topHalf && topHalf->filterNotebook) topHalf->filterNotebook->SetSelection(static_cast<size_t>(list));
}

void FrameMain_cls::OnFullScreen() {
    if (!extraFrame || !extraFrame->IsShown()) return;
    if (extraFrame->IsFullScreen()) {
        extraFrame->LeaveFullScreen();
    } else {
        extraFrame->EnterFullScreen();
    }
}
