// Forms on a real panel: edits typed into the generated controls reach the variables
// through the panel, as undoable steps, and the owner hears of them through its hooks.
#include <gtest/gtest.h>

#include <wx/sizer.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "core/CommandPost.h"
#include "core/MainMenuId.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/CommandEvents.h"
#include "widgets/EventForward.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/wxCheckBoxEX.h"

namespace {

// An owner that records every hook call: which slot, with which id and data.
class HookRecorder : public HookItem_cls {
public:
    // Calls are stored in the order they arrive, so tests can compare which hook came first as
    // well as how often each one ran.
    struct Call {
        int slot;
        int id;
        void* data;
    };
    std::vector<Call> calls;
    void OnHook0(std::int32_t id, void* data) override { calls.push_back({0, id, data}); }
    void OnHook1(std::int32_t id, void* data) override { calls.push_back({1, id, data}); }
    void OnHook2(std::int32_t id, void* data) override { calls.push_back({2, id, data}); }
    void OnHook4(std::int32_t id, void* data) override { calls.push_back({4, id, data}); }
    void OnHook5(std::int32_t id, void* data) override { calls.push_back({5, id, data}); }
    void OnHook6(std::int32_t id, void* data) override { calls.push_back({6, id, data}); }
    void OnHook8(std::int32_t id, void* data) override { calls.push_back({8, id, data}); }
    // Adds up comparisons that are 0 or 1. Tests pass a HookKey as the slot, which works because
    // ListenTo ties each key to the slot with its number.
    int Count(int slot) const {
        int n = 0;
        for (const Call& c : calls) n += c.slot == slot;
        return n;
    }
    // Each HookKey is tied to the slot of the same number, for every control.
    void ListenTo(MultiInputBase_cls& form) {
        form.AddHook(this, &HookItem_cls::OnHook0, HookChoiceEvent, -1);
        form.AddHook(this, &HookItem_cls::OnHook1, HookMouse, -1);
        form.AddHook(this, &HookItem_cls::OnHook2, HookItemApplied, -1);
        form.AddHook(this, &HookItem_cls::OnHook4, HookCheckChanged, -1);
        form.AddHook(this, &HookItem_cls::OnHook5, HookChoiceChanged, -1);
        form.AddHook(this, &HookItem_cls::OnHook6, HookButton, -1);
        form.AddHook(this, &HookItem_cls::OnHook8, HookValueChanged, -1);
    }
};

// The recording frame also takes the place of the program's main frame, so commands sent there end
// up in its list and can be checked.
class FormPanelTest : public ::testing::Test {
protected:
    formtest::InputLock inputLock;  // first member: held from before SetUp to after TearDown
    void SetUp() override {
        ResetEditHistory();
        frame = new formtest::RecordingFrame();
        previousFrame = TheFrameMain;
        TheFrameMain = frame;
        form = new MultiInputPanel_cls(frame);
    }
    void TearDown() override {
        // The global pointer is put back before the frame goes, so that it does not point at a
        // deleted window while the remaining events are pumped.
        TheFrameMain = previousFrame;
        frame->Destroy();
        formtest::Pump();
        ResetEditHistory();
        // The recorder is global as well; left set, it would change what later tests in filter
        // mode see.
        SetFilterValueRecorder(nullptr);
    }
    // Builds the form into the frame and shows it.
    void BuildAndShow() {
        auto* column = new wxBoxSizer(wxVERTICAL);
        frame->SetSizer(column);
        form->BuildInto(column);
        frame->Layout();
        frame->Show();
        formtest::Pump();
        // The hooks are attached last, so whatever the form raises while it is built and shown is
        // not counted.
        hooks.ListenTo(*form);
    }
    wxWindow* Control(int index) { return form->Item(index).GetControl(); }
    // A choice of the given entries labelled "Mode"; its item index.
    int AddModeChoice(std::uint32_t& choice, std::initializer_list<const char*> entries) {
        wxArrayString texts;
        for (const char* entry : entries) texts.Add(entry);
        // The variable is bound by address and must live as long as the form uses it. The count
        // comes from the same list as the texts, so the two agree.
        return form->AddChoice(&choice, static_cast<std::uint32_t>(entries.size()), texts, "Mode");
    }

