// The graph editor under a real display: a group chosen by a press on its row, key drags
// by the real pointer (held to time, on whole frames, one undo step), velocity drags, the
// cursor drag onto a whole frame, Shift and Ctrl presses, the component buttons, the
// automatic range, the key dialogs, paint that leaves edited values alone, the pixels of a
// curve, the settings block after "Snapping" is unticked, and the time window following
// the active area.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>

#include <cmath>
#include <sstream>

#include "core/Preference.h"
#include "params/GraphEditorSettings.h"
#include "params/gui/GraphEditorGUI.h"
#include "params/gui/GraphEditorPanel.h"
#include "params/gui/GraphPanel.h"
#include "tests/params/ParamTestSupport.h"
#include "tests/params/gui/RowsTestSupport.h"
#include "widgets/BitmapPanel.h"

namespace {

using rowstest::RowsTest;
using widgettest::GrabClientArea;
using widgettest::ModalAnswer;

// A one-track group "Obj Pos" keyed linearly 0 -> 1 with a middle key, and a linked
// three-track group keyed at 0.5 with x, y, z apart; the editor shown beside the rows.
class GraphEditorTest : public RowsTest {
protected:
    // The single track runs along value = time, so a key's place is easy to name. The three linked
    // tracks are flat at 0.2, 0.5 and 0.8, which keeps their keys at 0.5 far enough apart for a
    // press to hit just one of them.
    GraphEditorTest()
        : group("Obj Pos", 1, {"x"}, 0, true), xyz("Obj Scale", 3, {"x", "y", "z"}, 0, true) {
        rowstest::SetKeys(group.tracks[0], {{0, 0}, {0.5, 0.5}, {1, 1}});
        rowstest::SetKeys(xyz.tracks[0], {{0, 0.2}, {0.5, 0.2}, {1, 0.2}});
        rowstest::SetKeys(xyz.tracks[1], {{0, 0.5}, {0.5, 0.5}, {1, 0.5}});
        rowstest::SetKeys(xyz.tracks[2], {{0, 0.8}, {0.5, 0.8}, {1, 0.8}});
        xyz.link.value = true;
    }
    void SetUp() override {
        // The base set-up comes first because the list and the frame used below belong to it. The
        // list and the editor are given the same settings object, and this is how a press on a row
        // can reach the editor.
        RowsTest::SetUp();
        list->graphEditor = &settings;
        dialog = new GraphEditorGUI_cls(&settings, nullptr, &line, &prefs, frame);
        // Place and size are fixed because the tests press both the rows and the editor with the
        // real pointer, so neither window may cover the other.
        dialog->SetPosition(wxPoint(60, 460));
        dialog->SetSize(wxSize(900, 420));
        dialog->Show();
        page = dialog->graphPage;
        panel = page->graphPanel;
        ApplyGraphEditorSettings(settings);
        formtest::Pump();
        List(group);
        List(xyz);
    }
    void TearDown() override {
        // The dialog goes before the base class takes down the frame it was created on. It also
        // points at settings and preferences held by this fixture, which are still alive here.
        dialog->Destroy();
        formtest::Pump();
        RowsTest::TearDown();
    }
    // Shows the group by a press on its row.
    void Show(ParamGroup_cls& shown) {
        Click(RowOf(shown), wxPoint(RowOf(shown)->GetSize().x / 4, 0));
        // Waits for the page to take the group over, then raises the editor, since the press on
        // the row may have brought the host frame to the front.
        formtest::PumpUntil([&] { return page->ShownGroup() == &shown; });
        dialog->Raise();
        formtest::Pump();
    }
    // Goes through the panel's present range, so a point is valid only until the next zoom, pan or
    // change of mode. Tests that alter the view compute their points afterwards.
    wxPoint At(double t, double v) const {
        return panel->ClientToScreen(wxPoint(panel->TimeToColumn(t), panel->ValueToRow(v)));
    }
    // Modifiers go down before the button and come up after it, in reverse order, so they are held
    // for the whole press. The pumps between the steps let the panel handle each event before the
    // next one is sent. The stop halfway gives at least two separate moves, which matters for
    // tests that expect one undo step per drag.
    void Drag(const wxPoint& from, const wxPoint& to, const std::vector<int>& modifiers = {}) {
        wxUIActionSimulator sim;
        sim.MouseMove(from);
        formtest::Pump();
        for (const int key : modifiers) sim.KeyDown(key);
        formtest::Pump(2);
        sim.MouseDown();
        formtest::Pump();
        const wxPoint half = from + (to - from) / 2;
        sim.MouseMove(half);
        formtest::Pump();
        sim.MouseMove(to);
        formtest::Pump();
        sim.MouseUp();
        formtest::Pump();
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) sim.KeyUp(*it);
        formtest::Pump();
        wxMilliSleep(500);  // the next press is no double click
    }
    void ClickAt(const wxPoint& at, const std::vector<int>& modifiers = {}) { Drag(at, at, modifiers); }
    // Processes the command on the target's own handler at once, without opening a menu; the pump
    // then lets queued follow-up work finish.
    void Send(wxWindow* target, wxEventType type, int id) {
        wxCommandEvent event(type, id);
        event.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(event);
        formtest::Pump();
    }

