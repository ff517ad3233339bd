// Extended controls under a real display: keys and right clicks go to the window around
// them, check boxes write their validators first, list rows are dragged with the pointer.
#include <gtest/gtest.h>

#include <wx/artprov.h>
#include <wx/sizer.h>
#include <wx/valgen.h>

#include <vector>

#include "tests/widgets/FormTestSupport.h"
#include "widgets/EventForward.h"
#include "widgets/SliderEX.h"
#include "widgets/wxButtonEX.h"
#include "widgets/wxCheckBoxEX.h"
#include "widgets/wxListCtrlEX.h"

namespace {

// A panel that records what its children pass on.
class Receiver : public wxPanel {
public:
    // No handler skips, so this panel is where a forwarded event ends. The recorded id matters: a
    // forwarded key carries the id of the window that receives it, while a mouse event keeps the
    // id of the control it came from.
    explicit Receiver(wxWindow* parent) : wxPanel(parent) {
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { keyIds.push_back(e.GetId()); });
        Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) { rightIds.push_back(e.GetId()); });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { leftUpIds.push_back(e.GetId()); });
    }
    std::vector<int> keyIds, rightIds, leftUpIds;
};

class WidgetEXTest : public formtest::ShownPanelTest<Receiver> {
protected:
    static void ClickAt(const wxPoint& screen, int button = wxMOUSE_BTN_LEFT) { formtest::ClickAt(screen, button); }
};

TEST_F(WidgetEXTest, KeyOnAButtonReachesTheParentWithTheParentsId) {
    auto* button = Add(new wxButtonEX(panel, wxID_ANY, "Button"));
    int buttonChars = 0;
    // The toolkit makes a character event only from a key-down that was left unhandled, so this
    // count shows whether forwarding used the key up.
    button->Bind(wxEVT_CHAR, [&](wxKeyEvent& e) { ++buttonChars; e.Skip(); });
    ASSERT_TRUE(formtest::FocusForReal(button));
    formtest::PressKey('K');
    EXPECT_TRUE(formtest::PumpUntil([&] { return !panel->keyIds.empty(); }));
    ASSERT_FALSE(panel->keyIds.empty());
    EXPECT_EQ(panel->keyIds.front(), panel->GetId());
    EXPECT_EQ(buttonChars, 0) << "the key-down is consumed: no character follows";
}

TEST_F(WidgetEXTest, ForwardModeChoosesParentTopLevelOrNobody) {
    auto* button = Add(new wxButtonEX(panel, wxID_ANY, "Button"));
    std::vector<int> frameKeyIds;
    frame->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) { frameKeyIds.push_back(e.GetId()); });
    struct Case {
        int mode;
        size_t toParent, toTop;
    };
    // Mode 1 sends the key to the parent, 0 to the top-level window and 2 to neither. With mode 1
    // the frame stays silent because the panel keeps the key.
    for (const Case& c : {Case{1, 1, 0}, Case{0, 0, 1}, Case{2, 0, 0}}) {
        SCOPED_TRACE(c.mode);
        panel->keyIds.clear();
        frameKeyIds.clear();
        button->forwardMode = c.mode;
        // The event is built by hand and given to the button's handler, so the result depends on
        // neither the focus nor the display. Id and object are filled in as a real key press would
        // have them.
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = 'Q';
        key.SetId(button->GetId());
        key.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(key);
        // Lets a forwarded key that was queued arrive before the lists are compared.
        formtest::Pump();
        EXPECT_EQ(panel->keyIds.size(), c.toParent);
        EXPECT_EQ(frameKeyIds.size(), c.toTop);
        if (!frameKeyIds.empty()) EXPECT_EQ(frameKeyIds.front(), frame->GetId());
    }
}

