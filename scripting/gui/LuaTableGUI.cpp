/*
 * Lets the user assign, clear and edit the files behind the Lua tables. The form's entries are
 * bound to the strings inside the table keys, so there is no separate copy to apply: a handler
 * changes the key, then brings the entries, the row states and the views up to date. The paths
 * last shown are kept so that a typed change can be told from an old one. Dialog and controller
 * hold pointers to each other, and whichever goes first clears the other's.
 */
#include "scripting/gui/LuaTableGUI.h"

#include <wx/artprov.h>
#include <wx/colour.h>
#include <wx/sizer.h>
#include <wx/translation.h>

#include <string>

#include "core/ConfItem.h"
#include "core/FileUtil.h"
#include "core/MainMenuId.h"
#include "core/TextUtil.h"
#include "scripting/gui/ScriptEditorHooks.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "widgets/ArtIds.h"
#include "widgets/CommandEvents.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MessageBox.h"
#include "widgets/MultiInputPanel.h"

namespace {

// The path text that marks a row as unassigned; such a row is not opened, checked or coloured as
// missing.
constexpr const char* kNoTable = "None";

}  // namespace

const wxColour& LuaTableGUI_cls::MissingFileColour() {
    static const wxColour colour(255, 128, 128);
    return colour;
}

LuaTableGUI_cls::LuaTableGUI_cls(LuaTable_cls& luaTables, wxWindow* parent)
    : wxDialogEXKey(parent, wxGetTranslation("Tables for Lua"), wxDefaultPosition, wxDefaultSize,
                    wxArtProvider::GetBitmap(wxART_TABLE, wxART_FRAME_ICON), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX,
                    "dialogBox"),
      tables(luaTables) {
    form = new MultiInputPanel_cls(this);
    // The paths go straight into the keys: the views load what changed at their next frame.
    form->undoMode = UndoDirect;
    form->labelWidth = 60;
    form->minimumWidth = 480;
    for (int n = 0; n < LuaTable_cls::kTableCount; ++n) {
        Row& row = rows[static_cast<size_t>(n)];
        form->AddRow(4, wxString::Format("List %d", n));
        form->controlWidth = -1;
        // The entry gets the address of the key's string, so the tables object must outlive the
        // dialog.
        row.entry = form->AddItem(KindText, &tables.LuaTable[static_cast<size_t>(n)].valueText, wxString());
        form->controlWidth = 30;
        row.browse = form->AddButton(-1, "..");
        form->controlWidth = 50;
        row.clear = form->AddButton(-1, wxGetTranslation("Clear"));
        row.edit = form->AddButton(-1, wxGetTranslation("Edit"));
    }
    auto* column = new wxBoxSizer(wxVERTICAL);
    form->BuildInto(column);
    // All rows share the same three hook methods; RowOfControl finds the row again from the
    // button's window id.
    for (const Row& row : rows) {
        form->AddHook(this, &HookItem_cls::OnHook0, HookButton, row.browse);
        form->AddHook(this, &HookItem_cls::OnHook1, HookButton, row.clear);
        form->AddHook(this, &HookItem_cls::OnHook2, HookButton, row.edit);
    }
    // Tied to no single item, so OnHook6 has to compare all rows to find the changed one.
    form->AddHook(this, &HookItem_cls::OnHook6, HookItemApplied, -1);
    SetSizerAndFit(column);
    // Also fills shownPaths_, without which the first applied entry would report the files that
    // were assigned before the dialog opened.
    Refresh();
}

LuaTableGUI_cls::~LuaTableGUI_cls() {
    // The owner is null when the controller was destroyed first or the dialog was made without
    // one.
    if (owner) owner->DialogGone();
}

int LuaTableGUI_cls::RowOfControl(std::int32_t id) const {
    for (int n = 0; n < LuaTable_cls::kTableCount; ++n) {
        const Row& row = rows[static_cast<size_t>(n)];
        for (int item : {row.browse, row.clear, row.edit}) {
            if (form->GetItemId(item) == id) return n;
        }
    }
    return -1;
}

// This name hides wxWindow::Refresh, so a call on the dialog updates the rows; the entries below
// are repainted through their own wxWindow pointer.
void LuaTableGUI_cls::Refresh() {
    for (int n = 0; n < LuaTable_cls::kTableCount; ++n) {
        const Row& row = rows[static_cast<size_t>(n)];
        const std::string& path = tables.LuaTable[static_cast<size_t>(n)].valueText;
        const bool assigned = path != kNoTable;
        // The file is tried only for an assigned row, so "None" is never taken for a file name.
        const bool exists = assigned && CanOpenForReading(PathToOpen(path));
        form->EnableItem(row.clear, assigned);
        form->EnableItem(row.edit, exists);
        wxWindow* entry = form->Item(row.entry).GetControl();
        const wxColour background = assigned && !exists ? MissingFileColour() : *wxWHITE;
        // A repaint is asked for only when the colour really changes, as this runs after every
        // applied entry.
        if (entry->GetBackgroundColour() != background) {
            entry->SetBackgroundColour(background);
            entry->Refresh();
        }
        shownPaths_[static_cast<size_t>(n)] = path;
    }
}

// The file is read here for its problem text alone; what was read is dropped and the tables are
// not touched.
void LuaTableGUI_cls::ReportTableFile(int n) {
    const std::string& path = tables.LuaTable[static_cast<size_t>(n)].valueText;
    if (path == kNoTable) return;
    const LuaTableFileRead read = ReadLuaTableFile(PathToOpen(path));
    if (!read.problem.empty()) ShowInfoBox(this, wxString::FromUTF8(read.problem), wxGetTranslation("Tables for Lua"));
}

