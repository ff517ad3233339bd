// The overlay settings in a project file: nine bare lines that read back to the same bytes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/SettingsFile.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/TestSupport.h"
#include "viewmodel/OverlaySettings.h"

namespace {

// Saves the overlay settings to a project, resets them, loads the project and saves it again to a
// second file. The lines starting with "OverLay" must be the same in both files; the rest of the
// project's text is dropped here, so other settings cannot affect the comparison.
std::vector<std::string> OverlayLines(const std::string& text) { return tv3test::LinesStartingWith(text, "OverLay"); }

class OverlayProjectTest : public InProcessCoreTest {
protected:
    // Back to the defaults, which the project overrides in every line.
    static void Scramble(OverlaySettings& settings) {
        settings.OverLayTimePos.value = 4;
        settings.OverLayTimeFontFamily.value = 2;
        settings.OverLayTimeFontPoint.value = 18;
        settings.OverLayTimeCustomFont.valueText.clear();
        settings.OverLayTimeTag.valueText = "Time=";
        // Gives 1 0 0 0: just the first legend is shown.
        for (int type = 0; type < 4; ++type) settings.OverLayShowLegend.values[type] = type == 0;
        settings.OverLayLegendPos.value = 3;
        settings.OverLayLegendIgnoreAlphe.value = 0;
        settings.OverLayLegendIgnoreTics.value = 0;
    }
};

TEST_F(OverlayProjectTest, NineLinesRoundTripThroughAProjectByteForByte) {
    OverlaySettings& settings = *core_->overlaySettings;
    tv3test::TempDir dir;
    const std::string path = dir.File("overlay.kvp");

    // Defaults first: the custom face is written empty.
    ASSERT_TRUE(core_->WriteProject(path));
    // This compares the order of the lines as well as their values, and it needs settings that
    // still hold their defaults.
    EXPECT_EQ(OverlayLines(tv3test::ReadAll(path)),
              (std::vector<std::string>{"OverLayTimePos=4", "OverLayTimeFontFamily=2", "OverLayTimeFontPoint=18",
                                        "OverLayTimeCustomFont=", "OverLayTimeTag=Time=", "OverLayShowLegend=1 0 0 0",
                                        "OverLayLegendPos=3", "OverLayLegendIgnoreAlphe=0",
                                        "OverLayLegendIgnoreTics=0"}));

    // Each value from here on differs from its default, so a line that is lost in reading shows up
    // as a default in the second file.
    settings.OverLayTimePos.value = 1;
    settings.OverLayTimeFontFamily.value = 7;
    settings.OverLayTimeFontPoint.value = 24;
    settings.OverLayTimeCustomFont.valueText = "DejaVu Sans Mono";
    settings.OverLayTimeTag.valueText = "t = ";
    // With the next line the flags become 0 0 0 1, which also tells a reversed or shifted list
    // from a correct one.
    settings.OverLayShowLegend.values[0] = false;
    settings.OverLayShowLegend.values[3] = true;
    settings.OverLayLegendPos.value = 0;
    settings.OverLayLegendIgnoreAlphe.value = 1;
    settings.OverLayLegendIgnoreTics.value = 1;
    ASSERT_TRUE(core_->WriteProject(path));
    const std::vector<std::string> written = OverlayLines(tv3test::ReadAll(path));
    // Without this count, a line missing from both files would still compare equal.
    ASSERT_EQ(written.size(), 9u);

    Scramble(settings);
    core_->ReadSettings(path);
    EXPECT_EQ(settings.OverLayTimeCustomFont.valueText, "DejaVu Sans Mono");
    // The spaces around the equals sign, the last one at the very end of the line, must survive
    // the reading.
    EXPECT_EQ(settings.OverLayTimeTag.valueText, "t = ");
    const std::string again = dir.File("again.kvp");
    ASSERT_TRUE(core_->WriteProject(again));
    EXPECT_EQ(OverlayLines(tv3test::ReadAll(again)), written);
    // Leaves the core's settings at the defaults the test started from.
    Scramble(settings);
}

}  // namespace
