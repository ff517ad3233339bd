#pragma once
// Number and name text of POV-Ray scenes: every writer of scene text formats its numbers,
// vectors and indentation here, so the whole scene file has one numeric style (a point as
// decimal separator whatever the locale, fixed decimals, never an exponent).
//
// POV-Ray stops on "nan" and "inf": a number that is not finite is written as 0 (with the
// decimals asked for) by every function here.
//
// Tracks, scene objects and filters write their own POV-Ray text, so these sit at the
// bottom layer rather than with the scene writer in pov/.
#include <string>

// Mix-in of every class that writes POV-Ray text. The writers receive the text they extend
// as an argument and keep no state of their own here.
class PovSerialize_cls {
protected:
    PovSerialize_cls() = default;
    ~PovSerialize_cls() = default;
};

// The shortest text that POV-Ray reads back as the same double.
std::string PovNumber(double value);

// A name reduced to an identifier: letters, digits and underscores, not starting with a
// digit ("Camera Path x" gives "Camera_Path_x").
std::string PovIdentifier(const std::string& name);

// The value with `decimals` decimals, rounded as "%.<decimals>f" rounds it (1.25 with 3
// gives "1.250"; -0.0001 with 3 gives "-0.000").
std::string PovFloat(float value, int decimals);
// The same for a double, not rounded to float first (PovVector3d's numbers).
std::string PovFixed(double value, int decimals);
// `prefix` followed by "<x,y,z>" with 4 decimals each, no spaces.
std::string PovVector3d(const std::string& prefix, double x, double y, double z);
// `prefix` followed by "<x,y,z>" with `decimals` decimals each, no spaces.
std::string PovVector3f(const std::string& prefix, float x, float y, float z, int decimals);
// `prefix` followed by "<x,y,z,w>" with `decimals` decimals each, no spaces.
std::string PovVector4f(const std::string& prefix, float x, float y, float z, float w, int decimals);
// 1 to 7 tab characters; any other count gives "".
std::string PovTabs(int count);
// When the text holds a point: trailing zeros off, then a trailing point ("2.500" gives
// "2.5", "2.000" gives "2", "-0.000" gives "-0"); "100" stays "100".
std::string TrimTrailingZeros(const std::string& number);
// An RGBA colour with `decimals` decimals: "<r,g,b>" when alpha is exactly 1, else
// "<r,g,b,1 - alpha>" (a transmit); with `filterAlpha` "<r,g,b,1-alpha*FilterAlpha>" for
// the surrounding macro's FilterAlpha. `keyword` puts "rgb " or "rgbt " before it.
std::string PovColor(const float rgba[4], int decimals, bool keyword, bool filterAlpha);
