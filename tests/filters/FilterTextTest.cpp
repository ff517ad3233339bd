// The Text filter without a display: its settings, the label-list text and list files,
// when the labels are built again, and its POV-Ray text (byte for byte, and rendered).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/FontCatalog.h"
#include "filters/FilterText.h"
#include "params/ParamGroup.h"
#include "render/ColorCurve.h"
#include "tests/filters/FilterTestSupport.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PovRender.h"
#include "tests/support/TestSupport.h"
#include "viewmodel/Pose.h"

namespace {

// One row of an expected result, in the order of a list line: text, then position x, y, z, then
// scale sx, sy, sz. Numbers left out of a line are expected as 0 for the position and 1 for the
// scale.
struct ExpectedLabel {
    std::string text;
    float x, y, z, sx, sy, sz;
};

// Copies as many values as it is given, without checking the length, so callers pass exactly the
// four of a colour: red, green, blue, alpha.
void SetColour(ColorCurve_cls& curve, std::vector<float> rgba) {
    std::copy(rgba.begin(), rgba.end(), curve.ConstantColor.values);
}

// The context string names the case in a failure message, since the callers run many cases through
// the same expectations.
void ExpectLabels(const std::vector<TextLabel>& labels, const std::vector<ExpectedLabel>& expected,
                  const std::string& context) {
    // The sizes are compared first because the loop indexes both lists with the same i. A failure
    // leaves only this helper, so the calling test goes on with its next case.
    ASSERT_EQ(labels.size(), expected.size()) << context;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const TextLabel& l = labels[i];
        const ExpectedLabel& e = expected[i];
        EXPECT_EQ(l.text, e.text) << context << " label " << i;
        // The six floats are compared exactly, with no tolerance, and as one vector so that a
        // failure prints position and scale together.
        EXPECT_EQ(std::vector<float>({l.x, l.y, l.z, l.sx, l.sy, l.sz}),
                  std::vector<float>({e.x, e.y, e.z, e.sx, e.sy, e.sz}))
            << context << " label " << i;
    }
}

TEST(TextLabelList, LinesTable) {
    // The rows fix the splitting rules. In "A | -1.5e1 ,, 2.25 | 3" the doubled comma counts as
    // one separator: x is -15, y is 2.25, the missing z is 0, and the lone 3 scales x only,
    // leaving 1 for y and z. A bar with nothing after it, as in "P |", gives no position, so P
    // joins the next line.
    const struct {
        std::string text;
        std::vector<ExpectedLabel> labels;
    } cases[] = {
        {"Hello", {{"Hello", 0, 0, 0, 1, 1, 1}}},
        {"A | 1,2,3 | 2 2 2", {{"A", 1, 2, 3, 2, 2, 2}}},
        {"A|1,2,3", {{"A", 1, 2, 3, 1, 1, 1}}},
        {"A | 1 2", {{"A", 1, 2, 0, 1, 1, 1}}},
        {"A | -1.5e1 ,, 2.25 | 3", {{"A", -15, 2.25f, 0, 3, 1, 1}}},
        // Lines without a position join the next line that has one.
        {"Line one\nLine two | 0,1,0", {{"Line one\nLine two", 0, 1, 0, 1, 1, 1}}},
        // A comment line adds nothing, a trailing comment is cut, an indented comment
        // leaves its blanks as a line of the next label.
        {"// a comment\nB | 0,0,0 // c\n   // indented\nC | 1,1,1",
         {{"B", 0, 0, 0, 1, 1, 1}, {"   \nC", 1, 1, 1, 1, 1, 1}}},
        // Trailing lines without "|" end as one label; a blank line among them stays.
        {"X | 1,1,1\nP\n\nQ\nR", {{"X", 1, 1, 1, 1, 1, 1}, {"P\n\nQ\nR", 0, 0, 0, 1, 1, 1}}},
        {"P |\nQ", {{"P\nQ", 0, 0, 0, 1, 1, 1}}},
        {"", {}},
        {"\n", {}},
        {"// only\n//comments", {}},
        // A final line end adds nothing; CR LF line ends read as LF.
        {"A | 1,2,3\n", {{"A", 1, 2, 3, 1, 1, 1}}},
        {"A | 1,2,3\r\nB\r\nC | 0,0,1\r\n", {{"A", 1, 2, 3, 1, 1, 1}, {"B\nC", 0, 0, 1, 1, 1, 1}}},
        // A position field of blanks places the label at the origin; text keeps inner bars out.
        {"A |  | 2", {{"A", 0, 0, 0, 2, 1, 1}}},
        {"A | 1 | 2 | 3", {{"A", 1, 0, 0, 2, 1, 1}}},
        {"Tab\ttext\t| 1", {{"Tab\ttext", 1, 0, 0, 1, 1, 1}}},
    };
    for (const auto& c : cases) ExpectLabels(FilterText_cls::ParseLabelList(c.text), c.labels, "\"" + c.text + "\"");
}

