// The grammar lists of the "Data Loader" dialog, shown: row texts as the precisions and the
// data type change, codes outside the tables, the menus real right presses open, insertion,
// real drags, the Delete key, and the reset question.
#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/uiaction.h>

#include "data/GrammerBase.h"
#include "tests/dataio/gui/LoaderDialogTestSupport.h"

namespace {

using loaderdialogtest::DialogUser;
using loaderdialogtest::LoaderDialogTest;
using loaderdialogtest::Texts;

class GrammarListsTest : public LoaderDialogTest {
protected:
    // The screen point over a row's middle (or below the last row).
    static wxPoint RowPoint(wxListCtrl* list, long row) {
        wxRect rect;
        const long shown = row < list->GetItemCount() ? row : list->GetItemCount() - 1;
        list->GetItemRect(shown, rect);
        wxPoint at = rect.GetPosition() + wxPoint(40, rect.height / 2);
        if (row >= list->GetItemCount()) at.y += rect.height * (row - shown) + rect.height;
        return list->ClientToScreen(at);
    }
    // A real right press on the row; the menu that popped up is closed again with Escape
    // (a loaded machine may take seconds to show it).
    // The list's menu as it was built for the press.
    std::vector<wxString> PressRight(wxListCtrl* list, long row, wxMenu* menu, std::vector<bool>* enabled = nullptr,
                                     const wxString& submenu = wxString()) {
        std::vector<wxMenu*> opened;
        auto record = [&opened](wxMenuEvent& event) {
            opened.push_back(event.GetMenu());
            event.Skip();
        };
        dialog->Bind(wxEVT_MENU_OPEN, record);
        wxTimer closer;
        closer.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
        closer.Start(400);
        formtest::ClickAt(RowPoint(list, row), wxMOUSE_BTN_RIGHT);
        const bool popped = formtest::PumpUntil([&opened] { return !opened.empty(); }, std::chrono::seconds(15));
        closer.Stop();
        formtest::Pump();
        dialog->Unbind(wxEVT_MENU_OPEN, record);
        EXPECT_TRUE(popped) << "no menu for row " << row;
        if (!popped) return {};
        std::vector<wxString> labels;
        wxMenu* shown = menu;
        if (!submenu.empty()) {
            shown = nullptr;
            for (wxMenuItem* item : menu->GetMenuItems()) {
                if (item->GetSubMenu() && item->GetItemLabelText() == submenu) shown = item->GetSubMenu();
            }
            if (!shown) return labels;
        }
        for (wxMenuItem* item : shown->GetMenuItems()) {
            labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabelText());
            if (enabled) enabled->push_back(item->IsEnabled());
        }
        return labels;
    }
    // A real drag with the left button from one row to another (or below the rows).
    void Drag(wxListCtrl* list, long from, long to) {
        wxUIActionSimulator input;
        input.MouseMove(RowPoint(list, from));
        formtest::Pump();
        input.MouseDown();
        formtest::Pump();
        const wxPoint start = RowPoint(list, from);
        const wxPoint end = RowPoint(list, to);
        for (int step = 1; step <= 4; ++step) {
            input.MouseMove(start + (end - start) * step / 4);
            formtest::Pump(2);
        }
        input.MouseUp();
        formtest::Pump();
        formtest::Pump();
    }
};

