// The periodic cell drawn in a real GL context, looked at along z in an orthographic view:
// only the sides of the cell's square are lit.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "data/PeriodicBoundary.h"
#include "tests/support/GLTestHarness.h"

namespace {

class PeriodicBoundaryGLTest : public tv3test::GLTest {
protected:
    // 600 x 600 pixels show -5 .. 25 on x and y: 20 pixels a unit.
    static constexpr int kSide = 600;
    static int PixelOf(float unit) { return static_cast<int>((unit + 5.0f) * 20.0f); }

    void DrawCell(const PeriodicBoundary_cls& cell) {
        glViewport(0, 0, kSide, kSide);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-5, 25, -5, 25, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        cell.DrawBox();
        glFinish();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
    }
    static bool Lit(int x, int y) { return PixelAt(x, y).r > 128; }
    // Every side of the square 0..edge lit along its length, and nothing else: no pixel
    // inside, none outside, none on the lines through the square's middle.
    static void ExpectOnlySquare(float edge) {
        const int lo = PixelOf(0), hi = PixelOf(edge);
        int litSides = 0;
        for (int t = lo + 2; t <= hi - 2; t += 3) {
            litSides += (Lit(lo, t) || Lit(lo - 1, t)) + (Lit(hi, t) || Lit(hi - 1, t));
            litSides += (Lit(t, lo) || Lit(t, lo - 1)) + (Lit(t, hi) || Lit(t, hi - 1));
        }
        const int samples = (hi - 2 - (lo + 2)) / 3 + 1;
        EXPECT_EQ(litSides, 4 * samples);
        int stray = 0;
        const auto all = ReadPixels(0, 0, kSide, kSide);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const bool nearSide = ((x >= lo - 2 && x <= lo + 1) || (x >= hi - 2 && x <= hi + 1)) && y >= lo - 2 && y <= hi + 1;
                const bool nearBase = ((y >= lo - 2 && y <= lo + 1) || (y >= hi - 2 && y <= hi + 1)) && x >= lo - 2 && x <= hi + 1;
                if (!nearSide && !nearBase && all[y * kSide + x].r > 0) ++stray;
            }
        }
        EXPECT_EQ(stray, 0);
    }
};

TEST_F(PeriodicBoundaryGLTest, DefaultCellIsTheSquareOfTenAndSizeFactorXScalesItToTwenty) {
    PeriodicBoundary_cls cell;
    cell.InitConfig();
    {
        SCOPED_TRACE("defaults");
        DrawCell(cell);
        ExpectOnlySquare(10);
        EXPECT_FALSE(Lit(PixelOf(20), PixelOf(5)));
    }
    cell.PeriodicSize.values[0] = 2;  // the drawn cell follows the x factor alone
    {
        SCOPED_TRACE("size 2 1 1");
        DrawCell(cell);
        ExpectOnlySquare(20);
        EXPECT_FALSE(Lit(PixelOf(10), PixelOf(5)));
    }
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