// The comma separates numbers in a list line, so a parser that followed the locale's decimal comma
// would misread "1.5,2.25,3". The result has to be the same under each locale.
TEST(TextLabelList, NumbersReadWithAPointInACommaLocale) {
    tv3test::CommaLocale comma;
    // Without such a locale the parse would run under a decimal point and prove nothing, so the
    // test is skipped instead of passed.
    if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma installed";
    ExpectLabels(FilterText_cls::ParseLabelList("A | 1.5,2.25,3 | 0.5"), {{"A", 1.5f, 2.25f, 3, 0.5f, 1, 1}}, "comma");
}

TEST(TextFontDescription, FaceAndStyleTable) {
    // The size and whatever follows it are dropped ("Meiryo 24 windows-932" gives "Meiryo"), and
    // style words leave the face name. "Oblique" counts as italic, while "Semi-Bold" is removed
    // without setting bold. With a comma the first family is the face, yet the style at the end
    // still applies: "Noto Sans, Sans Bold 30" is "Noto Sans" in bold.
    const struct {
        std::string description;
        std::string face;
        bool bold, italic;
    } cases[] = {
        {"Sans 24", "Sans", false, false},
        {"DejaVu Sans Bold Italic 24", "DejaVu Sans", true, true},
        {"DejaVu Serif Oblique 12", "DejaVu Serif", false, true},
        {"Liberation Mono Semi-Bold 10", "Liberation Mono", false, false},
        {"Meiryo 24 windows-932", "Meiryo", false, false},
        {"Noto Sans, Sans Bold 30", "Noto Sans", true, false},
        {"Cantarell", "Cantarell", false, false},
        {"", "", false, false},
    };
    for (const auto& c : cases) {
        const TextFontFace font = ParseTextFontDesc(c.description);
        EXPECT_EQ(font.face, c.face) << c.description;
        EXPECT_EQ(font.bold, c.bold) << c.description;
        EXPECT_EQ(font.italic, c.italic) << c.description;
    }
}

class TextFilterTest : public filtertest::FilterListsTest {
protected:
    // The base set-up has to run first: it makes the lists that Add() needs, and it switches edit
    // recording on, which is switched off again here before the filter is added. The catalogue is
    // emptied so that no font entries from elsewhere decide the expected text.
    void SetUp() override {
        FilterListsTest::SetUp();
        RecordEditHistory = false;
        text = &static_cast<FilterText_cls&>(Add(FILTER_TEXT));
        FontCatalog::Clear();
    }
    // Entries set by a test live in the shared catalogue and would otherwise reach the next test.
    void TearDown() override {
        FontCatalog::Clear();
        FilterListsTest::TearDown();
    }
    // Gives the filter's own data, not a copy, so a test changes a setting by assigning to it.
    FilterTextData_cls& Data() { return *text->TextData(); }
    // A label as a rendered texture would leave it.
    TextLabel Label(const std::string& lines, int width, int height, float descent) {
        // The POV-Ray text is laid out from width, height and descent ratio. Setting them by hand
        // replaces the texture rendering that would need a display.
        TextLabel label(lines);
        label.width = width;
        label.height = height;
        label.descentRatio = descent;
        return label;
    }
    // Writes at time 0, not as a shifted copy, and with a default camera pose. Tests that depend
    // on the camera or on the shifted case call WritePov themselves.
    std::string Pov() {
        std::string out;
        text->WritePov(out, 0.0, false, Pose());
        return out;
    }

