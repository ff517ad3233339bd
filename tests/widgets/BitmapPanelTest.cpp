// The image button under a real display: clicks cycle its states and notify the owner
// after the change, a press taken off the panel is no click unless the mouse is captured,
// and the art is asked for at the size inside the margins.
#include <gtest/gtest.h>

#include <wx/artprov.h>
#include <wx/sizer.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/BitmapPanel.h"

namespace {

// Answers every art request with a plain bitmap of the asked size and records the sizes.
class RecordingArt : public wxArtProvider {
public:
    std::vector<std::pair<std::string, wxSize>> requests;

protected:
    wxBitmap CreateBitmap(const wxArtID& id, const wxArtClient&, const wxSize& size) override {
        if (id.rfind("test.", 0) != 0) return wxNullBitmap;
        requests.emplace_back(id.ToStdString(), size);
        wxImage image(size.x > 0 ? size.x : 8, size.y > 0 ? size.y : 8);
        image.SetRGB(wxRect(0, 0, image.GetWidth(), image.GetHeight()), 0, 0, 255);
        return wxBitmap(image);
    }
};

// The owner: what reaches it and the panel's state when it does.
class Owner : public wxPanel {
public:
    explicit Owner(wxWindow* parent) : wxPanel(parent) {
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { events.push_back("down" + std::to_string(e.GetId() == watched)); });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
            events.push_back("up" + std::to_string(e.GetId() == watched));
            statesAtUp.push_back(panel ? panel->state : 99);
        });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { events.push_back("button" + std::to_string(e.GetId() == watched)); });
    }
    BitmapPanel_cls* panel = nullptr;
    int watched = 0;
    std::vector<std::string> events;
    std::vector<unsigned> statesAtUp;
};

class BitmapPanelTest : public ::testing::Test {
protected:
    formtest::InputLock inputLock;  // first member: held from before SetUp to after TearDown
    void SetUp() override {
        art = new RecordingArt;
        wxArtProvider::Push(art);
        frame = new formtest::RecordingFrame();
        owner = new Owner(frame);
        frame->Show();
        formtest::Pump();
    }
    void TearDown() override {
        frame->Destroy();
        formtest::Pump();
        wxArtProvider::Remove(art);
        delete art;
    }
    BitmapPanel_cls* MakePanel(int arts, const wxPoint& at = wxPoint(40, 40)) {
        auto* panel = new BitmapPanel_cls(owner, wxID_ANY, at, wxSize(20, 20));
        for (int i = 0; i < arts; ++i) panel->AddArt(wxString::Format("test.%d", i));
        owner->panel = panel;
        owner->watched = panel->GetId();
        formtest::Pump();
        return panel;
    }
    static wxPoint Centre(wxWindow* window) { return window->GetScreenRect().GetPosition() + window->GetSize() / 2; }
    // Clicks at different places, so that two in a row are no double click.
    static void Click(wxWindow* window, const wxPoint& offset = wxPoint(0, 0)) {
        wxUIActionSimulator sim;
        sim.MouseMove(Centre(window) + offset);
        formtest::Pump();
        sim.MouseClick();
        formtest::Pump();
    }
    // Press on the panel, leave it, release outside.
    static void PressLeaveRelease(wxWindow* window) {
        wxUIActionSimulator sim;
        sim.MouseMove(Centre(window));
        formtest::Pump();
        sim.MouseDown();
        formtest::Pump();
        sim.MouseMove(Centre(window) + wxPoint(60, 60));
        formtest::Pump();
        sim.MouseUp();
        formtest::Pump();
    }

    RecordingArt* art = nullptr;
    formtest::RecordingFrame* frame = nullptr;
    Owner* owner = nullptr;
};

