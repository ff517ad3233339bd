// The snippet menus of the script editor: every item of every menu with the text it
// inserts, in the forms the mode and the mask choose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripting/EditorSnippets.h"

namespace {

// Menus are requested by button, mode and mask, and compared item by item with tables of id, label
// and inserted text. ExpectMenu carries most of the checks: it builds the menu and then also asks
// for the text by id alone, so the two ways to a snippet cannot drift apart. Sub-menu names and
// ids lie outside these tables and are checked directly on the returned items. The last test
// covers which rows and buttons appear for a mode and mask.
struct Expected {
    int id;
    const char* label;
    const char* text;
};

// The mode and mask go to both lookups, since the same id can insert different text under another
// pair. An empty expected list asserts that the button has no menu there.
void ExpectMenu(int button, int mode, int mask, const std::vector<Expected>& expected) {
    const std::vector<SnippetItem> items = SnippetMenuItems(button, mode, mask);
    // Stops here on a different size, because the loop indexes both lists with the same i and
    // would otherwise read past the shorter one.
    ASSERT_EQ(items.size(), expected.size()) << "button " << button << " mode " << mode << " mask " << mask;
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].id, expected[i].id) << i;
        EXPECT_EQ(items[i].label, expected[i].label) << expected[i].id;
        EXPECT_EQ(items[i].text, expected[i].text) << expected[i].id;
        EXPECT_EQ(SnippetText(expected[i].id, mode, mask), expected[i].text) << expected[i].id;
    }
}

TEST(EditorSnippetsTest, ParticleBasicObjAndCtrlMenus) {
    ExpectMenu(snippet::kParticleButton, 1, 15,
               {{6632, "position", "C.GetDataPosition(i)"},
                {6633, "velocity", "C.GetDataVelocity(i)"},
                {6637, "type", "C.GetDataType(i)"},
                {6634, "radius", "C.GetDataRadius(i)"},
                {6635, "value1", "C.GetDataValue1(i)"},
                {6636, "colorRGBA", "C.GetDataColorRGBA(i)"},
                {6638, "id", "C.GetDataID(i)"}});
    // "Other Position" is listed but has no text to insert. Ids 6640, 6645 and 6648 are missing
    // from the list because they belong to the sub-menus, as checked below.
    ExpectMenu(snippet::kBasicObjButton, 1, 15,
               {{6641, "position", "C.GetObjectInfo(\"camerapath\",\"position\")"},
                {6642, "direction", "C.GetObjectInfo(\"camerapath\",\"direction\")"},
                {6643, "right", "C.GetObjectInfo(\"camerapath\",\"right\")"},
                {6644, "top", "C.GetObjectInfo(\"camerapath\",\"top\")"},
                {6646, "position", "C.GetObjectInfo(\"anchorpath\",\"position\")"},
                {6647, "Other Position", ""},
                {6649, "Analytics", "C.GetFilterInfo(\"analytics\")"}});
    ExpectMenu(snippet::kCtrlButton, 1, 15,
               {{6667, "for...", "for i=0, PNum-1 do\n\t[DO SOMETHING]\nend\n"},
                {6668, "if...", "if (1) then\n\t[DO SOMETHING]\nend\n"},
                {6669, "if...else...", "if (1) then\n\t[DO SOMETHING]\nelse\n\t[DO SOMETHING]\nend\n"},
                {6670, "while...", "while (1) do\n\t[DO SOMETHING]\nend\n"},
                {6671, "repeat...until...", "repeat\n\t[DO SOMETHING]\nuntil (1)\n"},
                {6672, "GetTableValue", "C.GetTableValue(index, 0)"}});
    // Sub-menus of "Basic Obj." with their ids.
    const std::vector<SnippetItem> basic = SnippetMenuItems(snippet::kBasicObjButton, 1, 15);
    EXPECT_EQ(basic[0].submenu, "Camera Path");
    EXPECT_EQ(basic[0].submenuId, 6640);
    // Items 0 to 3 share the first sub-menu and item 4 begins the next. Item 5 sits directly in
    // the menu, and item 6 is in a sub-menu again. A sub-menu's id is one less than that of its
    // first item: 6640 before 6641, 6645 before 6646.
    EXPECT_EQ(basic[4].submenuId, 6645);
    EXPECT_TRUE(basic[5].submenu.empty());
    EXPECT_EQ(basic[6].submenuId, 6648);
    EXPECT_TRUE(basic[6].translated);
}

