#pragma once
// The two-list mix-in of the loader panels (PDC, HDF5, the loader dialog's grammar lists):
// two report lists with a label each and one popup menu per list, and the list functions.
// The labels and lists are children of the host window and die with it; the mix-in owns
// the two menus.
//
// The host (the data loader dialog) derives from DataLoaderListHost: it passes the lists'
// mouse events to RouteListMouse and the popup commands 6613..6626 to RouteListCommand, so
// the routing of both Parts is written once here.
#include <wx/string.h>

#include <cstdint>
#include <vector>

class DataLoaderListCtrlBase_cls;
class wxListCtrl;
class wxListCtrlEX;
class wxMenu;
class wxMouseEvent;
class wxStaticText;
class wxWindow;

class DataLoaderListHost {
public:
    virtual ~DataLoaderListHost() = default;

    // A panel's mouse event goes to the panel that owns the list it came from.
    void RouteListMouse(wxMouseEvent& event);
    // A popup command goes to the owner of the menu opened last; false when there is none
    // or the id is not a connect command.
    bool RouteListCommand(int commandId);

    // The mix-in whose popup menu was opened last.
    DataLoaderListCtrlBase_cls* ActiveListOwner = nullptr;
    // The panels whose lists this host shows (the panels add themselves).
    std::vector<DataLoaderListCtrlBase_cls*> listPanels;
};

class DataLoaderListCtrlBase_cls {
public:
    // `parent` hosts the controls; when it is a DataLoaderListHost the panel joins it.
    explicit DataLoaderListCtrlBase_cls(wxWindow* parent);
    // The host given (null: none), for a parent still under construction.
    DataLoaderListCtrlBase_cls(wxWindow* parent, DataLoaderListHost* host);
    // Virtual: the host deletes its panels through this base.
    virtual ~DataLoaderListCtrlBase_cls();
    DataLoaderListCtrlBase_cls(const DataLoaderListCtrlBase_cls&) = delete;
    DataLoaderListCtrlBase_cls& operator=(const DataLoaderListCtrlBase_cls&) = delete;

    // Empty the menu of a list and fill it for that list.
    virtual void BuildFirstListMenu() = 0;
    virtual void BuildSecondListMenu() = 0;
    // A popup command (6613..6626) of this panel's menus: the record of the selected row of
    // the clicked list is connected or detached in the reader and the tags refreshed;
    // nothing without a selected row.
    virtual void ApplyListCommand(int commandId) = 0;

    // Every mouse event from one of the two lists: remembers the list; a right press makes
    // this the host's active owner and pops up that list's menu.
    void OnListRightClick(wxMouseEvent& event);
    bool OwnsList(int windowId) const;

    // Deletes every item of a menu.
    static void ClearMenuItems(wxMenu* menu);
    // The number in the first column of the first selected row; -1 for none (or an empty
    // text), 0 for a text that does not start with a number.
    static std::int32_t GetSelectedListNumber(wxListCtrl* list);
    // Inserts a row before the first selected one (at the end without a selection) whose
    // first column is the row count before the insertion; texts 1..3 go to columns 1..3
    // where the list has them and the text is not empty.
    static void AppendListRow(wxListCtrlEX* list, const wxString& text1, const wxString& text2,
                              const wxString& text3);

    wxWindow* Parent = nullptr;
    wxStaticText* FirstLabel = nullptr;
    wxStaticText* SecondLabel = nullptr;
    wxListCtrlEX* FirstList = nullptr;
    wxListCtrlEX* SecondList = nullptr;
    wxMenu* FirstMenu = nullptr;
    wxMenu* SecondMenu = nullptr;
    std::int32_t ClickedList = 0;

protected:
    // The labels and lists on the parent, the two empty menus.
    void CreateControls(const wxString& firstLabel, const wxString& secondLabel);
    // Appends the connect entries of these command ids, texts from the vocabulary.
    static void AppendConnectItems(wxMenu* menu, const std::vector<int>& commandIds);
    // The list the host's menu command refers to: the clicked one.
    wxListCtrlEX* ClickedListCtrl() const { return ClickedList == 0 ? FirstList : SecondList; }

private:
    DataLoaderListHost* host_ = nullptr;
};

// Inserts report columns (header, alignment, width) into a list.
struct ListColumn {
    const char* header;  // translated; "" for none
    int align;           // wxLIST_FORMAT_*
    int width;
};
void InsertListColumns(wxListCtrl* list, const std::vector<ListColumn>& columns);
