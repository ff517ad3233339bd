// The tick ruler without a display: spacing chosen from span and pixels, label texts,
// what is drawn where (against a plain walk over every value of the range), and rulers
// that must not stall: equal ends, a deep zoom, a huge range.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "params/Tics.h"

namespace {

// Records the drawing; text is 6 pixels a character and 12 high.
class RecordingCanvas : public TicsCanvas {
public:
    // Equality covers place, size and pen, so comparing two lists of marks also compares their
    // drawing order.
    struct Mark {
        int x, y, w, h;
        bool major;
        bool operator==(const Mark& o) const {
            return x == o.x && y == o.y && w == o.w && h == o.h && major == o.major;
        }
    };
    struct Label {
        std::string text;
        int x, y;
        bool operator==(const Label& o) const { return text == o.text && x == o.x && y == o.y; }
    };
    void Clear(TicsColour) override { ++clears; }
    void SetFont(int index) override { font = index; }
    void SetPenColour(TicsColour colour) override { pen = colour; }
    void SetTextColour(TicsColour) override {}
    // ReferenceHorizontal, OnRuler and the vertical ruler's test repeat the 6 and the 12 in their
    // own sums, so the numbers must change together.
    void TextExtent(const std::string& text, int& width, int& height) override {
        width = 6 * static_cast<int>(text.size());
        height = 12;
    }
    void DrawText(const std::string& text, int x, int y) override { labels.push_back({text, x, y}); }
    void FillRectangle(int x, int y, int w, int h) override {
        // The pen is read at the moment of filling: a mark counts as major when the pen colour set
        // last has a red of 32.
        marks.push_back({x, y, w, h, pen.r == 32});
        ++calls;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Label& label : labels) texts.push_back(label.text);
        return texts;
    }
    int clears = 0;
    int font = -1;
    long calls = 0;
    TicsColour pen;
    std::vector<Mark> marks;
    std::vector<Label> labels;
};

// The horizontal ruler as a plain walk over every value of the range would draw it: the
// marks and labels of the values on the ruler, no matter how many lie off it.
RecordingCanvas ReferenceHorizontal(const Tics_cls& t) {
    // Takes spacing, label texts and pixel positions from the ruler itself, so a comparison with
    // it checks which values get drawn and where, not whether the spacing is right.
    RecordingCanvas out;
    // Whole-number division: 84 / 8 gives 10, so on a ruler 16 high the labels start at y 6.
    const int labelRise = 12 * 7 / 8;
    long long lastEnd = -1;
    // A label that would touch the one before it is dropped together with its mark. "50" at x 100
    // covers 102 to 114, so the next label needs an x of at least 113. Starting lastEnd at -1 also
    // drops labels that would begin left of pixel 0.
    auto major = [&](const std::string& label, int x) {
        if (lastEnd >= x + 2LL) return;
        out.labels.push_back({label, x + 2, t.pixelHeight - labelRise});
        out.marks.push_back({x, t.pixelHeight - 3, 1, 3, true});
        lastEnd = x + 2LL + 6 * static_cast<long long>(label.size());
    };
    if (t.fineMode) {
        // Fine mode counts in steps instead of adding them up, so rounding errors do not grow
        // along the ruler. The cast cuts towards zero: 0 to 1.5 in steps of 0.2 ends at index 7,
        // the label 1.4.
        const long long a = static_cast<long long>(t.rangeMin / t.fineStep);
        const long long b = static_cast<long long>(t.rangeMax / t.fineStep);
        for (long long i = std::min(a, b); i <= std::max(a, b); ++i) {
            major(t.FineLabel(i), t.ValueToPixel(static_cast<double>(i) * t.fineStep));
        }
        return out;
    }
    const long long a = static_cast<long long>(t.rangeMin);
    const long long b = static_cast<long long>(t.rangeMax);
    // Reversed ranges are walked from the lower end too.
    for (long long m = std::min(a, b); m <= std::max(a, b); ++m) {
        if (m % t.tenthStep != 0) continue;
        const int x = t.ValueToPixel(static_cast<double>(m));
        // Skipped before `major` is called, so a value off the ruler cannot move lastEnd and push
        // out a visible label.
        if (x < 0 || x > t.pixelWidth) continue;
        if (m % t.step != 0) {
            // Half steps get the major pen but no label. With steps of 100, 50 and 10, 150 is a
            // major mark without text, 160 a minor one, and 200 goes to `major`.
            out.marks.push_back({x, t.pixelHeight - 3, 1, 3, m % t.halfStep == 0});
        } else {
            major(t.IntegerLabel(m), x);
        }
    }
    return out;
}

