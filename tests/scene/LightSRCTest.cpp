// The light sources: their start, the sample table and positions, adding and removing
// lights undoably, and the lights' settings section with its malformed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "core/CommandItem.h"
#include "params/ParamGroup.h"
#include "params/ParamGroupLinks.h"
#include "scene/LightSRCCtrl.h"
#include "tests/scene/SceneObjTestSupport.h"

namespace {

using scenetest::SceneTest;
using scenetest::SetValues;

// Stands in for the GUI behind the controller and counts its callbacks, so a test can check that
// the host was told, and how often, without any window.
class RecordingLightHost : public LightSRCCtrlHost {
public:
    void BindSelectedLight() override { ++binds; }
    void RefreshParameterRows() override { ++rowRefreshes; }
    int binds = 0;
    int rowRefreshes = 0;
};

// Gives each test a fresh controller tied to a counting host. `host` is declared after `lights`,
// so member destruction alone would end the host first; TearDown therefore drops the controller
// while the host still lives.
class LightTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        lights = std::make_unique<LightSRCCtrl_cls>();
        lights->SetHost(&host);
        // Emptying the history last, after the controller is built, lets the tests count steps and
        // expect CanUndoCommand() to turn false once their own edits are undone.
        ClearEditHistory();  // the start keys are no edit
    }
    void TearDown() override {
        // The controller goes before the base class tears the scene down, the reverse of the order
        // in SetUp.
        lights.reset();
        SceneTest::TearDown();
    }

    // There is no range check: `slot` must be 0 to 6. Slots past the count in use are valid too,
    // since all seven lights exist from the start.
    LightSRC_cls& Light(int slot) { return *lights->lights[static_cast<std::size_t>(slot)]; }

    // Reads a whole lights section; returns the first line after it.
    static std::string Read(LightSRCCtrl_cls& into, const std::string& text) {
        // `text` must begin with the section's marker line, because that line is taken off the
        // stream here and handed to FromText, which reads the rest itself. The next getline then
        // shows exactly where the reader stopped; the result is empty if the stream was used up.
        std::istringstream in(text);
        std::string line;
        std::getline(in, line);
        EXPECT_TRUE(into.FromText(in, line));
        std::string rest;
        std::getline(in, rest);
        return rest;
    }

    std::unique_ptr<LightSRCCtrl_cls> lights;
    RecordingLightHost host;
};

// The first argument is the time, so keys set at a later time, such as 0.5, are not what this
// helper is meant to check.
std::vector<double> At0(ParamGroup_cls& group) { return group.GetValues(0, -1, 0); }

