#pragma once
// GLUT's bitmap fonts drawn a whole number of times their size, for a view on a desktop
// scaled by two. GLUT has one size of each face (no Helvetica 24 beside Helvetica 12) and
// glPixelZoom does not reach glBitmap, so each glyph of a font is drawn once as GLUT draws
// it, into a frame buffer of its own, read back, and kept; a glyph is then drawn with
// glBitmap with every one of its pixels a scale x scale block. The text is the scale-1 text,
// pixel for pixel, only larger, and it keeps what glBitmap does with the current raster
// colour, blending and tests.
//
// GUI thread only, with a GL context current.

// Draws character `c` at the current raster position, `scale` times as large, and moves the
// raster position by `scale` times its advance, as glutBitmapCharacter does at scale 1
// (which this calls at scale 1). False, with nothing drawn, when the glyphs could not be read
// (a context without frame buffer objects): the caller then draws at scale 1.
bool ScaledBitmapCharacter(void* font, unsigned char c, int scale);

