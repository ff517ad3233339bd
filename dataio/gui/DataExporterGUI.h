#pragma once
// The "Data Exporter" dialog: the exporter's data type, order, initial number and file-name
// pattern, its head and body lists with their precisions, and the buttons that reset, load
// or copy a grammar and start or abort a run. Modeless, made when first opened and kept;
// closing hides it.
//
// The forms write the exporter's settings at once, without undo steps; "Reference" changes
// the pattern text through an undo step. The rows reach the exporter's grammar when the
// lists are applied (a choice of the forms, "Export Data"). A run is started and stopped
// by the main frame (ID_RUN_DATA_EXPORT, ID_STOP_OUTPUT); the button shows which, as the
// frame reports it.
#include <cstdint>
#include <string>

#include "core/HookItem.h"
#include "dataio/DataExporter.h"
#include "dataio/gui/GrammerBaseGUI.h"

class ConfItemSTR_cls;
class MultiInputPanel_cls;
class TimeLine_cls;
class wxButton;

class DataExporterGUI_cls : public GrammerBaseGUI_cls, public HookItem_cls, public DataExporterDialog {
public:
    enum : int {
        kDefaultId = 6508,
        kExportId = 6518,
        kCalcAutoId = 6519,
        kReferenceId = 6520,
        kCopyFromLoaderId = 6521,
        kGrammarLoadId = 6522,
    };

    // On the main frame (the receiver of the run commands and of the keys the dialog gets).
    // `timeLine` gives the recommended initial number (null: none is recommended);
    // `lastGrammarFile` is the main frame's "LastFileGRM=" (null: none kept).
    DataExporterGUI_cls(DataExporter_cls* exporter, wxWindow* parent, const TimeLine_cls* timeLine,
                        ConfItemSTR_cls* lastGrammarFile);
    ~DataExporterGUI_cls() override;

    // Every control of the main form from its variable.
    void RefreshMainForm();
    // After settings or a project were read: the forms and both lists.
    void RefreshFromSettings() override;
    void CopyListsToGrammar() override { GrammerBaseGUI_cls::CopyListsToGrammar(); }
    // Idle: "Export Data" in the default colours, the exporter not exporting.
    void ResetExportButton() override;
    // Running: "Abort Export" on red, the exporter exporting. Set by the main frame once
    // the run has really started, so a run it refuses leaves the button idle.
    void ShowExportRunning() override;
    // The number "Calc. Auto" sets and "Export Data" proposes; the exporter's own initial
    // number without a time line.
    std::int32_t RecommendedNumber() const;

    // Data type or order chosen: the lists applied and shown again.
    void OnHook0(std::int32_t id, void* data) override;
    // A "Data Length" chosen.
    void OnHook2(std::int32_t id, void* data) override;

    void OnDefault(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);
    void OnCalcAuto(wxCommandEvent& event);
    void OnReference(wxCommandEvent& event);
    void OnCopyFromLoader(wxCommandEvent& event);
    void OnGrammarLoad(wxCommandEvent& event);
    // Keys the dialog gets go to the main frame's shortcuts (Esc and Ctrl+W close it).
    void OnKeyDown(wxKeyEvent& event);

    // The work of the buttons after their file dialogs.
    void ReferencePath(const std::string& path);
    void LoadGrammarFile(const std::string& path);

    DataExporter_cls& exporter;
    const TimeLine_cls* timeLine = nullptr;
    ConfItemSTR_cls* lastGrammarFile = nullptr;
    MultiInputPanel_cls* mainForm = nullptr;
    MultiInputPanel_cls* headLengthForm = nullptr;
    MultiInputPanel_cls* bodyLengthForm = nullptr;
    wxButton* exportButton = nullptr;
    wxButton* copyFromLoaderButton = nullptr;
    int patternItem = -1;

private:
    // The pattern made from the text (a copy: the text may be the pattern's own), shown
    // with its number field.
    void ApplyPattern(std::string text);
    void BuildMainForm();
    void BuildLayout();
};
