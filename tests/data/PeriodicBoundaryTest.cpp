/*
 * Exercises the periodic cell: three base vectors and a size factor per axis, from which the
 * periods, the drawn box edges and the orthogonality answer are derived. The fixture puts the cell
 * back to its defaults before each test, which then changes it through its public values, a fit to
 * frame bounds or lines of text. Floats are compared exactly, so the inputs are small numbers
 * whose products and differences have no rounding.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "data/PeriodicBoundary.h"

namespace {

using Point = std::array<float, 3>;

class PeriodicBoundaryTest : public ::testing::Test {
protected:
    void SetUp() override { cell.InitConfig(); }

    void SetVector(int which, float x, float y, float z) {
        cell.PeriodicBaseVector[which].values[0] = x;
        cell.PeriodicBaseVector[which].values[1] = y;
        cell.PeriodicBaseVector[which].values[2] = z;
    }
    // Copies the vector into an array, so that one EXPECT_EQ compares all three components.
    Point Vector(int which) const {
        const float* v = cell.PeriodicBaseVector[which].values;
        return {v[0], v[1], v[2]};
    }

    PeriodicBoundary_cls cell;
};

TEST_F(PeriodicBoundaryTest, DefaultsAreTheCubeOfEdgeTenWrittenAsBareLinesInOrder) {
    // The text is compared whole, which fixes the order of the items, the six decimals and the
    // line feed after the last line; the reading loop in the last test depends on that line feed.
    EXPECT_EQ(cell.ToText(),
              "PeriodicType=0\n"
              "PeriodicSize=1.000000 1.000000 1.000000\n"
              "PeriodicEffect=0\n"
              "PeriodicBaseVector0=10.000000 0.000000 0.000000\n"
              "PeriodicBaseVector1=0.000000 10.000000 0.000000\n"
              "PeriodicBaseVector2=0.000000 0.000000 10.000000\n");
    EXPECT_TRUE(cell.Group.name.empty());
    EXPECT_TRUE(cell.IsOrthogonal());
    EXPECT_EQ(cell.AxisPeriods(), (Point{10, 10, 10}));

    // The order of the edges is part of what is checked: edge 5 must end at the corner opposite
    // the origin, which the size factor test uses to read off the drawn extent.
    const auto edges = cell.BoxEdges();
    const Point o{0, 0, 0}, a{10, 0, 0}, ab{10, 10, 0}, abc{10, 10, 10}, c{0, 0, 10};
    EXPECT_EQ(edges[0].from, o);
    EXPECT_EQ(edges[0].to, a);
    EXPECT_EQ(edges[1].to, ab);
    EXPECT_EQ(edges[5].to, abc);
    EXPECT_EQ(edges[8].from, o);
    EXPECT_EQ(edges[8].to, c);
    // Every corner of the cube is reached by three edges.
    for (const Point& corner : {o, a, ab, abc, c}) {
        // Counts either end of an edge, so its direction does not matter. Twelve edges have 24
        // ends, shared by 8 corners: 3 each.
        int touching = 0;
        for (const auto& edge : edges) touching += (edge.from == corner) + (edge.to == corner);
        EXPECT_EQ(touching, 3);
    }
}

TEST_F(PeriodicBoundaryTest, SizeFactorsScaleThePeriodsPerAxisAndTheDrawnCellByXAlone) {
    // The x period becomes 10 * 2 = 20 and the others stay at 10, yet the drawn cell doubles along
    // all three axes.
    cell.PeriodicSize.values[0] = 2.0f;
    EXPECT_EQ(cell.AxisPeriods(), (Point{20, 10, 10}));
    const auto edges = cell.BoxEdges();
    EXPECT_EQ(edges[5].to, (Point{20, 20, 20}));

    // The x factor goes back to 1 first, as it would still scale the drawn cell. The z factor then
    // changes only the z period, 10 * 3 = 30.
    cell.PeriodicSize.values[0] = 1.0f;
    cell.PeriodicSize.values[2] = 3.0f;
    EXPECT_EQ(cell.AxisPeriods(), (Point{10, 10, 30}));
    EXPECT_EQ(cell.BoxEdges()[5].to, (Point{10, 10, 10}));
}

TEST_F(PeriodicBoundaryTest, OrthogonalOnlyWithoutOffAxisComponents) {
    struct Case {
        int vector;
        int component;
        bool orthogonal;
    };
    const Case cases[] = {
        {0, 1, false}, {0, 2, false}, {1, 0, false}, {1, 2, false}, {2, 0, false}, {2, 1, false},
        // The diagonal is not consulted, not even a zero edge.
        {0, 0, true}, {1, 1, true}, {2, 2, true},
    };
    for (const Case& c : cases) {
        cell.InitConfig();
        SetVector(0, 10, 0, 0);
        SetVector(1, 0, 10, 0);
        SetVector(2, 0, 0, 10);
        // Changes one component per case: {0, 1} makes vector 0 (10, 0.5, 0), which is not
        // orthogonal, while {1, 1} makes vector 1 all zero, which still counts as orthogonal.
        cell.PeriodicBaseVector[c.vector].values[c.component] = c.component == c.vector ? 0.0f : 0.5f;
        EXPECT_EQ(cell.IsOrthogonal(), c.orthogonal) << c.vector << "," << c.component;
    }
}

TEST_F(PeriodicBoundaryTest, CalibrationFitsTheEdgesToTheFrameBounds) {
    // Both values are set to see what calibration touches: the off-axis 0.5 must be cleared, the
    // size factor 4 must survive.
    cell.PeriodicSize.values[1] = 4.0f;
    SetVector(0, 10, 0, 0.5f);

    FrameBounds bounds;
    bounds.xmin = -5;
    bounds.xmax = 5;
    bounds.ymin = 0;
    bounds.ymax = 2;
    bounds.zmin = 1;
    bounds.zmax = 1;
    // Each edge is max - min on its own axis: 5 - (-5) = 10, 2 - 0 = 2, and 1 - 1 = 0, so a flat
    // axis gives a zero vector.
    EXPECT_TRUE(cell.CalibrateFromData(&bounds));
    EXPECT_EQ(Vector(0), (Point{10, 0, 0}));
    EXPECT_EQ(Vector(1), (Point{0, 2, 0}));
    EXPECT_EQ(Vector(2), (Point{0, 0, 0}));
    EXPECT_EQ(cell.PeriodicSize.values[1], 4.0f);

    // A displayed frame without particles has the bounds -10..10 on every axis.
    const FrameBounds empty{-10, 10, -10, 10, -10, 10};
    cell.CalibrateFromData(&empty);
    EXPECT_EQ(Vector(0), (Point{20, 0, 0}));
    EXPECT_EQ(Vector(1), (Point{0, 20, 0}));
    EXPECT_EQ(Vector(2), (Point{0, 0, 20}));

    // No displayed frame: nothing changes.
    EXPECT_FALSE(cell.CalibrateFromData(nullptr));
    EXPECT_EQ(Vector(0), (Point{20, 0, 0}));
}

TEST_F(PeriodicBoundaryTest, BareLinesAnywhereSetTheirItemOnly) {
    // The return value tells whether the line was one of the cell's items; an unknown key gives
    // false.
    EXPECT_TRUE(cell.ReadLine("PeriodicBaseVector1=0 20 0"));
    EXPECT_EQ(Vector(1), (Point{0, 20, 0}));
    EXPECT_EQ(Vector(0), (Point{10, 0, 0}));
    EXPECT_EQ(Vector(2), (Point{0, 0, 10}));
    EXPECT_FALSE(cell.ReadLine("SomethingElse=3"));

    cell.ReadLine("PeriodicType=2");
    cell.ReadLine("PeriodicEffect=1");
    cell.ReadLine("PeriodicSize=2 3 4");
    // The copy starts from the defaults, so the changed type, effect and size can reach it only
    // through the lines read below.
    PeriodicBoundary_cls copy;
    copy.InitConfig();
    std::string text = cell.ToText();
    for (std::size_t at = 0; at < text.size();) {
        // Needs a line feed after every line: without the last one, find would return npos, end +
        // 1 would wrap to 0 and the loop would start over.
        const std::size_t end = text.find('\n', at);
        copy.ReadLine(text.substr(at, end - at));
        at = end + 1;
    }
    EXPECT_EQ(copy.ToText(), text);
    EXPECT_EQ(copy.PeriodicType.value, static_cast<unsigned>(PERIODIC_XYZ));
    EXPECT_STREQ(PeriodicModeLabel(copy.PeriodicType.value), "Periodic in xyz space");
    EXPECT_STREQ(PeriodicEffectLabel(copy.PeriodicEffect.value), "Force velocity to be 0");
    // A value outside the known modes gives an empty string, not a null pointer, which
    // EXPECT_STREQ tells apart.
    EXPECT_STREQ(PeriodicModeLabel(7), "");
}

}  // namespace
