// Colour curve: items and keys, default keys, scale range (numeric and by expression),
// value lookup with clamping and repeat, text form.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <thread>

#include "data/DataSequenceList.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "params/CurrentTime.h"
#include "params/KeyTiming.h"
#include "params/ParamGroup.h"
#include "render/ColorCurve.h"
#include "render/ColorCurveEditorRecord.h"
#include "render/ColorCurveTemplates.h"
#include "render/GLAttribute.h"
#include "tests/data/FrameAttributesFixture.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/PovRender.h"

namespace {

// The text a project keeps: every item and key read back into a fresh curve of the same
// prefix gives the same curve and the same colours; item lines of another curve's prefix
// are not taken.
TEST(ColorCurve, TextRoundTripRestoresItemsAndKeysUnderItsPrefix) {
    ColorCurve_cls curve("SEQ0TYPE1Col", "Attrib 1 : Color", "0.8 0.5 0.5 1");
    const std::string untouched = curve.ToText();
    for (const char* line : {"SEQ0TYPE1ColUseColorCurve=1", "SEQ0TYPE1ColConstantColor=0.25 0.5 0.75 0.125",
                             "SEQ0TYPE1ColScalingMin=-2", "SEQ0TYPE1ColScalingMax=3", "SEQ0TYPE1ColWrapType=1",
                             "SEQ0TYPE1ColDependType=10", "SEQ0TYPE1ColScaleExpression=return -1, 4",
                             "SEQ0TYPE1ColDependExpression=return value1 * 2"}) {
        EXPECT_TRUE(curve.Group.ReadLine(line)) << line;
    }
    curve.tracks->tracks[0].SetKey(0.5, 0.25, 0.0, 0.0, 0.0, 0);
    curve.tracks->tracks[2].SetKey(0.0, 0.75, 0.0, 0.0, 0.0, 0);
    const std::string text = curve.ToText();
    ASSERT_NE(text, untouched);

    ColorCurve_cls copy("SEQ0TYPE1Col", "Attrib 1 : Color", "0.8 0.5 0.5 1");
    ColorCurve_cls other("SEQ0TYPE2Col", "Attrib 2 : Color", "0.8 0.5 0.5 1");
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("-ParamGroup=", 0) == 0) {
            ASSERT_TRUE(copy.tracks->FromText(in, line)) << line;
            continue;
        }
        EXPECT_TRUE(copy.Group.ReadLine(line)) << line;
        EXPECT_FALSE(other.Group.ReadLine(line)) << line;
    }
    EXPECT_EQ(copy.ToText(), text);
    EXPECT_EQ(copy.Depend(), 10u);
    float a[4], b[4];
    for (float value : {-2.0f, 0.0f, 0.3f, 0.5f, 1.0f, 2.5f}) {
        curve.GetColor(a, value);
        copy.GetColor(b, value);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(a[c], b[c]) << value << " channel " << c;
    }
    EXPECT_EQ(other.ToText().find("UseColorCurve=1"), std::string::npos);
}

TEST(ColorCurve, DefaultKeysGreenToRedAndConstantWhenOff) {
    ColorCurve_cls curve("P", "label", "0.1 0.2 0.3 0.4");
    for (const Parameter_cls& track : curve.tracks->tracks) ASSERT_EQ(track.keys.size(), 2u);
    float rgba[4];
    curve.GetColor(rgba, 0.5f);
    EXPECT_FLOAT_EQ(rgba[3], 0.4f);
    curve.UseColorCurve.value = true;
    curve.GetColor(rgba, 0.0f);
    EXPECT_FLOAT_EQ(rgba[1], 1.0f);
    curve.GetColor(rgba, 1.0f);
    EXPECT_FLOAT_EQ(rgba[0], 1.0f);
    // Repeat: exactly 1.0 reads the colour at 0.
    curve.WrapType.value = 1;
    curve.GetColor(rgba, 1.0f);
    EXPECT_FLOAT_EQ(rgba[1], 1.0f);
}

