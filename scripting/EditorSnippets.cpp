/*
 * Holds the text snippets that the script editor's menus insert, as tables in code.
 * SnippetMenuItems maps a button to one of the builders below, and SnippetText searches those same
 * menus for an id, so what is shown and what is inserted cannot drift apart. No state is kept:
 * every call builds its list afresh from the button, mode and mask. The last functions decide from
 * the mode and mask which row of buttons appears and what the Lua row contains.
 */
#include "scripting/EditorSnippets.h"

#include <initializer_list>

namespace {

// The ids do not follow the menu order: type is 6637 but stands third. Items are matched by id and
// not by position, so rows can be moved as long as they keep their ids.
std::vector<SnippetItem> ParticleItems() {
    std::vector<SnippetItem> items;
    const struct {
        int id;
        const char* label;
        const char* call;
    } reads[] = {{6632, "position", "Position"}, {6633, "velocity", "Velocity"}, {6637, "type", "Type"},
                 {6634, "radius", "Radius"},     {6635, "value1", "Value1"},     {6636, "colorRGBA", "ColorRGBA"},
                 {6638, "id", "ID"}};
    for (const auto& read : reads) {
        // Only the tail of the function name is stored, so "Position" becomes C.GetData + Position
        // + (i), that is C.GetDataPosition(i).
        items.push_back({read.id, read.label, std::string("C.GetData") + read.call + "(i)", "", 0, false});
    }
    return items;
}

std::vector<SnippetItem> BasicObjItems() {
    std::vector<SnippetItem> items;
    // The four camera items take 6641 to 6644 in list order. A fifth member would get 6645, which
    // is already the id of the "Anchor Path" sub-menu.
    int id = 6641;
    for (const char* member : {"position", "direction", "right", "top"}) {
        items.push_back({id++, member, MakeObjectInfoCall("camerapath", member), "Camera Path", 6640, false});
    }
    items.push_back({6646, "position", MakeObjectPositionCall("anchorpath"), "Anchor Path", 6645, false});
    // The empty text is deliberate in the table, and SnippetText returns the same for it as for an
    // unknown id. A caller has to recognise this item by its id.
    items.push_back({snippet::kOtherPositionItem, "Other Position", "", "", 0, false});
    // This label is translated, but its sub-menu title "Filter" is not, because the last field
    // keeps its default of false.
    items.push_back({6649, "Analytics", MakeAnalyticsInfoCall(), "Filter", 6648, true});
    return items;
}

std::vector<SnippetItem> MathItems(int mode) {
    if (mode != 1 && mode != 2) return {};
    // Only modes 1 and 2 get here, so "not Lua" means GLSL below.
    const bool lua = mode == 1;
    const struct {
        int id;
        const char* submenu;
        const char* label;
        const char* luaText;
        const char* glslText;  // null: Lua only
    } table[] = {
        {6651, "Trigonometric", "sin", "math.sin(rad)", "sin(rad)"},
        {6652, "Trigonometric", "cos", "math.cos(rad)", "cos(rad)"},
        {6653, "Trigonometric", "tan", "math.tan(rad)", "tan(rad)"},
        {6654, "Random", "random (float)", "math.random()", nullptr},
        {6655, "Random", "random (int)", "math.random(a,b)", nullptr},
        {6656, "Random", "randomseed", "math.randomseed(arg)", nullptr},
        {6657, "Pow and Exp", "sqrt", "math.sqrt(arg)", "sqrt(arg)"},
        {6658, "Pow and Exp", "pow", "math.pow(arg1, arg2)", "pow(arg1, arg2)"},
        {6659, "Pow and Exp", "exp", "math.exp(arg)", "exp(arg)"},
        {6660, "Pow and Exp", "log", "math.log(arg)", "log(arg)"},
        {6661, "Pow and Exp", "log10", "math.log10(arg1)", nullptr},
        {6662, "Integer", "floor", "math.floor(arg)", "floor(arg)"},
        {6663, "Integer", "ceil", "math.ceil(arg)", "ceil(arg)"},
        {6664, "Integer", "fmod", "math.fmod(arg1, arg2)", nullptr},
        {6665, "Integer", "modf", "math.modf(arg)", nullptr},
    };
    std::vector<SnippetItem> items;
    for (const auto& row : table) {
        // Six of the fifteen rows have no GLSL text, so the GLSL menu shows nine. The test also
        // keeps a null pointer from being turned into a std::string.
        if (!lua && !row.glslText) continue;
        // The sub-menus carry no ids of their own (-1); their titles are translated.
        items.push_back({row.id, row.label, lua ? row.luaText : row.glslText, row.submenu, -1, false, true});
    }
    return items;
}

std::vector<SnippetItem> CtrlItems() {
    // A placeholder line for the user to replace. It ends with its own newline, so the closing
    // keyword starts on a new line.
    const std::string body = "\t[DO SOMETHING]\n";
    return {
        {6667, "for...", "for i=0, PNum-1 do\n" + body + "end\n", "", 0, false},
        {6668, "if...", "if (1) then\n" + body + "end\n", "", 0, false},
        {6669, "if...else...", "if (1) then\n" + body + "else\n" + body + "end\n", "", 0, false},
        {6670, "while...", "while (1) do\n" + body + "end\n", "", 0, false},
        {6671, "repeat...until...", "repeat\n" + body + "until (1)\n", "", 0, false},
        {6672, "GetTableValue", "C.GetTableValue(index, 0)", "", 0, false},
    };
}

std::vector<SnippetItem> SetDataItems(int mask) {
    const bool indexed = (mask & 0x10) != 0;
    const struct {
        int id;
        const char* label;
        const char* indexedText;
        const char* perParticleText;  // null: data-script form only
    } table[] = {
        {6674, "Particle Number", "C.SetParticleNumber(number)", nullptr},
        {6675, "Time", "C.SetTime(time)", nullptr},
        {6676, "Position", "C.SetDataPosition(i, x, y, z)", "C.SetDataPosition(x, y, z)"},
        {6677, "Velocity", "C.SetDataVelocity(i, x, y, z)", "C.SetDataVelocity(x, y, z)"},
        {6678, "Type", "C.SetDataType(i, arg)", "C.SetDataType(arg)"},
        {6679, "Radius", "C.SetDataRadius(i, arg)", "C.SetDataRadius(arg)"},
        {6680, "Value1", "C.SetDataValue1(i, arg)", "C.SetDataValue1(arg)"},
        {6681, "ColorRGBA", "C.SetDataColorRGBA(i, r, g, b, a)", "C.SetDataColorRGBA(r, g, b, a)"},
        {6682, "ID", "C.SetDataID(i, arg)", nullptr},
        {6683, "Call User Defined Functions", "C.CallUserDefinedFunction(index, int, float, float, float)", nullptr},
    };
    std::vector<SnippetItem> items;
    for (const auto& row : table) {
        // Without the index bit the particle number, time, id and user-defined function rows drop
        // out. The others lose their leading i argument, as in C.SetDataType(arg).
        if (!indexed && !row.perParticleText) continue;
        items.push_back({row.id, row.label, indexed ? row.indexedText : row.perParticleText, "", 0, false});
    }
    return items;
}

// These are GLSL built-in functions, offered without regard to mode or mask.
std::vector<SnippetItem> VectorOpItems() {
    return {{6685, "normalize", "normalize(arg)", "", 0, false},
            {6686, "length", "length(arg)", "", 0, false},
            {6687, "distance", "distance(arg1, arg2)", "", 0, false},
            {6688, "dot", "dot(arg1, arg2)", "", 0, false},
            {6689, "cross", "cross(arg1, arg2)", "", 0, false}};
}

std::vector<SnippetItem> ColorMatItems() {
    return {{6691, "front material", "gl_FrontMaterial", "", 0, false},
            {6692, "ambient", "ambient", "", 0, false},
            {6693, "diffuse", "diffuse", "", 0, false},
            {6694, "specular", "specular", "", 0, false}};
}

// The attenuation names are bare members, to be typed after an indexed light source such as
// gl_LightSource[0].
std::vector<SnippetItem> LightItems() {
    return {{6696, "light source", "gl_LightSource[]", "", 0, false},
            {6697, "front light product", "gl_FrontLightProduct[]", "", 0, false},
            {6698, "constant", "constantAttenuation", "Attenuation", -1, false},
            {6699, "linear", "linearAttenuation", "Attenuation", -1, false},
            {6700, "quadratic", "quadraticAttenuation", "Attenuation", -1, false}};
}

}  // namespace