TEST_F(LightTest, NewControllerHasTwoLightsInUseAndFiveHidden) {
    EXPECT_EQ(lights->Count(), 2);
    EXPECT_EQ(lights->selectedLight, 0);
    // The loop covers all seven slots, not just the two in use: hidden lights carry full start
    // values as well, and only their root's visibility differs.
    for (int slot = 0; slot < LightSRCCtrl_cls::kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        LightSRC_cls& light = Light(slot);
        EXPECT_EQ(light.Name(), "LightSRC" + std::to_string(slot));
        EXPECT_EQ(light.id, slot + 10);
        EXPECT_EQ(light.kind, -1);
        EXPECT_EQ(light.Type.value, LIGHT_PARALLEL);
        EXPECT_TRUE(light.Enable.value);
        EXPECT_TRUE(light.CastShadow.value);
        // Light 1 starts as the mirror image of the others through the origin, with a tenth of
        // their strength.
        const double side = slot == 1 ? -1 : 1;
        EXPECT_EQ(At0(*light.translateGroup), (std::vector<double>{2 * side, 2 * side, 2.82842712 * side}));
        EXPECT_EQ(At0(*light.scaleGroup), (std::vector<double>{0.05, 0.05, 0.05}));
        EXPECT_EQ(At0(*light.strengthGroup)[0], slot == 1 ? 0.1 : 1.0);
        // The root's rows: translate, rotation, strength; the scale is no row.
        ParamGroup_cls& root = *light.rootGroup;
        ASSERT_EQ(root.childGroups.size(), 3u);
        EXPECT_EQ(root.childGroups[2], light.strengthGroup.get());
        EXPECT_EQ(root.visible, slot < 2 ? 1 : 0);
        // GetDirection points from the origin to the light.
        const std::array<double, 3> d = light.GetDirection(0);
        // The start position (2, 2, 2.828) has length sqrt(4 + 4 + 8) = 4, so the unit direction
        // is 2/4 = 0.5 in x and 2.828/4 = 0.70711 in z, negated for slot 1.
        EXPECT_NEAR(d[0], 0.5 * side, 1e-4);
        EXPECT_NEAR(d[2], 0.70711 * side, 1e-4);
    }
    // The first two items have plain names, while the others carry the light's own name as a
    // prefix. Order and number format are part of the expected text, so a reordered or renamed
    // item fails here.
    EXPECT_EQ(Light(0).config.ItemsText(),
              "ParentObjectName=NONE\nUseParentScale=1\nLightSRC0Type=3\nLightSRC0SpotAngle=35\nLightSRC0Fade=0\n"
              "LightSRC0FadeDistance=1.000000\nLightSRC0Enable=1\nLightSRC0CastShadow=1\nLightSRC0LightArea=0\n"
              "LightSRC0DrawObject=0\nLightSRC0ObjectType=0\nLightSRC0LightAreaSize=0.200000\n"
              "LightSRC0LightAreaQuality=5\nLightSRC0Target=0\n");
    // The search stops at the count in use: with lights 0 and 1 switched off the result is -1,
    // even though slot 2 is enabled.
    EXPECT_EQ(lights->FirstEnabledLight(), 0);
    Light(0).Enable.value = false;
    EXPECT_EQ(lights->FirstEnabledLight(), 1);
    Light(1).Enable.value = false;
    Light(2).Enable.value = true;  // not in use
    EXPECT_EQ(lights->FirstEnabledLight(), -1);
}

TEST_F(LightTest, GLLightsByTheSlot) {
    // Slots without a GL light of their own fall back to light 0. Slot 0 gives the same value by
    // the normal rule, and 7 is the first slot past the end.
    for (int slot : {0, 7, -1, 100}) EXPECT_EQ(GLLightEnum(slot), kGLLight0) << slot;
    for (int slot = 1; slot <= 6; ++slot) EXPECT_EQ(GLLightEnum(slot), kGLLight0 + slot);
}

