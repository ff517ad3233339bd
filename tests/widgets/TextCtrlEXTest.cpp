// Bound entries driven under a real display: typing, Enter, Tab, focus loss.
#include <gtest/gtest.h>

#include <wx/sizer.h>

#include <string>
#include <vector>

#include "tests/widgets/FormTestSupport.h"
#include "widgets/TextCtrlEX.h"

namespace {

// A panel that records the Enter (and Space) character events its entries post.
class CharRecorder : public wxPanel {
public:
    explicit CharRecorder(wxWindow* parent) : wxPanel(parent) {
        Bind(wxEVT_CHAR, [this](wxKeyEvent& event) {
            chars.push_back({event.GetKeyCode(), event.GetId()});
        });
    }
    struct Char {
        int key;
        int id;
    };
    std::vector<Char> chars;
    int CountFor(int id, int key = WXK_RETURN) const {
        int n = 0;
        for (const Char& c : chars) n += (c.id == id && c.key == key);
        return n;
    }
};

class TextEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new formtest::RecordingFrame();
        panel = new CharRecorder(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        panel->SetSizer(sizer);
        frame->Show();
        formtest::Pump();
    }
    void TearDown() override {
        frame->Destroy();
        formtest::Pump();
    }
    void Add(wxWindow* w) {
        panel->GetSizer()->Add(w, 0, wxEXPAND);
        panel->Layout();
        formtest::Pump();
    }
    formtest::RecordingFrame* frame = nullptr;
    CharRecorder* panel = nullptr;
};

TEST_F(TextEntryTest, IntEntryEvaluatesTypedExpressionOnEnter) {
    auto* entry = new AtoiTextCtrl_cls(panel, wxID_ANY, 5);
    Add(entry);
    ASSERT_TRUE(formtest::FocusForReal(entry));
    panel->chars.clear();
    formtest::TypeText("2*6");
    EXPECT_EQ(entry->GetValue(), "2*6");
    formtest::PressKey(WXK_RETURN);
    EXPECT_EQ(entry->GetValue(), "12");
    // The queued Enter and the commit's own event.
    EXPECT_EQ(panel->CountFor(entry->GetId()), 2);
}

}  // namespace