    formtest::RecordingFrame* frame = nullptr;
    wxWindow* previousFrame = nullptr;
    MultiInputPanel_cls* form = nullptr;
    HookRecorder hooks;
};

TEST_F(FormPanelTest, TypedExpressionIsOneUndoPairAndASecondEnterRecordsNothing) {
    std::int32_t value = 5;
    const int index = form->AddItem(KindIntText, &value, "Count");
    BuildAndShow();
    ASSERT_TRUE(formtest::FocusForReal(Control(index)));
    // Taking the focus may raise hooks of its own, so the record starts afresh just before the
    // typing.
    hooks.calls.clear();
    formtest::TypeText("2*6");
    formtest::PressKey(WXK_RETURN);

    EXPECT_EQ(value, 12);
    EXPECT_EQ(EditHistoryCount(), 1u);
    EXPECT_EQ(hooks.Count(HookValueChanged), 1);
    EXPECT_EQ(hooks.Count(HookItemApplied), 2) << "the queued Enter and the commit's event";

    // The entry already stands for 12, so a second Enter changes nothing: no new step and no
    // further value hook.
    formtest::PressKey(WXK_RETURN);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(EditHistoryCount(), 1u);
    EXPECT_EQ(hooks.Count(HookValueChanged), 1);

    UndoCommand();
    EXPECT_EQ(value, 5);
    // Undo puts 5 back into the variable; the refresh then brings the entry's text into line
    // before it is read.
    form->RefreshAll();
    EXPECT_EQ(static_cast<wxTextCtrl*>(Control(index))->GetValue(), "5");
}

TEST_F(FormPanelTest, IntEntryClampsToItsRangeAndTo32Bits) {
    std::int32_t ranged = 10;
    std::int32_t wide = 0;
    const int rangedIndex = form->AddItem(KindIntText, &ranged, "Ranged");
    // The range is set while Ranged is still the last item, so -1 means Ranged. Wide is added
    // afterwards and is limited only by its type.
    form->SetItemRange(-1, 1, 50, 0);
    const int wideIndex = form->AddItem(KindIntText, &wide, "Wide");
    BuildAndShow();

    ASSERT_TRUE(formtest::FocusForReal(Control(rangedIndex)));
    formtest::TypeText("80");
    formtest::PressKey(WXK_RETURN);
    EXPECT_EQ(ranged, 50);

    ASSERT_TRUE(formtest::FocusForReal(Control(wideIndex)));
    // The number needs 33 bits. Keeping only the lower 32 would leave 5000000000 - 4294967296 =
    // 705032704, a plausible but wrong value.
    formtest::TypeText("5000000000");
    formtest::PressKey(WXK_RETURN);
    EXPECT_EQ(wide, 2147483647) << "held at the largest 32-bit value, not cut to 705032704";
    EXPECT_EQ(static_cast<wxTextCtrl*>(Control(wideIndex))->GetValue(), "2147483647");
}

TEST_F(FormPanelTest, UnsignedEntryIsHeldInsideItsRange) {
    struct Case {
        const char* typed;
        std::uint32_t expected;
        const char* shown;
    };
    // The cases share one entry and run in order, so the value goes from 1 to 17, 0, 4294967295
    // and 12. Each result differs from the one before, so an ignored entry would show. -5 has to
    // stop at 0 and not wrap round to 4294967291.
    const Case cases[] = {
        {"17", 17u, "17"},
        {"-5", 0u, "0"},
        {"5000000000", 4294967295u, "4294967295"},
        {"3*4", 12u, "12"},
    };
    std::uint32_t value = 1;
    const int index = form->AddItem(KindUIntText, &value, "Unsigned");
    BuildAndShow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(formtest::FocusForReal(Control(index)));
        formtest::TypeText(c.typed);
        formtest::PressKey(WXK_RETURN);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(static_cast<wxTextCtrl*>(Control(index))->GetValue(), c.shown);
        // Away and back, so the next focus selects the text again.
        Control(index)->GetParent()->SetFocus();
        formtest::Pump();
    }
}

