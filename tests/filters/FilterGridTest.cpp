// The Grid filter without a display: the lines and labels of a range, the settings and
// their block, the level ranges of both forms, the axis labels handed to the Text part,
// and the POV-Ray tubes (byte for byte, and rendered by the real povray).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "filters/FilterGrid.h"
#include "filters/FilterText.h"
#include "render/ColorCurve.h"
#include "tests/filters/FilterTestSupport.h"
#include "tests/support/PovRender.h"
#include "viewmodel/Pose.h"

// Ranges as the failures show them.
void PrintTo(const GridRange& range, std::ostream* out) {
    *out << "(" << range.min << ", " << range.max << ", " << range.step << ")";
}

namespace {

// Drops the positions but keeps the order, so one comparison checks both the wording of the labels
// and the sequence they were added in.
std::vector<std::string> Texts(const GridLabelList& labels) {
    std::vector<std::string> texts;
    for (const GridLabel& label : labels) texts.push_back(label.text);
    return texts;
}

// Steps on by one character after each match, so overlapping matches count too: "aa" is found
// twice in "aaa". Patterns that end in a line break or an opening bracket, as used below, cannot
// overlap themselves.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Sets only the direction and leaves the rest of the pose at its defaults. The vector is not
// normalised, so callers rely on the signs of its components and not on its length.
Pose LookingAlong(double x, double y, double z) {
    Pose camera;
    camera.orientation.direction[0] = x;
    camera.orientation.direction[1] = y;
    camera.orientation.direction[2] = z;
    return camera;
}

// ---------------------------------------------------------------------------------------
// Lines and labels of one range

TEST(GridLines, DivisionsNeverCastAQuotientThatIsNotACount) {
    // Converting NaN, an infinity or a value outside int's range to int is undefined in C++, so
    // such quotients must be caught before the cast. Non-finite, zero and negative input gives 1,
    // while the finite 1 / 1e-12 is far too large and is held at kMaxGridDivisions. Ordinary
    // cases: 2 / 0.1 gives 20, 1 / 0.3 gives 3, and 0.5 / 1 is raised to 1.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double extent, step;
        int divisions;
    } cases[] = {
        {2, 0.1, 20},  {1, 1, 1},     {1, 0.3, 3},       {10, 2, 5},
        {1, 0, 1},     {0, 0, 1},     {1, nan, 1},       {nan, 1, 1},  {inf, 1, 1},
        {1, -0.5, 1},  {-2, 1, 1},    {1, 1e-12, kMaxGridDivisions}, {0.5, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GridDivisions(c.extent, c.step), c.divisions) << c.extent << " / " << c.step;
    }
}

