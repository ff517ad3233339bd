#pragma once
// What the particle drawer's GL files share: the long-draw check, leaving a program, the
// size factor of an attribute, the Object grid side, the attribute arrays and the view's
// sphere lists. GUI thread, the views' context current.
#include <GL/gl.h>

#include <cstdint>

class GLAttribute_cls;

// A long draw's check: the status refreshed and the Abort button looked at (at most every
// 200 ms), true when the draw must stop.
bool ProgressAbort();
// Back to fixed-function drawing.
void LeaveProgram();
// RadiusFactorForConst= with a constant radius, else RadiusFactor=.
float RadiusFactorOf(const GLAttribute_cls& a);
// The Object filter's mesh grid side: 1 while the attribute uses no grid.
int ObjectGridSide(const GLAttribute_cls& attribute);
// A generic vertex attribute array on or off (nothing for location -1).
void EnableAttributeArray(int location, bool on);
// The view's sphere list of a draw quality (Low, Middle, High), textured or not.
GLuint SphereList(std::uint32_t quality, bool textured);
