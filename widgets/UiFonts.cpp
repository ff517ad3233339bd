/*
 * Builds the shared font table from the screen resolution and answers questions about the default
 * face and text widths. Set-up stores the resolution in ScreenPPI, which MakeDefaultFont reads
 * later, so it has to run before that call for the size to follow the screen.
 */
#include "widgets/UiFonts.h"

#include "core/FontCatalog.h"
#include "core/ScreenScale.h"

#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/font.h>
#include <wx/settings.h>

namespace {

wxFont gUiFonts[kUiFontCount];

// Divided by the resolution these give points: at 96 PPI, 864 is 9 points, or 12 pixels, and 1152
// is 12 points, or 16 pixels.
constexpr int kSizeNumerators[kUiFontCount] = {864, 1152, 864, 1152, 1536, 2304, 3456, 4608};

wxFont MakeFont(int numerator, int ppi, const wxString& face) {
    wxFontInfo info(UiFontPoints(numerator, ppi));
    info.Family(wxFONTFAMILY_DEFAULT).Style(wxFONTSTYLE_NORMAL).Weight(wxFONTWEIGHT_NORMAL).Underlined(false);
    // Without a face name the toolkit picks one from the family.
    if (!face.empty()) info.FaceName(face);
    return wxFont(info);
}

}  // namespace

wxFont* const UiFonts = gUiFonts;
std::int32_t ScreenPPI = 0;

wxString UiFaceName() { return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName(); }

void SetupUiFontsForPPI(int ppi) {
    ScreenPPI = ppi;
    const wxString face = UiFaceName();
    for (int i = 0; i < kUiFontCount; ++i) {
        gUiFonts[i] = MakeFont(kSizeNumerators[i], ppi, i < 2 ? face : wxString());
    }
}

int ReadScreenPPI() {
    // The screen reports device pixels; widgets and fonts are sized in the toolkit's logical
    // ones, which a scaled desktop draws larger: the fonts then keep their size beside them.
    wxScreenDC dc;
    // A screen reporting 192 at a scale factor of 2 counts as 96.
    return LogicalPPI(dc.GetPPI().x, wxDisplay().GetScaleFactor());
}

void SetupUiFonts() { SetupUiFontsForPPI(ReadScreenPPI()); }

void SetupFontsAtStartUp() {
    SetupUiFonts();
    FontCatalog::Load();
}

void MakeDefaultFont(wxFont& font) { font = MakeFont(768, ScreenPPI, UiFaceName()); }

std::int32_t TextPixelWidth(const wxString& text) {
    wxScreenDC dc;
    // Before set-up the table's font is not valid, so the width is measured in the toolkit's
    // normal font.
    dc.SetFont(gUiFonts[0].IsOk() ? gUiFonts[0] : *wxNORMAL_FONT);
    wxCoord width = 0, height = 0;
    dc.GetTextExtent(text, &width, &height);
    return width;
}

std::string DefaultLabelFontDesc() {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(24);
    return font.GetNativeFontInfoUserDesc().utf8_string();
}