TEST_F(GrammarListsTest, RowsFollowTheDataLengthAndTheDataType) {
    loader.SetHeadCodes({0, 2, 1});
    loader.SetBodyCodes({0, 6, 7, 11, 22, 4});
    DataLoaderGUI_cls& d = Open();
    EXPECT_EQ(Column(d.BodyList(), 0), (Texts{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(Column(d.BodyList(), 1), (Texts{"x y z", "ID", "Type", "index", "Long ID", "Dummy*10"}));
    EXPECT_EQ(Column(d.BodyList(), 2),
              (Texts{"float*3", "integer", "integer[0-3]", "integer", "long long", "float*10"}));
    EXPECT_EQ(d.BodyList()->GetItemTextColour(5), wxColour(192, 192, 192));
    EXPECT_EQ(d.BodyList()->GetItemTextColour(0), *wxBLACK);

    // "Double Base" for both, chosen as the user does.
    Choose(d.bodyLengthForm, 0, 1);
    Choose(d.headLengthForm, 0, 1);
    EXPECT_EQ(loader.BodyPrecision.value, 1u);
    EXPECT_EQ(Column(d.BodyList(), 2),
              (Texts{"double*3", "integer", "integer[0-3]", "integer", "long long", "double*10"}));
    EXPECT_EQ(Column(d.BodyList(), 3), (Texts{"24", "4", "4", "4", "8", "80"}));
    EXPECT_EQ(Column(d.HeadList(), 1), (Texts{"Time", "Dummy", "Number"}));
    EXPECT_EQ(Column(d.HeadList(), 2), (Texts{"double", "double", "integer"}));
    EXPECT_EQ(Column(d.HeadList(), 3), (Texts{"8", "8", "4"}));

    Choose(d.bodyLengthForm, 0, 2);
    EXPECT_EQ(d.BodyList()->GetItemText(5, 2), "hfloat*10");
    EXPECT_EQ(d.BodyList()->GetItemText(5, 3), "20");
    EXPECT_EQ(d.BodyList()->GetItemText(4, 3), "8");

    // "Simple Ascii": no byte layout, also for a row the menu adds.
    Choose(d.topForm, d.dataTypeItem, 1);
    EXPECT_EQ(loader.DataType.value, 1);
    d.currentList = 1;
    Select(d.BodyList(), {});
    Command(ID_GRAMMAR_ADD_RADIUS);
    ASSERT_EQ(d.BodyList()->GetItemCount(), 7);
    EXPECT_EQ(d.BodyList()->GetItemText(6, 1), "Radius");
    EXPECT_EQ(Column(d.BodyList(), 2), Texts(7, "-"));
    EXPECT_EQ(Column(d.BodyList(), 3), Texts(7, "-"));
    EXPECT_EQ(Column(d.HeadList(), 3), Texts(3, "-"));
}

TEST_F(GrammarListsTest, CodesOutsideTheTablesShowAsNumbersAndAreKept) {
    loader.SetHeadCodes({0, 7});
    loader.SetBodyCodes({0, 99, -1, 5});
    DataLoaderGUI_cls& d = Open();
    EXPECT_EQ(Column(d.BodyList(), 1), (Texts{"x y z", "99", "-1", "Radius"}));
    EXPECT_EQ(Column(d.BodyList(), 2), (Texts{"float*3", "-", "-", "float"}));
    EXPECT_EQ(Column(d.HeadList(), 1), (Texts{"Time", "7"}));
    d.ApplyListsToGrammar();
    EXPECT_EQ(BodyCodes(), (std::vector<std::int64_t>{0, 99, -1, 5}));
    EXPECT_EQ(HeadCodes(), (std::vector<std::int64_t>{0, 7}));
}

TEST_F(GrammarListsTest, RightPressMenusOfferWhatTheListLacks) {
    DataLoaderGUI_cls& d = Open();
    std::vector<bool> enabled;
    // No selection: "Delete item" is there, disabled.
    std::vector<wxString> labels = PressRight(d.BodyList(), 0, d.SecondMenu, &enabled);
    EXPECT_EQ(d.currentList, 1);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels[0], "Delete item");
    EXPECT_FALSE(enabled[0]);
    // The default body holds "x y z" and "ID": every "Position" entry disabled, "Long ID"
    // offered alone.
    enabled.clear();
    EXPECT_EQ(PressRight(d.BodyList(), 0, d.SecondMenu, &enabled, "Position"), (Texts{"XYZ", "X", "Y", "Z"}));
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(labels, (Texts{"Delete item", "-", "Position", "Velocity", "Long ID", "Color", "Dummy"}));

    // Both identifiers: neither is offered.
    Select(d.BodyList(), {});
    Command(ID_GRAMMAR_ADD_LONG_ID);
    Select(d.BodyList(), {2});
    enabled.clear();
    labels = PressRight(d.BodyList(), 2, d.SecondMenu, &enabled);
    EXPECT_EQ(labels, (Texts{"Delete item", "-", "Position", "Velocity", "Color", "Dummy"}));
    EXPECT_TRUE(enabled[0]);

    // The head list's menu: what the head lacks.
    labels = PressRight(d.HeadList(), 0, d.FirstMenu);
    EXPECT_EQ(d.currentList, 0);
    EXPECT_EQ(labels, (Texts{"Delete item", "-", "Dummy"}));
}

TEST_F(GrammarListsTest, InsertionGoesBeforeTheFirstSelectedRowOrAtTheEnd) {
    DataLoaderGUI_cls& d = Open();
    d.currentList = 1;
    Select(d.BodyList(), {2, 4});
    Command(ID_GRAMMAR_ADD_COLOR_RGBA);
    EXPECT_EQ(Column(d.BodyList(), 1), (Texts{"x y z", "Vx Vy Vz", "Color RGBA", "Radius", "ID", "Type", "Value1"}));
    EXPECT_EQ(Column(d.BodyList(), 0), (Texts{"0", "1", "2", "3", "4", "5", "6"}));
    Select(d.BodyList(), {});
    Command(ID_GRAMMAR_ADD_DUMMY3);
    EXPECT_EQ(d.BodyList()->GetItemText(7, 1), "Dummy*3");
    EXPECT_EQ(d.BodyList()->GetItemTextColour(7), wxColour(192, 192, 192));
    // The head list takes its own codes from the same commands.
    d.currentList = 0;
    Select(d.HeadList(), {});
    Command(ID_GRAMMAR_ADD_DUMMY10);
    EXPECT_EQ(Column(d.HeadList(), 1), (Texts{"Time", "Number", "Dummy*10"}));
    EXPECT_EQ(d.HeadList()->GetItemText(2, 3), "40");
    // Nothing reaches the grammar before the lists are applied.
    EXPECT_EQ(BodyCodes(), (std::vector<std::int64_t>{0, 1, 5, 6, 7, 8}));
    d.CopyListsToGrammar();
    EXPECT_EQ(BodyCodes(), (std::vector<std::int64_t>{0, 1, 10, 5, 6, 7, 8, 3}));
    EXPECT_EQ(HeadCodes(), (std::vector<std::int64_t>{0, 1, 4}));
    // Deleting by menu removes the selected rows.
    d.currentList = 1;
    Select(d.BodyList(), {0, 7});
    Command(ID_GRAMMAR_DELETE_ITEM);
    EXPECT_EQ(Column(d.BodyList(), 1), (Texts{"Vx Vy Vz", "Color RGBA", "Radius", "ID", "Type", "Value1"}));
}

TEST_F(GrammarListsTest, RealDragsMoveTheSelectedRows) {
    DataLoaderGUI_cls& d = Open();
    wxListCtrlEX* body = d.BodyList();
    Drag(body, 0, 2);
    EXPECT_EQ(Column(body, 1), (Texts{"Vx Vy Vz", "Radius", "x y z", "ID", "Type", "Value1"}));
    EXPECT_EQ(Column(body, 0), (Texts{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(body->GetItemState(2, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    EXPECT_EQ(body->dragSourceRow, -1);

    // Onto itself: nothing moves.
    Drag(body, 2, 2);
    EXPECT_EQ(Column(body, 1), (Texts{"Vx Vy Vz", "Radius", "x y z", "ID", "Type", "Value1"}));

    // Released below the rows: the selected row goes to the end.
    Drag(body, 1, 9);
    EXPECT_EQ(Column(body, 1), (Texts{"Vx Vy Vz", "x y z", "ID", "Type", "Value1", "Radius"}));

    // The Delete key removes the selected row of the list it was pressed in.
    Select(body, {0});
    wxWindow* rows = body->GetTargetWindow() ? body->GetTargetWindow() : body;
    d.Raise();
    rows->SetFocus();
    ASSERT_TRUE(formtest::PumpUntil([&] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus == rows || focus == body;
    }));
    formtest::PressKey(WXK_DELETE);
    formtest::Pump();
    EXPECT_EQ(Column(body, 1), (Texts{"x y z", "ID", "Type", "Value1", "Radius"}));
}

TEST_F(GrammarListsTest, ResetAsksAndOnlyYesResetsTheCodes) {
    loader.SetHeadCodes({2});
    loader.SetBodyCodes({16, 17, 18, 22});
    loader.BodyPrecision.value = 2;
    loader.DataType.value = 1;
    DataLoaderGUI_cls& d = Open();
    {
        DialogUser user(std::string(), wxID_NO);
        EXPECT_FALSE(d.ResetGrammarDefaults(&d));
        ASSERT_EQ(user.boxes.size(), 1u);
        EXPECT_EQ(user.boxes[0].caption, "Inquery");
        EXPECT_EQ(user.boxes[0].message, "Set to default ?");
    }
    EXPECT_EQ(Column(d.BodyList(), 1), (Texts{"x", "y", "z", "Long ID"}));
    EXPECT_EQ(BodyCodes(), (std::vector<std::int64_t>{16, 17, 18, 22}));
    {
        DialogUser user(std::string(), wxID_YES);
        EXPECT_TRUE(d.ResetGrammarDefaults(&d));
    }
    EXPECT_EQ(HeadCodes(), (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(BodyCodes(), (std::vector<std::int64_t>{0, 1, 5, 6, 7, 8}));
    EXPECT_EQ(Column(d.BodyList(), 1), (Texts{"x y z", "Vx Vy Vz", "Radius", "ID", "Type", "Value1"}));
    EXPECT_EQ(Column(d.HeadList(), 1), (Texts{"Time", "Number"}));
    EXPECT_EQ(loader.BodyPrecision.value, 2u);
    EXPECT_EQ(loader.DataType.value, 1);
}

}  // namespace
