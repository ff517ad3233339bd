// Evaluation of parameter groups: the Lua expression and its error state, the colour
// evaluation that worker threads use, and the look-ups over a group tree.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <thread>

#include "core/LongTaskAbort.h"
#include "core/LuaSandbox.h"
#include "tests/support/AbortState.h"

#include "tests/params/ParamGroupTestSupport.h"

namespace {

using grouptest::FakeObject;
using grouptest::FakeRow;
using grouptest::GroupTest;
using grouptest::SetKeys;
using grouptest::XYZ;

// x runs 0 -> 1, y 10 -> 30, z holds 5.
void KeyXYZ(ParamGroup_cls& group) {
    SetKeys(group.tracks[0], {{0.0, 0.0}, {1.0, 1.0}});
    SetKeys(group.tracks[1], {{0.0, 10.0}, {1.0, 30.0}});
    // A single key holds its value at all times, which is why z reads 5 at each sample and has
    // velocity 0 further down.
    SetKeys(group.tracks[2], {{0.0, 5.0}});
}

TEST_F(GroupTest, ConstructionGivesTracksItemsAndTheIdentityExpression) {
    ParamGroup_cls group("Obj Translate", 3, XYZ(), 0x2, true);
    ASSERT_EQ(group.TrackCount(), 3);
    EXPECT_EQ(group.tracks[1].name, "Obj Translate y");
    EXPECT_EQ(group.tracks[1].componentIndex, 1);
    EXPECT_EQ(group.tracks[1].owner, &group);
    // The default expression is built from the component names and returns them unchanged, so
    // switching the expression on does not alter a group's values.
    EXPECT_EQ(group.strExpression.valueText, "return x,y,z");
    EXPECT_EQ(group.dimension.value, 3);
    EXPECT_TRUE(group.link.value);
    EXPECT_FALSE(group.expression.value);
    // A group with tracks starts with 0 here and the trackless root below with 1. The flag decides
    // whether FindOwnerById descends into child groups.
    EXPECT_EQ(group.saveChildren, 0);
    // The comparison covers the whole text, so a renamed, reordered or added item shows up here,
    // as does a changed default.
    EXPECT_EQ(group.items.ItemsText(),
              "dimension=3\nlink=1\nexpression=0\nshy=0\nstrExpression=return x,y,z\n");

    ParamGroup_cls root("Camera Path", 0, {}, 0, false);
    EXPECT_EQ(root.TrackCount(), 0);
    EXPECT_EQ(root.saveChildren, 1);
}

struct ExpressionCase {
    const char* label;
    // Null keeps the expression the constructor generated.
    const char* body;
    std::vector<double> expected;  // at nt = 0.5, CurrentTime = 7, index 2
};

// GroupTest already brings the gtest base class, so only the parameter interface is added;
// TestWithParam would bring in a second testing::Test base.
class ExpressionTable : public GroupTest, public ::testing::WithParamInterface<ExpressionCase> {};

TEST_P(ExpressionTable, ValuesAtHalfTime) {
    const ExpressionCase& c = GetParam();
    ParamGroup_cls group("Obj", 3, XYZ(), 0x2, true);
    KeyXYZ(group);
    group.expression.value = true;
    if (c.body) group.strExpression.valueText = c.body;
    CurrentTime = 7.0;
    CurrentNormalizedTime = 0.5;
    // The last argument is what the expression sees as index. At 0.5 the tracks give x = 0.5, y =
    // 10 + 0.5 * 20 = 20 and z = 5.
    const std::vector<double> values = group.GetValues(0.5, -1, 2);
    ASSERT_EQ(values.size(), c.expected.size());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_DOUBLE_EQ(values[i], c.expected[i]) << c.label << " " << i;
    // Missing results and values that are no numbers are filled with 0 silently; they neither set
    // the error state nor write to the log.
    EXPECT_EQ(group.expressionError, 0) << c.label;
    EXPECT_TRUE(LogLines().empty()) << c.label;
}

// The string '4' counts as a number because Lua converts numeric strings, while 'a' and a table
// give 0. The sandbox case returns 1 for each thing that is absent. It also needs os itself to
// exist, since indexing a nil os would raise an error and the track values would come back
// instead.
INSTANTIATE_TEST_SUITE_P(
    Group, ExpressionTable,
    ::testing::Values(ExpressionCase{"default identity", nullptr, {0.5, 20.0, 5.0}},
                      ExpressionCase{"doubles x", "return 2*x,y,z", {1.0, 20.0, 5.0}},
                      ExpressionCase{"missing results read 0", "return x", {0.5, 0.0, 0.0}},
                      ExpressionCase{"non-numbers read 0", "return 'a', {}, '4'", {0.0, 0.0, 4.0}},
                      ExpressionCase{"t, nt and index", "return t, nt, index", {7.0, 0.5, 2.0}},
                      ExpressionCase{"sandboxed: no io", "return io == nil and 1 or 0, os.execute == nil and 1 or 0, z",
                                     {1.0, 1.0, 5.0}}),
    [](const ::testing::TestParamInfo<ExpressionCase>& info) {
        std::string id;
        // gtest allows only letters, digits and underscores in these names, so "doubles x" becomes
        // doubles_x. Labels must stay distinct after the replacement. The cast is needed because
        // isalnum is undefined for negative char values.
        for (const char* p = info.param.label; *p; ++p) id += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return id;
    });

TEST_F(GroupTest, ExpressionSeesTheCurrentTimesNotTheSampledOne) {
    ParamGroup_cls group("Obj", 3, XYZ(), 0x2, true);
    KeyXYZ(group);
    group.expression.value = true;
    group.strExpression.valueText = "return x + nt, t, z";
    CurrentNormalizedTime = 0.25;
    CurrentTime = 12.0;
    const std::vector<double> values = group.GetValues(0.75);
    // x is sampled at the requested 0.75, but nt comes from the global 0.25, so the sum is 1.0. If
    // nt followed the argument, it would be 1.5.
    EXPECT_DOUBLE_EQ(values[0], 0.75 + 0.25);
    EXPECT_DOUBLE_EQ(values[1], 12.0);
}

TEST_F(GroupTest, ExpressionErrorPassesValuesThroughUntilTheTextIsFixed) {
    ParamGroup_cls group("Obj Translate", 3, XYZ(), 0x2, true);
    KeyXYZ(group);
    FakeRow row;
    group.guiRow = &row;
    group.expression.value = true;

    // The first text fails when it is compiled and the second only when it runs; both must end in
    // the same error state.
    for (const char* broken : {"return x,,", "error('boom')"}) {
        SCOPED_TRACE(broken);
        // The first round's log line has to go, or the count of one below would fail in the second
        // round.
        posts.Clear();
        row.icons = 0;
        group.strExpression.valueText = broken;
        std::vector<double> values = group.GetValues(0.5);
        // On an error the caller still gets the plain track values, as if the expression were off.
        EXPECT_EQ(values, (std::vector<double>{0.5, 20.0, 5.0}));
        EXPECT_EQ(group.expressionError, 1);
        ASSERT_EQ(LogLines().size(), 1u);
        EXPECT_NE(LogLines()[0].find("Obj Translate"), std::string::npos);
        EXPECT_EQ(row.icons, 1);
        // Inactive now: the same values, no further lines.
        values = group.GetValues(0.25);
        EXPECT_EQ(values, (std::vector<double>{0.25, 15.0, 5.0}));
        EXPECT_EQ(LogLines().size(), 1u);

        group.strExpression.valueText = "return x,y,z";
        // Assigning a new text does not reset the error by itself. The next GetValues call notices
        // the change, tries again and clears the state, which refreshes the row's icons a second
        // time.
        EXPECT_EQ(group.expressionError, 1);
        values = group.GetValues(0.5);
        EXPECT_EQ(values, (std::vector<double>{0.5, 20.0, 5.0}));
        EXPECT_EQ(group.expressionError, 0);
        EXPECT_EQ(row.icons, 2);
    }
}

TEST_F(GroupTest, EndlessExpressionFromAProjectStopsAtTheAbortButton) {
    ParamGroup_cls saved("Obj Translate", 3, XYZ(), 0x2, true);
    KeyXYZ(saved);
    saved.expression.value = true;
    saved.strExpression.valueText = "while true do end";
    // The endless expression goes through the saved text and back, so the group under test holds
    // it just as a loaded project would. The header line is read first because FromText takes it
    // as a separate argument.
    std::istringstream project(saved.ToText());
    std::string header;
    std::getline(project, header);
    ParamGroup_cls group("Obj Translate", 3, XYZ(), 0x2, true);
    ASSERT_TRUE(group.FromText(project, header));

    tv3test::ScopedAbortState abortState;
    LongTaskAbortHooks hooks;
    hooks.abortButtonPressed = [] { return true; };  // held from the start
    SetLongTaskAbortHooks(hooks);
    // The loop can end only through the abort check inside the running script. The abort is then
    // treated like any other expression error: track values, one log line and the error state.
    EXPECT_EQ(group.GetValues(0.5), (std::vector<double>{0.5, 20.0, 5.0}));
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(luasandbox::kAbortMessage), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Obj Translate"), std::string::npos) << lines[0];
    EXPECT_EQ(group.expressionError, 1);

    // The program goes on: the group gives its track values, and a fixed text runs again.
    SetLongTaskAbortHooks({});
    AbortRequested = false;
    // The text is still the endless loop and no hook is left to stop it, so this call returns only
    // because the error state keeps the expression from running again.
    EXPECT_EQ(group.GetValues(0.25), (std::vector<double>{0.25, 15.0, 5.0}));
    group.strExpression.valueText = "return 2*x,y,z";
    EXPECT_EQ(group.GetValues(0.5), (std::vector<double>{1.0, 20.0, 5.0}));
    EXPECT_EQ(LogLines().size(), 1u);
}

TEST_F(GroupTest, SyntaxErrorLogsTheCompilerMessage) {
    ParamGroup_cls group("Obj", 3, XYZ(), 0x2, true);
    group.expression.value = true;
    group.strExpression.valueText = "return x +";
    group.GetValues(0.0);
    ASSERT_EQ(LogLines().size(), 1u);
    // The log has to carry Lua's own wording about the fault, not just a note that the expression
    // failed.
    EXPECT_NE(LogLines()[0].find("unexpected symbol"), std::string::npos) << LogLines()[0];
}

TEST_F(GroupTest, ExpressionIsCompiledOncePerText) {
    ParamGroup_cls group("Obj", 3, XYZ(), 0x2, true);
    group.expression.value = true;
    // The script counts its own runs in a Lua global, which makes it visible whether the state was
    // kept or replaced between calls.
    group.strExpression.valueText = "counter = (counter or 0) + 1 return counter, 0, 0";
    EXPECT_DOUBLE_EQ(group.GetValues(0.0)[0], 1.0);
    EXPECT_DOUBLE_EQ(group.GetValues(0.0)[0], 2.0);  // same state: the global survives
    // A trailing space changes nothing in the script's meaning, but the text differs, and that
    // alone triggers the recompile.
    group.strExpression.valueText += " ";
    EXPECT_DOUBLE_EQ(group.GetValues(0.0)[0], 1.0);  // recompiled into a fresh state
}

TEST_F(GroupTest, ComponentNamesThatAreNotIdentifiersStillGiveAWorkingExpression) {
    ParamGroup_cls group("Camera", 3, {"VAngle", "Clip Min", "Clip Max"}, 0x2, true);
    // A name such as "Clip Min" would not parse as a Lua variable, so the generated text and the
    // variables handed to the script must both use the converted form. Here Clip_Min is 0.1 and
    // comes back doubled as 0.2.
    EXPECT_EQ(group.strExpression.valueText, "return VAngle,Clip_Min,Clip_Max");
    SetKeys(group.tracks[1], {{0.0, 0.1}});
    group.expression.value = true;
    group.strExpression.valueText = "return VAngle, Clip_Min * 2, Clip_Max";
    EXPECT_DOUBLE_EQ(group.GetValues(0.0)[1], 0.2);
    EXPECT_EQ(group.expressionError, 0);
    // The hyphen turns into an underscore, and another one goes in front because a Lua identifier
    // cannot start with a digit.
    EXPECT_EQ(ParamGroup_cls::LuaName("2nd-axis"), "_2nd_axis");
}

TEST_F(GroupTest, EditedExpressionIsOneUndoStep) {
    ParamGroup_cls group("Obj", 3, XYZ(), 0x2, true);
    // The blank, newline and tab at the end are cut off before the text is stored; blanks inside
    // the expression stay.
    group.SetEditedExpression("return 2*x,y,z \n\t");
    EXPECT_EQ(group.strExpression.valueText, "return 2*x,y,z");
    EXPECT_EQ(EditHistoryCount(), 1u);
    EXPECT_TRUE(WasPosted(ID_REDRAW_VIEWS));
    UndoCommand();
    EXPECT_EQ(group.strExpression.valueText, "return x,y,z");
    EXPECT_FALSE(CanUndoCommand());
}

TEST_F(GroupTest, HelpTextListsTheVariables) {
    ParamGroup_cls group("Obj", 3, XYZ(), 0x2, true);
    group.indexDescription = "Multiobject index";
    // The variable names come from the group's components and the index line from its description,
    // so both follow the group being edited.
    EXPECT_EQ(group.ExpressionHelpText(),
              "-----Predefined Variables\nt = time, nt = normalized time\nx,y,z = original values\n"
              "index = Multiobject index\n-----Return Value\nx,y,z");
}

// ---------------------------------------------------------------------------------------
// Colour evaluation

std::unique_ptr<ParamGroup_cls> MakeColourGroup() {
    // The tracks keep a pointer to their group as owner. On the heap the group's address stays the
    // same when the pointer is handed to the caller.
    auto made = std::make_unique<ParamGroup_cls>(" ColorCurve", 4, std::vector<std::string>{"R", "G", "B", "A"},
                                                 PARAM_GROUP_PASTE_REFRESH_FLAGS, true);
    ParamGroup_cls& group = *made;
    // The channels mix linear, smooth and stepped keys, so the evaluation tests run through
    // several interpolation types at once.
    SetKeys(group.tracks[0], {{0.0, 0.0}, {1.0, 1.0}});
    SetKeys(group.tracks[1], {{0.0, 1.0, KEY_HERMITE_AUTO}, {0.5, 0.2, KEY_HERMITE_AUTO}, {1.0, 0.9}});
    SetKeys(group.tracks[2], {{0.0, 0.3, KEY_STEP}, {0.4, 0.7}});
    SetKeys(group.tracks[3], {{0.0, 1.0}, {1.0, 0.5}});
    return made;
}

TEST_F(GroupTest, EvaluateRGBAReadsTheCurvesAndWraps) {
    const auto made = MakeColourGroup();
    const ParamGroup_cls& group = *made;
    float a[4];
    float b[4];
    // With wrapping, 1.25 becomes 0.25. Both numbers are exact in binary, so the results can be
    // compared with EXPECT_EQ against the direct call at 0.25.
    const double alpha = group.EvaluateRGBA(a, 1.25, true);
    EXPECT_EQ(alpha, static_cast<double>(a[3]));
    group.EvaluateRGBA(b, 0.25, false);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], b[i]) << i;
    EXPECT_FLOAT_EQ(b[0], 0.25f);
    // The blue track steps, so it holds 0.3 until the key at 0.4 instead of moving towards 0.7.
    EXPECT_FLOAT_EQ(b[2], 0.3f);
    // Without wrap the curves hold their ends.
    group.EvaluateRGBA(a, 1.25, false);
    EXPECT_FLOAT_EQ(a[0], 1.0f);
    // Nothing was written into the tracks.
    for (const Parameter_cls& track : group.tracks) EXPECT_EQ(track.currentValue, 0.0);

    // A group with fewer tracks gives 0 for the channels it lacks.
    ParamGroup_cls pair("Pair", 2, {"u", "v"}, 0, true);
    SetKeys(pair.tracks[1], {{0.0, 3.0}});
    // The return value is alpha, the fourth channel, which a group of two tracks lacks.
    EXPECT_EQ(pair.EvaluateRGBA(a, 0.5, false), 0.0);
    EXPECT_FLOAT_EQ(a[1], 3.0f);
    EXPECT_FLOAT_EQ(a[2], 0.0f);
}