// A plane grid is two families of parallel lines stored one after the other, each with one line
// more than there are divisions. With n = 20 that is 21 lines per family and 42 segments. A count
// below 1 is treated as 1, which leaves the two end lines.
TEST(GridLines, PlaneFamiliesTable) {
    const struct {
        const char* name;
        double a, b;
        int n;
        std::size_t perFamily;
        double last;
    } cases[] = {
        {"-1..1 in 20, the last line at b despite rounding", -1, 1, 20, 21, 1},
        {"0..1 in 3", 0, 1, 3, 4, 1},
        {"a = b: one line each", 0.5, 0.5, 20, 1, 0.5},
        {"a > b: no line", 1, -1, 4, 0, 0},
        {"a count of 0 is 1: a and b only", -1, 1, 0, 2, 1},
        {"a negative count is 1", -1, 1, -7, 2, 1},
        {"far from the origin", 1e9, 1e9 + 1, 10, 11, 1e9 + 1},
    };
    for (const auto& c : cases) {
        for (const GridPlane plane : {GRID_PLANE_XY, GRID_PLANE_YZ, GRID_PLANE_XZ}) {
            const std::vector<GridSegment> lines = GridPlaneSegments(plane, c.a, c.b, c.n, 0);
            ASSERT_EQ(lines.size(), 2 * c.perFamily) << c.name << " plane " << plane;
            // Without this skip, perFamily - 1 would wrap around in the unsigned type and the
            // lookups below would read an empty vector.
            if (c.perFamily == 0) continue;
            // The first line of a family lies at a, the last at b.
            const GridSegment& firstOfSecond = lines[c.perFamily];
            const GridSegment& lastOfFirst = lines[c.perFamily - 1];
            // Segments hold floats, so the expected ends are narrowed the same way. Near 1e9
            // neighbouring floats are 64 apart, so 1e9 and 1e9 + 1 become the same number; in that
            // case it is the count of 11 lines that tells a right result from a wrong one.
            const float a = static_cast<float>(c.a), b = static_cast<float>(c.b);
            const float last = static_cast<float>(c.last);
            switch (plane) {
                case GRID_PLANE_XY:  // (a, v, 0)-(b, v, 0), then (w, a, 0)-(w, b, 0)
                    EXPECT_EQ(std::vector<float>(lastOfFirst.from, lastOfFirst.from + 3), (std::vector<float>{a, last, 0}));
                    EXPECT_EQ(std::vector<float>(lastOfFirst.to, lastOfFirst.to + 3), (std::vector<float>{b, last, 0}));
                    EXPECT_EQ(std::vector<float>(firstOfSecond.to, firstOfSecond.to + 3), (std::vector<float>{a, b, 0}));
                    break;
                case GRID_PLANE_YZ:  // (0, v, a)-(0, v, b), then (0, a, w)-(0, b, w)
                    EXPECT_EQ(std::vector<float>(lastOfFirst.from, lastOfFirst.from + 3), (std::vector<float>{0, last, a}));
                    EXPECT_EQ(std::vector<float>(firstOfSecond.to, firstOfSecond.to + 3), (std::vector<float>{0, b, a}));
                    break;
                case GRID_PLANE_XZ:  // (v, 0, a)-(v, 0, b), then (a, 0, w)-(b, 0, w)
                    EXPECT_EQ(std::vector<float>(lastOfFirst.to, lastOfFirst.to + 3), (std::vector<float>{last, 0, b}));
                    EXPECT_EQ(std::vector<float>(firstOfSecond.to, firstOfSecond.to + 3), (std::vector<float>{b, 0, a}));
                    break;
            }
        }
    }
}

// The first axis of the plane changes fastest, so the corners come as (a, a), (b, a), (a, b), (b,
// b). The list doubles as the record of what is already labelled: a corner whose text is present
// is not added again.
TEST(GridLines, CornerLabelsInOrderOnceEach) {
    GridLabelList labels;
    AddGridCornerLabels(GRID_PLANE_XY, -1, 1, 0, labels);
    EXPECT_EQ(Texts(labels), (std::vector<std::string>{"(-1, -1, 0)", "(1, -1, 0)", "(-1, 1, 0)", "(1, 1, 0)"}));
    EXPECT_EQ(std::vector<float>(labels[1].position, labels[1].position + 3), (std::vector<float>{1, -1, 0}));
    // A grid drawn again adds nothing; a = b gives one corner.
    AddGridCornerLabels(GRID_PLANE_XY, -1, 1, 0, labels);
    EXPECT_EQ(labels.size(), 4u);
    GridLabelList single;
    // On a YZ plane the offset is the x value, so it comes first in the text.
    AddGridCornerLabels(GRID_PLANE_YZ, 2, 2, 0.5, single);
    EXPECT_EQ(Texts(single), (std::vector<std::string>{"(0.5, 2, 2)"}));
    // a > b draws no line but is still labelled; the offset goes on the third axis.
    GridLabelList reversed;
    AddGridCornerLabels(GRID_PLANE_XZ, 1, -1, 3, reversed);
    EXPECT_EQ(Texts(reversed), (std::vector<std::string>{"(1, 3, 1)", "(-1, 3, 1)", "(1, 3, -1)", "(-1, 3, -1)"}));
    // The values are those of the float positions.
    GridLabelList fine;
    AddGridCornerLabels(GRID_PLANE_XY, 0.1, 1.0 / 3.0, 0, fine);
    EXPECT_EQ(fine[0].text, "(0.1, 0.1, 0)");
    // Six significant digits are written, which hides the float error: 1/3 shows as 0.333333 and
    // the float nearest 0.1 still shows as 0.1.
    EXPECT_EQ(fine[3].text, "(0.333333, 0.333333, 0)");
    EXPECT_TRUE(LabelListContains(fine, "(0.1, 0.1, 0)"));
    // Whole texts are compared, so a mere beginning of a label does not count as present.
    EXPECT_FALSE(LabelListContains(fine, "(0.1, 0.1, 0"));
}

