// The Stick filter without a display: its items and material, its block in a project, what
// a draw hands the engine (once a frame, the frame check, the shift table) and its POV-Ray
// macro, rendered by the real povray.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/PeriodicBoundary.h"
#include "filters/FilterBoolean.h"
#include "filters/FilterStick.h"
#include "filters/FilterVisibility.h"
#include "params/ParamGroup.h"
#include "params/Parameter.h"
#include "params/TimeLine.h"
#include "render/ColorCurve.h"
#include "render/SortKeys.h"
#include "render/ZSortState.h"
#include "tests/filters/FilterTestSupport.h"
#include "tests/support/PovRender.h"
#include "tests/support/TestSupport.h"

namespace {

class StickFilterTest : public filtertest::FilterListsTest {
protected:
    void SetUp() override {
        FilterListsTest::SetUp();
        RecordEditHistory = false;
        stick = &static_cast<FilterStick_cls&>(Add(FILTER_STICK));
    }
    FilterStickData_cls& Data() { return *stick->StickData(); }
    static StickFrameInput FrameInputOf(const std::vector<float>& positions, const std::vector<SortKey>& drawList,
                                        std::int32_t drawCount) {
        StickFrameInput input;
        input.positions = positions.data();
        input.count = static_cast<std::int32_t>(positions.size() / 3);
        input.drawList = drawList.data();
        input.drawCount = drawCount;
        return input;
    }

