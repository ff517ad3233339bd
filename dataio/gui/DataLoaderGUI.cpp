/*
 * Builds the modeless window where a user sets how snapshot files are read, and starts the load
 * from it. Its input forms point straight at the loader's settings, so a choice is already stored
 * when a hook runs, and the hooks only bring buttons, lists and layout back in step. Opening a
 * file copies the grammar lists into the loader, checks them, shows the shared file dialog, tests
 * the chosen path, has the HDF5 or PDC panel inspect it, and then hands the path to the loader.
 * The loader and this window know each other through the loader's Dialog pointer, set on
 * construction and cleared on destruction. The constructor's order matters: panels, then forms,
 * buttons and lists, then the layout, then the first update of what is shown.
 */
#include "dataio/gui/DataLoaderGUI.h"

#include <wx/filedlg.h>
#include <wx/gdicmn.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "core/ConfItemArray.h"
#include "core/ExpressionHelp.h"
#include "core/MainMenuId.h"
#include "data/DataLoadEntry.h"
#include "data/DataLoader.h"
#include "data/ExternalPositionFile.h"
#include "data/HDF5Reader.h"
#include "data/PDCReader.h"
#include "data/PeriodicBoundary.h"
#include "data/gui/HDF5GUI.h"
#include "data/gui/LoaderScriptEditor.h"
#include "data/gui/PDCGUI.h"
#include "dataio/DataLoaderDialogModel.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "widgets/ArtIds.h"
#include "widgets/CommandEvents.h"
#include "widgets/EventForward.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MessageBox.h"
#include "widgets/MultiInputDialog.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/UiFonts.h"
#include "widgets/wxButtonEX.h"
#include "widgets/wxListCtrlEX.h"

namespace {

// The codes an inspection found, kept in the loader's own item (same key).
void CopyCodes(ConfItemINTARRAY_cls& to, const ConfItemINTARRAY_cls& from) {
    // The count is taken first and bounds the loop, so entries of the target beyond it keep their
    // old numbers. With an empty source the count becomes 0 and no value is touched.
    to.count = from.ElementCount();
    for (int i = 0; i < to.count; ++i) to.values[i] = from.values[i];
}

// The lower row's buttons: 26 pixels high on screens below 97 dots per inch, else 32 (the
// resolution in logical pixels, which a scaled desktop doubles itself).
int LowerButtonHeight() { return ReadScreenPPI() < 97 ? 26 : 32; }

// The source texts are UTF-8 and are converted before the lookup. A text with no catalogue entry
// comes back unchanged, so messages and captions put together at run time can pass through here
// too.
wxString Translated(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

}  // namespace

// Both references are bound to the entry and its loader, so these must outlive the dialog, and the
// entry must already hold a loader because it is dereferenced here. The grammar base is
// initialised before the members and therefore gets the loader from the entry, not from the
// member.
DataLoaderGUI_cls::DataLoaderGUI_cls(wxWindow* parent, DataLoadEntry& entry, ConfItemSTR_cls* modifierExpression)
    : GrammerBaseGUI_cls(entry.loader.get(), parent, wxGetTranslation("Data Loader"), wxART_PARTICLE),
      data(entry),
      loader(*entry.loader),
      snapModifierExpression(modifierExpression) {
    loader.Dialog = this;
    // This may give null, and hdf5Panel then tells the rest of the class that HDF5 cannot be read.
    // It has to be set before BuildTopForm, which calls KeepProgramDataType and would otherwise
    // take the reader for absent and replace a stored HDF5 type.
    hdf5Panel = CreateHDF5Panel(this, *data.hdf5Reader);
    pdcPanel = new PDCGUI_cls(this, *data.pdcReader);

    BuildTopForm();
    BuildPages();
    BuildPeriodicForm();
    // The buttons need only exist before BuildLayout, which puts them into sizers. Their ids tie
    // them to the handlers bound further down.
    openButton = new wxButtonEX(this, ID_LOADER_OPEN, Translated("Open File Sequence"));
    checkHDF5Button = new wxButtonEX(this, ID_LOADER_CHECK_HDF5, Translated("Check HDF5 File"));
    checkPDCButton = new wxButtonEX(this, ID_LOADER_CHECK_PDC, Translated("Check PDC File"));
    positionFileButton = new wxButtonEX(this, ID_LOADER_POSITION_FILE, Translated("External Position File"));
    defaultButton = new wxButtonEX(this, ID_LOADER_DEFAULT, "Default", wxDefaultPosition,
                                   wxSize(-1, LowerButtonHeight()));
    grammarLoadButton = new wxButtonEX(this, ID_LOADER_GRAMMAR_LOAD, Translated("Grammer Load"), wxDefaultPosition,
                                       wxSize(-1, LowerButtonHeight()));
    grammarSaveButton = new wxButtonEX(this, ID_LOADER_GRAMMAR_SAVE, Translated("Grammer Save"), wxDefaultPosition,
                                       wxSize(-1, LowerButtonHeight()));

    // The labels and lists made here and the two length forms are placed by BuildLayout, so they
    // must come before it.
    CreateGrammarLists();
    headLengthForm = BuildDataLengthForm(&loader.HeadPrecision.value, this);
    bodyLengthForm = BuildDataLengthForm(&loader.BodyPrecision.value, this);
    FillGrammarLists();
    BuildLayout();

    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnOpenData, this, ID_LOADER_OPEN);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnCheckHDF5File, this, ID_LOADER_CHECK_HDF5);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnCheckPDCFile, this, ID_LOADER_CHECK_PDC);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnChoosePositionFile, this, ID_LOADER_POSITION_FILE);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnExecuteScriptOnly, this, ID_LOADER_SCRIPT_ONLY);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnDefault, this, ID_LOADER_DEFAULT);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnGrammarLoad, this, ID_LOADER_GRAMMAR_LOAD);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnGrammarSave, this, ID_LOADER_GRAMMAR_SAVE);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnBoundarySize, this, ID_LOADER_BOUNDARY_SIZE);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnEditPostProcessScript, this, ID_LOADER_POST_PROCESS_EDITOR);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnEditSnapModifier, this, ID_LOADER_SNAP_MODIFIER);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnClearModifier, this, ID_LOADER_CLEAR_MODIFIER);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnBitReductionDetails, this, ID_LOADER_BIT_REDUCTION_DETAILS);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnEditSequenceScript, this, ID_LOADER_SEQUENCE_EDITOR);
    // Binding with two ids covers the whole range including both ends, so one handler serves each
    // connect command and tells them apart by the event's id.
    Bind(wxEVT_MENU, &DataLoaderGUI_cls::OnPanelConnectCommand, this, ID_CONNECT_DETACH, ID_CONNECT_NUMBER);
    Bind(wxEVT_KEY_DOWN, &DataLoaderGUI_cls::OnKeyDown, this);

    // The loader's script editors open over this dialog from now on.
    InstallLoaderScriptEditor(loader, this);

    // These come last because UpdateFormatPanels uses the sizer that BuildLayout sets, and the
    // other two switch items of pages that must already be built.
    UpdateFormatPanels();
    UpdateOpenButton();
    UpdateSequencePage();
}

