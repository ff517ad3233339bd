#pragma once
// One key frame of a parameter track and the interpolation types of the segment it starts.
#include <cstdint>
#include <string>
#include <vector>

class KeyMarkerCanvas;

// The `type` of a key: how the segment from this key to the next is interpolated. Any
// other value is evaluated like KEY_LINEAR.
enum KeyInterpolation : int {
    KEY_LINEAR = 0,            // straight line; slope: forward difference
    KEY_HERMITE_AUTO = 1,      // cubic; slope: centred difference
    KEY_HERMITE_SEMIAUTO = 2,  // cubic; slope automatic, tangent = ease x slope
    KEY_HERMITE = 3,           // cubic; slope as edited
    KEY_STEP = 4,              // holds the key's value; tangent 0
};
constexpr int KeyInterpolationCount = 5;

// Display names by type ("LINEAR", "HERMITE (AUTO)", "HERMITE (SEMIAUTO)", "HERMITE",
// "STEP"), for the key dialogs and menus.
extern std::vector<std::string> KeyInterpolationNames;
// Start-up: passes names 0, 1, 3 and 4 through the message catalogue ("HERMITE (SEMIAUTO)"
// stays as it is). The display-free library cannot reach the catalogue itself.
void TranslateKeyInterpolationNames(std::string (*translate)(const char* text));

struct ParamKey {
    uint8_t selected = 0;     // 1 while selected in a key strip or the curve panel
    int32_t type = KEY_LINEAR;
    double position = 0.0;    // normalised time
    double value = 0.0;
    double slope = 0.0;       // value units per normalised time unit
    double ease = 0.0;        // used by KEY_HERMITE_SEMIAUTO keys only

    // The tangent the cubic uses at this key.
    double Tangent() const {
        if (type == KEY_STEP) return 0.0;
        if (type == KEY_HERMITE_SEMIAUTO) return ease * slope;
        return slope;
    }

    // One line of a track's text: position + offset "%.9lf", type "%d", value, slope and
    // ease "%f", separated by blanks, then a blank and "\n".
    std::string ToText(double offset = 0.0) const;
    // Reads the five fields of such a line in order; a field that cannot be read, and
    // every field after it, is 0. Numbers that are not finite read as 0. Not selected.
    void FromText(const std::string& line);

    // Draws the marker centred at (x, y). Mode 0: key strip (yellow when selected, else
    // grey); mode 1: curve panel (grey when highlighted, else a light grey outline);
    // other modes keep the canvas's pen and brush. The shape shows the type.
    void DrawMarker(KeyMarkerCanvas& canvas, int x, int y, int mode, int highlight) const;
};
