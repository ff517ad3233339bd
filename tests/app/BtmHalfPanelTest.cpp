// The bottom half of the frame the program builds: the parameter rows of a group-tree
// fixture under folding, the shy and time-dependent-only modes typed as keys, the wheel,
// the scroll memory across range updates, the object selection and the time values.
#include <gtest/gtest.h>

#include <wx/scrolwin.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppCore.h"
#include "app/BtmHalfPanel.h"
#include "app/FrameMain.h"
#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterData.h"
#include "filters/FilterKind.h"
#include "params/ParamGroup.h"
#include "params/ParamTimeCache.h"
#include "params/TimeLine.h"
#include "params/gui/ParamGUICtrl.h"
#include "params/gui/ParamGroupGUI.h"
#include "scene/LightSRCCtrl.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/ManipulatorState.h"
#include "widgets/BitmapPanel.h"
#include "widgets/CommandEvents.h"

namespace {

// A top group without tracks of its own (or with them) and one child of three tracks.
struct Tree {
    // ownTrackMoves decides two things at once: whether the top group has its track "v" and
    // whether that track moves. The child has x, y and z in either case. Tree("Fix Own", true,
    // false) thus gives a moving "v" above a child that stands still.
    Tree(const std::string& name, bool ownTrackMoves, bool childMoves)
        : top(name, ownTrackMoves ? 1 : 0, ownTrackMoves ? std::vector<std::string>{"v"} : std::vector<std::string>{},
              0, ownTrackMoves),
          child(name + " Pos", 3, {"x", "y", "z"}, 0, childMoves) {
        // The top group keeps a raw pointer to the sibling member, so a Tree must stay at its
        // address. The fixture therefore holds the trees through unique_ptr, and a growing vector
        // moves only the pointers.
        top.childGroups = {&child};
        top.saveChildren = 1;
    }
    // The cast is unchecked and the row has to exist, so this is for use after SetUp has added the
    // group to the list.
    ParamGroupGUI_cls* Row() const { return static_cast<ParamGroupGUI_cls*>(top.guiRow); }
    ParamGroupGUI_cls* ChildRow() const { return static_cast<ParamGroupGUI_cls*>(child.guiRow); }
    ParamGroup_cls top;
    ParamGroup_cls child;
};

class BtmHalfPanelTest : public InProcessCoreTest {
protected:
    // As a fixture member it lives from before SetUp until after TearDown, so the whole test runs
    // under it.
    formtest::InputLock inputLock;
    void SetUp() override {
        InProcessCoreTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only. Without this check
        // the lines below would go on with a frame or core that may not be there.
        if (HasFatalFailure()) return;
        rows_ = frame_->bottomHalf->paramList;
        line_ = core_->timeLine.get();
        for (const char* name : {"Fix Static", "Fix Own", "Fix Moving", "Fix Shy", "Fix Hidden"}) {
            const std::string n = name;
            trees_.push_back(std::make_unique<Tree>(n, n == "Fix Own", n == "Fix Moving"));
        }
        // Both flags are set before AddGroup, so the list meets these groups already shy or
        // invisible; the first test depends on that order.
        Find("Fix Shy").top.shy.value = true;
        Find("Fix Hidden").top.visible = 0;
        for (auto& tree : trees_) rows_->AddGroup(&tree->top);
        rows_->RefreshRows();
        frame_->bottomHalf->Layout();
        Pump();
    }
    void TearDown() override {
        // A test that stops between its two key presses leaves a mode switched on, so both are
        // cleared here before the rows are refreshed.
        line_->shyMode = false;
        line_->timeDependentOnly = false;
        // The list was given raw pointers into the trees, so the groups are taken out while the
        // trees still exist; trees_ is destroyed after TearDown.
        for (auto& tree : trees_) rows_->RemoveGroup(&tree->top);
        rows_->RefreshRows();
        Pump();
    }
    // An unknown name throws, which the test framework reports as a failure, so callers can use
    // the reference without a check.
    Tree& Find(const std::string& name) {
        for (auto& tree : trees_) {
            if (tree->top.name == name) return *tree;
        }
        throw std::runtime_error(name);
    }
    // Keys go to the window that has the focus, so a view of the top half gets it first. A failed
    // ASSERT leaves just this helper, which is why callers assert the mode afterwards.
    void TypeToTheFrame(int key, int modifiers = wxMOD_NONE) {
        ASSERT_TRUE(formtest::FocusForReal(frame_->topHalf->views[0]->view));
        formtest::PressKey(key, modifiers);
        Pump();
    }

