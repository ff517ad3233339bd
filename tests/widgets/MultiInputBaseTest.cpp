// The form builder: what the declarations build, how items join rows, and the operations
// on a built form (show, enable, rebind, tint, hooks of captions and windows).
#include <gtest/gtest.h>

#include <wx/dcscreen.h>
#include <wx/sizer.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "tests/support/TestCatalog.h"
#include "tests/widgets/FormTestSupport.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/EventForward.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/SliderEX.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/wxStaticTextEX.h"

namespace {

// Keeps two hook slots apart: the click test ties slot 1 to mouse presses and slot 3 to presses in
// caller windows, so each list shows which route a press took.
class MouseHooks : public HookItem_cls {
public:
    void OnHook1(std::int32_t id, void*) override { mouseIds.push_back(id); }
    void OnHook3(std::int32_t id, void*) override { windowIds.push_back(id); }
    std::vector<int> mouseIds;
    std::vector<int> windowIds;
};

// The form is a child of the frame, so destroying the frame deletes it too and no test deletes it
// itself. Tests declare their items first and call BuildAndShow afterwards; sizes, positions and
// labels are read only after that call.
class FormBuilderTest : public ::testing::Test {
protected:
    formtest::InputLock inputLock;  // first member: held from before SetUp to after TearDown
    void SetUp() override {
        // Edit steps are kept outside the form, so those left by an earlier test are cleared
        // before this one starts.
        ResetEditHistory();
        frame = new formtest::RecordingFrame();
        form = new MultiInputPanel_cls(frame);
    }
    void TearDown() override {
        // Destroy only queues a frame's deletion. Pumping events afterwards lets it happen while
        // the input lock is still held.
        frame->Destroy();
        formtest::Pump();
    }
    void BuildAndShow() {
        column = new wxBoxSizer(wxVERTICAL);
        frame->SetSizer(column);
        form->BuildInto(column);
        // Layout has to follow BuildInto, because only then does the sizer hold the form. The pump
        // after Show lets size and paint events through before a test reads any geometry.
        frame->Layout();
        frame->Show();
        formtest::Pump();
    }
    // Callers cast the result to the control class that belongs to the item's kind; nothing here
    // checks that cast.
    wxWindow* Control(int index) { return form->Item(index).GetControl(); }