TEST_F(LightTest, SampleTableAndAreaJitter) {
    const Halton_cls::Table& table = Halton_cls::Samples();
    // Entry k holds the radical inverses of k + 1 in bases 7, 11 and 13, so entry 0 is already 1/7
    // and not 0.
    EXPECT_FLOAT_EQ(table.hx[0], 1.0f / 7);
    EXPECT_FLOAT_EQ(table.hy[0], 1.0f / 11);
    EXPECT_FLOAT_EQ(table.hz[0], 1.0f / 13);
    EXPECT_FLOAT_EQ(table.hx[1], 2.0f / 7);
    for (int k = 0; k < Halton_cls::kSampleCount; ++k) {
        // Coordinates between 0 and 1 alone would allow a squared length of up to 3, so this bound
        // is a rule of its own: each stored sample lies inside the unit sphere.
        const float r2 = table.hx[k] * table.hx[k] + table.hy[k] * table.hy[k] + table.hz[k] * table.hz[k];
        ASSERT_LE(r2, 1.0f) << k;
    }
    // n = 8 is "11" in base 7: 1/7 + 1/49.
    EXPECT_FLOAT_EQ(Halton_cls::RadicalInverse(8, 7), 1.0f / 7 + 1.0f / 49);

    LightSRC_cls& light = Light(0);
    // A new light is parallel; as a point light it yields a position, marked by a fourth component
    // of 1.
    light.Type.value = LIGHT_POINT;
    light.LightArea.value = true;
    light.LightAreaSize.value = 0.5f;
    ASSERT_TRUE(light.EvaluateWorldTransform(0, 0, {}));
    float position[4], angles[2];
    // Sample 0 stands for the light's centre and skips the jitter, although the table has an entry
    // 0. Using that entry would give x = 2 + 0.5 * (1/7 - 0.5) = 1.821 instead of 2.
    light.ComputePosition(0, 0, position, angles, false, {}, nullptr);
    EXPECT_FLOAT_EQ(position[0], 2);
    EXPECT_FLOAT_EQ(position[2], 2.82842712f);
    EXPECT_EQ(position[3], 1);
    light.ComputePosition(0, 1, position, angles, false, {}, nullptr);
    // Taking 0.5 off the sample centres the jitter on the light. With size 0.5 and hx[1] = 2/7, x
    // becomes 2 + 0.5 * (0.2857 - 0.5) = 1.893; the offset stays within a quarter unit on each
    // axis.
    EXPECT_FLOAT_EQ(position[0], 2 + 0.5f * (table.hx[1] - 0.5f));
    EXPECT_FLOAT_EQ(position[1], 2 + 0.5f * (table.hy[1] - 0.5f));
    EXPECT_FLOAT_EQ(position[2], 2.82842712f + 0.5f * (table.hz[1] - 0.5f));
    // No table entry: no jitter.
    for (int k : {256, -3}) {
        light.ComputePosition(0, k, position, angles, false, {}, nullptr);
        EXPECT_FLOAT_EQ(position[0], 2) << k;
    }
    // Heading and elevation of the direction, the heading turned half a turn.
    light.ComputePosition(0, 0, position, angles, true, {nullptr}, nullptr);
    // With the flag set, even this point light is given as a direction, hence the fourth component
    // of 0. For the direction (0.5, 0.5, 0.70711) the heading is 45 + 180 = 225 degrees and the
    // elevation asin(0.70711) = 45.
    EXPECT_EQ(position[3], 0);
    EXPECT_NEAR(angles[0], 225, 1e-2);
    EXPECT_NEAR(angles[1], 45, 1e-2);

    float colour[4];
    Light(1).GetStrengthColor(0, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.1f);
    EXPECT_EQ(colour[3], 0);
}

TEST_F(LightTest, PositionFollowsParentsOrTheExpressionAndTheDataBox) {
    SceneObj_cls& parent = Add("Parent");
    SetValues(*parent.translateGroup, 10, 0, 0);
    LightSRC_cls& light = Light(0);
    light.ParentObjectName.valueText = "Parent";
    ASSERT_TRUE(light.EvaluateWorldTransform(0, 0, {}));
    float position[4], angles[2];
    light.ComputePosition(0, 0, position, angles, false, {}, nullptr);
    // The parent's x of 10 plus the light's own 2.
    EXPECT_FLOAT_EQ(position[0], 12);

    // Through its expression the translation counts without the parent.
    light.translateGroup->expression.value = true;
    // The expression returns the track values unchanged, so the drop from 12 to 2 comes only from
    // leaving out the parent.
    light.translateGroup->strExpression.valueText = "return x, y, z";
    light.ComputePosition(0, 0, position, angles, false, {}, nullptr);
    EXPECT_FLOAT_EQ(position[0], 2);
    light.translateGroup->expression.value = false;

    // The data box carries the position into its frame.
    SceneObj_cls& box = Add("Box");
    // The box is moved along z alone, which makes its effect easy to tell from the parent's move
    // along x.
    SetValues(*box.translateGroup, 0, 0, 5);
    ParamGroup_cls anchor("Box Anchor", 3, {"x", "y", "z"}, 0, false);
    const LightDataBox dataBox{&box, &anchor, 2};
    light.ComputePosition(0, 0, position, angles, false, {}, &dataBox);
    float expected[3] = {12, 2, 2.82842712f};
    // LocalToWorld changes `expected` in place, starting from the position with the parent counted
    // again, now that the expression is off. The fixed sum below, 2.828 + 5, also proves that the
    // box's transform did something.
    box.LocalToWorld(expected, 0, &anchor);
    EXPECT_FLOAT_EQ(position[2], expected[2]);
    EXPECT_FLOAT_EQ(position[2], 2.82842712f + 5);
}