    ParamGUICtrl_cls* rows_ = nullptr;
    TimeLine_cls* line_ = nullptr;
    std::vector<std::unique_ptr<Tree>> trees_;
};

TEST_F(BtmHalfPanelTest, AGroupAddedInvisibleStaysHiddenAndFolded) {
    Tree& hidden = Find("Fix Hidden");
    EXPECT_FALSE(hidden.Row()->IsShown());
    EXPECT_TRUE(hidden.Row()->IsFolded());
    EXPECT_FALSE(hidden.ChildRow()->IsShown());
    // The fixture cleared the flag on the top group alone, so the child's 0 shows that adding the
    // group passes it down.
    EXPECT_EQ(hidden.child.visible, 0);
    // A track row is reached through its own interface, and the cast crosses over to its window
    // side to ask whether it is shown.
    for (ParamTrackRow* row : hidden.child.trackRows) EXPECT_FALSE(dynamic_cast<wxWindow*>(row)->IsShown());

    Tree& shown = Find("Fix Static");
    EXPECT_TRUE(shown.Row()->IsShown());
    EXPECT_TRUE(shown.ChildRow()->IsShown());
    EXPECT_EQ(shown.ChildRow()->Level(), 1);
}

TEST_F(BtmHalfPanelTest, FoldToggleHidesTheTracksAndChildrenAndShowsThemAgain) {
    Tree& tree = Find("Fix Moving");
    wxWindow* fold = tree.Row()->foldIcon;
    // The row's y is relative to the scrolled view, so adding the scroll position gives its place
    // in the list: a row seen at 120 with the list scrolled by 40 lies at 160. dx moves the click
    // sideways from the middle of the icon.
    auto clickFold = [&](int dx) {
        // The row to the top of the list, where the pointer can reach it.
        frame_->bottomHalf->scrollBar->Scroll(0, tree.Row()->GetPosition().y + rows_->ScrollPosition());
        Pump();
        wxUIActionSimulator sim;
        sim.MouseMove(fold->GetScreenRect().GetPosition() + fold->GetSize() / 2 + wxPoint(dx, 0));
        Pump();
        sim.MouseClick();
        Pump();
    };
    ASSERT_TRUE(fold->IsShownOnScreen());
    clickFold(0);
    // Simulated clicks arrive through the window system, possibly after the pump in clickFold, so
    // the test waits for the effect before checking the fold state.
    EXPECT_TRUE(formtest::PumpUntil([&] { return !tree.ChildRow()->IsShown(); }));
    EXPECT_TRUE(tree.Row()->IsFolded());
    clickFold(3);
    EXPECT_TRUE(formtest::PumpUntil([&] { return tree.ChildRow()->IsShown(); }));
    EXPECT_FALSE(tree.Row()->IsFolded());
    frame_->bottomHalf->scrollBar->Scroll(0, 0);
}

// "Show Time Depend Item" (U) hides a top group whose children do not move, even when
// its own track does; a moving child stays shown with its parent.
TEST_F(BtmHalfPanelTest, UKeyHidesTopGroupsWhoseChildrenDoNotMove) {
    TypeToTheFrame('U');
    ASSERT_TRUE(line_->timeDependentOnly);
    EXPECT_FALSE(Find("Fix Own").Row()->IsShown());
    EXPECT_FALSE(Find("Fix Static").Row()->IsShown());
    EXPECT_TRUE(Find("Fix Moving").Row()->IsShown());
    EXPECT_TRUE(Find("Fix Moving").ChildRow()->IsShown());

    // The same key switches the mode off again, and the group hidden before must come back.
    TypeToTheFrame('U');
    EXPECT_FALSE(line_->timeDependentOnly);
    EXPECT_TRUE(Find("Fix Own").Row()->IsShown());
}

TEST_F(BtmHalfPanelTest, AltSHidesShyGroups) {
    // The shy flag alone hides nothing; it takes effect when the mode is on.
    EXPECT_TRUE(Find("Fix Shy").Row()->IsShown());
    TypeToTheFrame('S', wxMOD_ALT);
    ASSERT_TRUE(line_->shyMode);
    EXPECT_FALSE(Find("Fix Shy").Row()->IsShown());
    // The child's own shy flag was not set, so it disappears because its parent does.
    EXPECT_FALSE(Find("Fix Shy").ChildRow()->IsShown());
    EXPECT_TRUE(Find("Fix Static").Row()->IsShown());
    TypeToTheFrame('S', wxMOD_ALT);
    EXPECT_FALSE(line_->shyMode);
    EXPECT_TRUE(Find("Fix Shy").Row()->IsShown());
}

TEST_F(BtmHalfPanelTest, OneWheelNotchScrollsSixteenPixelsAndStopsAtTheTop) {
    wxScrolledWindow* bar = frame_->bottomHalf->scrollBar;
    // The list needs more than 60 pixels beyond the visible part, so that 40 and 56 are both
    // reachable and the end of the range does not cut the scroll short.
    ASSERT_GT(rows_->GetBestSize().y, rows_->GetClientSize().y + 60) << "the fixture needs a list to scroll";
    bar->Scroll(0, 40);
    Pump();
    ASSERT_EQ(rows_->ScrollPosition(), 40);
    wxUIActionSimulator sim;
    // The wheel acts on the window under the pointer, so the pointer is placed over the list
    // first.
    sim.MouseMove(rows_->GetScreenRect().GetPosition() + wxPoint(rows_->GetSize().x - 40, 8));
    Pump();
    ASSERT_TRUE(widgettest::TurnWheel(-1));
    EXPECT_TRUE(formtest::PumpUntil([this] { return rows_->ScrollPosition() != 40; }));
    // The wait above ends at any change; this line checks the amount, 40 + 16 = 56.
    EXPECT_EQ(rows_->ScrollPosition(), 56);
    ASSERT_TRUE(widgettest::TurnWheel(1));
    EXPECT_TRUE(formtest::PumpUntil([this] { return rows_->ScrollPosition() == 40; }));

    bar->Scroll(0, 0);
    Pump();
    ASSERT_TRUE(widgettest::TurnWheel(1));
    // At the top the position must not change, so there is nothing to wait for and a plain pump
    // has to do.
    Pump();
    EXPECT_EQ(rows_->ScrollPosition(), 0);
}

TEST_F(BtmHalfPanelTest, TheScrollBarWaitsForAPaneTallEnoughForIt) {
    BtmHalfPanel_cls* half = frame_->bottomHalf;
    const wxSize size = half->GetSize();
    // The pane must start tall enough, otherwise the bar would be hidden before the test shrinks
    // anything.
    ASSERT_GE(size.y, BtmHalfPanel_cls::kLeastBarHeight);
    EXPECT_TRUE(half->scrollBar->IsShownOnScreen());
    // The pane's height before the first idle pass places the sash.
    half->SetSize(size.x, 30);
    Pump();
    EXPECT_FALSE(half->scrollBar->IsShown());
    half->SetSize(size);
    Pump();
    EXPECT_TRUE(half->scrollBar->IsShownOnScreen());
    EXPECT_EQ(half->scrollBar->GetSize().y, half->GetClientSize().y);
}

TEST_F(BtmHalfPanelTest, SeveralRangeUpdatesRestoreTheFirstRememberedPosition) {
    wxScrolledWindow* bar = frame_->bottomHalf->scrollBar;
    bar->Scroll(0, 40);
    Pump();
    ASSERT_EQ(rows_->ScrollPosition(), 40);
    // The first update remembers 40. The bar then moves to 12, and the two further updates must
    // not replace the remembered value with that.
    rows_->UpdateScrollRange();
    bar->Scroll(0, 12);
    rows_->UpdateScrollRange();
    rows_->UpdateScrollRange();
    EXPECT_EQ(rows_->rememberedScroll, 40);
    // The restore happens in the event loop. Once it has run, -1 means that nothing is remembered,
    // so the next update can store a new position.
    Pump();
    EXPECT_EQ(rows_->rememberedScroll, -1);
    EXPECT_EQ(rows_->ScrollPosition(), 40);
    bar->Scroll(0, 0);
}

TEST_F(BtmHalfPanelTest, SelectionHighlightsTheOwnerAndMakesALightTheEditorsLight) {
    LightSRCCtrl_cls* lights = core_->lightSources.get();
    const int before = lights->selectedLight;
    ParamGroupObject* selected = rows_->SelectObjectById(12);
    // Object 12 must not be selected beforehand, because selecting an already selected object
    // returns null, as the repeat below shows.
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->ObjectId(), 12);
    EXPECT_EQ(lights->selectedLight, 2);
    // Selecting it again changes nothing and returns none.
    EXPECT_EQ(rows_->SelectObjectById(12), nullptr);
    EXPECT_TRUE(selected->IsSelected());
    SendMenuEvent(frame_, ID_CLEAR_OBJECT_SELECTION);
    Pump();
    EXPECT_FALSE(selected->IsSelected());
    // The selected light is put back by hand, since the test moved it to 2.
    lights->selectedLight = before;
}