    Preference_cls prefs;
    GraphEditorSettings settings;
    GraphEditorGUI_cls* dialog = nullptr;
    // The page and the panel are taken from the dialog and are valid only until TearDown destroys
    // it.
    GraphEditorPanel_cls* page = nullptr;
    GraphPanel_cls* panel = nullptr;
    ParamGroup_cls group;
    ParamGroup_cls xyz;
};

TEST_F(GraphEditorTest, RowPressShowsTheGroupAndAKeyDragMovesInTimeOnAWholeFrame) {
    EXPECT_EQ(dialog->notebook->GetPageText(0), "Graph Editor : NULL");
    Show(group);
    // With a group shown there is no blank after the colon, unlike in the "NULL" title. The second
    // page keeps its "NULL" title.
    EXPECT_EQ(dialog->notebook->GetPageText(0), "Graph Editor :Obj Pos");
    EXPECT_EQ(dialog->notebook->GetPageText(1), "Color Curve Editor : NULL");
    ASSERT_TRUE(panel->snapKeys);  // "GraphEditorUseSnap=" defaults to on

    const wxPoint key = At(0.5, 0.5);
    // The 8 pixels downwards would lower the value if the drag were free. The exact 0.5 expected
    // below shows that the vertical part is dropped.
    Drag(key, key + wxPoint(40, 8));
    const ParamKey& moved = group.tracks[0].keys[1];
    EXPECT_GT(moved.position, 0.55);
    EXPECT_NEAR(moved.position * 100, std::round(moved.position * 100), 1e-9);  // a whole frame
    EXPECT_DOUBLE_EQ(moved.value, 0.5);  // time only
    // One undo must bring back the start, although the drag arrived as several moves.
    UndoCommand();
    EXPECT_EQ(paramtest::Positions(group.tracks[0]), (std::vector<double>{0, 0.5, 1}));
    EXPECT_DOUBLE_EQ(group.tracks[0].keys[1].value, 0.5);
}

TEST_F(GraphEditorTest, VelocityDragsChangeOnlyTheSlope) {
    // Slope and value are both 0.5, so the same screen point finds the key after the switch to
    // velocity curves.
    group.tracks[0].keys[1].type = KEY_HERMITE;
    group.tracks[0].keys[1].slope = 0.5;
    Show(group);
    page->OnHook2(0, nullptr);  // "Velocity"
    ASSERT_TRUE(panel->velocityMode);
    const wxPoint key = At(0.5, 0.5);  // the slope 0.5 is shown where the value was
    // A purely horizontal drag must leave both the key time and the slope exactly as they were.
    Drag(key, key + wxPoint(60, 0));
    EXPECT_EQ(paramtest::Positions(group.tracks[0]), (std::vector<double>{0, 0.5, 1}));
    EXPECT_DOUBLE_EQ(group.tracks[0].keys[1].slope, 0.5);
    // Screen rows grow downwards, so -40 is a drag upwards and the slope rises, while the key
    // times stay put.
    Drag(key, key + wxPoint(0, -40));
    EXPECT_EQ(paramtest::Positions(group.tracks[0]), (std::vector<double>{0, 0.5, 1}));
    EXPECT_GT(group.tracks[0].keys[1].slope, 0.6);
}

