// The art provider against the icon files: every id gives the pixels of its cell, the
// specified quirks hold (the early fifth timeline cell, the bands of a wider request,
// the frame-icon size, invalid answers), and the resize averages areas.
#include "widgets/ArtIds.h"
#include "widgets/MyArtProvider.h"

#include "tests/support/TestSupport.h"
#include "WidgetTestHelpers.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks the icons of a MyArtProvider by getting the same picture along two paths. Cut reads a
// rectangle straight from the icon file, Icon asks the provider for a bitmap, and ImageDifference
// reports the first pixel where they disagree. The table of ids, files and rectangles is separate
// from the provider's own Entries, so an error in one shows against the other. Later tests push a
// provider on the process-wide wxArtProvider stack and pop it again, read drawn icons back, supply
// damaged files, and call ScaleImageByArea on images whose averages can be worked out by hand.
struct Cell {
    const char* id;
    const char* file;
    // Pixel rectangle within the file. CellOf decides for the whole file by a negative w alone.
    int x, y, w, h;  // -1: the whole file
};

// The cells as the icon table gives them.
const std::vector<Cell>& SpecifiedCells() {
    // Static, so the references CellFor returns and the pointers CellsOfOneFileDiffer collects
    // stay valid.
    static const std::vector<Cell> cells = {
        {wxART_STARTPOINT, "PlayCtrls.png", 0, 0, 16, 16},
        {wxART_PLAY_BACK, "PlayCtrls.png", 16, 0, 16, 16},
        {wxART_STEP_BACKWARD, "PlayCtrls.png", 32, 0, 16, 16},
        {wxART_STEP_FORWARD, "PlayCtrls.png", 48, 0, 16, 16},
        {wxART_PLAY, "PlayCtrls.png", 64, 0, 16, 16},
        {wxART_ENDPOINT, "PlayCtrls.png", 80, 0, 16, 16},
        {wxART_REPEAT, "PlayCtrls.png", 96, 0, 24, 16},
        {wxART_LEFT, "leftCombined.png", 0, 0, 12, 12},
        {wxART_LEFT_DISABLED, "leftCombined.png", 12, 0, 12, 12},
        {wxART_LEFT_HOVER, "leftCombined.png", 24, 0, 12, 12},
        {wxART_RIGHT, "rightCombined.png", 0, 0, 12, 12},
        {wxART_RIGHT_DISABLED, "rightCombined.png", 12, 0, 12, 12},
        {wxART_RIGHT_HOVER, "rightCombined.png", 24, 0, 12, 12},
        {wxART_EXPAND_PLUS, "ZoomOut.png", -1, -1, -1, -1},
        {wxART_EXPAND_MINUS, "ZoomIm.png", -1, -1, -1, -1},
        {wxART_GRAPH_N, "Graph.png", 0, 0, 20, 20},
        {wxART_GRAPH_P, "Graph.png", 20, 0, 20, 20},
        {wxART_OPEN_FOLDER, "openclose.png", 0, 0, 16, 16},
        {wxART_CLOSE_FOLDER, "openclose.png", 16, 0, 16, 16},
        {wxART_LINKED, "Links.png", 0, 0, 12, 12},
        {wxART_UNLINKED, "Links.png", 12, 0, 12, 12},
        {wxART_LINK_D, "Links.png", 24, 0, 12, 12},
        {wxART_EXPRESSION, "expressions.png", 0, 0, 16, 16},
        {wxART_EXPRESSION_NOT, "expressions.png", 16, 0, 16, 16},
        {wxART_EXPRESSION_ERR, "expressions.png", 32, 0, 16, 16},
        {wxART_KILROY_HERE, "Kilroys.png", 0, 0, 12, 12},
        {wxART_KILROY_THERE, "Kilroys.png", 12, 0, 12, 12},
        {wxART_ZOOM_IN, "Zoom.png", 0, 0, 32, 16},
        {wxART_ZOOM_OUT, "Zoom.png", 0, 16, 32, 16},
        {wxART_CAMERA, "Dialogs.png", 0, 0, 16, 16},
        {wxART_SCENE, "Dialogs.png", 16, 0, 16, 16},
        {wxART_PERIODIC, "Dialogs.png", 32, 0, 16, 16},
        {wxART_PREFERENCE, "Dialogs.png", 48, 0, 16, 16},
        {wxART_POVRAY, "Dialogs.png", 0, 16, 16, 16},
        {wxART_TABLE, "Dialogs.png", 16, 16, 16, 16},
        {wxART_INPUT, "Dialogs.png", 32, 16, 16, 16},
        {wxART_LIGHT, "Dialogs.png", 48, 16, 16, 16},
        {wxART_CANCEL, "Cancel.png", -1, -1, -1, -1},
        {wxART_TIME_P, "times.png", 0, 0, 12, 12},
        {wxART_TIME_N, "times.png", 12, 0, 12, 12},
        {wxART_TIME_D, "times.png", 24, 0, 12, 12},
        {wxART_EYE_P, "eyes.png", 0, 0, 12, 12},
        {wxART_EYE_N, "eyes.png", 12, 0, 12, 12},
        {wxART_SPOTLIGHT, "SpotLight.png", -1, -1, -1, -1},
        {wxART_STEREOGRAM, "StereoGram.png", -1, -1, -1, -1},
        {wxART_COLOR, "Color.png", -1, -1, -1, -1},
        {wxART_TEXTURE, "Texture.png", -1, -1, -1, -1},
        {wxART_REDO, "UndoRedo.png", 0, 0, 16, 16},
        {wxART_UNDO, "UndoRedo.png", 16, 0, 16, 16},
        {wxART_COPY_TEXT, "Copy.png", 0, 0, 16, 16},
        {wxART_COPY_IMAGE, "Copy.png", 16, 0, 16, 16},
        {wxART_OPEN, "FileIcons.png", 0, 0, 16, 16},
        {wxART_QUIT, "FileIcons.png", 16, 0, 16, 16},
        {wxART_MESSAGE_ON, "ShowButtons.png", 0, 0, 48, 48},
        {wxART_MESSAGE_OFF, "ShowButtons.png", 48, 0, 48, 48},
        {wxART_ITEM_ON, "ShowButtons.png", 0, 48, 48, 48},
        {wxART_ITEM_OFF, "ShowButtons.png", 48, 48, 48, 48},
        {wxART_GRID_ON, "ShowButtons.png", 0, 96, 48, 48},
        {wxART_GRID_OFF, "ShowButtons.png", 48, 96, 48, 48},
        {wxART_NAVIGATOR_ON, "ShowButtons.png", 0, 144, 48, 48},
        {wxART_NAVIGATOR_OFF, "ShowButtons.png", 48, 144, 48, 48},
        {wxART_DATA_ON, "ShowButtons.png", 0, 192, 48, 48},
        {wxART_DATA_OFF, "ShowButtons.png", 48, 192, 48, 48},
        {wxART_SPLIT_H, "split.png", 0, 0, 14, 14},
        {wxART_SPLIT_V, "split.png", 14, 0, 14, 14},
        {wxART_SPLIT_4, "split.png", 28, 0, 14, 14},
        {wxART_IMG_SEQ, "ImgSequence.png", -1, -1, -1, -1},
        {wxART_PARTICLE, "Particle.png", -1, -1, -1, -1},
        {wxART_DRAG_ITEM, "DragItem.png", -1, -1, -1, -1},
        {wxART_SEARCH, "SearchZoom.png", 0, 0, 54, 54},
        {wxART_ZOOM_PLUS, "SearchZoom.png", 54, 0, 54, 54},
        {wxART_ZOOM_MINUS, "SearchZoom.png", 108, 0, 54, 54},
        {wxART_ZOOM_AUTO, "SearchZoom.png", 162, 0, 54, 54},
        {wxART_SNAP_TAKE, "Snaps.png", 0, 0, 12, 12},
        {wxART_SNAP_SHOW, "Snaps.png", 12, 0, 12, 12},
        {wxART_SNAP_SHOW_PUSHED, "Snaps.png", 24, 0, 12, 12},
        {wxART_TLICON_LINEAR_N, "TimelineIcon.png", 0, 0, 9, 9},
        {wxART_TLICON_STEP_N, "TimelineIcon.png", 9, 0, 9, 9},
        {wxART_TLICON_HERMITE_ADJ_N, "TimelineIcon.png", 18, 0, 9, 9},
        {wxART_TLICON_HERMITE_AUTO_N, "TimelineIcon.png", 27, 0, 9, 9},
        {wxART_TLICON_AUTO, "TimelineIcon.png", 35, 0, 9, 9},
    };
    return cells;
}

