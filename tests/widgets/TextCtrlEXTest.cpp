// Bound entries driven under a real display: typing, Enter, Tab, Space and focus loss.
#include <gtest/gtest.h>

#include <wx/sizer.h>

#include <string>
#include <vector>

#include "tests/widgets/FormTestSupport.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/wxStaticTextEX.h"

namespace {

// A panel that records the character and mouse events its children post.
class EventRecorder : public wxPanel {
public:
    // Neither handler calls Skip, so an event ends here. wxWidgets does not pass key or mouse
    // events up from a child by itself, so what a child's key or click leaves in these lists was
    // sent on to the panel on purpose.
    explicit EventRecorder(wxWindow* parent) : wxPanel(parent) {
        Bind(wxEVT_CHAR, [this](wxKeyEvent& event) {
            chars.push_back({event.GetKeyCode(), event.GetId()});
        });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { mouseIds.push_back(event.GetId()); });
    }
    struct Char {
        int key;
        // The id carried by the event, which tells entries on the same panel apart.
        int id;
    };
    std::vector<Char> chars;
    std::vector<int> mouseIds;
    // The key defaults to Enter because a commit is reported as an Enter character, even when the
    // commit came from losing the focus. Both id and key have to match, so ordinary typed
    // characters are not counted.
    int CountFor(int id, int key = WXK_RETURN) const {
        int n = 0;
        for (const Char& c : chars) n += (c.id == id && c.key == key);
        return n;
    }
};

class EntryTest : public formtest::ShownPanelTest<EventRecorder> {
protected:
    // Focuses the entry (which selects its text), forgets what was posted so far, types
    // the text over the selection and presses Enter.
    void TypeAndEnter(wxWindow* entry, const char* text) {
        // A failed ASSERT leaves only this helper, not the test that called it; the caller's own
        // checks still run afterwards.
        ASSERT_TRUE(formtest::FocusForReal(entry));
        // Cleared after the focus change, because an entry that loses the focus to this one may
        // post its own commit, which must not be counted.
        panel->chars.clear();
        formtest::TypeText(text);
        formtest::PressKey(WXK_RETURN);
    }
};

TEST_F(EntryTest, IntEntryEvaluatesTypedExpressionOnEnterAndPostsTwice) {
    auto* entry = Add(new AtoiTextCtrl_cls(panel, wxID_ANY, 5));
    TypeAndEnter(entry, "2*6");
    EXPECT_EQ(entry->GetValue(), "12");
    // The queued Enter itself and the commit's event, both with the entry's id.
    EXPECT_EQ(panel->CountFor(entry->GetId()), 2);
}

struct IntCase {
    long long minimum, maximum;
    const char* typed;
    const char* shown;
};

TEST_F(EntryTest, IntEntryClampsAndEvaluates) {
    // The clamp applies to the result of the calculation: "10*10" gives 100, which 1..50 cuts to
    // 50. No expected text is the starting value 5, so an entry that ignored the typing would fail
    // in each row.
    const IntCase cases[] = {
        {1, 50, "99", "50"},
        {1, 50, "0", "1"},
        {-1, -1, "99", "99"},           // -1..-1: no clamp
        {-1, -1, "-4", "-4"},           // through the calculator, unchanged
        {-1, -1, "2*", "0"},            // the calculator fails: 0
        {-1, -1, "7/2", "3"},           // toward zero
        {-1, -1, "-7/2", "-3"},
        {-1, -1, "-123456789", "-123456789"},  // a typed number keeps all its digits
        {1, 50, "10*10", "50"},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* entry = Add(new AtoiTextCtrl_cls(panel, wxID_ANY, 5));
        // The limits are plain members and are set before the typing, so the commit made by Enter
        // already sees them.
        entry->minValue = c.minimum;
        entry->maxValue = c.maximum;
        TypeAndEnter(entry, c.typed);
        EXPECT_EQ(entry->GetValue(), c.shown);
        // Destroying a child window deletes it at once, so the next case starts without the older
        // entry on the panel.
        entry->Destroy();
    }
}

struct FloatCase {
    double minimum, maximum;
    // Selects double precision. A float holds about seven significant digits, so the cases with
    // twelve decimals need this mode to come back unchanged.
    bool doubleMode;
    const char* typed;
    const char* shown;
};

