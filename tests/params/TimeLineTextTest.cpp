// The "TimeLine" block with its markers and the "---TimeRemap" section.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "params/KeyTiming.h"
#include "tests/params/ParamGroupTestSupport.h"
#include "tests/params/TimeLineTestSupport.h"

namespace {

using timelinetest::TimeLineTest;

// Time lines are written to text and read back here, both from sound blocks and from damaged ones.
// The default block is the base: most tests replace single lines in it, feed the result through
// ReadAll and check the fields, the markers or the text written again. FromText is offered a
// block's first line together with the stream and takes the following lines from that stream
// itself. Reading also reaches outside the time line, to the global key grid, the host's play
// control and the log, so those are checked as well.
const char* const kDefaultBlock =
    "-BeginConfItemTimeLine\n"
    "TimeMaxFrame=100\n"
    "TimeWorkAreaMin=0\n"
    "TimeWorkAreaMax=100\n"
    "TimeWorkAreaSubMin=0\n"
    "TimeWorkAreaSubMax=0\n"
    "TimeActiveAreaMin=0\n"
    "TImeActiveAreaMax=100\n"
    "TimeUseTimeRemap=0\n"
    "TimeUseMotionBlur=0\n"
    "TimeUseEnsemble=0\n"
    "TimeUseGammaEnsemble=1\n"
    "TimeUseTransparentShadowEnsemble=1\n"
    "EnsembleDownsize=1\n"
    "TimeAnimStep=1\n"
    "TimeAnimInterp=1\n"
    "TimeRepeat=0\n"
    "DefaultKey=5\n"
    "TimeMarkerNum=0\n"
    "TimeMarkerStr=\n"
    "TimeSceneLengthType=0\n"
    "-EndConfItem\n";

// Offers every line to the time line, as the settings reader does; returns the lines
// nobody took.
std::vector<std::string> ReadAll(TimeLine_cls& timeLine, const std::string& text, std::string* error = nullptr) {
    std::istringstream in(text);
    std::vector<std::string> left;
    std::string line;
    while (std::getline(in, line)) {
        // FromText shares the stream, so one accepted line may move it past a whole block. The
        // next getline goes on behind that block, and a block that reads too far would swallow a
        // line of another owner.
        if (!timeLine.FromText(in, line, error)) left.push_back(line);
    }
    return left;
}

// Puts a carriage return before each line feed. getline splits only at the line feed, so every
// line then reaches the reader with a trailing carriage return.
std::string WithCarriageReturns(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST_F(TimeLineTest, DefaultBlockKeepsTheKeysAsSpelled) {
    // The comparison is exact, so the order of the keys and the unusual capitals in
    // TImeActiveAreaMax are part of the format.
    EXPECT_EQ(timeLine->ToText(), kDefaultBlock);
}

TEST_F(TimeLineTest, BlockWithMarkersAndRemapRoundTripsByteForByte) {
    timeLine->TimeMaxFrame.value = 240;
    timeLine->TimeWorkAreaMin.value = 12;
    timeLine->TimeWorkAreaSubMax.value = 3;
    timeLine->TImeActiveAreaMax.value = 200;
    timeLine->TimeAnimInterp.value = 4;
    timeLine->TimeRepeat.value = true;
    timeLine->DefaultKey.value = 2;
    timeLine->TimeUseTimeRemap.value = true;
    timeLine->TimeSceneLengthType.value = 1;
    timeLine->InsertMarker(0, 12);
    timeLine->InsertMarker(1, 40);
    timeLine->SetMarkerTag(1, 2);
    Parameter_cls& remap = timeLine->remapGroup->tracks[0];
    remap.timeDepend.value = true;
    // The middle key carries a type and an extra value of its own, so the round trip covers more
    // than positions and values.
    grouptest::SetKeys(remap, {{0.0, 0.0}, {0.5, 30.0, KEY_HERMITE, 1.5}, {1.0, 240.0}});

    const std::string text = timeLine->ToText();
    // Each marker is written as frame, tag and a space after each, which leaves a space at the end
    // of the line.
    EXPECT_NE(text.find("TimeMarkerNum=2\nTimeMarkerStr=12 0 40 2 \n"), std::string::npos);
    EXPECT_NE(text.find("-EndConfItem\n---TimeRemap\n-ParamGroup=Time Remap\n"), std::string::npos);

    TimeLine_cls copy;
    copy.SetHost(&host);
    // A foreign line on each side shows that the time line takes exactly its own lines. If the
    // remap section read one line too many, AfterRemap=2 would be missing from the result.
    const std::string surrounding = "OtherOwner=1\n" + text + "AfterRemap=2\n";
    EXPECT_EQ(ReadAll(copy, surrounding), (std::vector<std::string>{"OtherOwner=1", "AfterRemap=2"}));
    EXPECT_EQ(copy.ToText(), text);
    ASSERT_EQ(copy.markers.size(), 2u);
    EXPECT_EQ(copy.markers[1].frame, 40);
    EXPECT_EQ(copy.markers[1].tag, 2);
    EXPECT_EQ(copy.remapGroup->tracks[0].keys.size(), 3u);

    // This time line has no host, so markers must also be readable without a ruler to attach them
    // to. The text comes out with plain line feeds again.
    TimeLine_cls fromWindows;
    ReadAll(fromWindows, WithCarriageReturns(text));
    EXPECT_EQ(fromWindows.ToText(), text);
}

// TimeUseTimeRemap decides this, not the presence of the remap group, which a new time line
// already has.
TEST_F(TimeLineTest, RemapSectionIsWrittenOnlyWithRemapOn) {
    EXPECT_EQ(timeLine->ToText().find("---TimeRemap"), std::string::npos);
}

TEST_F(TimeLineTest, ReadingSetsTheKeyGridAndRefreshesThePlayControlButNotThePreviousLength) {
    std::string text = kDefaultBlock;
    // The replaced length, 16, covers key and value; it has to change along with the searched
    // text.
    text.replace(text.find("TimeMaxFrame=100"), 16, "TimeMaxFrame=200");
    text.replace(text.find("TimeAnimInterp=1"), 16, "TimeAnimInterp=4");
    EXPECT_TRUE(ReadAll(*timeLine, text).empty());
    EXPECT_EQ(KeySnapCount, 200);
    // 200 frames with 4 sub-frames each make 800 steps, so reading must set the grid after both
    // values are known.
    EXPECT_DOUBLE_EQ(KeySnapWidth, 1.0 / 800);
    // One update for the whole block, not one for each line.
    EXPECT_EQ(host.playControlUpdates, 1);
    // The previous length keeps its starting value although the scene length is now 200.
    EXPECT_EQ(timeLine->previousSceneLength, 99);
}

// Count and text are kept as raw strings so that they can contradict each other or hold no number
// at all.
struct MarkerCase {
    std::string name;
    std::string count;
    std::string text;
    std::vector<std::vector<int>> markers;  // frame, tag
};

TEST_F(TimeLineTest, MarkersAreParsedFromTheMarkerText) {
    // The count is an upper limit and the text decides how many markers there are, so 2147483647
    // with an empty text gives none. A number that cannot be read keeps the last value of its
    // kind: "5 1 30" gives the second marker frame 30 and the tag 1 of the first.
    const std::vector<MarkerCase> cases = {
        {"two markers", "2", "5 1 30 0 ", {{5, 1}, {30, 0}}},
        {"a count larger than the text stops at its end", "5", "5 1 30 0 ", {{5, 1}, {30, 0}}},
        {"an absurd count with an empty text", "2147483647", "", {}},
        {"a negative count", "-3", "5 1 ", {}},
        {"a count below the text", "1", "5 1 30 0 ", {{5, 1}}},
        {"a missing tag keeps the one before", "2", "5 1 30", {{5, 1}, {30, 1}}},
        {"no digits keep the values before", "2", "7 3 x y ", {{7, 3}, {7, 3}}},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string empty = "TimeMarkerNum=0\nTimeMarkerStr=\n";
        std::string text = kDefaultBlock;
        text.replace(text.find(empty), empty.size(),
                     "TimeMarkerNum=" + c.count + "\nTimeMarkerStr=" + c.text + "\n");
        // Emptied before each case, so the markers found afterwards come from this text alone.
        timeLine->markers.clear();
        ReadAll(*timeLine, text);
        std::vector<std::vector<int>> read;
        for (const TimeMarker& marker : timeLine->markers) {
            read.push_back({marker.frame, marker.tag});
            // Panel and tip height are not in the text; they are filled in from the host while
            // reading.
            EXPECT_EQ(marker.panel, &host.ruler);
            EXPECT_EQ(marker.tipY, host.rulerHeight);
        }
        EXPECT_EQ(read, c.markers);
    }
}

TEST_F(TimeLineTest, DamagedRemapSectionsAreReportedAndReadingGoesOn) {
    std::string error;
    // The section header counts as taken even though the section fails, so it is not passed on to
    // other owners. The stream ends right after it, hence the missing group.
    EXPECT_EQ(ReadAll(*timeLine, "---TimeRemap\n", &error), std::vector<std::string>{});
    EXPECT_EQ(error, "---TimeRemap: the remap group is missing");

    error.clear();
    // A group is there this time, but its name is not that of the remap group, so it is refused
    // with a different message.
    ReadAll(*timeLine, "---TimeRemap\n-ParamGroup=Camera\ndimension=1\nStart\n", &error);
    EXPECT_NE(error.find("is not the remap group"), std::string::npos);

    // Through the settings file: the message goes to the log.
    std::istringstream in("");
    posts.Clear();
    // The line is still reported as handled. Without an error string from the caller, the message
    // is posted with the prefix "TimeLine: " instead.
    EXPECT_TRUE(timeLine->ReadSettingsLine(SettingsReadPlace::TimeLine, SettingsFileKind::Project, in,
                                           "---TimeRemap"));
    ASSERT_EQ(CountPosted(ID_LOG_MESSAGE), 1);
    EXPECT_EQ(posts.Commands().back().text, "TimeLine: ---TimeRemap: the remap group is missing");
}

TEST_F(TimeLineTest, DamagedCountsFromAFileNeitherCrashNorDivideByZero) {
    std::string text = kDefaultBlock;
    text.replace(text.find("TimeAnimStep=1"), 14, "TimeAnimStep=0");
    text.replace(text.find("TimeAnimInterp=1"), 16, "TimeAnimInterp=0");
    ReadAll(*timeLine, text);
    // A sub-frame count of 0 works as 1, so the width is 1 / (100 * 1).
    EXPECT_DOUBLE_EQ(KeySnapWidth, 0.01);
    At(10);
    // Frame -1 stands for the current frame, so the result is 10 / 100.
    EXPECT_DOUBLE_EQ(timeLine->GetNormalizedTime(-1, 0, 0), 0.1);
    // A play step of 0 still moves by one frame; otherwise stepping would stay in place.
    EXPECT_EQ(timeLine->GetSteppedFrame(1, true), 11);
    int frame = 10;
    int subFrame = 1;
    // With one sub-frame per frame only sub-frame 0 is valid, so sub-frame 1 carries over into
    // frame 11.
    EXPECT_EQ(timeLine->NormalizeFramePosition(frame, subFrame), 11);
    // Written into the field directly, this length skips the limits applied on reading, so
    // RebuildKeyFrameSet has to cope with it by itself.
    timeLine->TimeMaxFrame.value = 2147483647;  // no set of that many frames is made
    host.groups = {timeLine->remapGroup.get()};
    timeLine->RebuildKeyFrameSet();
    EXPECT_TRUE(timeLine->IsKeyFrame(0));
}

// Values a file holds outside what the controls offer are held to those ranges as the block
// is read, so the frame arithmetic after it (length + 1, frames x sub-frames) stays in int.
TEST_F(TimeLineTest, ValuesOutsideTheControlsRangesAreHeldWhenRead) {
    // Each row replaces one line of the block. The lower limits differ: scene length and work area
    // stop at 0, the active area may go down to minus the largest length, and the sub-frame count
    // stops at 1. The last row, 65535, is within range and must pass unchanged.
    const struct {
        const char* line;
        const ConfItemINT_cls TimeLine_cls::*item;
        int expected;
    } cases[] = {
        {"TimeMaxFrame=2147483647", &TimeLine_cls::TimeMaxFrame, TimeLine_cls::kMaxSceneLength},
        {"TimeMaxFrame=-5", &TimeLine_cls::TimeMaxFrame, 0},
        {"TimeWorkAreaMin=-2147483648", &TimeLine_cls::TimeWorkAreaMin, 0},
        {"TimeWorkAreaMax=2147483647", &TimeLine_cls::TimeWorkAreaMax, TimeLine_cls::kMaxSceneLength},
        {"TimeWorkAreaSubMax=2147483647", &TimeLine_cls::TimeWorkAreaSubMax, TimeLine_cls::kMaxSubFrameEnd},
        {"TImeActiveAreaMax=2147483647", &TimeLine_cls::TImeActiveAreaMax, TimeLine_cls::kMaxSceneLength},
        {"TimeActiveAreaMin=-2147483648", &TimeLine_cls::TimeActiveAreaMin, -TimeLine_cls::kMaxSceneLength},
        {"TimeAnimStep=1000", &TimeLine_cls::TimeAnimStep, TimeLine_cls::kMaxPlayStep},
        {"TimeAnimInterp=2147483647", &TimeLine_cls::TimeAnimInterp, TimeLine_cls::kMaxSubFrames},
        {"TimeAnimInterp=-3", &TimeLine_cls::TimeAnimInterp, 1},
        {"TimeMaxFrame=65535", &TimeLine_cls::TimeMaxFrame, 65535},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Takes the key up to and including the equals sign, for example "TimeMaxFrame=" from
        // "TimeMaxFrame=-5", to find the line it replaces.
        const std::string key = std::string(c.line).substr(0, std::string(c.line).find('=') + 1);
        std::string text = kDefaultBlock;
        const std::size_t at = text.find(key);
        // Replaces up to the line feed but not the line feed itself, so the next key keeps its own
        // line.
        text.replace(at, text.find('\n', at) - at, c.line);
        ReadAll(*timeLine, text);
        EXPECT_EQ(((*timeLine).*(c.item)).value, c.expected);
        // The largest values give a finite key grid and in-range frame arithmetic.
        EXPECT_GT(KeySnapWidth, 0.0);
        // Computed in 64 bits, since an int product could overflow and then wrongly pass. The sum
        // equals (length + 1) * sub-frames, the number of positions including the last frame.
        EXPECT_LE(static_cast<long long>(timeLine->SceneLength()) * timeLine->SubFrames() + timeLine->SubFrames(),
                  2147483647LL);
    }
}

TEST_F(TimeLineTest, MarkerTagsAreHeldToTheFourLetters) {
    std::string text = kDefaultBlock;
    text.replace(text.find("TimeMarkerNum=0"), 15, "TimeMarkerNum=3");
    // The frames 5, 6 and 7 carry the tags -7, 9 and 2. Valid tags run from 0 to 3, so -7 becomes
    // 0, 9 becomes 3 and 2 stays.
    text.replace(text.find("TimeMarkerStr="), 14, "TimeMarkerStr=5 -7 6 9 7 2 ");
    ReadAll(*timeLine, text);
    ASSERT_EQ(timeLine->markers.size(), 3u);
    EXPECT_EQ(timeLine->markers[0].tag, 0);
    EXPECT_EQ(timeLine->markers[1].tag, 3);
    EXPECT_EQ(timeLine->markers[2].tag, 2);
}

TEST_F(TimeLineTest, SettingsFileSectionsAreTheTimeLinesOnly) {
    std::string text;
    // For another owner's section the time line must add nothing, because the text is shared
    // between the sections' writers.
    timeLine->WriteSettingsSection(SettingsSection::Stereo, SettingsFileKind::Project, text);
    EXPECT_EQ(text, "");
    timeLine->WriteSettingsSection(SettingsSection::TimeLine, SettingsFileKind::Project, text);
    EXPECT_EQ(text, kDefaultBlock);
    std::istringstream in("TimeMaxFrame=300\n-EndConfItem\n");
    // A refused line must leave the stream untouched: the same stream serves the next call, which
    // still needs the TimeMaxFrame line.
    EXPECT_FALSE(timeLine->ReadSettingsLine(SettingsReadPlace::Stereo, SettingsFileKind::Project, in,
                                            "-BeginConfItemTimeLine"));
    EXPECT_TRUE(timeLine->ReadSettingsLine(SettingsReadPlace::TimeLine, SettingsFileKind::Project, in,
                                           "-BeginConfItemTimeLine"));
    EXPECT_EQ(timeLine->TimeMaxFrame.value, 300);
}

TEST_F(TimeLineTest, DefaultKeyChoiceFollowsTheTimeLineWhileItLives) {
    // The field is written directly, without SetValue, so the key operations must look the choice
    // up when asked rather than keep a copy.
    timeLine->DefaultKey.value = 3;
    EXPECT_EQ(DefaultKeyChoice(), 3u);
    // Destroying the time line ends its hold on the choice, which falls back to 5 instead of
    // reading a dead object. TearDown resets the pointer again, which does nothing on an empty
    // one.
    timeLine.reset();
    EXPECT_EQ(DefaultKeyChoice(), 5u);
}

}  // namespace