// RGBA of one pixel; images without alpha are opaque.
struct Rgba {
    // Ints rather than bytes, so differences can go negative, sums can pass 255, and failure
    // messages print numbers instead of characters.
    int r, g, b, a;
};

// Looks at the alpha channel only, not at a mask colour. x and y must lie inside the image.
Rgba PixelOf(const wxImage& image, int x, int y) {
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y),
            image.HasAlpha() ? image.GetAlpha(x, y) : 255};
}

// Differences of two images as text ("" when equal). Colour is compared only where the
// pixel is not fully transparent: a clear pixel has no colour worth keeping.
std::string ImageDifference(const wxImage& expected, const wxImage& actual, int tolerance = 0) {
    // Two invalid images count as different, so a missing file together with an empty answer from
    // the provider cannot pass as a match.
    if (!expected.IsOk() || !actual.IsOk()) return "invalid image";
    // Sizes must agree before the loop, which reads both images at the same coordinates.
    if (expected.GetSize() != actual.GetSize()) {
        return "size " + std::to_string(actual.GetWidth()) + "x" + std::to_string(actual.GetHeight()) +
               ", expected " + std::to_string(expected.GetWidth()) + "x" +
               std::to_string(expected.GetHeight());
    }
    for (int y = 0; y < expected.GetHeight(); ++y) {
        for (int x = 0; x < expected.GetWidth(); ++x) {
            const Rgba e = PixelOf(expected, x, y);
            const Rgba a = PixelOf(actual, x, y);
            bool same = std::abs(e.a - a.a) <= tolerance;
            // Asking only for the expected alpha is enough: where the expected pixel is clear and
            // the actual one is not, the alpha comparison above has already failed it, up to the
            // tolerance.
            if (e.a > 0 && (std::abs(e.r - a.r) > tolerance || std::abs(e.g - a.g) > tolerance ||
                            std::abs(e.b - a.b) > tolerance)) {
                same = false;
            }
            if (!same) {
                char text[160];
                std::snprintf(text, sizeof text, "pixel (%d, %d): %d %d %d %d, expected %d %d %d %d", x,
                              y, a.r, a.g, a.b, a.a, e.r, e.g, e.b, e.a);
                return text;
            }
        }
    }
    return "";
}

