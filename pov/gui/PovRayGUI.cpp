/*
 * Lets the user set up POV-Ray output and start it. Typed paths and file names go into the
 * controller's settings at once, and LoadFields brings settings changed elsewhere back into the
 * fields. The four action buttons export nothing themselves: they check the program path, store
 * the fields and send a menu command to the owner window. PovRayDialogCtrl_cls creates the window,
 * installs the hooks through which the controller reports progress, and refreshes fields, pages
 * and buttons. Either of the two may be destroyed first, so each clears the pointers and callbacks
 * that lead to it.
 */
#include "pov/gui/PovRayGUI.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/CommandPost.h"
#include "core/MainMenuId.h"
#include "core/Platform.h"
#include "core/TextUtil.h"
#include "pov/PovAdvanced.h"
#include "pov/PovFocalBlur.h"
#include "pov/PovFormat.h"
#include "pov/PovPhotons.h"
#include "pov/PovRadiosity.h"
#include "pov/PovRayCtrl.h"
#include "pov/PovRender.h"
#include "pov/gui/PovPages.h"
#include "widgets/ArtIds.h"
#include "widgets/CommandEvents.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MakeLabelSizer.h"
#include "widgets/WindowPlacement.h"

// Set by CreateDialog and null again once the dialog is destroyed, so users of it must test it
// first.
PovRayGUI_cls* ThePovRayDialog = nullptr;

namespace {

// Background of a path field whose program or folder does not exist.
const wxColour kMissingColour(255, 128, 128);

wxString Utf8(const std::string& text) { return wxString::FromUTF8(text); }

}  // namespace