// Rows inside lists inside panels: a key pressed in the innermost control climbs the chain
// of forwarding windows once, each ancestor hearing it with its own id, and stops at the
// first window that keeps it.
TEST_F(WidgetEXTest, KeyInAGrandchildReachesEachAncestorOnce) {
    auto* outer = Add(new wxPanel(panel), 1);
    auto* inner = new wxPanel(outer);
    outer->SetSizer(new wxBoxSizer(wxVERTICAL));
    outer->GetSizer()->Add(inner, 1, wxEXPAND);
    inner->SetSizer(new wxBoxSizer(wxVERTICAL));
    BindKeyForwarding(outer);
    BindKeyForwarding(inner);
    std::vector<int> outerIds, innerIds;
    // Builds a handler that writes into the given vector. The handler holds a reference, so the
    // vector has to outlive the events sent to it.
    auto recorder = [](std::vector<int>& ids) {
        return [&ids](wxKeyEvent& e) {
            ids.push_back(e.GetId());
            // Lets the forwarding handler, bound earlier on the same window, run next. Without it
            // the key would stop here and the windows above would hear nothing.
            e.Skip();
        };
    };
    outer->Bind(wxEVT_KEY_DOWN, recorder(outerIds));  // bound last: runs before the forwarding
    inner->Bind(wxEVT_KEY_DOWN, recorder(innerIds));

    const std::vector<std::pair<const char*, wxWindow*>> starts = {
        {"extended button", new wxButtonEX(inner, wxID_ANY, "Button")},
        {"value slider", new SliderInt_cls(inner, wxID_ANY, 5, 0, 10)},
    };
    for (const auto& [name, control] : starts) inner->GetSizer()->Add(control, 0, wxEXPAND);
    // Laid out from the outside in, because each sizer divides the space its window was given by
    // the one around it.
    panel->Layout();
    outer->Layout();
    inner->Layout();
    formtest::Pump();
    for (const auto& [name, control] : starts) {
        SCOPED_TRACE(name);
        panel->keyIds.clear();
        outerIds.clear();
        innerIds.clear();
        ASSERT_TRUE(formtest::FocusForReal(control));
        formtest::PressKey('K');
        // The result is not checked here: after a timeout the comparisons below fail and show
        // which window was not reached.
        formtest::PumpUntil([&] { return !panel->keyIds.empty(); }, std::chrono::seconds(2));
        formtest::Pump(20);  // a key that went round again would show now
        // Comparing with a one-element list checks two things at once: the key came exactly once,
        // and it carried this window's own id. The path runs from the control to inner, outer and
        // panel, where it ends because the panel does not skip.
        EXPECT_EQ(innerIds, std::vector<int>{inner->GetId()});
        EXPECT_EQ(outerIds, std::vector<int>{outer->GetId()});
        EXPECT_EQ(panel->keyIds, std::vector<int>{panel->GetId()});
        EXPECT_FALSE(wxTheApp->HasPendingEvents());
    }
}

// A top-level window that forwards keys keeps them: the key goes on to its own handling.
TEST_F(WidgetEXTest, KeyForwardingStopsAtTheTopLevelWindow) {
    BindKeyForwarding(frame);
    int frameKeys = 0;
    frame->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) {
        ++frameKeys;
        // The forwarding was bound before this handler and runs only if the event is skipped here.
        e.Skip();
    });
    // The key carries the frame's id but names the panel as its object, like one that began lower
    // down and has already climbed to the frame.
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'Q';
    key.SetEventObject(panel);  // an object below the frame must not send it back down
    key.SetId(frame->GetId());
    frame->GetEventHandler()->ProcessEvent(key);
    formtest::Pump(10);
    EXPECT_EQ(frameKeys, 1);
    EXPECT_TRUE(panel->keyIds.empty());
    EXPECT_TRUE(key.GetSkipped()) << "the frame's own key handling goes on";
}

TEST_F(WidgetEXTest, RightClickOnABitmapButtonReachesTheParentWithTheButtonsId) {
    const wxBitmap bitmap = wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_BUTTON);
    auto* button = Add(new wxBitmapButtonEX(panel, wxID_ANY, bitmap));
    bool ownRightSeen = false;
    // Watches the release while the panel hears the press, so the two handlers do not compete for
    // the same event.
    button->Bind(wxEVT_RIGHT_UP, [&](wxMouseEvent& e) { ownRightSeen = true; e.Skip(); });
    // Half the size added to the corner gives the middle of the button in screen coordinates.
    ClickAt(button->GetScreenRect().GetPosition() + button->GetSize() / 2, wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(formtest::PumpUntil([&] { return !panel->rightIds.empty(); }));
    ASSERT_FALSE(panel->rightIds.empty());
    // Unlike a forwarded key, the click keeps the id of the button, so the parent can tell which
    // one was clicked.
    EXPECT_EQ(panel->rightIds.front(), button->GetId());
    EXPECT_TRUE(ownRightSeen) << "the button's own handling goes on";
}

TEST_F(WidgetEXTest, CheckBoxWritesItsValidatorBeforeTheParentHears) {
    bool bound = false;
    // The validator keeps a pointer to the flag and writes the box's state through it, so the flag
    // has to outlive the box's use.
    auto* box = Add(new wxCheckBoxEX(panel, wxID_ANY, "Check", wxDefaultPosition,
                                     wxDefaultSize, 0, wxGenericValidator(&bound)));
    bool seenInParent = false;
    int parentCalls = 0;
    panel->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent&) {
        ++parentCalls;
        // The flag is copied while the parent's handler runs. Reading it only after the click
        // could not show whether it was written before or after the parent was told.
        seenInParent = bound;
    });
    ClickAt(box->GetScreenRect().GetPosition() + wxPoint(8, box->GetSize().y / 2));
    EXPECT_TRUE(formtest::PumpUntil([&] { return parentCalls > 0; }));
    EXPECT_TRUE(bound);
    EXPECT_TRUE(seenInParent);
}