// What of the drawing reaches the ruler's pixels 0 .. width.
std::vector<RecordingCanvas::Label> OnRuler(const std::vector<RecordingCanvas::Label>& labels, int width) {
    std::vector<RecordingCanvas::Label> kept;
    for (const auto& label : labels) {
        // A label cut by an edge still counts: one character at x -5 reaches pixel 1 and stays, at
        // x -6 it ends at 0 and goes.
        if (label.x + 6 * static_cast<int>(label.text.size()) > 0 && label.x <= width) kept.push_back(label);
    }
    return kept;
}

std::vector<RecordingCanvas::Mark> OnRuler(const std::vector<RecordingCanvas::Mark>& marks, int width) {
    std::vector<RecordingCanvas::Mark> kept;
    for (const auto& mark : marks) {
        if (mark.x >= 0 && mark.x <= width) kept.push_back(mark);
    }
    return kept;
}

// Only one set of steps matters per case: fine rulers expect 1 for the three whole-number steps,
// the others expect a fine step of 1.
struct SpacingCase {
    float min, max;
    int width;
    bool fine;
    int decimals;
    float fineStep;
    long long step, halfStep, tenthStep;
};

TEST(Tics, SpacingFollowsSpanAndPixels) {
    const SpacingCase cases[] = {
        {0, 1, 200, true, 2, 0.1f, 1, 1, 1},
        {0, 1.5f, 200, true, 1, 0.2f, 1, 1, 1},
        {0, 0.3f, 200, true, 2, 0.1f, 1, 1, 1},
        {0, 0.03f, 200, true, 3, 0.01f, 1, 1, 1},
        {0, 10000, 200, false, 1, 1.0f, 5000, 2500, 500},
        {1000, 1100, 100, false, 1, 1.0f, 100, 50, 10},   // rangeMax > 1000 doubles the value per pixel
        {0, 100, 100, false, 1, 1.0f, 50, 25, 5},
        {0, 500, 100, false, 1, 1.0f, 200, 100, 20},
        {0, 20, 200, false, 1, 1.0f, 5, 5, 1},
        {1, -0.5f, 200, true, 1, 0.1f, 1, 1, 1},           // reversed: no doubling of the fine step
    };
    for (const SpacingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " over " << c.width);
        Tics_cls t(false);
        t.SetRange(c.width, 16, c.min, c.max, 8);
        EXPECT_EQ(t.fineMode, c.fine);
        EXPECT_EQ(t.decimals, c.decimals);
        EXPECT_FLOAT_EQ(t.fineStep, c.fineStep);
        EXPECT_EQ(t.step, c.step);
        EXPECT_EQ(t.halfStep, c.halfStep);
        EXPECT_EQ(t.tenthStep, c.tenthStep);
    }
}

// The same ruler is given three ranges in turn, so SetRange must leave nothing over from the range
// before. Each drawing needs its own canvas because the canvas only collects.
TEST(Tics, LabelTexts) {
    Tics_cls t(false);
    t.SetRange(1000, 16, 0, 1, 8);
    RecordingCanvas one;
    t.Draw(one);
    EXPECT_EQ(one.Texts(), (std::vector<std::string>{"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8",
                                                     "0.9", "1.0"}));
    EXPECT_EQ(one.font, 0);

    t.SetRange(1000, 16, 0, 1.5f, 8);
    RecordingCanvas half;
    t.Draw(half);
    // With one decimal, whole values end in a bare point, while the range 0 to 1 above writes
    // "0.0" and "1.0".
    EXPECT_EQ(half.Texts(), (std::vector<std::string>{"0.", "0.2", "0.4", "0.6", "0.8", "1.", "1.2", "1.4"}));

    t.SetRange(200, 16, 0, 10000, 8);
    RecordingCanvas big;
    t.Draw(big);
    EXPECT_EQ(big.Texts(), (std::vector<std::string>{"0.0e+0", "5.0e+3", "1.0e+4"}));

    Tics_cls tiny(false);
    tiny.SetRange(200, 16, 0, 0.00003f, 1);  // five decimals: scientific
    EXPECT_EQ(tiny.FineLabel(1), "1.0e-5");
    EXPECT_EQ(Tics_cls::FontIndexForHeight(20), 0);
    EXPECT_EQ(Tics_cls::FontIndexForHeight(25), 1);
    EXPECT_EQ(Tics_cls::FontIndexForHeight(30), 4);
    EXPECT_EQ(Tics_cls::FontIndexForHeight(31), 5);
}