TEST_F(FormPanelTest, SpinIsNeverNarrowerThanItsButtonsNeed) {
    std::int32_t value = 0;
    // The width is copied when an item is added, so each spin gets its own. It acts as a wish with
    // a lower bound: 30 is raised to what the spin needs, while 400 is taken exactly.
    form->controlWidth = 30;
    const int narrow = form->AddItem(KindIntSpin, &value, "Narrow");
    form->controlWidth = 400;
    const int wide = form->AddItem(KindIntSpin, &value, "Wide");
    BuildAndShow();
    EXPECT_GT(Control(narrow)->GetSize().x, 30);
    EXPECT_EQ(Control(wide)->GetSize().x, 400);
}

TEST_F(FormPanelTest, SpinWidensForTheDigitsOfItsRange) {
    // Wide enough for the spin's first range, too narrow for nine digits: GTK's entry
    // would get a negative width, and GTK says so on the console.
    std::int32_t value = 0;
    form->controlWidth = 136;
    const int index = form->AddItem(KindIntSpin, &value, "Index");
    // The range arrives after the item was declared with its width, so the final width can only be
    // settled during the build, when all nine digits are known.
    form->SetItemRange(index, 0, 500000000, 0);
    // The capture starts before the build, because warnings may be printed while the control is
    // created, sized or shown.
    tv3test::StderrCapture console;
    BuildAndShow();
    const std::string printed = console.Text();
    EXPECT_GE(Control(index)->GetSize().x, Control(index)->GetBestSize().x);
    // Where wxWidgets does not run on GTK, no such text can appear and the size check alone
    // carries the test.
    EXPECT_EQ(printed.find("Gtk-"), std::string::npos) << printed;
}

TEST_F(FormPanelTest, RowCheckBoxesNarrowerThanTheirTextWiden) {
    // 32 pixels hold GTK's box but not the box and a digit beside it.
    bool flags[3] = {};
    form->AddRow(3, "Lighting");
    // Items copy the width when they are added, so it is set before the loop. The row header is
    // item 0, which puts the three boxes at 1 to 3 in the check below.
    form->controlWidth = 32;
    for (int k = 0; k < 3; ++k) form->AddItem(KindCheck, &flags[k], wxString::Format("%d", k));
    tv3test::StderrCapture console;
    BuildAndShow();
    const std::string printed = console.Text();
    for (int k = 1; k <= 3; ++k) EXPECT_GE(Control(k)->GetSize().x, Control(k)->GetBestSize().x) << k;
    EXPECT_EQ(printed.find("Gtk-"), std::string::npos) << printed;
}

TEST_F(FormPanelTest, DoubleEntryKeepsDoublePrecision) {
    double value = 0.1;
    const int index = form->AddItem(KindDoubleText, &value, "Exact");
    BuildAndShow();
    EXPECT_EQ(static_cast<wxTextCtrl*>(Control(index))->GetValue(), "0.1");
    // Apply returns whether the variable was changed. Reading back the text the form itself has
    // shown must count as no change.
    EXPECT_FALSE(form->Item(index).Apply()) << "showing a value does not change it";
    EXPECT_EQ(value, 0.1);

    ASSERT_TRUE(formtest::FocusForReal(Control(index)));
    // Twelve digits are more than a float can hold, so the exact comparison fails if the value
    // passes through single precision on its way.
    formtest::TypeText("0.123456789012");
    formtest::PressKey(WXK_RETURN);
    EXPECT_EQ(value, 0.123456789012);
    form->RefreshAll();
    // The refresh keeps the typed text. Formatting the value afresh in six digits would show
    // 0.123457.
    EXPECT_EQ(static_cast<wxTextCtrl*>(Control(index))->GetValue(), "0.123456789012");
}

