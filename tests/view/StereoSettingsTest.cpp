// The stereo settings without GL: the "--StereoGram" block, the eye placement and the focus
// distance.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "params/ParamGroup.h"
#include "tests/support/EditHistoryFixture.h"
#include "view/StereoSettings.h"
#include "viewmodel/Pose.h"

namespace {

class StereoSettingsTest : public tv3test::EditHistoryFixture {};

// What the settings reader does with a file: every line offered, the stream after it.
void ReadBlock(StereoSettings& stereo, const std::string& text, std::string* rest = nullptr) {
    // ReadText is handed the stream as well as the line, so it can take the rest of a block
    // itself. A line it refuses comes back here and is kept in order with its newline put back.
    std::istringstream in(text);
    std::string line, unread;
    while (std::getline(in, line)) {
        if (!stereo.ReadText(in, line)) unread += line + "\n";
    }
    // The string is assigned, not appended to, so one variable can serve several calls in the same
    // test.
    if (rest) *rest = unread;
}

TEST_F(StereoSettingsTest, BlockWithItsGroupRoundTripsByteForByte) {
    StereoSettings written;
    written.StereogramType.value = STEREO_TOE_IN;
    written.StereogramEye.value = STEREO_SIDE_BY_SIDE;
    written.StereoGramToeInAngle.value = 1.25;
    written.SterogramDualOutput.value = 0;
    written.StereoGramFlip.value = true;
    // The key sits at 0.5, and the eye distance is evaluated at 0.5 after reading, so the check
    // meets the key itself and no interpolation.
    written.parameters->SetKeyFrame({0.35}, 0.5);
    std::string text;
    written.WriteText(text);
    // Searching backwards from position 0 can match only at position 0, so this demands that the
    // text begins with the header and the type. The type is written as its number, 2 for toe-in.
    ASSERT_EQ(text.rfind("--StereoGram\nStereogramType=2\n", 0), 0u) << text;
    ASSERT_NE(text.find("ParamGroup=Stereogram"), std::string::npos) << text;

    StereoSettings read;
    ReadBlock(read, text);
    // Writing the read settings again and comparing the two texts checks every written item at
    // once, including order and number format.
    std::string again;
    read.WriteText(again);
    EXPECT_EQ(again, text);
    read.EvaluateParameters(0.5);
    EXPECT_NEAR(read.EyeDistance(), 0.35, 1e-12);
}

TEST_F(StereoSettingsTest, BlockWithoutItemsKeepsTheDefaultsAndReadsTheGroup) {
    StereoSettings source;
    source.parameters->SetKeyFrame({0.3}, 0);
    const std::string group = source.parameters->ToText();

    StereoSettings read;
    read.StereoGramToeInAngle.value = 0.5;
    std::string rest;
    // The group follows the header with no items between, so the reader must not expect an item
    // first. The last line belongs to somebody else and must come back in `rest`.
    ReadBlock(read, "--StereoGram\n" + group + "NextOwnerKey=1\n", &rest);
    EXPECT_EQ(read.StereogramType.value, 0u);
    EXPECT_EQ(read.SterogramDualOutput.value, 1u);
    read.EvaluateParameters(0);
    EXPECT_NEAR(read.EyeDistance(), 0.3, 1e-12);
    EXPECT_EQ(rest, "NextOwnerKey=1\n");

    // A block written before the group existed: the next owner's line stays unread.
    StereoSettings old;
    // The reader has to look at the PovRayLine line to learn that the block is over, yet that line
    // must still reach the next reader. The group after it has another name and is not taken
    // either.
    ReadBlock(old, "--StereoGram\nStereogramEye=4\nPovRayLine=1\n-ParamGroup=Camera Path\n", &rest);
    EXPECT_EQ(old.StereogramEye.value, 4u);
    EXPECT_EQ(rest, "PovRayLine=1\n-ParamGroup=Camera Path\n");
    old.EvaluateParameters(0);
    // Without a group in the text the eye distance stays at its default of 0.1.
    EXPECT_NEAR(old.EyeDistance(), 0.1, 1e-12);

    // Another line is not the block.
    std::istringstream in("StereogramEye=5\n");
    // The header has to match as a whole line, not as a prefix. The eye type still being 0 shows
    // that nothing was taken from the stream.
    EXPECT_FALSE(read.ReadText(in, "--StereoGramX"));
    EXPECT_EQ(read.StereogramEye.value, 0u);
}

// A value that mentions the group's key is the item's text, and the group still follows.
TEST_F(StereoSettingsTest, AValueMentioningTheGroupKeyIsNoGroup) {
    StereoSettings source;
    source.parameters->SetKeyFrame({0.3}, 0);
    StereoSettings read;
    std::string rest;
    // The item's number is read up to the space, giving 3. A reader that looked for the group key
    // anywhere in a line would start the group here and lose the real one that follows.
    ReadBlock(read, "--StereoGram\nStereogramEye=3 -ParamGroup=Stereogram\n" + source.parameters->ToText() + "Next=1\n",
              &rest);
    EXPECT_EQ(read.StereogramEye.value, 3u);
    read.EvaluateParameters(0);
    EXPECT_NEAR(read.EyeDistance(), 0.3, 1e-12);
    EXPECT_EQ(rest, "Next=1\n");
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

TEST_F(StereoSettingsTest, EyesMoveAlongTheRightAxisAndToeInTurnsThemTowardTheMiddle) {
    StereoSettings stereo;
    stereo.parameters->SetKeyFrame({0.2}, 0);
    stereo.EvaluateParameters(0);
    stereo.StereoGramToeInAngle.value = 3;
    Pose base;
    base.position[0] = 1, base.position[1] = 2, base.position[2] = 3;
    // This points into `base`, which stays unchanged, since each case moves its own copy.
    const double* right = base.orientation.third;
    // Eye 0 is the middle, 1 the left and 2 the right. With an eye distance of 0.2 each eye moves
    // by half of it, 0.1, and with toe-in also turns by 3 degrees.
    struct Case {
        unsigned setting;
        int eye;
        double shift, turn;  // along the right axis; toward it (degrees)
    } cases[] = {
        {STEREO_MONOGRAM, 1, 0, 0},  {STEREO_MONOGRAM, 2, 0, 0}, {STEREO_OFF_AXIS, 0, 0, 0},
        {STEREO_OFF_AXIS, 1, -0.1, 0}, {STEREO_OFF_AXIS, 2, 0.1, 0}, {STEREO_TOE_IN, 1, -0.1, 3},
        {STEREO_TOE_IN, 2, 0.1, -3},
    };
    for (const Case& c : cases) {
        stereo.StereogramType.value = c.setting;
        Pose pose = base;
        stereo.OffsetEye(pose, c.eye);
        const double moved[3] = {pose.position[0] - 1, pose.position[1] - 2, pose.position[2] - 3};
        EXPECT_NEAR(Dot(moved, right), c.shift, 1e-12) << c.setting << "/" << c.eye;
        // The whole squared length equals the squared shift along the right axis, so nothing is
        // left for movement in another direction.
        EXPECT_NEAR(Dot(moved, moved), c.shift * c.shift, 1e-12) << c.setting << "/" << c.eye;
        // The left eye turns toward +right, the right eye toward -right.
        const double toward = std::asin(Dot(pose.orientation.direction, right)) * 180 / kPosePi;
        EXPECT_NEAR(toward, c.turn, 1e-6) << c.setting << "/" << c.eye;
    }
}

TEST_F(StereoSettingsTest, FocusDistanceIsWhereTheToeInAxesCross) {
    StereoSettings stereo;
    stereo.StereoGramToeInAngle.value = 0.5;
    // Half the default eye distance of 0.1 is the side opposite the angle: 0.05 / tan(0.5 degrees)
    // is about 5.73.
    EXPECT_NEAR(stereo.FocusDistance(0), 0.05 / std::tan(0.5 * kPosePi / 180), 1e-9);
    EXPECT_NEAR(stereo.FocusDistance(0), 5.73, 0.005);
    stereo.StereoGramToeInAngle.value = 0;
    // With no toe-in the axes are parallel and never cross, so a fixed large distance is given in
    // place of a division by zero.
    EXPECT_EQ(stereo.FocusDistance(0), 99999);
    // UpdateEyeDistance returns the distance and also stores it in focusDistance, so both are
    // checked.
    EXPECT_EQ(stereo.UpdateEyeDistance(), 99999);
    EXPECT_EQ(stereo.focusDistance, 99999);
}

TEST_F(StereoSettingsTest, TwoEyePassesOnlyForTheCombinedTypesWithStereoOn) {
    StereoSettings stereo;
    for (unsigned setting : {STEREO_MONOGRAM, STEREO_OFF_AXIS, STEREO_TOE_IN}) {
        // Counting through the types relies on their enum values being consecutive. Two passes
        // need both a setting other than monogram and a type from line-by-line upward.
        for (unsigned type = STEREO_NO_PARALLAX; type <= STEREO_QUAD_BUFFERING; ++type) {
            stereo.StereogramType.value = setting;
            stereo.StereogramEye.value = type;
            EXPECT_EQ(stereo.EyePassCount(), setting != STEREO_MONOGRAM && type >= STEREO_LINE_BY_LINE ? 2 : 1)
                << setting << "/" << type;
        }
    }
}

}  // namespace
