// The status bar's texts: the drawing phase with passes, eye and blur sample, the readers'
// progress and the current snapshot's file name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/StatusBarText.h"

namespace {

// Parts nest: a range set inside a part is a share of it, and each part puts back what
// held it when it ends.
TEST(StatusBarText, RangesFallWithinTheirParts) {
    SetDrawProgressRange(0.0f, 1.0f);
    {
        const DrawProgressPart eye(0.2f, 0.6f);
        EXPECT_FLOAT_EQ(RenderProgress.rangeLow.load(), 0.2f);
        EXPECT_FLOAT_EQ(RenderProgress.rangeHigh.load(), 0.6f);
        {
            const DrawProgressPart face(3, 4);  // the last quarter of the eye
            SetDrawProgressRange(0.5f, 1.0f);
            EXPECT_FLOAT_EQ(RenderProgress.rangeLow.load(), 0.55f);
            EXPECT_FLOAT_EQ(RenderProgress.rangeHigh.load(), 0.6f);
            SetDrawProgress(1, 2);
            EXPECT_EQ(RenderProgress.percent.load(), 57);
            BeginDrawProgress();
            EXPECT_EQ(RenderProgress.percent.load(), 55);
        }
        EXPECT_FLOAT_EQ(RenderProgress.rangeLow.load(), 0.2f);
        SetDrawProgressRange(0.5f, 1.0f);
        EXPECT_FLOAT_EQ(RenderProgress.rangeLow.load(), 0.4f);
    }
    EXPECT_FLOAT_EQ(RenderProgress.partLow.load(), 0.0f);
    EXPECT_FLOAT_EQ(RenderProgress.partHigh.load(), 1.0f);
    EXPECT_FLOAT_EQ(RenderProgress.rangeLow.load(), 0.0f);
    EXPECT_FLOAT_EQ(RenderProgress.rangeHigh.load(), 1.0f);
}

// Whole frames of nested passes, each reporting from its start to its end as the views
// split a frame (the build, eyes, faces of samples, the lit scene and the lights' passes,
// the geometry around the particles, copies, the particles and their Stick filters): the
// percentage never goes back, though shares meet where sums of floats end.
TEST(StatusBarText, APercentageAcrossNestedPassesNeverFalls) {
    struct Case {
        int eyes, faceSamples, lightPasses, copies, steps;
        float geometry;
        int last;  // the end of the last eye's faces (its warps follow)
    };
    const Case cases[] = {
        {1, 3, 3, 1, 1, 0.0f, 90},
        {1, 18, 2, 1, 1, 0.0f, 90},
        {2, 18, 3, 9, 3, 0.1f, 95},
    };
    for (const Case& c : cases) {
        std::vector<int> seen;
        auto report = [&seen](int steps) {
            BeginDrawProgress();
            seen.push_back(RenderProgress.percent.load());
            for (int i = 1; i <= steps; ++i) {
                SetDrawProgress(i, steps);
                seen.push_back(RenderProgress.percent.load());
            }
        };
        {
            const DrawProgressPart build(0.0f, 0.05f);
            report(2);
        }
        const DrawProgressPart eyes(0.05f, 1.0f);
        for (int eye = 0; eye < c.eyes; ++eye) {
            const DrawProgressPart eyeShare(eye, c.eyes);
            const DrawProgressPart faces(0.0f, 0.9f);
            for (int k = 0; k < c.faceSamples; ++k) {
                const DrawProgressPart sample(k, c.faceSamples);
                for (int pass = 0; pass < c.lightPasses; ++pass) {
                    const DrawProgressPart light(pass, c.lightPasses);
                    {
                        const DrawProgressPart before(0.0f, c.geometry);
                        report(3);
                    }
                    {
                        const DrawProgressPart particles(c.geometry, 1.0f - c.geometry);
                        const float share = 1.0f / static_cast<float>(c.steps);
                        for (int copy = 0; copy < c.copies; ++copy) {
                            const DrawProgressPart copyShare(copy, c.copies);
                            SetDrawProgressRange(0.0f, share);
                            report(5);
                            float start = share;
                            for (int stick = 1; stick < c.steps; ++stick) {
                                SetDrawProgressRange(start, start + share);
                                start += share;
                                report(5);
                            }
                        }
                    }
                    const DrawProgressPart after(1.0f - c.geometry, 1.0f);
                    report(3);
                }
            }
        }
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), 0);
        EXPECT_EQ(seen.back(), c.last);
        for (std::size_t i = 1; i < seen.size(); ++i) {
            ASSERT_GE(seen[i], seen[i - 1]) << "report " << i << " of " << c.faceSamples << " samples";
        }
    }
}

TEST(StatusBarText, PhaseTextTable) {
    struct Case {
        int phase, percent, passIndex, passCount, eyeCount, eye;
        BlurSampleProgress blur;
        const char* expected;
    };
    const Case cases[] = {
        {0, 40, 0, 2, 2, 0, {true, 2, 4}, "Drawing 40%(1/2)L(3/4)"},
        {0, 100, 0, 1, 1, 0, {}, "Drawing 100%"},
        {1, 5, 1, 3, 1, 0, {}, "Shadow 5%(2/3)"},
        {2, 70, 0, 1, 2, 1, {}, "Drawing LH70%R"},
        {0, 0, 0, 1, 1, 0, {true, 0, 1}, "Drawing 0%(1/1)"},
        {0, -1, 0, 2, 2, 0, {true, 2, 4}, ""},  // no percentage: the phase word goes too
        {7, 50, 0, 1, 1, 0, {}, "50%"},         // unknown phase: no word
    };
    for (const Case& c : cases) {
        EXPECT_EQ(statusbar::PhaseText(c.phase, c.percent, c.passIndex, c.passCount, c.eyeCount,
                                       c.eye, c.blur),
                  c.expected);
    }
}

TEST(StatusBarText, LoadingText) {
    const std::vector<ReaderSlotProgress> slots = {{100, 1}, {40, 12}, {100, 3}, {0, 7}};
    EXPECT_EQ(statusbar::LoadingText(false, slots), "12-Load40% 7-Load0% ");
    EXPECT_EQ(statusbar::LoadingText(true, slots), "Reading XYZ");
    EXPECT_EQ(statusbar::LoadingText(false, {{100, 1}, {100, 2}}), "");
}

TEST(StatusBarText, FileTextTable) {
    const std::string sixty = "/data/run/" + std::string(46, 'a') + "0001";  // 60 characters
    ASSERT_EQ(sixty.size(), 60u);
    const std::string fifty(50, 'b');
    // Fifty characters of which the first is two bytes long: nothing is cut.
    const std::string wide = "\xc3\xa9" + std::string(49, 'c');
    struct Case {
        std::string resolved, nominal, expected;
    };
    const Case cases[] = {
        {"", "snap_0001.dat", "snap_0001.dat"},
        {"snap_0001.dat.gz", "snap_0001.dat", "snap_0001.dat.gz"},
        {"EmptyFile.gz", "EmptyFile", "Data made by script"},
        {"", "EmptyFile", "Data made by script"},
        {sixty, "", ".." + sixty.substr(10)},
        {fifty, "", fifty},
        {wide, "", wide},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(statusbar::FileText(c.resolved, c.nominal, "Data made by script"), c.expected);
    }
}

}  // namespace
