// The status line's gauge: values kept within its range, and the fill drawn to the share the
// value stands for.
#include "widgets/StatusGauge.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "tests/widgets/WidgetTestHelpers.h"

namespace {

TEST(StatusGauge, ValuesStayInTheRangeAndTheFillShowsTheirShare) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "gauge", wxPoint(40, 40), wxSize(320, 80));
    StatusGauge* gauge = new StatusGauge(frame, 100, "gauge");
    gauge->SetSize(10, 10, 202, 16);
    frame->Show();
    widgettest::PumpEvents();
    EXPECT_EQ(gauge->GetName(), "gauge");

    // The trough's colour, read from the empty gauge; filled columns differ from it.
    gauge->SetValue(0);
    const wxImage empty = widgettest::GrabClientArea(gauge);
    ASSERT_TRUE(empty.IsOk());
    const std::string trough = widgettest::RgbAt(empty, empty.GetWidth() / 2, empty.GetHeight() / 2);

    const struct {
        int range;
        int set;
        int held;
    } cases[] = {{100, 0, 0}, {100, 25, 25}, {100, 150, 100}, {100, -5, 0}, {50, 40, 40}, {100, 75, 75}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.range << ", value " << c.set);
        gauge->SetRange(c.range);
        gauge->SetValue(c.set);
        EXPECT_EQ(gauge->GetValue(), c.held);
        const wxImage shown = widgettest::GrabClientArea(gauge);
        ASSERT_TRUE(shown.IsOk());
        // The inner row between the one-pixel borders.
        const int row = shown.GetHeight() / 2;
        int filled = 0;
        for (int x = 1; x < shown.GetWidth() - 1; ++x) filled += widgettest::RgbAt(shown, x, row) != trough;
        EXPECT_NEAR(filled, (shown.GetWidth() - 2) * c.held / c.range, 1);
    }
    // Narrowing the range keeps the value inside it.
    gauge->SetValue(90);
    gauge->SetRange(60);
    EXPECT_EQ(gauge->GetValue(), 60);
    frame->Destroy();
    widgettest::PumpEvents();
}

}  // namespace
