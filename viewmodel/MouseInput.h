#pragma once
// The mouse state of one window that takes gestures by the configurable bindings (views,
// the curve panel, the graph editor's value ruler): buttons, modifiers, positions and
// wheel of the last event, and the binding tests made on it. Display-free: the window
// turns its toolkit event into a MouseEventSample (widgets/MouseEventSample.h).
#include <cstdint>

class Preference_cls;

// One toolkit mouse event, as the record reads it.
struct MouseEventSample {
    enum class Kind { ButtonDown, ButtonUp, Motion, Wheel, Other };  // a double click is a ButtonDown
    Kind kind = Kind::Other;
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool left = false;     // held after the event
    bool middle = false;
    bool right = false;
    bool anyButton = false;  // any of the toolkit's five buttons held
    int x = 0;
    int y = 0;
    int wheelRotation = 0;
    int wheelDelta = 120;
};

class MouseInput {
public:
    // Fills the record from the event. `preferences` gives the emulation modifier
    // ("GUI_MBUTTON_EMULATE="); without them nothing is emulated. The previous position is
    // left to the caller, which moves it on after each processed event.
    void Update(const MouseEventSample& event, const Preference_cls* preferences);

    // The gestures' binding tests on this record; false without preferences.
    bool MatchesGyration(const Preference_cls* preferences) const;
    bool MatchesZoom(const Preference_cls* preferences) const;
    bool MatchesCenter(const Preference_cls* preferences) const;
    bool MatchesInertia(const Preference_cls* preferences) const;

    // Previous, current and press points in normalised device coordinates (x to the
    // right, y upwards, -1..1 over the window), in this order as x, y pairs; `edge` gets
    // edgePress.
    void ToNormalized(float points[6], int* edge, int width, int height) const;
    // The previous position becomes the current one.
    void KeepPosition() {
        previousX = x;
        previousY = y;
    }

    std::uint8_t modifiers[4] = {0, 0, 0, 0};  // shift, control, alt, always 0
    std::uint8_t buttons[4] = {0, 0, 0, 0};    // left, middle, right, always 0
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t previousX = 0;
    std::int32_t previousY = 0;
    std::int32_t pressX = 0;
    std::int32_t pressY = 0;
    bool pressed = false;
    bool released = false;
    bool dragged = false;
    bool wheel = false;
    std::int32_t wheelSteps = 0;
    std::int32_t edgePress = 0;  // the last press was in the window's outer band
};