// A double is shown in six digits so that it fits its entry; the entry left alone keeps
// the exact value, through a refresh, an apply and a focus change alike.
TEST_F(FormPanelTest, DoubleEntryShowsSixDigitsAndLeavesTheValueExact) {
    struct Case {
        double value;
        const char* shown;
    };
    // The first two values lose digits when shown. Read back from its text, 22.139791131686042
    // would turn into 22.1398, so the comparison with the original catches any such write.
    const Case cases[] = {{22.139791131686042, "22.1398"}, {-1.7168680935493682e-15, "-1.71687e-15"}, {0.1, "0.1"}};
    double values[3] = {};
    int indices[3] = {};
    for (int k = 0; k < 3; ++k) {
        values[k] = cases[k].value;
        indices[k] = form->AddItem(KindDoubleText, &values[k], wxString::Format("v%d", k));
    }
    // Gives the focus somewhere to go, so that each entry can be left without being edited.
    const int other = form->AddItem(KindDoubleText, &values[2], "other");
    BuildAndShow();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(cases[k].shown);
        auto* entry = static_cast<wxTextCtrl*>(Control(indices[k]));
        EXPECT_EQ(entry->GetValue(), cases[k].shown);
        // The three ways of losing digits follow one another: a direct apply, a focus gained and
        // lost, and a refresh. The value is compared after all of them.
        EXPECT_FALSE(form->Item(indices[k]).Apply());
        ASSERT_TRUE(formtest::FocusForReal(entry));
        ASSERT_TRUE(formtest::FocusForReal(Control(other)));
        form->RefreshAll();
        EXPECT_EQ(values[k], cases[k].value) << "an entry nobody typed into changes nothing";
    }
    ASSERT_TRUE(formtest::FocusForReal(Control(indices[0])));
    // The text is selected explicitly, so that 22.5 replaces it whole. 22.5 is exact in binary, so
    // plain equality works.
    static_cast<wxTextCtrl*>(Control(indices[0]))->SelectAll();
    formtest::TypeText("22.5");
    formtest::PressKey(WXK_RETURN);
    EXPECT_EQ(values[0], 22.5);
}

TEST_F(FormPanelTest, FloatEntryRoundsToSinglePrecisionAndRefreshKeepsTheText) {
    float value = 1.0f;
    const int index = form->AddItem(KindFloatText, &value, "Single");
    BuildAndShow();
    ASSERT_TRUE(formtest::FocusForReal(Control(index)));
    formtest::TypeText("0.1");
    formtest::PressKey(WXK_RETURN);
    // The nearest float to 0.1 is about 0.100000001490, which is not the double 0.1, so the
    // expected value carries the f.
    EXPECT_EQ(value, 0.1f);
    form->RefreshAll();
    // The refreshed text has to stay at the short form and must not show the digits that the
    // rounding added.
    EXPECT_EQ(static_cast<wxTextCtrl*>(Control(index))->GetValue(), "0.1");
}

TEST_F(FormPanelTest, Int64ItemIsDisplayOnly) {
    // The value does not fit in 32 bits, so showing it in full proves that all 64 are read.
    std::int64_t big = 5000000000LL;
    const int index = form->AddItem(KindInt64Text, &big, "Particles");
    BuildAndShow();
    EXPECT_EQ(static_cast<wxTextCtrl*>(Control(index))->GetValue(), "5000000000");
    ASSERT_TRUE(formtest::FocusForReal(Control(index)));
    formtest::TypeText("7");
    formtest::PressKey(WXK_RETURN);
    // Typing and Enter are accepted by the control, but they reach neither the variable nor the
    // edit history.
    EXPECT_EQ(big, 5000000000LL);
    EXPECT_EQ(EditHistoryCount(), 0u);
}

TEST_F(FormPanelTest, TextItemAppliesTheWholeText) {
    std::string name = "old";
    const int index = form->AddItem(KindText, &name, "Name");
    BuildAndShow();
    ASSERT_TRUE(formtest::FocusForReal(Control(index)));
    formtest::TypeText("new");
    formtest::PressKey(WXK_RETURN);
    EXPECT_EQ(name, "new");
    // The three typed letters make one step, because the text is applied as a whole on Enter and
    // not with each key.
    EXPECT_EQ(EditHistoryCount(), 1u);
}