// The lookup a colour pass prepares gives GetColor's colours bit for bit: off, on, with
// Repeat, on the default keys and on keys of every kind.
TEST(ColorCurve, PreparedLookupGivesTheSameColours) {
    ColorCurve_cls curve("P", "label", "0.1 0.2 0.3 0.4");
    curve.scaleMinimum = -2.0f;
    curve.scaleRange = 5.0f;
    std::vector<float> values = {-100.0f, -2.0f, 0.0f, 0.5f, 3.0f, 2.9999998f, 1e9f, std::nanf("")};
    for (int k = -300; k <= 900; ++k) values.push_back(k / 97.0f);
    const auto expectSame = [&](const char* what) {
        SCOPED_TRACE(what);
        const std::unique_ptr<const FrameColorLookup> lookup = curve.PrepareColorLookup();
        for (float v : values) {
            float expected[4], got[4];
            curve.GetColor(expected, v);
            lookup->GetColor(got, v);
            ASSERT_EQ(std::memcmp(expected, got, sizeof got), 0) << v;
        }
    };
    expectSame("off");
    curve.UseColorCurve.value = true;
    expectSame("default keys");
    Parameter_cls& red = curve.tracks->tracks[0];
    red.keys.clear();
    const int types[] = {KEY_LINEAR, KEY_HERMITE_AUTO, KEY_STEP, KEY_HERMITE_SEMIAUTO, KEY_HERMITE};
    for (int k = 0; k < 9; ++k) {
        ParamKey key;
        key.type = types[k % 5];
        key.position = k / 8.0;
        key.value = (k * 7 % 5) / 4.0;
        key.ease = 0.5;
        red.keys.push_back(key);
    }
    red.UpdateAutoSlopes();
    curve.tracks->tracks[3].timeDepend.value = false;
    expectSame("keys of every kind");
    curve.WrapType.value = 1;
    expectSame("repeat");
}

// The snap width decides whether a key close to another replaces it (half the width).
TEST(ColorCurve, ConstructionKeysCloserThanHalfTheSnapWidthReplace) {
    const double saved = KeySnapWidth;
    const ColorCurveKey keys[2] = {{0.0, 0, 0, 1, 1}, {0.02, 0, 1, 0, 1}};
    for (const double width : {0.01, 0.039, 0.04, 0.1}) {
        KeySnapWidth = width;
        ColorCurve_cls curve("P", "label", "1 1 1 1", 2, keys);
        const std::size_t expected = width < 0.04 ? 2u : 1u;
        for (const Parameter_cls& track : curve.tracks->tracks) EXPECT_EQ(track.keys.size(), expected) << width;
    }
    KeySnapWidth = saved;
}

TEST(ColorCurve, ScaleRange) {
    ColorCurve_cls curve("P", "Curve label", "1 1 1 1");
    curve.ScalingMin.value = 3.0f;
    curve.ScalingMax.value = 3.0f;
    // A frame built ahead on its own thread draws with range 1 and writes no setting.
    std::thread([&] { curve.UpdateScaleRange(0, 0.0, -1.0); }).join();
    EXPECT_EQ(curve.scaleRange, 1.0f);
    EXPECT_EQ(curve.ScalingMax.value, 3.0f);
    // On the GUI thread the page is shown the range drawn.
    curve.UpdateScaleRange(0, 0.0, -1.0);
    EXPECT_EQ(curve.scaleRange, 1.0f);
    EXPECT_EQ(curve.ScalingMax.value, 4.0f);

    curve.ScalingType.value = 1;
    curve.ScaleExpression.valueText = "return 10 + frame, 20 + frame";
    curve.UpdateScaleRange(0, 0.0, -1.0);
    EXPECT_EQ(curve.scaleMinimum, 10.0f);
    EXPECT_EQ(curve.scaleRange, 10.0f);
    curve.UseColorCurve.value = true;
    float rgba[4];
    curve.GetColor(rgba, 15.0f);
    EXPECT_FLOAT_EQ(rgba[0], 0.5f);  // halfway from green to red
    EXPECT_FLOAT_EQ(rgba[1], 0.5f);

    // An empty range from an expression never touches ScalingMax=.
    curve.ScalingMax.value = 7.0f;
    curve.ScaleExpression.valueText = "return 3, 3";
    curve.UpdateScaleRange(0, 0.0, -1.0);
    EXPECT_EQ(curve.scaleMinimum, 3.0f);
    EXPECT_EQ(curve.scaleRange, 1.0f);
    EXPECT_EQ(curve.ScalingMax.value, 7.0f);

    tv3test::PostRecorder log;
    curve.ScaleExpression.valueText = "return 1,";
    curve.UpdateScaleRange(0, 0.0, -1.0);
    EXPECT_EQ(curve.scaleMinimum, 0.0f);
    EXPECT_EQ(curve.scaleRange, 1.0f);
    const std::vector<std::string> lines = log.LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Curve label"), std::string::npos) << lines[0];
}