TEST_F(LightTest, RemovingSlot0OfThreeMovesTheOthersDownAndOneUndoRestoresAll) {
    lights->LightNumber.value = 3;
    // Writes fields and keys directly so that no undo step arises; the CanUndoCommand() check at
    // the end relies on the deletion being the only one. Each light gets different values, so a
    // value that lands in the wrong slot shows up.
    const auto setUp = [](LightSRC_cls& light, int type, int fade, int angle, double at, double strength) {
        light.Type.value = type;
        light.Fade.value = fade;
        light.SpotAngle.value = angle;
        light.FadeDistance.value = static_cast<float>(at);
        SetValues(*light.translateGroup, at, at, at);
        Parameter_cls& track = light.strengthGroup->tracks[0];
        track.keys.resize(1);
        track.keys[0].value = strength;
        track.currentValue = strength;
    };
    setUp(Light(0), LIGHT_POINT, 0, 10, 1, 0.1);
    setUp(Light(1), LIGHT_SPOT, 2, 20, 5, 0.5);
    setUp(Light(2), LIGHT_CYLINDER, 1, 50, 7, 0.7);
    lights->selectedLight = 0;

    // Removing slot 0 copies settings down, 1 to 0 and 2 to 1, while the light objects stay in
    // their slots. Type, fade, spot angle, translation and strength move along; the fade distance
    // does not, so slot 0 keeps 1 instead of taking 5.
    lights->DeleteSelectedLight();
    EXPECT_EQ(lights->Count(), 2);
    EXPECT_EQ(lights->selectedLight, 0);
    EXPECT_EQ(Light(0).Type.value, LIGHT_SPOT);
    EXPECT_EQ(Light(0).Fade.value, 2);
    EXPECT_EQ(Light(0).SpotAngle.value, 20);
    EXPECT_EQ(At0(*Light(0).translateGroup)[0], 5);
    EXPECT_EQ(At0(*Light(0).strengthGroup)[0], 0.5);
    EXPECT_FLOAT_EQ(Light(0).FadeDistance.value, 1);  // stays with its slot
    EXPECT_EQ(Light(1).Type.value, LIGHT_CYLINDER);
    EXPECT_EQ(At0(*Light(1).strengthGroup)[0], 0.7);
    EXPECT_EQ(host.binds, 1);
    EXPECT_EQ(Light(2).rootGroup->visible, 0);

    // A single undo must bring back the count, the selection and the values of all three slots, so
    // the whole removal has to be one history step.
    UndoCommand();
    EXPECT_EQ(lights->Count(), 3);
    EXPECT_EQ(lights->selectedLight, 0);
    EXPECT_EQ(Light(0).Type.value, LIGHT_POINT);
    EXPECT_EQ(Light(0).SpotAngle.value, 10);
    EXPECT_EQ(At0(*Light(0).translateGroup)[0], 1);
    EXPECT_EQ(At0(*Light(0).strengthGroup)[0], 0.1);
    EXPECT_EQ(Light(1).Type.value, LIGHT_SPOT);
    EXPECT_EQ(At0(*Light(1).strengthGroup)[0], 0.5);
    EXPECT_EQ(Light(2).Type.value, LIGHT_CYLINDER);
    EXPECT_FALSE(CanUndoCommand());
}

