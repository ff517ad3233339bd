/*
 * Shows a grammar's head and body codes as two lists and turns menu commands, the Delete key and
 * drags into row edits. A row's code lives in its item data; moves and deletions read the rows
 * into GrammarRow values, let a free function change them and write the result back. Edits stay in
 * the lists until CopyListsToGrammar or one of the Apply methods hands the codes to the grammar;
 * FillGrammarLists goes the other way. Mouse events set currentList, which the menu commands then
 * act on. The lists must have been created before rows are filled or edited.
 */
#include "dataio/gui/GrammerBaseGUI.h"

#include <wx/artprov.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include "core/ConfItemArray.h"
#include "data/GrammerBase.h"
#include "widgets/FileDialogEX.h"
#include "core/HookItem.h"
#include "widgets/MessageBox.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/wxListCtrlEX.h"

namespace {

const wxColour kDummyRowColour(192, 192, 192);

// The label is UTF-8 text; entries not marked as translated bypass the catalogue and appear as
// written.
wxString MenuLabel(const GrammarMenuEntry& entry) {
    const wxString label = wxString::FromUTF8(entry.label);
    return entry.translated ? wxGetTranslation(label) : label;
}

// Calls itself for nested entries, so submenus may be of any depth. A submenu is filled first and
// then attached; from then on the parent menu owns it, which is why nothing here deletes it.
void AppendMenuEntries(wxMenu* menu, const std::vector<GrammarMenuEntry>& entries) {
    for (const GrammarMenuEntry& entry : entries) {
        if (entry.IsSeparator()) {
            menu->AppendSeparator();
        } else if (entry.IsSubmenu()) {
            auto* submenu = new wxMenu;
            AppendMenuEntries(submenu, entry.submenu);
            menu->AppendSubMenu(submenu, MenuLabel(entry));
        } else {
            wxMenuItem* item = menu->Append(entry.id, MenuLabel(entry));
            item->Enable(entry.enabled);
        }
    }
}

}  // namespace

// `grammarOwner` must not be null, since the constructor already reads its precisions. The
// handlers are bound to the dialog itself because the two lists are made later, by
// CreateGrammarLists.
GrammerBaseGUI_cls::GrammerBaseGUI_cls(GrammerBase_cls* grammarOwner, wxWindow* parent, const wxString& title,
                                       const wxString& iconId)
    : wxDialogEXKey(parent, title, wxDefaultPosition, wxDefaultSize, wxArtProvider::GetBitmap(iconId, wxART_FRAME_ICON),
                    wxDEFAULT_DIALOG_STYLE, "dialogBox"),
      // The grammar lists route their own events: they join no host.
      DataLoaderListCtrlBase_cls(this, nullptr),
      grammar(grammarOwner) {
    UpdateGrammarTypes();
    Bind(wxEVT_MENU, &GrammerBaseGUI_cls::OnDeleteItem, this, ID_GRAMMAR_DELETE_ITEM);
    // One handler serves the whole range of ids, both ends included; OnAddItem works out the code
    // from the id.
    Bind(wxEVT_MENU, &GrammerBaseGUI_cls::OnAddItem, this, ID_GRAMMAR_ADD_TIME, kGrammarCommandLast);
    // The lists pass their right presses, left releases and keys to this window.
    for (wxEventType type : {wxEVT_RIGHT_DOWN, wxEVT_LEFT_UP}) {
        // The event type is a run-time value in this loop, so the tag supplies the event class
        // that Bind needs to accept a mouse handler.
        Bind(wxEventTypeTag<wxMouseEvent>(type), &GrammerBaseGUI_cls::OnMouse, this);
    }
    Bind(wxEVT_LIST_KEY_DOWN, &GrammerBaseGUI_cls::OnListKeyDown, this);
}

GrammerBaseGUI_cls::~GrammerBaseGUI_cls() = default;

void GrammerBaseGUI_cls::CreateGrammarLists() {
    CreateControls(wxGetTranslation("Header Format"), wxGetTranslation("Body Format"));
    InsertGrammarColumns(FirstList);
    InsertGrammarColumns(SecondList);
}