// Arguments of -1 take the frame, normalised time and data time the view published for
// its pass; given ones pass as they are.
TEST(ColorCurve, ScaleExpressionTimesTable) {
    ColorCurve_cls curve("P", "Curve label", "1 1 1 1");
    curve.ScalingType.value = 1;
    curve.ScaleExpression.valueText = "return frame + nt, time";
    DrawPassTimeValues.frame = 12;
    DrawPassTimeValues.normalizedTime = 0.25;
    DrawPassTimeValues.dataTime = 7.5;
    const struct {
        std::int32_t frame;
        double nt, time;
        float min, max;
    } cases[] = {
        {-1, -1, -1, 12.25f, 7.5f},
        {3, -1, -1, 3.25f, 7.5f},
        {-1, 0.5, -1, 12.5f, 7.5f},
        {-1, -1, 40, 12.25f, 40.0f},
        {0, 0, 0, 0.0f, 0.0f},
        {5, 0.75, 2.5, 5.75f, 2.5f},
    };
    for (const auto& c : cases) {
        float min = -100.0f, max = -100.0f;
        curve.EvalScaleExpression(min, max, c.frame, c.nt, c.time);
        EXPECT_FLOAT_EQ(min, c.min) << c.frame << " " << c.nt << " " << c.time;
        EXPECT_FLOAT_EQ(max, c.max) << c.frame << " " << c.nt << " " << c.time;
    }
    // A time of -1 here too stands for the pass's data time: "return 0, time" spans it.
    curve.ScaleExpression.valueText = "return 0, time";
    curve.UpdateScaleRange(4, 0.04, -1.0);
    EXPECT_EQ(curve.scaleMinimum, 0.0f);
    EXPECT_EQ(curve.scaleRange, 7.5f);
    DrawPassTimeValues.frame = 0;
    DrawPassTimeValues.normalizedTime = 0.0;
    DrawPassTimeValues.dataTime = 0.0;
}

// "return 0, time" colours a frame by its own data time, also when it is built ahead of
// the pass (the next play step, on its own thread): the pass's published time is stale then.
TEST(ColorCurve, AFrameIsColouredByItsOwnDataTime) {
    frametest::Attributes attributes;
    attributes.ColorCurvesOn(DEPEND_RADIUS);
    ColorCurve_cls& curve = attributes[0].Curve(CURVE_COLOR);
    curve.ScalingType.value = 1;
    curve.ScaleExpression.valueText = "return 0, time";
    SnapData_cls snapshot;
    snapshot.Kind = SNAP_INTERPOLATION_STEP;
    ASSERT_TRUE(snapshot.Allocate(1));
    snapshot.Radius[0] = 2.0f;
    DrawPassTimeValues.dataTime = 100.0;  // the pass being drawn, not the frames below
    const struct {
        float time;
        double position;  // radius / time on the curve's axis
    } cases[] = {{4.0f, 0.5}, {8.0f, 0.25}, {2.5f, 0.8}};
    for (const auto& c : cases) {
        SnapFrame_cls* frame = SnapFrame_cls::Build(&snapshot, attributes.pointers, c.time, 1, 0.5, 7, false, {});
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(curve.scaleMinimum, 0.0f) << c.time;
        EXPECT_EQ(curve.scaleRange, c.time) << c.time;
        float rgba[4];
        curve.EvaluateAt(rgba, c.position);
        ASSERT_NE(frame->Colors, nullptr);
        EXPECT_NEAR(frame->Colors[0] / 4096.0, rgba[0], 2e-3) << c.time;
        EXPECT_NEAR(frame->Colors[1] / 4096.0, rgba[1], 2e-3) << c.time;
        SnapFrame_cls::Release(frame);
    }
    DrawPassTimeValues.dataTime = 0.0;
}

std::array<int, 4> Entry(const std::uint8_t* table, int i) {
    return {table[4 * i], table[4 * i + 1], table[4 * i + 2], table[4 * i + 3]};
}

