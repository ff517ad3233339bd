// The Info page of the frame the program builds, on fixture frames and snapshots: what it
// shows for an index inside and outside, for missing arrays, and that it waits while it
// is hidden.
#include <gtest/gtest.h>

#include <wx/notebook.h>

#include <memory>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/InformationGUI.h"
#include "app/InformationSettings.h"
#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/data/FrameAttributesFixture.h"
#include "tests/widgets/FormTestSupport.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/TextCtrlEX.h"

namespace {

// Checks the values the Info page takes into `shown` and the texts its entries display, using a
// small snapshot with known numbers. The page has two sources: UpdateInformationPage reads the
// frame on display, UpdateInformationPageRaw the snapshot passed to it. Building a frame publishes
// it, so a test holds the returned pointer for as long as the page may read from it, and this
// deleter hands it back through Release instead of deleting it. Updates take effect while the page
// is visible, so SetUp turns the notebook to it first.
struct FrameDeleter {
    void operator()(SnapFrame_cls* frame) const { SnapFrame_cls::Release(frame); }
};
using FramePtr = std::unique_ptr<SnapFrame_cls, FrameDeleter>;

class InformationPageTest : public InProcessCoreTest {
protected:
    formtest::InputLock inputLock;
    void SetUp() override {
        InProcessCoreTest::SetUp();
        if (HasFatalFailure()) return;
        page_ = TheInformationPage;
        ASSERT_NE(page_, nullptr);
        // The global pointer and the core's settings must mean the same page; otherwise the index
        // would be set on one and the values read from another.
        ASSERT_EQ(page_, core_->informationSettings->page);
        ShowPage(true);
        // Three particles at (10i, 10i + 1, 10i + 2), value1 100 + i, type i; no radius
        // and no identifiers.
        snap_ = std::make_unique<SnapData_cls>();
        snap_->Kind = SNAP_INTERPOLATION_LINEAR;
        snap_->HasRadius = 0;
        snap_->HasId = 0;
        ASSERT_TRUE(snap_->Allocate(3));
        for (int i = 0; i < 3; ++i) {
            // Positions holds x, y, z per particle in one array: particle 1 has its z at 3 * 1 + 2
            // = 5, with the value 12.
            for (int k = 0; k < 3; ++k) snap_->Positions[3 * i + k] = static_cast<float>(10 * i + k);
            snap_->Value1[i] = 100.0f + i;
            snap_->Types[i] = static_cast<std::uint8_t>(i);
        }
    }
    void TearDown() override {
        core_->informationSettings->InformationIndex.value = 0;
        // The undo test relies on an empty history, and steps would otherwise carry over to the
        // next test on the same core.
        ResetEditHistory();
        ShowPage(false);
    }
    void ShowPage(bool info) {
        wxNotebook* book = frame_->topHalf->optionNotebook;
        // 3 is the position of the Info page among the notebook's tabs, so reordering the tabs
        // breaks this fixture.
        book->SetSelection(info ? 3 : 0);
        formtest::PumpUntil([this, info] { return page_->form->IsShownOnScreen() == info; });
    }
    // A frame of the snapshot, published as the displayed one.
    FramePtr Displayed() {
        // The caller has to keep the result; dropped, the frame would be released at once.
        return FramePtr(SnapFrame_cls::Build(snap_.get(), attributes_.pointers, 0.0f, 1, 0.0, 0, true, FrameSettings{}));
    }
    // Writes the variable directly, past the form: no undo step is made and nothing is refreshed,
    // so tests call an update themselves.
    void Index(int index) { core_->informationSettings->InformationIndex.value = index; }
    // The page's item bound to the variable; -1 when none is.
    int ItemOf(const void* variable) const {
        // Entries are found by the address of the variable they are bound to, which spares the
        // tests fixed item numbers.
        for (int i = 0; i < page_->form->ItemCount(); ++i) {
            if (page_->form->Item(i).variable == variable) return i;
        }
        return -1;
    }
    // The text the entry bound to the value shows.
    wxString Shown(const void* value) {
        const int item = ItemOf(value);
        // A missing entry shows up as a readable mismatch in the test output instead of an invalid
        // index into the form.
        if (item < 0) return "(no entry)";
        return static_cast<TextCtrlEX_cls*>(page_->form->Item(item).control)->GetValue();
    }