// The mode affects only the "Math" menu and the mask only "Set Data"; the other builders take no
// arguments. A new button also has to be added to the list in SnippetText, or its items will
// insert nothing.
std::vector<SnippetItem> SnippetMenuItems(int buttonId, int mode, int snippetMask) {
    std::vector<SnippetItem> items;
    switch (buttonId) {
        case snippet::kParticleButton: items = ParticleItems(); break;
        case snippet::kBasicObjButton: items = BasicObjItems(); break;
        case snippet::kMathButton: items = MathItems(mode); break;
        case snippet::kCtrlButton: items = CtrlItems(); break;
        case snippet::kSetDataButton: items = SetDataItems(snippetMask); break;
        case snippet::kVectorOpButton: items = VectorOpItems(); break;
        case snippet::kColorMatButton: items = ColorMatItems(); break;
        case snippet::kLightButton: items = LightItems(); break;
        default: break;
    }
    return items;
}

std::string SnippetText(int id, int mode, int snippetMask) {
    for (int button : {snippet::kParticleButton, snippet::kBasicObjButton, snippet::kMathButton,
                       snippet::kCtrlButton, snippet::kSetDataButton, snippet::kVectorOpButton,
                       snippet::kColorMatButton, snippet::kLightButton}) {
        // The first match wins, so ids must be unique across all the menus. Mode and mask must be
        // those the menu was built with: 6676 gives the form with i when bit 0x10 is set and the
        // one without it otherwise, and 6661 (log10) gives nothing in mode 2.
        for (const SnippetItem& item : SnippetMenuItems(button, mode, snippetMask)) {
            if (item.id == id) return item.text;
        }
    }
    return std::string();
}

