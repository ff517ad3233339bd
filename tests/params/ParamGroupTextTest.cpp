// The group's text block and the clipboard forms: whole groups and selected keys.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/params/ParamGroupTestSupport.h"

namespace {

using grouptest::GroupTest;
using grouptest::SetKeys;
using grouptest::XYZ;
using paramtest::KeySpec;
using paramtest::Positions;

// Groups are written to text and read back, directly with ToText and FromText or through the
// clipboard string of the fixture, and the copy is compared with its source. FromText takes the
// header line as an argument, so the caller reads that line first and the stream stands at the
// line after it. KeyGroup supplies varied content for this: mixed key types, a slope, a wrap
// period and a track that does not depend on time. The later tests copy only selected keys, whose
// times are stored relative to the earliest one and shifted to CurrentNormalizedTime on pasting.
void KeyGroup(ParamGroup_cls& group) {
    SetKeys(group.tracks[0], {{0.0, 0.0}, {0.25, 2.0, KEY_HERMITE, 3.5}, {1.0, 1.0, KEY_STEP}});
    SetKeys(group.tracks[1], {{0.0, 10.0, KEY_HERMITE_SEMIAUTO, 0.0, 1.5}, {1.0, 30.0}});
    SetKeys(group.tracks[2], {{0.0, -5.0}});
    group.tracks[2].timeDepend.value = false;
    group.tracks[1].wrapPeriod.value = 360;
}

TEST_F(GroupTest, TextRoundTripsItemsKeysSlopesAndTypes) {
    ParamGroup_cls group("Obj Translate", 3, XYZ(), 0x2, true);
    KeyGroup(group);
    group.link.value = false;
    group.expression.value = true;
    group.shy.value = true;
    group.strExpression.valueText = "local k = 2\nreturn k*x,y,z";
    group.tracks[0].keys[1].selected = 1;
    const std::string text = group.ToText();
    // The items end at the first track, so this part can be spelled out in full. The line break
    // inside the expression is written as a backslash and an n, which keeps each item on one line.
    EXPECT_EQ(text.substr(0, text.find("Parameter_")),
              "-ParamGroup=Obj Translate\ndimension=3\nlink=0\nexpression=1\nshy=1\n"
              "strExpression=local k = 2\\nreturn k*x,y,z\nStart\n");

    ParamGroup_cls copy("Obj Translate", 3, XYZ(), 0x2, true);
    // The extra line after the block shows later whether reading stopped at the right place.
    std::istringstream in(text + "NextSection\n");
    std::string header;
    std::getline(in, header);
    std::string error;
    ASSERT_TRUE(copy.FromText(in, header, &error));
    EXPECT_EQ(error, "");
    group.tracks[0].keys[1].selected = 0;  // selection is not part of the text
    // Writing the copy out again and comparing the texts checks every written item at once; the
    // lines below pin down a few values in case writing and reading share the same mistake.
    EXPECT_EQ(copy.ToText(), text);
    EXPECT_EQ(copy.strExpression.valueText, group.strExpression.valueText);
    EXPECT_EQ(copy.tracks[0].keys[1].type, KEY_HERMITE);
    EXPECT_DOUBLE_EQ(copy.tracks[0].keys[1].slope, 3.5);
    EXPECT_EQ(copy.tracks[0].keys[1].selected, 0);
    EXPECT_FALSE(copy.tracks[2].TimeDependent());
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "NextSection");  // the block was read to its end and no further
}

TEST_F(GroupTest, HeaderOfAnotherGroupIsTakenOnlyAsAny) {
    ParamGroup_cls source("Light Position", 3, XYZ(), 0x2, true);
    KeyGroup(source);
    const std::string text = source.ToText();
    // The header line is cut off because FromText gets it separately.
    const std::string body = text.substr(text.find('\n') + 1);

    ParamGroup_cls target("Obj Translate", 3, XYZ(), 0x2, true);
    std::istringstream other(body);
    // The names differ, so the block is turned down before the stream is touched, and the caller
    // can still offer it to another group.
    EXPECT_FALSE(target.FromText(other, "-ParamGroup=Light Position"));
    EXPECT_EQ(other.tellg(), 0);  // nothing read
    EXPECT_EQ(target.tracks[0].keys.size(), 1u);

    std::istringstream any(body);
    // The word ANY lifts the name check, and a carriage return at the end of the header, as in
    // text with Windows line ends, does not get in the way.
    EXPECT_TRUE(target.FromText(any, "-ParamGroup=ANY\r"));
    EXPECT_EQ(Positions(target.tracks[0]), (std::vector<double>{0, 0.25, 1}));
    EXPECT_EQ(target.tracks[0].name, "Obj Translate x");
}

