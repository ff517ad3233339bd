#pragma once
// Pixels on a desktop the toolkit scales (GDK_SCALE=2, as on a 4K monitor): windows are laid
// out in logical pixels and each is drawn as scale x scale device pixels. GL, the X server
// and a screen's reported resolution count device pixels; sizes, positions and fonts of the
// toolkit count logical ones. A scale that is not a positive number counts as 1.

// A length in logical pixels as device pixels (rounded).
int DevicePixels(int logicalPixels, double scale);
// A position in logical pixels (a mouse event's) as a position in device pixels.
double DevicePosition(double logicalPosition, double scale);
// Whole device pixels per logical pixel each way: the scale rounded, 1 to 8. What a view
// draws in pixels of its own (its text, buttons and gizmo image) is drawn this many times
// its size, so pixel-exact drawings (bitmap glyphs, icons) stay sharp.
int WholePixelScale(double scale);

// The resolution in logical pixels per inch of a screen that reports `devicePPI` (rounded;
// 0 or less stays as it is: no resolution reported).
int LogicalPPI(int devicePPI, double scale);

// The point size of a UI font whose size is `numerator` / ppi points (integer division), at
// least 1; a resolution of 0 or less counts as 96.
int UiFontPoints(int numerator, int ppi);
