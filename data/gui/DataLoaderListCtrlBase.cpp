/*
 * Connects the mouse events and popup commands of a host window to panels that each hold two lists
 * and two menus. A panel enters itself in the host's listPanels when constructed and removes
 * itself when destroyed. A right press on a list makes its panel the ActiveListOwner, and a
 * connect command that follows is sent to that panel. The remaining functions fill and read the
 * lists and menus.
 */
#include "data/gui/DataLoaderListCtrlBase.h"

#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/translation.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdlib>

#include "data/FormatReaderBase.h"
#include "widgets/wxListCtrlEX.h"

namespace {

const wxSize kListSize(300, 180);

}  // namespace

// Lists are told apart by window id alone, so ids must be unique across the host's panels. The
// first owner takes the event; without one nothing happens.
void DataLoaderListHost::RouteListMouse(wxMouseEvent& event) {
    for (DataLoaderListCtrlBase_cls* panel : listPanels) {
        if (panel->OwnsList(event.GetId())) {
            panel->OnListRightClick(event);
            return;
        }
    }
}

bool DataLoaderListHost::RouteListCommand(int commandId) {
    // Both ends of the range are inclusive, so ID_CONNECT_DETACH and ID_CONNECT_NUMBER have to
    // remain the lowest and highest connect ids.
    if (!ActiveListOwner || commandId < ID_CONNECT_DETACH || commandId > ID_CONNECT_NUMBER) return false;
    ActiveListOwner->ApplyListCommand(commandId);
    return true;
}

// A parent that is not a host gives a null host; the panel then works without being registered for
// routing.
DataLoaderListCtrlBase_cls::DataLoaderListCtrlBase_cls(wxWindow* parent)
    : DataLoaderListCtrlBase_cls(parent, dynamic_cast<DataLoaderListHost*>(parent)) {}

DataLoaderListCtrlBase_cls::DataLoaderListCtrlBase_cls(wxWindow* parent, DataLoaderListHost* host)
    : Parent(parent), host_(host) {
    if (host_) host_->listPanels.push_back(this);
}

// Takes the panel out of the host so that no later event reaches a dead pointer. The host's
// members are changed here, so they must still exist when a panel dies.
DataLoaderListCtrlBase_cls::~DataLoaderListCtrlBase_cls() {
    if (host_) {
        auto& panels = host_->listPanels;
        panels.erase(std::remove(panels.begin(), panels.end(), this), panels.end());
        if (host_->ActiveListOwner == this) host_->ActiveListOwner = nullptr;
    }
    // Iterates over the addresses of the members so they can be reset; they are null if
    // CreateControls never ran.
    for (wxMenu** menu : {&FirstMenu, &SecondMenu}) {
        if (!*menu) continue;
        ClearMenuItems(*menu);
        delete *menu;
        *menu = nullptr;
    }
}

// Meant to run once per panel, since a second call would replace the menu pointers the destructor
// deletes.
void DataLoaderListCtrlBase_cls::CreateControls(const wxString& firstLabel, const wxString& secondLabel) {
    FirstMenu = new wxMenu;
    SecondMenu = new wxMenu;
    FirstLabel = new wxStaticText(Parent, wxID_ANY, firstLabel, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    SecondLabel = new wxStaticText(Parent, wxID_ANY, secondLabel, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    FirstList = new wxListCtrlEX(Parent, kListSize);
    SecondList = new wxListCtrlEX(Parent, kListSize);
}

bool DataLoaderListCtrlBase_cls::OwnsList(int windowId) const {
    return (FirstList && windowId == FirstList->GetId()) || (SecondList && windowId == SecondList->GetId());
}

void DataLoaderListCtrlBase_cls::OnListRightClick(wxMouseEvent& event) {
    const int id = event.GetId();
    if (FirstList && id == FirstList->GetId()) ClickedList = 0;
    if (SecondList && id == SecondList->GetId()) ClickedList = 1;
    if (event.GetEventType() != wxEVT_RIGHT_DOWN) return;
    // Must be set before PopupMenu, because the chosen command can arrive while that call is still
    // running and is routed by this pointer.
    if (host_) host_->ActiveListOwner = this;
    wxMenu* menu = nullptr;
    if (FirstList && id == FirstList->GetId()) {
        BuildFirstListMenu();
        menu = FirstMenu;
    } else if (SecondList && id == SecondList->GetId()) {
        BuildSecondListMenu();
        menu = SecondMenu;
    }
    if (menu) Parent->PopupMenu(menu);  // at the pointer
}

void DataLoaderListCtrlBase_cls::ClearMenuItems(wxMenu* menu) {
    if (!menu) return;
    const wxMenuItemList items = menu->GetMenuItems();  // a copy: Destroy changes the list
    for (wxMenuItem* item : items) menu->Destroy(item);
}

// Returns the number written in the row, not the row's index. The two can differ, because
// AppendListRow may insert above existing rows.
std::int32_t DataLoaderListCtrlBase_cls::GetSelectedListNumber(wxListCtrl* list) {
    const long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    const wxString text = row == -1 ? wxString() : list->GetItemText(row, 0);
    if (text.empty()) return -1;
    return static_cast<std::int32_t>(std::strtol(text.utf8_str(), nullptr, 10));
}

void DataLoaderListCtrlBase_cls::AppendListRow(wxListCtrlEX* list, const wxString& text1, const wxString& text2,
                                               const wxString& text3) {
    // The label is the old row count: with rows 0, 1, 2 and row 1 selected, the new row reads 3
    // but stands at index 1.
    const long row = list->InsertRow({wxString::Format("%d", list->GetItemCount())});
    if (row == -1) return;
    const wxString* texts[3] = {&text1, &text2, &text3};
    for (int column = 1; column <= 3; ++column) {
        // Column 0 holds the number, so text n belongs to column n; a list with two columns takes
        // only text1.
        if (column < list->GetColumnCount() && !texts[column - 1]->empty()) {
            list->SetItem(row, column, *texts[column - 1]);
        }
    }
}

void DataLoaderListCtrlBase_cls::AppendConnectItems(wxMenu* menu, const std::vector<int>& commandIds) {
    for (int id : commandIds) {
        const FormatConnection* connection = FormatReaderBase_cls::ConnectionOfCommand(id);
        // An id that is neither the detach command nor known to the reader has no text and is left
        // out of the menu.
        const char* text = id == ID_CONNECT_DETACH ? "Detatch item" : connection ? connection->MenuText : nullptr;
        if (text) menu->Append(id, wxGetTranslation(text));
    }
}

// Columns are numbered from 0, so the list should have none yet if its columns are to match the
// vector's order.
void InsertListColumns(wxListCtrl* list, const std::vector<ListColumn>& columns) {
    long index = 0;
    for (const ListColumn& column : columns) {
        list->InsertColumn(index++, *column.header ? wxGetTranslation(column.header) : wxString(), column.align,
                           column.width);
    }
}