// A press on a row puts the manipulator on the row's object: a filter's row also selects
// the filter, a second press keeps it, a light's row takes it over, and a press on empty
// ruler space removes it.
TEST_F(BtmHalfPanelTest, RowPressesPutTheManipulatorOnTheirObjectAndARulerPressRemovesIt) {
    // The event is handed straight to the window's handler, so no real pointer is involved. Its
    // source, id and button state are therefore filled in here; x and y are in the window's own
    // coordinates.
    auto press = [&](wxWindow* window, int x, int y) {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetEventObject(window);
        down.SetId(window->GetId());
        down.m_x = x;
        down.m_y = y;
        down.m_leftDown = true;
        window->GetEventHandler()->ProcessEvent(down);
        Pump();
    };
    frame_->AddFilter(1, FILTER_OBJECT);
    FilterCtrl& objects = *core_->filterLists[1];
    // The new filter is expected at the end of the list.
    FilterBase_cls* filter = objects.At(objects.Count() - 1);
    ASSERT_NE(filter, nullptr);
    // The selection is cleared so that what is found after the press must come from the press
    // itself; the two asserts below confirm the starting state.
    core_->SelectFilter(nullptr, true);
    ASSERT_EQ(TheManipulatorState.target, nullptr);
    ASSERT_FALSE(filter->GetData()->IsSelected());
    auto* filterRow = static_cast<ParamGroupGUI_cls*>(filter->GetData()->rootGroup->guiRow);
    ASSERT_NE(filterRow, nullptr);

    press(filterRow, 2, 2);
    EXPECT_EQ(TheManipulatorState.target, filter->GetData());
    EXPECT_TRUE(filter->GetData()->IsSelected());
    press(filterRow, 2, 2);
    EXPECT_EQ(TheManipulatorState.target, filter->GetData()) << "a second press keeps it";
    EXPECT_TRUE(filter->GetData()->IsSelected());

    LightSRC_cls* light = core_->lightSources->lights[0];
    auto* lightRow = static_cast<ParamGroupGUI_cls*>(light->rootGroup->guiRow);
    ASSERT_NE(lightRow, nullptr);
    press(lightRow, 2, 2);
    EXPECT_EQ(TheManipulatorState.target, light);
    EXPECT_TRUE(light->IsSelected());

    // The ruler's empty space: no marker there.
    wxWindow* ruler = frame_->bottomHalf->timePanels[BtmHalfPanel_cls::Ticks];
    // The point lies 3 pixels from the right edge and 2 from the bottom of the ruler.
    press(ruler, ruler->GetClientSize().x - 3, ruler->GetClientSize().y - 2);
    EXPECT_EQ(TheManipulatorState.target, nullptr);
    EXPECT_FALSE(light->IsSelected());

    // The selection is cleared before the filters are deleted, so that no deleted filter remains
    // selected.
    core_->SelectFilter(nullptr, true);
    objects.DeleteAll();
    Pump();
}

TEST_F(BtmHalfPanelTest, TimeRefreshFillsTheTimeCache) {
    const int frame = line_->currentFrame;
    line_->currentFrame = 50;
    // Changing currentFrame is just an assignment; the refresh command is what brings the cache up
    // to date.
    SendMenuEvent(frame_, ID_REFRESH_TIME_CONTROLS);
    Pump();
    // The cursor time is a fraction of the scene: with a length of 100, frame 50 gives 0.5.
    // Writing 50.0 keeps the division from being done in integers.
    EXPECT_DOUBLE_EQ(ParamTimeCache.cursorTime, 50.0 / line_->SceneLength());
    EXPECT_EQ(ParamTimeCache.workAreaEnd, line_->TimeWorkAreaMax.value);
    line_->currentFrame = frame;
}

}  // namespace