TEST_F(GraphEditorTest, APressBesideTheCursorDragsItOntoAWholeFrame) {
    Show(group);
    panel->SetCursorTime(0.2);
    formtest::Pump();
    const int cursor = panel->cursorX;
    // At time 0.2 the curve is also at 0.2, so a press at the height of 0.9 can only mean the
    // cursor, even 4 pixels off its line.
    const wxPoint start = panel->ClientToScreen(wxPoint(cursor + 4, panel->ValueToRow(0.9)));  // no key there
    const wxPoint end = start + wxPoint(57, 0);
    Drag(start, end);
    const double released = panel->ColumnToTime(panel->ScreenToClient(end).x);
    // The time under the released pointer is cut down to a frame, with 0.1 of a frame in hand. A
    // release at 0.2995 gives 29.95 + 0.1 and so frame 30, while 0.298 gives 29.9 and so frame 29.
    // The comparison is made in columns because the cursor is held as one.
    const int frame = static_cast<int>(released * 100 + 0.1);
    EXPECT_EQ(panel->cursorX, panel->TimeToColumn(frame / 100.0));
    EXPECT_FALSE(panel->draggingCursor);
    // No key moved or got selected.
    EXPECT_EQ(paramtest::Positions(group.tracks[0]), (std::vector<double>{0, 0.5, 1}));
}

TEST_F(GraphEditorTest, ShiftAddsAKeyAndCtrlOnALinkedGroupPicksOneTrack) {
    Show(group);
    // On this track value equals time, so the outer keys are at (0, 0) and (1, 1).
    ClickAt(At(0.0, 0.0));
    ClickAt(At(1.0, 1.0), {WXK_SHIFT});
    EXPECT_TRUE(group.tracks[0].keys[0].selected && group.tracks[0].keys[2].selected);
    ClickAt(At(0.5, 0.5));  // without Shift: that key alone
    EXPECT_FALSE(group.tracks[0].keys[0].selected || group.tracks[0].keys[2].selected);
    EXPECT_TRUE(group.tracks[0].keys[1].selected);

    Show(xyz);
    // The point lies on y's key only; x and z must be selected through the link.
    ClickAt(At(0.5, 0.5));  // linked: the key on every track
    for (const Parameter_cls& track : xyz.tracks) EXPECT_TRUE(track.keys[1].selected) << track.componentName;
    // 0.95 is above all three flat curves. Without this clearing press the Ctrl check would start
    // with every key already selected.
    ClickAt(At(0.6, 0.95));  // empty space clears
    // Ctrl makes a linked group act as unlinked for this one press, so only the track under the
    // pointer is selected.
    ClickAt(At(0.5, 0.5), {WXK_CONTROL});
    EXPECT_FALSE(xyz.tracks[0].keys[1].selected);
    EXPECT_TRUE(xyz.tracks[1].keys[1].selected);
    EXPECT_FALSE(xyz.tracks[2].keys[1].selected);
    EXPECT_TRUE(xyz.link.value);  // the press gave the setting back
}

