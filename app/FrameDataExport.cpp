// The main frame's part of a data export run: its start (ID_RUN_DATA_EXPORT from the
// exporter dialog), the file the active view's paint hands to the exporter, the refresh of
// the dialog and the export part of ID_STOP_OUTPUT.
#include <algorithm>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/SnapSlot.h"
#include "dataio/DataExporter.h"
#include "dataio/gui/DataExporterCtrl.h"
#include "dataio/gui/DataExporterGUI.h"
#include "params/TimeLine.h"
#include "render/DrawOptionSettings.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/ViewState.h"
#include "widgets/CommandEvents.h"

void FrameMain_cls::BindDataExportCommands() {
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunDataExport(); }, ID_RUN_DATA_EXPORT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        if (core && core->dataExporterCtrl) core->dataExporterCtrl->UpdateDialog(true);
    }, ID_REFRESH_EXPORTER_DIALOG);
    // The paint of the view that exports hands over the snapshot of the frame it computed.
    viewServices.exportDataFrame = [this](MainGLCanvas_cls&) { ExportShownSnapshot(); };
}

void FrameMain_cls::RunDataExport() {
    auto* view = dynamic_cast<MainGLCanvas_cls*>(MainView);
    TimeLine_cls* line = core ? core->timeLine.get() : nullptr;
    if (!view || !line || !core->dataExporter) return;
    if (core->dataExporter->Dialog) {
        core->dataExporter->Dialog->ShowExportRunning();
    } else {
        core->dataExporter->Exporting = true;
    }
    view->exportDataRequest = true;
    core->dataExporter->FilesWritten = 0;
    core->dataExporter->LastExportedSlot = -1;
    view->ForgetOutputPosition();
    {
        ScopedComBlock block("");
        line->SetStepping(1, line->TimeAnimInterp.value);
        line->JumpToWorkAreaEdge(-1);
        line->StartStopAnimation(1);
    }
    if (idleLoop) {
        for (IdleView* shown : idleLoop->views) {
            if (shown && shown->IsViewShown()) shown->UpdateToggles();
        }
    }
    SendMenuEvent(this, ID_REDRAW_VIEWS);
}

void FrameMain_cls::ExportShownSnapshot() {
    DataExporter_cls* exporter = core ? core->dataExporter.get() : nullptr;
    DataSequence_cls* sequence = core && core->dataSequences ? core->dataSequences->Current() : nullptr;
    const TimeLine_cls* line = core ? core->timeLine.get() : nullptr;
    if (!exporter || !sequence || !line) return;
    int frame = line->GetDataFrame(-1, -1);
    const int count = sequence->SnapshotCount();
    if (count > 0) frame = std::min(frame, count - 1);
    frame = std::max(frame, 0);
    SnapSlot_cls& slot = sequence->Slot(frame);
    // A view that does not show the data has not loaded it: the snapshot is read first.
    if (!sequence->IsSnapReady(frame, 0.0, false)) sequence->PrepareSnap(frame, 0.0, false, true);
    const int step = core->drawOptions ? core->drawOptions->DownSizing.value : 1;
    exporter->ExportFrame(slot.Snapshot.get(), step, slot.Index);
}

void FrameMain_cls::StopDataExport() {
    bool exported = false;
    if (topHalf) {
        for (GLCanvasCtrl_cls* view : topHalf->AllViews()) {
            if (!view || !view->view) continue;
            exported = exported || view->view->exportDataRequest;
            view->view->exportDataRequest = false;
        }
    }
    // The frames computed for the export were not drawn: the views show the frame now.
    if (exported) SendMenuEvent(this, ID_REDRAW_VIEWS);
    if (core && core->dataExporter && core->dataExporter->Dialog) core->dataExporter->Dialog->ResetExportButton();
}