    // Points at the filter in lists[1] and does not own it. After DeleteAll() on that list a test
    // has to fetch the filter again with At(0).
    FilterText_cls* text = nullptr;
    tv3test::TempDir dir;
};

TEST_F(TextFilterTest, SettingsInOrderWithCurvesAndTheyPassThroughAProject) {
    FilterTextData_cls& data = Data();
    const std::string items = data.ItemLinesText();
    const std::vector<std::string> keys = {"TextAdjustType=0", "TextText=Text", "TextFontDesc=" + DefaultTextFontDesc(),
                                           "TextFaceCamera=1", "TextCastShadow=0", "TextImportList=0",
                                           "TextImportLath=NONE", "PaintBG=0", "PaintRim=0", "PaintScaleX=1.000000",
                                           "PaintScaleY=1.000000", "PaintOffsetY=0.000000"};
    std::size_t at = 0;
    for (const std::string& key : keys) {
        // The line end on both sides makes the key match a whole line only, so "TextText=Text"
        // cannot match a longer value. Each search starts at the previous match, which makes a
        // wrong order fail. The test for 0 keeps the unsigned position from wrapping round.
        const std::size_t found = items.find("\n" + key + "\n", at == 0 ? 0 : at - 1);
        ASSERT_NE(found, std::string::npos) << key << " after position " << at << " in\n" << items;
        at = found + 1;
    }
    // The texture settings follow, without a prefix.
    EXPECT_GT(items.find("\nTexFormat0=NONE\n"), at);
    EXPECT_NE(items.find("\nFogRecieve="), std::string::npos);
    ASSERT_EQ(data.colorParams.size(), 3u);
    // This is the index order of colorParams that the tests below rely on: 0 for the glyphs, 1 for
    // the background panel, 2 for the rim.
    const char* names[3] = {"Color", "ColorBG", "ColorRim"};
    const std::vector<std::vector<float>> colours = {{0.8f, 0.8f, 0.8f, 1}, {0.2f, 0.2f, 0.8f, 1}, {1, 1, 1, 1}};
    for (int layer = 0; layer < 3; ++layer) {
        EXPECT_EQ(data.colorParams[layer]->Prefix(), names[layer]);
        float rgba[4];
        data.LayerColor(layer, rgba);
        EXPECT_EQ(std::vector<float>(rgba, rgba + 4), colours[layer]) << names[layer];
    }
    EXPECT_EQ(Name(*text), "Text00");

    // A stored font of another system, a list and a switched setting come back as stored.
    data.TextFontDesc.valueText = "Meiryo 24 windows-932";
    // The project is read line by line, so line ends, quotes and a comment mark inside one value
    // are what a careless writer or reader would cut or alter.
    const std::string labelList = "A | 1,2,3\nTwo\nlines | 0,1,0 // with \"quotes\"";
    data.TextText.valueText = labelList;
    data.PaintRim.value = true;
    data.PaintScaleY.value = 1.5f;
    const std::string saved = ProjectText();
    // The list is emptied before reading, so whatever is found afterwards can only come from the
    // saved text.
    lists[1]->DeleteAll();
    ReadProject(saved);
    ASSERT_EQ(lists[1]->Count(), 1);
    auto& read = static_cast<FilterText_cls&>(*lists[1]->At(0));
    EXPECT_EQ(read.TextData()->TextFontDesc.valueText, "Meiryo 24 windows-932");
    EXPECT_EQ(read.TextData()->TextText.valueText, labelList);
    EXPECT_TRUE(read.TextData()->keptItemLines.empty()) << read.TextData()->keptItemLines;
    EXPECT_TRUE(read.TextData()->keptGroupLines.empty()) << read.TextData()->keptGroupLines;
    // Comparing the whole text also covers the settings not checked one by one above, such as the
    // rim switch and the y scale of 1.5.
    EXPECT_EQ(ProjectText(), saved);
}