// The cast gives null both when no dialog is registered and when the registered one is of another
// class, so callers need just one test.
DataLoaderGUI_cls* LoaderDialogOf(const DataLoader_cls& loader) {
    return dynamic_cast<DataLoaderGUI_cls*>(loader.Dialog);
}

// The loader outlives this window, so its script editors are moved to the parent first and no
// longer refer to a dialog that is going away. The panels are deleted in the body, while the base
// window still exists; a null hdf5Panel is fine for delete.
DataLoaderGUI_cls::~DataLoaderGUI_cls() {
    InstallLoaderScriptEditor(loader, GetParent());
    delete hdf5Panel;
    delete pdcPanel;
    // The pointer is cleared only if it still names this object, so a dialog registered later
    // keeps its place.
    if (loader.Dialog == this) loader.Dialog = nullptr;
}

void DataLoaderGUI_cls::KeepProgramDataType() {
    loader.DataType.value = DataTypeForProgram(loader.DataType.value, hdf5Panel != nullptr);
}

void DataLoaderGUI_cls::BuildTopForm() {
    KeepProgramDataType();
    topForm = new MultiInputPanel_cls(this);
    MultiInputPanel_cls& form = *topForm;
    form.undoMode = UndoDirect;
    form.labelWidth = 90;
    wxArrayString dataTypes;
    // The position of a label in this list is the number stored as the data type, so the labels
    // are added in the order of the kinds, starting at 0.
    for (int kind = 0; kind < DataFormatKindCount; ++kind) dataTypes.Add(wxString::FromUTF8(DataFormatMenuLabel(kind)));
    // The row of two holds the data type and, beside it, the interpolation choice, which is why
    // the latter has no caption of its own.
    form.AddRow(2, Translated("Data Type"));
    dataTypeItem = form.AddChoice(AsChoiceIndex(loader.DataType.value), DataFormatKindCount, dataTypes, wxString());
    AddTranslatedChoice(form, &loader.InterpolateType.value, TranslatedTexts({"LINEAR", "HERMITE", "No Interpolate"}),
                        "");
    externalFileItem = AddTranslatedChoice(form, &loader.ExternalFile.value, TranslatedTexts({"No Use", "Read External Position File"}),
                        "External File");
    AddTranslatedChoice(form, &loader.VariableNumber.value,
                        TranslatedTexts({"Constant", "Variable", "Variable (Sorted by ID)", "Variable (Read and Sort)"}),
                        "Particle Number");
    AddTranslatedChoice(form, &loader.Direction.value,
                        TranslatedTexts({"Horizontal(abcabcabc...)", "Vertical(aaabbbccc...)"}), "Array Order");
    form.Build();
    // OnHook0 does not look at the id it is given: a change of interpolation or array order takes
    // the same path as a change of data type.
    form.AddHook(this, &HookItem_cls::OnHook0, HookChoiceEvent, -1);
}

