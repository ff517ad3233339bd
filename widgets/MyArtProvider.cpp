#include "widgets/MyArtProvider.h"

#include "widgets/ArtIds.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// An icon is never this large; a bigger request is a caller's mistake, not a reason to
// allocate gigabytes.
constexpr long long kMaxScaledPixels = 1LL << 26;

}  // namespace

wxString DefaultIconFolder() {
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    return exe.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR) + "ICONS";
}

MyArtProvider::MyArtProvider() : MyArtProvider(DefaultIconFolder()) {}

MyArtProvider::MyArtProvider(const wxString& iconFolder) : iconFolder_(iconFolder) {
    FillTable();
    // Not installed yet, so the toolkit's own providers answer this.
    wxBitmap warning = wxArtProvider::GetBitmap(wxART_WARNING, wxART_FRAME_ICON);
    frameIconSize = warning.IsOk() ? warning.GetWidth() : -1;
}

// The toolkit's base destructor takes the provider off its list.
MyArtProvider::~MyArtProvider() = default;

void MyArtProvider::Add(const char* id, const char* file, int x, int y, int w, int h) {
    ArtEntry entry;
    entry.id = id;
    entry.file = file;
    entry.x = x;
    entry.y = y;
    entry.w = w;
    entry.h = h;
    entries_.push_back(entry);
}

void MyArtProvider::FillTable() {
    // Strips: the i-th id of a file sits at (i * w, 0).
    auto row = [this](const char* file, int w, int h, std::initializer_list<const char*> ids) {
        int i = 0;
        for (const char* id : ids) Add(id, file, i++ * w, 0, w, h);
    };
    auto whole = [this](const char* file, const char* id) { Add(id, file, -1, -1, -1, -1); };
    const char* dialogs = "Dialogs.png";

    row("PlayCtrls.png", 16, 16,
        {wxART_STARTPOINT, wxART_PLAY_BACK, wxART_STEP_BACKWARD, wxART_STEP_FORWARD, wxART_PLAY,
         wxART_ENDPOINT});
    Add(wxART_REPEAT, "PlayCtrls.png", 96, 0, 24, 16);
    row("leftCombined.png", 12, 12, {wxART_LEFT, wxART_LEFT_DISABLED, wxART_LEFT_HOVER});
    row("rightCombined.png", 12, 12, {wxART_RIGHT, wxART_RIGHT_DISABLED, wxART_RIGHT_HOVER});
    whole("ZoomOut.png", wxART_EXPAND_PLUS);
    whole("ZoomIm.png", wxART_EXPAND_MINUS);
    row("Graph.png", 20, 20, {wxART_GRAPH_N, wxART_GRAPH_P});
    row("openclose.png", 16, 16, {wxART_OPEN_FOLDER, wxART_CLOSE_FOLDER});
    row("Links.png", 12, 12, {wxART_LINKED, wxART_UNLINKED, wxART_LINK_D});
    row("expressions.png", 16, 16,
        {wxART_EXPRESSION, wxART_EXPRESSION_NOT, wxART_EXPRESSION_ERR});
    row("Kilroys.png", 12, 12, {wxART_KILROY_HERE, wxART_KILROY_THERE});
    Add(wxART_ZOOM_IN, "Zoom.png", 0, 0, 32, 16);
    Add(wxART_ZOOM_OUT, "Zoom.png", 0, 16, 32, 16);
    // The ids of Dialogs.png are registered next to the features that use them.
    Add(wxART_INPUT, dialogs, 32, 16, 16, 16);
    whole("Cancel.png", wxART_CANCEL);
    row("times.png", 12, 12, {wxART_TIME_P, wxART_TIME_N, wxART_TIME_D});
    row("eyes.png", 12, 12, {wxART_EYE_P, wxART_EYE_N});
    Add(wxART_CAMERA, dialogs, 0, 0, 16, 16);
    Add(wxART_LIGHT, dialogs, 48, 16, 16, 16);
    whole("SpotLight.png", wxART_SPOTLIGHT);
    whole("StereoGram.png", wxART_STEREOGRAM);
    whole("Color.png", wxART_COLOR);
    Add(wxART_PREFERENCE, dialogs, 48, 0, 16, 16);
    Add(wxART_POVRAY, dialogs, 0, 16, 16, 16);
    Add(wxART_TABLE, dialogs, 16, 16, 16, 16);
    Add(wxART_SCENE, dialogs, 16, 0, 16, 16);
    whole("Texture.png", wxART_TEXTURE);
    Add(wxART_PERIODIC, dialogs, 32, 0, 16, 16);
    row("UndoRedo.png", 16, 16, {wxART_REDO, wxART_UNDO});
    row("Copy.png", 16, 16, {wxART_COPY_TEXT, wxART_COPY_IMAGE});
    row("FileIcons.png", 16, 16, {wxART_OPEN, wxART_QUIT});
    {
        const char* show[] = {wxART_MESSAGE_ON,   wxART_MESSAGE_OFF,   wxART_ITEM_ON,
                              wxART_ITEM_OFF,     wxART_GRID_ON,       wxART_GRID_OFF,
                              wxART_NAVIGATOR_ON, wxART_NAVIGATOR_OFF, wxART_DATA_ON,
                              wxART_DATA_OFF};
        for (int i = 0; i < 10; ++i) Add(show[i], "ShowButtons.png", (i % 2) * 48, (i / 2) * 48, 48, 48);
    }
    row("split.png", 14, 14, {wxART_SPLIT_H, wxART_SPLIT_V, wxART_SPLIT_4});
    whole("ImgSequence.png", wxART_IMG_SEQ);
    whole("Particle.png", wxART_PARTICLE);
    whole("DragItem.png", wxART_DRAG_ITEM);
    row("SearchZoom.png", 54, 54, {wxART_SEARCH, wxART_ZOOM_PLUS, wxART_ZOOM_MINUS, wxART_ZOOM_AUTO});
    row("Snaps.png", 12, 12, {wxART_SNAP_TAKE, wxART_SNAP_SHOW, wxART_SNAP_SHOW_PUSHED});
    row("TimelineIcon.png", 9, 9,
        {wxART_TLICON_LINEAR_N, wxART_TLICON_STEP_N, wxART_TLICON_HERMITE_ADJ_N,
         wxART_TLICON_HERMITE_AUTO_N});
    // The fifth timeline cell starts one pixel early; the file is drawn to match.
    Add(wxART_TLICON_AUTO, "TimelineIcon.png", 35, 0, 9, 9);
}

