// The curve panel without a window: pixel mapping, the constrained key drag, the hit test
// and the ends of the three left drags, zoom and pan of the value range (a zoom step never
// empties the range), the fitted range, sampling that leaves edited values alone, the
// keyboard's component choice and the key inserted at the cursor.
#include <gtest/gtest.h>

#include "params/GraphPanelModel.h"
#include "params/TimeLine.h"
#include "tests/params/ParamGroupTestSupport.h"

namespace {

using grouptest::GroupTest;
using grouptest::SetKeys;
using grouptest::XYZ;
using paramtest::Positions;

TEST(GraphPanelDrag, ConstrainDragHoldsNearAxisDragsToOneAxis) {
    struct Case {
        int dx, dy;
        bool velocity;
        int wantDx, wantDy;
    };
    const Case cases[] = {
        {40, 8, false, 40, 0},     // about 11 degrees: time only
        {100, 20, false, 100, 0},  // beyond 50 across, |dy| <= 24: time only
        {40, 30, false, 40, 30},   // both
        {-40, -8, false, -40, 0},  // leftwards and up, near horizontal
        {8, 40, false, 0, 40},     // near vertical: value only
        {20, 100, false, 0, 100},  // beyond 50 down, |dx| <= 24: value only
        {100, 100, false, 100, 100},
        {0, 0, false, 0, 0},
        {40, 8, true, 0, 0},       // velocity mode never moves in time
        {40, 30, true, 0, 30},
    };
    for (const Case& c : cases) {
        const GraphPanelModel::Offset o = GraphPanelModel::ConstrainDrag(c.dx, c.dy, c.velocity);
        EXPECT_EQ(o.dx, c.wantDx) << c.dx << ", " << c.dy << (c.velocity ? " velocity" : "");
        EXPECT_EQ(o.dy, c.wantDy) << c.dx << ", " << c.dy << (c.velocity ? " velocity" : "");
    }
}

TEST(GraphPanelRange, FittedRangesAndZoomSteps) {
    float low = 0, high = 0;
    GraphPanelModel::FitValueRange(0.3, 0.3, low, high);  // a flat curve: one unit around it
    EXPECT_FLOAT_EQ(low, -0.2f);
    EXPECT_FLOAT_EQ(high, 0.8f);
    GraphPanelModel::FitValueRange(0.0, 1.0, low, high);  // 5 % margin
    EXPECT_FLOAT_EQ(low, -0.025f);
    EXPECT_FLOAT_EQ(high, 1.025f);

    GraphPanelModel panel;
    panel.valueMin = 0.0;
    panel.valueMax = 1.0;
    panel.ZoomValueRange(2);   // out: x 1.4
    panel.ZoomValueRange(-2);  // in: x 0.6
    EXPECT_NEAR(panel.valueMax - panel.valueMin, 0.84, 1e-12);
    EXPECT_NEAR(panel.valueMin + panel.valueMax, 1.0, 1e-12);  // about the centre
    EXPECT_DOUBLE_EQ(panel.valueClampMin, panel.valueMin);
    EXPECT_DOUBLE_EQ(panel.valueClampMax, panel.valueMax);

    // Five wheel steps in, or a fast drag, would make the factor 0 or negative; one event
    // scales by 0.1 at the least.
    for (double amount : {-5.0, -7.5, -100.0}) {
        panel.valueMin = -1.0;
        panel.valueMax = 3.0;
        panel.ZoomValueRange(amount);
        EXPECT_NEAR(panel.valueMax - panel.valueMin, 0.4, 1e-12) << amount;
        EXPECT_NEAR(panel.valueMin, 0.8, 1e-12) << amount;
    }

    panel.PanValueRange(0.25);
    EXPECT_NEAR(panel.valueMin, 0.55, 1e-12);
    EXPECT_NEAR(panel.valueClampMax, 0.95, 1e-12);
}

TEST(GraphPanelMapping, PixelsAndTimesAcrossThePanel) {
    GraphPanelModel panel;
    panel.panelWidth = 102;  // 100 inner columns and rows
    panel.panelHeight = 102;
    EXPECT_EQ(panel.TimeToColumn(0.0), 1);
    EXPECT_EQ(panel.TimeToColumn(1.0), 101);
    EXPECT_DOUBLE_EQ(panel.ColumnToTime(51), 0.505);
    EXPECT_DOUBLE_EQ(panel.ColumnToTime(-40), 0.0);  // clamped
    EXPECT_DOUBLE_EQ(panel.ColumnToTime(500), 1.0);
    EXPECT_EQ(panel.ValueToRow(0.0), 101);  // valueMin at h - 1
    EXPECT_EQ(panel.ValueToRow(1.0), 1);    // valueMax at 1
    EXPECT_DOUBLE_EQ(panel.RowToValue(51), 0.5);
    EXPECT_DOUBLE_EQ(panel.RowToValue(-49), 1.5);  // not clamped
    EXPECT_DOUBLE_EQ(panel.ClampValue(1.5), 1.0);
    // A range of no size and a panel without room map without dividing by zero.
    panel.valueMax = panel.valueMin;
    panel.panelWidth = 0;
    EXPECT_EQ(panel.ValueToRow(0.5), std::numeric_limits<int>::min());
    EXPECT_DOUBLE_EQ(panel.ColumnToTime(0), 0.0);
}

class GraphPanelEditTest : public GroupTest {
protected:
    GraphPanelEditTest() : group("Obj Translate", 1, {"x"}, 0x2, true) {}
    void SetUp() override {
        GroupTest::SetUp();
        SetKeys(group.tracks[0], {{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}});
        line.SetSceneLength(100);
        panel.group = &group;
        panel.timeLine = &line;
        panel.panelWidth = 102;
        panel.panelHeight = 102;
        panel.cursorX = 1;
    }
    // A left press at a pixel, as the panel's mouse handler makes it.
    int Press(int x, int y, bool add) {
        panel.mouseX = panel.pressX = x;
        panel.mouseY = panel.pressY = y;
        panel.mouseTime = panel.pressTime = panel.ColumnToTime(x);
        panel.mouseValue = panel.pressValue = panel.ClampValue(panel.RowToValue(y));
        return panel.HitTest(add, false);
    }
    void MoveTo(int x, int y) {
        panel.mouseX = x;
        panel.mouseY = y;
        panel.mouseTime = panel.ColumnToTime(x);
        panel.mouseValue = panel.ClampValue(panel.RowToValue(y));
    }
    ParamKey& Key(int i) { return group.tracks[0].keys[static_cast<std::size_t>(i)]; }