// Makes the four forms as children of the notebook, which wxNotebook requires of its pages, and
// adds them as tabs only once they are filled. The item indices kept in members are what the
// update methods later use to enable or disable single fields.
void DataLoaderGUI_cls::BuildPages() {
    notebook = new wxNotebook(this, ID_LOADER_NOTEBOOK);
    auto page = [this](int labelWidth) {
        auto* form = new MultiInputPanel_cls(notebook);
        form->undoMode = UndoDirect;
        form->labelWidth = labelWidth;
        return form;
    };

    modifierPage = page(110);
    {
        MultiInputPanel_cls& form = *modifierPage;
        translateRow = form.AddRow(4, Translated("Translate"));
        for (int k = 0; k < 3; ++k) form.AddItem(KindFloatText, &loader.LoaderTranslate.values[k], wxString());
        // The button takes the fourth place in the row, after x, y and z, so the fields line up
        // with those of the scaling row, which has four numbers.
        form.AddButton(ID_LOADER_CLEAR_MODIFIER, Translated("Clear"));
        const int scale = form.AddRow(4, Translated("Scaling"));
        for (int k = 0; k < 4; ++k) form.AddItem(KindFloatText, &loader.LoaderScale.values[k], wxString());
        form.AddRow(2, Translated("Modify Value1"));
        form.AddItem(KindFloatText, &loader.LoaderScaleValue1.value, wxString());
        AddTranslatedChoice(form, &loader.LoaderLogarithm.value, TranslatedTexts({"Raw Data", "Take log10"}), "");
        jitterItem = form.AddItem(KindFloatText, &loader.LoaderJitter.value, Translated("Jitter"));
        form.Build();
        // A row takes an index of its own before its items, so the x field is at the row's index
        // plus one. With the translate row at 0, its fields are 1 to 3 and the tint starts at 1.
        form.TintXYZ(translateRow + 1);
        form.TintXYZ(scale + 1);
        // Typed values need a hook as well as choices, because whether the modifier changes
        // anything is part of what decides the open button's state.
        form.AddHook(this, &HookItem_cls::OnHook6, HookValueChanged, -1);
    }

    limitPage = page(110);
    {
        MultiInputPanel_cls& form = *limitPage;
        AddTranslatedChoice(form, &loader.ReadAsSequence.value, TranslatedTexts({"Read as snapshot", "Read as sequence"}),
                            "Sequential data");
        form.AddRow(2, Translated("Particle Number"));
        // A limit of 0 means that all particles are read, as the label next to the field tells the
        // user.
        particleLimitItem = form.AddItem(KindUIntText, &loader.PNumLimit.value, wxString());
        form.AddItem(KindLabel, nullptr, " 0= " + Translated("No Limit"));
        searchLimitItem = AddTranslatedChoice(form, &loader.SearchLimit.value, TranslatedTexts({"No Limit", "Near 100", "Near 10000"}),
                            "ID Search");
        form.Build();
    }

    sequencePage = page(100);
    {
        MultiInputPanel_cls& form = *sequencePage;
        // The index of the row is kept, not that of a field, because UpdateSequencePage switches
        // the initial and maximum numbers together through it.
        sequenceRangeRow = form.AddRow(2, Translated("Initial / Max num."));
        form.AddItem(KindIntText, &loader.LoaderSequenceInit.value, wxString());
        form.AddItem(KindIntText, &loader.LoaderSequenceMax.value, wxString());
        sequenceIntervalItem = form.AddItem(KindIntText, &loader.LoaderSequenceInterval.value, Translated("Sequence interval"));
        form.AddRow(2, Translated("Sequence"));
        // "Regular" must stay the first text: UpdateSequencePage takes the stored value 0 to mean
        // it.
        sequenceTypeItem = AddTranslatedChoice(form, AsChoiceIndex(loader.LoaderSequenceType.value), TranslatedTexts({"Regular", "Irregular"}),
                            "");
        sequenceEditorItem = form.AddButton(ID_LOADER_SEQUENCE_EDITOR, Translated("Editor"));
        form.Build();
        form.AddHook(this, &HookItem_cls::OnHook6, HookChoiceEvent, -1);
    }

    postProcessPage = page(90);
    {
        MultiInputPanel_cls& form = *postProcessPage;
        // The chosen mode also decides the open button's caption and whether the two script
        // buttons are enabled, so a choice on this page has to reach UpdateOpenButton through the
        // hook below.
        postProcessModeItem = AddTranslatedChoice(form, &loader.LoaderPostProcessMode.value,
                            TranslatedTexts({"No Post Process", "Execute Script after Loading", "Execute Script Only"}),
                            "PostProc.");
        form.AddRow(2, wxString());
        scriptOnlyItem = form.AddButton(ID_LOADER_SCRIPT_ONLY, Translated("Execute Script Only"));
        postProcessEditorItem = form.AddButton(ID_LOADER_POST_PROCESS_EDITOR, Translated("Editor"));
        form.AddButton(ID_LOADER_SNAP_MODIFIER, Translated("Snapshot Modifier"));
        form.AddRow(2, Translated("Bit Reduction"));
        AddTranslatedChoice(form, &loader.LoaderBitReduction.value,
                            TranslatedTexts({"No Bit Reduction", "Use Bit Reduction"}), "");
        form.AddButton(ID_LOADER_BIT_REDUCTION_DETAILS, Translated("Details"));
        form.Build();
        form.AddHook(this, &HookItem_cls::OnHook6, HookChoiceEvent, -1);
    }

    // The order of these calls is the order of the tabs.
    notebook->AddPage(modifierPage, Translated("Modifier"));
    notebook->AddPage(limitPage, Translated("Limitter"));
    notebook->AddPage(sequencePage, Translated("Sequence"));
    notebook->AddPage(postProcessPage, Translated("PostProc."));
}

