// Render attributes: keys and defaults, the text form through the data sequence's
// section, the change test and the material colours.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "data/DataSequence.h"
#include "params/ParamGroup.h"
#include "render/GLAttribute.h"
#include "render/SequenceAttributes.h"

namespace {

// The line break put in front lets the first line match as well. The search covers a whole line:
// DrawType=0 is not found in DrawType=01, and a last line without its line break does not count.
bool HasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(GLAttribute, FreshRecordsWriteTheirDefaults) {
    DataSequence_cls sequence(0);
    SequenceAttributes attributes(sequence);
    std::string text;
    // The index becomes the TYPE number of the keys, and the sequence's number the SEQ part:
    // SEQ0TYPE1.
    attributes[1].ToText(text);
    for (const char* line : {"SEQ0TYPE1DrawType=0", "SEQ0TYPE1TexFormat0=Texture/ParticleA.png",
                             "-BeginConfItemSEQ0TYPE1GLAttrib",
                             "-ParamGroup=SEQ0TYPE1Ambient ColorCurve"}) {
        EXPECT_TRUE(HasLine(text, line)) << line << "\n" << text;
    }
    // The default colour depends on the type: reddish for type 1, bluish for type 3.
    EXPECT_EQ(attributes[1].Curve(CURVE_COLOR).ConstantColor.valueText, "0.8 0.5 0.5 1");
    EXPECT_EQ(attributes[3].Curve(CURVE_COLOR).ConstantColor.valueText, "0.5 0.5 0.8 1");
    // Emptied first, so that the search for -BeginConfItem below cannot stop at the block of type
    // 1.
    text.clear();
    attributes[3].ToText(text);
    // The ambient, diffuse, specular and colour curves come first, the group block last.
    EXPECT_LT(text.find("SEQ0TYPE3AmbientUseColorCurve="), text.find("SEQ0TYPE3ColUseColorCurve="));
    EXPECT_GT(text.find("-BeginConfItem"), text.find("SEQ0TYPE3ColUseColorCurve="));
}

// Gives the four types different values, so that records mixed up while reading would change the
// text. Type 2, for example, gets draw type 6, alpha factor 0.75 and a scaling maximum of 12.
void Change(SequenceAttributes& attributes) {
    for (int t = 0; t < 4; ++t) {
        GLAttribute_cls& a = attributes[t];
        a.DrawType.value = static_cast<std::uint32_t>(t + 4);
        a.AlphaFactor.value = 0.25f * (t + 1);
        a.ExpAlpha.valueText = "return alpha * " + std::to_string(t);
        a.texture.TexFormat1.valueText = "Texture/other" + std::to_string(t) + ".png";
        // The slot moves with the type as well, so the four types between them cover curve slots 0
        // to 3.
        ColorCurve_cls& curve = a.Curve(t);
        curve.UseColorCurve.value = true;
        curve.ScalingMax.value = 10.0f + t;
        curve.tracks->tracks[1].keys[0].value = 0.125 * t;
        // The key's value was set directly, so the slopes have to be updated after it and before
        // the text is taken.
        curve.tracks->tracks[1].UpdateAutoSlopes();
    }
}

std::string SectionText(DataSequence_cls& sequence) { return sequence.ToText(); }

// The first line where two texts differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        // Both streams are read in every round, even when one has ended, to keep the line numbers
        // in step.
        const bool ga = static_cast<bool>(std::getline(ia, la)), gb = static_cast<bool>(std::getline(ib, lb));
        if (!ga && !gb) return "";
        // Comparing the strings is not enough: for "a\n" and "a\n\n" both read an empty string in
        // round two, and just the success flags differ. A missing line break at the very end is
        // not reported.
        if (la != lb || ga != gb) return "line " + std::to_string(n) + ": \"" + la + "\" / \"" + lb + "\"";
    }
}

// The sequence's section read back line by line into fresh records gives the same text.
TEST(GLAttribute, TextReadIntoFreshRecordsIsWrittenAgainUnchanged) {
    DataSequence_cls written(0);
    // The records belong to the sequence's section from here on: the test changes them through
    // this object and reads the text from the sequence.
    SequenceAttributes changed(written);
    Change(changed);
    const std::string text = SectionText(written);
    // Proves that the changes reach the text, 3 + 4 = 7 for the last type. Otherwise comparing two
    // default texts would pass without testing anything.
    ASSERT_NE(text.find("SEQ0TYPE3DrawType=7"), std::string::npos);

    DataSequence_cls read(0);
    SequenceAttributes fresh(read);
    // The fresh records must differ before reading, so that the equality afterwards is the work of
    // FromText.
    EXPECT_NE(FirstDifference(SectionText(read), text), "");
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) read.FromText(in, line, SequenceOpenSettings{});
    EXPECT_EQ(FirstDifference(SectionText(read), text), "");
    EXPECT_EQ(fresh[2].ExpAlpha.valueText, "return alpha * 2");
    // Type 1 changed its curve 1 to 10 + 1.
    EXPECT_EQ(fresh[1].Curve(1).ScalingMax.value, 11.0f);

    // Another sequence's lines match none of these records.
    DataSequence_cls other(1);
    // These records have SEQ1 in their keys, while the text holds SEQ0 lines.
    SequenceAttributes otherAttributes(other);
    const std::string before = SectionText(other);
    std::istringstream again(text);
    while (std::getline(again, line)) other.FromText(again, line, SequenceOpenSettings{});
    EXPECT_EQ(FirstDifference(SectionText(other), before), "");
}