wxBitmap MyArtProvider::CreateBitmap(const wxArtID& id, const wxArtClient& client,
                                     const wxSize& requested) {
    wxSize size = requested;
    if (client == wxART_FRAME_ICON) size = wxSize(frameIconSize, frameIconSize);
    if (size.x == 0 || size.y == 0) return wxNullBitmap;

    const ArtEntry* entry = nullptr;
    for (const ArtEntry& e : entries_) {
        if (e.id == id) {
            entry = &e;
            break;
        }
    }
    if (!entry) return wxNullBitmap;

    const wxString path = iconFolder_ + wxFILE_SEP_PATH + entry->file;
    wxImage image;
    {
        wxLogNull quiet;  // a missing icon goes to standard error, not into a message box
        if (!wxFileName::FileExists(path) || !image.LoadFile(path, wxBITMAP_TYPE_ANY)) {
            std::fprintf(stderr, "Icon file cannot be read: %s\n", path.utf8_str().data());
            return wxNullBitmap;
        }
    }

    wxImage icon = image;
    if (entry->w != -1 || entry->h != -1) {
        const wxRect cell(entry->x, entry->y, entry->w, entry->h);
        if (cell.x < 0 || cell.y < 0 || cell.width <= 0 || cell.height <= 0 ||
            cell.GetRight() >= image.GetWidth() || cell.GetBottom() >= image.GetHeight()) {
            std::fprintf(stderr, "Icon file too small for its cells: %s\n", path.utf8_str().data());
            return wxNullBitmap;
        }
        icon = image.GetSubImage(cell);
    }

    // A side left at -1 (or any negative value) is no size to scale to: such a request
    // gets the icon as it is, like the fully unspecified one.
    if (size.x < 0 || size.y < 0 || size == icon.GetSize()) return wxBitmap(icon);
    wxImage scaled = ScaleImageByArea(icon, size.x, size.y);
    if (!scaled.IsOk()) return wxNullBitmap;
    return wxBitmap(scaled);
}