// This form writes to the periodic boundary object of the entry, not to the loader. It has no
// hook, since nothing else in the dialog depends on its values, and RefreshInputs leaves it out;
// RefreshFromSettings refreshes it separately.
void DataLoaderGUI_cls::BuildPeriodicForm() {
    PeriodicBoundary_cls& periodic = *data.periodicBoundary;
    periodicForm = new MultiInputPanel_cls(this);
    MultiInputPanel_cls& form = *periodicForm;
    form.undoMode = UndoDirect;
    form.labelWidth = 100;
    AddTranslatedChoice(form, &periodic.PeriodicType.value,
                        TranslatedTexts({"No Periodic Condition", "Periodic in x-y plane", "Periodic in xyz space"}),
                        "Periodic Boundary");
    AddTranslatedChoice(form, &periodic.PeriodicEffect.value,
                        TranslatedTexts({"Guess velocity", "Force velocity to be 0"}), "Periodic Effect");
    form.AddButton(ID_LOADER_BOUNDARY_SIZE, Translated("Boundary Size"));
    form.Build();
}

// Arranges three bands from top to bottom. Only the middle one, with the lists, has a stretch
// factor, so extra height goes to the lists while the forms and the lower buttons keep theirs.
void DataLoaderGUI_cls::BuildLayout() {
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(topForm, 0, wxEXPAND | wxALL, 2);
    left->Add(notebook, 1, wxEXPAND | wxALL, 2);
    auto* right = new wxBoxSizer(wxVERTICAL);
    // The open button has twice the share of each button below it. If 200 pixels are left for the
    // four, it gets 80 and the others 40 each; a hidden button takes no share, so the rest grow.
    right->Add(openButton, 2, wxEXPAND | wxALL, 2);
    for (wxWindow* button : {static_cast<wxWindow*>(checkHDF5Button), static_cast<wxWindow*>(checkPDCButton),
                             static_cast<wxWindow*>(positionFileButton)}) {
        right->Add(button, 1, wxEXPAND | wxALL, 2);
    }
    right->Add(periodicForm, 0, wxEXPAND | wxALL, 2);
    upper->Add(left, 1, wxEXPAND);
    upper->Add(right, 1, wxEXPAND);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    // Stacks the grammar, HDF5 and PDC widgets in the same column. Hidden windows take no room in
    // a sizer, so whichever set UpdateFormatPanels shows fills the space, and the order here does
    // not have to change with the data type.
    auto column = [this](wxStaticText* grammarLabel, wxListCtrlEX* grammarList, wxStaticText* hdf5Label,
                         wxListCtrlEX* hdf5List, wxStaticText* pdcLabel, wxListCtrlEX* pdcList,
                         MultiInputPanel_cls* lengthForm) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(grammarLabel, 0, wxALL, 2);
        // The HDF5 widgets arrive as null when there is no such panel and are then left out, while
        // the PDC ones are taken as present.
        if (hdf5Label) sizer->Add(hdf5Label, 0, wxALL, 2);
        if (hdf5List) sizer->Add(hdf5List, 1, wxEXPAND | wxALL, 2);
        sizer->Add(pdcLabel, 0, wxALL, 2);
        sizer->Add(pdcList, 1, wxEXPAND | wxALL, 2);
        sizer->Add(grammarList, 1, wxEXPAND | wxALL, 2);
        sizer->Add(lengthForm, 0, wxEXPAND | wxALL, 2);
        return sizer;
    };
    middle->Add(column(FirstLabel, FirstList, hdf5Panel ? hdf5Panel->FirstLabel : nullptr,
                       hdf5Panel ? hdf5Panel->FirstList : nullptr, pdcPanel->FirstLabel, pdcPanel->FirstList,
                       headLengthForm),
                1, wxEXPAND);
    middle->Add(column(SecondLabel, SecondList, hdf5Panel ? hdf5Panel->SecondLabel : nullptr,
                       hdf5Panel ? hdf5Panel->SecondList : nullptr, pdcPanel->SecondLabel, pdcPanel->SecondList,
                       bodyLengthForm),
                1, wxEXPAND);

    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    lower->Add(defaultButton, 0, wxALL, 2);
    // The stretching gap takes up the spare width, which keeps the default button at the left edge
    // and the two grammar buttons at the right.
    lower->AddStretchSpacer(1);
    lower->Add(grammarLoadButton, 0, wxALL, 2);
    lower->Add(grammarSaveButton, 0, wxALL, 2);

    outerSizer_ = new wxBoxSizer(wxVERTICAL);
    outerSizer_->Add(upper, 0, wxEXPAND);
    outerSizer_->Add(middle, 1, wxEXPAND);
    outerSizer_->Add(lower, 0, wxEXPAND);
    // From here the window owns the sizer and, through it, the nested ones, so outerSizer_ must
    // not be deleted by hand.
    SetSizer(outerSizer_);
}