TEST_F(GroupTest, RootGroupWritesItsChildrenButReadsOnlyItself) {
    ParamGroup_cls root("Filter", 0, {}, 0, false);
    ParamGroup_cls translate("Filter Translate", 3, XYZ(), 0x2, true);
    SetKeys(translate.tracks[0], {{0.0, 1.0}, {0.5, 2.0}});
    root.childGroups = {&translate};
    root.shy.value = true;
    const std::string text = root.ToText();
    // The root has no tracks, so its own part ends at Start and the block of the child follows
    // directly, with a header of its own.
    EXPECT_EQ(text, "-ParamGroup=Filter\ndimension=0\nlink=1\nexpression=0\nshy=1\nstrExpression=return\nStart\n" +
                        translate.ToText());

    ParamGroup_cls rootCopy("Filter", 0, {}, 0, false);
    ParamGroup_cls translateCopy("Filter Translate", 3, XYZ(), 0x2, true);
    rootCopy.childGroups = {&translateCopy};
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    ASSERT_TRUE(rootCopy.FromText(in, line));
    EXPECT_TRUE(rootCopy.shy.value);
    EXPECT_EQ(translateCopy.tracks[0].keys.size(), 1u);  // the owner reads the child blocks
    // The root stopped right after its own part, so the next line is the header of the child. The
    // blocks have to be read in the order they were written, from the same stream.
    std::getline(in, line);
    ASSERT_TRUE(translateCopy.FromText(in, line));
    EXPECT_EQ(Positions(translateCopy.tracks[0]), (std::vector<double>{0, 0.5}));
}

TEST_F(GroupTest, BlockOfAnotherDimensionNeverReadsPastItself) {
    ParamGroup_cls pair("Pair", 2, {"x", "y"}, 0x2, true);
    SetKeys(pair.tracks[1], {{0.0, 4.0}, {0.5, 6.0}});
    ParamGroup_cls group("Obj", 3, XYZ(), 0x2, true);
    // The block holds two tracks and the reading group has three. Looking for a third would run
    // into the header that follows.
    std::istringstream in(pair.ToText() + "-ParamGroup=Next\n");
    std::string header;
    std::getline(in, header);
    EXPECT_TRUE(group.FromText(in, "-ParamGroup=ANY"));
    std::getline(in, header);
    EXPECT_EQ(header, "-ParamGroup=Next");  // the next section is still there
    EXPECT_EQ(group.dimension.value, 2);    // as the block says: a paste compares it
    // The dimension item and the number of tracks can differ after such a read, so code that walks
    // the tracks must go by TrackCount.
    EXPECT_EQ(group.TrackCount(), 3);
}