TEST_F(LightTest, AddingAndRemovingKeepTheSelectionInsideTheCount) {
    lights->selectedLight = 1;
    // Removing the last light in use leaves the selection one past the end, so it steps back to 0;
    // once no light is left it becomes -1.
    lights->DeleteSelectedLight();  // the last of two
    EXPECT_EQ(lights->Count(), 1);
    EXPECT_EQ(lights->selectedLight, 0);
    lights->DeleteSelectedLight();
    EXPECT_EQ(lights->Count(), 0);
    EXPECT_EQ(lights->selectedLight, -1);
    const std::size_t steps = EditHistoryCount();
    lights->DeleteSelectedLight();  // nothing selected: nothing happens
    EXPECT_EQ(EditHistoryCount(), steps);
    for (int slot = 0; slot < LightSRCCtrl_cls::kSlotCount; ++slot) EXPECT_EQ(Light(slot).rootGroup->visible, 0);

    // A project read later cannot leave the selection outside the lights in use.
    Read(*lights, "---AllLightSource\nLightNumber=2\n---AllLightSourceEnd\n");
    // Here the selection was -1 from the empty state and has to become valid again; the next read
    // covers the other side, a selection of 1 with only one light left.
    EXPECT_EQ(lights->Count(), 2);
    EXPECT_EQ(lights->selectedLight, 0);
    lights->selectedLight = 1;
    Read(*lights, "---AllLightSource\nLightNumber=1\n---AllLightSourceEnd\n");
    EXPECT_EQ(lights->selectedLight, 0);

    // Starting from one light, six calls fill the seven slots and the last two do nothing.
    for (int i = 0; i < 8; ++i) lights->AddLight();
    EXPECT_EQ(lights->Count(), 7);
    EXPECT_EQ(lights->selectedLight, 6);
    for (int slot = 0; slot < LightSRCCtrl_cls::kSlotCount; ++slot) EXPECT_EQ(Light(slot).rootGroup->visible, 1);
    EXPECT_GE(host.binds, 8);
    // One undo leads from 7 to 6, which also shows that the two refused calls left no empty step
    // on top of the history.
    UndoCommand();
    EXPECT_EQ(lights->Count(), 6);
    EXPECT_EQ(lights->selectedLight, 5);
}

TEST_F(LightTest, SectionWrittenAndReadIntoFreshLightsIsTheSame) {
    lights->LightNumber.value = 3;
    Light(1).Type.value = LIGHT_SPOT;
    Light(1).LightAreaSize.value = 0.75f;
    Light(2).translateGroup->SetKeyFrame({1, 2, 3}, 0.5);
    Light(2).strengthGroup->SetKeyFrame({0.25}, 0.5);
    Light(2).ParentObjectName.valueText = "Camera Path";
    Light(2).targetMode.value = 2;
    Light(3).Type.value = LIGHT_POINT;  // not in use: not written
    const std::string text = lights->ToText();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("---AllLightSource\nLightNumber=3\n---LightSRC 0\nParentObjectName=NONE\n", 0), 0u);
    EXPECT_NE(text.find("--LightSRCEnd\n---LightSRC 2\n"), std::string::npos);
    EXPECT_EQ(text.find("---LightSRC 3"), std::string::npos);
    EXPECT_EQ(text.find(" Scale\n"), std::string::npos);
    // The two closing lines take 14 and 21 characters with their line breaks, 35 together. A
    // change to either marker must change this number too.
    EXPECT_EQ(text.substr(text.size() - 35), "--LightSRCEnd\n---AllLightSourceEnd\n");

    LightSRCCtrl_cls fresh;
    EXPECT_EQ(Read(fresh, text + "NextSection\n"), "NextSection");
    const std::string again = fresh.ToText();
    // Equal text proves that whatever is written is also read; the third controller checks that a
    // further round changes nothing.
    EXPECT_EQ(again, text);
    LightSRCCtrl_cls third;
    Read(third, again);
    EXPECT_EQ(third.ToText(), again);
    EXPECT_EQ(fresh.lights[2]->targetMode.value, 2u);

    // Other lines are not the section, and nothing is read from the stream for them.
    std::istringstream in("LightNumber=5\n");
    // The marker must match as a whole line, so one extra letter is refused. The count staying at
    // 3 instead of 5 shows that the waiting item was not applied.
    EXPECT_FALSE(fresh.FromText(in, "---AllLightSources"));
    EXPECT_EQ(fresh.Count(), 3);
}