// The names are placed between the quotes without escaping, so they must not contain quotes or
// backslashes themselves.
std::string MakeObjectInfoCall(const std::string& object, const std::string& member) {
    return "C.GetObjectInfo(\"" + object + "\",\"" + member + "\")";
}

std::string MakeObjectPositionCall(const std::string& object) { return MakeObjectInfoCall(object, "position"); }

std::string MakeAnalyticsInfoCall() { return "C.GetFilterInfo(\"analytics\")"; }

bool ShowsLuaSnippetRow(int mode, int snippetMask) {
    // Excluding the GLSL case here means that the two rows are never shown together.
    return mode == 1 && snippetMask != 0 && !ShowsGLSLSnippetRow(snippetMask);
}

bool ShowsGLSLSnippetRow(int snippetMask) { return snippetMask == 2; }

std::vector<int> LuaRowButtons(int snippetMask) {
    std::vector<int> buttons;
    if (snippetMask & 0x01) buttons.push_back(snippet::kParticleButton);
    if (snippetMask & 0x02) buttons.push_back(snippet::kBasicObjButton);
    if (snippetMask & 0x04) buttons.push_back(snippet::kMathButton);
    if (snippetMask & 0x08) buttons.push_back(snippet::kCtrlButton);
    // Bits 0x10 and 0x20 both ask for the same button, which is added once even if both are set. A
    // mask of 0x25 gives Particle, Math and Set Data, and since 0x10 is clear that menu has the
    // per-particle form.
    if (snippetMask & 0x30) buttons.push_back(snippet::kSetDataButton);
    return buttons;
}
