#pragma once
// The "Data Loader" dialog: how snapshot files are read (data type, grammar or the HDF5 and
// PDC panels, interpolation, external positions, particle numbers, the modifier, limits,
// sequence numbering, post-processing, bit reduction, the periodic boundary) and the
// buttons that open the first file of a sequence. Modeless, made on first use and kept;
// closing hides it.
//
// Its forms write the loader's settings at once, without undo steps; "Details", the
// sequence script and the snapshot modifier's expression change through undo steps. The
// grammar rows reach the loader when the lists are applied (a top-form choice, a "Data
// Length" change, the open buttons, quitting). Its decisions are
// dataio/DataLoaderDialogModel's.
#include <cstdint>
#include <string>

#include "core/HookItem.h"
#include "data/DataLoader.h"
#include "dataio/gui/GrammerBaseGUI.h"

class ConfItemSTR_cls;
class DataLoadEntry;
class HDF5GUI_cls;
class MultiInputPanel_cls;
class PDCGUI_cls;
class wxBoxSizer;
class wxButton;
class wxNotebook;

class DataLoaderGUI_cls : public GrammerBaseGUI_cls,
                          public HookItem_cls,
                          public DataLoaderListHost,
                          public DataLoaderDialog {
public:
    // On the main frame; `data` gives the loader, the readers, the external position file
    // and the periodic boundary; `snapModifierExpression` is the "Snapshot Modifier"
    // button's text (null: the button does nothing).
    DataLoaderGUI_cls(wxWindow* parent, DataLoadEntry& data, ConfItemSTR_cls* snapModifierExpression);
    ~DataLoaderGUI_cls() override;

    // What the data type shows, and "External Position File"; lays the dialog out again.
    void UpdateFormatPanels();
    // The open button's caption and state, the post-process buttons.
    void UpdateOpenButton();
    // "Initial / Max num." and "Sequence interval" for "Regular", the "Editor" for
    // "Irregular".
    void UpdateSequencePage();
    // The top form and the four pages show their settings again.
    void RefreshInputs();
    void RefreshFromSettings() override;

    // Top form choice: the program's data types, the lists applied, the panels.
    void OnHook0(std::int32_t id, void* data) override;
    // "Data Length" choice.
    void OnHook2(std::int32_t id, void* data) override;
    // Modifier values, sequence and post-process choices.
    void OnHook6(std::int32_t id, void* data) override;

    // The lists into the grammar, the checks ("Grammer Error" box) and the shared file
    // dialog set up for the data type; false after a box.
    bool PrepareOpenDialog();

    void OnOpenData(wxCommandEvent& event);
    // The open button's work after the file dialog: a path that names no readable file
    // (nor a pattern whose first file is one) is refused with a box naming it and nothing
    // is closed; otherwise the panels inspect it, the loader gets it and the dialog hides.
    // False when refused.
    bool OpenChosenFile(const std::string& path);
    void OnCheckHDF5File(wxCommandEvent& event);
    void OnCheckPDCFile(wxCommandEvent& event);
    void OnChoosePositionFile(wxCommandEvent& event);
    void OnExecuteScriptOnly(wxCommandEvent& event);
    void OnDefault(wxCommandEvent& event);
    void OnClearModifier(wxCommandEvent& event);
    void OnBitReductionDetails(wxCommandEvent& event);
    void OnEditSequenceScript(wxCommandEvent& event);
    void OnEditPostProcessScript(wxCommandEvent& event);
    void OnEditSnapModifier(wxCommandEvent& event);
    void OnBoundarySize(wxCommandEvent& event);
    void OnGrammarLoad(wxCommandEvent& event);
    void OnGrammarSave(wxCommandEvent& event);
    void OnPanelConnectCommand(wxCommandEvent& event);
    // Keys the dialog gets go to the main frame's shortcuts (Esc and Ctrl+W close it).
    void OnKeyDown(wxKeyEvent& event);

    DataLoadEntry& data;
    DataLoader_cls& loader;
    ConfItemSTR_cls* snapModifierExpression = nullptr;
    // The main frame's "LastFileGRM=" and "LastFileKVP=", set by the application: where the
    // grammar file dialogs start, and the grammar file used last (null: none kept).
    ConfItemSTR_cls* lastGrammarFile = nullptr;
    const ConfItemSTR_cls* lastProjectFile = nullptr;

    HDF5GUI_cls* hdf5Panel = nullptr;  // null in the program without the HDF5 reader
    PDCGUI_cls* pdcPanel = nullptr;

    wxButton* openButton = nullptr;
    wxButton* checkHDF5Button = nullptr;
    wxButton* checkPDCButton = nullptr;
    wxButton* positionFileButton = nullptr;
    wxNotebook* notebook = nullptr;

    MultiInputPanel_cls* topForm = nullptr;
    MultiInputPanel_cls* modifierPage = nullptr;
    MultiInputPanel_cls* limitPage = nullptr;
    MultiInputPanel_cls* sequencePage = nullptr;
    MultiInputPanel_cls* postProcessPage = nullptr;
    MultiInputPanel_cls* periodicForm = nullptr;
    MultiInputPanel_cls* headLengthForm = nullptr;
    MultiInputPanel_cls* bodyLengthForm = nullptr;

    // Items enabled, read or driven one by one.
    int dataTypeItem = -1;
    int externalFileItem = -1;
    int translateRow = -1;
    int jitterItem = -1;
    int particleLimitItem = -1;
    int searchLimitItem = -1;
    int sequenceTypeItem = -1;
    int postProcessModeItem = -1;
    int postProcessEditorItem = -1;
    int scriptOnlyItem = -1;
    int sequenceRangeRow = -1;
    int sequenceIntervalItem = -1;
    int sequenceEditorItem = -1;

protected:
    void OnMouse(wxMouseEvent& event) override;

private:
    void BuildTopForm();
    void BuildPages();
    void BuildPeriodicForm();
    void BuildLayout();
    // A data type the program cannot read (HDF5 without the reader) becomes simple binary.
    void KeepProgramDataType();
    // Shows a box ("Grammer Error", "File Open Failed") over the dialog.
    void ShowMessage(const std::string& message, const char* caption);
    // Shows the shared file dialog unless it is already up; its chosen path after OK.
    bool ChooseFile(std::string& path);
    // False, after a "File Open Failed" box naming it, for a path that is no readable file
    // and no pattern of one.
    bool IsReadableChoice(const std::string& path);
    // The chosen file read by the data type's panel (its first file for a pattern); true
    // when it was inspected.
    bool InspectChosenFile(const std::string& path);
    // "Check HDF5 File" and "Check PDC File": a file chosen and inspected, nothing loaded.
    void CheckFileWithPanel();
    // Where "Grammer Save" and "Grammer Load" start.
    GrammarDialogStart GrammarStart() const;

    wxBoxSizer* outerSizer_ = nullptr;
};

// The loader's dialog: null until made, and again once the window tree destroyed it.
DataLoaderGUI_cls* LoaderDialogOf(const DataLoader_cls& loader);
