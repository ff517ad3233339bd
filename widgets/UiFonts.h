#pragma once
// The fonts every window uses, sized from the screen resolution once at start-up
// (SetupFontsAtStartUp). Point sizes are whole numbers of points
// that keep the same pixel height on every screen: 864 / ScreenPPI points is 12 logical
// pixels (24 device pixels on a desktop scaled by two).
//
//   0  864 / PPI, the toolkit's GUI face: frame, dialogs, forms, lists, TextPixelWidth
//   1 1152 / PPI, the toolkit's GUI face: view control bars, play control
//   2  864 / PPI, default face      3 1152 / PPI, default face
//   4 1536 / PPI   5 2304 / PPI   6 3456 / PPI   7 4608 / PPI (default face; axis labels)
#include <wx/string.h>

#include <cstdint>
#include <string>

class wxFont;

// UiFonts[0] .. UiFonts[7]; empty fonts until start-up sets them.
extern wxFont* const UiFonts;
constexpr int kUiFontCount = 8;

// The screen's horizontal pixels per inch, in the toolkit's logical pixels (on a desktop
// scaled by two, half the device pixels the screen reports); 0 until start-up reads it.
extern std::int32_t ScreenPPI;

// The core's font step, before any window is made: the eight fonts from the screen
// resolution, then the font catalogue (FontCatalog::Load).
void SetupFontsAtStartUp();

// The screen's horizontal resolution in logical pixels per inch, read now.
int ReadScreenPPI();
// Sets the eight fonts from ReadScreenPPI.
void SetupUiFonts();
// The same for a given resolution (a resolution of 0 or less counts as 96).
void SetupUiFontsForPPI(int ppi);

// The default font of some panels: 768 / ScreenPPI points in the toolkit's GUI face.
void MakeDefaultFont(wxFont& font);

// Width in pixels of the text in UiFonts[0] on the screen.
std::int32_t TextPixelWidth(const wxString& text);

// The toolkit's default GUI face name, which stands in for the program's own UI face.
wxString UiFaceName();

// The toolkit's default GUI face at 24 points, in the toolkit's own font description
// (the default font of text labels in the scene).
std::string DefaultLabelFontDesc();