wxImage ScaleImageByArea(const wxImage& sourceIn, int nw, int nh) {
    if (!sourceIn.IsOk() || nw <= 0 || nh <= 0) return wxImage();
    if (static_cast<long long>(nw) * nh > kMaxScaledPixels) return wxImage();

    wxImage source = sourceIn;
    if (source.HasMask() && !source.HasAlpha()) {
        source = sourceIn.Copy();
        source.InitAlpha();  // mask colour -> alpha 0, the rest 255, mask dropped
    }
    const int W = source.GetWidth();
    const int H = source.GetHeight();
    if (W <= 0 || H <= 0) return wxImage();
    const unsigned char* rgb = source.GetData();
    const unsigned char* alpha = source.HasAlpha() ? source.GetAlpha() : nullptr;

    // wxImage takes ownership of malloc'ed buffers; failing allocations give an invalid image.
    unsigned char* outRgb = static_cast<unsigned char*>(std::malloc(size_t(nw) * nh * 3));
    unsigned char* outAlpha = nullptr;
    if (alpha) outAlpha = static_cast<unsigned char*>(std::malloc(size_t(nw) * nh));
    if (!outRgb || (alpha && !outAlpha)) {
        std::free(outRgb);
        std::free(outAlpha);
        return wxImage();
    }

    // The aspect factor in single precision; the spans in double, so that even extreme
    // targets keep spans of non-zero length.
    const double f = (float(nw) / float(nh)) / (float(W) / float(H));
    const int channels = alpha ? 4 : 3;
    for (int y = 0; y < nh; ++y) {
        const double y0 = ((double(y) / nh - 0.5) * f + 0.5) * H;
        const double y1 = ((double(y + 1) / nh - 0.5) * f + 0.5) * H;
        // The span's parts above and below the source are bands: black and clear, they
        // only add weight (in one step, however wide the target makes them).
        const double inY0 = std::max(y0, 0.0);
        const double inY1 = std::min(y1, double(H));
        const double outside = std::max(0.0, std::min(y1, 0.0) - y0) + std::max(0.0, y1 - std::max(y0, double(H)));
        for (int x = 0; x < nw; ++x) {
            const double x0 = double(x) / nw * W;
            const double x1 = double(x + 1) / nw * W;
            double sum[4] = {0, 0, 0, 0};
            double weight = (x1 - x0) * outside;
            // Each step covers the part of one source row (column) inside the span, so
            // every row is weighted by how much of it the span covers.
            for (double sy = inY0; sy < inY1; sy = std::floor(sy) + 1.0) {
                const double wy = std::min(std::floor(sy) + 1.0, inY1) - sy;
                int r = int(sy);
                if (r >= H) r = H - 1;
                for (double sx = x0; sx < x1; sx = std::floor(sx) + 1.0) {
                    const double wx = std::min(std::floor(sx) + 1.0, x1) - sx;
                    int c = int(sx);
                    if (c >= W) c = W - 1;
                    const double wxy = wx * wy;
                    const size_t p = size_t(r) * W + c;
                    weight += wxy;
                    sum[0] += rgb[p * 3 + 0] * wxy;
                    sum[1] += rgb[p * 3 + 1] * wxy;
                    sum[2] += rgb[p * 3 + 2] * wxy;
                    if (alpha) sum[3] += alpha[p] * wxy;
                }
            }
            const size_t q = size_t(y) * nw + x;
            for (int ch = 0; ch < channels; ++ch) {
                double v = weight > 0 ? sum[ch] / weight : 0.0;
                if (v > 255.0) v = 255.0;
                const unsigned char out = static_cast<unsigned char>(v);
                if (ch < 3) outRgb[q * 3 + ch] = out;
                else outAlpha[q] = out;
            }
        }
    }

    wxImage result(nw, nh, outRgb, false);
    if (outAlpha) result.SetAlpha(outAlpha, false);
    return result;
}