// Asks the model what the current data type and external file setting call for, and shows or hides
// the widgets to match. For a type the model does not know, the grammar, HDF5 and PDC widgets stay
// as they were, but the position button, the length forms and the layout are still updated.
void DataLoaderGUI_cls::UpdateFormatPanels() {
    const FormatPanelState state =
        FormatPanelStateOf(loader.DataType.value, loader.ExternalFile.value, hdf5Panel != nullptr);
    positionFileButton->Show(state.externalPositionButton);
    if (state.known) {
        // The casts give the braced list one element type, which the loop needs because labels,
        // lists and buttons are of different classes.
        for (wxWindow* window : {static_cast<wxWindow*>(FirstLabel), static_cast<wxWindow*>(SecondLabel),
                                 static_cast<wxWindow*>(FirstList), static_cast<wxWindow*>(SecondList),
                                 static_cast<wxWindow*>(grammarLoadButton), static_cast<wxWindow*>(grammarSaveButton)}) {
            window->Show(state.grammar);
        }
        if (hdf5Panel) {
            for (wxWindow* window : {static_cast<wxWindow*>(hdf5Panel->FirstLabel), static_cast<wxWindow*>(hdf5Panel->SecondLabel),
                                     static_cast<wxWindow*>(hdf5Panel->FirstList), static_cast<wxWindow*>(hdf5Panel->SecondList)}) {
                window->Show(state.hdf5);
            }
        }
        for (wxWindow* window : {static_cast<wxWindow*>(pdcPanel->FirstLabel), static_cast<wxWindow*>(pdcPanel->SecondLabel),
                                 static_cast<wxWindow*>(pdcPanel->FirstList), static_cast<wxWindow*>(pdcPanel->SecondList)}) {
            window->Show(state.pdc);
        }
        checkHDF5Button->Show(state.hdf5);
        checkPDCButton->Show(state.pdc);
    }
    // Without the panel there is nothing to inspect with, so the button is hidden whatever the
    // state above said.
    if (!hdf5Panel) checkHDF5Button->Hide();
    headLengthForm->EnableAll(state.dataLengthEnabled);
    bodyLengthForm->EnableAll(state.dataLengthEnabled);
    // Showing and hiding changes how much room is needed, so the children are placed again, the
    // minimum size is renewed and the window shrinks or grows to fit. A size the user dragged is
    // given up on each call.
    Layout();
    GetSizer()->SetSizeHints(this);
    Fit();
}

void DataLoaderGUI_cls::UpdateOpenButton() {
    const OpenButtonState state = OpenButtonStateOf(loader.LoaderPostProcessMode.value, loader.IsIdentityModifier());
    // The two script buttons are set before the test for a known mode, so they follow the state in
    // every case. For an unknown mode only the open button keeps its last caption and state.
    postProcessPage->EnableItem(postProcessEditorItem, state.postProcessEditor);
    postProcessPage->EnableItem(scriptOnlyItem, state.scriptOnlyButton);
    if (!state.known) return;
    openButton->SetLabel(Translated(state.caption.c_str()));
    openButton->Enable(state.enabled);
}

