// The text form of keys and tracks (project files and the clipboard), and reading bad text.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "tests/params/ParamTestSupport.h"
#include "tests/support/TestSupport.h"

using paramtest::KeySpec;
using paramtest::MakeTrack;
using paramtest::RecordingView;

namespace {

// Pins down the text form of single keys and of whole tracks, in both directions. ToText output is
// compared byte for byte, and a fixture file must survive FromText followed by ToText unchanged.
// When reading a track, the caller passes the header line separately and the stream stands at the
// line after it; FromText refuses a header that is not its own. The remaining tests feed it
// damaged, unsorted or oddly valued text and check which keys survive, whether an error is
// reported and that the track can still be evaluated.
TEST(ParamKeyText, KeyLineIsByteExact) {
    ParamKey key;
    key.position = 0.25;
    key.type = KEY_LINEAR;
    key.value = 1.5;
    EXPECT_EQ(key.ToText(), "0.250000000 0 1.500000 0.000000 0.000000 \n");
    key.type = KEY_HERMITE_SEMIAUTO;
    key.slope = -2.125;
    key.ease = 0.5;
    // The argument is added to the position, 0.25 + 0.5 = 0.75, and leaves the other fields alone.
    // Position has nine decimals, the rest six, and a space precedes the line end.
    EXPECT_EQ(key.ToText(0.5), "0.750000000 2 1.500000 -2.125000 0.500000 \n");
}

TEST(ParamKeyText, ReadsFieldsInOrder) {
    struct LineCase {
        const char* line;
        double position;
        int type;
        double value, slope, ease;
    };
    // A field that cannot be parsed ends the reading, while nan and inf merely turn into 0 and the
    // fields after them are still read.
    const LineCase cases[] = {
        {"0.250000000 3 1.500000 -2.000000 0.500000 ", 0.25, 3, 1.5, -2, 0.5},
        {"0.5 1 2", 0.5, 1, 2, 0, 0},                 // missing fields read as 0
        {"0.5 x 2 3 4", 0.5, 0, 0, 0, 0},             // everything after a bad field is 0
        {"nan 2 inf 1 1", 0, 2, 0, 1, 1},             // numbers that are not finite read as 0
        {"", 0, 0, 0, 0, 0},
    };
    for (const LineCase& c : cases) {
        ParamKey key;
        // Set beforehand so the check below proves that FromText clears the selection.
        key.selected = 1;
        key.FromText(c.line);
        EXPECT_EQ(key.selected, 0) << c.line;
        EXPECT_EQ(key.position, c.position) << c.line;
        EXPECT_EQ(key.type, c.type) << c.line;
        EXPECT_EQ(key.value, c.value) << c.line;
        EXPECT_EQ(key.slope, c.slope) << c.line;
        EXPECT_EQ(key.ease, c.ease) << c.line;
    }
}

TEST(ParameterText, WritesHeaderItemsCountAndKeys) {
    // The first key is given no slope, yet its line shows 4: the rise of 2 divided by the distance
    // of 0.5 to the next key.
    Parameter_cls track = MakeTrack({{0.0, 0}, {0.5, 2, KEY_STEP}}, 360);
    EXPECT_EQ(track.ToText(),
              "Parameter_x\n"
              "timeDepend=1\n"
              "periodic=360\n"
              "itemnum 2\n"
              "0.000000000 0 0.000000 4.000000 0.000000 \n"
              "0.500000000 4 2.000000 0.000000 0.000000 \n");
}

TEST(ParameterText, FixtureRoundTripsExactly) {
    const std::string text = tv3test::ReadAll(tv3test::FixturePath("params/track_x.txt"));
    ASSERT_FALSE(text.empty());
    Parameter_cls track("Obj x", "x", 0, false);
    RecordingView view;
    track.keyStrip = &view;
    std::istringstream in(text);
    std::string header;
    // FromText expects the header already taken from the stream, as here.
    std::getline(in, header);
    std::string error;
    ASSERT_TRUE(track.FromText(in, header, &error));
    EXPECT_EQ(error, "");
    EXPECT_TRUE(track.timeDepend.value);
    ASSERT_EQ(view.shown.size(), 1u);  // the row's check box follows
    EXPECT_TRUE(view.shown[0]);
    ASSERT_EQ(track.keys.size(), 5u);
    // An exact comparison, so the fixture has to be kept in the very form ToText writes, decimals
    // and trailing spaces included.
    EXPECT_EQ(track.ToText(), text);
}

// Another component's header, or a line that only mentions this one's, is not its track.
TEST(ParameterText, OtherComponentLeavesTrackAndStreamAlone) {
    for (const char* header : {"Parameter_y", "-- Parameter_x", "strExpression=return Parameter_x"}) {
        Parameter_cls track = MakeTrack({{0.0, 3}});
        // Reading this by mistake would leave no keys and move the stream, so both checks below
        // would notice. An untouched stream can still be offered to another component.
        std::istringstream in("timeDepend=0\nitemnum 0\n");
        EXPECT_FALSE(track.FromText(in, header, nullptr)) << header;
        EXPECT_EQ(track.keys.size(), 1u) << header;
        EXPECT_EQ(in.tellg(), 0) << header;
    }
}

TEST(ParameterText, BadTextTable) {
    struct BadCase {
        const char* what;
        const char* body;  // the lines after the header
        std::size_t keys;
        bool reported;
    };
    // The keys found in the text decide the result, not the count: 5 announced and 2 present gives
    // 2 keys and an error. A negative or empty count means no keys and is not reported, whereas a
    // missing itemnum line is.
    const BadCase cases[] = {
        {"count larger than the text", "timeDepend=1\nitemnum 5\n0.1 0 1 0 0 \n0.2 0 2 0 0 \n", 2, true},
        {"absurd count", "timeDepend=1\nitemnum 99999999999999999\n0.1 0 1 0 0 \n", 1, true},
        {"negative count", "timeDepend=1\nitemnum -4\n0.1 0 1 0 0 \n", 0, false},
        {"count without a number", "itemnum \n", 0, false},
        {"no itemnum line", "timeDepend=1\nsomething else\n0.1 0 1 0 0 \n", 0, true},
        {"a line that mentions itemnum", "timeDepend=1\nkeys: itemnum 1\n0.1 0 1 0 0 \n", 0, true},
        {"nothing after the header", "", 0, true},
        {"Windows line ends", "timeDepend=1\r\nperiodic=0\r\nitemnum 2\r\n0.1 0 1 0 0 \r\n0.9 0 2 0 0 \r\n", 2, false},
    };
    for (const BadCase& c : cases) {
        Parameter_cls track("Obj x", "x", 0, false);
        std::istringstream in(c.body);
        std::string error;
        // True means the header matched, even when the body is bad; problems show up in error
        // alone.
        EXPECT_TRUE(track.FromText(in, "Parameter_x", &error)) << c.what;
        EXPECT_EQ(track.keys.size(), c.keys) << c.what;
        EXPECT_EQ(!error.empty(), c.reported) << c.what << ": " << error;
        // Whatever was read, the track stays usable.
        EXPECT_TRUE(std::isfinite(track.Evaluate(0.5, 0.01))) << c.what;
        // This holds for the rows without keys too, since an empty track exports as a declaration
        // of 0.
        EXPECT_FALSE(track.ExportPovRay("v").empty()) << c.what;
    }
}

TEST(ParameterText, UnsortedKeysAreSortedOnReading) {
    Parameter_cls track("Obj x", "x", 0, true);
    std::istringstream in("itemnum 3\n0.9 0 3 0 0 \n0.1 0 1 0 0 \n0.5 0 2 0 0 \n");
    ASSERT_TRUE(track.FromText(in, "Parameter_x"));
    EXPECT_EQ(paramtest::Positions(track), (std::vector<double>{0.1, 0.5, 0.9}));
    // Halfway between the keys at 0.1 and 0.5, whose values are 1 and 2, hence 1.5; the file order
    // would not place these two side by side as a segment.
    EXPECT_NEAR(track.ValueAt(0.3), 1.5, 1e-12);
}

TEST(ParameterText, NonPositivePeriodReadsAsNoPeriod) {
    for (const char* period : {"periodic=-360", "periodic=0"}) {
        Parameter_cls track("Obj x", "x", 0, true);
        // The values 350 and 10 tell the cases apart: without a period the midpoint is 180, while
        // a period of 360 would take the short way through 360.
        std::istringstream in(std::string("timeDepend=1\n") + period + "\nitemnum 2\n0 0 350 0 0 \n1 0 10 0 0 \n");
        ASSERT_TRUE(track.FromText(in, "Parameter_x"));
        EXPECT_EQ(track.Period(), 0) << period;
        EXPECT_NEAR(track.ValueAt(0.5), 180, 1e-9) << period;
        EXPECT_NEAR(track.Evaluate(0.5, 0.01), 180, 1e-9) << period;
    }
}

}  // namespace