TEST_F(GroupTest, BadBlocksReadWhatIsThereAndSaySo) {
    struct Case {
        const char* label;
        std::string body;
        const char* error;
    } cases[] = {
        {"ends before Start", "dimension=3\nlink=0\n", "ends before \"Start\""},
        {"ends inside the tracks", "dimension=3\nStart\nParameter_x\ntimeDepend=1\nitemnum 1\n0.5 0 2 0 0\n",
         "ends before the track of y"},
        {"wrong track", "dimension=3\nStart\nParameter_q\n", "is not the track of x"},
        {"absurd key count", "dimension=1\nStart\nParameter_x\ntimeDepend=1\nitemnum 999999999999\n0.5 0 2 0 0\n",
         "999999999999 keys announced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ParamGroup_cls group("Obj", 3, XYZ(), 0x2, true);
        std::istringstream in(c.body);
        std::string error;
        // The result is true even for a damaged body: false is for a header that does not match,
        // and damage is told only through the error text. A caller that needs a whole block has to
        // look at both.
        EXPECT_TRUE(group.FromText(in, "-ParamGroup=Obj", &error));
        // Only the telling part of the message is searched for, so the wording around it may
        // change.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(GroupTest, ExpressionMentioningOtherKeysLeavesThemAlone) {
    ParamGroup_cls group("Obj", 3, XYZ(), 0x2, true);
    // The expression holds text that looks like two other items. A reader that searched the whole
    // block for "dimension=" or "link=" could end up with 5 and 0 instead of the 3 and 1 written
    // on their own lines.
    group.strExpression.valueText = "local dimension=5 local link=0 return x,y,z";
    const std::string text = group.ToText();
    ParamGroup_cls copy("Obj", 3, XYZ(), 0x2, true);
    std::istringstream in(text.substr(text.find('\n') + 1));
    ASSERT_TRUE(copy.FromText(in, "-ParamGroup=Obj"));
    EXPECT_EQ(copy.dimension.value, 3);
    EXPECT_TRUE(copy.link.value);
    EXPECT_EQ(copy.strExpression.valueText, group.strExpression.valueText);
}

TEST_F(GroupTest, GroupPasteReplacesItemsAndTracksAsOneStep) {
    ParamGroup_cls source("Light Position", 3, XYZ(), 0x2, true);
    KeyGroup(source);
    source.strExpression.valueText = "return y,x,z";
    clipboard = source.ToText();

    ParamGroup_cls group("Obj Translate", 3, XYZ(), 0x2, true);
    // The clipboard block is named after another group; pasting goes by the dimension and not by
    // the name, and the target keeps its own track names.
    group.PasteFromClipboard();
    EXPECT_EQ(group.strExpression.valueText, "return y,x,z");
    EXPECT_EQ(Positions(group.tracks[0]), (std::vector<double>{0, 0.25, 1}));
    EXPECT_EQ(group.tracks[0].name, "Obj Translate x");
    // Pasting must leave recording switched on, or later edits would be missing from the history.
    EXPECT_TRUE(RecordEditHistory);
    UndoCommand();
    // The undo gives back the keys only. The expression keeps its pasted text, which is why the
    // loop below still expects "return y,x,z".
    EXPECT_EQ(group.tracks[0].keys.size(), 1u);
    EXPECT_FALSE(CanUndoCommand());

    // Another dimension, text that is no group block, no text at all: nothing.
    ParamGroup_cls colour("Curve", 4, {"R", "G", "B", "A"}, 0x2, true);
    SetKeys(colour.tracks[0], {{0.0, 0.0}, {0.5, 1.0}});
    // The first text is a valid block but has four components against three. The second does
    // contain a group header, though not on its first line.
    for (const std::string& text : {colour.ToText(), std::string("hello\n-ParamGroup=Obj\n"), std::string()}) {
        clipboard = text;
        group.PasteFromClipboard();
        EXPECT_EQ(group.tracks[0].keys.size(), 1u);
        EXPECT_EQ(group.strExpression.valueText, "return y,x,z");
        EXPECT_FALSE(CanUndoCommand());
    }
    // Now the reader installed by the fixture returns false, which is a clipboard without text and
    // not one with the wrong text.
    hasClipboard = false;
    group.PasteFromClipboard();
    EXPECT_FALSE(CanUndoCommand());
}

// ---------------------------------------------------------------------------------------
// Key clipboard

class KeyClipboardTest : public GroupTest {
protected:
    KeyClipboardTest() : group("Obj", 3, XYZ(), 0x2, true) {}
    // The earliest selected key is x at 0.3. The keys at 0 are left unselected, so a copy that
    // measured from the first key of a track would give other times.
    void SetUp() override {
        GroupTest::SetUp();
        SetKeys(group.tracks[0], {{0.0, 0.0}, {0.3, 3.0}, {0.5, 5.0}});
        SetKeys(group.tracks[1], {{0.0, 1.0}, {0.5, 7.0, KEY_HERMITE, 2.0}});
        group.tracks[0].keys[1].selected = 1;
        group.tracks[0].keys[2].selected = 1;
        group.tracks[1].keys[1].selected = 1;
    }
    ParamGroup_cls group;
};

TEST_F(KeyClipboardTest, CopiedTextIsRelativeToTheEarliestSelectedKey) {
    group.CopySelectedKeys();
    // All tracks share the shift of -0.3, which keeps the spacing between them: x is stored at 0
    // and 0.2, and y at 0.2.
    EXPECT_EQ(clipboard,
              "Parameter_x\nitemnum 2\n" + group.tracks[0].keys[1].ToText(-0.3) + group.tracks[0].keys[2].ToText(-0.3) +
                  "Parameter_y\nitemnum 1\n" + group.tracks[1].keys[1].ToText(-0.3));
    EXPECT_EQ(clipboard.find("Parameter_z"), std::string::npos);  // no selected keys: no part
    EXPECT_EQ(group.tracks[2].SelectedKeysText(0.0), "");

    clipboard = "unchanged";
    group.SelectAllKeys(0);
    group.CopySelectedKeys();
    // Copying without a selection leaves the clipboard as it was and does not empty it.
    EXPECT_EQ(clipboard, "unchanged");
}

TEST_F(KeyClipboardTest, PasteLandsTheEarliestKeyAtTheCurrentTime) {
    group.CopySelectedKeys();
    struct Case {
        double now;
        std::vector<double> pastedX;  // the x keys from 0.55 on
    } cases[] = {
        {0.6, {0.6, 0.8}},
        {0.8, {0.8, 1.0}},
        {0.85, {0.85}},  // the second would lie at 1.05
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        // Each case pastes into a new group, so keys from an earlier case cannot change the
        // counts.
        ParamGroup_cls target("Target", 3, XYZ(), 0x2, true);
        SetKeys(target.tracks[0], {{0.0, 0.0}});
        CurrentNormalizedTime = c.now;
        target.PasteKeys();
        std::vector<double> expectedX = {0.0};
        expectedX.insert(expectedX.end(), c.pastedX.begin(), c.pastedX.end());
        const std::vector<double> x = Positions(target.tracks[0]);
        // The sizes must agree before the loop below uses one index for both lists.
        ASSERT_EQ(x.size(), expectedX.size());
        // The times were shifted, written as text and shifted back, so they are compared with a
        // small tolerance.
        for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], expectedX[i], 1e-9);
        EXPECT_DOUBLE_EQ(target.tracks[0].keys[1].value, 3.0);
        // y's key was copied at 0.5, 0.2 after the earliest.
        ASSERT_EQ(target.tracks[1].keys.size(), c.now + 0.2 <= 1.0 ? 2u : 1u);
        // For 0.85 the key of y would fall at 1.05 and is dropped, so there is no second key to
        // look at.
        if (target.tracks[1].keys.size() == 2) {
            EXPECT_EQ(target.tracks[1].keys[1].type, KEY_HERMITE);
            EXPECT_DOUBLE_EQ(target.tracks[1].keys[1].slope, 2.0);
            EXPECT_EQ(target.tracks[1].keys[1].selected, 0);
        }
        UndoCommand();  // one step for the whole paste
        EXPECT_EQ(target.tracks[0].keys.size(), 1u);
        EXPECT_EQ(target.tracks[1].keys.size(), 1u);
        EXPECT_FALSE(CanUndoCommand());
    }
}

