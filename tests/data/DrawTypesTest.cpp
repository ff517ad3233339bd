// The draw-type table: each type's row as the drawing paths, the pages and the shadow pass
// must read it.
#include <gtest/gtest.h>

#include <string>

#include "data/DrawTypes.h"

namespace {

// A row written as letters, so a failure shows which rule moved:
// fast form (P points, Q squares, S spheres, M meshes, - nothing), then one letter per rule,
// upper case when it holds: Solid, Blended, sQuare, Bill+ (square and mesh), draw facing
// (D), worker facing (W), class facing (C), colour rebuild (R), material rebuild (T), mesh
// grid (G), shadow eye test (E), shadow volume (V), material colours (L); texture (n none,
// 0 slot 0, 1 slot 1, b baked); texture key (B, S or #); shaders (p point, g billboard,
// s shading, n none); page rows colour (K), material (A), object index (O), kept (H).
std::string Letters(const DrawTypeInfo& r) {
    const char forms[] = {'P', 'Q', 'S', 'M', '-'};
    const char textures[] = {'n', '0', '1', 'b'};
    const char shaders[] = {'p', 'g', 's', 'n'};
    std::string s(1, forms[static_cast<int>(r.fastForm)]);
    s += ' ';
    const bool flags[] = {r.solid,      r.blended,         r.square,          r.squareAndMesh, r.drawSortsFacing,
                          r.workerSortsFacing, r.classFacing, r.colourRebuild, r.materialRebuild, r.meshGrid,
                          r.shadowEyeTest, r.shadowVolume, r.materialColours};
    const char names[] = "sbqxdwcrtgevl";
    for (int i = 0; i < 13; ++i) s += flags[i] ? static_cast<char>(names[i] - 'a' + 'A') : names[i];
    s += ' ';
    s += textures[static_cast<int>(r.texture)];
    s += r.textureKey != 0 ? r.textureKey : '#';
    s += shaders[static_cast<int>(r.shaders)];
    s += ' ';
    s += r.colourRow ? 'K' : 'k';
    s += r.materialRow ? 'A' : 'a';
    s += r.objectIndexRow ? 'O' : 'o';
    s += r.keepsModeRows ? 'H' : 'h';
    return s;
}

TEST(DrawTypes, EachTypesRow) {
    struct Row {
        std::uint32_t type;
        const char* name;
        const char* letters;
    };
    const Row rows[] = {
        // Points facing only as a class; the eye test counts them, the class form adds no volume.
        {DRAW_POINT, "Point", "P sBqxdwCRtgEvl n#p Kaoh"},
        // Billboards face the viewer in all three rules; no volume in the eye test.
        {DRAW_BILLBOARD, "Billboard", "Q sBQxDWCRtgeVl 0Bg Kaoh"},
        {DRAW_SPHERE, "Sphere", "S SBqxdwcrTgEVL 1Ss kAoh"},
        {DRAW_OBJECT, "Object", "M SBqxdwcrTGEVl n#s KaOh"},
        {DRAW_PSEUDO_SPHERE, "Pseudo Sphere", "Q sBQxDWCRTgEVl b#g Kaoh"},
        {DRAW_PSEUDO_OBJECT, "Pseudo Object", "Q sBQxDWCRtGEVl b#g Kaoh"},
        // The draw sorts the Bill+ types by distance, the worker does not.
        {DRAW_BILL_SPHERE, "Bill+Sphere", "- sBQXDwcrtgEVl 0#g kAoh"},
        {DRAW_BILL_OBJECT, "Bill+Object", "- sBQXDwcRTgEVl 0#g kAoh"},
        // Hide draws nothing, yet its draw sorts by distance; its page keeps the mode rows.
        {DRAW_HIDE, "Hide", "- sbqxDwcrtgevl n#n kAoH"},
    };
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(kDrawTypeCount));
    for (const Row& row : rows) {
        const DrawTypeInfo& info = DrawTypeRow(row.type);
        EXPECT_EQ(info.type, row.type);
        EXPECT_STREQ(info.name, row.name);
        EXPECT_EQ(Letters(info), row.letters) << row.name;
    }
}

TEST(DrawTypes, AValueOutsideTheTableDrawsNothingAndHasNoName) {
    for (const std::uint32_t value : {9u, 100u, 0xffffffffu}) {
        const DrawTypeInfo& info = DrawTypeRow(value);
        EXPECT_EQ(info.name, nullptr) << value;
        EXPECT_EQ(Letters(info), "- sbqxdwcrtgevl n#n kaoh") << value;
    }
}

TEST(DrawTypes, ShaderNamesAsEachPageSpellsThem) {
    EXPECT_STREQ(PointShaderNames[1], "Point");
    EXPECT_STREQ(PointShaderNames[2], "Circular");
    EXPECT_STREQ(PointShaderNamesTextureDialog[1], "point");
    EXPECT_STREQ(PointShaderNamesTextureDialog[2], "circular");
    EXPECT_STREQ(GasShaderNames[2], "Alpha Clip");
    EXPECT_STREQ(GasShaderNames[4], "PointSprite");
}

}  // namespace