MultiInputPanel_cls* GrammerBaseGUI_cls::BuildDataLengthForm(std::uint32_t* precision, HookItem_cls* target,
                                                             int minimumWidth) {
    auto* form = new MultiInputPanel_cls(this);
    form->undoMode = UndoDirect;
    form->labelWidth = 100;
    if (minimumWidth > 0) form->minimumWidth = minimumWidth;
    AddTranslatedChoice(*form, precision, TranslatedTexts({"Float Base", "Double Base", "Half Float Base"}),
                        "Data Length");
    form->Build();
    form->AddHook(target, &HookItem_cls::OnHook2, HookChoiceEvent, -1);
    return form;
}

void GrammerBaseGUI_cls::InsertGrammarColumns(wxListCtrl* list) {
    InsertListColumns(list, {{"", wxLIST_FORMAT_CENTRE, 20}, {"Data", wxLIST_FORMAT_LEFT, 90},
                             {"Type", wxLIST_FORMAT_LEFT, 90}, {"Byte", wxLIST_FORMAT_LEFT, 70}});
}

// A null list gives no codes, the same answer as an empty list.
std::vector<int> GrammerBaseGUI_cls::GetListItemCodes(wxListCtrl* list) {
    std::vector<int> codes;
    if (!list) return codes;
    for (long row = 0; row < list->GetItemCount(); ++row) codes.push_back(static_cast<int>(list->GetItemData(row)));
    return codes;
}

// The null tests matter because the dialog can receive events before its lists exist.
bool GrammerBaseGUI_cls::IsGrammarList(int windowId) const {
    return (FirstList && FirstList->GetId() == windowId) || (SecondList && SecondList->GetId() == windowId);
}

// Whatever is not the head list counts as the body list, so callers must pass one of the two.
GrammarListKind GrammerBaseGUI_cls::KindOf(const wxListCtrlEX* list) const {
    return list == FirstList ? GRAMMAR_LIST_HEAD : GRAMMAR_LIST_BODY;
}

// Writes the code and columns 1 to 3; column 0 and the text colour are left to
// RenumberGrammarRows. The precisions are the copies taken by UpdateGrammarTypes, while the data
// type is read from the grammar at each call.
void GrammerBaseGUI_cls::SetRowTexts(wxListCtrlEX* list, long row, std::int64_t code) {
    const bool head = KindOf(list) == GRAMMAR_LIST_HEAD;
    const GrammarRowTexts texts =
        GrammarRowTextsOf(KindOf(list), code, head ? headPrecision_ : bodyPrecision_, grammar->DataType.value, byteRule);
    list->SetItemData(row, static_cast<long>(code));
    list->SetItem(row, 1, wxString::FromUTF8(texts.name));
    list->SetItem(row, 2, wxString::FromUTF8(texts.type));
    list->SetItem(row, 3, wxString::FromUTF8(texts.bytes));
}

std::vector<GrammarRow> GrammerBaseGUI_cls::RowsOf(wxListCtrlEX* list) const {
    std::vector<GrammarRow> rows;
    for (long row = 0; row < list->GetItemCount(); ++row) {
        rows.push_back({static_cast<std::int64_t>(list->GetItemData(row)),
                        list->GetItemState(row, wxLIST_STATE_SELECTED) != 0});
    }
    return rows;
}