// A failed load is not reported here: wxLogNull silences the toolkit's log messages until the
// function returns, and the image simply stays invalid, which callers test with IsOk. Loading
// needs a PNG handler registered with wxImage beforehand.
wxImage LoadPng(const wxString& path) {
    wxLogNull quiet;
    wxImage image;
    image.LoadFile(path, wxBITMAP_TYPE_PNG);
    return image;
}

wxImage CellOf(const wxString& folder, const Cell& cell) {
    wxImage file = LoadPng(folder + "/" + cell.file);
    // An unreadable file is handed back as it is, because GetSubImage needs a valid image.
    if (!file.IsOk() || cell.w < 0) return file;
    return file.GetSubImage(wxRect(cell.x, cell.y, cell.w, cell.h));
}

// GoogleTest builds a new fixture for each test, so no test sees a provider that another one has
// used.
class ArtProviderTest : public ::testing::Test {
protected:
    MyArtProvider provider;  // icons next to the test program, as in the program

    // Calls CreateBitmap directly instead of the static wxArtProvider::GetBitmap, so neither the
    // provider stack nor the toolkit's bitmap cache takes part. The default size of (-1, -1) asks
    // for the icon at its own size.
    wxImage Icon(const wxString& id, wxSize size = wxSize(-1, -1), const wxString& client = wxART_OTHER) {
        wxBitmap bitmap = provider.CreateBitmap(id, client, size);
        // An invalid bitmap must not be converted; the empty wxImage returned instead makes
        // ImageDifference answer "invalid image".
        return bitmap.IsOk() ? bitmap.ConvertToImage() : wxImage();
    }
    wxImage Cut(const Cell& cell) { return CellOf(provider.IconFolder(), cell); }
    const Cell& CellFor(const char* id) {
        for (const Cell& cell : SpecifiedCells()) {
            // The std::string makes this compare characters; two const char pointers would be
            // compared by address.
            if (std::string(cell.id) == id) return cell;
        }
        // ADD_FAILURE marks the test as failed but does not stop it, so a valid reference still
        // has to be returned.
        ADD_FAILURE() << "no cell for " << id;
        return SpecifiedCells().front();
    }
};

TEST_F(ArtProviderTest, IconFolderIsNextToTheExecutable) {
    // wxFileName takes the last path component as the name, so this also requires that the folder
    // comes without a trailing separator.
    EXPECT_EQ(wxFileName(provider.IconFolder()).GetFullName(), "ICONS");
    EXPECT_TRUE(wxFileName::DirExists(provider.IconFolder()));
}

TEST_F(ArtProviderTest, TableHoldsEightyOneDistinctIdsInThirtyFiles) {
    const auto& entries = provider.Entries();
    EXPECT_EQ(entries.size(), 81u);
    std::set<wxString> ids, files;
    for (const ArtEntry& e : entries) {
        // insert reports false in second when the id is already in the set, which names the
        // duplicate. Files may repeat, so for them only the number of distinct names is checked
        // below.
        EXPECT_TRUE(ids.insert(e.id).second) << "twice: " << e.id;
        files.insert(e.file);
    }
    EXPECT_EQ(files.size(), 30u);
    EXPECT_TRUE(files.count("PlayCtrls.png"));
    // The Dialogs.png ids sit next to their users in the search order.
    auto indexOf = [&](const char* id) {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].id == id) return int(i);
        // An id that is not found cannot slip through the neighbour checks: a missing left
        // neighbour gives -1 + 1 = 0, and index 0 is required to be wxART_STARTPOINT.
        return -1;
    };
    // This order differs from SpecifiedCells, where these ids stand with the other Dialogs.png
    // cells, so the two tables must be matched by id and not by position.
    EXPECT_EQ(indexOf(wxART_INPUT), indexOf(wxART_ZOOM_OUT) + 1);
    EXPECT_EQ(indexOf(wxART_CAMERA), indexOf(wxART_EYE_N) + 1);
    EXPECT_EQ(indexOf(wxART_PERIODIC), indexOf(wxART_TEXTURE) + 1);
    EXPECT_EQ(indexOf(wxART_STARTPOINT), 0);
    EXPECT_EQ(indexOf(wxART_TLICON_AUTO), 80);
}