TEST_F(BitmapPanelTest, ThreeClicksCycleThreeStatesAndNotifyAfterEachChange) {
    BitmapPanel_cls* panel = MakePanel(3);
    panel->sendButtonEvent = true;
    for (int i = 0; i < 3; ++i) {
        Click(panel, wxPoint(-7 + 7 * i, 0));
        ASSERT_TRUE(formtest::PumpUntil([&] { return owner->statesAtUp.size() == size_t(i + 1); }));
    }
    EXPECT_EQ(panel->state, 0u);
    EXPECT_EQ(owner->statesAtUp, (std::vector<unsigned>{1, 2, 0}));
    const std::vector<std::string> click = {"down1", "up1", "button1"};
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), click.begin(), click.end());
    EXPECT_EQ(owner->events, expected);
}

TEST_F(BitmapPanelTest, ArtIsAskedForAtTheSizeInsideTheMargins) {
    BitmapPanel_cls* panel = MakePanel(1);
    panel->margin = wxPoint(2, 2);
    EXPECT_EQ(panel->InnerSize(), wxSize(16, 16));
    art->requests.clear();
    panel->Refresh();
    panel->Update();
    formtest::Pump();
    ASSERT_FALSE(art->requests.empty());
    EXPECT_EQ(art->requests.back(), std::make_pair(std::string("test.0"), wxSize(16, 16)));
    // The art lands inside the margins: blue at (2, 2), the panel's own colour at (1, 1).
    const wxImage seen = widgettest::GrabClientArea(panel);
    EXPECT_EQ(seen.GetBlue(2, 2), 255);
    EXPECT_EQ(seen.GetRed(2, 2), 0);
    EXPECT_FALSE(seen.GetBlue(1, 1) == 255 && seen.GetRed(1, 1) == 0);
}

TEST_F(BitmapPanelTest, APressTakenOffThePanelIsAClickOnlyWithCapture) {
    BitmapPanel_cls* panel = MakePanel(2);
    PressLeaveRelease(panel);
    EXPECT_EQ(panel->state, 0u);
    EXPECT_FALSE(panel->pressed);
    EXPECT_TRUE(owner->statesAtUp.empty());

    panel->captureMouse = true;
    PressLeaveRelease(panel);
    EXPECT_TRUE(formtest::PumpUntil([&] { return owner->statesAtUp.size() == 1; }));
    EXPECT_EQ(panel->state, 1u);
    EXPECT_FALSE(panel->HasCapture());
}

// An image-list panel with an empty slot, the frame flag and a label: a grey frame and the
// label; disabled with a disabled bitmap it shows that one, whatever the state.
TEST_F(BitmapPanelTest, EmptyImageSlotShowsAGreyFrameAndDisabledShowsTheDisabledImage) {
    BitmapPanel_cls* panel = MakePanel(0);
    panel->SetSize(wxSize(40, 30));
    panel->bitmaps.push_back(wxNullBitmap);
    panel->frameWhenEmpty = true;
    panel->label = "Object";
    wxImage seen = widgettest::GrabClientArea(panel);
    for (const wxPoint& p : {wxPoint(0, 0), wxPoint(38, 0), wxPoint(0, 28), wxPoint(20, 0)}) {
        EXPECT_EQ(seen.GetRed(p.x, p.y), 128) << p.x << "," << p.y;
        EXPECT_EQ(seen.GetGreen(p.x, p.y), 128) << p.x << "," << p.y;
    }

    wxImage red(40, 30);
    red.SetRGB(wxRect(0, 0, 40, 30), 255, 0, 0);
    panel->disabledBitmap = wxBitmap(red);
    panel->Disable();
    seen = widgettest::GrabClientArea(panel);
    EXPECT_EQ(seen.GetRed(0, 0), 255);
    EXPECT_EQ(seen.GetGreen(20, 15), 0);
}

TEST_F(BitmapPanelTest, AKeyOnTheFocusedPanelReachesTheParentWithTheParentsId) {
    BitmapPanel_cls* panel = MakePanel(1);
    std::vector<int> keyIds;
    owner->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) { keyIds.push_back(e.GetId()); });
    ASSERT_TRUE(formtest::FocusForReal(panel));
    formtest::PressKey('K');
    EXPECT_TRUE(formtest::PumpUntil([&] { return !keyIds.empty(); }));
    ASSERT_FALSE(keyIds.empty());
    EXPECT_EQ(keyIds.front(), owner->GetId());
}

}  // namespace