    InformationGUI_cls* page_ = nullptr;
    // Outlives the frames built from it, as these are locals of the test bodies.
    std::unique_ptr<SnapData_cls> snap_;
    frametest::Attributes attributes_;
};

TEST_F(InformationPageTest, InterpolatedShowsTheParticleRadiusOneAndZerosPastTheCount) {
    Index(1);
    FramePtr frame = Displayed();
    UpdateInformationPage();
    EXPECT_EQ(page_->shown.x, 10.0f);
    EXPECT_EQ(page_->shown.z, 12.0f);
    EXPECT_EQ(page_->shown.radius, 1.0f) << "a frame without radii";
    EXPECT_EQ(page_->shown.value1, 101.0f);
    EXPECT_EQ(page_->shown.type, 1);
    EXPECT_EQ(Shown(&page_->shown.x), "10");
    EXPECT_EQ(Shown(&page_->shown.radius), "1");

    // With three particles, 3 is the first index past the end. The radius must then be 0, not the
    // 1 that stands in for a missing radius array.
    Index(3);
    UpdateInformationPage();
    EXPECT_EQ(page_->shown.x, 0.0f);
    EXPECT_EQ(page_->shown.radius, 0.0f);
    EXPECT_EQ(page_->shown.value1, 0.0f);
    EXPECT_EQ(Shown(&page_->shown.radius), "0");
}

TEST_F(InformationPageTest, RawSnapshotWithoutIdsShowsTheIndex) {
    Index(2);
    UpdateInformationPageRaw(snap_.get());
    // HasId is 0, so the index itself stands in for the identifier.
    EXPECT_EQ(page_->shown.id, 2);
    EXPECT_EQ(page_->shown.x, 20.0f);
    EXPECT_EQ(page_->shown.radius, 1.0f);
    EXPECT_EQ(Shown(&page_->shown.id), "2");
}

TEST_F(InformationPageTest, HiddenPageWaitsAndCatchesUpWhenShown) {
    Index(0);
    FramePtr first = Displayed();
    UpdateInformationPage();
    ASSERT_EQ(page_->shown.x, 0.0f);

    ShowPage(false);
    Index(2);
    // Published while the first frame is still held, so the display moves on to it and the page
    // has something new to miss.
    FramePtr second = Displayed();
    UpdateInformationPage();
    // Both ways of updating are tried, since each must respect the hidden state. The stale x is 0,
    // particle 2 would give 20.
    UpdateInformationPageRaw(snap_.get());
    EXPECT_EQ(page_->shown.x, 0.0f) << "no update while hidden";

    ShowPage(true);
    UpdateInformationPage();
    EXPECT_EQ(page_->shown.x, 20.0f);
}

// Editing the index is one undoable step, and the page's entries follow the change.
TEST_F(InformationPageTest, EditedIndexIsOneUndoStep) {
    MultiInputPanel_cls* form = page_->form;
    const int indexItem = ItemOf(&core_->informationSettings->InformationIndex.value);
    ASSERT_GE(indexItem, 0);
    // Setting the control by code sends no edit, so ApplyItem has to carry the value into the
    // variable. The 7 lies beyond the snapshot's three particles and is accepted: the entry is not
    // limited by the count.
    static_cast<wxSpinCtrl*>(form->Item(indexItem).control)->SetValue(7);
    form->ApplyItem(indexItem, false);
    EXPECT_EQ(core_->informationSettings->InformationIndex.value, 7);
    ASSERT_TRUE(CanUndoCommand());
    UndoCommand();
    EXPECT_EQ(core_->informationSettings->InformationIndex.value, 0);
    // Nothing is left after one undo, so the edit was recorded as exactly one step.
    EXPECT_FALSE(CanUndoCommand());
}

}  // namespace