TEST_F(EntryTest, FloatEntryClampsAndEvaluates) {
    // Here 0..0 is the range that does not clamp, where the integer entry uses -1..-1: "2*0.25"
    // stays 0.5 under it. With 0..1, "1.5" becomes 1 and "-2" becomes 0.
    const FloatCase cases[] = {
        {0, 0, false, "2*0.25", "0.5"},
        {0, 0, false, "1e-3", "0.001"},   // counts as an expression (minus sign)
        {0, 1, false, "1.5", "1"},
        {0, 1, false, "-2", "0"},
        {0, 0, false, "2*", "0"},
        {0, 0, true, "0.123456789012", "0.123456789012"},   // double mode keeps the digits
        {0, 0, true, "-0.123456789012", "-0.123456789012"},
        {0, 0, true, "1/4", "0.25"},
        {-1, 1, true, "3", "1"},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // The starting value 7 is not among the expected texts, so a commit that left the entry
        // alone cannot pass.
        auto* entry = Add(new AtofTextCtrl_cls(panel, 7.0f));
        entry->SetDoublePrecision(c.doubleMode);
        entry->minValue = c.minimum;
        entry->maxValue = c.maximum;
        TypeAndEnter(entry, c.typed);
        EXPECT_EQ(entry->GetValue(), c.shown);
        entry->Destroy();
    }
}

TEST_F(EntryTest, ExpressionLeavesTheInsertionPointAtTheEnd) {
    auto* entry = Add(new AtofTextCtrl_cls(panel, 1.0f));
    TypeAndEnter(entry, "2*0.25");
    // The commit replaces the six typed characters by "0.5". wxWidgets puts the insertion point at
    // the start when code sets a value, so the entry has to move it to the end afterwards, here
    // position 3.
    EXPECT_EQ(entry->GetInsertionPoint(), entry->GetLastPosition());
}

TEST_F(EntryTest, FocusLossPostsForAChangedFloatOnlyButAlwaysForAnInt) {
    auto* floatEntry = Add(new AtofTextCtrl_cls(panel, 1.5f));
    auto* intEntry = Add(new AtoiTextCtrl_cls(panel, wxID_ANY, 3));
    // Serves as the place the focus goes to, so that the other two entries can lose it.
    auto* other = Add(new AtoSTextCtrl_cls(panel, wxID_ANY, "x"));

    ASSERT_TRUE(formtest::FocusForReal(floatEntry));
    panel->chars.clear();
    ASSERT_TRUE(formtest::FocusForReal(other));
    EXPECT_EQ(panel->CountFor(floatEntry->GetId()), 0) << "unchanged float posts nothing";

    ASSERT_TRUE(formtest::FocusForReal(floatEntry));
    formtest::TypeText("2.5");
    // Cleared between typing and leaving, so the single event counted below can only come from the
    // focus change.
    panel->chars.clear();
    ASSERT_TRUE(formtest::FocusForReal(other));
    EXPECT_EQ(panel->CountFor(floatEntry->GetId()), 1);

    ASSERT_TRUE(formtest::FocusForReal(intEntry));
    // Nothing is typed into the integer entry; the event expected below comes from leaving it
    // alone.
    panel->chars.clear();
    ASSERT_TRUE(formtest::FocusForReal(other));
    EXPECT_EQ(panel->CountFor(intEntry->GetId()), 1) << "an int entry always posts";
}

TEST_F(EntryTest, TextEntryPostsWhenAnyLineChanged) {
    auto* entry = Add(new AtoSTextCtrl_cls(panel, wxID_ANY, "first\nsecond", wxDefaultPosition,
                                           wxSize(200, 60), wxTE_MULTILINE));
    // Commit is called directly, so this test depends on neither focus nor keys. The text is still
    // the one given to the constructor, and nothing may be posted.
    entry->Commit(true);
    // Posted events wait in the queue, so a count of zero means something only after the loop has
    // run.
    formtest::Pump();
    EXPECT_EQ(panel->CountFor(entry->GetId()), 0);
    // ChangeValue sends no text event, so the entry has to find the change by comparing texts when
    // it commits. Only the second line differs, which a comparison of the first line alone would
    // miss.
    entry->ChangeValue("first\nchanged");
    entry->Commit(true);
    formtest::Pump();
    EXPECT_EQ(panel->CountFor(entry->GetId()), 1);
}