void DataLoaderGUI_cls::UpdateSequencePage() {
    // Any value other than 0 counts as irregular, so either the number fields or the script editor
    // can be used, but not both.
    const bool regular = loader.LoaderSequenceType.value == 0;
    sequencePage->EnableItem(sequenceRangeRow, regular);
    sequencePage->EnableItem(sequenceIntervalItem, regular);
    sequencePage->EnableItem(sequenceEditorItem, !regular);
}

void DataLoaderGUI_cls::RefreshInputs() {
    for (MultiInputPanel_cls* form : {topForm, modifierPage, limitPage, sequencePage, postProcessPage}) form->RefreshAll();
}

// Used when settings changed without going through the forms. The data type is corrected first so
// that the forms never show one the program cannot read, and the lists are filled last, after the
// grammar types were updated.
void DataLoaderGUI_cls::RefreshFromSettings() {
    KeepProgramDataType();
    RefreshInputs();
    periodicForm->RefreshAll();
    headLengthForm->RefreshAll();
    bodyLengthForm->RefreshAll();
    UpdateFormatPanels();
    UpdateOpenButton();
    UpdateSequencePage();
    UpdateGrammarTypes();
    FillGrammarLists();
}

void DataLoaderGUI_cls::OnHook0(std::int32_t, void*) {
    // The form has already stored the user's pick, so this is the new type, not the previous one.
    // It is compared to see whether KeepProgramDataType replaced it.
    const std::int32_t before = loader.DataType.value;
    KeepProgramDataType();
    // After a replacement the box still shows the refused type, so it is drawn again from the
    // setting. For an accepted pick the forms already agree.
    if (loader.DataType.value != before) topForm->RefreshAll();
    // The rows are applied before the panels switch, so edits made in lists that are about to be
    // hidden still reach the loader.
    ApplyListsToGrammar();
    UpdateFormatPanels();
}

void DataLoaderGUI_cls::OnHook2(std::int32_t, void*) { ApplyListsToGrammarAndTypes(); }

// Serves three pages and does not ask which item changed. Both calls only read settings and set
// the state of widgets, so running one that was not needed does no harm.
void DataLoaderGUI_cls::OnHook6(std::int32_t, void*) {
    UpdateOpenButton();
    UpdateSequencePage();
}

void DataLoaderGUI_cls::ShowMessage(const std::string& message, const char* caption) {
    ShowInfoBox(this, Translated(message.c_str()), Translated(caption));
}

bool DataLoaderGUI_cls::PrepareOpenDialog() {
    // The rows on screen may not have been applied yet, and the check below reads the loader's
    // codes, so they are copied first.
    CopyListsToGrammar();
    const std::int32_t type = loader.DataType.value;
    // An empty text means that the grammar passed. The external file setting takes part because it
    // is given to the check along with the data type and the body codes.
    const std::string error = OpenGrammarError(type, loader.ExternalFile.value, loader.BodyCodeList());
    if (!error.empty()) {
        ShowMessage(error, "Grammer Error");
        return false;
    }
    const FileDialogStart start = OpenDialogStart(loader.LastOpenedFile.ToOpen());
    if (start.usePath) {
        FileDialogEX::SetPath(wxString::FromUTF8(start.path));
    } else {
        // The folder the program runs in, as a full path the toolkit's dialog accepts.
        FileDialogEX::SetFolderOnly(wxGetCwd());
    }
    FileDialogEX::SetMessage(Translated("Choose first file"));
    FileDialogEX::SetWildcard(wxString::FromUTF8(OpenWildcard(type)));
    return true;
}

// The file dialog is shared, so a second request while it is up is turned down just like a cancel.
// In both cases the caller's path is left as it was.
bool DataLoaderGUI_cls::ChooseFile(std::string& path) {
    if (FileDialogEX::InUse() || FileDialogEX::ShowModal() != wxID_OK) return false;
    path = FileDialogEX::GetPath().utf8_string();
    return true;
}

// Tries the path as it stands, then as a pattern whose first file is worked out from the
// sequence's initial number. The box shows the message for the path as chosen, since that is the
// name the user knows.
bool DataLoaderGUI_cls::IsReadableChoice(const std::string& path) {
    const std::string unreadable = UnreadableFileMessage(path);
    if (unreadable.empty()) return true;
    // A pattern names no file itself: its first file must be readable.
    std::string first = path;
    if (ResolveFirstFilePath(first, loader.LoaderSequenceInit.value) && UnreadableFileMessage(first).empty()) {
        return true;
    }
    ShowMessage(unreadable, "File Open Failed");
    return false;
}