    formtest::RecordingFrame* frame = nullptr;
    MultiInputPanel_cls* form = nullptr;
    wxBoxSizer* column = nullptr;
};

TEST_F(FormBuilderTest, RowPutsItsMembersOnOneLineBehindOneCaption) {
    float x[3] = {1, 2, 3};
    // The row gathers the next 3 items, so a, b and c join it and the fourth stays outside. The
    // header is an item of its own with its own index, which the members store as rowHeader.
    const int row = form->AddRow(3, "X-axis");
    const int a = form->AddItem(KindFloatText, &x[0], "ignored");
    const int b = form->AddItem(KindFloatText, &x[1], "ignored");
    const int c = form->AddItem(KindFloatText, &x[2], "ignored");
    float after = 0;
    const int outside = form->AddItem(KindFloatText, &after, "After");
    BuildAndShow();

    ASSERT_NE(form->Item(row).labelControl, nullptr);
    EXPECT_EQ(form->Item(row).labelControl->GetLabel(), "X-axis");
    for (int i : {a, b, c}) {
        EXPECT_TRUE(form->Item(i).inRow);
        EXPECT_EQ(form->Item(i).rowHeader, row);
        EXPECT_EQ(form->Item(i).labelControl, nullptr);
    }
    EXPECT_FALSE(form->Item(outside).inRow);
    EXPECT_NE(form->Item(outside).labelControl, nullptr);
    // Equal y with rising x means one line read from left to right. The item after the row must
    // lie lower, so the row ends after its third member.
    const int y = Control(a)->GetPosition().y;
    EXPECT_EQ(Control(b)->GetPosition().y, y);
    EXPECT_EQ(Control(c)->GetPosition().y, y);
    EXPECT_LT(Control(a)->GetPosition().x, Control(b)->GetPosition().x);
    EXPECT_LT(Control(b)->GetPosition().x, Control(c)->GetPosition().x);
    EXPECT_GT(Control(outside)->GetPosition().y, y);
}

TEST_F(FormBuilderTest, ChoiceWidthDependsOnRowMembership) {
    wxArrayString texts;
    texts.Add("a");
    texts.Add("b");
    std::uint32_t inRow = 0, alone = 0;
    form->controlWidth = 150;
    form->AddRow(1, "Row");
    // Both choices are declared under a width of 150. The row member gets 95 instead, while the
    // next one keeps 150, because a row of one is used up by its first member.
    const int member = form->AddChoice(&inRow, 2, texts, "");
    const int single = form->AddChoice(&alone, 2, texts, "Alone");
    EXPECT_EQ(form->Item(member).controlWidth, 95);
    EXPECT_EQ(form->Item(single).controlWidth, 150);
    BuildAndShow();
    EXPECT_EQ(form->Item(member).maximum, 2.0) << "the choice count becomes the maximum";
}

TEST_F(FormBuilderTest, AddChoiceHoldsTheIndexBelowTheCount) {
    wxArrayString texts;
    for (const char* t : {"a", "b", "c", "d"}) texts.Add(t);
    struct Case {
        std::uint32_t index, count, expected;
    };
    // Each case gives the index passed in, the count, and the index expected afterwards. An index
    // at or past the count drops to count - 1, so 7 of 4 becomes 3.
    const Case cases[] = {
        {7, 4, 3},
        {0xFFFFFFFFu, 4, 3},  // -1 as unsigned
        {2, 4, 2},
        {0, 4, 0},
        {5, 0, 5},  // no texts: no valid index to fall back to, the variable stays
    };
    for (const Case& c : cases) {
        std::uint32_t index = c.index;
        // The variable is corrected as soon as the choice is declared; the form is never built
        // here. The list holds four texts in each case, so the last case shows that the count
        // argument decides, not the length of the list.
        form->AddChoice(&index, c.count, texts, "Choice");
        EXPECT_EQ(index, c.expected) << c.index << " of " << c.count;
    }
}

TEST_F(FormBuilderTest, SetItemRangeAddressesTheLastItems) {
    float a = 0, b = 0, c = 0;
    form->AddItem(KindFloatText, &a, "A");
    form->AddItem(KindFloatText, &b, "B");
    form->AddItem(KindFloatText, &c, "C");
    // The arguments after the index are minimum, maximum and scale. With three items, -5 reaches
    // the last two and leaves the first with its maximum of 0.
    form->SetItemRange(-5, 0, 100, 100);
    EXPECT_EQ(form->Item(0).maximum, 0.0);
    EXPECT_EQ(form->Item(1).maximum, 100.0);
    EXPECT_EQ(form->Item(2).maximum, 100.0);
    EXPECT_EQ(form->Item(2).scale, 100);
    // Unlike -5, an index of -2 names one item, the second from the end: item 1 gets the minimum
    // -1 and item 2 keeps the 0 from the call before.
    form->SetItemRange(-2, -1, 1, 10);
    EXPECT_EQ(form->Item(1).minimum, -1.0);
    EXPECT_EQ(form->Item(2).minimum, 0.0);
    form->SetItemRange(0, 3, 4, 5);
    EXPECT_EQ(form->Item(0).minimum, 3.0);
}

// AddItem copies the form's current settings into the item, so a later change reaches later items
// only: the first keeps its width of -1 after the form moves on to 60. Settings must therefore be
// made before the item they are meant for.
TEST_F(FormBuilderTest, ItemsTakeTheLayoutSettingsCurrentWhenAdded) {
    std::int32_t a = 0, b = 0;
    form->labelWidth = 70;
    form->controlWidth = -1;
    form->refreshFlags = REFRESH_REDRAW_VIEWS;
    const int first = form->AddItem(KindIntText, &a, "A");
    form->controlWidth = 60;
    form->undoMode = UndoDirect;
    const int second = form->AddItem(KindIntText, &b, "B");
    EXPECT_EQ(form->Item(first).labelWidth, 70);
    EXPECT_EQ(form->Item(first).controlWidth, -1);
    // Nothing set undoMode before the first item was added, so this also holds the form to its
    // default mode.
    EXPECT_EQ(form->Item(first).undoMode, UndoValueSteps);
    EXPECT_EQ(form->Item(first).refreshFlags, REFRESH_REDRAW_VIEWS);
    EXPECT_EQ(form->Item(second).controlWidth, 60);
    EXPECT_EQ(form->Item(second).undoMode, UndoDirect);
}

TEST_F(FormBuilderTest, ButtonsOnlyFormHasNoCaptionsAndScreenSizedButtons) {
    // An id of -1 leaves the choice of id to the form; the last check makes sure that the item
    // then reports a real one.
    const int a = form->AddButton(-1, "Apply");
    const int b = form->AddButton(-1, "Reset");
    BuildAndShow();
    EXPECT_EQ(form->Item(a).labelControl, nullptr);
    EXPECT_EQ(form->Item(b).labelControl, nullptr);
    // The height follows the screen's density: 26 pixels up to 96 PPI, 32 above. The test asks the
    // screen, so it holds on both.
    const int expected = wxScreenDC().GetPPI().x <= 96 ? 26 : 32;
    EXPECT_EQ(Control(a)->GetSize().y, expected);
    EXPECT_EQ(Control(a)->GetLabel(), "Apply");
    EXPECT_NE(form->GetItemId(a), -1);
}

TEST_F(FormBuilderTest, PanelSitsInThePageSizerWithATwoPixelBorder) {
    // No items are declared, so the border, the flags and the spacer checked here come from the
    // panel alone.
    BuildAndShow();
    wxSizerItem* item = column->GetItem(form);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetFlag() & wxALL, wxALL);
    EXPECT_EQ(item->GetBorder(), 2);
    // In a vertical sizer, proportion 0 leaves the panel at its own height when the page grows.
    EXPECT_EQ(item->GetProportion(), 0);
    ASSERT_NE(form->endSpacer, nullptr);
    EXPECT_EQ(form->endSpacer->GetMinSize().x, 255);
}