TEST_F(EntryTest, TabInsertsATabWithProcessTabAndMovesOnOtherwise) {
    // wxTE_PROCESS_TAB hands the Tab key to the control instead of using it for navigation; the
    // entries below lack the flag.
    auto* multi = Add(new AtoSTextCtrl_cls(panel, wxID_ANY, "", wxDefaultPosition,
                                           wxSize(200, 60), wxTE_MULTILINE | wxTE_PROCESS_TAB));
    auto* single = Add(new AtoiTextCtrl_cls(panel, wxID_ANY, 1));
    auto* next = Add(new AtoiTextCtrl_cls(panel, wxID_ANY, 2));

    ASSERT_TRUE(formtest::FocusForReal(multi));
    formtest::TypeText("a");
    formtest::PressKey(WXK_TAB);
    EXPECT_EQ(multi->GetValue(), "a\t");
    EXPECT_EQ(wxWindow::FindFocus(), multi);

    ASSERT_TRUE(formtest::FocusForReal(single));
    formtest::TypeText("3*3");
    formtest::PressKey(WXK_TAB);
    EXPECT_EQ(single->GetValue(), "9") << "Tab commits";
    // The focus may arrive only after further events, so this waits for it instead of reading it
    // once.
    EXPECT_TRUE(formtest::PumpUntil([&] { return wxWindow::FindFocus() == next; }));
}

TEST_F(EntryTest, TabFollowsTheOwnersOrderToTheFirstShownWindow) {
    auto* first = Add(new AtoiTextCtrl_cls(panel, wxID_ANY, 1));
    auto* hidden = Add(new AtoiTextCtrl_cls(panel, wxID_ANY, 2));
    auto* target = Add(new AtoiTextCtrl_cls(panel, wxID_ANY, 3));
    hidden->Hide();
    // The hidden entry is listed first, so the search has to pass over it and go on to the next
    // window in the list.
    first->tabForward = {hidden, target};
    ASSERT_TRUE(formtest::FocusForReal(first));
    formtest::PressKey(WXK_TAB);
    EXPECT_TRUE(formtest::PumpUntil([&] { return wxWindow::FindFocus() == target; }));
}

TEST_F(EntryTest, SpinSpaceSelectsAndReachesTheParentUntyped) {
    auto* spin = Add(new AtoiSpinCtrl_cls(panel, 42));
    ASSERT_TRUE(formtest::FocusForReal(spin));
    panel->chars.clear();
    formtest::PressKey(WXK_SPACE);
    EXPECT_EQ(panel->CountFor(spin->GetId(), WXK_SPACE), 1);
    EXPECT_EQ(spin->GetValue(), 42);
    // The text is selected when the entry takes the focus, so a Space that was really typed would
    // have replaced "42".
    EXPECT_EQ(spin->GetTextValue(), "42");
}

TEST_F(EntryTest, SpinCommitsTypedNumberOnEnter) {
    auto* spin = Add(new AtoiSpinCtrl_cls(panel, 1));
    spin->SetRange(0, 100);
    // SetRange has to carry its limits into the members that the commit clamps with, not only into
    // the native control.
    EXPECT_EQ(spin->minValue, 0);
    EXPECT_EQ(spin->maxValue, 100);
    ASSERT_TRUE(formtest::FocusForReal(spin));
    panel->chars.clear();
    formtest::TypeText("37");
    formtest::PressKey(WXK_RETURN);
    EXPECT_EQ(spin->GetValue(), 37);
    // Only a lower bound is checked, unlike the plain integer entry, where exactly two events are
    // expected.
    EXPECT_GE(panel->CountFor(spin->GetId()), 1);
}

TEST_F(EntryTest, ComboSelectionIndexMatchesTheShownText) {
    wxArrayString texts;
    texts.Add("Linear");
    texts.Add("Step");
    texts.Add("Hermite");
    auto* combo = Add(new AtoiComboCtrl_cls(panel, "Step", texts, wxSize(120, -1)));
    // The starting choice is given as text, and the index is its position in the array: "Step" is
    // at 1.
    EXPECT_EQ(combo->GetSelectionIndex(), 1);
    combo->SetSelection(2);
    EXPECT_EQ(combo->GetSelectionIndex(), 2);
    EXPECT_TRUE(combo->HasFlag(wxCB_READONLY));
}

TEST_F(EntryTest, CaptionClickReachesTheParentWithTheCaptionsId) {
    auto* caption = Add(new wxStaticTextEX(panel, "Caption", wxDefaultPosition, wxSize(120, 30)));
    formtest::Pump();
    wxUIActionSimulator sim;
    // The point lies 10 pixels in and 8 down, inside the 120 by 30 caption. The move is pumped
    // before the click so that the press lands there.
    sim.MouseMove(caption->GetScreenRect().GetPosition() + wxPoint(10, 8));
    formtest::Pump();
    sim.MouseClick();
    EXPECT_TRUE(formtest::PumpUntil([&] { return !panel->mouseIds.empty(); }));
    // The wait above only records a failure and goes on, so this stops the test before front() is
    // called on an empty vector.
    ASSERT_FALSE(panel->mouseIds.empty());
    EXPECT_EQ(panel->mouseIds.front(), caption->GetId());
}

}  // namespace