PovRayGUI_cls::PovRayGUI_cls(wxWindow* parent, PovRayCtrl_cls* ctrl)
    : wxDialogEXKey(parent, wxGetTranslation("Pov-Ray Rendering Configure"), wxDefaultPosition, wxDefaultSize,
                    wxArtProvider::GetBitmap(wxART_POVRAY, wxART_FRAME_ICON), wxDEFAULT_DIALOG_STYLE, "dialogBox"),
      controller(ctrl) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The field and button come in as references to the member pointers, so one call both builds
    // the row and fills the members. The two calls below differ only in label, ids and members.
    const auto pathRow = [this, column](const wxString& label, int textId, int buttonId, wxTextCtrl*& field,
                                        wxButton*& button) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(MakeLabelSizer(this, label), 0, wxEXPAND | wxRIGHT, 4);
        field = new wxTextCtrl(this, textId, wxEmptyString);
        row->Add(field, 1, wxEXPAND);
        button = new wxButton(this, buttonId, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        row->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
        column->Add(row, 0, wxEXPAND | wxALL, 2);
    };
    pathRow(wxGetTranslation("Exe Path"), kExePathId, kChooseExeId, exePath, chooseExe);
    pathRow(wxGetTranslation("WorkPath"), kWorkPathId, kChooseWorkId, workPath, chooseWork);

    auto* snapRow = new wxBoxSizer(wxHORIZONTAL);
    snapRow->Add(MakeLabelSizer(this, "SnapFile"), 0, wxEXPAND | wxRIGHT, 4);
    snapFile = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
    snapRow->Add(snapFile, 4, wxEXPAND);
    snapRow->Add(MakeLabelSizer(this, "current"), 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    current = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                             2147483647, 0);
    // The spin control asks for its own best width but never gets less than 40 pixels. The height
    // of -1 leaves that side to the control.
    current->SetMinSize(wxSize(std::max(40, current->GetBestSize().x), -1));
    snapRow->Add(current, 1, wxEXPAND);
    column->Add(snapRow, 0, wxEXPAND | wxALL, 2);

    auto* animRow = new wxBoxSizer(wxHORIZONTAL);
    animRow->Add(MakeLabelSizer(this, "AnimFile"), 0, wxEXPAND | wxRIGHT, 4);
    animFile = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
    animRow->Add(animFile, 4, wxEXPAND);
    column->Add(animRow, 0, wxEXPAND | wxALL, 2);

    upperNotebook = new wxNotebook(this, wxID_ANY);
    // The index in pages is fixed by object and not by place on the screen: 0 format, 1 render, 2
    // radiosity, 3 photons, 4 focal blur. The upper notebook therefore fills 2 to 4 before the
    // lower one fills 0 and 1.
    pages[2] = BuildPage(*ctrl->radiosity, upperNotebook);
    upperNotebook->AddPage(pages[2], wxGetTranslation("Radiosity"));
    pages[3] = BuildPage(*ctrl->photons, upperNotebook);
    upperNotebook->AddPage(pages[3], wxGetTranslation("Photons"));
    pages[4] = BuildPage(*ctrl->focalBlur, upperNotebook);
    upperNotebook->AddPage(pages[4], wxGetTranslation("Focal Blur"));
    column->Add(upperNotebook, 0, wxEXPAND | wxALL, 2);
    lowerNotebook = new wxNotebook(this, wxID_ANY);
    pages[0] = BuildPage(*ctrl->format, lowerNotebook);
    lowerNotebook->AddPage(pages[0], wxGetTranslation("Format"));
    pages[1] = BuildPage(*ctrl->render, lowerNotebook);
    lowerNotebook->AddPage(pages[1], wxGetTranslation("RenderType"));
    column->Add(lowerNotebook, 0, wxEXPAND | wxALL, 2);

    auto* actions = new wxBoxSizer(wxHORIZONTAL);
    // The same order is used in three places: these labels with the ids counted up from
    // kExportSnapId, the states in UpdateButtons and the commands in OnAction. A button that is
    // moved must be moved in all of them.
    const char* const labels[4] = {"ExportSnap", "ExportAnim", "RenderSnap", "RenderAnim"};
    for (int i = 0; i < 4; ++i) {
        actionButtons[static_cast<std::size_t>(i)] = new wxButton(this, kExportSnapId + i, labels[i]);
        actions->Add(actionButtons[static_cast<std::size_t>(i)], 1, wxEXPAND | wxALL, 1);
    }
    column->Add(actions, 0, wxEXPAND | wxALL, 2);
    expectedTime = new wxStaticText(this, wxID_ANY, "Expected Time");
    column->Add(expectedTime, 0, wxEXPAND | wxALL, 4);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    advanced = new wxButton(this, kAdvancedId, wxGetTranslation("Advanced"));
    bottom->Add(advanced, 0, wxALL, 1);
    gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    bottom->Add(gauge, 1, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    defaults = new wxButton(this, kDefaultsId, wxGetTranslation("Set to Defalt"));
    bottom->Add(defaults, 0, wxALL, 1);
    column->Add(bottom, 0, wxEXPAND | wxALL, 2);
    SetSizer(column);

    // What the user types is the setting at once: closing the dialog or a chooser keeps it,
    // and the menu commands use it.
    exePath->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        controller->PathPovRay.valueText = exePath->GetValue().utf8_string();
        CheckExePath();
    });
    workPath->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        controller->PathPovWork.valueText = workPath->GetValue().utf8_string();
        CheckWorkPath();
    });
    snapFile->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        controller->FilePovSnap.valueText = snapFile->GetValue().utf8_string();
    });
    animFile->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        controller->FilePovAnim.valueText = animFile->GetValue().utf8_string();
    });
    current->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { controller->PovSnapshotNumber = current->GetValue(); });
    // Typing in the control is caught as a text event besides the spin event of the arrows. Both
    // handlers read the number back from the control, so it does no harm when one change raises
    // both.
    current->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { controller->PovSnapshotNumber = current->GetValue(); });
    Bind(wxEVT_BUTTON, &PovRayGUI_cls::OnChooseExe, this, kChooseExeId);
    Bind(wxEVT_BUTTON, &PovRayGUI_cls::OnChooseWork, this, kChooseWorkId);
    // Binds the whole id range to one handler, which works because the four action ids follow one
    // another.
    Bind(wxEVT_BUTTON, &PovRayGUI_cls::OnAction, this, kExportSnapId, kRenderAnimId);
    Bind(wxEVT_BUTTON, &PovRayGUI_cls::OnAdvanced, this, kAdvancedId);
    Bind(wxEVT_BUTTON, &PovRayGUI_cls::OnDefaults, this, kDefaultsId);

    // A page whose rows changed re-lays out the dialog around it.
    PovDialogRelayout() = [this](wxWindow*) { FitNotebooks(); };
    // The fields are filled before the first fit, so the dialog is measured with its contents in
    // place.
    LoadFields();
    FitNotebooks();
}

PovRayGUI_cls::~PovRayGUI_cls() {
    // The installed function holds this dialog's address. It is emptied first, so a page that asks
    // for a new layout during or after the destruction finds nothing to call.
    PovDialogRelayout() = nullptr;
    if (ThePovRayDialog == this) ThePovRayDialog = nullptr;
    // The owner is null when the dialog control was destroyed before the window; otherwise it has
    // to forget the window here.
    if (owner) owner->DialogGone();
}

void PovRayGUI_cls::FitNotebooks() {
    // The notebooks are fitted before the dialog, because the dialog's size is worked out from
    // theirs.
    for (wxNotebook* notebook : {upperNotebook, lowerNotebook}) FitNotebookToPages(notebook);
    Relayout();
}