// Every id at its own size gives exactly the pixels of its cell read from the file.
TEST_F(ArtProviderTest, EveryIdGivesItsCell) {
    // Keeps the loop from quietly covering fewer icons when a row is dropped from the table.
    ASSERT_EQ(SpecifiedCells().size(), 81u);
    for (const Cell& cell : SpecifiedCells()) {
        // Adds the id to every failure message inside this pass of the loop.
        SCOPED_TRACE(cell.id);
        const wxImage expected = Cut(cell);
        ASSERT_TRUE(expected.IsOk()) << cell.file;
        EXPECT_EQ(ImageDifference(expected, Icon(cell.id)), "");
        // The own size asked for explicitly is the same picture, not a resize.
        EXPECT_EQ(ImageDifference(expected, Icon(cell.id, expected.GetSize())), "");
    }
}

// Guards the check above: the cells of one file all differ, so a wrong cell would show.
TEST_F(ArtProviderTest, CellsOfOneFileDiffer) {
    std::map<std::string, std::vector<const Cell*>> byFile;
    for (const Cell& cell : SpecifiedCells()) byFile[cell.file].push_back(&cell);
    for (auto& [file, cells] : byFile) {
        for (size_t i = 0; i < cells.size(); ++i) {
            const wxImage a = Cut(*cells[i]);
            // An invalid cut would count as different in the comparison below, since
            // ImageDifference returns a text for it; the width check brings it to light.
            EXPECT_GT(a.GetWidth(), 0) << file;
            for (size_t j = i + 1; j < cells.size(); ++j) {
                const wxImage b = Cut(*cells[j]);
                // Cells of unequal size cannot be confused, such as the 24 x 16 wxART_REPEAT
                // beside the 16 x 16 cells of PlayCtrls.png.
                if (a.GetSize() != b.GetSize()) continue;
                EXPECT_NE(ImageDifference(a, b), "") << cells[i]->id << " looks like " << cells[j]->id;
            }
        }
    }
}

TEST_F(ArtProviderTest, FifthTimelineCellStartsAtColumn35) {
    const wxImage file = LoadPng(provider.IconFolder() + "/TimelineIcon.png");
    ASSERT_TRUE(file.IsOk());
    // Columns 35 to 43. The fourth cell covers 27 to 35, so the two share column 35.
    EXPECT_EQ(ImageDifference(file.GetSubImage(wxRect(35, 0, 9, 9)), Icon(wxART_TLICON_AUTO)), "");
    // A regular grid of nine-pixel cells would put the fifth one at 4 x 9 = 36. Comparing with
    // that place too shows that the test can tell the two columns apart.
    EXPECT_NE(ImageDifference(file.GetSubImage(wxRect(36, 0, 9, 9)), Icon(wxART_TLICON_AUTO)), "");
}

// A 32 x 16 request of a 16 x 16 icon: each output column is half a source column, each
// output row two source rows; rows 0-3 and 12-15 lie outside the source and are clear.
TEST_F(ArtProviderTest, WiderRequestGetsClearBandsAboveAndBelow) {
    const wxImage cell = Cut(CellFor(wxART_PLAY));
    ASSERT_TRUE(cell.HasAlpha());
    const wxImage wide = Icon(wxART_PLAY, wxSize(32, 16));
    ASSERT_TRUE(wide.IsOk());
    // Fatal, because the loop below reads pixels by these fixed bounds.
    ASSERT_EQ(wide.GetSize(), wxSize(32, 16));
    ASSERT_TRUE(wide.HasAlpha());
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            const Rgba got = PixelOf(wide, x, y);
            if (y < 4 || y >= 12) {
                EXPECT_EQ(got.a, 0) << x << "," << y;
                continue;
            }
            // Output row 4 takes source rows 0 and 1, and row 11 takes rows 14 and 15. Columns 0
            // and 1 both read source column 0, and column 31 reads column 15.
            const Rgba p = PixelOf(cell, x / 2, 2 * y - 8);
            const Rgba q = PixelOf(cell, x / 2, 2 * y - 7);
            // The mean is cut to an integer, not rounded: alphas 255 and 0 give 127. Colours are
            // averaged the same way without weighting by alpha, so the colour stored under a clear
            // pixel counts as well.
            EXPECT_EQ(got.a, (p.a + q.a) / 2) << x << "," << y;
            if (got.a > 0) {
                EXPECT_EQ(got.r, (p.r + q.r) / 2) << x << "," << y;
                EXPECT_EQ(got.g, (p.g + q.g) / 2) << x << "," << y;
                EXPECT_EQ(got.b, (p.b + q.b) / 2) << x << "," << y;
            }
        }
    }
}

