#pragma once
// The fixture of the render page tests: the input lock, a clean edit history that records,
// the program's icons, the colour curve editor record installed, and a frame standing in for
// the main frame (destroyed at the end with everything on it).
#include <gtest/gtest.h>

#include <wx/artprov.h>

#include "core/CommandItem.h"
#include "params/EditRecording.h"
#include "render/ColorCurveEditorRecord.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/MyArtProvider.h"

namespace rendergui {

class RenderGuiTest : public ::testing::Test {
protected:
    formtest::InputLock inputLock;  // first member: held from before SetUp to after TearDown

    void SetUp() override {
        ResetEditHistory();
        RecordEditHistory = true;
        art_ = new MyArtProvider(DefaultIconFolder());
        wxArtProvider::Push(art_);
        TheColorCurveEditor = &editor;
        frame = new formtest::RecordingFrame();
        frame->SetPosition(wxPoint(40, 40));
    }
    void TearDown() override {
        // Hidden first: a button must not paint once the test's curves have gone.
        frame->Hide();
        frame->Destroy();
        formtest::Pump();
        TheColorCurveEditor = nullptr;
        wxArtProvider::Delete(art_);
        ResetEditHistory();
    }
    // A press of the real pointer at the window's pixel (its centre by default); the next
    // press is no double click.
    static void Click(wxWindow* window, wxPoint at = wxDefaultPosition) {
        if (at == wxDefaultPosition) at = wxPoint(window->GetSize().x / 2, window->GetSize().y / 2);
        formtest::ClickAt(window->ClientToScreen(at));
        formtest::Pump();
        wxMilliSleep(400);
    }

    ColorCurveEditorState editor;
    formtest::RecordingFrame* frame = nullptr;

private:
    MyArtProvider* art_ = nullptr;
};

}  // namespace rendergui