TEST_F(TextFilterTest, ImportedListFiles) {
    FilterTextData_cls& data = Data();
    data.TextImportList.value = true;
    // "NONE" and a missing file give no labels.
    text->BuildLabels();
    EXPECT_TRUE(text->labels.empty());
    data.TextImportLath.valueText = dir.File("missing.txt");
    text->BuildLabels();
    EXPECT_TRUE(text->labels.empty());

    // File bytes need more care than the text setting: a UTF-8 byte order mark must not become
    // part of the first label, and NUL bytes are dropped wherever they stand. The row with
    // "N\0U\0L" passes its length of 12, since a plain C string would end at the first NUL.
    const struct {
        std::string bytes;
        std::vector<ExpectedLabel> labels;
    } cases[] = {
        {"First | 1,0,0\r\nSecond\r\nline | 0,2,0\r\n", {{"First", 1, 0, 0, 1, 1, 1}, {"Second\nline", 0, 2, 0, 1, 1, 1}}},
        {"\xEF\xBB\xBFUTF-8 \xC3\xA9 | 0,0,1\n", {{"UTF-8 \xC3\xA9", 0, 0, 1, 1, 1, 1}}},
        {std::string(4096, '\0'), {}},
        {std::string("N\0U\0L | 1\0,2", 12), {{"NUL", 1, 2, 0, 1, 1, 1}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same path. BuildLabels() therefore has to read the file at
        // every call and may not rely on the path having changed.
        const std::string path = dir.File("list.txt");
        ASSERT_TRUE(tv3test::WriteAll(path, c.bytes));
        data.TextImportLath.valueText = path;
        text->BuildLabels();
        ExpectLabels(text->labels, c.labels, "file of " + std::to_string(c.bytes.size()) + " bytes");
        for (const TextLabel& label : text->labels) EXPECT_EQ(label.text.find('\0'), std::string::npos);
    }
}

TEST_F(TextFilterTest, RebuildFollowsFontModeTextAndPathNotTheFilesContent) {
    FilterTextData_cls& data = Data();
    // One full cycle: a rebuild must be due, the labels are built, and MarkBuilt() records the
    // state they were built from. Since it demands that a rebuild is due, each call below needs a
    // relevant change before it.
    const auto build = [this] {
        ASSERT_TRUE(text->NeedsRebuild());
        text->BuildLabels();
        text->MarkBuilt();
        EXPECT_FALSE(text->NeedsRebuild());
    };
    // A new filter has never been built, so the first cycle is due without a change.
    build();
    ASSERT_EQ(text->labels.size(), 1u);
    EXPECT_EQ(text->labels[0].text, "Text");

    data.TextText.valueText = "Other";
    build();
    data.TextFontDesc.valueText = "Serif 12";
    build();

    const std::string path = dir.File("labels.txt");
    ASSERT_TRUE(tv3test::WriteAll(path, "On disk | 1,1,1\n"));
    data.TextImportLath.valueText = path;
    EXPECT_FALSE(text->NeedsRebuild()) << "the path does not count in text mode";
    data.TextImportList.value = true;
    build();
    ASSERT_EQ(text->labels.size(), 1u);
    EXPECT_EQ(text->labels[0].text, "On disk");
    // The text no longer counts, and neither does a change of the file by another program.
    data.TextText.valueText = "Ignored";
    ASSERT_TRUE(tv3test::WriteAll(path, "Changed | 1,1,1\n"));
    EXPECT_FALSE(text->NeedsRebuild());

    // The list editor's OK writes the file and asks for a rebuild, which reads it.
    std::string shown;
    // The editor is given the file as it is on disk now, although the labels still show the older
    // "On disk".
    ASSERT_TRUE(text->ListFileText(shown));
    EXPECT_EQ(shown, "Changed | 1,1,1\n");
    std::string error;
    // The text is tidied on writing: CR LF becomes LF, blanks and empty lines at the end go, and
    // one line end closes the file. Neither path nor mode changes here, so the rebuild expected
    // next comes from the write itself.
    ASSERT_TRUE(text->WriteListFile("Edited | 2,2,2\r\nSecond | 3,3,3  \n\n", &error)) << error;
    EXPECT_EQ(tv3test::ReadAll(path), "Edited | 2,2,2\nSecond | 3,3,3\n");
    build();
    ASSERT_EQ(text->labels.size(), 2u);
    EXPECT_EQ(text->labels[0].text, "Edited");

    // Back to text mode rebuilds with the text.
    data.TextImportList.value = false;
    // "Ignored" was set while the file mode was on and had no effect then. Switching the mode back
    // makes it count.
    build();
    EXPECT_EQ(text->labels[0].text, "Ignored");
}

TEST_F(TextFilterTest, FailedListWritesKeepTheFileAndTheLabels) {
    FilterTextData_cls& data = Data();
    const std::string path = dir.File("labels.txt");
    const std::string old = "Old | 1,1,1\n";
    ASSERT_TRUE(tv3test::WriteAll(path, old));
    data.TextImportList.value = true;
    data.TextImportLath.valueText = path;
    text->BuildLabels();
    text->MarkBuilt();
    std::string error;

    // A file-size limit makes the write fail part way, for any user.
    bool written = true;
    {
        // The 8192 characters exceed the limit of 1024, so the write starts and then fails. The
        // inner block ends the limit before the checks that follow.
        const tv3test::FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.Active());
        written = text->WriteListFile(std::string(8192, 'x'), &error);
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    // The old content must survive whole, so a failed write may not have truncated or partly
    // replaced the list file.
    EXPECT_EQ(tv3test::ReadAll(path), old);
    // A failed write must not ask for a rebuild either. The labels keep matching the unchanged
    // file.
    EXPECT_FALSE(text->NeedsRebuild());
    ASSERT_EQ(text->labels.size(), 1u);
    EXPECT_EQ(text->labels[0].text, "Old");

    // A list file that is not there is not made by the editor.
    data.TextImportLath.valueText = dir.File("gone.txt");
    // Cleared so that a message found below belongs to the second failure and not to the first.
    error.clear();
    EXPECT_FALSE(text->WriteListFile("New | 0,0,0", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(tv3test::ReadAll(dir.File("gone.txt")), "");
}

// ---------------------------------------------------------------------------------------
// POV-Ray text

TEST_F(TextFilterTest, PovTextOfOneLabelByteForByte) {
    FilterTextData_cls& data = Data();
    // Facing the camera is on by default. With it off, the matrix in the expected text does not
    // depend on a camera.
    data.TextFaceCamera.value = false;
    text->labels = {Label("Hi", 200, 50, 0.2f)};
    text->labels[0].x = 1;
    text->labels[0].sy = 2;
    lists[1]->InitParamGroup(Name(*text), "Filter Scale", {1, 3, 1});
    lists[1]->EvaluateAll(0.0);
    // The numbers follow from the label. 200 by 50 becomes 4 by 1 units, so moving it by -2 and
    // -0.5 centres it. A descent of 0.2 leaves 0.8 for the glyph scale and lifts the baseline by
    // 0.2. The y scale of 6 is the label's 2 times the group's 3, and the label's x of 1 is in the
    // last matrix row. The catalogue is empty here, so the font is "timrom.ttf".
    const std::string expected =
        "union {\n"
        "\tunion {\n"
        "\ttext { ttf \"timrom.ttf\" \"Hi\" 0.01, 0 scale 0.8000 translate <0,0.2000,0>}\n"
        "\t\ttexture{\n"
        "\t\t\tpigment{ rgb <0.800,0.800,0.800>}\n"
        "\t\t}\n"
        "\t\ttranslate <-2.0000,-0.5000,0.0000>\n"
        "\t}\n"
        "\tscale <1.0000,6.0000,1.0000>\n"
        "\tmatrix <\n"
        "\t\t1.0000,0.0000,0.0000,\n"
        "\t\t0.0000,-1.0000,0.0000,\n"
        "\t\t0.0000,0.0000,1.0000,\n"
        "\t\t1.0000,0.0000,0.0000>\n"
        "\tno_shadow\n"
        "}\n";
    EXPECT_EQ(Pov(), expected);
    // The offset is taken off the pose again.
    EXPECT_EQ(data.worldPose.position[0], 0.0);
}

TEST_F(TextFilterTest, PovTextCasesTable) {
    FilterTextData_cls& data = Data();
    // The entry holds the face and then its files for regular, bold, italic and bold italic, so
    // "Sans Bold 24" has to pick the second file.
    FontCatalog::SetEntries({{"Sans", "sans.ttf", "sansb.ttf", "sansi.ttf", "sansbi.ttf"}});
    data.TextFontDesc.valueText = "Sans Bold 24";
    text->labels = {Label("Line one\nLine two", 200, 100, 0.2f)};
    std::string out = Pov();
    EXPECT_NE(out.find("\ttext { ttf \"sansb.ttf\" \"Line one\" 0.01, 0 scale 0.8000 translate <0,0.2000,0>}\n"),
              std::string::npos)
        << out;
    // Each further line sits one unit lower: 0.2 for the first baseline, 0.2 - 1 = -0.8 for the
    // second.
    EXPECT_NE(out.find("\ttext { ttf \"sansb.ttf\" \"Line two\" 0.01, 0 scale 0.8000 translate <0,-0.8000,0>}\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\t\ttranslate <-2.0000,0.0000,0.0000>\n"), std::string::npos) << out;

    // Colours are opaque whatever their alpha.
    SetColour(*data.colorParams[0], {1, 0, 0, 0.25f});
    SetColour(*data.colorParams[1], {0, 1, 0, 0.5f});
    SetColour(*data.colorParams[2], {0, 0, 1, 0});
    data.PaintBG.value = true;
    data.PaintRim.value = true;
    data.TextCastShadow.value = true;
    out = Pov();
    EXPECT_NE(out.find("pigment{ rgb <1.000,0.000,0.000>}"), std::string::npos) << out;
    EXPECT_NE(out.find("pigment{ rgb <0.000,1.000,0.000>}"), std::string::npos) << out;
    EXPECT_NE(out.find("pigment{ rgb <0.000,0.000,1.000>}"), std::string::npos) << out;
    EXPECT_EQ(out.find("rgbt"), std::string::npos) << out;
    EXPECT_EQ(out.find("no_shadow"), std::string::npos) << out;
    // A panel without an image: a plain pigment, no declaration.
    EXPECT_EQ(out.find("#declare"), std::string::npos) << out;
    EXPECT_NE(out.find("\tbox { <-0.5,-0.5,-0.002>, <0.5,0.5,-0.001>\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\t\tscale <4.0000,2.0000,1.0000>\n"), std::string::npos) << out;
    // The inner box gives the rim the same width on both axes despite the uneven scale of 4 by 2:
    // (0.5 - 0.4875) * 4 and (0.5 - 0.475) * 2 are both 0.05.
    EXPECT_NE(out.find("\t\tbox { <-0.48750001,-0.47499999,-0.00200000>,<0.48750001,0.47499999,0.00100000>}\n"),
              std::string::npos)
        << out;

    // Quotes and backslashes stay inside their strings; so does the font path.
    FontCatalog::SetEntries({{"Sans", "C:\\Fonts\\\"odd\".ttf", "", "", ""}});
    data.TextFontDesc.valueText = "Sans 24";
    text->labels = {Label("say \"hi\" \\ bye", 100, 50, 0.25f)};
    out = Pov();
    // In the scene text each backslash is doubled and each quote gets a backslash before it. A
    // bare quote would end the string early and leave the rest to be parsed as scene code.
    EXPECT_NE(out.find("ttf \"C:\\\\Fonts\\\\\\\"odd\\\".ttf\" \"say \\\"hi\\\" \\\\ bye\" 0.01"), std::string::npos)
        << out;

    // Nothing for a shifted copy, a disabled filter, or a zero scale.
    std::string shifted;
    text->WritePov(shifted, 0.0, true, Pose());
    EXPECT_EQ(shifted, "");
    data.FilterValid.value = false;
    EXPECT_EQ(Pov(), "");
    data.FilterValid.value = true;
    lists[1]->InitParamGroup(Name(*text), "Filter Scale", {1, 0, 1});
    // One axis at zero is enough to leave the label out, even with x and z at 1.
    EXPECT_EQ(Pov(), "");
}

TEST_F(TextFilterTest, BackgroundImageDeclarationNamedAsAnIdentifier) {
    FilterTextData_cls& data = Data();
    // Every character that cannot stand in a POV-Ray identifier becomes one underscore, so the
    // blank and the quote before Text give two, as do the quote and the blank after it.
    data.FilterName.valueText = "My \"Text\" 01";
    data.PaintBG.value = true;
    data.texture.TexFormat0.valueText = "/images/panel.png";
    text->labels = {Label("A", 100, 50, 0.2f), Label("B", 100, 50, 0.2f)};
    const std::string out = Pov();
    // The emission is the default background colour, 0.2, 0.2, 0.8, and with diffuse at 0 the
    // panel's look does not depend on the lights. The last digit of 0.80000001 is only the float
    // 0.8 printed to eight places.
    const std::string declaration =
        "#declare My__Text__01_PIGMENT=pigment{image_map { png \"/images/panel.png\" gamma 1.00 interpolate 2}}\n"
        "#declare My__Text__01_TEXTURE=\n"
        "texture {\n"
        "\tpigment {My__Text__01_PIGMENT}\n"
        "\tfinish { emission<0.20000000,0.20000000,0.80000001> diffuse 0 specular 0 ";
    // The declaration has to be at position 0, not just somewhere in the text, because POV-Ray
    // needs a name declared before it is used.
    EXPECT_EQ(out.find(declaration), 0u) << out;
    EXPECT_EQ(out.find("#declare", 1), out.find("#declare My__Text__01_TEXTURE")) << "declared once";
    EXPECT_NE(out.find("\t\ttexture{\n\t\t\tMy__Text__01_TEXTURE\t\t}\n"), std::string::npos) << out;
}

// A 4 x 4 uncompressed true-colour TGA of one colour.
std::string SolidTga(unsigned char r, unsigned char g, unsigned char b) {
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = 4;
    bytes[14] = 4;
    bytes[16] = 24;
    // TGA stores a pixel as blue, green, red, hence the reversed order. Sixteen pixels of three
    // bytes fill the 4 x 4 image that the 18-byte header announces.
    for (int i = 0; i < 16; ++i) bytes += std::string{static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
    return bytes;
}

TEST_F(TextFilterTest, SceneWithLabelPanelImageAndRimRenders) {
    FilterTextData_cls& data = Data();
    const std::string image = dir.File("panel.tga");
    ASSERT_TRUE(tv3test::WriteAll(image, SolidTga(0, 80, 255)));
    data.texture.TexFormat0.valueText = image;
    data.PaintBG.value = true;
    data.PaintRim.value = true;
    // The panel is made larger than the label so that its image and the rim show around the
    // glyphs.
    data.PaintScaleX.value = 1.2f;
    data.PaintScaleY.value = 1.4f;
    SetColour(*data.colorParams[0], {1, 1, 0, 1});
    SetColour(*data.colorParams[2], {1, 0, 0, 1});
    // A camera on -z looking at the label, which faces it.
    Pose camera;
    camera.orientation.direction[2] = 1;
    text->labels = {Label("MW", 200, 100, 0.2f)};
    std::string out;
    text->WritePov(out, 0.0, false, camera);
    const std::string scene = "camera { location <0,0,-6> look_at <0,0,0> }\n"
                              "light_source { <0,0,-20> color rgb 1 }\n" +
                              out;
    tv3test::PpmImage picture;
    // The renderer helper returns an error text, so comparing with an empty string prints the
    // reason together with the scene when povray refuses it.
    ASSERT_EQ(tv3test::RenderPovScene(scene, 120, 90, picture), "") << scene;
    // The panel glows in its image's blue; the glyphs are lit yellow; the rim is red.
    int glyph = 0, panel = 0, rim = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // The picture holds three bytes per pixel, row after row, so pixel x, y starts at 3 *
            // (y * width + x).
            const std::size_t at = 3 * (static_cast<std::size_t>(y) * picture.width + x);
            const int r = picture.rgb[at], g = picture.rgb[at + 1], b = picture.rgb[at + 2];
            // The three tests cannot count a pixel twice: glyphs and rim need little blue and the
            // panel much, and green tells yellow glyphs (above 100) from the red rim (below 60).
            if (r > 100 && g > 100 && b < 60) ++glyph;
            if (b > 150 && r < 60) ++panel;
            if (r > 150 && g < 60 && b < 60) ++rim;
        }
    }
    // The limits are low minimums, not exact counts, since the pixel numbers depend on the font
    // and on how edges are smoothed.
    EXPECT_GT(glyph, 20) << scene;
    EXPECT_GT(panel, 200) << scene;
    EXPECT_GT(rim, 20) << scene;
    // Outside the panel the background stays black.
    EXPECT_EQ(picture.Sum(2, 2), 0);
}

}  // namespace
