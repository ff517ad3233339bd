/*
 * Builds the export dialog and turns its controls into exporter settings and requests to run or
 * stop. The forms hold the addresses of the exporter's fields, so code that writes a field itself
 * must refresh the form afterwards. The grammar rows are a separate copy that reaches the exporter
 * only when the lists are applied or copied. A file name goes through ApplyPattern, which finds
 * its number field, before a run is requested. The Exporting flag decides whether the export
 * button starts or stops, and changes together with the button's look.
 */
#include "dataio/gui/DataExporterGUI.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include <memory>

#include "core/CommandItem.h"
#include "core/CommandSetValue.h"
#include "core/ConfItem.h"
#include "core/MainMenuId.h"
#include "data/DataLoader.h"
#include "dataio/DataExporter.h"
#include "dataio/DataLoaderDialogModel.h"
#include "params/TimeLine.h"
#include "view/ImgSequence.h"
#include "view/ImgSequenceGUI.h"
#include "widgets/ArtIds.h"
#include "widgets/CommandEvents.h"
#include "widgets/EventForward.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MessageBox.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/wxListCtrlEX.h"

namespace {

wxString ExporterText(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

}  // namespace

DataExporterGUI_cls::DataExporterGUI_cls(DataExporter_cls* owner, wxWindow* parent, const TimeLine_cls* line,
                                         ConfItemSTR_cls* grammarFile)
    : GrammerBaseGUI_cls(owner, parent, ExporterText("Data Exporter"), wxART_IMG_SEQ),
      exporter(*owner),
      timeLine(line),
      lastGrammarFile(grammarFile) {
    // Registers the dialog with the exporter; DataExporterCtrl_cls::Gui finds it through this
    // pointer.
    exporter.Dialog = this;
    // Set before FillGrammarLists below, so the first fill already counts bytes as the exporter
    // writes them.
    byteRule = GRAMMAR_BYTES_EXPORT;
    BuildMainForm();
    CreateGrammarLists();
    headLengthForm = BuildDataLengthForm(&exporter.HeadPrecision.value, this, 320);
    bodyLengthForm = BuildDataLengthForm(&exporter.BodyPrecision.value, this, 320);
    defaultButton = new wxButton(this, kDefaultId, "Default");
    grammarLoadButton = new wxButton(this, kGrammarLoadId, ExporterText("Grammer Load"), wxDefaultPosition, wxSize(100, -1));
    copyFromLoaderButton =
        new wxButton(this, kCopyFromLoaderId, ExporterText("Copy From Loader"), wxDefaultPosition, wxSize(200, -1));
    exportButton = new wxButton(this, kExportId, ExporterText("Export Data"), wxDefaultPosition, wxSize(150, -1));
    FillGrammarLists();
    // Comes after every control has been made, because the layout places them all by pointer.
    BuildLayout();

    Bind(wxEVT_BUTTON, &DataExporterGUI_cls::OnDefault, this, kDefaultId);
    Bind(wxEVT_BUTTON, &DataExporterGUI_cls::OnExport, this, kExportId);
    Bind(wxEVT_BUTTON, &DataExporterGUI_cls::OnCalcAuto, this, kCalcAutoId);
    Bind(wxEVT_BUTTON, &DataExporterGUI_cls::OnReference, this, kReferenceId);
    Bind(wxEVT_BUTTON, &DataExporterGUI_cls::OnCopyFromLoader, this, kCopyFromLoaderId);
    Bind(wxEVT_BUTTON, &DataExporterGUI_cls::OnGrammarLoad, this, kGrammarLoadId);
    Bind(wxEVT_KEY_DOWN, &DataExporterGUI_cls::OnKeyDown, this);
    exportButton->SetFocus();
}

DataExporterGUI_cls::~DataExporterGUI_cls() {
    // Cleared only while it still points here, so another dialog registered in the meantime is not
    // dropped.
    if (exporter.Dialog == this) exporter.Dialog = nullptr;
}

void DataExporterGUI_cls::BuildMainForm() {
    mainForm = new MultiInputPanel_cls(this);
    MultiInputPanel_cls& form = *mainForm;
    form.undoMode = UndoDirect;
    form.labelWidth = 160;
    form.minimumWidth = 640;
    form.AddRow(2, ExporterText("Data Type"));
    // Simple text is any type but 0; the choice shows it as "Simple Ascii".
    wxArrayString types;
    // The order of the texts is the stored value: 0 is binary and 1 is text, as OnCopyFromLoader
    // writes them.
    types.Add("Simple Binary");
    types.Add("Simple Ascii");
    form.AddChoice(AsChoiceIndex(exporter.DataType.value), 2, types, wxString());
    AddTranslatedChoice(form, &exporter.Direction.value,
                        TranslatedTexts({"Horizontal(abcabcabc...)", "Vertical(aaabbbccc...)"}), "");
    form.AddRow(3, ExporterText("Initial sequence"));
    form.AddItem(KindIntText, &exporter.DataExportInitNum.value, wxString());
    form.AddButton(kCalcAutoId, ExporterText("Calc. Auto"));
    form.AddButton(kReferenceId, ExporterText("Reference"));
    form.controlWidth = -1;
    // The form edits the pattern's own string in place. Typing changes the text but not the number
    // field already found in it, which is why OnExport applies the pattern again.
    patternItem = form.AddItem(KindText, &exporter.Pattern.PatternText(), wxString());
    form.Build();
    form.AddHook(this, &HookItem_cls::OnHook0, HookChoiceEvent, -1);
}

void DataExporterGUI_cls::BuildLayout() {
    // The minimum sizes have to be set before SetSizeHints below, which derives the dialog's
    // smallest size from them.
    FirstList->SetMinSize(wxSize(280, 180));
    SecondList->SetMinSize(wxSize(280, 180));
    auto column = [](wxStaticText* label, wxListCtrlEX* list, MultiInputPanel_cls* lengthForm) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->AddSpacer(4);
        sizer->Add(label, 0, wxALL, 2);
        sizer->Add(list, 1, wxEXPAND | wxALL, 2);
        sizer->Add(lengthForm, 0, wxEXPAND | wxALL, 2);
        return sizer;
    };
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(column(FirstLabel, FirstList, headLengthForm), 1, wxEXPAND);
    lists->Add(column(SecondLabel, SecondList, bodyLengthForm), 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(defaultButton, 0, wxALL, 2);
    buttons->Add(grammarLoadButton, 0, wxALL, 2);
    buttons->Add(copyFromLoaderButton, 0, wxALL, 2);
    // Takes up the spare width, which keeps the export button at the right edge.
    buttons->AddStretchSpacer(1);
    buttons->Add(exportButton, 0, wxALL, 2);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(mainForm, 0, wxEXPAND | wxALL, 2);
    outer->Add(lists, 1, wxEXPAND);
    outer->Add(buttons, 0, wxEXPAND);
    SetSizer(outer);
    outer->SetSizeHints(this);
    Fit();
}

void DataExporterGUI_cls::RefreshMainForm() { mainForm->RefreshAll(); }

// Also called after a grammar file could not be read, so it relies only on what the exporter holds
// at that moment.
void DataExporterGUI_cls::RefreshFromSettings() {
    RefreshMainForm();
    headLengthForm->RefreshAll();
    bodyLengthForm->RefreshAll();
    UpdateGrammarTypes();
    FillGrammarLists();
}

void DataExporterGUI_cls::ResetExportButton() {
    exportButton->SetLabel("Export Data");
    // The null colour gives the button back its default look, undoing the red and white of
    // ShowExportRunning.
    exportButton->SetBackgroundColour(wxNullColour);
    exportButton->SetForegroundColour(wxNullColour);
    exporter.Exporting = false;
}

std::int32_t DataExporterGUI_cls::RecommendedNumber() const {
    // Without a time line the present number is returned, so "Calc. Auto" leaves the field as it
    // was.
    return timeLine ? RecommendedInitialNumber(*timeLine) : exporter.DataExportInitNum.value;
}

void DataExporterGUI_cls::OnHook0(std::int32_t, void*) { ApplyListsToGrammar(); }

void DataExporterGUI_cls::OnHook2(std::int32_t, void*) { ApplyListsToGrammarAndTypes(); }

void DataExporterGUI_cls::OnDefault(wxCommandEvent&) { ResetGrammarDefaults(this); }

void DataExporterGUI_cls::OnCalcAuto(wxCommandEvent&) {
    exporter.DataExportInitNum.value = RecommendedNumber();
    RefreshMainForm();
}

void DataExporterGUI_cls::OnReference(wxCommandEvent&) {
    // The file dialog's message, style and path are shared static settings, so they must not be
    // changed while another caller has it open.
    if (FileDialogEX::InUse()) return;
    FileDialogEX::SetMessage(ExporterText("Select filename to export data"));
    FileDialogEX::SetWildcard("data(*.*)|*.*");
    FileDialogEX::SetStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    FileDialogEX::SetPath(wxString::FromUTF8(exporter.Pattern.Pattern()));
    const int result = FileDialogEX::ShowModal();
    // Put back before the result is checked, so that a cancelled choice does not leave the save
    // style to the next user of the shared dialog.
    FileDialogEX::SetStyle(wxFD_OPEN);
    const std::string chosen = FileDialogEX::GetPath().utf8_string();
    if (result != wxID_OK || chosen.empty()) return;
    ReferencePath(chosen);
}

void DataExporterGUI_cls::ReferencePath(const std::string& path) {
    std::string* text = &exporter.Pattern.PatternText();
    // Copied before the command runs, because `text` points at the live string that RedoCommand
    // overwrites. The first command carries the new text and the second the old one for undo.
    const std::string previous = *text;
    const auto flags = static_cast<std::int32_t>(REFRESH_EXPORTER_DIALOG);
    PushCommand(std::make_unique<CommandSetValue_cls>(text, path, flags),
                std::make_unique<CommandSetValue_cls>(text, previous, flags));
    RedoCommand();
    // A number in the name becomes the number field and the first file's number.
    ApplyPattern(path);
    // A negative digit count means the name holds no number field; the initial number then stays
    // as it was.
    if (exporter.Pattern.DigitCount() >= 0) exporter.DataExportInitNum.value = exporter.Pattern.StartOffset();
    RefreshMainForm();
}

// When a number field is found, the formatted pattern replaces the text. Otherwise the text stays
// as given and DigitCount() is negative, which OnExport takes as "not a sequence".
void DataExporterGUI_cls::ApplyPattern(std::string text) {
    exporter.Pattern.SetPattern(text, 0, 1);
    // The text shows the number field; the number found stays the first file's until the
    // pattern is applied again.
    if (exporter.Pattern.DigitCount() >= 0) exporter.Pattern.PatternText() = exporter.Pattern.FormatPattern();
}

void DataExporterGUI_cls::OnCopyFromLoader(wxCommandEvent&) {
    DataLoader_cls* loader = exporter.loader;
    if (!loader) return;
    // What the loader dialog shows is what is copied.
    loader->EnsureLoaderDialog();
    exporter.SetHeadCodes(loader->HeadCodeList());
    exporter.SetBodyCodes(loader->BodyCodeList());
    const std::int32_t type = loader->DataType.value;
    // The exporter knows two types, so each loader type other than simple ASCII becomes 0, binary.
    exporter.DataType.value = type == DATA_FORMAT_SIMPLE_ASCII ? 1 : 0;
    UpdateGrammarTypes();
    FillGrammarLists();
    RefreshMainForm();
}

void DataExporterGUI_cls::OnGrammarLoad(wxCommandEvent&) {
    const GrammarDialogStart start =
        GrammarDialogStartOf(lastGrammarFile ? lastGrammarFile->valueText : std::string(), std::string());
    std::string path;
    // Cancelling leaves the grammar and the remembered file untouched.
    if (!ChooseGrammarFile(ExporterText("Choose grammer file to load"), wxFD_OPEN | wxFD_FILE_MUST_EXIST, start, path)) {
        return;
    }
    LoadGrammarFile(path);
}

void DataExporterGUI_cls::LoadGrammarFile(const std::string& path) {
    std::string error;
    const bool read = exporter.ReadGrammarFile(path, &error);
    // Done for both outcomes and before the message box, so the dialog behind the message already
    // shows what the exporter holds after the attempt.
    RefreshFromSettings();
    if (read) {
        // Kept only after a successful read, so the next file dialog starts from a file that could
        // be loaded.
        if (lastGrammarFile) lastGrammarFile->valueText = path;
    } else {
        ShowInfoBox(this, wxString::FromUTF8(error), ExporterText("File Open Failed"));
    }
}

// One button both starts and stops. While exporting, a press asks the owner to stop and resets the
// button at once, without waiting for an answer. Otherwise the name, the number field and the
// initial number are settled in that order, and the run is requested only if none of the steps
// returned early.
void DataExporterGUI_cls::OnExport(wxCommandEvent&) {
    if (exporter.Exporting) {
        SendMenuEventToOwner(this, ID_STOP_OUTPUT);
        ResetExportButton();
        return;
    }
    mainForm->ApplyItem(-3, false);
    if (RefuseBlankFileName(this, exporter.Pattern.Pattern(), ExporterText("Reference"))) return;
    ApplyPattern(exporter.Pattern.Pattern());
    RefreshMainForm();
    if (exporter.Pattern.DigitCount() < 0) {
        // Answering no gives up the export, since the files of a sequence need a number in their
        // names.
        if (!AskYesNo(this, ExporterText("Sequence Format error"), ExporterText("Not Sequence. Append 4-digit tag ?"))) {
            return;
        }
        exporter.Pattern.ResetPattern();
        RefreshMainForm();
    }
    if (timeLine) {
        const std::int32_t recommended = RecommendedInitialNumber(*timeLine);
        std::int32_t& initial = exporter.DataExportInitNum.value;
        // Asked only when the numbers differ. Unlike the question above, a no does not stop the
        // export: it goes on with the number the user entered.
        if (initial != recommended &&
            AskYesNo(this, ExporterText("Confirmation"),
                     InitialNumberQuestion(initial, timeLine->TimeWorkAreaMin.value, recommended))) {
            initial = recommended;
            RefreshMainForm();
        }
    }
    // Rows edited since the lists were last applied exist only in the list controls, so they must
    // be copied before the run is requested.
    CopyListsToGrammar();
    // The frame turns the button into "Abort Export" when the run starts.
    SendMenuEventToOwner(this, ID_RUN_DATA_EXPORT);
}

void DataExporterGUI_cls::ShowExportRunning() {
    exportButton->SetLabel("Abort Export");
    exportButton->SetBackgroundColour(wxColour("RED"));
    exportButton->SetForegroundColour(wxColour("WHITE"));
    // From here on a press of the button takes the stop branch of OnExport.
    exporter.Exporting = true;
}

void DataExporterGUI_cls::OnKeyDown(wxKeyEvent& event) {
    // The modifiers must be exactly Ctrl, so Ctrl+Shift+W is passed on as a shortcut. Escape
    // closes with any modifiers.
    const bool ctrlW = event.GetModifiers() == wxMOD_CONTROL && (event.GetKeyCode() == 'W' || event.GetKeyCode() == 'w');
    if (event.GetKeyCode() == WXK_ESCAPE || ctrlW) {
        event.Skip();  // the dialog base closes
        return;
    }
    SendKeyShortcut(event);
}