TEST(EditorSnippetsTest, SetDataHasTheDataScriptAndThePerParticleForm) {
    // Mask 29 is 1 + 4 + 8 + 16 and mask 45 is 1 + 4 + 8 + 32, so bits 16 and 32 tell the two
    // forms apart. With 16 the setters take the particle index i and the list includes the
    // particle number, time and id.
    ExpectMenu(snippet::kSetDataButton, 1, 29,
               {{6674, "Particle Number", "C.SetParticleNumber(number)"},
                {6675, "Time", "C.SetTime(time)"},
                {6676, "Position", "C.SetDataPosition(i, x, y, z)"},
                {6677, "Velocity", "C.SetDataVelocity(i, x, y, z)"},
                {6678, "Type", "C.SetDataType(i, arg)"},
                {6679, "Radius", "C.SetDataRadius(i, arg)"},
                {6680, "Value1", "C.SetDataValue1(i, arg)"},
                {6681, "ColorRGBA", "C.SetDataColorRGBA(i, r, g, b, a)"},
                {6682, "ID", "C.SetDataID(i, arg)"},
                {6683, "Call User Defined Functions", "C.CallUserDefinedFunction(index, int, float, float, float)"}});
    // With bit 32 the setters have no index argument, and the entries for the particle number,
    // time, id and user-defined functions disappear.
    ExpectMenu(snippet::kSetDataButton, 1, 45,
               {{6676, "Position", "C.SetDataPosition(x, y, z)"},
                {6677, "Velocity", "C.SetDataVelocity(x, y, z)"},
                {6678, "Type", "C.SetDataType(arg)"},
                {6679, "Radius", "C.SetDataRadius(arg)"},
                {6680, "Value1", "C.SetDataValue1(arg)"},
                {6681, "ColorRGBA", "C.SetDataColorRGBA(r, g, b, a)"}});
    // An id that the chosen form does not offer gives an empty text, not the text of the other
    // form.
    EXPECT_EQ(SnippetText(6682, 1, 45), "");
}

TEST(EditorSnippetsTest, MathMenuFollowsTheMode) {
    ExpectMenu(snippet::kMathButton, 1, 4,
               {{6651, "sin", "math.sin(rad)"},
                {6652, "cos", "math.cos(rad)"},
                {6653, "tan", "math.tan(rad)"},
                {6654, "random (float)", "math.random()"},
                {6655, "random (int)", "math.random(a,b)"},
                {6656, "randomseed", "math.randomseed(arg)"},
                {6657, "sqrt", "math.sqrt(arg)"},
                {6658, "pow", "math.pow(arg1, arg2)"},
                {6659, "exp", "math.exp(arg)"},
                {6660, "log", "math.log(arg)"},
                {6661, "log10", "math.log10(arg1)"},
                {6662, "floor", "math.floor(arg)"},
                {6663, "ceil", "math.ceil(arg)"},
                {6664, "fmod", "math.fmod(arg1, arg2)"},
                {6665, "modf", "math.modf(arg)"}});
    // Mode 2 drops the "math." prefix and leaves out the random functions, log10, fmod and modf.
    // The remaining items keep the ids they have in mode 1, so ids here are not consecutive.
    ExpectMenu(snippet::kMathButton, 2, 1,
               {{6651, "sin", "sin(rad)"},
                {6652, "cos", "cos(rad)"},
                {6653, "tan", "tan(rad)"},
                {6657, "sqrt", "sqrt(arg)"},
                {6658, "pow", "pow(arg1, arg2)"},
                {6659, "exp", "exp(arg)"},
                {6660, "log", "log(arg)"},
                {6662, "floor", "floor(arg)"},
                {6663, "ceil", "ceil(arg)"}});
    // Modes other than 1 and 2 have no math snippets, even though mask 4 would show the button.
    ExpectMenu(snippet::kMathButton, 0, 4, {});
    ExpectMenu(snippet::kMathButton, 3, 4, {});
    const std::vector<SnippetItem> lua = SnippetMenuItems(snippet::kMathButton, 1, 4);
    std::vector<std::string> submenus;
    for (const SnippetItem& item : lua) {
        // Records a name only when it differs from the previous one, so the 15 items shrink to
        // four names. A sub-menu whose items were not adjacent would appear twice and fail the
        // comparison.
        if (submenus.empty() || submenus.back() != item.submenu) submenus.push_back(item.submenu);
        EXPECT_TRUE(item.submenuTranslated);
    }
    EXPECT_EQ(submenus, (std::vector<std::string>{"Trigonometric", "Random", "Pow and Exp", "Integer"}));
}