TEST_F(GraphEditorTest, ComponentButtonChoosesXThenAllAndZoomAutoRefitsAfterAnEdit) {
    Show(xyz);
    wxButton* x = page->componentButtons[0];
    // Taken before the first press, to prove later that the second press restores the button's
    // look as well as the choice.
    const wxColour normal = x->GetBackgroundColour();
    formtest::ClickAt(rowstest::Centre(x));
    EXPECT_EQ(xyz.selectedComponent, 0);
    EXPECT_EQ(x->GetBackgroundColour(), wxColour(255, 0, 0));
    // Pressing the chosen component again drops the choice; -1 stands for all components.
    formtest::ClickAt(rowstest::Centre(x));
    EXPECT_EQ(xyz.selectedComponent, -1);
    EXPECT_EQ(x->GetBackgroundColour(), normal);

    formtest::ClickAt(rowstest::Centre(page->zoomButtons[2]));  // zoom auto on: fitted at once
    EXPECT_TRUE(settings.GraphEditorZoomAuto.value);
    // The margin is 5 % of the span in total, half at each end: 0.6 * 0.05 / 2 = 0.015, which
    // gives 0.185 and 0.815.
    EXPECT_NEAR(panel->valueMin, 0.185, 1e-6);  // 0.2..0.8 with 5 % more
    EXPECT_NEAR(panel->valueMax, 0.815, 1e-6);
    // Computed after the fit, because the fit has moved every row.
    const wxPoint key = At(0.5, 0.8);
    Drag(key, key + wxPoint(0, -60));  // z's key up: the range follows
    ASSERT_GT(xyz.tracks[2].keys[1].value, 0.85);
    // The refit may come some time after the drag, so the test pumps until the upper end has
    // moved.
    formtest::PumpUntil([&] { return panel->valueMax > 0.9; });
    float low = 0, high = 0;
    // Sampling again gives the extent of the edited curves, and the expected range is worked out
    // from it with the model's own fit function. The samples need not fall exactly on the key,
    // hence the 0.01. The fit yields floats, so the panel's doubles are narrowed before comparing.
    panel->SampleCurves();
    EXPECT_NEAR(panel->sampledMax, xyz.tracks[2].keys[1].value, 0.01);
    GraphPanelModel::FitValueRange(panel->sampledMin, panel->sampledMax, low, high);
    EXPECT_FLOAT_EQ(static_cast<float>(panel->valueMin), low);
    EXPECT_FLOAT_EQ(static_cast<float>(panel->valueMax), high);
}

TEST_F(GraphEditorTest, EditKeyOnALinkedGroupKeyedOnEveryTrackOpensTheGroupDialog) {
    // Declared before the answering object, whose callback writes to it, so it is destroyed after
    // that object. Each dialog is cancelled, which leaves the keys and the pick as they were for
    // the second command.
    std::vector<wxString> titles;
    ModalAnswer answer([&](wxDialog* shown) {
        titles.push_back(shown->GetTitle());
        return wxID_CANCEL;
    });
    Show(xyz);
    // Only y's key is selected, yet the linked group has a key at 0.5 on every track, so the first
    // command opens the group's dialog. With the link off, the same pick opens the dialog of y
    // alone.
    ClickAt(At(0.5, 0.5), {WXK_CONTROL});  // y's key picked
    Send(panel, wxEVT_MENU, ID_GRAPH_EDIT_KEY);
    xyz.link.value = false;
    Send(panel, wxEVT_MENU, ID_GRAPH_EDIT_KEY);
    EXPECT_EQ(titles, (std::vector<wxString>{"Obj Scale", "Obj Scale : y"}));
}

TEST_F(GraphEditorTest, PaintAndReadoutsLeaveEditedValuesAlone) {
    // Not listed: the key strips show the current value by evaluating the tracks.
    ParamGroup_cls edited("Obj Edited", 3, {"x", "y", "z"}, 0, true);
    // Track i runs from 0.1 * i with slope 1, so near time 0.5 the curves are at about 0.5, 0.6
    // and 0.7. None of these is 0.77, so an evaluation that wrote its result back into a track
    // would be noticed.
    for (int i = 0; i < 3; ++i) rowstest::SetKeys(edited.tracks[i], {{0, 0.1 * i}, {1, 0.1 * i + 1}});
    page->SetShownGroup(&edited);
    for (Parameter_cls& track : edited.tracks) track.currentValue = 0.77;  // typed, not keyed
    panel->SetCursorTime(0.5);
    // Grabbing the pixels makes the panel paint. The readouts, the fit and the velocity curves
    // that follow are further paths that evaluate the tracks.
    GrabClientArea(panel);
    page->UpdateCursorReadouts();
    page->ZoomToFit();
    page->OnHook2(0, nullptr);  // velocity curves too
    GrabClientArea(panel);
    for (const Parameter_cls& track : edited.tracks) EXPECT_DOUBLE_EQ(track.currentValue, 0.77) << track.componentName;
    // On y the value is time + 0.1. The time is read back from the panel rather than taken as 0.5,
    // so the check holds wherever the cursor came to rest.
    EXPECT_NEAR(page->cursorValues[1], panel->CursorTime() + 0.1, 1e-6);  // the readouts show the curves
    EXPECT_NEAR(page->cursorSlopes[2], 1.0, 1e-6);
    // The group is a local and dies at the end of this test, while the page lives until TearDown,
    // so the page has to let go of it here.
    page->SetShownGroup(nullptr);
}