TEST(GLAttribute, NeedsRefresh) {
    GLAttribute_cls attribute(nullptr, 0, 0);
    EXPECT_TRUE(attribute.NeedsRefresh()) << "nothing seen yet";
    // NeedsRefresh compares this stored text with the current one and does not store it itself;
    // the caller does so once it has refreshed.
    attribute.signature = attribute.SignatureText();
    EXPECT_FALSE(attribute.NeedsRefresh());
    attribute.PointSize.value = 12;
    EXPECT_TRUE(attribute.NeedsRefresh()) << "a changed setting";
    attribute.signature = attribute.SignatureText();
    EXPECT_FALSE(attribute.NeedsRefresh());

    // Time-dependent curves count for the draw types that draw them.
    struct Case {
        // A row says whether a curve that follows the time, placed in this slot, forces a refresh
        // for this draw type. Points use the colour curve, spheres the material curves, and a
        // hidden type none.
        std::uint32_t drawType;
        int slot;
        bool refresh;
    } cases[] = {
        {DRAW_POINT, CURVE_COLOR, true},          {DRAW_POINT, CURVE_AMBIENT, false},
        {DRAW_SPHERE, CURVE_COLOR, false},        {DRAW_SPHERE, CURVE_SPECULAR, true},
        {DRAW_PSEUDO_SPHERE, CURVE_DIFFUSE, true}, {DRAW_PSEUDO_OBJECT, CURVE_AMBIENT, false},
        {DRAW_BILL_SPHERE, CURVE_COLOR, false},   {DRAW_BILL_SPHERE, CURVE_AMBIENT, false},
        {DRAW_BILL_OBJECT, CURVE_COLOR, true},    {DRAW_HIDE, CURVE_COLOR, false},
    };
    for (const Case& c : cases) {
        GLAttribute_cls a(nullptr, 0, 0);
        a.DrawType.value = c.drawType;
        ColorCurve_cls& curve = a.Curve(c.slot);
        curve.UseColorCurve.value = true;
        // The curve depends on the time when it is switched on, is driven by an expression and
        // that expression mentions time; the rows differ just in draw type and slot.
        curve.DependType.value = DEPEND_EXPRESSION;
        curve.DependExpression.valueText = "return value1 * time";
        // Taken after the last change, so a remaining refresh can come from the time alone.
        a.signature = a.SignatureText();
        EXPECT_EQ(a.NeedsRefresh(), c.refresh) << c.drawType << " " << c.slot;
        EXPECT_EQ(a.NeedsRefresh(), c.refresh) << "asking again changes nothing";
    }
    // An alpha expression of the time, whatever the draw type.
    GLAttribute_cls a(nullptr, 0, 0);
    a.AlphaType.value = ALPHA_EXPRESSION;
    a.ExpAlpha.valueText = "return nt";
    a.signature = a.SignatureText();
    EXPECT_TRUE(a.NeedsRefresh());
    // The word count contains the letters nt but is not the variable nt, so names must be matched
    // as whole words.
    a.ExpAlpha.valueText = "return count";
    a.signature = a.SignatureText();
    EXPECT_FALSE(a.NeedsRefresh());
}

TEST(GLAttribute, MaterialColorsFromTheCurvesAtZero) {
    GLAttribute_cls attribute(nullptr, 0, 2);
    attribute.AlphaFactorObj.value = 0.5f;
    float rgba[3][4];
    attribute.GetMaterialColors(rgba, 0.5f);
    EXPECT_FLOAT_EQ(rgba[0][0], 0.2f);   // ambient
    EXPECT_FLOAT_EQ(rgba[1][1], 0.8f);   // diffuse: the type's colour
    EXPECT_FLOAT_EQ(rgba[2][2], 0.7f);   // specular
    EXPECT_FLOAT_EQ(rgba[1][3], 0.25f);  // alpha 1 x 0.5 x 0.5
    // Pseudo Object without an Object filter leaves the colours alone.
    attribute.DrawType.value = DRAW_PSEUDO_OBJECT;
    // Nine lies outside the range of colours and would not survive a write.
    float kept[3][4] = {{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}};
    attribute.GetMaterialColors(kept, 1.0f);
    EXPECT_EQ(kept[1][1], 9.0f);
    EXPECT_FALSE(attribute.UsesMeshGrid());
}

}  // namespace