TEST(EditorSnippetsTest, GLSLRowMenus) {
    // These three menus are requested with mode 2 and mask 2, the pair for which the test below
    // expects the GLSL row.
    ExpectMenu(snippet::kVectorOpButton, 2, 2,
               {{6685, "normalize", "normalize(arg)"},
                {6686, "length", "length(arg)"},
                {6687, "distance", "distance(arg1, arg2)"},
                {6688, "dot", "dot(arg1, arg2)"},
                {6689, "cross", "cross(arg1, arg2)"}});
    ExpectMenu(snippet::kColorMatButton, 2, 2,
               {{6691, "front material", "gl_FrontMaterial"},
                {6692, "ambient", "ambient"},
                {6693, "diffuse", "diffuse"},
                {6694, "specular", "specular"}});
    ExpectMenu(snippet::kLightButton, 2, 2,
               {{6696, "light source", "gl_LightSource[]"},
                {6697, "front light product", "gl_FrontLightProduct[]"},
                {6698, "constant", "constantAttenuation"},
                {6699, "linear", "linearAttenuation"},
                {6700, "quadratic", "quadraticAttenuation"}});
}

TEST(EditorSnippetsTest, RowsByModeAndMask) {
    // Each mask bit adds a button: 1 gives 6631, 2 gives 6639, 4 gives 6650, 8 gives 6666, and 16
    // or 32 gives 6673. So 13 = 1 + 4 + 8 yields 6631, 6650 and 6666. The Lua row needs mode 1 as
    // well, and does not appear for masks 0 and 2.
    const struct {
        int mode;
        int mask;
        bool lua;
        bool glsl;
        std::vector<int> buttons;
    } cases[] = {
        {1, 0, false, false, {}},
        {1, 13, true, false, {6631, 6650, 6666}},
        {1, 7, true, false, {6631, 6639, 6650}},
        {1, 29, true, false, {6631, 6650, 6666, 6673}},
        {1, 45, true, false, {6631, 6650, 6666, 6673}},
        {1, 2, false, true, {6639}},
        {2, 1, false, false, {6631}},
        {2, 2, false, true, {6639}},
        {0, 15, false, false, {6631, 6639, 6650, 6666}},
        {3, 0, false, false, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShowsLuaSnippetRow(c.mode, c.mask), c.lua) << c.mode << "/" << c.mask;
        // The GLSL row depends on the mask alone and appears for exactly 2; masks 7 and 15 contain
        // that bit and still do not show it.
        EXPECT_EQ(ShowsGLSLSnippetRow(c.mask), c.glsl) << c.mode << "/" << c.mask;
        // The button list ignores the mode, so it is filled even where the Lua row itself is
        // hidden, as for mode 2 with mask 1.
        EXPECT_EQ(LuaRowButtons(c.mask), c.buttons) << c.mask;
    }
}

}  // namespace
