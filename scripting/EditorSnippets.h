#pragma once
// The snippet menus of the script editor, without a window: for each snippet button the
// items its menu shows (in order, with their sub-menus) and the text each inserts. The
// editor builds a fresh menu from this table on every press, so the "Set Data" and "Math"
// menus follow the dialog's mask and mode.
//
// Modes: 0 plain text, 1 Lua, 2 GLSL, 3 text with "//" comments. The "Math" menu is the
// Lua form in mode 1, the GLSL form in mode 2 and empty otherwise; "Set Data" takes the
// data-script form (particle index first, ten items) with mask bit 0x10 and the
// per-particle form (six items) without it.
#include <string>
#include <vector>

namespace snippet {

// Buttons.
constexpr int kParticleButton = 6631;
constexpr int kBasicObjButton = 6639;
constexpr int kMathButton = 6650;
constexpr int kCtrlButton = 6666;
constexpr int kSetDataButton = 6673;
constexpr int kVectorOpButton = 6684;
constexpr int kColorMatButton = 6690;
constexpr int kLightButton = 6695;

// Items with a text of their own choosing.
constexpr int kOtherPositionItem = 6647;
// Every menu item id lies in this range.
constexpr int kFirstItemId = 6632;
constexpr int kLastItemId = 6700;

}  // namespace snippet

struct SnippetItem {
    int id = 0;
    std::string label;
    std::string text;          // inserted as it stands; empty for "Other Position"
    std::string submenu;       // empty: the item sits in the menu itself
    int submenuId = 0;         // id of the sub-menu (-1: any id)
    bool translated = false;   // the label goes through the message catalog
    bool submenuTranslated = false;  // so does the sub-menu's title
};

// The items of the button's menu in menu order; empty for an unknown button or a "Math"
// menu outside modes 1 and 2.
std::vector<SnippetItem> SnippetMenuItems(int buttonId, int mode, int snippetMask);

// The text item `id` inserts in a dialog of this mode and mask ("" when that dialog's
// menus do not offer it).
std::string SnippetText(int id, int mode, int snippetMask);

// C.GetObjectInfo("object","member") and C.GetObjectInfo("object","position").
std::string MakeObjectInfoCall(const std::string& object, const std::string& member);
std::string MakeObjectPositionCall(const std::string& object);
// C.GetFilterInfo("analytics")
std::string MakeAnalyticsInfoCall();

// The Lua row shows in mode 1 with a mask other than 0 and 2; the GLSL row for a mask of
// exactly 2 in any mode.
bool ShowsLuaSnippetRow(int mode, int snippetMask);
bool ShowsGLSLSnippetRow(int snippetMask);
// The buttons of the Lua row the mask asks for, left to right ("Set Data" last).
std::vector<int> LuaRowButtons(int snippetMask);
