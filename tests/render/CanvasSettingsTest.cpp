// The views' shared settings: defaults, the "ViewColors" text read back byte for byte, a
// line reaching only its own item, and buffer indices past their tables.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "render/CanvasSettings.h"
#include "render/ColorCurve.h"

namespace {

// Offers every line of a text as the settings file does.
void ReadText(CanvasSettings& settings, const std::string& text) {
    // The reader gets the stream as well as the line, so whatever it takes from the stream itself
    // is not offered again by this loop.
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) settings.ReadLine(in, line);
}

TEST(CanvasSettingsTest, FreshSettingsGiveTheDefaultEdgesLineWidthAndBlackTransparentColours) {
    CanvasSettings settings;
    EXPECT_EQ(settings.EyeBufferEdge(), 2048);
    EXPECT_EQ(settings.FishEyeBufferEdge(), 4096);
    EXPECT_FLOAT_EQ(settings.LineWidth.value, 5.0f);
    EXPECT_EQ(settings.GLRenderType.value, 0u);
    for (ColorCurve_cls* curve : {settings.BGColor.get(), settings.OutColor.get()}) {
        // Starts at 1 in every channel, so a GetColor that wrote nothing would give a sum of 4 and
        // fail.
        float rgba[4] = {1, 1, 1, 1};
        curve->GetColor(rgba, 0.0f);
        EXPECT_EQ(rgba[0] + rgba[1] + rgba[2] + rgba[3], 0.0f) << curve->Prefix();
    }
    // Starts at 0 for the opposite reason: the expected sum is 4, opaque white when no channel
    // exceeds 1.
    float tag[4] = {0, 0, 0, 0};
    settings.TagColor->GetColor(tag, 0.0f);
    EXPECT_EQ(tag[0] + tag[1] + tag[2] + tag[3], 4.0f);
    EXPECT_EQ(settings.TagFontIndex.value, 4u);
    EXPECT_EQ(settings.TagFontDesc.valueText, "Sans 24");
    EXPECT_FLOAT_EQ(settings.TagScale.value, 0.02f);
    EXPECT_EQ(settings.timeLabelBox.y, 20);
    EXPECT_EQ(settings.legendBox.y, 80);
}

TEST(CanvasSettingsTest, TheGivenLabelFontIsTheDefaultAndAStoredOneOfAnotherSystemIsReadAsItIs) {
    CanvasSettings settings("DejaVu Sans 24");
    EXPECT_EQ(settings.TagFontDesc.valueText, "DejaVu Sans 24");
    // An empty stream is enough here, as the font's whole value stands on its own line, spaces and
    // trailing words included.
    std::istringstream rest;
    settings.ReadLine(rest, "TagFontDesc=Meiryo 24 windows-932");
    EXPECT_EQ(settings.TagFontDesc.valueText, "Meiryo 24 windows-932");
}

TEST(CanvasSettingsTest, BufferIndicesPastTheirTablesTakeTheLastEdge) {
    struct Case {
        unsigned size, fishEye;
        int eye, fish;
    };
    // Indices 6 and 2 are the last that have their own edge; 7 and 3 are the first past the end
    // and must give the same edges. 4000000000 does not fit a signed 32-bit int, so a limit check
    // made after such a conversion would see a negative index.
    const Case cases[] = {{0, 0, 256, 2048}, {6, 2, 16384, 8192}, {7, 3, 16384, 8192}, {4000000000u, 99, 16384, 8192}};
    for (const Case& c : cases) {
        CanvasSettings settings;
        settings.FBOBufferSize.value = c.size;
        settings.FBOBufferFishEye.value = c.fishEye;
        EXPECT_EQ(settings.EyeBufferEdge(), c.eye) << c.size;
        EXPECT_EQ(settings.FishEyeBufferEdge(), c.fish) << c.fishEye;
    }
}

TEST(CanvasSettingsTest, WrittenTextReadIntoFreshSettingsWritesTheSameBytes) {
    CanvasSettings first;
    // Each value set here differs from its default, so an item lost in writing or reading cannot
    // pass unnoticed as a default.
    first.FBOBufferSize.value = 5;
    first.LineWidth.value = 2.5f;
    first.GLRenderType.value = 1;
    first.OutColor->ConstantColor.values[0] = 0.2f;
    first.OutColor->UseColorCurve.value = true;
    first.TagFontIndex.value = 2;
    first.TagFontDesc.valueText = "Sans 12";
    first.TagColor->ConstantColor.values[1] = 0.5f;
    std::string text;
    first.WriteText(text);
    // rfind from position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(text.rfind("-BeginConfItem\nFBOBufferSize=5\n", 0), 0u) << text;

    CanvasSettings second;
    ReadText(second, text);
    std::string again;
    second.WriteText(again);
    EXPECT_EQ(again, text);
    // Equal texts alone would not reveal an item that WriteText leaves out both times, so some
    // values are checked directly. BGColor staying off shows that OutColor's line did not reach
    // the other curve.
    EXPECT_EQ(second.TagFontDesc.valueText, "Sans 12");
    EXPECT_TRUE(second.OutColor->UseColorCurve.value);
    EXPECT_FALSE(second.BGColor->UseColorCurve.value);
}

TEST(CanvasSettingsTest, LineWidthLineChangesOnlyTheLineWidth) {
    CanvasSettings fresh;
    std::string before;
    fresh.WriteText(before);

    CanvasSettings settings;
    ReadText(settings, "LineWidth=2\nShowGrid=0\nGLPersAngle=20\nTimeMaxFrame=7\n");
    EXPECT_FLOAT_EQ(settings.LineWidth.value, 2.0f);
    // With the width put back, the two texts can be equal only if none of the four lines changed
    // another written item.
    settings.LineWidth.value = fresh.LineWidth.value;
    std::string after;
    settings.WriteText(after);
    EXPECT_EQ(after, before);
}

}  // namespace