// Reuses the rows already there: with five shown and three wanted, rows 4 and 3 are deleted and
// rows 0 to 2 rewritten. The selection is set or cleared explicitly, because a reused row would
// otherwise keep the state of its former content.
void GrammerBaseGUI_cls::ShowRows(wxListCtrlEX* list, const std::vector<GrammarRow>& rows) {
    const long count = static_cast<long>(rows.size());
    while (list->GetItemCount() > count) list->DeleteItem(list->GetItemCount() - 1);
    while (list->GetItemCount() < count) list->InsertItem(list->GetItemCount(), wxString());
    for (long row = 0; row < count; ++row) {
        const GrammarRow& wanted = rows[static_cast<std::size_t>(row)];
        SetRowTexts(list, row, wanted.code);
        list->SetItemState(row, wanted.selected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
    RenumberGrammarRows(list);
}

// The rows come back unselected, and whatever the list held before is lost, including edits not
// yet copied to the grammar.
void GrammerBaseGUI_cls::FillList(wxListCtrlEX* list, const ConfItemINTARRAY_cls& codes) {
    if (!list) return;
    list->DeleteAllItems();
    std::vector<GrammarRow> rows;
    for (int i = 0; i < codes.ElementCount(); ++i) rows.push_back({codes.values[i], false});
    ShowRows(list, rows);
}

void GrammerBaseGUI_cls::FillGrammarLists() {
    FillList(FirstList, grammar->HeadCodes);
    FillList(SecondList, grammar->BodyCodes);
}

void GrammerBaseGUI_cls::UpdateGrammarTypes() {
    headPrecision_ = grammar->HeadPrecision.value;
    bodyPrecision_ = grammar->BodyPrecision.value;
}

void GrammerBaseGUI_cls::CopyListsToGrammar() {
    grammar->SetHeadCodes(GetListItemCodes(FirstList));
    grammar->SetBodyCodes(GetListItemCodes(SecondList));
}

// The way through the grammar and back makes the lists show the codes as the grammar holds them.
void GrammerBaseGUI_cls::ApplyListsToGrammar() {
    CopyListsToGrammar();
    FillGrammarLists();
}

// The order matters: the codes are saved before the refill would overwrite them, and the
// precisions are refreshed before it because SetRowTexts builds the texts from those copies.
void GrammerBaseGUI_cls::ApplyListsToGrammarAndTypes() {
    CopyListsToGrammar();
    UpdateGrammarTypes();
    FillGrammarLists();
}

void GrammerBaseGUI_cls::InsertGrammarRow(wxListCtrlEX* list, int code) {
    std::vector<GrammarRow> rows = RowsOf(list);
    const int at = GrammarInsertPosition(rows);
    const long row = list->InsertItem(at, wxString::Format("%d", at));
    // InsertItem returns -1 on failure; there is then no row to write to, and the numbering has
    // not changed.
    if (row == -1) return;
    SetRowTexts(list, row, code);
    RenumberGrammarRows(list);
}

// The colour is chosen from the item data, so a row's code must be stored before this runs. It is
// needed after each insertion, as the rows below have moved down by one.
void GrammerBaseGUI_cls::RenumberGrammarRows(wxListCtrlEX* list) {
    for (long row = 0; row < list->GetItemCount(); ++row) {
        list->SetItemText(row, wxString::Format("%ld", row));
        const bool dummy = IsGrammarDummyCode(static_cast<std::int64_t>(list->GetItemData(row)));
        list->SetItemTextColour(row, dummy ? kDummyRowColour : *wxBLACK);
    }
}

// The leading :: in the body picks the free function; without it the name would find this member.
// The selection travels with the rows and is restored by ShowRows.
void GrammerBaseGUI_cls::MoveSelectedGrammarRows(wxListCtrlEX* list, int delta) {
    std::vector<GrammarRow> rows = RowsOf(list);
    ::MoveSelectedGrammarRows(rows, delta);
    ShowRows(list, rows);
}

void GrammerBaseGUI_cls::DeleteSelectedGrammarRows(wxListCtrlEX* list) {
    std::vector<GrammarRow> rows = RowsOf(list);
    // The list is rewritten only if the free function reports a change.
    if (::DeleteSelectedGrammarRows(rows)) ShowRows(list, rows);
}

// Writes the grammar's code items directly, so on Yes the edits not yet applied are dropped when
// the lists are refilled. On No nothing has been touched.
bool GrammerBaseGUI_cls::ResetGrammarDefaults(wxWindow* parent) {
    if (!AskYesNo(parent, wxGetTranslation("Inquery"), wxGetTranslation("Set to default ?"))) return false;
    grammar->HeadCodes.Set(grammar->HeadCodes.key, "0 1");
    grammar->BodyCodes.Set(grammar->BodyCodes.key, "0 1 5 6 7 8");
    UpdateGrammarTypes();
    FillGrammarLists();
    return true;
}

// Refills the menu without showing it; OnListMouse does the showing. The old items go first, or
// they would pile up with each press.
void GrammerBaseGUI_cls::PopUp(const std::vector<GrammarMenuEntry>& entries, wxMenu* menu) {
    ClearMenuItems(menu);
    AppendMenuEntries(menu, entries);
}

// Built anew each time because the entries depend on the present rows and their selection.
void GrammerBaseGUI_cls::FillHeadMenu() { PopUp(GrammarHeadMenu(RowsOf(FirstList)), FirstMenu); }

void GrammerBaseGUI_cls::FillBodyMenu() { PopUp(GrammarBodyMenu(RowsOf(SecondList)), SecondMenu); }

void GrammerBaseGUI_cls::OnMouse(wxMouseEvent& event) {
    if (IsGrammarList(event.GetId())) OnListMouse(event);
}

// Expects an event from one of the grammar lists, as OnMouse ensures: an id that is not the head
// list's is taken for the body's. currentList is set before the menu pops up, so that the chosen
// command reaches the list that was pressed.
void GrammerBaseGUI_cls::OnListMouse(wxMouseEvent& event) {
    const bool head = FirstList && event.GetId() == FirstList->GetId();
    currentList = head ? 0 : 1;
    wxListCtrlEX* list = CurrentList();
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_RIGHT_DOWN) {
        if (head) {
            FillHeadMenu();
        } else {
            FillBodyMenu();
        }
        PopupMenu(head ? FirstMenu : SecondMenu);  // at the pointer
    } else if (type == wxEVT_LEFT_UP) {
        const int delta = GrammarDragDelta(list->dragSourceRow, list->dropTargetRow);
        if (delta != 0) MoveSelectedGrammarRows(list, delta);
        // Both rows are forgotten after the release, so a later release without a new press cannot
        // repeat the move.
        list->dragSourceRow = -1;
        list->dropTargetRow = -1;
    }
}

void GrammerBaseGUI_cls::OnListKeyDown(wxListEvent& event) {
    // Skipped at once, so keys other than Delete keep their normal handling.
    event.Skip();
    if (event.GetKeyCode() != WXK_DELETE) return;
    wxListCtrlEX* list = CurrentList();
    // The list that sent the key wins over the current one, which may still be the list last
    // clicked.
    if (FirstList && event.GetId() == FirstList->GetId()) list = FirstList;
    if (SecondList && event.GetId() == SecondList->GetId()) list = SecondList;
    DeleteSelectedGrammarRows(list);
}

void GrammerBaseGUI_cls::OnDeleteItem(wxCommandEvent&) { DeleteSelectedGrammarRows(CurrentList()); }

void GrammerBaseGUI_cls::OnAddItem(wxCommandEvent& event) {
    const int code = GrammarCodeOfCommand(event.GetId());
    // A negative code means that the command stands for no row, so nothing is inserted.
    if (code >= 0) InsertGrammarRow(CurrentList(), code);
}

// `path` is written only on OK, as UTF-8; after any other outcome it keeps its value. Without
// start.use the dialog's folder and name are not set here.
bool GrammerBaseGUI_cls::ChooseGrammarFile(const wxString& title, long style, const GrammarDialogStart& start,
                                           std::string& path) {
    if (FileDialogEX::InUse()) return false;
    if (start.use) FileDialogEX::SetDirAndName(wxString::FromUTF8(start.folder), wxString::FromUTF8(start.name));
    FileDialogEX::SetMessage(title);
    FileDialogEX::SetWildcard(wxGetTranslation("Grammer file (*.grm)|*.grm"));
    FileDialogEX::SetStyle(style);
    if (FileDialogEX::ShowModal() != wxID_OK) return false;
    path = FileDialogEX::GetPath().utf8_string();
    return true;
}