// The entries are reloaded from the keys first. The closing Refresh records the new path as shown,
// so OnHook6 does not report the same file a second time.
void LuaTableGUI_cls::PathChanged() {
    form->RefreshAll();
    SendMenuEventToOwner(this, ID_REDRAW_VIEWS);
    Refresh();
}

void LuaTableGUI_cls::OnHook0(std::int32_t id, void*) {
    const int n = RowOfControl(id);
    // The file dialog is shared by the application, so a click while it is open elsewhere is
    // ignored.
    if (n < 0 || FileDialogEX::InUse()) return;
    ConfItemSTR_cls* lastTable = GetScriptEditorHooks().lastTableFile;
    FileDialogEX::SetMessage("Select a table file");
    FileDialogEX::SetWildcard("Text file (*.txt)|*.txt|all|*");
    // Starts where the last table file was chosen.
    if (lastTable) FileDialogEX::SetPath(wxString::FromUTF8(lastTable->valueText));
    if (FileDialogEX::ShowModal() != wxID_OK) return;
    const std::string path = FileDialogEX::GetPath().utf8_string();
    if (lastTable) lastTable->valueText = path;
    // The path is kept even if the file proves unusable; the report comes last, when the row
    // already shows the choice.
    tables.LuaTable[static_cast<size_t>(n)].valueText = path;
    PathChanged();
    ReportTableFile(n);
}

void LuaTableGUI_cls::OnHook1(std::int32_t id, void*) {
    const int n = RowOfControl(id);
    if (n < 0) return;
    tables.LuaTable[static_cast<size_t>(n)].valueText = kNoTable;
    PathChanged();
}

void LuaTableGUI_cls::OnHook2(std::int32_t id, void*) {
    const int n = RowOfControl(id);
    if (n < 0) return;
    const std::string path = tables.LuaTable[static_cast<size_t>(n)].ToOpen();
    if (path == kNoTable) return;
    const wxString widePath = wxString::FromUTF8(path);
    // Tested before the read so that a huge file is never loaded; a file of exactly the limit
    // still opens.
    if (FileSize(path) > TextEntryDialogEX_cls::kMaxOpenBytes) {
        ShowInfoBox(this, wxString::Format(wxGetTranslation("%s is too large for the editor (more than 64 MB)."), widePath),
                    wxGetTranslation("Edit"));
        return;
    }
    std::string text;
    if (!ReadTextFileLines(path, text)) return;
    // The reader ends the text with one more line break than the file has lines.
    if (!text.empty()) text.pop_back();
    TextEntryDialogEX_cls editor(this, wxString(), wxGetTranslation("Text File Editor") + " - " + widePath,
                                 wxString::FromUTF8(text), 0, 0);
    // With a path set, the editor's own Save writes to this file without asking for a name.
    editor.filePath = widePath;
    if (editor.ShowModal() != wxID_OK) return;
    SaveTableFile(n, editor.GetText().utf8_string());
}

bool LuaTableGUI_cls::SaveTableFile(int n, const std::string& text) {
    if (n < 0 || n >= LuaTable_cls::kTableCount) return false;
    const std::string path = tables.LuaTable[static_cast<size_t>(n)].ToOpen();
    std::string error;
    if (!WriteFileFromString(path, TrimRight(text), &error)) {
        ShowInfoBox(this, wxString::Format(wxGetTranslation("Can't save %s"), wxString::FromUTF8(path)) + "\n" +
                              wxString::FromUTF8(error),
                    wxGetTranslation("Save"));
        return false;
    }
    // The path is the same as before and only the content differs, so the reload is asked for here
    // rather than left to a path change.
    ReloadLuaTables(tables, true);
    SendMenuEventToOwner(this, ID_REDRAW_VIEWS);
    Refresh();
    ReportTableFile(n);
    return true;
}

void LuaTableGUI_cls::OnHook6(std::int32_t, void*) {
    // A typed path of a file that is not there yet is shown light red; one that is there is
    // checked like a chosen one.
    for (int n = 0; n < LuaTable_cls::kTableCount; ++n) {
        const std::string& path = tables.LuaTable[static_cast<size_t>(n)].valueText;
        if (path != shownPaths_[static_cast<size_t>(n)] && CanOpenForReading(PathToOpen(path))) ReportTableFile(n);
    }
    // Must follow the loop: it overwrites the shown paths that the loop compares with.
    Refresh();
}

wxWindow* LuaTableDialogCtrl_cls::CreateDialog(wxWindow* parent) {
    auto* gui = new LuaTableGUI_cls(*tables, parent);
    // Lets the dialog's destructor clear the pointer stored on the next line.
    gui->owner = this;
    dialog = gui;
    return dialog;
}

void LuaTableDialogCtrl_cls::UpdateDialog(bool) {
    // There is nothing to update while no dialog exists.
    if (LuaTableGUI_cls* gui = Gui()) {
        gui->form->RefreshAll();
        gui->Refresh();
    }
}

LuaTableDialogCtrl_cls::~LuaTableDialogCtrl_cls() {
    // The window tree owns the dialog, which may live on; without this its destructor would call a
    // destroyed controller.
    if (LuaTableGUI_cls* gui = Gui()) gui->owner = nullptr;
}

LuaTableGUI_cls* LuaTableDialogCtrl_cls::Gui() const { return static_cast<LuaTableGUI_cls*>(dialog); }
