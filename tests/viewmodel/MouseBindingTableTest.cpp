// The gestures each button and modifier combination triggers through the mouse record, in
// both mouse templates, with the middle-button emulation.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/Preference.h"
#include "viewmodel/MouseInput.h"

namespace {

// Bit flags, so that a row can hold several keys: ShiftKey | CtrlKey is 3, and Press takes it
// apart again.
enum HeldKeys { NoKey = 0, ShiftKey = 1, CtrlKey = 2, AltKey = 4 };

// A button-down with one button set: 0 is left, 1 middle, 2 right, the order of MouseInput's
// buttons. Another number would leave all three clear while anyButton is still true.
MouseEventSample Press(int button, int mods) {
    MouseEventSample sample;
    sample.kind = MouseEventSample::Kind::ButtonDown;
    sample.left = button == 0;
    sample.middle = button == 1;
    sample.right = button == 2;
    sample.anyButton = true;
    sample.shift = (mods & ShiftKey) != 0;
    sample.control = (mods & CtrlKey) != 0;
    sample.alt = (mods & AltKey) != 0;
    return sample;
}

// The views' three own tests are Preference_cls::Matches on the same record.
std::set<std::string> Gestures(const MouseInput& input, const Preference_cls& prefs) {
    // Filled from the record after Update, not from the event, so the emulation has been applied:
    // left with Alt shows up here as middle without Alt.
    MouseInputState state;
    state.left = input.buttons[0], state.middle = input.buttons[1], state.right = input.buttons[2];
    state.shift = input.modifiers[0], state.control = input.modifiers[1], state.alt = input.modifiers[2];
    // Collects every match instead of stopping at the first, so a combination that triggers one
    // gesture too many fails its row.
    std::set<std::string> found;
    if (input.MatchesGyration(&prefs)) found.insert("rotate");
    if (input.MatchesZoom(&prefs)) found.insert("zoom");
    if (input.MatchesCenter(&prefs)) found.insert("pan");
    if (input.MatchesInertia(&prefs)) found.insert("inertia");
    if (prefs.Matches(MouseBinding::Item, state)) found.insert("manipulate");
    if (prefs.Matches(MouseBinding::Menu, state)) found.insert("menu");
    if (prefs.Matches(MouseBinding::HitTest, state)) found.insert("pick");
    return found;
}

TEST(MouseBindingTable, EveryButtonAndModifierOfBothTemplatesTriggersItsGestures) {
    struct Case {
        unsigned templateIndex;
        int button;
        int mods;
        std::set<std::string> gestures;
    };
    // Modifiers have to fit: in template 0 the right button alone is the menu, with Shift it is
    // pick and with Ctrl nothing. Rows with Alt repeat the middle-button rows: in template 1 left
    // + Alt + Ctrl gives zoom, as middle + Ctrl does.
    const Case cases[] = {
        // "Defalut"
        {0, 0, NoKey, {"rotate"}},
        {0, 0, ShiftKey, {"manipulate"}},
        {0, 0, CtrlKey, {"inertia"}},
        {0, 0, ShiftKey | CtrlKey, {"pan"}},
        {0, 1, NoKey, {"zoom"}},
        {0, 2, NoKey, {"menu"}},
        {0, 2, ShiftKey, {"pick"}},
        {0, 2, CtrlKey, {}},
        {0, 0, AltKey, {"zoom"}},  // the left button with Alt is the middle one
        // "Blender Like"
        {1, 1, NoKey, {"rotate"}},
        {1, 1, CtrlKey, {"zoom"}},
        {1, 1, ShiftKey, {"pan"}},
        {1, 0, NoKey, {"manipulate"}},
        {1, 0, CtrlKey, {"inertia"}},
        {1, 2, NoKey, {"pick"}},
        {1, 2, ShiftKey, {"menu"}},
        {1, 0, AltKey, {"rotate"}},
        {1, 0, AltKey | CtrlKey, {"zoom"}},
        {1, 0, AltKey | ShiftKey, {"pan"}},
    };
    for (const Case& c : cases) {
        Preference_cls prefs;
        // The template has to be set before Update, which is handed the preferences to apply the
        // emulation.
        prefs.SetMouseTemplate(c.templateIndex);
        MouseInput input;
        input.Update(Press(c.button, c.mods), &prefs);
        EXPECT_EQ(Gestures(input, prefs), c.gestures)
            << "template " << c.templateIndex << " button " << c.button << " modifiers " << c.mods;
    }
}

// Update turns left + Alt into middle and clears Alt, so a binding that asks for Alt does not find
// it in the record. Five of the seven match all the same, because the emulation modifier is
// disregarded for them.
TEST(MouseBindingTable, EmulatedMiddleMatchesBindingsAskingForItsModifierExceptZoomAndMenu) {
    Preference_cls prefs;
    // The test rests on this: Press holds Alt, and slot 2 of the modifiers below stands for it.
    ASSERT_EQ(prefs.emulateModifier.value, MOUSE_MOD_ALT);
    // Every binding: the middle button with Alt.
    for (ConfItemUINT_cls* button : {&prefs.gyrationButton, &prefs.zoomButton, &prefs.centerButton, &prefs.itemButton,
                                     &prefs.menuButton, &prefs.hitTestButton, &prefs.inertiaButton}) {
        button->value = MOUSE_BUTTON_MIDDLE;
    }
    for (ConfItemBOOLARRAY_cls* mods : {&prefs.gyrationModifiers, &prefs.zoomModifiers, &prefs.centerModifiers,
                                        &prefs.itemModifiers, &prefs.menuModifiers, &prefs.hitTestModifiers,
                                        &prefs.inertiaModifiers}) {
        mods->values[0] = mods->values[1] = false;
        mods->values[2] = true;
    }
    MouseInput input;
    input.Update(Press(0, AltKey), &prefs);
    EXPECT_EQ(Gestures(input, prefs), (std::set<std::string>{"rotate", "pan", "manipulate", "pick", "inertia"}));
}

}  // namespace
