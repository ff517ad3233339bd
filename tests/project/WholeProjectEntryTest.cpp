// A whole project without the application: the scene parts made without any window, the
// committed project of every scene section (tests/fixtures/project/scene.kvp: the program's
// save of tests/fixtures/project/whole.kvp without its windows' sections) opened and saved
// to the same bytes; the program's whole save gives exactly those sections; the POV-Ray
// options, the Lua table, the snapshot modifier, the exporter, the filters, lights and
// camera place read reach their owners; values that mention section markers are text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/TextUtil.h"
#include "dataio/DataExporter.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "params/ParamGroup.h"
#include "pov/PovFormat.h"
#include "pov/PovRayCtrl.h"
#include "project/ProjectEntry.h"
#include "render/CanvasSettings.h"
#include "render/ShadowSettings.h"
#include "scene/CameraPath.h"
#include "scene/LightSRCCtrl.h"
#include "scripting/LuaTable.h"
#include "scripting/SnapModifier.h"
#include "tests/project/ProjectSceneParts.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TestSupport.h"

namespace {

using projecttest::Scene;

class WholeProjectEntryTest : public tv3test::ProcessStateTest {
protected:
    void SetUp() override {
        tv3test::ProcessStateTest::SetUp();
        // The view colours and the shadows are process-wide; the main frame makes them.
        InitCanvasSettings(std::string(TV3_SOURCE_DIR) + "/Resource/distortion.obj");
        InitShadowSettings();
        sceneText = tv3test::ReadAll(tv3test::FixturePath("project/scene.kvp"));
        ASSERT_FALSE(sceneText.empty());
    }
    void TearDown() override {
        DeleteShadowSettings();
        DeleteCanvasSettings();
        tv3test::ProcessStateTest::TearDown();
    }