class ListDragTest : public WidgetEXTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it makes the panel that the list is placed on.
        WidgetEXTest::SetUp();
        list = Add(new wxListCtrlEX(panel, wxSize(300, 200)), 1);
        list->InsertColumn(0, "Name", wxLIST_FORMAT_LEFT, 120);
        list->InsertColumn(1, "Value", wxLIST_FORMAT_LEFT, 120);
        // No row is selected yet, so each one is added at the end and a, b, c and d become rows 0
        // to 3.
        for (const char* name : {"a", "b", "c", "d"}) list->InsertRow({name, "1"});
        formtest::Pump();
    }
    // Gives a point 5 pixels inside the row's label and half way down it. The rectangle is in the
    // list's client coordinates, while the simulator needs screen coordinates.
    wxPoint RowPoint(long row) {
        wxRect rect;
        list->GetItemRect(row, rect, wxLIST_RECT_LABEL);
        return list->ClientToScreen(rect.GetPosition() + wxPoint(5, rect.height / 2));
    }
    // Presses at the first point, moves in six steps with the events pumped after each, and
    // releases at the second. The optional callback runs with the button still held, so it can
    // look at the list in the middle of a drag.
    void Drag(const wxPoint& from, const wxPoint& to, const std::function<void()>& midway = {}) {
        wxUIActionSimulator sim;
        sim.MouseMove(from);
        formtest::Pump();
        sim.MouseDown();
        formtest::Pump();
        for (int i = 1; i <= 6; ++i) {
            // Multiplies before dividing, so the sixth step lands exactly on the target: 50 pixels
            // give 8, 16, 25, 33, 41 and 50.
            sim.MouseMove(from + (to - from) * i / 6);
            formtest::Pump(2);
        }
        if (midway) midway();
        sim.MouseUp();
        formtest::Pump();
    }
    // Made anew in SetUp for each test; the panel owns it as its parent window.
    wxListCtrlEX* list = nullptr;
};

TEST_F(ListDragTest, InsertRowGoesAboveTheSelectionOrAtTheEnd) {
    EXPECT_EQ(list->GetItemText(3), "d");
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // With row 1 selected the new row takes index 1 and "b" moves down to 2. The returned number
    // is the index of the new row.
    EXPECT_EQ(list->InsertRow({"x", "2"}), 1);
    EXPECT_EQ(list->GetItemText(1), "x");
    EXPECT_EQ(list->GetItemText(1, 1), "2");
    EXPECT_EQ(list->GetItemText(2), "b");
    // A row without cells is refused, and -1 is returned instead of an index.
    EXPECT_EQ(list->InsertRow({}), -1);
}

TEST_F(ListDragTest, DragSetsSourceAndTargetAndTellsTheOwner) {
    Drag(RowPoint(2), RowPoint(0));
    EXPECT_EQ(list->dragSourceRow, 2);
    EXPECT_EQ(list->dropTargetRow, 0);
    ASSERT_TRUE(formtest::PumpUntil([&] { return !panel->leftUpIds.empty(); }));
    EXPECT_EQ(panel->leftUpIds.front(), list->GetId());
    // The flag is static and so shared by all lists; left set, it would make the next list believe
    // a drag cursor is still shown.
    EXPECT_FALSE(wxListCtrlEX::dragCursorShown);
}

TEST_F(ListDragTest, ReleaseBelowTheRowsTargetsTheLastRow) {
    const wxRect screen = list->GetScreenRect();
    // The release point is 10 pixels above the control's lower edge, under the last of the four
    // rows. The target then becomes row 3 instead of no row.
    Drag(RowPoint(0), wxPoint(RowPoint(0).x, screen.GetBottom() - 10));
    EXPECT_EQ(list->dragSourceRow, 0);
    EXPECT_EQ(list->dropTargetRow, 3);
}

TEST_F(ListDragTest, OnlyTheRowUnderThePointerIsHighlightedWhileDragging) {
    std::vector<wxColour> during;
    Drag(RowPoint(0), RowPoint(2), [&] {
        // Colours are gathered while the button is down and compared after the drag, since the
        // release puts them back.
        for (long row = 0; row < list->GetItemCount(); ++row) {
            during.push_back(list->GetItemBackgroundColour(row));
        }
    });
    ASSERT_EQ(during.size(), 4u);
    EXPECT_EQ(during[2], wxColour(255, 255, 216));
    EXPECT_EQ(during[0], wxColour(255, 255, 255));
    EXPECT_EQ(during[3], wxColour(255, 255, 255));
    // After the release all rows are white again, including the one that was the target.
    for (long row = 0; row < list->GetItemCount(); ++row) {
        EXPECT_EQ(list->GetItemBackgroundColour(row), wxColour(255, 255, 255)) << row;
    }
}

TEST_F(ListDragTest, PressOutsideTheRowsArmsNothing) {
    // Seven is not a row of this list, so a drag could not have written it; finding it unchanged
    // shows that the target was left alone.
    list->dropTargetRow = 7;
    const wxRect screen = list->GetScreenRect();
    const wxPoint below(RowPoint(0).x, screen.GetBottom() - 10);
    // The pointer moves up by only 2 pixels and stays below the rows, so both the press and the
    // release miss them.
    Drag(below, below + wxPoint(0, -2));
    // Here -1 stands for no row being dragged.
    EXPECT_EQ(list->dragSourceRow, -1);
    EXPECT_EQ(list->dropTargetRow, 7);
}

}  // namespace