    FilterStick_cls* stick = nullptr;
};

TEST_F(StickFilterTest, NewFilterItemsMaterialAndColours) {
    FilterStickData_cls& data = Data();
    EXPECT_EQ(stick->Kind(), 8);
    EXPECT_EQ(FilterCtrlForKind(FILTER_STICK), lists[1].get());
    const std::string items = data.config.ItemsText();
    // The filter's own items in their order, then the material's.
    const std::vector<std::string> expected = {"StickType=0",    "StickRadius=0.500000", "StickWidth=10",
                                               "CalcType=0",     "StickPath=NONE",       "CritType=0",
                                               "CritA=1.000000", "CritB=2.000000",
                                               "SpecType=0",   "SpecA=0",         "SpecB=1",       "ShaderType=2"};
    std::size_t at = 0;
    for (const std::string& line : expected) {
        const std::size_t found = items.find(line + "\n", at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << items;
        at = found;
    }
    EXPECT_NE(items.find("Shininess=10\n"), std::string::npos);
    EXPECT_EQ(data.texture.drawClass, TEXTURE_STICKS);
    ASSERT_EQ(data.colorParams.size(), 3u);
    float colour[4];
    const float ambient[4] = {0.2f, 0.16f, 0.04f, 1}, other[4] = {0.7f, 0.7f, 0.7f, 1};
    for (int c = 0; c < 3; ++c) {
        data.colorParams[c]->GetColor(colour, 0.0f);
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(colour[k], c == 0 ? ambient[k] : other[k]) << c;
    }
    ASSERT_NE(data.sticks, nullptr);
}

TEST_F(StickFilterTest, BlockSurvivesSaveAndReopen) {
    FilterStickData_cls& data = Data();
    data.StickType.value = 1;
    data.CalcType.value = 1;
    data.StickPath.valueText = "/data/bond%04d.txt";
    data.CritA.value = 1.25f;
    data.SpecType.value = 1;
    data.texture.CastShadow.value = 3;
    data.colorParams[1]->ConstantColor.values[0] = 0.25f;
    const std::string text = ProjectText();
    lists[1]->DeleteAll();
    ReadProject(text);
    auto& read = static_cast<FilterStick_cls&>(*lists[1]->At(0));
    EXPECT_EQ(read.StickData()->StickPath.valueText, "/data/bond%04d.txt");
    EXPECT_EQ(read.StickData()->CritA.value, 1.25f);
    EXPECT_EQ(read.StickData()->texture.CastShadow.value, 3u);
    EXPECT_EQ(read.StickData()->colorParams[1]->ConstantColor.values[0], 0.25f);
    EXPECT_TRUE(read.StickData()->keptItemLines.empty()) << read.StickData()->keptItemLines;
    EXPECT_TRUE(read.StickData()->keptGroupLines.empty()) << read.StickData()->keptGroupLines;
    // Byte-identical from the first read on (a new filter's root expression loses a space).
    const std::string again = ProjectText();
    lists[1]->DeleteAll();
    ReadProject(again);
    EXPECT_EQ(ProjectText(), again);
}

TEST_F(StickFilterTest, FileReadOnlyOnTheFirstPassAndCheckedAgainstTheFrame) {
    tv3test::TempDir dir;
    ASSERT_TRUE(tv3test::WriteAll(dir.File("b3.txt"), "0 1\n1 2 1\n"));
    FilterStickData_cls& data = Data();
    data.StickPath.valueText = dir.File("b%d.txt");
    std::vector<float> positions(9, 0.0f);
    StickFrameInput input;
    input.positions = positions.data();
    input.count = 2;
    StickViewPass pass;
    pass.snapshot = 3;
    // Not the first pass: nothing read yet.
    EXPECT_FALSE(stick->PrepareSticks(pass, input));
    pass.recompute = true;
    // Without a frame nothing is drawn.
    EXPECT_FALSE(stick->PrepareSticks(pass, StickFrameInput()));
    EXPECT_EQ(data.sticks->Size(), 2);
    // Index 2 in a frame of 2 refuses the set; a frame of 3 draws it.
    EXPECT_FALSE(stick->PrepareSticks(pass, input));
    input.count = 3;
    pass.recompute = false;
    ASSERT_TRUE(stick->PrepareSticks(pass, input));
    // A new file for the snapshot is read only in a first pass.
    ASSERT_TRUE(tv3test::WriteAll(dir.File("b4.txt"), "0 1\n"));
    pass.snapshot = 4;
    stick->PrepareSticks(pass, input);
    EXPECT_EQ(data.sticks->Size(), 2);
    pass.recompute = true;
    stick->PrepareSticks(pass, input);
    EXPECT_EQ(data.sticks->Size(), 1);
    // An invalid filter does nothing.
    data.FilterValid.value = false;
    EXPECT_FALSE(stick->PrepareSticks(pass, input));
}

// Past the last snapshot (or under a flat time remap) the frame is not built again from one
// time-line frame to the next, and keeps its stamp; a Boolean region keyed over time still
// moves with the time line, and each paint's visibility pass hides other particles. The
// search runs again for them: no stick joins a hidden particle.
TEST_F(StickFilterTest, TheSearchFollowsTheVisibleParticlesOfAFrameThatKeepsItsStamp) {
    auto& region = static_cast<FilterBoolean_cls&>(Add(FILTER_BOOLEAN));
    region.Data().BorderFactor.value = 0;
    ParamGroup_cls& move = *region.GetData()->translateGroup;
    for (Parameter_cls& track : move.tracks) track.timeDepend.value = true;
    // The unit box around x = 0.5 at time 0, around x = 3.5 at time 1.
    move.SetKeyFrame({0.5, 0, 0}, 0.0);
    move.SetKeyFrame({3.5, 0, 0}, 1.0);
    region.GetData()->rotationGroup->SetKeyFrame({0, 0, 0}, 0.0);
    region.GetData()->scaleGroup->SetKeyFrame({1, 1, 1}, 0.0);
    // A row of particles 0.25 apart along x, from 0.125 to 3.875.
    std::vector<float> positions;
    for (int i = 0; i < 16; ++i) positions.insert(positions.end(), {0.125f + 0.25f * static_cast<float>(i), 0, 0});
    const auto count = static_cast<std::int32_t>(positions.size() / 3);
    Data().CalcType.value = STICK_CALCULATE;
    Data().CritA.value = 0.3f;  // neighbours only
    StickViewPass pass;
    pass.recompute = true;
    ZSortState_cls sort;
    for (const double time : {0.0, 1.0}) {
        SCOPED_TRACE(time);
        for (auto& list : lists) list->EvaluateAll(time);
        std::vector<SortKey> drawList(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) drawList[static_cast<std::size_t>(i)] = {i, 0.0f, kFullSortWeight};
        const std::int32_t visible =
            ApplyVisibilityFilters(drawList.data(), positions.data(), count, count, time, sort, nullptr, nullptr);
        ASSERT_EQ(visible, 4);
        StickFrameInput input = StickFilterTest::FrameInputOf(positions, drawList, visible);
        input.stamp = 7;  // the same frame at both times
        ASSERT_TRUE(stick->PrepareSticks(pass, input));
        const StickList_cls& sticks = *Data().sticks;
        EXPECT_EQ(sticks.Size(), 3);
        const std::int32_t firstShown = time == 0.0 ? 0 : 12;
        for (std::int32_t i = 0; i < sticks.Size(); ++i) {
            for (const std::int32_t end : {sticks.first[static_cast<std::size_t>(i)], sticks.second[static_cast<std::size_t>(i)]}) {
                EXPECT_GE(end, firstShown) << "a stick ends at a hidden particle";
                EXPECT_LT(end, firstShown + 4) << "a stick ends at a hidden particle";
            }
        }
    }
}

TEST_F(StickFilterTest, ShiftTableFromThePeriodicCell) {
    PeriodicBoundary_cls cell;
    cell.InitConfig();
    cell.PeriodicSize.values[0] = 2;
    lists[1]->periodicBoundary = &cell;
    tv3test::TempDir dir;
    ASSERT_TRUE(tv3test::WriteAll(dir.File("b.txt"), "0 1 7\n"));
    Data().StickPath.valueText = dir.File("b.txt");
    std::vector<float> positions(6, 0.0f);
    StickFrameInput input;
    input.positions = positions.data();
    input.count = 2;
    StickViewPass pass;
    pass.recompute = true;
    ASSERT_TRUE(stick->PrepareSticks(pass, input));
    const auto& table = Data().sticks->shiftTable;
    EXPECT_EQ(table[1], (std::array<float, 3>{20, 0, 0}));
    EXPECT_EQ(table[6], (std::array<float, 3>{0, 10, 10}));
    EXPECT_EQ(table[7], (std::array<float, 3>{20, 10, 10}));
    lists[1]->periodicBoundary = nullptr;
}

// A shadow pass of ensemble sample s thins translucent sticks by the application's random
// table (stick i against entry s + i) while the time line averages an ensemble with
// transparent shadows and a downsize mode; otherwise every stick casts its shadow.
TEST_F(StickFilterTest, EnsembleShadowPassesThinTranslucentSticksByTheRandomTable) {
    tv3test::TempDir dir;
    ASSERT_TRUE(tv3test::WriteAll(dir.File("b.txt"), "0 1 0 1\n1 2 0 0.4\n"));
    FilterStickData_cls& data = Data();
    data.StickPath.valueText = dir.File("b.txt");
    data.StickType.value = STICK_CYLINDER;
    data.texture.Alpha.value = 1.0f;
    std::vector<float> positions(9, 0.0f);
    StickFrameInput input;
    input.positions = positions.data();
    input.count = 3;
    std::vector<float> table(4096, 1.0f);
    table[5] = 0.3f;
    table[6] = 0.5f;
    table[7] = 0.3f;
    TimeLine_cls line;
    struct Case {
        bool ensemble, transparent;
        unsigned downsize;
        bool thinned;
    };
    const Case cases[] = {
        {true, true, 1, true}, {true, true, 2, true}, {false, true, 1, false}, {true, false, 1, false}, {true, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ensemble << c.transparent << c.downsize);
        line.TimeUseEnsemble.value = c.ensemble;
        line.TimeUseTransparentShadowEnsemble.value = c.transparent;
        line.EnsembleDownsize.value = c.downsize;
        StickViewPass pass;
        pass.recompute = true;
        pass.shadowPass = true;
        pass.SetShadowEnsemble(&line, table.data(), 5);
        ASSERT_TRUE(stick->PrepareSticks(pass, input));
        StickDrawInput draw = stick->DrawInput(pass);
        EXPECT_EQ(draw.randomTable, table.data());
        EXPECT_EQ(draw.randomOffset, 5);
        const StickList_cls& sticks = *data.sticks;
        EXPECT_TRUE(sticks.CastsShadowInPass(0, draw));        // 1 against 0.3
        EXPECT_EQ(sticks.CastsShadowInPass(1, draw), !c.thinned);  // 0.4 against 0.5
        pass.SetShadowEnsemble(&line, table.data(), 6);
        draw = stick->DrawInput(pass);
        EXPECT_TRUE(sticks.CastsShadowInPass(0, draw));  // 1 against 0.5
        EXPECT_TRUE(sticks.CastsShadowInPass(1, draw));  // 0.4 against 0.3
    }
}

TEST_F(StickFilterTest, PovMacroText) {
    FilterStickData_cls& data = Data();
    data.sticks->povFormFlag = 1;
    const std::string text = stick->WritePov();
    EXPECT_EQ(data.sticks->povFormFlag, 0);
    // A new filter's macro, byte for byte: the colours' alpha scaled by the caller's.
    EXPECT_EQ(text,
              "#macro CY(VPos0,VPos1,FilterAlpha)\n"
              "cylinder{ VPos0,VPos1,0.500000 open\n"
              "\ttexture {\n"
              "\t\tpigment {rgbt <0.700000,0.700000,0.700000,1-1.000000*FilterAlpha>}\n"
              "\t\tfinish { emission <0.2857,0.2286,0.0571> diffuse 1.000000 specular 1.000000*FilterAlpha  metallic "
              "roughness 0.024336}\n"
              "\t}\n"
              "}\n"
              "#end\n"
              "\n");
    const std::string head = "#macro CY(VPos0,VPos1,FilterAlpha)\ncylinder{ VPos0,VPos1,0.500000 open\n";
    ASSERT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.substr(text.size() - 8), "}\n#end\n\n");
    EXPECT_NE(text.find("FilterAlpha"), text.rfind("FilterAlpha"));  // the colours use it
    // "CastShadow=" 0 adds no_shadow; the default (1) does not.
    EXPECT_EQ(text.find("no_shadow"), std::string::npos);
    data.texture.CastShadow.value = 0;
    const std::string noShadow = stick->WritePov();
    EXPECT_EQ(noShadow, text.substr(0, text.size() - 8) + "\tno_shadow\n}\n#end\n\n");
    data.StickRadius.value = 0.125f;
    EXPECT_NE(stick->WritePov().find("\ncylinder{ VPos0,VPos1,0.125000 open\n"), std::string::npos);
}

// The macro and a few calls in a scene: povray parses and renders it, and the sticks show.
TEST_F(StickFilterTest, MacroRendersWithPovray) {
    FilterStickData_cls& data = Data();
    data.colorParams[1]->ConstantColor.values[0] = 1.0f;
    data.colorParams[1]->ConstantColor.values[1] = 1.0f;
    data.colorParams[1]->ConstantColor.values[2] = 1.0f;
    std::string scene = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n";
    scene += "camera { location <0,0,-10> look_at <0,0,0> }\n";
    scene += "light_source { <0,0,-20> color rgb 1 }\nbackground { color rgb 0 }\n";
    scene += stick->WritePov();
    scene += "union{\nCY(<-3.000, 0.000, 0.000>,<3.000, 0.000, 0.000>,1.000)\n";
    scene += "CY(<0.000, -3.000, 0.000>,<0.000, 3.000, 0.000>,0.500)\n}\n";
    tv3test::PpmImage image;
    ASSERT_EQ(tv3test::RenderPovScene(scene, 80, 60, image), "") << scene;
    EXPECT_GT(image.Sum(40 + 12, 30), 60);  // on the horizontal stick
    EXPECT_GT(image.Sum(40, 30 - 12), 30);  // on the vertical one
    EXPECT_EQ(image.Sum(5, 5), 0);
}

}  // namespace