// Sets the smallest size from the sizer and then fits the window to it, so the dialog can shrink
// as well as grow when rows are hidden or shown. A size the user has dragged is lost by this;
// SetTimeText takes another way that keeps the width.
void PovRayGUI_cls::Relayout() {
    GetSizer()->Layout();
    GetSizer()->SetSizeHints(this);
    Fit();
    Refresh();
}

void PovRayGUI_cls::PaintPathField(wxTextCtrl* field, bool present) {
    field->SetBackgroundColour(present ? *wxWHITE : kMissingColour);
    field->Refresh();
}

bool PovRayGUI_cls::CheckExePath() {
    // A bare name runs from PATH, as the renderer is started; a folder is no program.
    const bool present = !platform::FindExecutable(exePath->GetValue().utf8_string()).empty();
    PaintPathField(exePath, present);
    return present;
}

bool PovRayGUI_cls::WorkPathExists() const {
    std::error_code error;
    // The form with an error code returns false for a path that cannot be examined, where the
    // other form would throw in the middle of an event.
    return std::filesystem::is_directory(workPath->GetValue().utf8_string(), error);
}

bool PovRayGUI_cls::CheckWorkPath() {
    const bool present = WorkPathExists();
    PaintPathField(workPath, present);
    return present;
}

// Returns true without a question when the program is found; otherwise the user's answer decides.
// With "povray9" in the field and no such program, the box reads "Path discrepancy.", then that
// the POV-Ray program "povray9" was not found, then the question. Only the program is tested here,
// not the work folder.
bool PovRayGUI_cls::ConfirmPaths() {
    wxString warning;
    if (!CheckExePath()) {
        // The path the renderer would be started from, so the user sees what is wrong.
        const std::string path = exePath->GetValue().utf8_string();
        const std::string missing = path.empty() ? std::string("No POV-Ray program is set (Exe Path).")
                                                 : "The POV-Ray program \"" + path + "\" was not found.";
        // Logged before the question is asked, so the line stays in the log whatever the user
        // answers.
        commandpost::PostLog("POV-Ray: " + missing);
        warning += "Path discrepancy.\n" + Utf8(missing) + "\n";
    }
    if (warning.empty()) return true;
    warning += "Above warnings detected. Continue?\n";
    return wxMessageBox(warning, "Warning", wxYES_NO, this) == wxYES;
}

// Copies all five fields without comparing, so it must not run while the fields hold older values
// than the controller.
void PovRayGUI_cls::StoreFields() {
    controller->PathPovRay.valueText = exePath->GetValue().utf8_string();
    controller->PathPovWork.valueText = workPath->GetValue().utf8_string();
    controller->FilePovSnap.valueText = snapFile->GetValue().utf8_string();
    controller->FilePovAnim.valueText = animFile->GetValue().utf8_string();
    controller->PovSnapshotNumber = current->GetValue();
}

void PovRayGUI_cls::LoadFields() {
    // ChangeValue: loading the settings is no edit of the fields. A field that already
    // shows its setting is left alone (its caret and selection stay).
    const auto load = [](wxTextCtrl* field, const std::string& value) {
        const wxString text = Utf8(value);
        if (field->GetValue() != text) field->ChangeValue(text);
    };
    load(exePath, controller->PathPovRay.valueText);
    load(workPath, controller->PathPovWork.valueText);
    load(snapFile, controller->FilePovSnap.valueText);
    load(animFile, controller->FilePovAnim.valueText);
    if (current->GetValue() != controller->PovSnapshotNumber) current->SetValue(controller->PovSnapshotNumber);
    // ChangeValue raises no text event, so the handlers that would check the paths do not run. The
    // two checks are called here so that the colours still match the loaded text.
    CheckExePath();
    CheckWorkPath();
}

void PovRayGUI_cls::UpdateButtons(const PovButtonStates& states) {
    // The order matches actionButtons, so index 2 is the snapshot render button in both arrays.
    const PovButtonState* shown[4] = {&states.exportSnap, &states.exportAnim, &states.renderSnap, &states.renderAnim};
    for (int i = 0; i < 4; ++i) {
        wxButton* button = actionButtons[static_cast<std::size_t>(i)];
        const PovButtonState& state = *shown[i];
        button->Enable(state.enabled);
        // The label comes with the state, so the texts given in the constructor last only until
        // the first update.
        button->SetLabel(wxGetTranslation(Utf8(state.label)));
        if (state.alarm) {
            button->SetForegroundColour(*wxWHITE);
            button->SetBackgroundColour(*wxRED);
        } else {
            // The null colour takes the alarm colours off again and gives the button back its
            // default look.
            button->SetForegroundColour(wxNullColour);
            button->SetBackgroundColour(wxNullColour);
        }
    }
    for (wxButton* button : {chooseExe, chooseWork, advanced, defaults}) button->Enable(states.others);
    EnableOptionPages(states.optionPages);
}