TEST_F(GraphEditorTest, CurvePixelsOfALinearTrack) {
    ParamGroup_cls linear("Obj Linear", 1, {"x"}, 0, true);
    rowstest::SetKeys(linear.tracks[0], {{0, 0}, {1, 1}});
    // A panel of its own, outside the editor, gives a known size. The sizer flag keeps the size it
    // was created with, and the pixel positions below depend on that.
    auto* shownPanel = new GraphPanel_cls(frame, nullptr, wxDefaultPosition, wxSize(480, 180), false, false);
    shownPanel->timeLine = &line;
    shownPanel->preferences = &prefs;
    shownPanel->group = &linear;
    frame->GetSizer()->Add(shownPanel, 0, wxFIXED_MINSIZE);
    frame->Layout();
    GrabClientArea(shownPanel);  // first paint places the cursor at time 0
    ASSERT_EQ(shownPanel->GetClientSize(), wxSize(480, 180));
    shownPanel->SetCursorTime(0.25);
    const wxImage image = GrabClientArea(shownPanel);
    // Allows each channel to be off by less than 40, so small differences in drawing do not fail
    // the test, while the colours looked for remain distinct.
    auto isColour = [&](int x, int y, int r, int g, int b) {
        return std::abs(image.GetRed(x, y) - r) < 40 && std::abs(image.GetGreen(x, y) - g) < 40 &&
               std::abs(image.GetBlue(x, y) - b) < 40;
    };
    for (int column : {60, 160, 300, 420}) {  // sampled every second column
        // The curve is value = time, so the same number gives both the column and the row. Five
        // pixels above it the plain background must show, which proves that the line is thin.
        const double t = shownPanel->ColumnToTime(column);
        const int x = shownPanel->TimeToColumn(t);
        const int y = shownPanel->ValueToRow(t);
        EXPECT_TRUE(isColour(x, y, 255, 0, 0)) << column;
        EXPECT_TRUE(isColour(x, y - 5, 192, 192, 192)) << column;  // background beside it
    }
    const int cursor = shownPanel->TimeToColumn(0.25);
    for (int y = 5; y < 175; y += 17) EXPECT_TRUE(isColour(cursor, y, 255, 255, 255)) << y;
    for (double v : {0.0, 1.0}) {  // dashed grey guides
        const int y = shownPanel->ValueToRow(v);
        // 440 columns are counted. No guide would give about 0 and a solid one nearly 440, so a
        // count between 50 and 400 means dashes.
        int grey = 0;
        for (int x = 20; x < 460; ++x) grey += isColour(x, y, 128, 128, 128);
        EXPECT_GT(grey, 50) << v;
        EXPECT_LT(grey, 400) << v;
    }
    // The panel points at the local group, so it is removed before that group goes out of scope.
    shownPanel->Destroy();
}

TEST_F(GraphEditorTest, UntickedSnappingIsWrittenAndReadBack) {
    // A real press has to change the box, the panel's flag and the stored setting; the setting is
    // checked through the written text.
    formtest::ClickAt(rowstest::Centre(page->snapCheck));
    EXPECT_FALSE(page->snapCheck->GetValue());
    EXPECT_FALSE(panel->snapKeys);
    std::string text;
    settings.Group.WriteBlock(text);
    EXPECT_NE(text.find("GraphEditorUseSnap=0\n"), std::string::npos) << text;
    GraphEditorSettings read;
    std::istringstream in(text);
    // ReadBlock expects the block's first line to be read already and passed in along with the
    // rest of the stream.
    std::string first;
    std::getline(in, first);
    ASSERT_TRUE(read.Group.ReadBlock(in, first));
    // Comparing a second writing with the first covers every setting in the block. Snapping is on
    // by default, so the false below can only have come from the text.
    std::string again;
    read.Group.WriteBlock(again);
    EXPECT_EQ(again, text);
    EXPECT_FALSE(read.GraphEditorUseSnap.value);
}