TEST(ColorCurve, ColorTable) {
    ColorCurve_cls curve("P", "label", "0.5 -0.5 2 0.1");
    // Off: the constant colour, clamped, opaque, in every entry.
    std::unique_ptr<std::uint8_t[]> table = curve.MakeColorTable(0);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(Entry(table.get(), i), (std::array<int, 4>{127, 0, 255, 255})) << i;

    curve.UseColorCurve.value = true;
    table = curve.MakeColorTable(0);
    EXPECT_EQ(Entry(table.get(), 0), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(Entry(table.get(), 255), (std::array<int, 4>{255, 0, 0, 255}));
    // Mode 1 reads t = 1, 0 and 0.9921875 at 0, 128 and 255.
    table = curve.MakeColorTable(1);
    EXPECT_EQ(Entry(table.get(), 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Entry(table.get(), 128), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(Entry(table.get(), 255)[0], static_cast<int>(0.9921875f * 255.0f));
    // Keys outside 0..1 are clamped before the byte conversion.
    for (ParamKey& key : curve.tracks->tracks[0].keys) key.value = key.position == 0.0 ? -3.0 : 9.0;
    table = curve.MakeColorTable(0);
    EXPECT_EQ(Entry(table.get(), 0)[0], 0);
    EXPECT_EQ(Entry(table.get(), 255)[0], 255);
}

TEST(ColorCurve, DisplayColour) {
    ColorCurve_cls curve("P", "label", "0.2 0.4 1.5 0");
    const DisplayRGB grey{100, 100, 100};
    // Off: the constant colour, clamped, never laid over the background.
    EXPECT_EQ(curve.GetDisplayColour(0.3, grey, false), (DisplayRGB{51, 102, 255}));
    curve.UseColorCurve.value = true;
    EXPECT_EQ(curve.GetDisplayColour(1.0, grey, true), (DisplayRGB{255, 0, 0}));
    // Half-transparent green at 0 over grey: (c * 255 - b) * a + b.
    for (ParamKey& key : curve.tracks->tracks[3].keys) key.value = 0.5;
    EXPECT_EQ(curve.GetDisplayColour(0.0, grey, false), (DisplayRGB{50, 177, 50}));
    EXPECT_DOUBLE_EQ(curve.tracks->tracks[1].currentValue, 1.0) << "the tracks' current values follow";
}

TEST(ColorCurve, DependsOnTimeOnlyThroughItsExpression) {
    ColorCurve_cls curve("P", "label", "1 1 1 1");
    curve.DependExpression.valueText = "return value1 * nt";
    EXPECT_FALSE(curve.DependsOnTime()) << "off";
    curve.UseColorCurve.value = true;
    EXPECT_FALSE(curve.DependsOnTime()) << "fed by value1";
    curve.DependType.value = DEPEND_EXPRESSION;
    EXPECT_TRUE(curve.DependsOnTime());
    curve.DependExpression.valueText = "return mytime + frames";
    EXPECT_FALSE(curve.DependsOnTime());
}

TEST(ColorCurve, PovColorMap) {
    ColorCurve_cls curve("P", "label", "0.2 0.4 0.6 0.5");
    curve.UseColorCurve.value = true;
    std::string text;
    curve.WritePovColorMap(text, "", false, 1.0f, false);
    EXPECT_EQ(text, "color_map{\n\t[0 rgb <0.000,1.000,0.000>]\n\t[1 rgb <1.000,0.000,0.000>]\n}\n");

    // R keys at 0 and 0.5, G keys at 0 and 1: three entries; alpha scaled, FilterAlpha and
    // the colour modifier.
    curve.tracks->tracks[0].keys[1].position = 0.5;
    text.clear();
    curve.WritePovColorMap(text, "\t", true, 0.5f, true);
    EXPECT_EQ(text,
              "\tcolor_map{\n"
              "\t\t[0 rgbt <0.000,1.000,0.000,1-0.500*FilterAlpha>*clrMod]\n"
              "\t\t[0.5 rgbt <1.000,0.500,0.000,1-0.500*FilterAlpha>*clrMod]\n"
              "\t\t[1 rgbt <1.000,0.000,0.000,1-0.500*FilterAlpha>*clrMod]\n"
              "\t}\n");
    // Off: the constant colour at every key position.
    curve.UseColorCurve.value = false;
    text.clear();
    curve.WritePovColorMap(text, "", false, 1.0f, false);
    EXPECT_NE(text.find("[0.5 rgbt <0.200,0.400,0.600,0.500>]"), std::string::npos) << text;
}

// Keys read from a project may lie anywhere on the axis, past the merge's old end marker
// of 99 too: the colour map still ends, listing every position once in ascending order.
TEST(ColorCurve, PovColorMapOfKeysReadFromAnywhereOnTheAxisEnds) {
    const struct {
        const char* position;  // of the red track's second key, as the file holds it
        std::vector<double> expected;
    } cases[] = {
        {"150.000000000", {0, 1, 150}},
        {"99.000000000", {0, 1, 99}},
        {"99.5", {0, 1, 99.5}},
        {"1e30", {0, 1, 1e30}},
        {"0.250000000", {0, 0.25, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        ColorCurve_cls written("P", "label", "1 1 1 1");
        written.UseColorCurve.value = true;
        std::string text = written.ToText();
        // The red track's keys are the first key lines; its second key sits at 1.
        const std::size_t second = text.find("\n1.000000000 ");
        ASSERT_NE(second, std::string::npos) << text;
        text.replace(second + 1, 11, c.position);

        ColorCurve_cls read("P", "label", "1 1 1 1");
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            read.Group.ReadLine(line);
            read.tracks->FromText(in, line);
        }
        ASSERT_EQ(read.tracks->tracks[0].keys.size(), 2u);

        std::string map;
        read.WritePovColorMap(map, "", false, 1.0f, false);
        std::vector<double> positions;
        std::istringstream entries(map);
        while (std::getline(entries, line)) {
            if (line.rfind("\t[", 0) == 0) positions.push_back(std::strtod(line.c_str() + 2, nullptr));
        }
        ASSERT_EQ(positions.size(), c.expected.size()) << map;
        for (std::size_t i = 0; i < positions.size(); ++i) EXPECT_DOUBLE_EQ(positions[i], c.expected[i]) << map;
    }
}

TEST(ColorCurve, PovColorMapRenders) {
    ColorCurve_cls curve("P", "label", "1 1 1 1");
    curve.UseColorCurve.value = true;
    std::string map;
    curve.WritePovColorMap(map, "\t\t", false, 1.0f, false);
    const std::string scene = "camera { orthographic location <0.5, 0.5, -1> look_at <0.5, 0.5, 0> right x up y }\n"
                              "plane { z, 0 pigment { gradient x\n" + map + "\t} finish { ambient 1 diffuse 0 } }\n";
    tv3test::PpmImage image;
    const std::string failure = tv3test::RenderPovScene(scene, 32, 8, image);
    ASSERT_EQ(failure, "") << scene;
    // Green on the left, red on the right.
    EXPECT_GT(image.rgb[1], 200);
    EXPECT_GT(image.Red(31, 4), 200);
}

TEST(ColorCurve, DestroyedCurveReleasesTheEditor) {
    ColorCurveEditorState editor;
    TheColorCurveEditor = &editor;
    auto shown = std::make_unique<ColorCurve_cls>("P", "label", "1 1 1 1");
    editor.SetTarget(shown.get());
    { ColorCurve_cls other("Q", "other", "1 1 1 1"); }
    EXPECT_EQ(editor.target, shown.get());
    shown.reset();
    EXPECT_EQ(editor.target, nullptr);
    // While the program closes the editor is left alone.
    shown = std::make_unique<ColorCurve_cls>("P", "label", "1 1 1 1");
    editor.SetTarget(shown.get());
    AppQuitting = true;
    shown.reset();
    AppQuitting = false;
    EXPECT_NE(editor.target, nullptr);
    TheColorCurveEditor = nullptr;
}

// What a gradient paints, call by call.
class RecordingCanvas final : public GradientCanvas {
public:
    explicit RecordingCanvas(int iconHeight) : iconHeight_(iconHeight) {}
    void Clear() override { calls.push_back("clear"); }
    void DrawRectangle(const PixelRect& r, const DisplayRGB* fill, bool outline) override {
        std::string call = "rect " + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) +
                           " " + std::to_string(r.height) + (outline ? " outline" : "");
        if (fill != nullptr) {
            call += " fill " + std::to_string(fill->r) + " " + std::to_string(fill->g) + " " + std::to_string(fill->b);
        }
        calls.push_back(call);
    }
    void DrawIcon(bool curveOn) override { calls.push_back(curveOn ? "icon on" : "icon off"); }
    int IconHeight() const override { return iconHeight_; }
    std::vector<std::string> calls;

private:
    int iconHeight_;
};

TEST(ColorCurveGradient, AnIconShorterThanTheRectangleLimitsTheBarsAndTheOutline) {
    ColorCurve_cls curve("P", "label", "0.2 0.4 1 1");
    struct Case {
        bool on, withIcon;
        int iconHeight;
        std::vector<std::string> first, last;
    };
    const Case cases[] = {
        // Off: the constant colour with its outline, then the off icon.
        {false, true, 16, {"clear", "rect 0 0 12 16 outline fill 51 102 255"}, {"icon off"}},
        {false, false, 16, {"clear", "rect 0 0 12 40 outline fill 51 102 255"}, {}},
        // On: columns 4..10 (right - 2) of two bars each, then the outline and the on icon;
        // an icon of 16 rows limits the bars to 7 rows each.
        {true, true, 16, {"clear", "rect 4 1 1 7 fill 0 255 0", "rect 4 8 1 7 fill 0 255 0"}, {"rect 0 0 12 16 outline", "icon on"}},
        {true, false, 16, {"clear", "rect 4 1 1 19 fill 0 255 0"}, {"rect 0 0 12 40 outline"}},
        // An icon as tall as the rectangle, or none, limits nothing.
        {true, true, 60, {"clear", "rect 4 1 1 19 fill 0 255 0"}, {"rect 0 0 12 40 outline", "icon on"}},
        {true, true, 0, {"clear", "rect 4 1 1 19 fill 0 255 0"}, {"rect 0 0 12 40 outline", "icon on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.on ? "on" : "off") + (c.withIcon ? " with icon " : " without icon ") +
                     std::to_string(c.iconHeight));
        curve.UseColorCurve.value = c.on;
        RecordingCanvas canvas(c.iconHeight);
        curve.DrawGradient(canvas, c.withIcon, {2, 0, 10, 40}, 4, true);
        ASSERT_GE(canvas.calls.size(), c.first.size() + c.last.size());
        EXPECT_EQ(std::vector<std::string>(canvas.calls.begin(), canvas.calls.begin() + c.first.size()), c.first);
        EXPECT_EQ(std::vector<std::string>(canvas.calls.end() - c.last.size(), canvas.calls.end()), c.last);
        if (c.on) EXPECT_EQ(canvas.calls.size(), 1 + 2 * 7 + c.last.size()) << "two bars for each of columns 4..10";
    }
}

TEST(ColorCurveTemplates, TwelveCurvesAsWritten) {
    const std::vector<ColorCurveTemplateData>& templates = ColorCurveTemplates();
    ASSERT_EQ(templates.size(), 12u);
    EXPECT_STREQ(templates[5].name, "Spectrum");
    EXPECT_EQ(templates[5].keys[1].position, 0.167);
    std::unique_ptr<ColorCurve_cls> heightMap = MakeTemplateCurve(templates[10]);
    EXPECT_EQ(heightMap->tracks->name, " ColorCurve");
    EXPECT_TRUE(heightMap->UseColorCurve.value);
    EXPECT_EQ(heightMap->tracks->tracks[1].keys.size(), 4u) << "the key at 0.02 survives the default snap width";
    float rgba[4];
    heightMap->EvaluateAt(rgba, 0.02);
    EXPECT_FLOAT_EQ(rgba[1], 1.0f);
}

TEST(GLAttribute, KeysAndCurvesOfAType) {
    GLAttribute_cls attribute(nullptr, 0, 2);
    EXPECT_EQ(attribute.Prefix(), "SEQ0TYPE2");
    EXPECT_EQ(attribute.Group.name, "SEQ0TYPE2GLAttrib");
    EXPECT_EQ(attribute.ExpAlpha.valueText, "return alpha");
    EXPECT_EQ(attribute.Curve(CURVE_COLOR).Prefix(), "SEQ0TYPE2Col");
    EXPECT_EQ(attribute.Curve(CURVE_SPECULAR).Label(), "Attrib 2 : Specular");
    EXPECT_FLOAT_EQ(attribute.Curve(CURVE_DIFFUSE).ConstantColor.values[1], 0.8f);
    EXPECT_FLOAT_EQ(attribute.RadiusFactorForConst.value, 0.001f);
    EXPECT_EQ(attribute.PointSize.value, 10);
    EXPECT_TRUE(attribute.Group.ReadLine("SEQ0TYPE2AlphaType=2"));
    EXPECT_EQ(attribute.AlphaType.value, 2u);
}

}  // namespace