TEST_F(FormPanelTest, SpaceInASpinAppliesIt) {
    std::int32_t value = 3;
    const int index = form->AddItem(KindIntSpin, &value, "Spin");
    form->SetItemRange(-1, 0, 100, 0);
    BuildAndShow();
    auto* spin = static_cast<wxSpinCtrl*>(Control(index));
    spin->SetValue(9);  // as if typed: no event of its own
    ASSERT_TRUE(formtest::FocusForReal(spin));
    formtest::PressKey(WXK_SPACE);
    EXPECT_EQ(value, 9);
    // The text must read "9" exactly, which shows that the space was taken as a command to apply
    // and did not end up in the number.
    EXPECT_EQ(spin->GetTextValue(), "9");
}

TEST_F(FormPanelTest, CtrlSInAChoiceReachesTheMainFrameAsShortcut) {
    std::uint32_t choice = 0;
    const int index = AddModeChoice(choice, {"One", "Two"});
    BuildAndShow();
    ASSERT_TRUE(formtest::FocusForReal(Control(index)));
    // Both globals are cleared, so that values left by an earlier shortcut cannot satisfy the
    // checks below.
    LastKeyCode = 0;
    LastKeyModifiers = 0;
    formtest::PressKey('S', wxMOD_CONTROL);
    // The command travels through the event queue, so the test pumps until it reaches the frame or
    // the wait ends.
    EXPECT_TRUE(formtest::PumpUntil([&] {
        for (int id : frame->commands) if (id == ID_KEY_SHORTCUT) return true;
        return false;
    }));
    // Modifier 2 stands for Ctrl, and 83 is the code of the capital letter S.
    EXPECT_EQ(LastKeyModifiers, 2);
    EXPECT_EQ(LastKeyCode, 83);
    EXPECT_EQ(choice, 0u) << "a shortcut does not change the choice";
}

TEST_F(FormPanelTest, ChoiceChangedByKeyAppliesAndRaisesBothChoiceHooks) {
    std::uint32_t choice = 0;
    const int index = AddModeChoice(choice, {"One", "Two", "Three"});
    BuildAndShow();
    auto* combo = static_cast<AtoiComboCtrl_cls*>(Control(index));
    // Setting the selection from code sends no event, so the one that a user's choice would raise
    // is built and processed by hand.
    combo->SetSelection(2);
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(choice, 2u);
    ASSERT_EQ(hooks.Count(HookChoiceChanged), 1);
    EXPECT_EQ(hooks.Count(HookChoiceEvent), 1);
    // Changed is raised before the plain event.
    int changedAt = -1, eventAt = -1;
    // Each of the two slots has been called once by now, so the loop finds one position for each.
    for (size_t i = 0; i < hooks.calls.size(); ++i) {
        if (hooks.calls[i].slot == 5) changedAt = static_cast<int>(i);
        if (hooks.calls[i].slot == 0) eventAt = static_cast<int>(i);
    }
    EXPECT_LT(changedAt, eventAt);

    // The same selection again: only the plain event.
    combo->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(hooks.Count(HookChoiceChanged), 1);
    EXPECT_EQ(hooks.Count(HookChoiceEvent), 2);
}

TEST_F(FormPanelTest, ChoiceShowingNoListTextKeepsItsIndex) {
    std::uint32_t choice = 1;
    const int index = AddModeChoice(choice, {"One", "Two"});
    BuildAndShow();
    // With nothing selected the combo reports -1, which would become 4294967295 in the unsigned
    // variable. The apply has to leave the variable alone instead.
    static_cast<AtoiComboCtrl_cls*>(Control(index))->SetSelection(wxNOT_FOUND);
    form->ApplyItem(index, false);
    EXPECT_EQ(choice, 1u);
    EXPECT_EQ(EditHistoryCount(), 0u);
}

