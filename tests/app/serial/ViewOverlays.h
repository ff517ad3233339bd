#pragma once
// The view's own overlays as the screen shows them, measured the same way at scale 1
// (ViewOverlayTest.cpp) and on a desktop scaled by two (scaled/ViewOverlayScaledTest.cpp):
// the mode buttons, the navigator, the information line and a message at the top and bottom
// left, the time label at the top right and a legend at the bottom right, each as the box of
// its pixels in the view's device pixels. At scale 2 every one is twice its scale-1 size and
// distance from its corner, and a real click (the X server's press, in its pixels) on a mode
// button chooses that button's mode.
#include <gtest/gtest.h>

#include <wx/image.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "app/AppCore.h"
#include "core/LongTaskAbort.h"
#include "render/CanvasSettings.h"
#include "render/ColorCurve.h"
#include "tests/app/serial/LongWorkClickTest.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestSupport.h"
#include "view/GLDrawUtil.h"
#include "view/MainGLCanvas.h"
#include "view/ManipulatorState.h"
#include "view/ViewState.h"
#include "viewmodel/OverlaySettings.h"

namespace overlaytest {

// A box of pixels of the view, y downward; its distances from the view's four edges.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left: nothing found
    int viewWidth = 0, viewHeight = 0;

    bool Found() const { return right >= left && bottom >= top; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    int FromRight() const { return viewWidth - 1 - right; }
    int FromBottom() const { return viewHeight - 1 - bottom; }
    std::string Text() const {
        return std::to_string(Width()) + " x " + std::to_string(Height()) + " at " + std::to_string(left) + ", " +
               std::to_string(top) + " (" + std::to_string(FromRight()) + " from the right, " +
               std::to_string(FromBottom()) + " from the bottom)";
    }
};

// The face background the view draws here (nothing else of the scene is shown).
constexpr unsigned char kBackground[3] = {26, 26, 77};

inline bool IsBackground(const unsigned char* p) {
    return std::abs(p[0] - kBackground[0]) <= 24 && std::abs(p[1] - kBackground[1]) <= 24 &&
           std::abs(p[2] - kBackground[2]) <= 24;
}
// The information line and the time label: white.
inline bool IsWhite(const unsigned char* p) { return p[0] > 210 && p[1] > 210 && p[2] > 210; }
// The legend's tick labels: a light grey (192).
inline bool IsLight(const unsigned char* p) { return p[0] > 150 && p[1] > 150 && p[2] > 150; }
// The legend's bar: the default colour of type 0, a grey of 178.
inline bool IsBarGrey(const unsigned char* p) {
    return std::abs(p[0] - 178) <= 12 && std::abs(p[1] - 178) <= 12 && std::abs(p[2] - 178) <= 12;
}
// The status message: (1, 0.5, 0.5).
inline bool IsPink(const unsigned char* p) {
    return p[0] > 200 && p[1] > 90 && p[1] < 170 && p[2] > 90 && p[2] < 170;
}

// The box of the pixels of the rectangle [x0, x1) x [y0, y1) of the picture that pass.
inline Box FindBox(const wxImage& picture, int x0, int y0, int x1, int y1,
                   const std::function<bool(const unsigned char*)>& pass) {
    Box box;
    box.viewWidth = picture.GetWidth();
    box.viewHeight = picture.GetHeight();
    box.left = box.viewWidth;
    box.top = box.viewHeight;
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(x1, picture.GetWidth());
    y1 = std::min(y1, picture.GetHeight());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!pass(picture.GetData() + 3 * (static_cast<long>(y) * picture.GetWidth() + x))) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

// The rows of the rectangle where at least half the pixels pass (a bar, not the text over it),
// and the columns that pass in them.
inline Box FindBand(const wxImage& picture, int x0, int y0, int x1, int y1,
                    const std::function<bool(const unsigned char*)>& pass) {
    Box band = FindBox(picture, x0, y0, x1, y1, [](const unsigned char*) { return false; });
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(x1, picture.GetWidth());
    y1 = std::min(y1, picture.GetHeight());
    for (int y = y0; y < y1; ++y) {
        int count = 0, left = x1, right = -1;
        for (int x = x0; x < x1; ++x) {
            if (!pass(picture.GetData() + 3 * (static_cast<long>(y) * picture.GetWidth() + x))) continue;
            ++count;
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (count == 0 || count < (right - left + 1) / 2 || count < 20) continue;
        band.left = std::min(band.left, left);
        band.right = std::max(band.right, right);
        band.top = std::min(band.top, y);
        band.bottom = std::max(band.bottom, y);
    }
    return band;
}

struct Overlays {
    Box buttons;      // the column of the three mode buttons, bottom left
    Box navigator;    // the axis gizmo beside them
    Box statusLine;   // the information line, top left (its width follows its figures)
    Box message;      // "Forced Abort.", bottom left
    Box timeLabel;    // "Time=0", top right
    Box legendBar;    // type 0's legend, bottom right: its colour bar
    Box legendTicks;  // and its tick labels above it
};

// What the view draws at scale 1, measured by ViewOverlayTest on this machine's software
// renderer and fonts: sizes and distances from the edges each overlay hangs from. The glyphs
// double exactly; the icons and the navigator's image are sampled with linear filtering, the
// bar's outline and the label's and ticks' text are drawn by the toolkit at the finer
// resolution, so those come within a few pixels of twice these.
struct ScaleOneFigures {
    int buttonsLeft, buttonsWidth, buttonsFromBottom, buttonsHeight;
    int navigatorLeft, navigatorWidth, navigatorFromBottom, navigatorHeight;
    int statusLeft, statusTop, statusHeight;
    int messageLeft, messageWidth, messageFromBottom, messageHeight;
    int labelFromRight, labelWidth, labelTop, labelHeight;
    int barFromRight, barWidth, barFromBottom, barHeight;
    int ticksWidth, ticksHeight;
};
constexpr ScaleOneFigures kScaleOne = {
    5, 20, 6, 67,     // the buttons' icons (22 x 22 each, 4 from the left, 4, 28 and 52 from the bottom)
    35, 53, 16, 41,   // the navigator's arrows (its 64 x 64 image 32 from the left)
    5, 13, 12,        // the information line (Helvetica 12, 5 from the left, 10 below the top)
    101, 75, 10, 9,   // "Forced Abort." (100 from the left, on the line 10 from the bottom)
    166, 94, 15, 18,  // "Time=0" (18 points, its box 20 from the right)
    21, 238, 22, 18,  // the legend's bar (a box of 240 x 36 20 from the right and the bottom)
    223, 10,          // its tick labels
};

class ViewOverlayTest : public clicktest::LongWorkClickTest {
protected:
    void SetUp() override {
        LongWorkClickTest::SetUp();
        if (HasFatalFailure()) return;
        frame_->Raise();
        Pump();
        ViewCanvasSettings& shown = view->canvasSettings;
        savedShown_ = {shown.ShowMessage.value, shown.ShowGrid.value, shown.ShowItems.value,
                       shown.ShowNavigator.value};
        shown.ShowMessage.value = true;
        shown.ShowGrid.value = false;
        shown.ShowItems.value = false;
        shown.ShowNavigator.value = true;
        ColorCurve_cls& background = *TheCanvasSettings->BGColor;
        savedBackground_ = background.UseColorCurve.value;
        for (int c = 0; c < 4; ++c) savedBackgroundColour_[c] = background.ConstantColor.values[c];
        background.UseColorCurve.value = false;
        for (int c = 0; c < 3; ++c) background.ConstantColor.values[c] = kBackground[c] / 255.0f;
        OverlaySettings& overlays = *core_->overlaySettings;
        savedTimePos_ = overlays.OverLayTimePos.value;
        savedLegendPos_ = overlays.OverLayLegendPos.value;
        for (int type = 0; type < 4; ++type) savedLegends_[type] = overlays.OverLayShowLegend.values[type];
        overlays.OverLayTimePos.value = 1;    // top right
        overlays.OverLayLegendPos.value = 3;  // bottom right
        for (int type = 0; type < 4; ++type) overlays.OverLayShowLegend.values[type] = type == 0;
        view->SetViewDirection(VIEW_FREE, PROJECTION_PERSPECTIVE);
        view->ResetCamera();
        savedMainView_ = MainView;
        MainView = view;  // the buttons are the active view's
        savedMode_ = ManipulatorMode;
        ManipulatorMode = 0;
        // The pointer off the buttons: none is hovered.
        const wxRect rect = tv3test::NativeScreenRect(view);
        clicktest::Xdotool("mousemove " + std::to_string(rect.x + rect.width / 2) + " " +
                           std::to_string(rect.y + rect.height / 2));
        Pump();
        for (ManipulatorIcon& icon : ManipulatorIcons) icon.hovered = false;
    }
    void TearDown() override {
        ViewCanvasSettings& shown = view->canvasSettings;
        shown.ShowMessage.value = savedShown_[0];
        shown.ShowGrid.value = savedShown_[1];
        shown.ShowItems.value = savedShown_[2];
        shown.ShowNavigator.value = savedShown_[3];
        ColorCurve_cls& background = *TheCanvasSettings->BGColor;
        background.UseColorCurve.value = savedBackground_;
        for (int c = 0; c < 4; ++c) background.ConstantColor.values[c] = savedBackgroundColour_[c];
        OverlaySettings& overlays = *core_->overlaySettings;
        overlays.OverLayTimePos.value = savedTimePos_;
        overlays.OverLayLegendPos.value = savedLegendPos_;
        for (int type = 0; type < 4; ++type) overlays.OverLayShowLegend.values[type] = savedLegends_[type];
        MainView = savedMainView_;
        ManipulatorMode = savedMode_;
        LongWorkClickTest::TearDown();
    }

    int Scale() const { return std::max(1, static_cast<int>(std::lround(view->GetContentScaleFactor()))); }

    // Two whole paints of the view with "Forced Abort. " noted, as a click on Abort leaves it,
    // then what the screen shows of the view.
    wxImage PaintAndCapture() {
        return PaintTwiceAndCapture(viewOnScreen, [] { AbortNoteText = "Forced Abort. "; });
    }

    // Each overlay found in its corner of the view; `s` the scale, for the corners' reach.
    Overlays Measure(const wxImage& shown, int s) {
        const int w = shown.GetWidth(), h = shown.GetHeight();
        const auto drawn = [](const unsigned char* p) { return !IsBackground(p); };
        Overlays o;
        o.buttons = FindBox(shown, 0, h - 90 * s, 30 * s, h, drawn);
        o.navigator = FindBox(shown, 30 * s, h - 90 * s, 100 * s, h, drawn);
        o.statusLine = FindBox(shown, 0, 0, w / 2, 40 * s, IsWhite);
        o.message = FindBox(shown, 0, h / 2, w / 2, h, IsPink);
        o.timeLabel = FindBox(shown, w / 2, 0, w, 80 * s, IsWhite);
        o.legendBar = FindBand(shown, w / 2, h - 80 * s, w, h, IsBarGrey);
        o.legendTicks = FindBox(shown, w / 2, h - 80 * s, w, o.legendBar.top, IsLight);
        const std::pair<const char*, const Box*> all[] = {
            {"mode buttons", &o.buttons}, {"navigator", &o.navigator}, {"information line", &o.statusLine},
            {"message", &o.message},      {"time label", &o.timeLabel}, {"legend's bar", &o.legendBar},
            {"tick labels", &o.legendTicks}};
        for (const auto& [name, box] : all) std::printf("scale %d, %s: %s\n", s, name, box->Text().c_str());
        return o;
    }

    // Every overlay at `s` times its scale-1 size and distance from its corner: exactly for
    // what the view draws pixel by pixel, within `near` pixels for resampled and toolkit text.
    void ExpectOverlaysAtScale(int s) {
        const wxImage shown = PaintAndCapture();
        ASSERT_TRUE(shown.IsOk());
        const Overlays o = Measure(shown, s);
        const ScaleOneFigures& one = kScaleOne;
        for (const Box* box : {&o.buttons, &o.navigator, &o.statusLine, &o.message, &o.timeLabel, &o.legendBar,
                               &o.legendTicks}) {
            ASSERT_TRUE(box->Found()) << "an overlay is missing";
        }
        const auto expect = [s](const char* what, int measured, int scaleOne, int near) {
            EXPECT_NEAR(measured, s * scaleOne, s == 1 ? 0 : near) << what << " at scale " << s;
        };
        expect("the buttons' left", o.buttons.left, one.buttonsLeft, 1);
        expect("the buttons' width", o.buttons.Width(), one.buttonsWidth, 2);
        expect("the buttons' distance from the bottom", o.buttons.FromBottom(), one.buttonsFromBottom, 1);
        expect("the buttons' height", o.buttons.Height(), one.buttonsHeight, 2);
        expect("the navigator's left", o.navigator.left, one.navigatorLeft, 2);
        expect("the navigator's width", o.navigator.Width(), one.navigatorWidth, 3);
        expect("the navigator's distance from the bottom", o.navigator.FromBottom(), one.navigatorFromBottom, 2);
        expect("the navigator's height", o.navigator.Height(), one.navigatorHeight, 3);
        expect("the information line's left", o.statusLine.left, one.statusLeft, 0);
        expect("the information line's top", o.statusLine.top, one.statusTop, 0);
        expect("the information line's height", o.statusLine.Height(), one.statusHeight, 0);
        expect("the message's left", o.message.left, one.messageLeft, 0);
        expect("the message's width", o.message.Width(), one.messageWidth, 0);
        expect("the message's distance from the bottom", o.message.FromBottom(), one.messageFromBottom, 0);
        expect("the message's height", o.message.Height(), one.messageHeight, 0);
        expect("the label's distance from the right", o.timeLabel.FromRight(), one.labelFromRight, 4);
        expect("the label's width", o.timeLabel.Width(), one.labelWidth, 6);
        expect("the label's top", o.timeLabel.top, one.labelTop, 4);
        expect("the label's height", o.timeLabel.Height(), one.labelHeight, 4);
        expect("the bar's distance from the right", o.legendBar.FromRight(), one.barFromRight, 2);
        expect("the bar's width", o.legendBar.Width(), one.barWidth, 2);
        expect("the bar's distance from the bottom", o.legendBar.FromBottom(), one.barFromBottom, 2);
        expect("the bar's height", o.legendBar.Height(), one.barHeight, 2);
        // The toolkit's labels at the finer resolution: the last one ends a few pixels apart.
        expect("the tick labels' width", o.legendTicks.Width(), one.ticksWidth, 12);
        expect("the tick labels' height", o.legendTicks.Height(), one.ticksHeight, 4);
    }

    // Real clicks on the rotate, scale and move buttons, in the middle of each as drawn at `s`
    // (where no button lies at scale 1): each is hovered under the pointer and chooses its mode.
    void ExpectClicksChooseModes(int s) {
        ASSERT_TRUE(PaintAndCapture().IsOk());
        const int h = viewOnScreen.height;
        for (const int mode : {2, 1, 0}) {
            const ManipulatorIcon& icon = ManipulatorIcons[static_cast<std::size_t>(mode)];
            ASSERT_EQ(icon.width, 22) << "the icons are loaded with the views' GL";
            const int x = (icon.xOffset + icon.width * 3 / 4) * s;
            const int y = h - 1 - (icon.yOffset + icon.height * 3 / 4) * s;
            SCOPED_TRACE("mode " + std::to_string(mode) + " at " + std::to_string(x) + ", " + std::to_string(y) +
                         " of the view's device pixels");
            clicktest::Xdotool("mousemove " + std::to_string(viewOnScreen.x + x) + " " +
                               std::to_string(viewOnScreen.y + y));
            EXPECT_TRUE(tv3test::PumpUntil([&] { return icon.hovered; }, std::chrono::seconds(5)))
                << "the button is not hovered under the pointer";
            clicktest::Xdotool("click 1");
            EXPECT_TRUE(tv3test::PumpUntil([&] { return ManipulatorMode == mode; }, std::chrono::seconds(5)))
                << "the click chose mode " << ManipulatorMode;
        }
    }

    wxRect viewOnScreen;  // device pixels

private:
    std::array<bool, 4> savedShown_{};
    bool savedBackground_ = false;
    float savedBackgroundColour_[4] = {};
    std::uint32_t savedTimePos_ = 4, savedLegendPos_ = 3;
    bool savedLegends_[4] = {};
    ViewCommandTarget* savedMainView_ = nullptr;
    int savedMode_ = 0;
};

}  // namespace overlaytest