TEST_F(FormBuilderTest, MultiLineTextIs44PixelsHigh) {
    std::string text = "line one\nline two";
    const int index = form->AddItem(KindText, &text, "Notes");
    // A text control takes its multi-line style at creation, so the item gets it between its
    // declaration and the build.
    form->Item(index).textStyle = wxTE_MULTILINE;
    BuildAndShow();
    EXPECT_EQ(Control(index)->GetSize().y, 44);
    EXPECT_EQ(static_cast<wxTextCtrl*>(Control(index))->GetValue(), "line one\nline two");
}

TEST_F(FormBuilderTest, ShowEnableAndShownStatesFollowRows) {
    float x[2] = {0, 0};
    std::int32_t other = 0;
    const int row = form->AddRow(2, "Pair");
    const int a = form->AddItem(KindFloatText, &x[0], "");
    const int b = form->AddItem(KindFloatText, &x[1], "");
    const int single = form->AddItem(KindIntText, &other, "Other");
    BuildAndShow();

    // Naming the header reaches the row's members and its caption, but not the item that follows
    // the row.
    form->EnableItem(row, false);
    EXPECT_FALSE(Control(a)->IsEnabled());
    EXPECT_FALSE(Control(b)->IsEnabled());
    EXPECT_FALSE(form->Item(row).labelControl->IsEnabled());
    EXPECT_TRUE(Control(single)->IsEnabled());
    // Here -1 does not mean the last item, as it does in SetItemRange: the control checked next is
    // a, two places before the last.
    form->EnableItem(-1, true);
    EXPECT_TRUE(Control(a)->IsEnabled());

    form->ShowItem(row, false);
    formtest::Pump();
    EXPECT_FALSE(Control(a)->IsShown());
    EXPECT_FALSE(form->Item(row).labelControl->IsShown());
    const std::vector<bool> states = form->GetShownStates();
    // The header takes a place too, so four items give four states and the list can be read with
    // item indices.
    ASSERT_EQ(states.size(), 4u);
    EXPECT_FALSE(states[row]);  // a row header has no control
    EXPECT_FALSE(states[a]);
    EXPECT_FALSE(states[b]);
    EXPECT_TRUE(states[single]);

    form->shown = true;
    form->ShowItemsFrom(0);
    EXPECT_TRUE(Control(a)->IsShown());
}

TEST_F(FormBuilderTest, RebindingShowsAnotherObjectsVariables) {
    float first = 1.5f, second = 2.5f;
    std::int32_t count = 3, otherCount = 8;
    const int entry = form->AddItem(KindFloatText, &first, "Value");
    // The returned index is the row's; the entry follows at row + 1 and the slider at row + 2.
    // Both show the same variable, so rebinding has to move both of them.
    const int row = form->AddValueSlider(KindIntText, &count, "Count", 60, -1);
    form->SetItemRange(-1, 0, 10, 0);
    BuildAndShow();
    form->RebindItem(entry, &second);
    form->RebindValueSlider(row, KindIntText, &otherCount);
    // The controls are read only after this refresh, which brings the values of the newly bound
    // variables into them.
    form->RefreshAll();
    EXPECT_EQ(static_cast<wxTextCtrl*>(Control(entry))->GetValue(), "2.5");
    EXPECT_EQ(static_cast<wxTextCtrl*>(Control(row + 1))->GetValue(), "8");
    EXPECT_EQ(static_cast<wxSlider*>(Control(row + 2))->GetValue(), 8);
}