// Exact area average of a source over [x0, x1) x [y0, y1), rows outside counting as clear.
Rgba AreaAverage(const wxImage& src, double x0, double x1, double y0, double y1) {
    // Red, green, blue and alpha, each summed as value times covered area; weight is the total
    // area.
    double sum[4] = {0, 0, 0, 0}, weight = 0;
    for (int r = int(std::floor(y0)); r < int(std::ceil(y1)); ++r) {
        // Height of source row r that lies inside the span. With y0 = 0.8 and y1 = 1.6, row 0
        // gives 0.2 and row 1 gives 0.6.
        const double wy = std::min<double>(r + 1, y1) - std::max<double>(r, y0);
        if (wy <= 0) continue;
        // A row outside the source adds its area to the weight but nothing to the sums, which
        // pulls colour and alpha towards zero.
        if (r < 0 || r >= src.GetHeight()) {
            weight += (x1 - x0) * wy;
            continue;
        }
        // Columns have no such check, so the caller must keep x0 and x1 within the width of the
        // source.
        for (int c = int(std::floor(x0)); c < int(std::ceil(x1)); ++c) {
            const double wx = std::min<double>(c + 1, x1) - std::max<double>(c, x0);
            if (wx <= 0) continue;
            const Rgba p = PixelOf(src, c, r);
            sum[0] += p.r * wx * wy;
            sum[1] += p.g * wx * wy;
            sum[2] += p.b * wx * wy;
            sum[3] += p.a * wx * wy;
            weight += wx * wy;
        }
    }
    // Cuts off the fraction. The area must not be empty, or weight would be zero.
    return {int(sum[0] / weight), int(sum[1] / weight), int(sum[2] / weight), int(sum[3] / weight)};
}

TEST_F(ArtProviderTest, LargerRequestIsAnAreaAverageOfTheCell) {
    const wxImage cell = Cut(CellFor(wxART_PLAY));
    const wxImage big = Icon(wxART_PLAY, wxSize(20, 20));
    ASSERT_EQ(big.GetSize(), wxSize(20, 20));
    int checked = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // 16 source pixels over 20 output pixels make 0.8 each, so output column 1 covers
            // source columns 0.8 to 1.6. The aspect is unchanged and no row falls outside the
            // cell.
            const Rgba e = AreaAverage(cell, x * 0.8, (x + 1) * 0.8, y * 0.8, (y + 1) * 0.8);
            const Rgba a = PixelOf(big, x, y);
            // One step of slack, because a sum that falls just under or over a whole number is cut
            // to different integers.
            EXPECT_NEAR(a.a, e.a, 1) << x << "," << y;
            if (e.a > 8) {
                EXPECT_NEAR(a.r, e.r, 1) << x << "," << y;
                EXPECT_NEAR(a.g, e.g, 1) << x << "," << y;
                ++checked;
            }
        }
    }
    // Without this the colour checks could pass by never running, if nearly every one of the 400
    // pixels were clear.
    EXPECT_GT(checked, 50);
}

TEST_F(ArtProviderTest, FrameIconClientGetsTheStockWarningWidthSquare) {
    // The fixture's provider is not on the stack, so this width comes from the toolkit's own
    // providers.
    const int stock = wxArtProvider::GetBitmap(wxART_WARNING, wxART_FRAME_ICON).GetWidth();
    EXPECT_EQ(provider.frameIconSize, stock);
    // Two failed lookups would also agree with each other, at zero.
    ASSERT_GT(provider.frameIconSize, 0);
    // An unspecified size, a larger square and an oblong must give the same result: for this
    // client the requested size is ignored.
    for (wxSize asked : {wxSize(-1, -1), wxSize(48, 48), wxSize(20, 10)}) {
        const wxImage icon = Icon(wxART_PARTICLE, asked, wxART_FRAME_ICON);
        ASSERT_TRUE(icon.IsOk());
        EXPECT_EQ(icon.GetSize(), wxSize(provider.frameIconSize, provider.frameIconSize));
    }
}

TEST_F(ArtProviderTest, InvalidAnswers) {
    // Zero is a real request that cannot be met, unlike a negative side, which means unspecified
    // and gives the icon at its own size.
    EXPECT_FALSE(provider.CreateBitmap(wxART_PLAY, wxART_OTHER, wxSize(0, 16)).IsOk());
    EXPECT_FALSE(provider.CreateBitmap(wxART_PLAY, wxART_OTHER, wxSize(16, 0)).IsOk());
    EXPECT_FALSE(provider.CreateBitmap("wxART_play", wxART_OTHER, wxSize(-1, -1)).IsOk());  // case matters
    // A valid stock id that is not in the provider's table. The invalid answer is what makes
    // wxArtProvider go on to the next provider.
    EXPECT_FALSE(provider.CreateBitmap(wxART_WARNING, wxART_OTHER, wxSize(-1, -1)).IsOk());
}

