/*
 * Checks Preference_cls, which keeps mouse bindings and drawing parameters as items in two groups,
 * each written as a text block. The first tests compare whole blocks, the next ones read blocks
 * back and look at the values that are kept or brought into range, and the last ones ask Matches
 * whether a mouse event fits a binding. A new object already holds mouse template 0, so tests that
 * must tell a kept value from a reset one switch to template 1 first. Range and match cases are
 * tables with one test per row.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/Preference.h"

namespace {

// Buttons are numbered 0 left, 1 middle, 2 right, and the three _MOD flags stand for shift,
// control and alt in that order. GUI_CENTER=0 with "1 1 0" is therefore shift+control+left.
const char kTemplate0MouseBlock[] =
    "-BeginConfItemPREF_MOUSE\n"
    "GUI_GYRATION=0\n"
    "GUI_GYRATION_MOD=0 0 0\n"
    "GUI_GYRATION_INVERT=0\n"
    "GUI_ZOOM=1\n"
    "GUI_ZOOM_MOD=0 0 0\n"
    "GUI_ZOOM_INVERT=0\n"
    "GUI_CENTER=0\n"
    "GUI_CENTER_MOD=1 1 0\n"
    "GUI_ITEM=0\n"
    "GUI_ITEM_MOD=1 0 0\n"
    "GUI_MENU=2\n"
    "GUI_MENU_MOD=0 0 0\n"
    "GUI_HITTEST=2\n"
    "GUI_HITTEST_MOD=1 0 0\n"
    "GUI_INNERTIA=0\n"
    "GUI_INNERTIA_MOD=0 1 0\n"
    "GUI_MBUTTON_EMULATE=2\n"
    "-EndConfItem\n";

// Rotation, zoom and centre all use the middle button here and differ only in their modifiers:
// none, control and shift. The menu and the pick swap their modifiers compared with template 0, so
// shift+right opens the menu and plain right picks.
const char kTemplate1MouseBlock[] =
    "-BeginConfItemPREF_MOUSE\n"
    "GUI_GYRATION=1\n"
    "GUI_GYRATION_MOD=0 0 0\n"
    "GUI_GYRATION_INVERT=0\n"
    "GUI_ZOOM=1\n"
    "GUI_ZOOM_MOD=0 1 0\n"
    "GUI_ZOOM_INVERT=1\n"
    "GUI_CENTER=1\n"
    "GUI_CENTER_MOD=1 0 0\n"
    "GUI_ITEM=0\n"
    "GUI_ITEM_MOD=0 0 0\n"
    "GUI_MENU=2\n"
    "GUI_MENU_MOD=1 0 0\n"
    "GUI_HITTEST=2\n"
    "GUI_HITTEST_MOD=0 0 0\n"
    "GUI_INNERTIA=0\n"
    "GUI_INNERTIA_MOD=0 1 0\n"
    "GUI_MBUTTON_EMULATE=2\n"
    "-EndConfItem\n";

// The keys are compared letter for letter, unusual spellings such as PREF_UPDATE_OREDER_TYPE and
// PREF_BELND_TYPE included. Changing one here alone breaks the comparison with the written block.
const char kDefaultParamBlock[] =
    "-BeginConfItemPREF_PARAM\n"
    "PREF_SORT_TYPE=0\n"
    "PREF_GZ_QUALITY=0\n"
    "PREF_DOWNSIZE_TYPE=0\n"
    "PREF_CACHED_SORT=0\n"
    "PREF_SHADOW_VOLUME_TYPE=1\n"
    "PREF_UPDATE_OREDER_TYPE=0\n"
    "PREF_USE_FBO=1\n"
    "PREF_USE_QUADBUFFER=1\n"
    "PREF_GL_DEPTH_BIT=0\n"
    "PREF_FORCE_REFRESH=0\n"
    "PREF_BELND_TYPE=0\n"
    "PREF_IO_THREAD=1\n"
    "PREF_USE_SHADER=1\n"
    "PREF_USE_TEXTURE_ALPHA=1\n"
    "PREF_USE_DISPLAYLIST=0\n"
    "PREF_DISPLAYLIST_MAX=10000000\n"
    "PREF_BEFORE_INTERP=1\n"
    "PREF_BILLBOARD_MULTI=0\n"
    "PREF_BILLBOARD_BUFFER_MAX=400000\n"
    "PREF_VERTEX_ARRAY_MAX=20000\n"
    "PREF_SWITCH_FOR_DEBUG=0\n"
    "-EndConfItem\n";

// Gives the mouse block followed by the parameter block. Comparing this whole text catches a wrong
// key, value or order in either group.
std::string Blocks(const Preference_cls& prefs) {
    std::string text;
    prefs.WriteBlocks(text);
    return text;
}

// Reads one "PREF_PARAM" or "PREF_MOUSE" block made of the given item lines.
void ReadBlock(Preference_cls& prefs, const std::string& group, const std::string& body) {
    // The stream starts behind the header because ReadBlocks expects the header as a line its
    // caller has already taken. It then reads items from the stream up to the end line.
    std::istringstream in(body + "-EndConfItem\n");
    // A failed ASSERT leaves only this helper, so the calling test goes on with whatever values it
    // has. The macro also requires the helper to return void.
    ASSERT_TRUE(prefs.ReadBlocks(in, "-BeginConfItem" + group));
}

TEST(Preference, NewObjectHoldsTemplate0AndEveryDefault) {
    Preference_cls prefs;
    EXPECT_EQ(Blocks(prefs), std::string(kTemplate0MouseBlock) + kDefaultParamBlock);
}

TEST(Preference, MouseTemplatesSetAllSeventeenValuesAtOnce) {
    Preference_cls prefs;
    prefs.SetMouseTemplate(1);
    EXPECT_EQ(Blocks(prefs), std::string(kTemplate1MouseBlock) + kDefaultParamBlock);
    // Going back to template 0 shows that nothing from template 1 stays behind, such as
    // GUI_ZOOM_INVERT=1. The parameter block must come through both switches unchanged.
    prefs.SetMouseTemplate(0);
    EXPECT_EQ(Blocks(prefs), std::string(kTemplate0MouseBlock) + kDefaultParamBlock);
}

TEST(Preference, UnknownTemplateEmptiesTheBlockAndKeepsTheValues) {
    Preference_cls prefs;
    prefs.SetMouseTemplate(1);
    // Template 2 does not exist: the group loses its items, but the item objects keep their
    // values. Button 1 and the inverted zoom below come from template 1; template 0 would give 0
    // and false. With no items listed, the block is written as header and end line only.
    prefs.SetMouseTemplate(2);
    EXPECT_TRUE(prefs.mouseGroup.items.empty());
    EXPECT_EQ(prefs.gyrationButton.value, 1u);
    EXPECT_TRUE(prefs.zoomInvert.value);
    std::string text;
    prefs.mouseGroup.WriteBlock(text);
    EXPECT_EQ(text, "-BeginConfItemPREF_MOUSE\n-EndConfItem\n");
}

// This is a shorter list with its own order: PREF_IO_THREAD comes before PREF_FORCE_REFRESH, the
// reverse of the parameter block.
TEST(Preference, ConfigLinesAreTheFiveItemsInTheirOrder) {
    Preference_cls prefs;
    // The defaults are 1 thread and depth 0, so 3 and 1 prove that the lines carry the current
    // values.
    prefs.ioThread.value = 3;
    prefs.glDepthBit.value = 1;
    EXPECT_EQ(prefs.ConfigLines(),
              "PREF_USE_FBO=1\nPREF_USE_QUADBUFFER=1\nPREF_GL_DEPTH_BIT=1\n"
              "PREF_IO_THREAD=3\nPREF_FORCE_REFRESH=0\n");
}

TEST(Preference, PixelFormatLinesReadOnlyTheTwoOpenGLItems) {
    Preference_cls prefs;
    // Every item line here differs from its default, so an item that is taken by mistake shows.
    // The quad buffer and depth items change, while the frame buffer, thread and refresh items
    // stay at 1, 1 and 0. The carriage returns must not spoil the numbers.
    prefs.ReadPixelFormatLines(
        "-BeginConfItemFrameMainConfList\r\n-EndConfItem\r\n"
        "PREF_USE_FBO=0\r\nPREF_USE_QUADBUFFER=0\r\nPREF_GL_DEPTH_BIT=1\r\n"
        "PREF_IO_THREAD=3\r\nPREF_FORCE_REFRESH=1\r\n");
    EXPECT_EQ(prefs.useQuadBuffer.value, 0u);
    EXPECT_EQ(prefs.glDepthBit.value, 1u);
    EXPECT_EQ(prefs.ioThread.value, 1);
    EXPECT_EQ(prefs.useFbo.value, 1u);
    EXPECT_EQ(prefs.forceRefresh.value, 0u);

    // Out-of-range values are limited on this path too: 7 becomes 1, and -1 also ends at the upper
    // bound 1, not at 0. Plain line feeds work as well.
    prefs.ReadPixelFormatLines("PREF_GL_DEPTH_BIT=7\nPREF_USE_QUADBUFFER=-1\n");
    EXPECT_EQ(prefs.glDepthBit.value, 1u);
    EXPECT_EQ(prefs.useQuadBuffer.value, 1u);
}

TEST(Preference, BlocksReadBackEveryValueAndOtherLinesAreLeftAlone) {
    Preference_cls written;
    // The values set here differ from those of a new object, so an item that is not read back
    // would show up in the comparison.
    written.SetMouseTemplate(1);
    written.ioThread.value = 4;
    written.useDisplayList.value = 2;
    written.displayListMax.value = 123;
    written.useShader.value = 0;
    // The last line stands outside any block. If it were taken, the thread count would end as 2
    // and not as the 4 from the block.
    const std::string text = "unrelated\n" + Blocks(written) + "PREF_IO_THREAD=2\n";

    Preference_cls read;
    std::istringstream in(text);
    // Each line goes to ReadBlocks together with the stream. On a header it consumes the block
    // from that same stream, so the next getline continues after the end line.
    std::string line;
    while (std::getline(in, line)) read.ReadBlocks(in, line);
    EXPECT_EQ(Blocks(read), Blocks(written));
}

TEST(Preference, ParamBlockAloneLeavesTheMouseBindings) {
    Preference_cls prefs;
    // Template 1 has rotation on button 1 and a new object has 0, so a parameter block that reset
    // the bindings would be noticed.
    prefs.SetMouseTemplate(1);
    ReadBlock(prefs, "PREF_PARAM", "PREF_IO_THREAD=2\n");
    EXPECT_EQ(prefs.ioThread.value, 2);
    EXPECT_EQ(prefs.gyrationButton.value, 1u);
}

// Values from files that the dialog's lists, the four reader slots, the button states
// and the billboard buffers index with.
struct ClampCase {
    const char* group;
    const char* line;
    long long expected;
};

// Finds the item by its full key and returns its value as long long, which holds int and unsigned
// values alike without wrapping, so one expected column serves both kinds.
long long ValueOf(const Preference_cls& prefs, const std::string& line) {
    // Item keys include the '=', so "GUI_GYRATION=" cannot be mistaken for "GUI_GYRATION_MOD=".
    const std::string key = line.substr(0, line.find('=') + 1);
    for (const ConfItemGroup* group : {&prefs.mouseGroup, &prefs.paramGroup}) {
        for (const ConfItem_cls* item : group->items) {
            if (item->key != key) continue;
            // The type code has to be checked before the cast, as the list holds items of
            // different classes. A matching key of any other type falls through to the failure
            // below.
            if (item->TypeCode() == CONFITEM_INT) return static_cast<const ConfItemINT_cls*>(item)->value;
            if (item->TypeCode() == CONFITEM_UINT) return static_cast<const ConfItemUINT_cls*>(item)->value;
        }
    }
    // This records the failure without leaving the function, so a value must still be returned; no
    // row of the table expects -999.
    ADD_FAILURE() << "no integer item " << key;
    return -999;
}

class PreferenceClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(PreferenceClamp, ValueReadFromABlockIsBroughtIntoRange) {
    const ClampCase& c = GetParam();
    Preference_cls prefs;
    ReadBlock(prefs, c.group, std::string(c.line) + "\n");
    EXPECT_EQ(ValueOf(prefs, c.line), c.expected) << c.line;
}

// Too large a value ends at the upper bound: 99 threads become 4. Where a negative value ends
// depends on the item: GUI_ZOOM=-1 goes to the top, 3, while PREF_USE_SHADER=-1 goes to 0 and
// PREF_IO_THREAD=-3 to 1. Rows already in range, such as PREF_VERTEX_ARRAY_MAX=50000, must come
// out unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, PreferenceClamp,
    ::testing::Values(
        ClampCase{"PREF_PARAM", "PREF_IO_THREAD=0", 1},
        ClampCase{"PREF_PARAM", "PREF_IO_THREAD=-3", 1},
        ClampCase{"PREF_PARAM", "PREF_IO_THREAD=3", 3},
        ClampCase{"PREF_PARAM", "PREF_IO_THREAD=4", 4},
        ClampCase{"PREF_PARAM", "PREF_IO_THREAD=99", 4},
        ClampCase{"PREF_MOUSE", "GUI_GYRATION=7", 3},
        ClampCase{"PREF_MOUSE", "GUI_ZOOM=-1", 3},
        ClampCase{"PREF_MOUSE", "GUI_CENTER=4", 3},
        ClampCase{"PREF_MOUSE", "GUI_ITEM=3", 3},
        ClampCase{"PREF_MOUSE", "GUI_MENU=12", 3},
        ClampCase{"PREF_MOUSE", "GUI_HITTEST=1", 1},
        ClampCase{"PREF_MOUSE", "GUI_INNERTIA=5", 3},
        ClampCase{"PREF_MOUSE", "GUI_MBUTTON_EMULATE=9", 3},
        ClampCase{"PREF_PARAM", "PREF_SORT_TYPE=4", 3},
        ClampCase{"PREF_PARAM", "PREF_SORT_TYPE=2", 2},
        ClampCase{"PREF_PARAM", "PREF_GZ_QUALITY=5", 1},
        ClampCase{"PREF_PARAM", "PREF_DOWNSIZE_TYPE=2", 1},
        ClampCase{"PREF_PARAM", "PREF_CACHED_SORT=2", 1},
        ClampCase{"PREF_PARAM", "PREF_SHADOW_VOLUME_TYPE=2", 1},
        ClampCase{"PREF_PARAM", "PREF_UPDATE_OREDER_TYPE=2", 1},
        ClampCase{"PREF_PARAM", "PREF_USE_QUADBUFFER=2", 1},
        ClampCase{"PREF_PARAM", "PREF_GL_DEPTH_BIT=32", 1},
        ClampCase{"PREF_PARAM", "PREF_FORCE_REFRESH=2", 1},
        ClampCase{"PREF_PARAM", "PREF_USE_SHADER=-1", 0},
        ClampCase{"PREF_PARAM", "PREF_USE_SHADER=2", 1},
        ClampCase{"PREF_PARAM", "PREF_USE_TEXTURE_ALPHA=2", 1},
        ClampCase{"PREF_PARAM", "PREF_USE_DISPLAYLIST=-1", 2},
        ClampCase{"PREF_PARAM", "PREF_USE_DISPLAYLIST=1", 1},
        ClampCase{"PREF_PARAM", "PREF_BEFORE_INTERP=2", 1},
        ClampCase{"PREF_PARAM", "PREF_BILLBOARD_MULTI=2", 1},
        ClampCase{"PREF_PARAM", "PREF_SWITCH_FOR_DEBUG=5", 2},
        ClampCase{"PREF_PARAM", "PREF_SWITCH_FOR_DEBUG=-2", 0},
        ClampCase{"PREF_PARAM", "PREF_VERTEX_ARRAY_MAX=0", 1},
        ClampCase{"PREF_PARAM", "PREF_VERTEX_ARRAY_MAX=-20", 1},
        ClampCase{"PREF_PARAM", "PREF_VERTEX_ARRAY_MAX=2000000000", 1000000},
        ClampCase{"PREF_PARAM", "PREF_VERTEX_ARRAY_MAX=50000", 50000},
        // Values that select nothing by index are kept as they are.
        ClampCase{"PREF_PARAM", "PREF_USE_FBO=5", 5},
        ClampCase{"PREF_PARAM", "PREF_BELND_TYPE=7", 7},
        ClampCase{"PREF_PARAM", "PREF_DISPLAYLIST_MAX=-5", -5},
        ClampCase{"PREF_PARAM", "PREF_BILLBOARD_BUFFER_MAX=0", 0}));

TEST(Preference, RemoteSessionRedrawsByInvalidatingWithoutFrameBuffers) {
    Preference_cls prefs;
    // Both items start at the opposite value, refresh 0 and frame buffers 1, so the checks can
    // pass only if the call changes them.
    prefs.ApplyRemoteSessionOverride();
    EXPECT_EQ(prefs.forceRefresh.value, 1u);
    EXPECT_EQ(prefs.useFbo.value, 0u);
}

// Mouse events against the bindings of template 0 (rotate: left; zoom: middle; centre:
// shift+control+left; item: shift+left; pick: shift+right; inertia: control+left; menu:
// right; alt+left acts as the middle button).
struct MatchCase {
    const char* name;
    MouseInputState input;
    MouseBinding binding;
    bool matches;
};

// The arguments are positional: three buttons, then shift, control and alt. Input(1, 0, 0, 1, 1,
// 0) is shift+control+left.
MouseInputState Input(bool left, bool middle, bool right, bool shift, bool control, bool alt) {
    MouseInputState state;
    state.left = left;
    state.middle = middle;
    state.right = right;
    state.shift = shift;
    state.control = control;
    state.alt = alt;
    return state;
}

class PreferenceMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(PreferenceMatch, Template0) {
    const MatchCase& c = GetParam();
    Preference_cls prefs;
    EXPECT_EQ(prefs.Matches(c.binding, c.input), c.matches) << c.name;
}

// Modifiers must agree exactly: shift+left matches Item but not Gyration, whose shift flag is 0.
// Alt, the emulation modifier, turns left into middle and then no longer counts, so alt+left zooms
// although zoom asks for no modifier. On the right button it is dropped as well.
INSTANTIATE_TEST_SUITE_P(
    Table, PreferenceMatch,
    ::testing::Values(
        MatchCase{"plain left rotates", Input(1, 0, 0, 0, 0, 0), MouseBinding::Gyration, true},
        MatchCase{"shift left is not rotation", Input(1, 0, 0, 1, 0, 0), MouseBinding::Gyration, false},
        MatchCase{"shift left drags the item", Input(1, 0, 0, 1, 0, 0), MouseBinding::Item, true},
        MatchCase{"shift control left moves the centre", Input(1, 0, 0, 1, 1, 0), MouseBinding::Center, true},
        MatchCase{"control left starts inertia", Input(1, 0, 0, 0, 1, 0), MouseBinding::Inertia, true},
        MatchCase{"middle zooms", Input(0, 1, 0, 0, 0, 0), MouseBinding::Zoom, true},
        MatchCase{"alt left acts as middle", Input(1, 0, 0, 0, 0, 1), MouseBinding::Zoom, true},
        MatchCase{"alt left is not rotation", Input(1, 0, 0, 0, 0, 1), MouseBinding::Gyration, false},
        MatchCase{"alt is ignored on the right button", Input(0, 0, 1, 0, 0, 1), MouseBinding::Menu, true},
        MatchCase{"right opens the menu", Input(0, 0, 1, 0, 0, 0), MouseBinding::Menu, true},
        MatchCase{"shift right picks", Input(0, 0, 1, 1, 0, 0), MouseBinding::HitTest, true},
        MatchCase{"shift right is not the menu", Input(0, 0, 1, 1, 0, 0), MouseBinding::Menu, false},
        MatchCase{"no button matches nothing", Input(0, 0, 0, 0, 0, 0), MouseBinding::Gyration, false}));

TEST(Preference, ButtonNotAssignedNeverMatches) {
    Preference_cls prefs;
    prefs.gyrationButton.value = MOUSE_BUTTON_NONE;
    // Six bits cover each combination of three buttons and three modifiers, 64 in all. Bits 0 to 5
    // follow the argument order of Input, and any nonzero result of the mask converts to true.
    for (int bits = 0; bits < 64; ++bits) {
        const MouseInputState input = Input(bits & 1, bits & 2, bits & 4, bits & 8, bits & 16, bits & 32);
        EXPECT_FALSE(prefs.Matches(MouseBinding::Gyration, input)) << bits;
    }
}

TEST(Preference, WithoutEmulationAltLeftStaysLeftWithAlt) {
    Preference_cls prefs;
    // With emulation off, alt is an ordinary modifier. Alt+left is no longer a middle click, so it
    // does not zoom, and it does not rotate either until the rotation binding asks for alt itself.
    prefs.emulateModifier.value = MOUSE_MOD_NONE;
    EXPECT_FALSE(prefs.Matches(MouseBinding::Zoom, Input(1, 0, 0, 0, 0, 1)));
    EXPECT_FALSE(prefs.Matches(MouseBinding::Gyration, Input(1, 0, 0, 0, 0, 1)));
    prefs.gyrationModifiers.values[MOUSE_MOD_ALT] = true;
    EXPECT_TRUE(prefs.Matches(MouseBinding::Gyration, Input(1, 0, 0, 0, 0, 1)));
}

TEST(Preference, BindingThatRequiresTheEmulationModifier) {
    Preference_cls prefs;  // emulation: alt
    // Rotation ignores its alt element, so it still rotates with the plain left button.
    prefs.gyrationModifiers.values[MOUSE_MOD_ALT] = true;
    EXPECT_TRUE(prefs.Matches(MouseBinding::Gyration, Input(1, 0, 0, 0, 0, 0)));
    // Zoom and Menu compare all three elements, so they can never match.
    prefs.zoomModifiers.values[MOUSE_MOD_ALT] = true;
    prefs.menuModifiers.values[MOUSE_MOD_ALT] = true;
    // Alt is used up by the emulation before the comparison, so a binding that demands it fails
    // whether alt is held or not. The left button is tried too, because alt+left arrives as a
    // middle click.
    for (bool alt : {false, true}) {
        EXPECT_FALSE(prefs.Matches(MouseBinding::Zoom, Input(0, 1, 0, 0, 0, alt)));
        EXPECT_FALSE(prefs.Matches(MouseBinding::Zoom, Input(1, 0, 0, 0, 0, alt)));
        EXPECT_FALSE(prefs.Matches(MouseBinding::Menu, Input(0, 0, 1, 0, 0, alt)));
    }
}

}  // namespace