TEST_F(FormBuilderTest, TintXYZColoursThreeControls) {
    float v[3] = {0, 0, 0};
    for (float& f : v) form->AddItem(KindFloatText, &f, "c");
    BuildAndShow();
    // Starting at item 0, three neighbours get a faint red, green and blue: 255 in their own
    // channel and 244 in the other two.
    form->TintXYZ(0);
    EXPECT_EQ(Control(0)->GetBackgroundColour(), wxColour(255, 244, 244));
    EXPECT_EQ(Control(1)->GetBackgroundColour(), wxColour(244, 255, 244));
    EXPECT_EQ(Control(2)->GetBackgroundColour(), wxColour(244, 244, 255));
}

TEST_F(FormBuilderTest, ClicksOnCaptionsPanelAndCallerWindowsReachTheirHooks) {
    std::int32_t value = 0;
    const int index = form->AddItem(KindIntText, &value, "Caption");
    // A caller window that passes its presses on to the form, as the program's own
    // painted windows do.
    auto* own = new wxPanel(form, wxID_ANY, wxDefaultPosition, wxSize(60, 30));
    // wxWidgets does not pass mouse events up to the parent by itself, hence the explicit
    // forwarding.
    own->Bind(wxEVT_RIGHT_DOWN, &ForwardEventToParent);
    const int windowIndex = form->AddItem(KindWindow, own, "Window");
    BuildAndShow();
    MouseHooks hooks;
    form->AddHook(&hooks, &HookItem_cls::OnHook1, HookMouse, -1);
    form->AddHook(&hooks, &HookItem_cls::OnHook3, HookWindowClick, -1);

    wxUIActionSimulator sim;
    wxStaticTextEX* caption = form->Item(index).labelControl;
    ASSERT_NE(caption, nullptr);
    // The pointer is aimed 5 pixels inside the left edge, halfway down. The move is pumped first,
    // so that the click lands after the window has seen the pointer arrive.
    sim.MouseMove(caption->GetScreenRect().GetPosition() + wxPoint(5, caption->GetSize().y / 2));
    formtest::Pump();
    sim.MouseClick();
    // The id is searched for in the whole list, so other mouse reports do not upset the check.
    EXPECT_TRUE(formtest::PumpUntil([&] {
        for (int id : hooks.mouseIds) if (id == caption->GetId()) return true;
        return false;
    }));

    sim.MouseMove(own->GetScreenRect().GetPosition() + wxPoint(5, 5));
    formtest::Pump();
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(formtest::PumpUntil([&] { return !hooks.windowIds.empty(); }));
    ASSERT_FALSE(hooks.windowIds.empty());
    EXPECT_EQ(hooks.windowIds.front(), form->GetItemId(windowIndex));
}

// Choice texts: translated ones go through the catalogue, plain ones (sizes, numbers,
// POV-Ray's own words) stay as written even where the catalogue has them.
TEST(ChoiceTexts, TranslatedGoThroughTheCatalogueAndPlainStayAsWritten) {
    // The catalogue must exist before the table below, whose lists are translated while it is
    // being initialised. "High" is absent, so it has to come back unchanged.
    tv3test::TestCatalog catalog({{"Low", "Niedrig"}, {"24bit", "24 Bit"}, {"Open", "Offen"}});
    const char* const words[] = {"Low", "High"};
    const struct {
        const char* what;
        wxArrayString texts;
        std::vector<wxString> expected;
    } cases[] = {
        {"translated list", TranslatedTexts({"Low", "High", "24bit"}), {"Niedrig", "High", "24 Bit"}},
        {"translated array", TranslatedTexts(words, 2), {"Niedrig", "High"}},
        {"translated none", TranslatedTexts({}), {}},
        {"plain", PlainTexts({"24bit", "Open", "Low"}), {"24bit", "Open", "Low"}},
        {"plain UTF-8", PlainTexts({"\xc3\x85ngstr\xc3\xb6m"}), {wxString::FromUTF8("\xc3\x85ngstr\xc3\xb6m")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.texts.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(c.texts[i], c.expected[i]) << i;
    }
    // The bytes c3 85 form one letter in UTF-8. A length of 1 shows that they were decoded
    // together; taken singly they would give 2.
    EXPECT_EQ(PlainTexts({"\xc3\x85"})[0].length(), 1u);
}

}  // namespace
