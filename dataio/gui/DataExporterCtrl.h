#pragma once
// Owner of the "Data Exporter" dialog (command ID_EXPORT_PARTICLE_DATA). The exporter
// itself stays display-free (dataio/DataExporter.h); this object holds the window side.
#include "widgets/DialogControl.h"

class ConfItemSTR_cls;
class DataExporter_cls;
class DataExporterGUI_cls;
class TimeLine_cls;

class DataExporterCtrl_cls : public DialogControl_cls {
public:
    // The time line gives the recommended initial number; `lastGrammarFile` is the main
    // frame's "LastFileGRM=". Neither is owned; either may be null.
    DataExporterCtrl_cls(DataExporter_cls* exporter, const TimeLine_cls* timeLine, ConfItemSTR_cls* lastGrammarFile)
        : exporter(exporter), timeLine(timeLine), lastGrammarFile(lastGrammarFile) {}

    // The dialog, hidden, on the main frame.
    wxWindow* CreateDialog(wxWindow* parent) override;
    // The main form (data type, order, initial number, pattern) from the exporter.
    void UpdateDialog(bool refreshAll) override;
    // Nothing once the window tree has destroyed the dialog.
    void ShowDialog() override;

    // Null until made, and again once the window tree destroyed it.
    DataExporterGUI_cls* Gui() const;

    DataExporter_cls* exporter = nullptr;
    const TimeLine_cls* timeLine = nullptr;
    ConfItemSTR_cls* lastGrammarFile = nullptr;
};
