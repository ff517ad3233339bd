// Fitting rectangles and windows into the display's work area, and the centring sizer.
#include "widgets/VCenter.h"
#include "widgets/WindowPlacement.h"

#include "WidgetTestHelpers.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace {

// The table pins the order of two corrections. A rectangle past the right edge first moves left,
// at most to the area's left edge, and what still sticks out is then cut from both sides. Traced
// for x 50, width 2000: the right edge is 2050, 130 too far; moving by 50 reaches x 0 and leaves
// 80, so the result is x 80, width 2000 - 160 = 1840.
TEST(FitRectToArea, OnlyRightAndBottomEdgesAreBroughtIn) {
    struct Case {
        wxRect area, in, out;
    };
    const wxRect hd(0, 0, 1920, 1040);
    const Case cases[] = {
        {hd, {1000, 100, 1280, 960}, {640, 80, 1280, 960}},   // moved left and up
        {hd, {0, 0, 2000, 960}, {80, 0, 1840, 960}},          // cannot move: shrunk by 80 a side
        {hd, {50, 0, 2000, 10}, {80, 0, 1840, 10}},           // moved by 50, then shrunk
        {hd, {100, 0, 1900, 10}, {20, 0, 1900, 10}},          // a partial move is enough
        {hd, {0, 0, 100, 1200}, {0, 160, 100, 880}},          // the same vertically
        {hd, {0, 0, 5000, 100}, {2500, 0, 0, 100}},           // more than half over: no width
        {hd, {10, 10, 100, 100}, {10, 10, 100, 100}},         // inside: untouched
        {hd, {-50, -20, 100, 100}, {-50, -20, 100, 100}},     // left and top are left alone
        {hd, {1820, 940, 100, 100}, {1820, 940, 100, 100}},   // touching the edges
        {hd, {1821, 941, 100, 100}, {1820, 940, 100, 100}},
        {{100, 50, 800, 600}, {700, 500, 300, 200}, {600, 450, 300, 200}},  // offset area
    };
    for (const Case& c : cases) {
        // FitRectToArea changes its argument in place, so it gets a copy and the table row stays
        // intact for the failure message.
        wxRect r = c.in;
        const wxRect returned = FitRectToArea(r, c.area);
        EXPECT_EQ(r, c.out) << c.in.x << "," << c.in.y << " " << c.in.width << "x" << c.in.height;
        EXPECT_EQ(returned, r);
    }
}

TEST(FitRectToDisplay, UsesThePrimaryWorkArea) {
    const wxRect area = wxDisplay().GetClientArea();
    // Stops here on an empty work area, since the expected values below would mean nothing.
    ASSERT_GT(area.width, 0);
    // Starts 100 left of the right edge and 50 above the bottom, so a 400 x 300 rectangle sticks
    // out by 300 and 250.
    wxRect expected(area.x + area.width - 100, area.y + area.height - 50, 400, 300);
    wxRect r = expected;
    FitRectToArea(expected, area);
    FitRectToDisplay(r);
    EXPECT_EQ(r, expected);
    EXPECT_EQ(r.GetRight(), area.GetRight());
    EXPECT_EQ(r.GetBottom(), area.GetBottom());
}

TEST(KeepWindowInsideDisplay, MovesWithoutResizing) {
    const wxRect area = wxDisplay().GetClientArea();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "placement", wxPoint(area.GetRight() - 100, area.GetBottom() - 80),
                                 wxSize(400, 300));
    frame->Show();
    widgettest::PumpEvents();
    // Taken after the window is shown and events have run, because the window system may alter the
    // requested size.
    const wxSize size = frame->GetSize();
    KeepWindowInsideDisplay(frame);
    widgettest::PumpEvents();
    EXPECT_EQ(frame->GetSize(), size);
    // GetRight and GetBottom name the last pixel inside, hence the + 1: an area 1920 wide from 0
    // gives 1919 + 1 - 400 = 1520 for a window 400 wide.
    EXPECT_EQ(frame->GetPosition(), wxPoint(area.GetRight() + 1 - size.x, area.GetBottom() + 1 - size.y));
    KeepWindowInsideDisplay(nullptr);  // harmless
    frame->Destroy();
    widgettest::PumpEvents();
}

TEST(VCenterSizer, CentresTheWindowAcrossTheFullWidth) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "vcenter", wxDefaultPosition, wxSize(300, 300));
    wxPanel* host = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 300));
    wxPanel* child = new wxPanel(host, wxID_ANY, wxDefaultPosition, wxSize(50, 40));
    VCenter_cls* sizer = new VCenter_cls(child);
    ASSERT_EQ(sizer->GetItemCount(), 3u);
    host->SetSizer(sizer);
    frame->Show();
    // A frame stretches its only child over its client area, so the host is put back to the size
    // the expectations use.
    host->SetSize(200, 300);
    host->Layout();
    widgettest::PumpEvents();
    EXPECT_EQ(child->GetPosition().y, (300 - 40) / 2);
    // The width grows from 50 to the host's 200 while the height stays 40; vertically (300 - 40) /
    // 2 puts the top at 130.
    EXPECT_EQ(child->GetSize(), wxSize(200, 40));
    frame->Destroy();
    widgettest::PumpEvents();
}

}  // namespace
