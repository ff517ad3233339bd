// Seeded mutation test of the text forms projects carry: parameter tracks, parameter
// groups (their tracks inside) and the time line with its remap section. Damaged texts are
// read and the results used (evaluated, written again); nothing may crash or read what it
// should not (the sanitizer build watches).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "params/ParamGroup.h"
#include "params/ParamKey.h"
#include "params/Parameter.h"
#include "params/TimeLine.h"
#include "tests/support/Mutation.h"

namespace {

// The fixed seed makes a run repeatable. A failure trace gives the seed and the mutant's number,
// but one mutator makes all the mutants of a text in turn, so reaching mutant 17 means making the
// ones before it first.
constexpr std::uint64_t kSeed = 17;
constexpr int kMutants = 300;

// Appends five keys per track, at 0, 0.25, 0.5, 0.75 and 1. The type list is rotated by the track
// number, so each track holds every type once but starts with a different one: key 4 of track 1
// takes types[(4 + 1) % 5], which is KEY_LINEAR, with the value 1.5 * 4 - 1 = 5.
void KeyTracks(ParamGroup_cls& group) {
    const int types[] = {KEY_LINEAR, KEY_HERMITE, KEY_STEP, KEY_HERMITE_SEMIAUTO, KEY_HERMITE_AUTO};
    for (int t = 0; t < group.TrackCount(); ++t) {
        for (int k = 0; k < 5; ++k) {
            ParamKey key;
            key.position = 0.25 * k;
            key.type = types[(k + t) % 5];
            key.value = 1.5 * k - t;
            key.slope = 0.5 * t;
            key.ease = 0.25;
            group.tracks[static_cast<std::size_t>(t)].keys.push_back(key);
        }
    }
}

// Reads the text's lines with `offer` (true when a line was taken) and reports how long.
template <typename Offer>
void ReadMutants(const char* what, const std::string& good, Offer offer) {
    tv3test::Mutator mutator(kSeed);
    const auto start = std::chrono::steady_clock::now();
    for (int m = 0; m < kMutants; ++m) {
        SCOPED_TRACE(std::string(what) + ", mutant " + std::to_string(m) + " of seed " + std::to_string(kSeed));
        // `offer` gets the stream as well as the line, so a reader can take the following lines
        // itself; the loop then goes on from wherever it stopped.
        std::istringstream in(mutator.Damage(good, {}, true));
        std::string line;
        while (std::getline(in, line)) offer(in, line);
    }
    // The time is only printed, never checked, so a slow machine cannot fail the test.
    std::printf("%s: %d mutants in %.0f ms\n", what, kMutants,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

TEST(TextMutation, ParameterGroupsAndTheirTracks) {
    ParamGroup_cls source("Obj Translate", 3, {"x", "y", "z"}, 0x2, true);
    KeyTracks(source);
    source.tracks[1].wrapPeriod.value = 360;
    source.strExpression.valueText = "return x, y, z";
    ReadMutants("parameter group", source.ToText(), [](std::istream& in, const std::string& line) {
        // A new group for every offered line, so that nothing a damaged line left behind reaches
        // the next.
        ParamGroup_cls group("Obj Translate", 3, {"x", "y", "z"}, 0x2, true);
        std::string error;
        // Refusing a damaged text is a valid outcome; only accepted ones are used further.
        if (!group.FromText(in, line, &error)) return;
        // The keys were written between 0 and 1, so -1 and 2.5 ask for values outside them.
        for (double x : {-1.0, 0.0, 0.3, 0.999, 1.0, 2.5}) group.EvaluateTracks(x, 0.0, x > 1.0);
        group.GetVelocities(0.4);
        EXPECT_FALSE(group.ToText().empty());
    });
}

TEST(TextMutation, ParameterTracks) {
    ParamGroup_cls source("Camera Zoom", 1, {"zoom"}, 0x2, true);
    KeyTracks(source);
    ReadMutants("parameter track", source.tracks[0].ToText(), [](std::istream& in, const std::string& line) {
        ParamGroup_cls group("Camera Zoom", 1, {"zoom"}, 0x2, true);
        Parameter_cls& track = group.tracks[0];
        if (!track.FromText(in, line)) return;
        // Key positions (0, 0.5, 1), a place between two keys (0.125) and both sides beyond them.
        for (double x : {-0.5, 0.0, 0.125, 0.5, 1.0, 7.0}) {
            track.ValueAt(x);
            track.SlopeAt(x);
        }
        EXPECT_FALSE(track.ExportPovRay("zoom").empty());
    });
}

TEST(TextMutation, TimeLineAndItsRemap) {
    TimeLine_cls source;
    source.TimeMaxFrame.value = 240;
    source.TimeAnimInterp.value = 4;
    source.TimeUseTimeRemap.value = true;
    source.InsertMarker(0, 12);
    source.InsertMarker(1, 200);
    const std::string good = source.ToText();
    tv3test::Mutator mutator(kSeed);
    const auto start = std::chrono::steady_clock::now();
    for (int m = 0; m < kMutants; ++m) {
        SCOPED_TRACE("mutant " + std::to_string(m) + " of seed " + std::to_string(kSeed));
        // Unlike the groups above, one time line takes all lines of a mutant, so damage from
        // several lines adds up. What FromText returns is ignored: the checks below must hold even
        // if no line was accepted.
        TimeLine_cls timeLine;
        std::istringstream in(mutator.Damage(good, {}, true));
        std::string line, error;
        while (std::getline(in, line)) timeLine.FromText(in, line, &error);
        // The scene length may itself be damaged, so the frames are taken from what was read.
        // Frame -1 asks for the current position.
        for (int frame : {-1, 0, 1, timeLine.SceneLength() / 2, timeLine.SceneLength()}) {
            const double nt = timeLine.GetNormalizedTime(frame, 0.5, 1);
            EXPECT_FALSE(std::isnan(nt)) << frame;
        }
        EXPECT_FALSE(timeLine.ToText().empty());
    }
    std::printf("time line: %d mutants in %.0f ms\n", kMutants,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace
