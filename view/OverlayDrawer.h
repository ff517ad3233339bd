#pragma once
// The views' 2-D overlays drawn with OpenGL textures: the time label (a tag and the time
// of the shown data) and the colour legends of the particle types. The textures are
// made anew for every eye image; nothing is kept between frames.
//
// GUI thread only, inside a view's paint with its GL context current.
#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <vector>

#include "viewmodel/OverlayBox.h"

class ColorCurve_cls;
class OverlaySettings;
class wxBitmap;
class wxImage;

class OverlayDrawer : public OverlayBox {
public:
    OverlayDrawer(int width, int height, int left, int bottom);

    // White text on black: the tag and the time ("Not Defined" for -9999), in the
    // label's font, `scale` times as large (the bitmap is that many times the label's size).
    void RenderTimeText(double time, wxBitmap& bitmap, int scale = 1) const;
    // The pixel buffer from one image, or two stacked (the second below, same width):
    // black is fully transparent, every other colour opaque.
    void SetPixelsFromImages(const wxImage& first, const wxImage* second);
    // The buffer into the texture (clamped, linear), then the buffer is freed.
    void UploadTexture(GLuint texture);
    // The legend of one type into the texture at the box's size: the curve's colour bar
    // (its value range and a tenth beyond) under a tick ruler of its scale range. False,
    // with nothing made, without a curve or settings or for a box too small to hold both.
    // At a scale above 1 the texture has that many pixels for each of the box's, and the
    // bar, ticks and labels are drawn that many times as large.
    bool BuildLegendTexture(ColorCurve_cls* curve, GLuint texture, int scale = 1);

    OverlaySettings* settings = nullptr;
    std::vector<std::uint8_t> pixels;  // RGBA, rows top first, while a texture is made
    std::int32_t imageWidth = 0;
    std::int32_t imageHeight = 0;
    GLuint timeTexture = 0;
    std::array<GLuint, 4> legendTextures{};  // one per particle type
};

// The two drawers the views share: the time label's (box 240 x 36 at (20, 20)) and the
// legends' (240 x 36 at (20, 80)).
OverlayDrawer& TimeOverlayDrawer();
OverlayDrawer& LegendOverlayDrawer();
// The views' set-up: both drawers read these settings (null: they draw nothing).
void InitOverlayDrawers(OverlaySettings* settings);
// The views' GL start-up, with the context current: the five texture names.
void MakeOverlayTextures();

// The time label at its corner of a W x H viewport; time -9999: none defined. Nothing,
// and no GL state touched, when the label is switched off or the drawers are not set up.
// At a scale above 1 (a view on a desktop scaled by two) the label is laid out in the
// viewport's logical pixels (W / scale x H / scale) and drawn that many times as large:
// it looks as at scale 1. The drawers' boxes keep the logical layout.
void DrawTimeOverlay(double time, int viewportWidth, int viewportHeight, int scale = 1);
// The legends of the types shown, each coloured by its curve; the scale as above.
void DrawLegendOverlays(const std::array<ColorCurve_cls*, 4>& curves, int viewportWidth, int viewportHeight,
                        int scale = 1);