TEST_F(ArtProviderTest, SizeWithAnUnspecifiedSideGivesTheIconAsItIs) {
    // One negative side is enough to drop the whole request: wxART_REPEAT stays 24 x 16 and the 20
    // is not used. Negative values other than -1 count too.
    for (wxSize asked : {wxSize(-1, 20), wxSize(20, -1), wxSize(-5, -5)}) {
        EXPECT_EQ(ImageDifference(Cut(CellFor(wxART_REPEAT)), Icon(wxART_REPEAT, asked)), "")
            << asked.x << "x" << asked.y;
    }
}

// Installed in front of the stock providers: our ids come from our files, ids we do not
// know from the toolkit.
TEST_F(ArtProviderTest, InstalledProviderServesItsIdsAndPassesOthersOn) {
    // Push takes ownership, so the provider has to be on the heap and must not be deleted here.
    wxArtProvider::Push(new MyArtProvider());
    const wxImage play = wxArtProvider::GetBitmap(wxART_PLAY, wxART_OTHER).ConvertToImage();
    const bool stockWarning = wxArtProvider::GetBitmap(wxART_WARNING, wxART_OTHER).IsOk();
    // The toolkit has this id as well, so a match with our cell shows that the pushed provider is
    // asked first.
    const wxImage undo = wxArtProvider::GetBitmap(wxART_UNDO, wxART_OTHER).ConvertToImage();
    wxArtProvider::Pop();  // deletes it
    EXPECT_EQ(ImageDifference(Cut(CellFor(wxART_PLAY)), play), "");
    EXPECT_EQ(ImageDifference(Cut(CellFor(wxART_UNDO)), undo), "");
    EXPECT_TRUE(stockWarning);
}

// Drawn on a white memory bitmap, the icon blends as its cell does.
TEST_F(ArtProviderTest, DrawnIconShowsTheCellOverTheBackground) {
    const wxImage cell = Cut(CellFor(wxART_CANCEL));
    // 24 bits leave no alpha channel, so the bitmap read back holds the blended colours.
    wxBitmap target(cell.GetWidth(), cell.GetHeight(), 24);
    {
        // The inner block ends the DC's life before the bitmap is converted; a bitmap should not
        // be read while it is selected into a wxMemoryDC.
        wxMemoryDC dc(target);
        dc.SetBackground(*wxWHITE_BRUSH);
        // The contents of a new bitmap are undefined, and the expected values below assume white.
        dc.Clear();
        dc.DrawBitmap(provider.CreateBitmap(wxART_CANCEL, wxART_OTHER, wxSize(-1, -1)), 0, 0, true);
    }
    const wxImage drawn = target.ConvertToImage();
    for (int y = 0; y < cell.GetHeight(); ++y) {
        for (int x = 0; x < cell.GetWidth(); ++x) {
            const Rgba c = PixelOf(cell, x, y);
            const Rgba d = PixelOf(drawn, x, y);
            // Blend over white: a black pixel with alpha 128 gives 255 x 127 / 255 = 127. The
            // tolerance of 3 allows for the toolkit rounding differently.
            auto over = [&](int v) { return (v * c.a + 255 * (255 - c.a)) / 255; };
            EXPECT_NEAR(d.r, over(c.r), 3) << x << "," << y;
            EXPECT_NEAR(d.g, over(c.g), 3) << x << "," << y;
            EXPECT_NEAR(d.b, over(c.b), 3) << x << "," << y;
        }
    }
}

