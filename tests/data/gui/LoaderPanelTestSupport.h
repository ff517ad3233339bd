#pragma once
// A shown window standing in for the data loader dialog: it hosts one loader panel's
// labels and lists in two columns, passes the lists' mouse events and the popup commands
// on as the dialog does, and records the popup menus that open.
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <vector>

#include "data/gui/DataLoaderListCtrlBase.h"
#include "tests/widgets/FormTestSupport.h"
#include "widgets/wxListCtrlEX.h"

namespace loadertest {

class PanelHost : public wxFrame, public DataLoaderListHost {
public:
    PanelHost() : wxFrame(nullptr, wxID_ANY, "loader panels", wxPoint(40, 40), wxSize(720, 420)) {
        for (wxEventType type : {wxEVT_RIGHT_DOWN, wxEVT_LEFT_UP}) {
            Bind(wxEventTypeTag<wxMouseEvent>(type), [this](wxMouseEvent& event) { RouteListMouse(event); });
        }
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { RouteListCommand(event.GetId()); }, 6613, 6626);
        Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
            openedMenus.push_back(event.GetMenu());
            event.Skip();
        });
    }
    ~PanelHost() override { panel.reset(); }

    // Takes the panel and lays out its controls: first label and list, second label and list.
    void Host(DataLoaderListCtrlBase_cls* made) {
        panel.reset(made);
        auto* columns = new wxBoxSizer(wxHORIZONTAL);
        for (auto [label, list] : {std::pair<wxWindow*, wxWindow*>{made->FirstLabel, made->FirstList},
                                   std::pair<wxWindow*, wxWindow*>{made->SecondLabel, made->SecondList}}) {
            auto* column = new wxBoxSizer(wxVERTICAL);
            column->Add(label, 0, wxALL, 2);
            column->Add(list, 1, wxEXPAND | wxALL, 2);
            columns->Add(column, 1, wxEXPAND);
        }
        SetSizer(columns);
        Layout();
        Show();
        formtest::PumpUntil([made] { return made->SecondList->IsShownOnScreen(); });
        formtest::Pump();
    }

    // A menu command as the popup sends it.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(this);
        ProcessWindowEvent(event);
    }

    // A real press of the button over the list's row (its middle), with Escape sent while
    // a popup menu blocks; the menus that opened meanwhile.
    std::vector<wxMenu*> PressOnRow(wxListCtrl* list, long row, int button) {
        openedMenus.clear();
        wxRect rect;
        list->GetItemRect(row, rect);
        const wxPoint screen = list->ClientToScreen(rect.GetPosition() + wxPoint(40, rect.height / 2));
        wxTimer closer;
        closer.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            wxUIActionSimulator input;
            input.Char(WXK_ESCAPE);
        });
        closer.Start(400);
        formtest::ClickAt(screen, button);
        formtest::PumpUntil([this] { return !openedMenus.empty(); }, std::chrono::milliseconds(button == wxMOUSE_BTN_RIGHT ? 3000 : 300));
        closer.Stop();
        formtest::Pump();
        return openedMenus;
    }

    static void Select(wxListCtrl* list, long row) {
        for (long r = 0; r < list->GetItemCount(); ++r) list->SetItemState(r, 0, wxLIST_STATE_SELECTED);
        if (row >= 0) list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    static std::vector<wxString> Column(wxListCtrl* list, int column) {
        std::vector<wxString> texts;
        for (long r = 0; r < list->GetItemCount(); ++r) texts.push_back(list->GetItemText(r, column));
        return texts;
    }
    static std::vector<wxString> MenuTexts(wxMenu* menu) {
        std::vector<wxString> texts;
        for (const wxMenuItem* item : menu->GetMenuItems()) texts.push_back(item->GetItemLabelText());
        return texts;
    }

    std::unique_ptr<DataLoaderListCtrlBase_cls> panel;
    std::vector<wxMenu*> openedMenus;
};

// The host is destroyed with the test.
struct HostedPanel {
    PanelHost* host = new PanelHost;
    ~HostedPanel() {
        host->Destroy();
        formtest::Pump();
    }
};

}  // namespace loadertest