// True means that a panel read the file and its codes are now in the loader. False covers a
// pattern that gives no first file, a failed inspection and also a data type that has no panel, so
// it is not an error by itself.
bool DataLoaderGUI_cls::InspectChosenFile(const std::string& path) {
    std::string resolved = path;
    if (!ResolveFirstFilePath(resolved, loader.LoaderSequenceInit.value)) return false;
    const std::int32_t type = loader.DataType.value;
    if ((type == DATA_FORMAT_HDF5_SIMPLE || type == DATA_FORMAT_HDF5_VESK) && hdf5Panel) {
        // The panel fills a local grammar, and the codes are copied only after it succeeds. A
        // failed inspection therefore leaves the loader's grammar as it was.
        GrammerHDF5_cls found;
        if (!hdf5Panel->InspectFile(resolved, found)) return false;
        CopyCodes(loader.HDF5GrammerHead, found.HeadCodes);
        CopyCodes(loader.HDF5GrammerBody, found.BodyCodes);
        return true;
    }
    if (type == DATA_FORMAT_MAYA_PDC && pdcPanel) {
        GrammerPDC_cls found;
        if (!pdcPanel->InspectFile(resolved, found)) return false;
        CopyCodes(loader.PDCGrammerBody, found.BodyCodes);
        return true;
    }
    return false;
}

void DataLoaderGUI_cls::OnOpenData(wxCommandEvent&) {
    if (!PrepareOpenDialog()) return;
    std::string path;
    if (ChooseFile(path)) OpenChosenFile(path);
}

bool DataLoaderGUI_cls::OpenChosenFile(const std::string& path) {
    // Nothing is closed for a file that cannot be read.
    if (!IsReadableChoice(path)) return false;
    // HDF5 and PDC files are inspected through their first file; the loader gets the name
    // as chosen (a pattern stays a pattern). A failed inspection still loads: the reader
    // says what it cannot read.
    if (!InspectChosenFile(path)) loader.EnsureLoaderDialog();
    loader.StartLoadFromPath(path);
    // A refused path returns earlier and never gets here, so the dialog stays up for another
    // choice.
    Hide();
    return true;
}

// The check and script buttons stop after a "Grammer Error" box as the open button does:
// going on would act on the grammar the box just refused.
void DataLoaderGUI_cls::CheckFileWithPanel() {
    if (!PrepareOpenDialog()) return;
    std::string path;
    if (ChooseFile(path) && IsReadableChoice(path)) InspectChosenFile(path);
}

// The button pressed does not decide which panel is used: the data type does, and
// UpdateFormatPanels shows only the check button that goes with it.
void DataLoaderGUI_cls::OnCheckHDF5File(wxCommandEvent&) { CheckFileWithPanel(); }

void DataLoaderGUI_cls::OnCheckPDCFile(wxCommandEvent&) { CheckFileWithPanel(); }

// Does not go through PrepareOpenDialog, so a position file can be chosen while the grammar still
// has errors.
void DataLoaderGUI_cls::OnChoosePositionFile(wxCommandEvent&) {
    FileDialogEX::SetMessage(Translated("Select position file"));
    FileDialogEX::SetWildcard("*");
    std::string path;
    // The path is stored as chosen, which may be a pattern. After a cancel or a refusal the
    // earlier position file stays in use.
    if (ChooseFile(path) && IsReadableChoice(path)) data.externalPositions->ConstantPosFile.valueText = path;
}

void DataLoaderGUI_cls::OnExecuteScriptOnly(wxCommandEvent&) {
    // No file dialog follows; the call is here because it copies the lists into the loader and
    // stops on a grammar error.
    if (!PrepareOpenDialog()) return;
    // The name is a fixed text, not a choice of the user, so it skips the test for a readable
    // file. The dialog is not hidden on this path.
    loader.StartLoadFromPath("EmptyFile");
}

// Resets the settings first and the widgets after, because the forms and the update methods read
// their state from the loader.
void DataLoaderGUI_cls::OnDefault(wxCommandEvent&) {
    ResetGrammarDefaults(this);
    ResetLoaderDialogDefaults(loader);
    RefreshInputs();
    UpdateFormatPanels();
    UpdateOpenButton();
    UpdateSequencePage();
}

void DataLoaderGUI_cls::OnClearModifier(wxCommandEvent&) {
    ClearLoaderModifier(loader);
    modifierPage->RefreshAll();
    // The values were changed behind the form, so the button is updated by hand: its state depends
    // on whether the modifier is the identity.
    UpdateOpenButton();
}