void PovRayGUI_cls::EnableOptionPages(bool enable) {
    for (int i = 0; i < 4; ++i) pages[static_cast<std::size_t>(i)]->Enable(enable);
}

void PovRayGUI_cls::SetGauge(int value) {
    gauge->Enable(true);
    // Values outside the scale are cut to its ends: 130 shows as 100 and -5 as 0.
    gauge->SetValue(std::clamp(value, 0, 100));
}

void PovRayGUI_cls::SetTimeText(const wxString& text) {
    // A failed render's reason runs long: wrapped to the dialog's width, not cut at its edge.
    const int border = 4;
    // The border is the one the sizer puts around the label in the constructor, on both sides: a
    // client width of 400 leaves 392 pixels for the text. The two numbers have to be kept equal.
    const int width = GetClientSize().x - 2 * border;
    // The wrapping itself knows no window; it measures each trial line through the callback, which
    // uses the label's own font.
    const wxString wrapped = wxString::FromUTF8(WrapToWidth(text.utf8_string(), width, [this](const std::string& line) {
        return expectedTime->GetTextExtent(wxString::FromUTF8(line)).x;
    }));
    // Progress texts may come again unchanged, and returning here spares the repaint.
    if (wrapped == expectedTime->GetLabel()) return;
    // Has to be worked out before SetLabel, which overwrites the old text. Going from one line to
    // three changes the count of line breaks from 0 to 2 and calls for a new layout; a new time on
    // the same number of lines does not.
    const bool linesChanged = wrapped.Freq('\n') != expectedTime->GetLabel().Freq('\n');
    expectedTime->SetLabel(wrapped);
    if (!linesChanged) return;
    // The dialog takes the lines' height and keeps its width.
    Layout();
    GetSizer()->SetSizeHints(this);
    // Takes the present width and the larger of the minimum and best heights, so the label's new
    // lines have room and the dialog does not jump sideways.
    SetSize(wxSize(GetSize().x, std::max(GetMinSize().y, GetBestSize().y)));
}