TEST_F(GraphEditorTest, TimeWindowFollowsTheActiveArea) {
    // With 100 frames the area is 0.2 to 0.6, and the window shows 0.01 more at each end: 0.19 to
    // 0.61. Page, ruler and panel must agree on it, or the ruler's marks would not match the
    // curves.
    line.TimeActiveAreaMin.value = 20;
    line.TImeActiveAreaMax.value = 60;
    SetFrame(30);
    page->FollowTimeLine();
    EXPECT_FLOAT_EQ(page->timeWindowMin, 0.19f);
    EXPECT_FLOAT_EQ(page->timeWindowMax, 0.61f);
    EXPECT_FLOAT_EQ(page->timeRuler->viewX0, 0.19f);
    EXPECT_FLOAT_EQ(page->timeRuler->viewX1, 0.61f);
    EXPECT_FLOAT_EQ(static_cast<float>(panel->timeMin), 0.19f);
    // Frame 30 of 100 is time 0.3; following the time line also carries the cursor there.
    EXPECT_DOUBLE_EQ(panel->syncedTime, 0.3);
    EXPECT_EQ(panel->cursorX, panel->TimeToColumn(0.3));
}

TEST_F(GraphEditorTest, XTypedTwiceChoosesXThenAllAndTheButtonFollows) {
    Show(xyz);
    // Typed keys go to the focused window, so the test cannot go on unless the panel really has
    // the focus.
    ASSERT_TRUE(formtest::FocusForReal(panel));
    const wxColour normal = page->componentButtons[0]->GetBackgroundColour();
    formtest::PressKey('X');
    // The colour is waited for, not the component, because the button is updated as a consequence
    // of the choice.
    formtest::PumpUntil([&] { return page->componentButtons[0]->GetBackgroundColour() == wxColour(255, 0, 0); });
    EXPECT_EQ(xyz.selectedComponent, 0);
    EXPECT_EQ(page->componentButtons[0]->GetBackgroundColour(), wxColour(255, 0, 0));
    formtest::PressKey('X');
    formtest::PumpUntil([&] { return page->componentButtons[0]->GetBackgroundColour() == normal; });
    EXPECT_EQ(xyz.selectedComponent, -1);
    EXPECT_EQ(page->componentButtons[0]->GetBackgroundColour(), normal);
}

TEST_F(GraphEditorTest, ZoomButtonsWheelAndValueRulerMoveTheRange) {
    Show(group);
    auto span = [&] { return panel->valueMax - panel->valueMin; };
    const double before = span();
    formtest::ClickAt(rowstest::Centre(page->zoomButtons[1]));  // out: x 1.4
    formtest::ClickAt(rowstest::Centre(page->zoomButtons[0]));  // in: x 0.6
    // The two factors multiply: 1.4 * 0.6 = 0.84 of the first span.
    EXPECT_NEAR(span(), before * 0.84, 1e-5);
    EXPECT_FLOAT_EQ(page->valueWindowMax, static_cast<float>(panel->valueMax));  // the "min/max" entries

    wxUIActionSimulator sim;
    // The pointer must be over the plot, so that the wheel turn is delivered to the panel.
    sim.MouseMove(At(0.3, 0.9));
    formtest::Pump();
    const double beforeWheel = span();
    ASSERT_TRUE(widgettest::TurnWheel(1));
    formtest::PumpUntil([&] { return std::abs(span() - beforeWheel) > 1e-9; });
    // One step widens the span by a fifth; the opposite direction would have narrowed it.
    EXPECT_NEAR(span(), beforeWheel * 1.2, 1e-6);  // one step, not inverted
    EXPECT_DOUBLE_EQ(panel->valueClampMax, panel->valueMax);

    // A left drag on the value ruler pans: the range moves with the pointer.
    const double low = panel->valueMin;
    const wxPoint ruler = rowstest::Centre(page->valueRuler);
    // Dragging down moves the picture with the pointer, so higher values come into view and the
    // lower end rises. A pan must keep the span, unlike the zooms before it.
    Drag(ruler, ruler + wxPoint(0, 40));
    EXPECT_GT(panel->valueMin, low);
    EXPECT_NEAR(span(), beforeWheel * 1.2, 1e-5);
    EXPECT_FLOAT_EQ(page->valueWindowMin, static_cast<float>(panel->valueMin));
}

