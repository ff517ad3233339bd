// The "Exposure" page: the Default button as one undo step, the gamma slider's scale, and
// the page disabled while the program cannot run.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/notebook.h>

#include <memory>

#include "core/CommandItem.h"
#include "render/ExposureSettings.h"
#include "render/gui/ExposureGUI.h"
#include "tests/support/PostRecorder.h"
#include "tests/widgets/FormTestSupport.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/SliderEX.h"

namespace {

// Builds the exposure page over a local ExposureSettings and drives it from both sides: through
// the page and its slider, and through the readyChanged hook that the page installs in the
// settings. The hook decides whether the form is enabled, so a test that works a control calls it
// with true first. The edit history is shared by the process and is cleared before and after each
// test, which lets a test expect an exact number of undo steps.
class ExposurePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEditHistory();
        SetMainFrameExists(true);
        frame_ = new wxFrame(nullptr, wxID_ANY, "exposure page");
        auto* notebook = new wxNotebook(frame_, wxID_ANY);
        page_ = std::make_unique<ExposureGUI_cls>(&settings_, notebook);
        page_->BuildPage();
        notebook->AddPage(page_->form, "Exposure");
        frame_->Show();
        formtest::Pump();
    }
    void TearDown() override {
        // The page goes before the frame that owns its windows. Destroy() merely queues a
        // top-level frame for deletion, so events are pumped afterwards to let it happen.
        page_.reset();
        frame_->Destroy();
        formtest::Pump();
        SetMainFrameExists(false);
        ResetEditHistory();
    }
    int ItemOf(MultiInputKind kind, void* variable) {
        for (int i = 0; i < page_->form->ItemCount(); ++i) {
            // The kind has to match too, so that a different sort of control bound to the same
            // variable is not taken for the slider.
            if (page_->form->Item(i).kind == kind && page_->form->Item(i).variable == variable) return i;
        }
        return -1;
    }

    ExposureSettings settings_;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<ExposureGUI_cls> page_;
    tv3test::PostRecorder posts_;
};

TEST_F(ExposurePageTest, DefaultRestoresFiveValuesInOneUndoStep) {
    // Written straight into the settings and therefore not recorded, which leaves the reset as the
    // sole step to undo.
    settings_.ExposureLevel.values[0] = 0.3;
    settings_.ExposureLevel.values[1] = 0.7;
    settings_.ExposureGamma.value = 2.2f;
    settings_.ExposureHueOffset.value = 40;
    settings_.ExposureSaturation.value = -20;
    page_->ResetDefaults();
    EXPECT_TRUE(settings_.IsNeutral());
    // Depth 0 means the block that groups the five changes was closed again; left open, it would
    // take in later edits.
    EXPECT_EQ(EditHistoryBlockDepth(), 0);
    UndoCommand();
    EXPECT_EQ(settings_.ExposureLevel.values[0], 0.3);
    EXPECT_EQ(settings_.ExposureLevel.values[1], 0.7);
    EXPECT_EQ(settings_.ExposureGamma.value, 2.2f);
    EXPECT_EQ(settings_.ExposureHueOffset.value, 40);
    EXPECT_EQ(settings_.ExposureSaturation.value, -20);
    EXPECT_FALSE(CanUndoCommand()) << "one step";
    RedoCommand();
    EXPECT_TRUE(settings_.IsNeutral());
}

TEST_F(ExposurePageTest, GammaSliderPositionIsHundredths) {
    settings_.readyChanged(true);
    const int index = ItemOf(KindFloatSlider, &settings_.ExposureGamma.value);
    ASSERT_GE(index, 0);
    auto* slider = static_cast<SliderInt_cls*>(page_->form->Item(index).GetControl());
    EXPECT_TRUE(slider->liveUpdate);
    // wxSlider sends no event for SetValue, so the two events of a drag, track and then release,
    // are made by hand. Position 45 becomes 45 / 100 = 0.45.
    slider->SetValue(45);
    wxScrollEvent track(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), 45, wxHORIZONTAL);
    track.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(track);
    wxScrollEvent release(wxEVT_SCROLL_THUMBRELEASE, slider->GetId(), 45, wxHORIZONTAL);
    release.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(release);
    formtest::Pump();
    EXPECT_FLOAT_EQ(settings_.ExposureGamma.value, 0.45f);
}

TEST_F(ExposurePageTest, ThePageFollowsWhetherTheProgramRuns) {
    EXPECT_FALSE(page_->form->IsEnabled()) << "until GL says so";
    ASSERT_TRUE(settings_.readyChanged);
    settings_.readyChanged(true);
    EXPECT_TRUE(page_->form->IsEnabled());
    settings_.readyChanged(false);
    EXPECT_FALSE(page_->form->IsEnabled());
    // The settings outlive the page, so the page has to take its hook back when it is destroyed;
    // otherwise the next call would reach a dead form.
    page_.reset();
    EXPECT_FALSE(settings_.readyChanged);
}

TEST_F(ExposurePageTest, ASecondPageLeavesTheFirstPagesHookAlone) {
    auto* notebook = new wxNotebook(frame_, wxID_ANY);
    {
        // Lives for this block alone, so its destructor runs while the first page is still in use
        // and must not clear a hook that belongs to the other page.
        ExposureGUI_cls second(&settings_, notebook);
        second.BuildPage();
        notebook->AddPage(second.form, "Exposure");
        formtest::Pump();
    }
    ASSERT_TRUE(settings_.readyChanged) << "still the first page's";
    settings_.readyChanged(true);
    EXPECT_TRUE(page_->form->IsEnabled());
    settings_.readyChanged(false);
    EXPECT_FALSE(page_->form->IsEnabled());
}

}  // namespace