// On a shown window: the icon the installed provider hands to a static bitmap is what
// the screen shows, blended over the panel's background.
TEST_F(ArtProviderTest, ShownInAWindowTheScreenShowsTheCell) {
    const wxImage cell = Cut(CellFor(wxART_CANCEL));
    wxArtProvider::Push(new MyArtProvider());
    // Away from where other test windows usually open, since tests share the display.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "icon", wxPoint(860, 40), wxSize(200, 120));
    wxPanel* panel = new wxPanel(frame);
    // White, so that the same blending formula applies as for the memory bitmap.
    panel->SetBackgroundColour(wxColour(255, 255, 255));
    auto* picture = new wxStaticBitmap(panel, wxID_ANY, wxArtProvider::GetBitmap(wxART_CANCEL, wxART_OTHER),
                                       wxPoint(30, 30));
    frame->Show();
    ASSERT_TRUE(widgettest::PumpUntil([&] { return picture->IsShownOnScreen(); }));
    // The screen copy takes whatever is visible at that spot, so the frame is raised above other
    // windows and its pending painting is done first. The short sleep between two rounds of events
    // gives the display time to catch up.
    frame->Raise();
    frame->Update();
    widgettest::PumpEvents();
    wxMilliSleep(100);
    widgettest::PumpEvents();

    // Position and size are read now because the control is deleted together with its frame.
    const wxPoint at = picture->GetScreenPosition();
    const wxSize shown = picture->GetSize();
    ASSERT_EQ(shown, cell.GetSize());
    wxBitmap grab(shown.x, shown.y, 24);
    {
        wxMemoryDC dc(grab);
        wxScreenDC screen;
        dc.Blit(0, 0, shown.x, shown.y, &screen, at.x, at.y);
    }
    // Destroy on a top-level window only queues the deletion; the events pumped afterwards let it
    // happen before the provider is popped.
    frame->Destroy();
    widgettest::PumpEvents();
    wxArtProvider::Pop();

    const wxImage seen = grab.ConvertToImage();
    int compared = 0;
    for (int y = 0; y < cell.GetHeight(); ++y) {
        for (int x = 0; x < cell.GetWidth(); ++x) {
            const Rgba c = PixelOf(cell, x, y);
            auto over = [&](int v) { return (v * c.a + 255 * (255 - c.a)) / 255; };
            EXPECT_NEAR(seen.GetRed(x, y), over(c.r), 4) << x << "," << y;
            EXPECT_NEAR(seen.GetGreen(x, y), over(c.g), 4) << x << "," << y;
            EXPECT_NEAR(seen.GetBlue(x, y), over(c.b), 4) << x << "," << y;
            ++compared;
        }
    }
    // 16 x 16 pixels, so an icon of another size cannot pass with fewer comparisons.
    EXPECT_EQ(compared, 256);
}

// Damaged installations: no icon, no crash, no message box.
TEST(ArtProviderDamagedFiles, MissingCorruptOrSmallFilesGiveInvalidBitmaps) {
    tv3test::TempDir dir;
    MyArtProvider missing(dir.Path() + "/nowhere");
    EXPECT_FALSE(missing.CreateBitmap(wxART_PLAY, wxART_OTHER, wxSize(-1, -1)).IsOk());

    // Starts with the genuine PNG signature, so the file is recognised as a PNG and fails only on
    // what follows.
    ASSERT_TRUE(tv3test::WriteAll(dir.File("PlayCtrls.png"), "\x89PNG\r\n\x1a\n broken"));
    wxImage small(20, 16);
    ASSERT_TRUE(small.SaveFile(dir.File("Cancel.png"), wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(small.SaveFile(dir.File("Graph.png"), wxBITMAP_TYPE_PNG));  // cells need 40 x 20
    MyArtProvider damaged(dir.Path());
    EXPECT_FALSE(damaged.CreateBitmap(wxART_PLAY, wxART_OTHER, wxSize(-1, -1)).IsOk());
    // This cell begins at column 20, just past the right edge of the 20-pixel-wide file.
    EXPECT_FALSE(damaged.CreateBitmap(wxART_GRAPH_P, wxART_OTHER, wxSize(-1, -1)).IsOk());
    // A whole-file icon is whatever the file holds.
    const wxBitmap whole = damaged.CreateBitmap(wxART_CANCEL, wxART_OTHER, wxSize(-1, -1));
    ASSERT_TRUE(whole.IsOk());
    // Whole-file icons have no size of their own in the table, so an unusual size is accepted
    // unchanged.
    EXPECT_EQ(whole.GetSize(), wxSize(20, 16));
}

// ScaleImageByArea on small made-up images.
wxImage Gradient(int w, int h, bool alpha) {
    wxImage image(w, h);
    // The alpha channel has to exist before SetAlpha is called.
    if (alpha) image.InitAlpha();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Red tells the column and green the row, so one output value shows which source
            // pixels went into it. Sides may be at most 16: 15 x 16 = 240 still fits in a byte,
            // while 16 x 16 = 256 does not.
            image.SetRGB(x, y, x * 16, y * 16, (x + y) * 8);
            if (alpha) image.SetAlpha(x, y, 255 - x * 10);
        }
    return image;
}

TEST(ScaleImageByArea, EqualAspectHalvingAveragesBlocks) {
    const wxImage src = Gradient(8, 8, true);
    const wxImage half = ScaleImageByArea(src, 4, 4);
    ASSERT_EQ(half.GetSize(), wxSize(4, 4));
    ASSERT_TRUE(half.HasAlpha());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Output column 3 averages columns 6 and 7: (96 + 112) / 2 = 104. Their alphas are 195
            // and 185, and weighting by them would give 103, so this also fixes that colours are
            // averaged unweighted.
            EXPECT_EQ(half.GetRed(x, y), (2 * x * 16 + (2 * x + 1) * 16) / 2);
            EXPECT_EQ(half.GetGreen(x, y), (2 * y * 16 + (2 * y + 1) * 16) / 2);
            EXPECT_EQ(half.GetAlpha(x, y), 255 - (2 * x * 10 + (2 * x + 1) * 10) / 2);
        }
}