TEST_F(GraphEditorTest, KeyJumpsAndTimeToggles) {
    Show(group);
    panel->SetCursorTime(0.3);
    // From 0.3 the next key is at 0.5. Going back from there must pass over the key the cursor
    // stands on and reach 0.0.
    formtest::ClickAt(rowstest::Centre(page->nextKeyButton));
    EXPECT_EQ(panel->cursorX, panel->TimeToColumn(0.5));
    formtest::ClickAt(rowstest::Centre(page->prevKeyButton));
    EXPECT_EQ(panel->cursorX, panel->TimeToColumn(0.0));
    // Without frames the jump ignores the key at 0.5 and goes straight to the end at 1.0. The
    // length is then set back to 100 for the rest of the test.
    line.SetSceneLength(0);  // no frames: the ends of the time axis
    panel->SetCursorTime(0.3);
    formtest::ClickAt(rowstest::Centre(page->nextKeyButton));
    EXPECT_EQ(panel->cursorX, panel->TimeToColumn(1.0));
    line.SetSceneLength(100);

    Show(xyz);  // linked: one toggle switches every track
    EXPECT_TRUE(page->timeToggles[2]->IsEnabled());
    EXPECT_EQ(page->timeToggles[0]->state, 1u);
    formtest::ClickAt(rowstest::Centre(page->timeToggles[0]));
    formtest::PumpUntil([&] { return !xyz.tracks[2].timeDepend.value; });
    for (const Parameter_cls& track : xyz.tracks) EXPECT_FALSE(track.timeDepend.value) << track.componentName;
    // The second toggle was never pressed, so its state shows that the buttons follow the tracks.
    EXPECT_EQ(page->timeToggles[1]->state, 0u);
    // All three tracks are off at this point. Unlinked, the second toggle turns only y on again,
    // and x and z must stay off.
    xyz.link.value = false;
    formtest::ClickAt(rowstest::Centre(page->timeToggles[1]));
    formtest::PumpUntil([&] { return xyz.tracks[1].timeDepend.value; });
    EXPECT_FALSE(xyz.tracks[0].timeDepend.value);
    EXPECT_TRUE(xyz.tracks[1].timeDepend.value);
    EXPECT_FALSE(xyz.tracks[2].timeDepend.value);
}

TEST_F(GraphEditorTest, ContextMenuStates) {
    panel->UpdateContextMenu();  // no group
    EXPECT_FALSE(panel->contextMenu->IsEnabled(ID_GRAPH_INSERT_KEY));
    EXPECT_FALSE(panel->contextMenu->IsEnabled(ID_GRAPH_DELETE_KEY));
    EXPECT_FALSE(panel->contextMenu->IsEnabled(ID_GRAPH_EDIT_KEY));
    EXPECT_EQ(panel->contextMenu->FindItem(ID_GRAPH_SELECT_COLOR), nullptr);  // colour mode only
    Show(group);
    // Passing 0 deselects every key. A group is then enough for inserting, but deleting needs a
    // selected key.
    group.SelectAllKeys(0);
    panel->UpdateContextMenu();
    EXPECT_TRUE(panel->contextMenu->IsEnabled(ID_GRAPH_INSERT_KEY));
    EXPECT_FALSE(panel->contextMenu->IsEnabled(ID_GRAPH_DELETE_KEY));
    group.tracks[0].keys[1].selected = 1;
    // Selection and the picked key are separate: a selected key allows deleting, while editing
    // also needs the track's picked index, where -1 means none.
    group.tracks[0].pickedKey = -1;
    panel->UpdateContextMenu();
    EXPECT_TRUE(panel->contextMenu->IsEnabled(ID_GRAPH_DELETE_KEY));
    EXPECT_FALSE(panel->contextMenu->IsEnabled(ID_GRAPH_EDIT_KEY));
    group.tracks[0].pickedKey = 1;
    panel->UpdateContextMenu();
    EXPECT_TRUE(panel->contextMenu->IsEnabled(ID_GRAPH_EDIT_KEY));
    // Deleting acts on the selected middle key, so the outer two remain.
    Send(panel, wxEVT_MENU, ID_GRAPH_DELETE_KEY);
    EXPECT_EQ(paramtest::Positions(group.tracks[0]), (std::vector<double>{0, 1}));
}

}  // namespace
