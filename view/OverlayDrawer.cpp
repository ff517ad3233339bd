/*
 * Renders the time label and the colour legends into wx bitmaps, turns those into RGBA textures
 * and draws them as quads over the view. Each kind has one shared OverlayDrawer, whose box is
 * rewritten for the layout at hand. Bitmaps pass through SetPixelsFromImages and UploadTexture
 * before a quad shows them between BeginOrtho2D and EndOrtho2D. InitOverlayDrawers has to supply
 * the settings and MakeOverlayTextures the texture names beforehand. Layout is in logical pixels,
 * multiplied by the scale for the bitmaps and quads.
 */
#include "view/OverlayDrawer.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <algorithm>

#include "core/NumberFormat.h"
#include "params/Tics.h"
#include "render/ColorCurve.h"
#include "view/GLDrawUtil.h"
#include "viewmodel/OverlaySettings.h"
#include "widgets/ColorCurveGradient.h"
#include "widgets/TicsDC.h"

namespace {

constexpr int kLabelBitmapWidth = 260;
constexpr int kLabelBitmapHeight = 40;

// Built on the first call, so the drawer exists whichever function asks for it first.
OverlayDrawer& TimeDrawer() {
    static OverlayDrawer drawer(240, 36, 20, 20);
    return drawer;
}

OverlayDrawer& LegendDrawer() {
    static OverlayDrawer drawer(240, 36, 20, 80);
    return drawer;
}

// Values from 7 up have no entry here; RenderTimeText then sets the custom face name on top of the
// default family.
wxFontFamily LabelFamily(std::uint32_t family) {
    static const wxFontFamily kFamilies[7] = {wxFONTFAMILY_DEFAULT, wxFONTFAMILY_DECORATIVE, wxFONTFAMILY_ROMAN,
                                              wxFONTFAMILY_SCRIPT,  wxFONTFAMILY_SWISS,      wxFONTFAMILY_MODERN,
                                              wxFONTFAMILY_TELETYPE};
    return family < 7 ? kFamilies[family] : wxFONTFAMILY_DEFAULT;
}

// One quad over the box's rectangle; texture row 0 (the image's top) at the top edge.
void DrawTexturedQuad(int left, int bottom, int right, int top) {
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2i(left, bottom);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2i(right, bottom);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2i(right, top);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2i(left, top);
    glEnd();
}

}  // namespace

OverlayDrawer::OverlayDrawer(int width, int height, int left, int bottom) {
    boxWidth = width;
    boxHeight = height;
    x = left;
    y = bottom;
}

void OverlayDrawer::RenderTimeText(double time, wxBitmap& bitmap, int scale) const {
    if (!settings) return;
    wxMemoryDC dc(bitmap);
    if (scale > 1) dc.SetUserScale(scale, scale);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    const std::uint32_t family = settings->OverLayTimeFontFamily.value;
    wxFontInfo info(settings->OverLayTimeFontPoint.value);
    info.Family(LabelFamily(family)).Style(wxFONTSTYLE_NORMAL).Weight(300).Underlined(false);
    if (family >= 7) info.FaceName(wxString::FromUTF8(settings->OverLayTimeCustomFont.valueText));
    dc.SetFont(wxFont(info));
    dc.SetTextForeground(*wxWHITE);
    dc.DrawText(wxString::FromUTF8(settings->TimeText(time)), 0, 0);
    // The bitmap must leave the device context before the caller converts it to an image.
    dc.SelectObject(wxNullBitmap);
}

// Both images must have the same width: the buffer is sized by the first one's, while each image
// copies its own pixel count. Ruler and bar of a 240 x 36 legend need 240 * (13 + 19) * 4 = 30720
// bytes.
void OverlayDrawer::SetPixelsFromImages(const wxImage& first, const wxImage* second) {
    imageWidth = first.GetWidth();
    imageHeight = first.GetHeight() + (second ? second->GetHeight() : 0);
    pixels.assign(static_cast<size_t>(imageWidth) * static_cast<size_t>(imageHeight) * 4, 0);
    std::uint8_t* out = pixels.data();
    for (const wxImage* image : {&first, second}) {
        if (!image || !image->IsOk()) continue;
        const std::uint8_t* rgb = image->GetData();
        const size_t count = static_cast<size_t>(image->GetWidth()) * static_cast<size_t>(image->GetHeight());
        for (size_t i = 0; i < count; ++i, rgb += 3, out += 4) {
            out[0] = rgb[0];
            out[1] = rgb[1];
            out[2] = rgb[2];
            // Only exact black is cut out, so dark shades of a colour bar stay: (0, 0, 0) gets
            // alpha 0, (1, 0, 0) gets 255.
            out[3] = (rgb[0] | rgb[1] | rgb[2]) == 0 ? 0 : 255;
        }
    }
}

void OverlayDrawer::UploadTexture(GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, imageWidth, imageHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<std::uint8_t>().swap(pixels);
    imageWidth = 0;
    imageHeight = 0;
}

bool OverlayDrawer::BuildLegendTexture(ColorCurve_cls* curve, GLuint texture, int scale) {
    if (!curve || !settings) return false;
    // Truncated, so the two parts may fall short of the box: height 36 gives 19 + 13 = 32 rows,
    // which the quad stretches to 36. A height of 2 leaves the ruler 0 rows and the function
    // returns false.
    const int barHeight = static_cast<int>(boxHeight * 0.55);
    const int rulerHeight = static_cast<int>(boxHeight * 0.38);
    if (boxWidth <= 0 || barHeight <= 0 || rulerHeight <= 0) return false;
    // The bar shows the value range and a tenth beyond its maximum, as the ruler does.
    constexpr float kSpan = 1.1f;
    // Drawn in the box's pixels, each `scale` pixels of the bitmaps each way.
    scale = std::max(1, scale);
    const auto scaled = [scale](wxMemoryDC& dc) {
        if (scale > 1) dc.SetUserScale(scale, scale);
    };

    wxBitmap bar(boxWidth * scale, barHeight * scale, 24);
    {
        wxMemoryDC dc(bar);
        scaled(dc);
        // What the bar leaves (its outline's outer half at a scale above 1) is transparent.
        dc.SetBackground(*wxBLACK_BRUSH);
        curve->gradientMinimum = 0.0f;
        curve->gradientMaximum = kSpan;
        DCGradientCanvas canvas(dc);
        curve->DrawGradient(canvas, false, {0, 0, boxWidth, barHeight}, 0,
                            settings->OverLayLegendIgnoreAlphe.value == 1);
        // The range lies on the curve object itself, so it outlasts this call; it is left at 0 to
        // 1 for the next user, whatever it was before.
        curve->gradientMinimum = 0.0f;
        curve->gradientMaximum = 1.0f;
        dc.SelectObject(wxNullBitmap);
    }
    wxBitmap ruler(boxWidth * scale, rulerHeight * scale, 24);
    {
        wxMemoryDC dc(ruler);
        scaled(dc);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        if (settings->OverLayLegendIgnoreTics.value != 1) {
            Tics_cls tics(false);
            // The same span as the bar, so that ticks stand over their colours: in a 240 wide box
            // the curve's maximum is at 240 / 1.1, about pixel 218.
            tics.viewX0 = 0.0f;
            tics.viewX1 = kSpan;
            float minimum = curve->ScalingMin.value, maximum = curve->ScalingMax.value;
            // -1: the drawing pass's frame and times.
            curve->EvalScaleExpression(minimum, maximum, -1, -1.0, -1.0);
            tics.SetRange(boxWidth, rulerHeight, minimum, maximum, 1);
            // Black is transparent on the picture: white ticks, grey minor ones.
            tics.backgroundColour = TicsColour{0, 0, 0};
            tics.majorColour = TicsColour{255, 255, 255};
            tics.minorColour = TicsColour{192, 192, 192};
            TicsDC canvas(dc);
            tics.Draw(canvas);
        }
        dc.SelectObject(wxNullBitmap);
    }
    const wxImage barImage = bar.ConvertToImage();
    // The ruler comes first and so ends up above the bar, as the first rows are drawn at the
    // quad's top.
    SetPixelsFromImages(ruler.ConvertToImage(), &barImage);
    UploadTexture(texture);
    return true;
}

