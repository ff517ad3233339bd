// The mouse record of the views and editors: what one event leaves in it, the middle
// button emulated by a modifier that then takes part in no binding, the binding tests of
// the gestures, and the normalised points.
#include <gtest/gtest.h>

#include "core/Preference.h"
#include "viewmodel/MouseInput.h"

namespace {

using Kind = MouseEventSample::Kind;

MouseEventSample Event(Kind kind, int x, int y, bool left = false, bool middle = false, bool right = false) {
    MouseEventSample e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.left = left;
    e.middle = middle;
    e.right = right;
    e.anyButton = left || middle || right;
    return e;
}

TEST(MouseInput, EventsFillTheRecord) {
    Preference_cls prefs;
    MouseInput r;
    r.Update(Event(Kind::ButtonDown, 10, 20, true), &prefs);
    EXPECT_TRUE(r.pressed);
    EXPECT_FALSE(r.released || r.wheel);
    EXPECT_EQ(r.pressX, 10);
    EXPECT_EQ(r.pressY, 20);
    EXPECT_FALSE(r.dragged);  // not a motion
    r.KeepPosition();

    r.Update(Event(Kind::Motion, 10, 20, true), &prefs);
    EXPECT_FALSE(r.dragged);  // no movement
    r.Update(Event(Kind::Motion, 14, 20, true), &prefs);
    EXPECT_TRUE(r.dragged);
    EXPECT_EQ(r.previousX, 10);  // moved on by the handler, not by Update
    EXPECT_EQ(r.pressX, 10);
    r.Update(Event(Kind::Motion, 18, 20), &prefs);
    EXPECT_FALSE(r.dragged);  // no button held

    r.Update(Event(Kind::ButtonUp, 18, 20), &prefs);
    EXPECT_TRUE(r.released);
    EXPECT_FALSE(r.pressed);

    MouseEventSample wheel = Event(Kind::Wheel, 0, 0);
    for (auto [rotation, delta, steps] : {std::tuple{240, 120, 2}, {-120, 120, -1}, {60, 120, 0}, {-250, 120, -2},
                                          {120, 0, 0}}) {
        wheel.wheelRotation = rotation;
        wheel.wheelDelta = delta;
        r.Update(wheel, &prefs);
        EXPECT_TRUE(r.wheel);
        EXPECT_EQ(r.wheelSteps, steps) << rotation << " / " << delta;
    }
}

TEST(MouseInput, EmulatedMiddleButtonAndBindings) {
    // Template 0: rotate left, zoom middle, pan left + Shift + Ctrl, inertia left + Ctrl;
    // Alt (2) turns left into middle.
    Preference_cls prefs;
    struct Case {
        const char* name;
        bool left, middle, shift, control, alt;
        bool gyration, zoom, center, inertia;
    };
    const Case cases[] = {
        {"left", true, false, false, false, false, true, false, false, false},
        {"middle", false, true, false, false, false, false, true, false, false},
        {"left+alt is middle", true, false, false, false, true, false, true, false, false},
        {"left+shift+ctrl", true, false, true, true, false, false, false, true, false},
        {"left+ctrl", true, false, false, true, false, false, false, false, true},
        {"left+shift", true, false, true, false, false, false, false, false, false},
        {"no button", false, false, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        MouseEventSample e = Event(Kind::Motion, 5, 5, c.left, c.middle);
        e.shift = c.shift;
        e.control = c.control;
        e.alt = c.alt;
        MouseInput r;
        r.Update(e, &prefs);
        EXPECT_EQ(r.MatchesGyration(&prefs), c.gyration) << c.name;
        EXPECT_EQ(r.MatchesZoom(&prefs), c.zoom) << c.name;
        EXPECT_EQ(r.MatchesCenter(&prefs), c.center) << c.name;
        EXPECT_EQ(r.MatchesInertia(&prefs), c.inertia) << c.name;
        EXPECT_EQ(r.modifiers[2], 0) << c.name;  // the emulation modifier is cleared
        EXPECT_FALSE(r.MatchesGyration(nullptr));
    }

    // Bindings that ask for the emulation modifier: left + Alt still matches rotation
    // (which ignores that modifier), never zoom.
    prefs.gyrationButton.value = MOUSE_BUTTON_MIDDLE;
    prefs.gyrationModifiers.values[2] = true;
    prefs.zoomModifiers.values[2] = true;
    for (bool alt : {true, false}) {
        MouseEventSample e = Event(Kind::Motion, 5, 5, alt, !alt);
        e.alt = alt;
        MouseInput r;
        r.Update(e, &prefs);
        EXPECT_EQ(r.buttons[1], 1);
        EXPECT_TRUE(r.MatchesGyration(&prefs)) << alt;
        EXPECT_FALSE(r.MatchesZoom(&prefs)) << alt;
    }
}

TEST(MouseInput, NormalisedPoints) {
    MouseInput r;
    r.previousX = 0;
    r.previousY = 0;
    r.x = 100;
    r.y = 50;
    r.pressX = 200;
    r.pressY = 100;
    r.edgePress = 1;
    float p[6];
    int edge = 0;
    r.ToNormalized(p, &edge, 200, 100);
    const float want[6] = {-1.0f, 1.0f, 0.0f, 0.0f, 1.0f, -1.0f};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(p[i], want[i]) << i;
    EXPECT_EQ(edge, 1);
    r.ToNormalized(p, nullptr, 0, 0);  // a window without size
    EXPECT_EQ(p[2], 0.0f);
}

}  // namespace
