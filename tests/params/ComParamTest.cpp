// The undo steps of a track: what each one does when run, how it finds its track, and
// what it reports to the edit history.
#include <gtest/gtest.h>

#include <memory>

#include "core/MainMenuId.h"
#include "params/ParamTrackLinks.h"
#include "tests/params/ParamTestSupport.h"

using paramtest::MakeTrack;
using paramtest::Positions;
using paramtest::TrackEditTest;

namespace {

using ComParam = TrackEditTest;

// Builds a key from position and value, with the rest optional, so a test spells out just the
// fields it checks. The type defaults to linear, and slope, ease and selection to zero.
ParamKey Key(double position, double value, int type = KEY_LINEAR, double slope = 0, double ease = 0,
             uint8_t selected = 0) {
    ParamKey key;
    key.selected = selected;
    key.type = type;
    key.position = position;
    key.value = value;
    key.slope = slope;
    key.ease = ease;
    return key;
}

// Nothing is executed here: names, target and flags must be right as soon as a step is built,
// because they are read from the unexecuted objects through their common base.
TEST_F(ComParam, NamesTargetAndFlags) {
    Parameter_cls track = MakeTrack({{0, 1}, {1, 2}});
    // Set before the steps are built, since each step checked below carries flags taken from the
    // track.
    track.refreshFlags = 0x1002;
    const ComParamSetKey_cls setKey(track, 0.5, 1, 0, 0, 0);
    const ComParamSetKeyC_cls setKeyC(track, Key(0.5, 1));
    const ComParamDelKey_cls del(track, 0);
    const ComParamOvwtKeyC_cls ovwt(track, 0, Key(0, 1));
    const ComParamMoveKey_cls move(track, 0, 1, 0.01);
    const ComParamSetKeyType_cls type(track, 0, 1);
    const ComParamSetKeyTypeMulti_cls multi(track, {0}, {1});
    const ComParamClearKey_cls clear(track, 1, 0);
    const ComParamSetTimeDependent_cls timeDep(track, true);
    const ComParamMemento_cls memento(track);
    const ComParamSetExpression_cls expression(track, "return x");
    const std::pair<const CommandItem_cls*, const char*> steps[] = {
        {&setKey, "ParamSetKey"},        {&setKeyC, "ParamSetKeyC"},   {&del, "ParamDelKey"},
        {&ovwt, "ParamOvwrKeyC"},        {&move, "ParamMoveKey"},      {&type, "ParamSetKeyType"},
        {&multi, "ParamSetKeyTypeMulti"}, {&clear, "ParamClearKey"},    {&timeDep, "SetTimeDependent"},
        {&memento, "ParamMement"},       {&expression, ""},
    };
    for (const auto& [step, name] : steps) {
        EXPECT_EQ(step->name, name);
        EXPECT_EQ(step->targetName, "Obj x") << name;
    }
    // A plain key step has the track's flags unchanged, while the time dependence step adds bit
    // 0x4: 0x1002 | 0x4 = 0x1006.
    EXPECT_EQ(setKey.refreshFlags, 0x1002u);
    EXPECT_EQ(timeDep.refreshFlags, 0x1006u);
    EXPECT_EQ(expression.refreshFlags, 0x1002u);
}

// The steps run one after another on the same track, so each index below refers to the keys left
// by the step before it. Inserting or removing a step shifts the later indices and the final
// change count.
TEST_F(ComParam, ExecuteEachStep) {
    Parameter_cls track = MakeTrack({{0.0, 0}, {0.5, 2}, {1.0, 6}});

    ComParamSetKey_cls(track, 0.25, 1, 9, 9, KEY_HERMITE_AUTO).Execute(false);
    EXPECT_EQ(Positions(track), (std::vector<double>{0.0, 0.25, 0.5, 1.0}));
    // The slope comes from the neighbours at 0 and 0.5: (2 - 0) / (0.5 - 0) = 4.
    EXPECT_EQ(track.keys[1].slope, 4);  // automatic, not the 9 given
    EXPECT_EQ(track.keys[1].selected, 0);

    // Unlike the previous step, this one takes over the whole key, including its selection, and a
    // type that is not automatic keeps the given slope of 2.
    ComParamSetKeyC_cls(track, Key(0.75, 3, KEY_STEP, 2, 0, 1)).Execute(true);
    EXPECT_EQ(track.keys[4].selected, 0);  // sorted in before the key at 1
    EXPECT_EQ(track.keys[3].selected, 1);
    EXPECT_EQ(track.keys[3].slope, 2);

    ComParamDelKey_cls(track, 3).Execute(false);
    EXPECT_EQ(Positions(track), (std::vector<double>{0.0, 0.25, 0.5, 1.0}));

    ComParamOvwtKeyC_cls(track, 1, Key(0.9, 5)).Execute(false);  // overwritten, then sorted
    EXPECT_EQ(Positions(track), (std::vector<double>{0.0, 0.5, 0.9, 1.0}));

    // The key is looked up by its position, not by index, so the key that was just overwritten to
    // 0.9 is the one that moves.
    ComParamMoveKey_cls(track, 0.9, 0.1, 0.01).Execute(false);
    EXPECT_EQ(Positions(track), (std::vector<double>{0.0, 0.1, 0.5, 1.0}));
    ComParamMoveKey_cls(track, 0.3, 0.2, 0.01).Execute(false);  // no key there
    EXPECT_EQ(Positions(track), (std::vector<double>{0.0, 0.1, 0.5, 1.0}));

    ComParamSetKeyType_cls(track, 2, KEY_HERMITE_AUTO).Execute(false);
    EXPECT_EQ(track.keys[2].type, KEY_HERMITE_AUTO);
    // The keys are now 0:0, 0.1:5, 0.5:2 and 1:6, so key 2 gets the slope between its neighbours,
    // (6 - 5) / (1.0 - 0.1). Its own value of 2 plays no part.
    EXPECT_DOUBLE_EQ(track.keys[2].slope, (6 - 5) / 0.9);

    // Indices and types are paired by place. Index 99 has no key and is passed over without
    // stopping the others.
    ComParamSetKeyTypeMulti_cls(track, {0, 3, 99}, {KEY_STEP, KEY_STEP, KEY_STEP}).Execute(false);
    EXPECT_EQ(track.keys[0].type, KEY_STEP);
    EXPECT_EQ(track.keys[3].type, KEY_STEP);

    // The value comes before the position here, the reverse of Key(). All four keys give way to a
    // single automatic one with value 4 at 0.3.
    ComParamClearKey_cls(track, 4, 0.3).Execute(false);
    ASSERT_EQ(track.keys.size(), 1u);
    EXPECT_EQ(track.keys[0].type, KEY_HERMITE_AUTO);
    EXPECT_EQ(track.keys[0].position, 0.3);
    EXPECT_EQ(track.keys[0].value, 4);

    ComParamSetTimeDependent_cls(track, false).Execute(false);
    EXPECT_FALSE(track.timeDepend.value);
    // Ten executed steps, ten changes: the move that found no key counts, and the step for several
    // keys counts once.
    EXPECT_EQ(track.changeCount, 10);
}

// Covers negative indices and those past the end; index 2 is the first invalid one on a track of
// two keys. The text stays equal while the count rises, so the count is no part of the text.
TEST_F(ComParam, StepsOnMissingKeysChangeNothingButStillCount) {
    Parameter_cls track = MakeTrack({{0.0, 0}, {1.0, 6}});
    const std::string before = track.ToText();
    ComParamDelKey_cls(track, -1).Execute(false);
    ComParamDelKey_cls(track, 5).Execute(false);
    ComParamOvwtKeyC_cls(track, 2, Key(0.5, 1)).Execute(false);
    ComParamSetKeyType_cls(track, -3, KEY_STEP).Execute(false);
    EXPECT_EQ(track.ToText(), before);
    EXPECT_EQ(track.changeCount, 4);
}

TEST_F(ComParam, ExecutedStepAddsTheTrackFlags) {
    Parameter_cls track = MakeTrack({{0.0, 0}});
    track.refreshFlags = REFRESH_REDRAW_VIEWS | REFRESH_UPDATE_STATUS;
    // The first step is the change and the second its reversal: the new key at 0.5 sorts in behind
    // the one at 0, so undoing deletes index 1.
    PushCommand(std::make_unique<ComParamSetKey_cls>(track, 0.5, 1, 0, 0, 0),
                std::make_unique<ComParamDelKey_cls>(track, 1));
    RedoCommand();
    EXPECT_TRUE(WasPosted(ID_REDRAW_VIEWS));
    EXPECT_TRUE(WasPosted(ID_UPDATE_STATUS));
}

TEST_F(ComParam, FindsItsTrackByNameFirst) {
    // The group that held the track was rebuilt: the step acts on the track now bearing
    // the name, not on the one it was built on.
    Parameter_cls built = MakeTrack({{0.0, 0}});
    // Both tracks have the default name "Obj x", so the finder alone decides which of them the
    // step changes.
    Parameter_cls rebuilt = MakeTrack({{0.0, 0}});
    SetParameterFinder([&](const std::string& name) { return name == "Obj x" ? &rebuilt : nullptr; });
    ComParamSetKey_cls(built, 0.5, 1, 0, 0, 0).Execute(false);
    EXPECT_EQ(built.keys.size(), 1u);
    EXPECT_EQ(rebuilt.keys.size(), 2u);
    EXPECT_EQ(rebuilt.changeCount, 1);

    // A name nobody has: the stored track.
    Parameter_cls loose = MakeTrack({{0.0, 0}}, 0, "Stereo eye", "eye");
    // The finder returns null for "Stereo eye", so the step falls back on the track it was built
    // with, which must therefore still exist when the step runs.
    ComParamSetKey_cls(loose, 0.5, 1, 0, 0, 0).Execute(false);
    EXPECT_EQ(loose.keys.size(), 2u);
}

// The state is captured when the step is built, so it has to be built after the track is set up
// and before the edits.
TEST_F(ComParam, MementoRestoresTheSavedTrackExactly) {
    Parameter_cls track = MakeTrack({{0.0, 350, KEY_HERMITE_AUTO}, {0.6, 10, KEY_HERMITE, 3.25}}, 360);
    track.currentValue = 12.5;
    track.keys[1].slope = 1.0 / 3;  // saved as is, not recomputed
    ComParamMemento_cls saved(track);
    const std::string before = track.ToText();

    // Renaming the track also breaks the link between it and the name the step was built under,
    // yet the step must still restore this very object, name included.
    track.name = "Other z";
    track.componentName = "z";
    track.wrapPeriod.value = 0;
    track.timeDepend.value = false;
    track.currentValue = 0;
    track.keys.assign(1, Key(0.3, 1));
    saved.Execute(true);
    EXPECT_EQ(track.name, "Obj x");
    EXPECT_EQ(track.componentName, "x");
    EXPECT_EQ(track.wrapPeriod.value, 360);
    EXPECT_TRUE(track.timeDepend.value);
    EXPECT_EQ(track.currentValue, 12.5);
    // Compared exactly, because 1/3 would show any rounding on the way through the saved state.
    EXPECT_EQ(track.keys[1].slope, 1.0 / 3);
    EXPECT_EQ(track.ToText(), before);
}

TEST_F(ComParam, TimeDependenceStepShowsItsValueInTheRow) {
    struct View : ParamTrackView {
        int KeyIndex() const override { return -1; }
        void SetKeyIndex(int) override {}
        void ShowTimeDepend(bool on) override { shown = on; }
        bool shown = false;
    } view;
    Parameter_cls track = MakeTrack({{0.0, 0}});
    // The view must be attached before the steps are built, as building them is what notifies it.
    track.keyStrip = &view;
    // Never executed: the constructor itself passes the value to the view. Going to true first
    // matters, since shown starts as false and the second check would otherwise prove nothing.
    ComParamSetTimeDependent_cls on(track, true);
    EXPECT_TRUE(view.shown);
    ComParamSetTimeDependent_cls off(track, false);
    EXPECT_FALSE(view.shown);
}

TEST_F(ComParam, ExpressionStepSetsTheGroupText) {
    // A minimal owner that records the text it is handed, as the expression belongs to the group
    // and not to a single track.
    struct Group : ParamTrackOwner {
        bool KeysLinked() const override { return true; }
        std::vector<Parameter_cls>& Tracks() override { return tracks; }
        void SelectAllKeys(int) override {}
        void SetExpressionText(const std::string& text) override { expression = text; }
        std::vector<Parameter_cls> tracks;
        std::string expression;
    } group;
    group.tracks.push_back(MakeTrack({{0.0, 0}}));
    // The owner is set on the element inside the vector, the same one the steps are built on.
    // Adding tracks after that could move it and leave references to it dangling.
    group.tracks[0].owner = &group;
    PushCommand(std::make_unique<ComParamSetExpression_cls>(group.tracks[0], "return x*2"),
                std::make_unique<ComParamSetExpression_cls>(group.tracks[0], "return x"));
    RedoCommand();
    EXPECT_EQ(group.expression, "return x*2");
    // The text reaches the group through the track's owner, so the track counts no change, yet a
    // redraw is still posted.
    EXPECT_EQ(group.tracks[0].changeCount, 0);
    EXPECT_TRUE(WasPosted(ID_REDRAW_VIEWS));
    UndoCommand();
    EXPECT_EQ(group.expression, "return x");
}

}  // namespace