TEST_F(KeyClipboardTest, PasteReplacesAKeyWithinHalfASnapWidth) {
    group.CopySelectedKeys();
    CurrentNormalizedTime = 0.302;  // within 0.005 of x's keys at 0.3 and 0.5: replaced
    group.PasteKeys();
    const std::vector<double> x = Positions(group.tracks[0]);
    // The two pasted keys take the places of 0.3 and 0.5, each 0.002 away, so the count stays at
    // three; without the replacement it would be five.
    ASSERT_EQ(x.size(), 3u);
    EXPECT_NEAR(x[1], 0.302, 1e-12);
    EXPECT_NEAR(x[2], 0.502, 1e-12);
    // The key at 0.3 was selected, but the pasted one that replaces it is not.
    EXPECT_EQ(group.tracks[0].keys[1].selected, 0);
}

TEST_F(KeyClipboardTest, KeyTextOutOfOrderPastesNothingAfterTheMismatch) {
    struct Case {
        const char* label;
        const char* text;
        std::size_t xKeys, yKeys;
    } cases[] = {
        {"no part for x", "Parameter_y\nitemnum 1\n0.1 0 4 0 0\n", 1, 1},
        {"x only", "Parameter_x\nitemnum 1\n0.1 0 4 0 0\n", 2, 1},
        {"not key text", "hello\nworld\n", 1, 1},
        {"a script that mentions a track", "-- Parameter_x\nitemnum 1\n0.1 0 4 0 0\n", 1, 1},
        {"count beyond the lines", "Parameter_x\nitemnum 99999999999\n0.1 0 4 0 0\n0.2 0 4 0 0\n", 3, 1},
        {"negative count", "Parameter_x\nitemnum -4\nParameter_y\nitemnum 1\n0.1 0 4 0 0\n", 1, 2},
    };
    // The parts are matched to the tracks in order, so a text that opens with y gives nothing to x
    // and ends the paste. The counts include the one key a new track has: two key lines make three
    // for x whatever number was announced, and a count of -4 reads no keys but lets the part of y
    // follow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ParamGroup_cls target("Target", 3, XYZ(), 0x2, true);
        clipboard = c.text;
        // The key times in the texts are offsets: 0.1 and 0.2 land at 0.6 and 0.7, inside the
        // range, so no key is lost for lying past the end.
        CurrentNormalizedTime = 0.5;
        target.PasteKeys();
        EXPECT_EQ(target.tracks[0].keys.size(), c.xKeys);
        EXPECT_EQ(target.tracks[1].keys.size(), c.yKeys);
        // The paste has to close its history block on every way out, also when it stops at a part
        // that does not match.
        EXPECT_EQ(EditHistoryBlockDepth(), 0);
    }
}

}  // namespace
