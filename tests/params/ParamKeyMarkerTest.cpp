// Key markers: pen and brush by mode, shape by interpolation type; the interpolation
// names as the start-up translates them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "params/KeyMarkerCanvas.h"
#include "params/ParamKey.h"

namespace {

// Writes every call as one line of text.
class RecordingCanvas : public KeyMarkerCanvas {
public:
    // A pen other than Grey is written as lightgrey, and in SetBrush a brush other than Yellow and
    // Grey as none, so a new enum value would pass under these words unless it gets its own.
    void SetPen(Pen pen) override { out << "pen " << (pen == Pen::Grey ? "grey" : "lightgrey") << "\n"; }
    void SetBrush(Brush brush) override {
        out << "brush " << (brush == Brush::Yellow ? "yellow" : brush == Brush::Grey ? "grey" : "none") << "\n";
    }
    void DrawPolygon(const Point* points, int count) override {
        out << "polygon";
        // Corners are written in the order given, so the expected text also pins where the polygon
        // starts: 6,20, then 10,16, 14,20 and 10,24, a diamond reaching 4 from the centre 10,20.
        for (int i = 0; i < count; ++i) out << " " << points[i].x << "," << points[i].y;
        out << "\n";
    }
    void DrawRectangle(int x, int y, int width, int height) override {
        out << "rect " << x << "," << y << " " << width << "x" << height << "\n";
    }
    void DrawRoundedRectangle(int x, int y, int width, int height, double radius) override {
        out << "round " << x << "," << y << " " << width << "x" << height << " r" << radius << "\n";
    }
    std::ostringstream out;
};

// The offsets from the centre 10,20 are part of the contract: STEP starts at 10-4 and 20-3.
// HERMITE must draw its 9x9 shape before the 5x5 one, since the whole text is compared.
TEST(ParamKeyMarker, ShapeByType) {
    const struct {
        int type;
        const char* drawn;
    } cases[] = {
        {KEY_LINEAR, "polygon 6,20 10,16 14,20 10,24\n"},
        {KEY_HERMITE_AUTO, "round 7,17 7x7 r2\n"},
        {KEY_HERMITE_SEMIAUTO, "round 6,16 9x9 r3\n"},
        {KEY_HERMITE, "round 6,16 9x9 r3\nround 8,18 5x5 r1\n"},
        {KEY_STEP, "rect 6,17 8x8\n"},
        {11, "polygon 6,20 10,16 14,20 10,24\n"},  // unknown types draw like LINEAR
    };
    for (const auto& c : cases) {
        RecordingCanvas canvas;
        ParamKey key;
        key.type = c.type;
        key.DrawMarker(canvas, 10, 20, 2, 0);  // mode 2: the canvas's pen and brush
        EXPECT_EQ(canvas.out.str(), c.drawn) << "type " << c.type;
    }
}

// Mode 0 sets just the brush, mode 1 pen and brush, and mode 5 neither. A selected key is yellow
// in mode 0 but not in mode 1.
TEST(ParamKeyMarker, PenAndBrushByMode) {
    const struct {
        int mode, highlight;
        uint8_t selected;
        const char* set;
    } cases[] = {
        {0, 0, 1, "brush yellow\n"},
        {0, 1, 0, "brush grey\n"},
        {1, 1, 0, "pen grey\nbrush grey\n"},
        {1, 0, 1, "pen lightgrey\nbrush none\n"},
        {5, 1, 1, ""},
    };
    for (const auto& c : cases) {
        RecordingCanvas canvas;
        ParamKey key;
        key.type = KEY_STEP;
        key.selected = c.selected;
        key.DrawMarker(canvas, 0, 0, c.mode, c.highlight);
        EXPECT_EQ(canvas.out.str(), std::string(c.set) + "rect -4,-3 8x8\n") << "mode " << c.mode;
    }
}

// Names 0, 1, 3 and 4 go through the catalogue; "HERMITE (SEMIAUTO)" stays as it is.
TEST(ParamKeyNames, StartUpTranslatesAllButTheSemiAutoName) {
    const std::vector<std::string> english = KeyInterpolationNames;
    TranslateKeyInterpolationNames([](const char* text) { return "<" + std::string(text) + ">"; });
    const std::vector<std::string> translated = KeyInterpolationNames;
    // The translation overwrites the global list, so the saved names go back before the check and
    // other tests see them even when it fails.
    KeyInterpolationNames = english;
    EXPECT_EQ(translated, (std::vector<std::string>{"<LINEAR>", "<HERMITE (AUTO)>", "HERMITE (SEMIAUTO)", "<HERMITE>",
                                                    "<STEP>"}));
}

}  // namespace