// A value in no entry (read from a file) shows no entry, as a new form does: an entry left
// shown would claim a value the setting does not hold, and picking it would change nothing.
TEST_F(FormPanelTest, ChoiceRefreshedToAValueInNoEntryShowsNone) {
    std::uint32_t choice = 0;
    const int index = AddModeChoice(choice, {"One", "Two"});
    BuildAndShow();
    auto* combo = static_cast<AtoiComboCtrl_cls*>(Control(index));
    ASSERT_EQ(combo->GetValue(), "One");
    // The variable is changed without the form knowing, and only the refresh tells the combo.
    choice = 7;
    form->RefreshAll();
    EXPECT_EQ(combo->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(combo->GetValue(), "");
    // A refresh only shows. It does not pull 7 down to the last valid index, as AddChoice does
    // when the item is declared.
    EXPECT_EQ(choice, 7u);
    // Going back to a valid index makes sure that the combo recovers from having no selection.
    choice = 1;
    form->RefreshAll();
    EXPECT_EQ(combo->GetValue(), "Two");
}

TEST_F(FormPanelTest, CheckBoxClickAppliesOnceAndRaisesCheckChanged) {
    bool on = false;
    const int index = form->AddItem(KindCheck, &on, "Enabled");
    BuildAndShow();
    wxWindow* box = Control(index);
    wxUIActionSimulator sim;
    // Aims 8 pixels inside the left edge, at the box and not at its text.
    sim.MouseMove(box->GetScreenRect().GetPosition() + wxPoint(8, box->GetSize().y / 2));
    formtest::Pump();
    sim.MouseClick();
    // A real click arrives through the event queue, so the variable is polled and not read at
    // once.
    EXPECT_TRUE(formtest::PumpUntil([&] { return on; }));
    EXPECT_EQ(hooks.Count(HookCheckChanged), 1);
    EXPECT_EQ(EditHistoryCount(), 1u);
    UndoCommand();
    EXPECT_FALSE(on);
}

TEST_F(FormPanelTest, TwoCheckItemsSharingAnIdAreBothApplied) {
    bool first = false;
    bool second = false;
    const int a = form->AddItem(KindCheck, &first, "A");
    const int b = form->AddItem(KindCheck, &second, "B");
    BuildAndShow();
    // The second item is bound to the first one's box as well.
    form->Item(b).control = Control(a);
    form->Item(b).windowId = form->Item(a).windowId;
    static_cast<wxCheckBox*>(Control(a))->SetValue(true);
    wxCommandEvent event(wxEVT_CHECKBOX, form->Item(a).windowId);
    event.SetEventObject(Control(a));
    Control(a)->GetEventHandler()->ProcessEvent(event);
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(hooks.Count(HookCheckChanged), 1);
}

TEST_F(FormPanelTest, ButtonRaisesHookAndReachesThePanelsParent) {
    int buttonEvents = 0;
    // The frame sees the event only if the form lets it travel on after raising its own hook. A
    // count of exactly 1 rules out both a swallowed and a doubled event.
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++buttonEvents; });
    const int index = form->AddButton(-1, "Press");
    BuildAndShow();
    wxWindow* button = Control(index);
    wxUIActionSimulator sim;
    sim.MouseMove(button->GetScreenRect().GetPosition() + wxPoint(10, button->GetSize().y / 2));
    formtest::Pump();
    sim.MouseClick();
    EXPECT_TRUE(formtest::PumpUntil([&] { return buttonEvents > 0; }));
    EXPECT_EQ(hooks.Count(HookButton), 1);
    EXPECT_EQ(buttonEvents, 1);
}

TEST_F(FormPanelTest, ApplyingTheWholeFormRaisesValueChangedPerChangedItemOnly) {
    std::int32_t a = 1;
    float b = 2.0f;
    std::int32_t c = 3;
    const int ia = form->AddItem(KindIntText, &a, "A");
    const int ib = form->AddItem(KindFloatText, &b, "B");
    form->AddItem(KindIntText, &c, "C");
    BuildAndShow();
    // ChangeValue sends no event, so both edits wait in their entries until the whole form is
    // applied. C is left untouched to show that an unchanged item raises nothing.
    static_cast<wxTextCtrl*>(Control(ia))->ChangeValue("10");
    static_cast<wxTextCtrl*>(Control(ib))->ChangeValue("20");
    // -3 applies the whole form. This raises no HookItemApplied, and the data of each value hook
    // holds the -3, by which an owner can tell it from the apply of one item.
    form->ApplyItem(-3, false);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 20.0f);
    EXPECT_EQ(hooks.Count(HookValueChanged), 2);
    EXPECT_EQ(hooks.Count(HookItemApplied), 0);
    for (const auto& call : hooks.calls) EXPECT_EQ(*static_cast<int*>(call.data), -3);
    EXPECT_EQ(EditHistoryCount(), 2u);
}

