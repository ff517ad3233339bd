// The sticks as POV-Ray text: the line form, the eight unions, what is left out (hidden
// ends, sticks shorter than the printed precision, ends that are not numbers), the frame
// check and its repeat after the sticks changed, the shares of the workers, and a scene of
// two Stick filters rendered by the real povray.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/NumberFormat.h"
#include "filters/FilterStick.h"
#include "filters/StickList.h"
#include "render/ColorCurve.h"
#include "tests/filters/FilterTestSupport.h"
#include "tests/support/PovRender.h"

namespace {

// Particles at given places, all drawn at full weight unless changed.
struct PovStickFrame {
    std::vector<float> positions;
    std::vector<SortKey> drawList;

    void Add(float x, float y, float z) {
        positions.insert(positions.end(), {x, y, z});
        drawList.push_back(SortKey{static_cast<std::int32_t>(drawList.size()), 0.0f, kFullSortWeight});
    }
    StickFrameInput Input() const {
        StickFrameInput input;
        input.positions = positions.data();
        input.count = static_cast<std::int32_t>(positions.size() / 3);
        input.drawList = drawList.data();
        input.drawCount = static_cast<std::int32_t>(drawList.size());
        return input;
    }
};

void SetSticks(StickList_cls& list, const std::vector<std::vector<float>>& sticks) {
    list.Clear();
    for (const auto& s : sticks) {
        list.first.push_back(static_cast<std::int32_t>(s[0]));
        list.second.push_back(static_cast<std::int32_t>(s[1]));
        list.shift.push_back(static_cast<std::uint8_t>(s[2]));
        list.value.push_back(s[3]);
    }
}

// The eight declarations with the given lines in the union of each code.
std::string Unions(const std::vector<std::string>& linesOfCode, const std::string& suffix = "") {
    std::string text;
    for (int k = 0; k < 8; ++k) {
        text += "#declare STICKS" + std::to_string(k) + suffix + "=\nunion{\n";
        if (k < static_cast<int>(linesOfCode.size())) text += linesOfCode[static_cast<std::size_t>(k)];
        text += "};\n";
    }
    return text;
}

TEST(StickPov, LinesByShiftCodeWithTheirAlpha) {
    PovStickFrame frame;
    frame.Add(1, 2, 3);
    frame.Add(1.5f, 2, 3);
    frame.Add(0, 0, 0);
    frame.Add(0.0004f, 0, 0);         // prints as the origin: no stick to it
    frame.Add(-1.25f, 0.5f, 100.0f);  // hidden below
    frame.drawList[1].weight = 2048;
    frame.drawList.pop_back();
    StickList_cls list;
    float edges[3][3] = {{10, 0, 0}, {0, 20, 0}, {0, 0, 40}};
    list.SetShiftTable(edges);

    struct Case {
        const char* what;
        std::vector<std::vector<float>> sticks;
        std::vector<std::string> unions;
    };
    const std::vector<Case> cases = {
        {"the example line", {{0, 1, 0, 1}}, {"CY(<1.000, 2.000, 3.000>,<1.500, 2.000, 3.000>,0.500)\n"}},
        {"value times both weights", {{1, 0, 0, 0.5f}}, {"CY(<1.500, 2.000, 3.000>,<1.000, 2.000, 3.000>,0.250)\n"}},
        {"second end moved by its code",
         {{0, 2, 3, 1}, {2, 0, 5, 2}},
         {"", "", "", "CY(<1.000, 2.000, 3.000>,<10.000, 20.000, 0.000>,1.000)\n", "",
          "CY(<0.000, 0.000, 0.000>,<11.000, 2.000, 43.000>,2.000)\n"}},
        {"a hidden end", {{0, 4, 0, 1}, {4, 2, 1, 1}}, {}},
        {"ends that print alike", {{2, 3, 0, 1}}, {}},
        {"the same ends moved apart by a shift", {{2, 3, 1, 1}}, {"", "CY(<0.000, 0.000, 0.000>,<10.000, 0.000, 0.000>,1.000)\n"}},
        {"no sticks", {}, {}},
    };
    for (const Case& c : cases) {
        SetSticks(list, c.sticks);
        std::string text;
        list.WritePovSticks(text, frame.Input());
        EXPECT_EQ(text, Unions(c.unions)) << c.what;
    }
}

TEST(StickPov, FrameCheckFailsTheWholeExport) {
    PovStickFrame frame;
    frame.Add(0, 0, 0);
    frame.Add(1, 0, 0);
    StickList_cls list;
    SetSticks(list, {{0, 1, 0, 1}});
    std::string text;
    list.WritePovSticks(text, StickFrameInput());  // no frame
    EXPECT_EQ(text, "// PNumValidity Fails");

    text.clear();
    list.WritePovSticks(text, frame.Input());
    EXPECT_EQ(text.rfind("#declare STICKS0=", 0), 0u) << text;

    // New sticks checked against a frame of no particles, whose count equals the one a
    // cleared list starts from: checked again all the same.
    SetSticks(list, {{0, 1, 0, 1}});
    const float nowhere[3] = {0, 0, 0};
    StickFrameInput empty;
    empty.positions = nowhere;
    text.clear();
    list.WritePovSticks(text, empty);
    EXPECT_EQ(text, "// PNumValidity Fails");

    // Sticks of a bond file for other data, under the same particle count: checked again.
    for (const std::vector<float> bad : {std::vector<float>{0, 2, 0, 1}, std::vector<float>{-1, 1, 0, 1}}) {
        SetSticks(list, {{0, 1, 0, 1}, bad});
        text.clear();
        list.WritePovSticks(text, frame.Input());
        EXPECT_EQ(text, "// PNumValidity Fails") << bad[0] << " " << bad[1];
    }
}

TEST(StickPov, ShareCountChangesNothing) {
    PovStickFrame frame;
    const int n = 2000;
    for (int i = 0; i < n; ++i) frame.Add(static_cast<float>(i % 37) * 0.7f, static_cast<float>(i / 37), 0.001f * i);
    for (int i = 0; i < n; i += 7) frame.drawList[static_cast<std::size_t>(i)].weight = 0;
    StickList_cls list;
    std::vector<std::vector<float>> sticks;
    for (int i = 0; i < 5 * n; ++i) {
        sticks.push_back({static_cast<float>(i % n), static_cast<float>((i * 13 + 5) % n), static_cast<float>(i % 8),
                          0.25f * static_cast<float>(i % 5)});
    }
    SetSticks(list, sticks);
    float edges[3][3] = {{3, 0, 0}, {0, 5, 0}, {0, 0, 7}};
    list.SetShiftTable(edges);
    std::string one, four, many;
    list.WritePovSticks(one, frame.Input(), "", 1);
    list.WritePovSticks(four, frame.Input(), "", 4);
    list.WritePovSticks(many, frame.Input(), "", 9);
    EXPECT_GT(one.size(), 100000u);
    EXPECT_TRUE(one == four);
    EXPECT_TRUE(one == many);
}

// Two Stick filters of different colours in one scene: each keeps its macro and unions, and
// both render.
class TwoStickFiltersTest : public filtertest::FilterListsTest {};

TEST_F(TwoStickFiltersTest, BothRenderInTheirOwnColours) {
    PovStickFrame frame;
    frame.Add(-2, -1, 0);
    frame.Add(-2, 1, 0);
    frame.Add(2, -1, 0);
    frame.Add(2, 1, 0);
    std::string scene =
        "camera { orthographic location <0, 0, -10> look_at <0, 0, 0> right x * 8 up y * 6 }\n"
        "light_source { <0, 0, -100> color rgb 1 }\nbackground { rgb 0 }\n";
    const float colours[2][3] = {{1, 0, 0}, {0, 1, 0}};
    for (int f = 0; f < 2; ++f) {
        auto& stick = static_cast<FilterStick_cls&>(Add(FILTER_STICK));
        FilterStickData_cls& data = *stick.StickData();
        data.StickRadius.value = 0.4f;
        for (auto& param : data.colorParams) {
            for (int c = 0; c < 3; ++c) param->ConstantColor.values[c] = colours[f][c];
        }
        SetSticks(*data.sticks, {{static_cast<float>(2 * f), static_cast<float>(2 * f + 1), 0, 1}});
        const std::string suffix = f == 0 ? "" : "_1";
        scene += stick.WritePov(suffix);
        data.sticks->WritePovSticks(scene, frame.Input(), suffix);
        scene += "object { STICKS0" + suffix + " }\n";
    }
    tv3test::PpmImage image;
    ASSERT_EQ(tv3test::RenderPovScene(scene, 80, 60, image), "") << scene;
    // The first filter's stick at x = -2 (pixel 20), the second's at x = 2 (pixel 60).
    const auto at = [&image](int x, int y, int channel) {
        return static_cast<int>(image.rgb[3 * (static_cast<std::size_t>(y) * image.width + x) + channel]);
    };
    EXPECT_GT(at(20, 30, 0), 2 * at(20, 30, 1) + 20) << "first filter red";
    EXPECT_GT(at(60, 30, 1), 2 * at(60, 30, 0) + 20) << "second filter green";
    EXPECT_LT(image.Sum(40, 30), 30) << "background between them";
}

}  // namespace
