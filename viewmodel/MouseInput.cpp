/*
 * Turns one mouse event at a time into button, modifier and position state, and answers questions
 * about it. Update must run first, because it also applies the emulated middle button that the
 * Matches methods then compare with the preferences. ToNormalized converts the previous, current
 * and press positions to normalised coordinates.
 */
#include "viewmodel/MouseInput.h"

#include "core/Preference.h"

namespace {

MouseInputState StateOf(const MouseInput& r) {
    MouseInputState s;
    s.left = r.buttons[0] != 0;
    s.middle = r.buttons[1] != 0;
    s.right = r.buttons[2] != 0;
    s.shift = r.modifiers[0] != 0;
    s.control = r.modifiers[1] != 0;
    s.alt = r.modifiers[2] != 0;
    return s;
}

bool Test(const MouseInput& r, const Preference_cls* preferences, MouseBinding binding) {
    return preferences && preferences->Matches(binding, StateOf(r));
}

float Normalized(int value, int extent, bool upwards) {
    if (extent == 0) return 0.0f;
    // With extent 200, value 50 gives (100 - 200) / 200 = -0.5, or 0.5 when upwards flips the
    // axis.
    const double v = upwards ? (static_cast<double>(extent) - 2.0 * value) / extent
                             : (2.0 * value - static_cast<double>(extent)) / extent;
    return static_cast<float>(v);
}

}  // namespace

void MouseInput::Update(const MouseEventSample& e, const Preference_cls* preferences) {
    using Kind = MouseEventSample::Kind;
    modifiers[0] = e.shift;
    modifiers[1] = e.control;
    modifiers[2] = e.alt;
    modifiers[3] = 0;
    buttons[0] = e.left;
    buttons[1] = e.middle;
    buttons[2] = e.right;
    buttons[3] = 0;
    x = e.x;
    y = e.y;
    pressed = e.kind == Kind::ButtonDown;
    released = e.kind == Kind::ButtonUp;
    wheel = e.kind == Kind::Wheel;
    // The cast drops part steps: 240 / 120 gives 2, 60 / 120 gives 0. Other events leave
    // wheelSteps as it was, so read it together with wheel.
    if (wheel) {
        // A toolkit reporting no delta turns nothing.
        wheelSteps = e.wheelDelta == 0
                         ? 0
                         : static_cast<std::int32_t>(static_cast<float>(e.wheelRotation) / static_cast<float>(e.wheelDelta));
    }
    // Update compares with previousX and previousY but does not set them; a motion event without
    // movement is no drag.
    dragged = e.kind == Kind::Motion && e.anyButton && (x != previousX || y != previousY);
    if (pressed) {
        pressX = x;
        pressY = y;
    }

    const unsigned emulate = preferences ? preferences->emulateModifier.value : MOUSE_MOD_NONE;
    // Values below MOUSE_MOD_NONE index modifiers. With emulate 2, alt plus left becomes the
    // middle button without alt; the modifier is cleared last because the test needs it.
    if (emulate < MOUSE_MOD_NONE) {
        if (buttons[0] && modifiers[emulate]) {
            buttons[0] = 0;
            buttons[1] = 1;
        }
        // The emulation modifier takes part in no binding.
        modifiers[emulate] = 0;
    }
}

bool MouseInput::MatchesGyration(const Preference_cls* p) const { return Test(*this, p, MouseBinding::Gyration); }
bool MouseInput::MatchesZoom(const Preference_cls* p) const { return Test(*this, p, MouseBinding::Zoom); }
bool MouseInput::MatchesCenter(const Preference_cls* p) const { return Test(*this, p, MouseBinding::Center); }
bool MouseInput::MatchesInertia(const Preference_cls* p) const { return Test(*this, p, MouseBinding::Inertia); }

// A width or height of 0 gives 0 for its coordinates instead of a division by zero.
void MouseInput::ToNormalized(float points[6], int* edge, int width, int height) const {
    points[0] = Normalized(previousX, width, false);
    points[1] = Normalized(previousY, height, true);
    points[2] = Normalized(x, width, false);
    points[3] = Normalized(y, height, true);
    points[4] = Normalized(pressX, width, false);
    points[5] = Normalized(pressY, height, true);
    if (edge) *edge = edgePress;
}