OverlayDrawer& TimeOverlayDrawer() { return TimeDrawer(); }
OverlayDrawer& LegendOverlayDrawer() { return LegendDrawer(); }

void InitOverlayDrawers(OverlaySettings* settings) {
    // The boxes start over; texture names the GL start-up made stay.
    static_cast<OverlayBox&>(TimeDrawer()) = OverlayDrawer(240, 36, 20, 20);
    static_cast<OverlayBox&>(LegendDrawer()) = OverlayDrawer(240, 36, 20, 80);
    TimeDrawer().settings = settings;
    LegendDrawer().settings = settings;
}

void MakeOverlayTextures() {
    if (TimeDrawer().timeTexture == 0) glGenTextures(1, &TimeDrawer().timeTexture);
    // The four names are made together, so the first one tells for all; a second call makes none.
    if (LegendDrawer().legendTextures[0] == 0) glGenTextures(4, LegendDrawer().legendTextures.data());
}

void DrawTimeOverlay(double time, int viewportWidth, int viewportHeight, int scale) {
    OverlayDrawer& drawer = TimeDrawer();
    if (!drawer.settings || drawer.timeTexture == 0) return;
    const std::uint32_t corner = drawer.settings->OverLayTimePos.value;
    if (corner == 4) return;
    scale = std::max(1, scale);

    wxBitmap bitmap(kLabelBitmapWidth * scale, kLabelBitmapHeight * scale, 24);
    drawer.RenderTimeText(time, bitmap, scale);
    drawer.SetPixelsFromImages(bitmap.ConvertToImage(), nullptr);
    drawer.UploadTexture(drawer.timeTexture);

    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // The label is added to the picture, so white text brightens whatever lies below it.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    BeginOrtho2D(viewportWidth, viewportHeight);
    // Placed as a 240 x 36 box, drawn 260 wide: a label on the right ends at the edge.
    drawer.boxWidth = 240;
    drawer.boxHeight = 36;
    drawer.PlaceBox(corner, 0, viewportWidth / scale, viewportHeight / scale);
    glDisable(GL_DEPTH_TEST);
    const int x = drawer.x * scale, y = drawer.y * scale;
    // 14 below and 26 above the box's y match the bitmap's 40 rows: at y = 20 and scale 2 the quad
    // runs from 12 to 92, 80 pixels for 80 rows.
    DrawTexturedQuad(x, y - 14 * scale, x + kLabelBitmapWidth * scale, y + 26 * scale);
    EndOrtho2D();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

void DrawLegendOverlays(const std::array<ColorCurve_cls*, 4>& curves, int viewportWidth, int viewportHeight,
                        int scale) {
    OverlayDrawer& drawer = LegendDrawer();
    if (!drawer.settings) return;
    scale = std::max(1, scale);
    // Laid out in the viewport's logical pixels.
    const int width = viewportWidth / scale, height = viewportHeight / scale;
    const std::vector<LegendPlacement> placements = PlaceLegends(*drawer.settings, drawer, width, height);
    drawer.SetLegendSize(width, height);

    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    BeginOrtho2D(viewportWidth, viewportHeight);
    for (const LegendPlacement& legend : placements) {
        // Only the OverlayBox part is assigned, so settings and texture names stay.
        // BuildLegendTexture reads its size from this box, and legend.type must be 0 to 3, as it
        // indexes curves and textures alike.
        static_cast<OverlayBox&>(drawer) = legend.box;
        if (!drawer.BuildLegendTexture(curves[legend.type], drawer.legendTextures[legend.type], scale)) continue;
        glDisable(GL_DEPTH_TEST);
        DrawTexturedQuad(drawer.x * scale, drawer.y * scale, (drawer.x + drawer.boxWidth) * scale,
                         (drawer.y + drawer.boxHeight) * scale);
    }
    EndOrtho2D();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}