TEST(GridLines, RingsSkipNegativeRadiiAndLabelEach) {
    // The divisions are laid over the whole range first and the negative radii dropped afterwards:
    // -1..1 in 4 gives -1, -0.5, 0, 0.5, 1, of which 0, 0.5 and 1 remain. Equal ends give a single
    // ring, and a range wholly below zero gives none.
    EXPECT_EQ(PolarRingRadii(-1, 1, 4), (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(PolarRingRadii(-2, 2, 4), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(PolarRingRadii(1, 1, 4), (std::vector<double>{1}));
    EXPECT_TRUE(PolarRingRadii(-3, -1, 2).empty());
    const GridLabel zero = RingLabel(0);
    EXPECT_EQ(zero.text, "0");
    const GridLabel half = RingLabel(0.5);
    EXPECT_EQ(half.text, "0.5");
    EXPECT_EQ(std::vector<float>(half.position, half.position + 3), (std::vector<float>{0.5f, 0, 0}));
}

// Each axis picks its faces by the sign of the view direction: a negative component takes the low
// end, a positive one the high end, and zero takes both. For (0.5, -0.25, 1) that is x = 2, y = -1
// and z = 2, listed in the order XY, YZ, XZ.
TEST(GridLines, CubeFacesFollowTheViewDirectionAndShareCorners) {
    const struct {
        const char* name;
        double direction[3];
        std::vector<std::pair<GridPlane, double>> faces;
        std::size_t corners;
    } cases[] = {
        {"looking down -z", {0, 0, -1},
         {{GRID_PLANE_XY, -1}, {GRID_PLANE_YZ, -1}, {GRID_PLANE_YZ, 2}, {GRID_PLANE_XZ, -1}, {GRID_PLANE_XZ, 2}},
         8},
        {"three components", {0.5, -0.25, 1}, {{GRID_PLANE_XY, 2}, {GRID_PLANE_YZ, 2}, {GRID_PLANE_XZ, -1}}, 7},
        {"three negative", {-1, -1, -1}, {{GRID_PLANE_XY, -1}, {GRID_PLANE_YZ, -1}, {GRID_PLANE_XZ, -1}}, 7},
    };
    for (const auto& c : cases) {
        const std::vector<GridFace> faces = GridBoxFaces(-1, 2, c.direction);
        std::vector<std::pair<GridPlane, double>> got;
        GridLabelList labels;
        for (const GridFace& face : faces) {
            got.emplace_back(face.plane, face.offset);
            // One list serves all faces, so shared corners are stored once. Three faces that meet
            // in a point have 12 corners but only 7 different ones, the box's far corner being
            // left out; five faces reach all 8.
            AddGridCornerLabels(face.plane, -1, 2, face.offset, labels);
        }
        EXPECT_EQ(got, c.faces) << c.name;
        EXPECT_EQ(labels.size(), c.corners) << c.name;
    }
}

// ---------------------------------------------------------------------------------------
// The filter

class GridTest : public filtertest::FilterListsTest {
protected:
    void SetUp() override {
        FilterListsTest::SetUp();
        RecordEditHistory = false;
        grid = &static_cast<FilterGrid_cls&>(Add(FILTER_GRID));
    }
    FilterGridData_cls& Data() { return *grid->GridData(); }
    // Starts from an empty string on each call, so the texts of successive calls can be compared
    // without adding up. The default pose is enough for the types whose output does not depend on
    // the camera.
    std::string Pov(const Pose& camera = Pose(), bool shifted = false, const std::string& indent = "") {
        std::string out;
        grid->WritePov(out, shifted, indent, camera);
        return out;
    }

    FilterGrid_cls* grid = nullptr;
};

TEST_F(GridTest, NewGridSettingsInOrderAndItsBlockReadBackUnchanged) {
    FilterGridData_cls& data = Data();
    // With a start position of 0, rfind can match only at the beginning, which makes this a test
    // for the prefix.
    EXPECT_EQ(data.FilterName.valueText.rfind("Grid", 0), 0u) << data.FilterName.valueText;
    const std::string items = data.ItemLinesText();
    std::size_t at = 0;
    // Each search starts behind the previous hit, so the loop checks the order of the items as
    // well as their presence. The line break in front ties a key to the start of a line. Values
    // are matched as prefixes: "GridMin=-1" also accepts further decimals.
    for (const char* key : {"GridType=0", "GridMin=-1", "GridMax=", "GridLineNum=20", "GridCoord=1", "GridAxis=0",
                            "GridUseString=0", "GridString=0", "GridAxisXMin=-X", "GridAxisXMax=+X",
                            "GridAxisYMin=-Y", "GridAxisYMax=+Y", "GridAxisZMin=-Z", "GridAxisZMax=+Z",
                            "WidthLine=4", "CastShadow=0"}) {
        const std::size_t found = items.find(std::string("\n") + key, at);
        ASSERT_NE(found, std::string::npos) << key << " in\n" << items;
        at = found + 1;
    }
    float colour[4];
    data.LineColor(0, colour);
    EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float>{0.5f, 0.5f, 0.5f, 1.0f}));
    // The step comes from the line count: (1 - (-1)) / 20 = 0.1.
    EXPECT_EQ(grid->BuildRanges(), (std::vector<GridRange>{{-1, 1, 0.1}}));
    EXPECT_EQ(grid->labelText->TextData()->TextAdjustType.value, static_cast<std::uint32_t>(TEXT_ADJUST_CONSTANT));

    // Every value set here differs from the default, so a setting lost on the way through the
    // project text cannot pass unnoticed. The colour 0.25 is exact in binary, which allows the
    // plain comparison after reading.
    data.GridType.value = GRID_CIRCLE;
    data.GridUseString.value = true;
    data.GridString.valueText = "0-10-2,20-40-10";
    data.GridAxisXMin.valueText = "left";
    data.texture.WidthLine.value = 7;
    data.colorParams[0]->ConstantColor.values[0] = 0.25f;
    const std::string text = ProjectText();
    lists[1]->DeleteAll();
    ReadProject(text);
    ASSERT_EQ(lists[1]->Count(), 1);
    auto& read = static_cast<FilterGrid_cls&>(*lists[1]->At(0));
    FilterGridData_cls& back = *read.GridData();
    EXPECT_EQ(back.GridType.value, static_cast<std::uint32_t>(GRID_CIRCLE));
    EXPECT_EQ(back.GridString.valueText, "0-10-2,20-40-10");
    EXPECT_EQ(back.GridAxisXMin.valueText, "left");
    EXPECT_EQ(back.texture.WidthLine.value, 7);
    EXPECT_EQ(back.colorParams[0]->ConstantColor.values[0], 0.25f);
    EXPECT_TRUE(back.keptItemLines.empty()) << back.keptItemLines;
    EXPECT_TRUE(back.keptGroupLines.empty()) << back.keptGroupLines;
    EXPECT_EQ(ProjectText(), text);
}

// Commas separate ranges and minus signs separate start, end and step, but a minus where a number
// is due is its sign: "-1-1-0.25" reads as -1, 1 and 0.25. A lone number is both start and end,
// and a missing step is 1. In "x-y-z" there is no earlier range to take values from, so all three
// are 0; "nan" and "inf" are not accepted as numbers and leave 0 in the same way. The final comma
// of "1-2-0.5,," opens no further range, so two result and not three.
TEST_F(GridTest, RangeTextsTable) {
    const struct {
        const char* text;
        std::vector<GridRange> ranges;
    } cases[] = {
        {"0-10-2,20-40-10", {{0, 10, 2}, {20, 40, 10}}},
        {"5", {{5, 5, 1}}},
        {"-1-1-0.25", {{-1, 1, 0.25}}},
        {" -2 - 3 ", {{-2, 3, 1}}},
        {"0.5-1.5-0.1", {{0.5, 1.5, 0.1}}},
        // A part without a number keeps the value read at its place in the range before.
        {"0-10-2,x-20-y", {{0, 10, 2}, {0, 20, 2}}},
        {"x-y-z", {{0, 0, 0}}},
        // An empty field keeps start and end; its step is the missing step's 1.
        {"1-2-0.5,,", {{1, 2, 0.5}, {1, 2, 1}}},
        {"1-nan-inf", {{1, 0, 0}}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(FilterGrid_cls::ParseRanges(c.text), c.ranges) << '"' << c.text << '"';
}

TEST_F(GridTest, TextRangesKeptAcrossASwitchAndParsedOnlyWhenTheTextChanges) {
    FilterGridData_cls& data = Data();
    data.GridUseString.value = true;
    data.GridString.valueText = "0-10-2,20-40-10";
    const std::vector<GridRange> parsed{{0, 10, 2}, {20, 40, 10}};
    EXPECT_EQ(grid->BuildRanges(), parsed);
    // The same text is not parsed again.
    grid->ranges[0].min = 99;
    EXPECT_EQ(grid->BuildRanges()[0].min, 99);
    data.GridUseString.value = false;
    data.GridMin.value = 0;
    data.GridMax.value = 4;
    // A line count of 0 is taken as 1, so the step is the whole extent, (4 - 0) / 1 = 4, and
    // nothing is divided by zero.
    data.GridLineNum.value = 0;
    EXPECT_EQ(grid->BuildRanges(), (std::vector<GridRange>{{0, 4, 4}}));
    data.GridUseString.value = true;
    // The numeric range 0..4 was built in between, yet the text's ranges come back complete, with
    // neither that range nor the 99 from above left in them.
    EXPECT_EQ(grid->BuildRanges(), parsed);
    data.GridString.valueText = "5";
    // The new text describes fewer ranges, so the list must shrink too; a second entry left from
    // the old text would show here.
    EXPECT_EQ(grid->BuildRanges(), (std::vector<GridRange>{{5, 5, 1}}));
}

TEST_F(GridTest, AxisLabelsByTypeAndTheirLabelListText) {
    FilterGridData_cls& data = Data();
    // AxisLabels takes no range itself and works from the ranges built last, so BuildRanges has to
    // run first, and again after GridMin or GridMax changes. Changing only the type between the
    // calls needs no rebuild.
    grid->BuildRanges();
    const GridLabelList xy = grid->AxisLabels();
    EXPECT_EQ(Texts(xy), (std::vector<std::string>{"+X", "-X", "+Y", "-Y"}));
    EXPECT_EQ(std::vector<float>(xy[1].position, xy[1].position + 3), (std::vector<float>{-1, 0, 0}));

    data.GridType.value = GRID_CARTESIAN_XZ;
    EXPECT_EQ(Texts(grid->AxisLabels()), (std::vector<std::string>{"+Z", "-Z", "+X", "-X"}));
    data.GridType.value = GRID_CUBIC;
    EXPECT_TRUE(grid->AxisLabels().empty());

    data.GridType.value = GRID_SPHERICAL;
    data.GridMin.value = 0;
    data.GridMax.value = 1;
    grid->BuildRanges();
    const GridLabelList sphere = grid->AxisLabels();
    // A sphere names the minus end first, whereas the plane types above start with the plus end.
    ASSERT_EQ(Texts(sphere), (std::vector<std::string>{"-X", "+X", "-Y", "+Y", "-Z", "+Z"}));
    // Labels come in pairs per axis, so i / 2 is the axis and an odd i the plus end. For i = 3
    // that is "+Y" with y = 1.1, a little outside the radius of 1, and the next axis, (1 + 1) % 3
    // = 2, must have z = 0.
    for (std::size_t i = 0; i < sphere.size(); ++i) {
        const float expected = (i % 2 ? 1.1f : -1.1f);
        EXPECT_FLOAT_EQ(sphere[i].position[i / 2], expected) << sphere[i].text;
        EXPECT_EQ(sphere[i].position[(i / 2 + 1) % 3], 0.0f) << sphere[i].text;
    }

    // The Text part reads back every label where it was put, at the label scale; text that
    // the list form would read as a comment, a position or a new line stays label text.
    GridLabelList labels = sphere;
    labels.push_back({"a|b http://x\nline", {0.5f, -2, 3}});
    const std::string listText = FilterGrid_cls::LabelListText(labels, 0.02f);
    EXPECT_EQ(listText.substr(0, listText.find('\n')), "-X | -1.100000,0.000000,0.000000 | 0.020000,0.020000,0.020000");
    const std::vector<TextLabel> read = FilterText_cls::ParseLabelList(listText);
    ASSERT_EQ(read.size(), labels.size());
    // Leaves out the last label, whose text is changed on purpose and is compared separately
    // below.
    for (std::size_t i = 0; i + 1 < labels.size(); ++i) {
        EXPECT_EQ(read[i].text, labels[i].text);
        EXPECT_EQ(std::vector<float>({read[i].x, read[i].y, read[i].z}),
                  std::vector<float>(labels[i].position, labels[i].position + 3));
        EXPECT_EQ(std::vector<float>({read[i].sx, read[i].sy, read[i].sz}), (std::vector<float>{0.02f, 0.02f, 0.02f}));
    }
    // The bar becomes the broken bar U+00A6, two bytes in UTF-8, the double slash gets a space
    // inside, and the line break becomes a space. The literal is split because a hex escape takes
    // in every hex digit that follows: joined up, the "b" would become part of the escape.
    EXPECT_EQ(read.back().text, "a\xC2\xA6"
                                "b http:/ /x line");
    EXPECT_EQ(std::vector<float>({read.back().x, read.back().y, read.back().z}), (std::vector<float>{0.5f, -2, 3}));
}

// ---------------------------------------------------------------------------------------
// POV-Ray

TEST(GridTubes, WriterTextsTable) {
    // Holds the exact text for each plane: n = 4 gives 5 tubes per family, while n = 0 and n = -3
    // both fall back to one division and 2 tubes per family. The column h is the offset along the
    // axis the plane does not span, as y = 2 for the XZ case.
    const struct {
        const char* name;
        GridPlane plane;
        double a, b;
        int n;
        double h;
        std::string text;
    } cases[] = {
        {"XY -1..1 in 4", GRID_PLANE_XY, -1, 1, 4, 0,
         "TUBEFIN(<-1,-1,0>,<1,-1,0>,0.01)\nTUBEFIN(<-1,-0.5,0>,<1,-0.5,0>,0.01)\nTUBEFIN(<-1,0,0>,<1,0,0>,0.01)\n"
         "TUBEFIN(<-1,0.5,0>,<1,0.5,0>,0.01)\nTUBEFIN(<-1,1,0>,<1,1,0>,0.01)\n"
         "TUBEFIN(<-1,-1,0>,<-1,1,0>,0.01)\nTUBEFIN(<-0.5,-1,0>,<-0.5,1,0>,0.01)\nTUBEFIN(<0,-1,0>,<0,1,0>,0.01)\n"
         "TUBEFIN(<0.5,-1,0>,<0.5,1,0>,0.01)\nTUBEFIN(<1,-1,0>,<1,1,0>,0.01)\n"},
        {"XZ at y = 2, n 0: the ends only", GRID_PLANE_XZ, 0, 1, 0, 2,
         "TUBEFIN(<0,2,0>,<0,2,1>,0.01)\nTUBEFIN(<1,2,0>,<1,2,1>,0.01)\n"
         "TUBEFIN(<0,2,0>,<1,2,0>,0.01)\nTUBEFIN(<0,2,1>,<1,2,1>,0.01)\n"},
        {"YZ at x = -0.25, n -3", GRID_PLANE_YZ, 0, 1, -3, -0.25,
         "TUBEFIN(<-0.25,0,0>,<-0.25,0,1>,0.01)\nTUBEFIN(<-0.25,1,0>,<-0.25,1,1>,0.01)\n"
         "TUBEFIN(<-0.25,0,0>,<-0.25,1,0>,0.01)\nTUBEFIN(<-0.25,0,1>,<-0.25,1,1>,0.01)\n"},
        {"a > b: nothing", GRID_PLANE_XY, 1, -1, 4, 0, ""},
        // Lines of zero length would stop POV-Ray ("Degenerate cylinder").
        {"a = b: nothing", GRID_PLANE_XY, 0.5, 0.5, 4, 0, ""},
    };
    // One writer serves every case and its prefix is still empty here, so the expected lines have
    // no indent.
    PovGridTubeWriter writer;
    for (const auto& c : cases) {
        std::string out;
        if (c.plane == GRID_PLANE_XY) writer.WritePovGridXY(out, c.a, c.b, c.n, c.h, 0.01f);
        if (c.plane == GRID_PLANE_XZ) writer.WritePovGridXZ(out, c.a, c.b, c.n, c.h, 0.01f);
        if (c.plane == GRID_PLANE_YZ) writer.WritePovGridYZ(out, c.a, c.b, c.n, c.h, 0.01f);
        EXPECT_EQ(out, c.text) << c.name;
    }
    writer.prefix = "\t\t";
    std::string out;
    writer.WritePovGridXY(out, 0, 1, 1, 0, 0.0125f);
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), "\t\tTUBEFIN(<0,0,0>,<1,0,0>,0.0125)\n");
}

TEST_F(GridTest, PovUnionPerRangeWithTheLineTexture) {
    FilterGridData_cls& data = Data();
    // One division leaves the outline of the square: two lines per family, four tubes.
    data.GridLineNum.value = 1;
    // Radius: line width 4 times the base 0.001.
    EXPECT_EQ(Pov(Pose(), false, "\t"),
              "\tunion {\n"
              "\t\tTUBEFIN(<-1,-1,0>,<1,-1,0>,0.004)\n\t\tTUBEFIN(<-1,1,0>,<1,1,0>,0.004)\n"
              "\t\tTUBEFIN(<-1,-1,0>,<-1,1,0>,0.004)\n\t\tTUBEFIN(<1,-1,0>,<1,1,0>,0.004)\n"
              "\ttexture{\n"
              "\t\tpigment{ rgb <0.500,0.500,0.500>}\n"
              "\t\tfinish { diffuse 0 specular 0 emission 1}\n"
              "\t}\n"
              "\tno_shadow\n"
              "}\n");
    // The colour at 1 with the line alpha; shadows when cast.
    data.texture.AlphaLine.value = 0.5f;
    data.texture.CastShadow.value = 1;
    const std::string faded = Pov();
    // An alpha below 1 turns the pigment from rgb into rgbt with a fourth component; the opaque
    // grid above writes plain rgb.
    EXPECT_NE(faded.find("pigment{ rgbt <0.500,0.500,0.500,0.500>}"), std::string::npos) << faded;
    EXPECT_EQ(faded.find("no_shadow"), std::string::npos);

    // A range each; a Circle writes tori of radius 0, 1 and 2 only, turned into x-y.
    data.GridType.value = GRID_CIRCLE;
    data.GridUseString.value = true;
    data.GridString.valueText = "-2-2-1,0-1-1";
    const std::string circles = Pov();
    EXPECT_EQ(Count(circles, "union {\n"), 2u);
    EXPECT_EQ(circles.substr(0, circles.find("\ttexture")),
              "union {\n\ttorus{0,0.004000}\n\ttorus{1,0.004000}\n\ttorus{2,0.004000}\n\trotate <90, 0, 0>\n");

    // A spherical range writes the wire sphere the view draws, of radius max - min: six
    // great circles through the z axis, then the parallels at -60 .. 60 degrees.
    data.GridType.value = GRID_SPHERICAL;
    // Radius 2 - 0 = 2. A parallel at angle t has radius 2 cos t and height 2 sin t: at 60 degrees
    // that is 1 and 1.73205, at 30 degrees 1.73205 and 1. The great circles stop at 150 degrees
    // because a turn of 180 would repeat the first one.
    data.GridString.valueText = "0-2-1";
    EXPECT_EQ(Pov().substr(0, Pov().find("\ttexture")),
              "union {\n"
              "\ttorus{2,0.004000}\n"
              "\ttorus{2,0.004000 rotate <0, 0, 30>}\n"
              "\ttorus{2,0.004000 rotate <0, 0, 60>}\n"
              "\ttorus{2,0.004000 rotate <0, 0, 90>}\n"
              "\ttorus{2,0.004000 rotate <0, 0, 120>}\n"
              "\ttorus{2,0.004000 rotate <0, 0, 150>}\n"
              "\ttorus{1,0.004000 rotate <90, 0, 0> translate <0, 0, -1.73205>}\n"
              "\ttorus{1.73205,0.004000 rotate <90, 0, 0> translate <0, 0, -1>}\n"
              "\ttorus{2,0.004000 rotate <90, 0, 0>}\n"
              "\ttorus{1.73205,0.004000 rotate <90, 0, 0> translate <0, 0, 1>}\n"
              "\ttorus{1,0.004000 rotate <90, 0, 0> translate <0, 0, 1.73205>}\n");

    // A step of 0 writes the lines at the two ends (a count of 1), never undefined.
    data.GridType.value = GRID_CARTESIAN_YZ;
    data.GridString.valueText = "0-1-0";
    EXPECT_EQ(Count(Pov(), "TUBEFIN("), 4u);
    // A disabled grid and a shifted copy write nothing.
    data.FilterValid.value = false;
    EXPECT_EQ(Pov(), "");
    // Switched on again before the shifted copy is tried, so that each empty result has one cause.
    // The last check shows that the same grid does write once neither applies.
    data.FilterValid.value = true;
    EXPECT_EQ(Pov(Pose(), true), "");
    EXPECT_NE(Pov(), "");
}

TEST_F(GridTest, CubicPovFacesFollowTheCameraAtExportTime) {
    // The camera is an argument of the export, so the same grid gives different faces from call to
    // call. Exactly three faces are written, one per axis: a positive component takes the plane at
    // 1, and a negative or zero one the plane at 0. This differs from GridBoxFaces, which returns
    // both faces for a zero component.
    FilterGridData_cls& data = Data();
    data.GridType.value = GRID_CUBIC;
    data.GridMin.value = 0;
    data.GridMax.value = 1;
    data.GridLineNum.value = 1;
    const struct {
        Pose camera;
        double z, x, y;  // the planes of the faces written
    } cases[] = {
        {LookingAlong(0, 0, -1), 0, 0, 0},
        {LookingAlong(1, 1, 1), 1, 1, 1},
        {LookingAlong(-1, 1, 0.5), 1, 0, 1},
        {LookingAlong(0.2, -1, 0), 0, 1, 0},
    };
    for (const auto& c : cases) {
        PovGridTubeWriter faces;
        faces.prefix = "\t";
        std::string expected = "union {\n";
        // The expected text is built with the tube writer, whose own output is pinned by
        // WriterTextsTable, so what is compared here is the choice of planes and the order XY, YZ,
        // XZ. The radius is again 4 * 0.001, and three faces of four tubes make the 12 counted
        // below.
        faces.WritePovGridXY(expected, 0, 1, 1, c.z, 0.004f);
        faces.WritePovGridYZ(expected, 0, 1, 1, c.x, 0.004f);
        faces.WritePovGridXZ(expected, 0, 1, 1, c.y, 0.004f);
        const std::string text = Pov(c.camera);
        EXPECT_EQ(Count(text, "TUBEFIN("), 12u) << text;
        EXPECT_EQ(text.substr(0, text.find("\ttexture")), expected);
    }
}

TEST_F(GridTest, ListWritesItsGridsWithTheIndent) {
    Data().GridLineNum.value = 1;
    Add(FILTER_GRID);
    std::string out;
    lists[1]->WritePovObjects(out, 0.0, false, 2, Pose());
    EXPECT_EQ(Count(out, "\t\tunion {\n"), 2u);
    // The first grid has one division and so 4 tubes; the second keeps the default of 20 and
    // writes 2 * 21 = 42. Tubes stand one tab deeper than the union that holds them.
    EXPECT_EQ(Count(out, "\t\t\tTUBEFIN("), 4u + 42u);
    out.clear();
    lists[1]->WritePovObjects(out, 0.0, true, 2, Pose());
    EXPECT_EQ(out, "");
}

// A scene with grids of every type, each of a line and of a = b, rendered by povray.
TEST_F(GridTest, ScenesWithEveryTypeRender) {
    FilterGridData_cls& data = Data();
    data.texture.WidthLine.value = 40;  // tubes of radius 0.04
    data.GridUseString.value = true;
    // Reads as -1..1 in steps of 0.5, the single value 0.5, and 2..1, whose start lies past its
    // end. The last two must still leave text that povray accepts for every type.
    data.GridString.valueText = "-1-1-0.5,0.5,2-1-1";
    // The exported text only calls TUBEFIN, so the scene has to define the macro ahead of it. The
    // camera stands off all three coordinate planes, which keeps the YZ and XZ grids from being
    // seen exactly edge-on.
    const std::string head =
        "camera { location <0.3, 0.4, -5> look_at <0, 0, 0> }\n"
        "light_source { <10, 10, -10> color rgb 1 }\n"
        "background { color rgb 0 }\n"
        "#macro TUBEFIN(P0, P1, R)\nunion{\n\tcylinder{P0, P1, R}\n\tsphere{P0, R}\n\tsphere{P1, R}\n}\n#end\n";
    for (const std::uint32_t type : {GRID_CARTESIAN_XY, GRID_CARTESIAN_YZ, GRID_CARTESIAN_XZ, GRID_CUBIC, GRID_CIRCLE,
                                     GRID_SPHERICAL}) {
        data.GridType.value = type;
        // This is the scene camera's own direction, from (0.3, 0.4, -5) to the origin, divided by
        // 5, so the cubic type picks its faces for the view that is rendered.
        const std::string scene = head + Pov(LookingAlong(-0.06, -0.08, 1));
        tv3test::PpmImage image;
        ASSERT_EQ(tv3test::RenderPovScene(scene, 48, 36, image), "") << "type " << type << "\n" << scene;
        // The background is black, so pixels above the threshold belong to the grid. A scene that
        // renders without an error but shows nothing would still fail on this count.
        int lit = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) lit += image.Sum(x, y) > 60 ? 1 : 0;
        }
        EXPECT_GT(lit, 20) << "type " << type;
    }
}

}  // namespace