TEST_F(LightTest, BlocksFillTheSlotsInTheirOrderAndNeverPastTheSeventh) {
    Light(0).Type.value = LIGHT_SPOT;
    Light(0).translateGroup->SetKeyFrame({9, 9, 9});
    lights->LightNumber.value = 1;
    std::string lone = lights->ToText();
    // Only the block's header changes, 13 characters for 13; its item lines keep the LightSRC0
    // prefix. The block still lands in slot 0, because its place in the section decides the slot
    // and not the number in the header.
    lone.replace(lone.find("---LightSRC 0"), 13, "---LightSRC 5");
    LightSRCCtrl_cls fromLone;
    Read(fromLone, lone);
    EXPECT_EQ(fromLone.Count(), 1);
    EXPECT_EQ(fromLone.lights[0]->Type.value, LIGHT_SPOT);
    EXPECT_EQ(At0(*fromLone.lights[0]->translateGroup)[0], 9);
    EXPECT_EQ(fromLone.lights[5]->Type.value, LIGHT_PARALLEL);

    // Nine blocks claiming nine lights: seven slots, and the lines after the section stay.
    lights->LightNumber.value = 7;
    std::string nine = lights->ToText();
    nine.replace(nine.find("LightNumber=7"), 13, "LightNumber=9");
    const std::size_t firstBlock = nine.find("---LightSRC 0");
    const std::string block = nine.substr(firstBlock, nine.find("---LightSRC 1") - firstBlock);
    // Two more copies of slot 0's block follow the seven written ones, which makes nine blocks to
    // match the claimed count.
    nine.insert(nine.find("---AllLightSourceEnd"), block + block);
    LightSRCCtrl_cls fromNine;
    // A mark that tells the outcomes apart: cylinder would mean slot 6 was never read, spot that
    // an extra copy of block 0 overwrote it, and parallel that its own block was read and kept.
    fromNine.lights[6]->Type.value = LIGHT_CYLINDER;
    EXPECT_EQ(Read(fromNine, nine + "NextSection\n"), "NextSection");
    EXPECT_EQ(fromNine.Count(), 7);
    EXPECT_EQ(fromNine.LightNumber.value, 7);
    EXPECT_EQ(fromNine.lights[6]->Type.value, LIGHT_PARALLEL);
    EXPECT_EQ(fromNine.ToText(), lights->ToText());

    for (const char* count : {"LightNumber=-4", "LightNumber=2147483647"}) {
        LightSRCCtrl_cls odd;
        Read(odd, std::string("---AllLightSource\n") + count + "\n---AllLightSourceEnd\n");
        EXPECT_GE(odd.Count(), 0);
        EXPECT_LE(odd.Count(), 7);
        // The stored item is corrected along with Count(), so an impossible number is not written
        // out again. The selection follows: -1 for no lights, otherwise 0.
        EXPECT_EQ(odd.LightNumber.value, odd.Count());
        EXPECT_EQ(odd.selectedLight, odd.Count() == 0 ? -1 : 0);
    }
}

TEST_F(LightTest, TruncatedSectionsStopAtTheirEnd) {
    lights->LightNumber.value = 2;
    const std::string text = lights->ToText();
    // Cut anywhere: reading stops with the stream.
    for (std::size_t cut : {std::size_t{18}, text.size() / 3, text.size() / 2, text.size() - 25}) {
        LightSRCCtrl_cls reader;
        std::istringstream in(text.substr(0, cut));
        std::string line;
        std::getline(in, line);
        EXPECT_TRUE(reader.FromText(in, line)) << cut;
        EXPECT_LE(reader.Count(), 7);
    }
    // A block without its end and strength stops at the section's end, and the next
    // section is left to its reader.
    const std::string cutBlock = text.substr(0, text.find("-ParamGroup=LightSRC1 Strength")) +
                                 "---AllLightSourceEnd\n---AnchorPath\n";
    LightSRCCtrl_cls reader;
    EXPECT_EQ(Read(reader, cutBlock), "---AnchorPath");
    EXPECT_EQ(reader.Count(), 2);

    // A block of items alone ends at its end line: the next section's groups stay its own.
    const std::string itemsOnly = "---AllLightSource\nLightNumber=2\n---LightSRC 0\nLightSRC0Type=1\n--LightSRCEnd\n"
                                  "---LightSRC 1\nLightSRC1Type=0\n---AllLightSourceEnd\n---AnchorPath\n"
                                  "-ParamGroup=Anchor Translate\n";
    LightSRCCtrl_cls fromItems;
    EXPECT_EQ(Read(fromItems, itemsOnly), "---AnchorPath");
    EXPECT_EQ(fromItems.Count(), 2);
    EXPECT_EQ(fromItems.lights[0]->Type.value, LIGHT_SPOT);
    EXPECT_EQ(fromItems.lights[1]->Type.value, LIGHT_POINT);
}