TEST_F(GroupTest, EvaluateRGBAFromEightThreadsGivesTheSerialResults) {
    const auto made = MakeColourGroup();
    const ParamGroup_cls& group = *made;
    constexpr int kSamples = 4096;
    // The samples run from -0.5 to just under 1.5, so they fall before, inside and after the
    // curve, and every second one wraps.
    const auto sampleAt = [](int i) { return -0.5 + 2.0 * i / kSamples; };
    std::vector<float> serial(4 * kSamples);
    for (int i = 0; i < kSamples; ++i) group.EvaluateRGBA(&serial[4 * i], sampleAt(i), i % 2 == 0);

    constexpr int kThreads = 8;
    // Each worker gets its own buffer at full size in advance, so the group is the only thing the
    // threads share and no vector grows while they run.
    std::vector<std::vector<float>> results(kThreads, std::vector<float>(4 * kSamples));
    std::vector<std::thread> workers;
    for (int w = 0; w < kThreads; ++w) {
        // The worker number is captured by value because the loop goes on changing it. The rest is
        // captured by reference and outlives the threads, as they are joined before the test ends.
        // The repeated rounds overwrite the same results and lengthen the time the threads
        // overlap.
        workers.emplace_back([&, w]() {
            for (int round = 0; round < 4; ++round) {
                for (int i = 0; i < kSamples; ++i) group.EvaluateRGBA(&results[w][4 * i], sampleAt(i), i % 2 == 0);
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    // The comparison is exact, float by float; a rounding difference would already count as a
    // failure.
    for (int w = 0; w < kThreads; ++w) EXPECT_EQ(results[w], serial) << "thread " << w;
}

TEST_F(GroupTest, EvaluateTracksAndVelocities) {
    ParamGroup_cls group("Obj", 3, XYZ(), 0x2, true);
    KeyXYZ(group);
    EXPECT_EQ(group.EvaluateTracks(0.5, -1, false), (std::vector<double>{0.5, 20.0, 5.0}));
    EXPECT_DOUBLE_EQ(group.tracks[1].currentValue, 20.0);
    // Time -1: the stored values, no evaluation.
    group.tracks[1].currentValue = 99.0;
    EXPECT_EQ(group.EvaluateTracks(-1, -1, false), (std::vector<double>{0.5, 99.0, 5.0}));
    // With wrapping, 1.5 is evaluated as 0.5, which also replaces the 99 by 20.
    EXPECT_EQ(group.EvaluateTracks(1.5, 0, true), (std::vector<double>{0.5, 20.0, 5.0}));
    // Velocity is the change per unit of normalized time: y rises from 10 to 30 over 1, giving 20.
    EXPECT_EQ(group.GetVelocities(0.5), (std::vector<double>{1.0, 20.0, 0.0}));
}

// ---------------------------------------------------------------------------------------
// Look-ups

TEST_F(GroupTest, LookupsSearchChildGroupsDepthFirst) {
    ParamGroup_cls root("Filter", 0, {}, 0, false);
    ParamGroup_cls translate("Filter Translate", 3, XYZ(), 0x2, true);
    ParamGroup_cls rotation("Filter Rotation", 3, XYZ(), 0x2, true);
    // The empty entry in the middle must be skipped, and the search has to go on to the group
    // behind it.
    root.childGroups = {&translate, nullptr, &rotation};
    FakeObject first(4);
    FakeObject second(9);
    translate.owner = &first;
    rotation.owner = &second;

    EXPECT_EQ(root.FindParameter("Filter Rotation z"), &rotation.tracks[2]);
    // Only tracks count as parameters, so the name of a group finds nothing.
    EXPECT_EQ(root.FindParameter("Filter Rotation"), nullptr);
    EXPECT_EQ(root.FindOwnerById(9), &second);  // not only in the last child searched
    EXPECT_EQ(root.FindOwnerById(4), &first);
    EXPECT_EQ(root.FindOwnerById(5), nullptr);
    // Children are only searched when the group saves them.
    root.saveChildren = 0;
    EXPECT_EQ(root.FindOwnerById(9), nullptr);

    root.saveChildren = 1;
    root.ReplaceName("Filter", "Box");
    // The old name is replaced as a part of the longer one, so "Filter Rotation" becomes "Box
    // Rotation", and the track names change with it.
    EXPECT_EQ(root.displayName, "Box");
    EXPECT_EQ(rotation.displayName, "Box Rotation");
    EXPECT_EQ(rotation.tracks[0].name, "Box Rotation x");
    EXPECT_EQ(rotation.name, "Filter Rotation");  // the text-block key stays

    root.AddResortFlag();
    // The flag is added to the existing refresh flags; the 0x2 given at construction has to
    // survive.
    EXPECT_EQ(translate.tracks[1].refreshFlags, 0x2u | 0x8000u);

    root.SetVisibleRecursive(false);
    EXPECT_EQ(rotation.visible, 0);
}

TEST_F(GroupTest, HighlightOwnerSelectsThePickedObjectAndClearsTheOthers) {
    ParamGroup_cls root("Scene", 0, {}, 0, false);
    ParamGroup_cls a("A", 3, XYZ(), 0x2, true);
    ParamGroup_cls b("B", 3, XYZ(), 0x2, true);
    root.childGroups = {&a, &b};
    FakeObject objA(1);
    FakeObject objB(2);
    FakeRow rowA, rowB, rootRowA;
    // This group is not a child of the searched root. Its row can be reached only through the
    // object's own root pointer, so the colour count below shows that the picked object's root row
    // is refreshed too.
    ParamGroup_cls rootOfA("A root", 0, {}, 0, false);
    rootOfA.guiRow = &rootRowA;
    objA.root = &rootOfA;
    a.owner = &objA;
    b.owner = &objB;
    a.guiRow = &rowA;
    b.guiRow = &rowB;
    // Object B starts out selected, so the first call has both something to select and something
    // to clear.
    objB.selected = true;

    EXPECT_TRUE(root.HighlightOwner(&objA));
    EXPECT_TRUE(objA.selected);
    EXPECT_FALSE(objA.pickMark);
    EXPECT_FALSE(objB.selected);
    EXPECT_EQ(rootRowA.colours, 1);
    EXPECT_EQ(rowA.colours, 1);
    EXPECT_EQ(rowB.colours, 1);
    // Again: nothing changes.
    EXPECT_FALSE(root.HighlightOwner(&objA));

    EXPECT_TRUE(root.HighlightOwnerById(2));
    EXPECT_TRUE(objB.selected);
    EXPECT_FALSE(objA.selected);
    EXPECT_FALSE(root.HighlightOwnerById(2));
    EXPECT_TRUE(root.HighlightOwner(nullptr));  // nothing picked: all cleared
    EXPECT_FALSE(objB.selected);
}

TEST_F(GroupTest, PovRayTextDeclaresEveryTrackUnderItsName) {
    ParamGroup_cls group("Cam Path", 2, {"x", "y"}, 0x2, true);
    SetKeys(group.tracks[1], {{0.0, 2.0}});
    const std::string text = group.ExportPovRay();
    // Spaces in the names become underscores, and the tracks' texts follow each other in track
    // order with nothing in between. The x track has no keys and is exported all the same.
    EXPECT_EQ(text, group.tracks[0].ExportPovRay("Cam_Path_x") + group.tracks[1].ExportPovRay("Cam_Path_y"));
    EXPECT_NE(text.find("#declare Cam_Path_y = 2"), std::string::npos) << text;
}

}  // namespace