TEST_F(FormPanelTest, ForcedApplyOfAnUnchangedItemStillRaisesValueChanged) {
    std::int32_t a = 1;
    const int index = form->AddItem(KindIntText, &a, "A");
    BuildAndShow();
    // The second argument forces the value hook although 1 is still 1. The edit history is not
    // forced: without a change there is no step.
    form->ApplyItem(index, true);
    EXPECT_EQ(hooks.Count(HookValueChanged), 1);
    EXPECT_EQ(hooks.Count(HookItemApplied), 1);
    EXPECT_EQ(EditHistoryCount(), 0u);
}

TEST_F(FormPanelTest, ItemWithoutVariableStillRaisesItemApplied) {
    // A null variable leaves nothing to read or write, so the value hook stays silent, yet the
    // owner still hears that the item was applied.
    const int index = form->AddItem(KindLabel, nullptr, "Just a label");
    BuildAndShow();
    form->ApplyItem(index, false);
    EXPECT_EQ(hooks.Count(HookItemApplied), 1);
    EXPECT_EQ(hooks.Count(HookValueChanged), 0);
}

TEST_F(FormPanelTest, ItemsSharingAVariableFollowEachOther) {
    std::int32_t value = 4;
    const int first = form->AddItem(KindIntText, &value, "First");
    const int second = form->AddItem(KindIntText, &value, "Second");
    BuildAndShow();
    ASSERT_TRUE(formtest::FocusForReal(Control(first)));
    formtest::TypeText("8");
    formtest::PressKey(WXK_RETURN);
    EXPECT_EQ(value, 8);
    // No refresh is called here: committing the first entry must itself update the other one that
    // shows the same variable.
    EXPECT_EQ(static_cast<wxTextCtrl*>(Control(second))->GetValue(), "8");
}

TEST_F(FormPanelTest, HookDataAndIdFilter) {
    std::int32_t a = 1;
    std::int32_t b = 2;
    const int ia = form->AddItem(KindIntText, &a, "A");
    const int ib = form->AddItem(KindIntText, &b, "B");
    BuildAndShow();
    HookRecorder onlyB;
    int marker = 0;
    // The filter is given as an item index, while the hook is later called with the window id of
    // that item's control. The -1 used in ListenTo accepts every control.
    form->AddHook(&onlyB, &HookItem_cls::OnHook8, HookValueChanged, ib, &marker);
    static_cast<wxTextCtrl*>(Control(ia))->ChangeValue("5");
    static_cast<wxTextCtrl*>(Control(ib))->ChangeValue("6");
    form->ApplyItem(ia, false);
    EXPECT_EQ(onlyB.calls.size(), 0u) << "the hook is tied to B's control";
    form->ApplyItem(ib, false);
    ASSERT_EQ(onlyB.calls.size(), 1u);
    EXPECT_EQ(onlyB.calls[0].data, &marker) << "a registered data pointer wins over the event";
    EXPECT_EQ(onlyB.calls[0].id, form->GetItemId(ib));
}

// A hook that registers a second hook of the same key while it runs.
class RegisteringHook : public HookItem_cls {
public:
    explicit RegisteringHook(MultiInputBase_cls& form) : form_(form) {}
    void OnHook2(std::int32_t, void*) override {
        ++firstCalls;
        // Registers only on the first call; otherwise each further pass would add one more hook.
        if (firstCalls == 1) form_.AddHook(this, &HookItem_cls::OnHook3, HookItemApplied, -1);
    }
    void OnHook3(std::int32_t, void*) override { ++secondCalls; }
    int firstCalls = 0;
    int secondCalls = 0;

private:
    MultiInputBase_cls& form_;
};