// A marker counts only at a line's start: a Strength expression or a stray line that
// mentions one is read as text, and the section ends where it was written.
TEST_F(LightTest, MarkersInsideALineAreText) {
    lights->LightNumber.value = 3;
    Light(1).Type.value = LIGHT_SPOT;
    // The second expression contains line breaks with complete marker lines after them, the
    // hardest case: it too must come back unchanged and must not end the block or the section
    // early.
    const struct {
        const char* strength;  // the last light's Strength expression
        const char* before;    // a line put before "LightNumber="
    } cases[] = {
        {"return Strength -- ---LightSRC note", ""},
        {"return Strength --[[\n---LightSRC 1\n--LightSRCEnd\n---AllLightSourceEnd ]]", ""},
        {"return Strength", "Note=lights --- three\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strength);
        Light(2).strengthGroup->strExpression.valueText = c.strength;
        const std::string text = lights->ToText();
        std::string read = text;
        // The stray line goes in right after the section's marker. It is skipped on reading, so
        // the final comparison is with `text`, which never had it; for an empty string the
        // insertion changes nothing.
        read.insert(read.find("LightNumber="), c.before);
        LightSRCCtrl_cls fresh;
        EXPECT_EQ(Read(fresh, read + "NextSection\n"), "NextSection");
        EXPECT_EQ(fresh.Count(), 3);
        EXPECT_EQ(fresh.lights[1]->Type.value, LIGHT_SPOT);
        EXPECT_EQ(fresh.lights[2]->strengthGroup->strExpression.valueText, c.strength);
        EXPECT_EQ(fresh.ToText(), text);
    }
}

// Takes the place of a parameter row in the GUI and counts only the icon updates.
class RowRecorder : public ParamGroupView {
public:
    void UpdateIcons() override { ++iconUpdates; }
    void UpdateColour() override {}
    int iconUpdates = 0;
};

TEST_F(LightTest, EveryLineOfferedRefreshesTheRowIconsAndVisibilityTheRows) {
    RowRecorder row;
    Light(3).rootGroup->guiRow = &row;
    std::istringstream in("");
    // The line is refused, yet the row is refreshed once, even for slot 3, which is not in use.
    EXPECT_FALSE(lights->FromText(in, "some other line"));
    EXPECT_EQ(row.iconUpdates, 1);
    // The group holds a plain pointer to the local `row`, while the lights live on until TearDown,
    // so it has to be cleared before the test returns.
    Light(3).rootGroup->guiRow = nullptr;

    lights->LightNumber.value = 4;
    // Setting the count directly does not show or hide anything by itself; this call carries it
    // over to the groups and asks the host once to rebuild its rows. With four lights, slot 3 is
    // the last one visible, child groups included, and slot 4 stays hidden.
    lights->UpdateParamGroupVisibility();
    EXPECT_EQ(host.rowRefreshes, 1);
    EXPECT_EQ(Light(3).rootGroup->visible, 1);
    EXPECT_EQ(Light(3).strengthGroup->visible, 1);
    EXPECT_EQ(Light(4).translateGroup->visible, 0);
}

}  // namespace