    ParamGroup_cls group;
    TimeLine_cls line;
    GraphPanelModel panel;
};

TEST_F(GraphPanelEditTest, PressesPickKeysOrStartTheCursorOrRectangleDrag) {
    EXPECT_EQ(Press(51, 51, false), 1);  // the key at 0.5 gets selected
    EXPECT_TRUE(Key(1).selected);
    EXPECT_FALSE(panel.draggingCursor || panel.selectingRect);

    group.tracks[0].pickedKey = -1;
    EXPECT_EQ(Press(52, 50, false), 0);  // a selected key under the mouse stays selected
    EXPECT_EQ(group.tracks[0].pickedKey, 1);

    EXPECT_EQ(Press(11, 11, true), 0);  // Shift on empty space keeps the selection
    EXPECT_TRUE(Key(1).selected);
    EXPECT_TRUE(panel.selectingRect);
    panel.selectingRect = false;

    EXPECT_EQ(Press(1, 101, true), 1);  // Shift adds the key under the mouse
    EXPECT_TRUE(Key(0).selected && Key(1).selected);

    panel.cursorX = 30;
    EXPECT_EQ(Press(34, 20, false), 1);  // beside the cursor line: the cursor drag
    EXPECT_TRUE(panel.draggingCursor);
    EXPECT_FALSE(Key(0).selected || Key(1).selected);
    panel.draggingCursor = false;
    EXPECT_EQ(Press(36, 60, false), 1);
    EXPECT_TRUE(panel.selectingRect);

    MoveTo(80, 30);  // the rectangle 0.355..0.795 x 0.41..0.71 over the middle key
    panel.EndRectangle();
    EXPECT_FALSE(panel.selectingRect);
    EXPECT_FALSE(Key(0).selected || Key(2).selected);
    EXPECT_TRUE(Key(1).selected);
}

TEST_F(GraphPanelEditTest, KeyDragsMoveByTheConstrainedOffsetInOneStep) {
    panel.snapKeys = true;
    ASSERT_EQ(Press(51, 51, false), 1);
    MoveTo(91, 59);  // 40 right, 8 down: time only, onto a whole frame
    panel.EndKeyDrag();
    EXPECT_EQ(Positions(group.tracks[0]), (std::vector<double>{0.0, 0.9, 1.0}));
    EXPECT_DOUBLE_EQ(Key(1).value, 0.5);
    UndoCommand();
    EXPECT_EQ(Positions(group.tracks[0]), (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_DOUBLE_EQ(Key(1).value, 0.5);

    Press(51, 51, false);
    ASSERT_TRUE(Key(1).selected);
    MoveTo(91, 21);  // 40 right, 30 up: both
    panel.EndKeyDrag();
    EXPECT_DOUBLE_EQ(Key(1).position, 0.9);
    EXPECT_NEAR(Key(1).value, 0.8, 1e-9);
}

TEST_F(GraphPanelEditTest, VelocityDragsChangeSlopesOnly) {
    SetKeys(group.tracks[0], {{0.0, 0.0}, {0.5, 0.5, KEY_HERMITE, 0.5}, {1.0, 1.0}});
    panel.velocityMode = true;
    ASSERT_EQ(Press(51, 51, false), 1);  // the displayed value is the slope 0.5
    MoveTo(91, 51);                      // horizontal: nothing
    panel.EndKeyDrag();
    EXPECT_DOUBLE_EQ(Key(1).position, 0.5);
    EXPECT_DOUBLE_EQ(Key(1).slope, 0.5);
    MoveTo(51, 31);  // 20 rows up: the slope by 0.2
    panel.EndKeyDrag();
    EXPECT_DOUBLE_EQ(Key(1).position, 0.5);
    EXPECT_NEAR(Key(1).slope, 0.7, 1e-9);
}

TEST_F(GraphPanelEditTest, ReleasedCursorGoesToAWholeFrame) {
    struct Case {
        int column;
        bool snap;
        double time;
    };
    // Column 47 reads 0.465: frame trunc(46.5 + 0.1) = 46. Column 60 reads 0.595: 59.
    for (const Case& c : {Case{47, true, 0.46}, Case{60, true, 0.59}, Case{47, false, 0.465},
                          Case{-20, true, 0.0}, Case{400, true, 1.0}}) {
        panel.cursorX = c.column;
        panel.draggingCursor = true;
        panel.snapCursor = c.snap;
        panel.EndCursorDrag();
        EXPECT_FALSE(panel.draggingCursor);
        EXPECT_NEAR(panel.CursorTime(), c.time, 0.006) << c.column;
        EXPECT_EQ(panel.cursorX, panel.TimeToColumn(c.time)) << c.column;
    }
    // A scene without length counts as frame 0.
    line.SetSceneLength(0);
    panel.cursorX = 60;
    panel.snapCursor = true;
    panel.EndCursorDrag();
    EXPECT_EQ(panel.cursorX, 1);
}

TEST_F(GraphPanelEditTest, SamplingLeavesEditedValuesAlone) {
    group.tracks[0].currentValue = 0.77;  // typed in a form, not keyed
    for (bool velocity : {false, true}) {
        panel.velocityMode = velocity;
        int columns = 0;
        panel.SampleColumns([&](int, const std::vector<double>& values) {
            ++columns;
            EXPECT_EQ(values.size(), 1u);
        });
        EXPECT_EQ(columns, 102);  // every column of a narrow panel
        panel.SampleCurves();
        EXPECT_DOUBLE_EQ(group.tracks[0].currentValue, 0.77);
    }
    panel.velocityMode = false;
    panel.SampleCurves();
    EXPECT_DOUBLE_EQ(panel.sampledMin, 0.0);
    EXPECT_DOUBLE_EQ(panel.sampledMax, 1.0);
    panel.panelWidth = 480;
    EXPECT_EQ(panel.SamplingStep(), 2);
    panel.panelWidth = 641;
    EXPECT_EQ(panel.SamplingStep(), 4);
}

TEST_F(GraphPanelEditTest, RescaleOfFlatAndFullCurves) {
    ParamGroup_cls xyz("Obj Scale", 3, XYZ(), 0x2, true);
    SetKeys(xyz.tracks[0], {{0.0, 0.3}, {1.0, 0.3}});
    SetKeys(xyz.tracks[1], {{0.0, 0.3}, {1.0, 0.3}});
    SetKeys(xyz.tracks[2], {{0.0, 0.3}, {1.0, 0.3}});
    panel.group = &xyz;
    panel.timeMin = -0.025;  // the editor's window reaches past both ends
    panel.timeMax = 1.025;
    float low = 0, high = 0;
    panel.SampleCurves();
    GraphPanelModel::FitValueRange(panel.sampledMin, panel.sampledMax, low, high);
    EXPECT_FLOAT_EQ(low, -0.2f);
    EXPECT_FLOAT_EQ(high, 0.8f);

    SetKeys(xyz.tracks[1], {{0.0, 0.0}, {1.0, 1.0}});
    panel.SampleCurves();
    GraphPanelModel::FitValueRange(panel.sampledMin, panel.sampledMax, low, high);
    EXPECT_FLOAT_EQ(low, -0.025f);
    EXPECT_FLOAT_EQ(high, 1.025f);
}

TEST_F(GraphPanelEditTest, ComponentKeysChooseOneComponentThenAll) {
    ParamGroup_cls xyz("Obj Scale", 3, XYZ(), 0x2, true);
    panel.group = &xyz;
    struct Step {
        int key;
        int selected;
    };
    for (const Step& s : {Step{'X', 0}, Step{'X', -1}, Step{'Y', 1}, Step{'Z', 2}, Step{'Q', -1}, Step{'R', -1}}) {
        panel.SelectComponentByKey(s.key);
        EXPECT_EQ(xyz.selectedComponent, s.selected) << static_cast<char>(s.key);
    }
    panel.colourMode = true;
    for (const Step& s : {Step{'A', 3}, Step{'R', 0}, Step{'R', -1}, Step{'X', -1}}) {
        panel.SelectComponentByKey(s.key);
        EXPECT_EQ(xyz.selectedComponent, s.selected) << static_cast<char>(s.key);
    }
}

TEST_F(GraphPanelEditTest, InsertedKeyTakesTheCurveAtTheCursor) {
    panel.cursorX = 26;  // 0.255
    panel.snapCursor = false;
    panel.InsertKeyAtCursor();
    EXPECT_EQ(Positions(group.tracks[0]), (std::vector<double>{0.0, 0.255, 0.5, 1.0}));
    EXPECT_DOUBLE_EQ(Key(1).value, 0.255);
    EXPECT_TRUE(Key(1).selected);
    EXPECT_FALSE(Key(2).selected);
    UndoCommand();
    EXPECT_EQ(Positions(group.tracks[0]), (std::vector<double>{0.0, 0.5, 1.0}));

    panel.snapCursor = true;  // to the whole frame 25
    panel.InsertKeyAtCursor();
    EXPECT_EQ(Positions(group.tracks[0]), (std::vector<double>{0.0, 0.25, 0.5, 1.0}));
}

}  // namespace