TEST_F(FormPanelTest, HookRegisteredDuringDispatchRunsInTheSamePass) {
    std::int32_t a = 1;
    const int index = form->AddItem(KindIntText, &a, "A");
    BuildAndShow();
    RegisteringHook owner(*form);
    // These mouse hooks only lengthen the list. If the list grows and moves while a hook is
    // running, a loop that holds an iterator or a reference into it would break, so the dispatch
    // has to survive an addition in the middle of a pass.
    for (int i = 0; i < 20; ++i) form->AddHook(&owner, &HookItem_cls::OnHook7, HookMouse, -1);
    form->AddHook(&owner, &HookItem_cls::OnHook2, HookItemApplied, -1);
    form->ApplyItem(index, false);
    EXPECT_EQ(owner.firstCalls, 1);
    // One apply must be enough: the hook added during the pass is reached before that pass ends,
    // and it runs only once.
    EXPECT_EQ(owner.secondCalls, 1);
}

TEST_F(FormPanelTest, DirectModeWritesWithoutEditSteps) {
    // The mode is copied into items as they are added, so it has to be set before the first one.
    form->undoMode = UndoDirect;
    std::int32_t a = 1;
    const int index = form->AddItem(KindIntText, &a, "A");
    BuildAndShow();
    static_cast<wxTextCtrl*>(Control(index))->ChangeValue("7");
    form->ApplyItem(index, false);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(EditHistoryCount(), 0u);
}

// The address is only a token to compare with. Nothing in this code reads through it.
FilterCtrl* const kFakeOwner = reinterpret_cast<FilterCtrl*>(0x1000);
// The recorder is a plain function without a data argument, so its results have to go into a
// global, which the test clears before use.
std::vector<FormValue> g_recorded;
// Answers false for an owner it does not know, and writes nothing then. For its own owner it
// writes the variable itself, so the form must not do it. std::get throws if the value holds
// another type than float, so this recorder suits float items only.
bool RecordFilterValue(FilterCtrl* owner, void* variable, const FormValue& value, RefreshFlags) {
    if (owner != kFakeOwner) return false;
    g_recorded.push_back(value);
    *static_cast<float*>(variable) = std::get<float>(value);
    return true;
}

TEST_F(FormPanelTest, FilterModeGoesThroughTheFilterFrameworkOrWritesNothing) {
    tv3test::PostRecorder posts;
    // Mode and owner are both set before the item is added, because items take over the form's
    // settings at that moment.
    form->undoMode = UndoFilterSteps;
    form->ownerFilterList = kFakeOwner;
    float value = 1.0f;
    const int index = form->AddItem(KindFloatText, &value, "Radius");
    BuildAndShow();
    static_cast<wxTextCtrl*>(Control(index))->ChangeValue("2.5");

    // No recorder is registered yet, so the change cannot become a filter step. The form drops the
    // write and posts a log message, but 2.5 stays in the entry.
    form->ApplyItem(index, false);
    EXPECT_EQ(value, 1.0f) << "nothing to record the change with: nothing written";
    ASSERT_FALSE(posts.Ids().empty());
    EXPECT_EQ(posts.Ids().back(), ID_LOG_MESSAGE);

    g_recorded.clear();
    SetFilterValueRecorder(&RecordFilterValue);
    // The entry still shows 2.5, so registering the recorder is all that the second attempt needs.
    // The value arrives once, through the recorder.
    form->ApplyItem(index, false);
    EXPECT_EQ(value, 2.5f);
    ASSERT_EQ(g_recorded.size(), 1u);
    EXPECT_EQ(std::get<float>(g_recorded[0]), 2.5f);
}

TEST_F(FormPanelTest, KeyOnTheFormBecomesTheShortcutCommand) {
    BuildAndShow();
    // The event is built by hand, so the test needs neither focus nor real keys, and a form
    // without items is enough.
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'Z';
    key.m_shiftDown = true;
    key.m_altDown = true;
    form->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(LastKeyCode, 'Z');
    // The modifiers are bits: Shift is 1, Ctrl is 2 and Alt is 4, so Shift with Alt gives 5. Key
    // and modifiers are already stored when ProcessEvent returns, while the command is waited for
    // in the queue.
    EXPECT_EQ(LastKeyModifiers, 1 | 4);
    EXPECT_TRUE(formtest::PumpUntil([&] { return !frame->commands.empty(); }));
    EXPECT_EQ(frame->commands.back(), ID_KEY_SHORTCUT);
}

}  // namespace