TEST(Tics, DrawsWhatAWalkOverTheWholeRangeDraws) {
    struct Case {
        float min, max, view0, view1;
        int width;
    };
    const Case cases[] = {
        {0, 100, 0, 1, 500},
        {20, 70, 0, 1, 300},
        {0, 1, -0.025f, 1.025f, 400},       // the graph editor's time ruler
        {0, 1000, 0.4f, 0.6f, 400},         // zoomed in: most values lie off the ruler
        {-300, 5000, 0.1f, 0.3f, 300},
        {0, 1, 0.3f, 0.35f, 300},           // fine mode zoomed in
        {-2, 2, 0.25f, 0.5f, 200},
        {-1000, 200, 0, 1, 300},            // negative values: the skip runs the other way
        {-5000, -4000, 0.2f, 0.9f, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " window " << c.view0 << ".." << c.view1);
        Tics_cls t(false);
        t.viewX0 = c.view0;
        t.viewX1 = c.view1;
        t.SetRange(c.width, 16, c.min, c.max, 1);
        RecordingCanvas drawn;
        t.Draw(drawn);
        const RecordingCanvas expected = ReferenceHorizontal(t);
        EXPECT_EQ(OnRuler(drawn.labels, t.pixelWidth), OnRuler(expected.labels, t.pixelWidth));
        EXPECT_EQ(OnRuler(drawn.marks, t.pixelWidth), OnRuler(expected.marks, t.pixelWidth));
        // Two empty drawings would also be equal, so the window must show at least one label.
        EXPECT_FALSE(OnRuler(drawn.labels, t.pixelWidth).empty());
    }
}

TEST(Tics, VerticalRulerLabelsEveryMajorTickRightAligned) {
    Tics_cls t(true);
    t.viewY0 = 0;
    t.viewY1 = 1;
    t.SetRange(40, 200, 0, 100, 1);
    RecordingCanvas drawn;
    t.Draw(drawn);
    // Stops here if nothing was drawn, since front() and back() of an empty vector are undefined.
    ASSERT_FALSE(drawn.labels.empty());
    // The lowest value sits at the bottom; each label ends at seven eighths of the width.
    EXPECT_EQ(drawn.labels.front().text, "0");
    // Seven eighths of 40 is 35, and "0" is 6 wide, so it starts at 29.
    EXPECT_EQ(drawn.labels.front().x, 35 - 6);
    EXPECT_EQ(drawn.labels.front().y, t.ValueToPixel(0) - 12 + 2);
    // Pixels count downwards, so the larger value has the smaller y.
    EXPECT_GT(t.ValueToPixel(0), t.ValueToPixel(100));
    EXPECT_EQ(drawn.labels.back().text, "100");
}

TEST(Tics, RulersThatCouldStallFinishQuickly) {
    struct Case {
        const char* what;
        float min, max, view0, view1;
        bool vertical;
    };
    // These have no reference drawing to compare with: ends of 1e30 do not fit a long long, and a
    // walk over 1e12 values would itself take too long.
    const Case cases[] = {
        {"equal ends", 5, 5, 0, 1, false},
        {"equal ends, vertical", 5, 5, 0, 1, true},
        {"zero-width window", 0, 1, 0.5f, 0.5f, false},
        {"deep zoom", 0, 1, 0.5f, 0.5000001f, false},
        {"deep zoom, vertical", 0, 1, 0.5f, 0.5000001f, true},
        {"huge range", -1e30f, 1e30f, 0, 1, false},
        {"huge range, vertical", -1e30f, 1e30f, 0, 1, true},
        {"zoom into a huge range", 0, 1e12f, 0.3f, 0.3000001f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tics_cls t(c.vertical);
        t.viewX0 = c.view0;
        t.viewX1 = c.view1;
        t.SetRange(200, 200, c.min, c.max, 8);
        // Equal ends have a span of 0. A step of 0 or infinity derived from it would give the
        // drawing loop nothing to advance by.
        EXPECT_TRUE(std::isfinite(t.fineStep));
        EXPECT_GT(t.fineStep, 0.0f);
        RecordingCanvas drawn;
        t.Draw(drawn);
        EXPECT_EQ(drawn.clears, 1);
        // Counts rectangles and labels instead of measuring time, so the limit does not depend on
        // the machine.
        EXPECT_LT(drawn.calls + static_cast<long>(drawn.labels.size()), 200000);
    }

    // Equal ends: everything collapses onto pixel 0.
    Tics_cls equal(false);
    equal.SetRange(200, 16, 5, 5, 8);
    RecordingCanvas drawn;
    equal.Draw(drawn);
    ASSERT_EQ(drawn.labels.size(), 1u);
    // The tick is at pixel 0 and its label starts 2 pixels to the right of it.
    EXPECT_EQ(drawn.labels[0].x, 2);
    EXPECT_EQ(drawn.labels[0].text, "5.");
}

}  // namespace