    // The project names its data and its Lua table relative to its own folder.
    tv3test::InFolder folder{tv3test::FixturePath("project")};
    std::string sceneText;
    tv3test::TempDir dir;
};

TEST_F(WholeProjectEntryTest, EverySectionSavesAsItWasRead) {
    Scene scene(Scene::kMaxViews);
    const ProjectOpenResult opened = scene.entry->Open("scene.kvp");
    ASSERT_TRUE(opened.ok) << opened.message;
    EXPECT_EQ(opened.problems, std::vector<std::string>{});
    const std::string saved = dir.File("saved.kvp");
    ASSERT_TRUE(scene.entry->Write(saved).ok);
    const std::string text = tv3test::ReadAll(saved);
    EXPECT_EQ(tv3test::FirstDifferingLine(text, sceneText), "");
    EXPECT_EQ(text, sceneText);
}

// What the program itself saved, windows' sections included, opens here and gives the
// scene's sections byte for byte; the windows' lines are left to their owners.
TEST_F(WholeProjectEntryTest, TheProgramsSaveGivesItsSceneSections) {
    Scene scene(Scene::kMaxViews);
    const ProjectOpenResult opened = scene.entry->Open("whole.kvp");
    ASSERT_TRUE(opened.ok) << opened.message;
    EXPECT_EQ(opened.problems, std::vector<std::string>{});
    const std::string text = scene.entry->Text();
    EXPECT_EQ(tv3test::FirstDifferingLine(text, sceneText), "");
    EXPECT_EQ(text, sceneText);
}

TEST_F(WholeProjectEntryTest, EachSectionReachesItsOwner) {
    Scene scene(Scene::kMaxViews);
    ASSERT_EQ(TheLuaTables, &scene.luaTables);
    ASSERT_TRUE(LuaTableValues(2)->empty());
    ASSERT_TRUE(scene.entry->Open("scene.kvp").ok);

    EXPECT_EQ(scene.povRay.PathPovWork.valueText, "pov-work");
    EXPECT_EQ(scene.povRay.PovTweaks.value, 3u);
    EXPECT_TRUE(scene.povRay.UseCommonSceneFile.value);
    // Read, the block loads the table file it names.
    EXPECT_EQ(scene.luaTables.LuaTable[2].valueText, "table2.txt");
    EXPECT_EQ(*LuaTableValues(2), (std::vector<float>{1.5f, -2.25f, 0.0f, 8.0f}));
    EXPECT_TRUE(LuaTableValues(0)->empty());
    EXPECT_EQ(scene.snapModifier.SnapModifierExpression.valueText, "local scale = 2 return");
    EXPECT_EQ(scene.exporter.DataExportInitNum.value, 7);
    EXPECT_EQ(scene.exporter.DataExportLastSavedFile.valueText, "export/run_0007.bin");

    EXPECT_EQ(scene.data.CurrentDataPattern(), "../formats/binary-two_0000.bin");
    const std::vector<int> kinds[3] = {{FILTER_PERIODIC}, {FILTER_OBJECT, FILTER_TEXT}, {FILTER_FOG}};
    for (int i = 0; i < 3; ++i) {
        FilterCtrl& list = *scene.lists[static_cast<std::size_t>(i)];
        std::vector<int> read;
        for (int n = 0; n < list.Count(); ++n) read.push_back(list.At(n)->Kind());
        EXPECT_EQ(read, kinds[i]) << "list " << i;
    }
    EXPECT_EQ(scene.lists[1]->FindByName("Label here"), scene.lists[1]->At(1));
    EXPECT_EQ(scene.lights.LightNumber.value, 3);
    EXPECT_EQ(scene.lights.Count(), 3);
    EXPECT_EQ(scene.camera.translateGroup->GetValues(0.0), (std::vector<double>{-4.0, 3.0, 9.5}));
}

// Sets every line that begins with `key` (after a line end) to the key and `value`; the
// count of lines set.
int SetLines(std::string& text, const std::string& key, const std::string& value) {
    int count = 0;
    for (std::size_t at = text.find("\n" + key); at != std::string::npos; at = text.find("\n" + key, at + 1)) {
        text.replace(at + 1, text.find('\n', at + 1) - at - 1, key + value);
        ++count;
    }
    return count;
}

// Sets the expression of every light's Strength group, both blocks the section writes of
// it; the count of lines set.
int SetStrengthExpressions(std::string& text, const std::string& expression) {
    int count = 0;
    for (std::size_t at = text.find("\n-ParamGroup=LightSRC"); at != std::string::npos;
         at = text.find("\n-ParamGroup=LightSRC", at + 1)) {
        const std::size_t end = text.find('\n', at + 1);
        if (text.compare(end - 9, 9, " Strength") != 0) continue;
        const std::size_t line = text.find("\nstrExpression=", end) + 1;
        text.replace(line, text.find('\n', line) - line, "strExpression=" + expression);
        ++count;
    }
    return count;
}

// A light's Strength expression that mentions a section marker (a Lua comment, a string)
// is text: the project opens with every section after the lights (the POV-Ray options,
// the graph editor, the view colours, the shadows, all three filter lists), lists no
// problem and saves back the same text. Marker texts in other values ride along.
TEST_F(WholeProjectEntryTest, MarkerTextsInsideValuesKeepEverySectionAfterThem) {
    // Values other than the defaults in each section after the lights, so one left unread
    // shows in the saved text.
    std::string base = sceneText;
    EXPECT_EQ(SetLines(base, "PovCameraWidth=", "800"), 1);
    EXPECT_EQ(SetLines(base, "GraphEditorVelocity=", "1"), 1);
    EXPECT_EQ(SetLines(base, "LineWidth=", "3.000000"), 1);
    EXPECT_EQ(SetLines(base, "BGColorConstantColor=", "0.250000 0.500000 0.750000 1.000000"), 1);
    EXPECT_EQ(SetLines(base, "ShadowType=", "2"), 1);
    const struct {
        const char* strength;  // as the file holds it: a line feed is backslash-n
        const char* key;       // another value set, or null
        const char* value;
    } cases[] = {
        {"return Strength -- ---LightSRC note", nullptr, nullptr},
        {"return Strength --[[ ---LightSRC 1 --LightSRCEnd ---AllLightSourceEnd ]]", "FilterName=Fog00",
         " ---FilterCtrl2End -EndConfItem"},
        {"-- ---LightSRC\\n---LightSRC 2\\n---FilterCtrl0Begin\\n-BeginConfItemShaderCtrl\\n-EndConfItem\\n"
         "return Strength",
         "PovRadiosityPathDir=", "---LightSRC 2 -BeginConfItemGraphEditorPanel --LightSRCEnd"},
        {"return Strength * 0.5 -- \"---LightSRC\" ---", "BGColorDependExpression=",
         "return value1 -- ---AllLightSource"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strength);
        std::string text = base;
        EXPECT_EQ(SetStrengthExpressions(text, c.strength), 6);
        if (c.key) EXPECT_EQ(SetLines(text, c.key, c.value), 1);
        ASSERT_TRUE(tv3test::WriteAll(dir.File("marker.kvp"), text));

        Scene scene(Scene::kMaxViews);
        const ProjectOpenResult opened = scene.entry->Open(dir.File("marker.kvp"));
        ASSERT_TRUE(opened.ok) << opened.message;
        EXPECT_EQ(opened.problems, std::vector<std::string>{});
        EXPECT_EQ(scene.lights.Count(), 3);
        for (int i = 0; i < scene.lights.Count(); ++i) {
            EXPECT_EQ(scene.lights.lights[i]->strengthGroup->strExpression.valueText,
                      ReplaceAll(c.strength, "\\n", "\n"));
        }
        EXPECT_EQ(scene.povRay.format->PovCameraWidth.value, 800);
        EXPECT_TRUE(scene.graphEditor.GraphEditorVelocity.value);
        EXPECT_EQ(TheCanvasSettings->LineWidth.value, 3.0f);
        EXPECT_EQ(TheShadowSettings().ShadowType.value, 2u);
        for (int list = 0; list < 3; ++list) EXPECT_GT(scene.lists[list]->Count(), 0) << "list " << list;
        // Line by line: the whole text is too long to read in a failure.
        EXPECT_EQ(tv3test::FirstDifferingLine(scene.entry->Text(), text), "");
    }
}

}  // namespace
