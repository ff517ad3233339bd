// The "Overlay" page on a notebook: "Custom" opens the font dialog at once (answered
// through the toolkit's modal hook), and each edit is one undo step that rebuilds the
// views and refreshes the option pages.
#include <gtest/gtest.h>

#include <wx/fontdlg.h>
#include <wx/frame.h>
#include <wx/notebook.h>

#include <memory>
#include <vector>

#include "core/CommandItem.h"
#include "core/CommandPost.h"
#include "core/MainMenuId.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "viewmodel/OverlaySettings.h"
#include "viewmodel/gui/OverlayGUI.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/TextCtrlEX.h"

namespace {

// Builds the page on a real frame for each test and records the ids of posted commands instead of
// letting them run. The page works on settings_ through a pointer, so tests change a control and
// then look at settings_, the undo history and posted_.
class OverlayPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The history is shared by the whole process and the tests compare exact counts, so it is
        // emptied before and after each test.
        ResetEditHistory();
        SetMainFrameExists(true);
        // The poster captures this, so TearDown must put the previous one back before the fixture
        // goes.
        previousPoster_ = commandpost::SetPoster([this](const commandpost::PostedCommand& c) { posted_.push_back(c.id); });
        frame_ = new wxFrame(nullptr, wxID_ANY, "overlay page");
        auto* notebook = new wxNotebook(frame_, 9002);
        page_ = std::make_unique<OverlayGUI_cls>(&settings_, notebook);
        BuildOverlayPage(*page_);
        form_ = page_->form;
        notebook->AddPage(form_, "Overlay");
        frame_->Show();
        formtest::Pump();
    }
    void TearDown() override {
        // wxWidgets deletes a destroyed frame later, from the event loop. Pumping here lets that
        // happen while page_ and settings_ still exist and the recording poster is still in place.
        frame_->Destroy();
        formtest::Pump();
        commandpost::SetPoster(previousPoster_);
        SetMainFrameExists(false);
        ResetEditHistory();
    }
    // Selects a choice entry as the user's pick does: the control changes, its event goes.
    void Choose(int item, int index) {
        auto* combo = static_cast<AtoiComboCtrl_cls*>(form_->Item(item).GetControl());
        // The selection is set before the event is sent, so that a handler reading the control
        // finds the new entry.
        combo->SetSelection(index);
        wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
        event.SetEventObject(combo);
        combo->GetEventHandler()->ProcessEvent(event);
        formtest::Pump();
    }
    // Finds a form item by the address of the variable it is bound to, so the tests do not depend
    // on the order of the items. It gives -1 when nothing is bound there, which callers check
    // before using the index.
    int ItemOf(void* variable) const {
        for (int i = 0; i < form_->ItemCount(); ++i) {
            if (form_->Item(i).variable == variable) return i;
        }
        return -1;
    }

    // Declared before page_, so it is destroyed after the page that points to it.
    OverlaySettings settings_;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<OverlayGUI_cls> page_;
    MultiInputPanel_cls* form_ = nullptr;
    std::vector<int> posted_;
    commandpost::Poster previousPoster_;
};

TEST_F(OverlayPageTest, CustomFamilyOpensTheFontDialogAtOnceAndKeepsOnlyTheFace) {
    settings_.OverLayTimeCustomFont.valueText = "Old Face";
    int shownPoint = 0;
    wxString shownFace;
    wxString chooseFace;  // empty: the user cancels
    // chooseFace is captured by reference, so this one answer first cancels and later, once a face
    // is set, accepts.
    widgettest::ModalAnswer answer([&](wxDialog* shown) -> int {
        auto* dialog = dynamic_cast<wxFontDialog*>(shown);
        if (!dialog) return wxID_CANCEL;
        shownPoint = dialog->GetFontData().GetInitialFont().GetPointSize();
        shownFace = dialog->GetFontData().GetInitialFont().GetFaceName();
        if (chooseFace.empty()) return wxID_CANCEL;
        // The size 40 differs from the 18 in the settings, so keeping it by mistake would show in
        // the check below.
        dialog->GetFontData().SetChosenFont(wxFont(wxFontInfo(40).FaceName(chooseFace)));
        return wxID_OK;
    });

    Choose(page_->familyItem, 7);
    EXPECT_EQ(answer.calls, 1);
    // The dialog opens with the stored face and point size as its initial font.
    EXPECT_EQ(shownPoint, 18);
    EXPECT_EQ(shownFace, "Old Face");
    EXPECT_EQ(settings_.OverLayTimeCustomFont.valueText, "Old Face");  // cancelled

    // Every later event of the choice while it stays on "Custom" asks again.
    chooseFace = "DejaVu Sans";
    Choose(page_->familyItem, 7);
    EXPECT_EQ(answer.calls, 2);
    EXPECT_EQ(settings_.OverLayTimeCustomFont.valueText, "DejaVu Sans");
    EXPECT_EQ(settings_.OverLayTimeFontPoint.value, 18);  // the size chosen is not kept

    Choose(page_->familyItem, 2);
    // The count is still 2: picking another family opens no dialog.
    EXPECT_EQ(answer.calls, 2);
    EXPECT_EQ(settings_.OverLayTimeFontFamily.value, 2u);
}

TEST_F(OverlayPageTest, EachEditIsOneUndoStepThatRebuildsTheViews) {
    const int legendPos = ItemOf(&settings_.OverLayLegendPos.value);
    ASSERT_GE(legendPos, 0);
    Choose(legendPos, 1);
    EXPECT_EQ(settings_.OverLayLegendPos.value, 1u);
    EXPECT_EQ(EditHistoryCount(), 1u);
    EXPECT_NE(std::find(posted_.begin(), posted_.end(), ID_REBUILD_VIEWS), posted_.end());
    EXPECT_NE(std::find(posted_.begin(), posted_.end(), ID_REFRESH_OPTION_PAGES), posted_.end());

    // The tag entry commits like the other entries.
    const int tag = ItemOf(&settings_.OverLayTimeTag.valueText);
    ASSERT_GE(tag, 0);
    auto* entry = static_cast<TextCtrlEX_cls*>(form_->Item(tag).GetControl());
    // ChangeValue sends no text event in wxWidgets, so the new text reaches the settings only
    // through the Commit that follows.
    entry->ChangeValue("Frame ");
    entry->Commit(true);
    formtest::Pump();
    EXPECT_EQ(settings_.OverLayTimeTag.valueText, "Frame ");
    EXPECT_EQ(EditHistoryCount(), 2u);

    // Steps are undone newest first: the tag returns to its default "Time=", then the legend
    // position goes from 1 back to 3.
    UndoCommand();
    EXPECT_EQ(settings_.OverLayTimeTag.valueText, "Time=");
    UndoCommand();
    EXPECT_EQ(settings_.OverLayLegendPos.value, 3u);
}

TEST_F(OverlayPageTest, LegendChecksBindTheFourTypes) {
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(type);
        // Each check must be bound to its own element of the values array, in the order of the
        // types.
        const int item = ItemOf(&settings_.OverLayShowLegend.values[type]);
        ASSERT_GE(item, 0);
        EXPECT_EQ(form_->Item(item).kind, KindCheck);
        EXPECT_TRUE(form_->Item(item).inRow);
    }
}

}  // namespace