void DataLoaderGUI_cls::OnBitReductionDetails(wxCommandEvent&) {
    // The fields edit this copy, so a cancel changes nothing in the loader. It is declared before
    // the dialog because the form holds pointers into it and must be gone first.
    BitReductionDetails entered = BitReductionDetailsOf(loader);
    MultiInputDialog_cls dialog(postProcessPage, wxID_ANY, Translated("Bit Reduction"));
    MultiInputPanel_cls& form = *dialog.panel;
    form.undoMode = UndoDirect;
    form.labelWidth = 120;
    form.AddItem(KindIntText, &entered.xyz, "XYZ");
    form.AddItem(KindIntText, &entered.vxvyvz, "VXVYVZ");
    form.AddItem(KindIntText, &entered.radius, "Radius");
    form.AddItem(KindIntText, &entered.value1, "Value1");
    form.Build();
    dialog.Layout();
    dialog.Fit();
    form.RefreshAll();
    if (dialog.ShowModal() != wxID_OK) return;
    // Reached only after OK, this is the one place where the entered numbers get to the loader,
    // and where the undo step comes from.
    ApplyBitReductionDetails(loader, entered);
}

void DataLoaderGUI_cls::OnEditSequenceScript(wxCommandEvent&) {
    const wxString help = wxString::FromUTF8(SequenceScriptHelpText(
        wxGetTranslation("Predefined Variables").utf8_string(), wxGetTranslation("Return Value").utf8_string()));
    TextEntryDialogEX_cls editor(sequencePage, help, Translated("Expression Editor"),
                                 wxString::FromUTF8(loader.LoaderSequenceScript.valueText), 1, 12);
    // Anything but OK drops the text, and the loader's script stays as it was.
    if (editor.ShowModal() != wxID_OK) return;
    ApplySequenceScriptEdit(loader, editor.GetText().utf8_string());
}

void DataLoaderGUI_cls::OnEditPostProcessScript(wxCommandEvent&) { loader.EditPostProcessScript(TimeVariablesText); }

void DataLoaderGUI_cls::OnEditSnapModifier(wxCommandEvent&) {
    if (snapModifierExpression) loader.EditSnapModifierScript(*snapModifierExpression, TimeVariablesText);
}

// The size is not edited here: the request goes on as a menu command, and the owner acts on it.
void DataLoaderGUI_cls::OnBoundarySize(wxCommandEvent&) { SendMenuEventToOwner(this, ID_PERIODIC_BOUNDARY); }

// Both members may be null until the application sets them, and a null one is passed on as an
// empty text.
GrammarDialogStart DataLoaderGUI_cls::GrammarStart() const {
    return GrammarDialogStartOf(lastGrammarFile ? lastGrammarFile->valueText : std::string(),
                                lastProjectFile ? lastProjectFile->valueText : std::string());
}

void DataLoaderGUI_cls::OnGrammarSave(wxCommandEvent&) {
    std::string path;
    if (!ChooseGrammarFile(Translated("Select grammer file name to save"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                           GrammarStart(), path)) {
        return;
    }
    // The copy waits until a file was chosen, so a cancel leaves the loader alone, and it comes
    // before the write so that rows not yet applied are saved too.
    CopyListsToGrammar();
    std::string error;
    if (!loader.WriteGrammarFile(path, &error)) {
        ShowInfoBox(this, wxString::FromUTF8(path), Translated("File Writing Failed"));
        return;
    }
    // Only a file that was really written becomes the starting point of the next grammar dialog.
    if (lastGrammarFile) lastGrammarFile->valueText = path;
}

void DataLoaderGUI_cls::OnGrammarLoad(wxCommandEvent&) {
    std::string path;
    if (!ChooseGrammarFile(Translated("Choose grammer file to load"), wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                           GrammarStart(), path)) {
        return;
    }
    std::string error;
    const bool read = loader.ReadGrammarFile(path, &error);
    // The widgets are refreshed before the result is tested, so after a failed read too they show
    // the loader's settings as they now stand.
    UpdateGrammarTypes();
    FillGrammarLists();
    RefreshInputs();
    UpdateFormatPanels();
    if (read) {
        if (lastGrammarFile) lastGrammarFile->valueText = path;
    } else {
        ShowInfoBox(this, wxString::FromUTF8(error), Translated("File Open Failed"));
    }
}

void DataLoaderGUI_cls::OnPanelConnectCommand(wxCommandEvent& event) { RouteListCommand(event.GetId()); }

// The window id decides the receiver: the grammar lists of this dialog are handled by the base's
// own method, and events from other lists are routed on to the panels.
void DataLoaderGUI_cls::OnMouse(wxMouseEvent& event) {
    if (IsGrammarList(event.GetId())) {
        OnListMouse(event);
    } else {
        RouteListMouse(event);
    }
}

void DataLoaderGUI_cls::OnKeyDown(wxKeyEvent& event) {
    // The modifiers must be Ctrl alone, so Ctrl+Shift+W does not close the dialog but goes on as a
    // shortcut.
    const bool ctrlW = event.GetModifiers() == wxMOD_CONTROL && (event.GetKeyCode() == 'W' || event.GetKeyCode() == 'w');
    if (event.GetKeyCode() == WXK_ESCAPE || ctrlW) {
        event.Skip();  // the dialog base closes
        return;
    }
    SendKeyShortcut(event);
}