TEST(ScaleImageByArea, NarrowerTargetDropsTopAndBottom) {
    // 16 x 16 to 8 x 16: f = 0.5, so output rows take source rows 4 to 11.
    const wxImage src = Gradient(16, 16, false);
    const wxImage out = ScaleImageByArea(src, 8, 16);
    ASSERT_EQ(out.GetSize(), wxSize(8, 16));
    EXPECT_FALSE(out.HasAlpha());
    // Each output row covers half a source row: row 0 spans 4 to 4.5 and row 15 spans 11.5 to 12.
    EXPECT_EQ(out.GetGreen(0, 0), 4 * 16);
    EXPECT_EQ(out.GetGreen(0, 15), 11 * 16);
    // Across, each output column takes two source columns, so column 1 averages 2 and 3: (32 + 48)
    // / 2 = 40.
    EXPECT_EQ(out.GetRed(1, 7), (2 * 16 + 3 * 16) / 2);
}

TEST(ScaleImageByArea, WiderOpaqueTargetGetsBlackBands) {
    const wxImage src = Gradient(4, 4, false);
    const wxImage out = ScaleImageByArea(src, 8, 4);  // f = 2
    ASSERT_EQ(out.GetSize(), wxSize(8, 4));
    EXPECT_FALSE(out.HasAlpha());
    for (int x = 0; x < 8; ++x) {
        // Channels are never negative, so a sum of zero means that each of them is zero. An opaque
        // source gets no alpha channel, which leaves black for the bands.
        EXPECT_EQ(out.GetRed(x, 0) + out.GetGreen(x, 0) + out.GetBlue(x, 0), 0);
        EXPECT_EQ(out.GetRed(x, 3) + out.GetGreen(x, 3) + out.GetBlue(x, 3), 0);
    }
    // The eight-row span starts at source row -2, so output row 0 covers rows -2 and -1, and row 1
    // averages the greens 0 and 16.
    EXPECT_EQ(out.GetGreen(0, 1), 8);  // source rows 0 and 1
}

TEST(ScaleImageByArea, ExtremeAspectRatiosFinish) {
    // Each output row of a very wide target spans thousands of rows outside the source.
    const wxImage src = Gradient(16, 16, true);
    const wxImage strip = ScaleImageByArea(src, 65536, 1);
    ASSERT_EQ(strip.GetSize(), wxSize(65536, 1));
    // The single output row spans 16 x 65536 source rows, of which 16 hold pixels, so the average
    // alpha is far below 1.
    EXPECT_LE(strip.GetAlpha(0, 0), 1);  // the source is a sliver of each pixel's span
    const wxImage column = ScaleImageByArea(src, 1, 65536);
    ASSERT_EQ(column.GetSize(), wxSize(1, 65536));
    // The 65536 output rows share a tiny span around the middle of the source, where the alpha
    // across a row averages 180.
    EXPECT_GT(column.GetAlpha(0, 0), 0);  // narrower: only source rows, no bands
}

TEST(ScaleImageByArea, MaskColourBecomesAlpha) {
    wxImage src(2, 2);
    src.SetRGB(0, 0, 255, 0, 255);
    src.SetRGB(1, 0, 10, 20, 30);
    src.SetRGB(0, 1, 10, 20, 30);
    src.SetRGB(1, 1, 255, 0, 255);
    src.SetMaskColour(255, 0, 255);
    const wxImage out = ScaleImageByArea(src, 4, 4);
    ASSERT_TRUE(out.HasAlpha());
    EXPECT_FALSE(out.HasMask());
    // Doubling turns each source pixel into a 2 x 2 block, so (0, 0) comes from a masked pixel and
    // (3, 0) from the unmasked one at (1, 0).
    EXPECT_EQ(out.GetAlpha(0, 0), 0);
    EXPECT_EQ(out.GetAlpha(3, 0), 255);
    EXPECT_EQ(out.GetRed(3, 0), 10);
    EXPECT_TRUE(src.HasMask());  // the caller's image is left alone
}

TEST(ScaleImageByArea, NoSizeOrNoSourceGivesInvalidImage) {
    const wxImage src = Gradient(4, 4, false);
    EXPECT_FALSE(ScaleImageByArea(src, 0, 4).IsOk());
    EXPECT_FALSE(ScaleImageByArea(src, 4, -1).IsOk());
    EXPECT_FALSE(ScaleImageByArea(wxImage(), 4, 4).IsOk());
    // Ten thousand million pixels at three bytes each would need about 30 GB, and the pixel count
    // alone overflows a 32-bit int.
    EXPECT_FALSE(ScaleImageByArea(src, 100000, 100000).IsOk());  // never tries gigabytes
}

}  // namespace