void PovRayGUI_cls::OnChooseExe(wxCommandEvent&) {
    // The shared file dialog, unless it already shows for another command.
    if (!FileDialogEX::InUse()) {
        FileDialogEX::SetMessage(wxGetTranslation("Choose path of Pov-Ray"));
        FileDialogEX::SetPath(Utf8(controller->PathPovRay.valueText));
        FileDialogEX::SetWildcard("povray files (povray*)|povray*|all files|*");
        FileDialogEX::SetStyle(wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (FileDialogEX::ShowModal() == wxID_OK) {
            // The setting is written by hand, because ChangeValue on the next line does not
            // trigger the text handler that would do it.
            controller->PathPovRay.valueText = FileDialogEX::GetPath().utf8_string();
            exePath->ChangeValue(FileDialogEX::GetPath());
        }
    }
    // Runs after a cancelled choice too, since the program may have appeared or gone while the
    // chooser was open.
    CheckExePath();
    if (owner) owner->UpdateDialog(false);
}

void PovRayGUI_cls::OnChooseWork(wxCommandEvent&) {
    wxDirDialog chooser(this, "Choose Working Directory", Utf8(controller->PathPovWork.valueText),
                        wxDD_DEFAULT_STYLE | wxDD_NEW_DIR_BUTTON);
    if (chooser.ShowModal() == wxID_OK) {
        // Written directly for the same reason as in OnChooseExe: the field is changed without a
        // text event.
        controller->PathPovWork.valueText = chooser.GetPath().utf8_string();
        workPath->ChangeValue(chooser.GetPath());
    }
    CheckWorkPath();
    if (owner) owner->UpdateDialog(false);
}

void PovRayGUI_cls::OnAction(wxCommandEvent& event) {
    // Indexed by the distance of the button's id from kExportSnapId, so id kExportSnapId + 2 gives
    // ID_POV_RENDER_SNAPSHOT.
    static const int kCommands[4] = {ID_POV_EXPORT_SNAPSHOT, ID_POV_EXPORT_ANIMATION, ID_POV_RENDER_SNAPSHOT,
                                     ID_POV_RENDER_ANIMATION};
    const int index = event.GetId() - kExportSnapId;
    // The index is tested first, so an id outside the four never brings up the path question. A No
    // ends the action before anything is stored or sent.
    if (index < 0 || index > 3 || !ConfirmPaths()) return;
    // The fields are stored before the command goes out, so that its handler works with what the
    // dialog shows.
    StoreFields();
    SendMenuEventToOwner(this, kCommands[index]);
}

void PovRayGUI_cls::OnAdvanced(wxCommandEvent&) { ShowSettingsDialog(*controller->advanced, this); }

void PovRayGUI_cls::OnDefaults(wxCommandEvent&) {
    // The defaults are set in the controller and not in the fields. The update with true then
    // refreshes the option pages as well, whose controls would otherwise go on showing the old
    // values.
    controller->InitConfig();
    if (owner) owner->UpdateDialog(true);
}

// ---------------------------------------------------------------------------------------

PovRayDialogCtrl_cls::~PovRayDialogCtrl_cls() {
    // The window may live longer than this object. Without the null its destructor would call
    // DialogGone on an object that is gone.
    if (PovRayGUI_cls* gui = Dialog()) gui->owner = nullptr;
    if (controller) {
        // These four functions were installed by CreateDialog and hold this object's address, so
        // they must not stay in the controller after it.
        controller->hooks.storeFields = nullptr;
        controller->hooks.setGauge = nullptr;
        controller->hooks.setTimeText = nullptr;
        controller->hooks.workFolderMade = nullptr;
    }
}

wxWindow* PovRayDialogCtrl_cls::CreateDialog(wxWindow* parent) {
    // A work folder that is missing stays the user's setting: the field shows it pink and an
    // export names it.
    auto* gui = new PovRayGUI_cls(parent, controller);
    // Set only after the constructor has returned, so code that runs during construction finds no
    // owner and must test for it.
    gui->owner = this;
    dialog = gui;
    ThePovRayDialog = gui;
    PovRayCtrl_cls* ctrl = controller;
    // Edits reach the settings as they are typed; storing them again is for a shown dialog
    // only, since a hidden one may show values a project read since has replaced.
    ctrl->hooks.storeFields = [this] {
        // The window is looked up at each call and not captured, so the hook does nothing once the
        // dialog has been destroyed. The other hooks do the same.
        PovRayGUI_cls* shown = Dialog();
        if (shown && shown->IsShown()) shown->StoreFields();
    };
    ctrl->hooks.setGauge = [this](int value) {
        if (PovRayGUI_cls* shown = Dialog()) shown->SetGauge(value);
    };
    ctrl->hooks.setTimeText = [this](const std::string& text) {
        if (PovRayGUI_cls* shown = Dialog()) shown->SetTimeText(Utf8(text));
    };
    // The field turns white once an export has made the folder it names.
    ctrl->hooks.workFolderMade = [this] {
        if (PovRayGUI_cls* shown = Dialog()) shown->CheckWorkPath();
    };
    // The constructor leaves the buttons in their plain state; this first call gives them the
    // labels and states that fit what the controller is doing now.
    gui->UpdateButtons(ctrl->ButtonStates());
    return dialog;
}

// Does nothing when no dialog exists, so callers need not test. With refreshAll false the option
// controls keep what they show and only the row visibility is worked out again; true also reloads
// the controls from the option objects.
void PovRayDialogCtrl_cls::UpdateDialog(bool refreshAll) {
    PovRayGUI_cls* gui = Dialog();
    if (!gui) return;
    // The fields hold the settings already (an edit is stored as it is typed); only settings
    // replaced behind the dialog (a configuration or project read) reach them here, and
    // what the user typed stays until the user changes it.
    gui->LoadFields();
    for (wxWindow* window : gui->pages) {
        // The cast holds because the constructor fills all five places with the panels that
        // BuildPage returns.
        auto* page = static_cast<PovOptionsPanel_cls*>(window);
        if (refreshAll) page->RefreshAll();
        // Rows that the values read since ask for (radiosity, photons, focal blur, size).
        page->UpdateRows();
    }
    // Comes after the loop, since the rows shown or hidden there change the page sizes measured
    // here.
    gui->FitNotebooks();
    gui->UpdateButtons(controller->ButtonStates());
}

// CreateDialog stores a PovRayGUI_cls in this pointer, which makes the cast valid; a null pointer
// stays null.
PovRayGUI_cls* PovRayDialogCtrl_cls::Dialog() const { return static_cast<PovRayGUI_cls*>(dialog); }

void PovRayDialogCtrl_cls::DialogGone() {
    // Compared before the pointer is cleared, because Dialog() reads that same pointer.
    if (ThePovRayDialog == Dialog()) ThePovRayDialog = nullptr;
    dialog = nullptr;
}
