/*
 * Creates the export dialog and finds it again through the exporter's Dialog pointer, which the
 * dialog sets and clears itself.
 */
#include "dataio/gui/DataExporterCtrl.h"

#include "dataio/DataExporter.h"
#include "dataio/gui/DataExporterGUI.h"

wxWindow* DataExporterCtrl_cls::CreateDialog(wxWindow* parent) {
    dialog = new DataExporterGUI_cls(exporter, parent, timeLine, lastGrammarFile);
    return dialog;
}

DataExporterGUI_cls* DataExporterCtrl_cls::Gui() const {
    // The exporter's only dialog is the one this makes.
    return exporter ? static_cast<DataExporterGUI_cls*>(exporter->Dialog) : nullptr;
}

void DataExporterCtrl_cls::UpdateDialog(bool) {
    if (DataExporterGUI_cls* gui = Gui()) gui->RefreshMainForm();
}

void DataExporterCtrl_cls::ShowDialog() {
    // Read afresh, since a destroyed dialog would leave the stored pointer dangling.
    dialog = Gui();
    DialogControl_cls::ShowDialog();
}
