#pragma once
// The program's icons: art ids (widgets/ArtIds.h) answered from the PNG files in ICONS/
// next to the executable. Most files are strips or grids of equally sized cells, one icon
// per cell; some hold one icon each. Ids the table does not know fall through to the
// toolkit's own providers. Nothing is cached here: the toolkit caches every answer per
// (id, client, size), so each file is read once per distinct request.
#include <wx/artprov.h>
#include <wx/image.h>

#include <vector>

// One row of the provider's table. A cell size of (-1, -1) means the whole file.
struct ArtEntry {
    wxString id;
    wxString file;   // relative to the icon folder
    int x = -1, y = -1;
    int w = -1, h = -1;
};

class MyArtProvider : public wxArtProvider {
public:
    // Icons from ICONS/ next to the executable.
    MyArtProvider();
    // Icons from another folder (tests, tools).
    explicit MyArtProvider(const wxString& iconFolder);
    ~MyArtProvider() override;

    // The answer to one request; invalid for an unknown id, a zero size or an icon file
    // that cannot be read. Public so that the cells can be checked without the cache.
    wxBitmap CreateBitmap(const wxArtID& id, const wxArtClient& client,
                          const wxSize& size) override;

    // The table in registration (search) order.
    const std::vector<ArtEntry>& Entries() const { return entries_; }
    const wxString& IconFolder() const { return iconFolder_; }

    // The square size served for the frame-icon client: the width of the toolkit's stock
    // warning icon for that client, -1 when there is none.
    int frameIconSize = -1;

private:
    void FillTable();
    void Add(const char* id, const char* file, int x, int y, int w, int h);

    std::vector<ArtEntry> entries_;
    wxString iconFolder_;
};

// ICONS/ next to the executable (no separator at the end).
wxString DefaultIconFolder();

// Area-averaging resize to width x height. The full source width is always used;
// vertically the source is scaled about its centre by the ratio of the two aspect ratios,
// so a relatively wider target gets black (transparent, where the source has alpha) bands
// above and below, a relatively narrower one loses the source's top and bottom. A mask
// colour becomes alpha first. Invalid when the source is invalid, a target side is not
// positive or the pixels cannot be allocated.
wxImage ScaleImageByArea(const wxImage& source, int width, int height);
