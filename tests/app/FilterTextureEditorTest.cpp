// The texture editor follows the selected filter of the program's frame: the texture
// settings of the kinds that have them, captioned with the filter's name.
#include <gtest/gtest.h>

#include <string>

#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "scene/gui/TexPropertyCtrl.h"
#include "scene/gui/TexPropertyGUI.h"
#include "tests/app/FilterPanelTest.h"

namespace {

class FilterTextureEditorTest : public ObjectFilterPanelTest {
protected:
    void TearDown() override {
        core_->filterLists[2]->DeleteAll();
        ObjectFilterPanelTest::TearDown();
    }
    TexPropertyGUI_cls& Editor() {
        core_->texPropertyCtrl->EnsureDialog();
        return *core_->texPropertyCtrl->gui;
    }
    // Adds a filter as the Filter menu does (selected) and lets the frame take its posts.
    FilterBase_cls* AddFromMenu(int kind) {
        const int list = FilterListOfKind(kind);
        frame_->AddFilter(list, kind);
        Pump();
        FilterCtrl& filters = *core_->filterLists[static_cast<std::size_t>(list)];
        return filters.At(filters.Count() - 1);
    }
    std::string Title() { return Editor().GetTitle().utf8_string(); }
};

TEST_F(FilterTextureEditorTest, TheSelectedFiltersTextureSettingsAreShown) {
    ASSERT_NE(core_->texPropertyCtrl->EnsureDialog(), nullptr);
    FilterBase_cls* first = nullptr;
    for (const int kind : {FILTER_OBJECT, FILTER_GRID, FILTER_TEXT, FILTER_STICK, FILTER_LOCUS}) {
        SCOPED_TRACE(kind);
        FilterBase_cls* filter = AddFromMenu(kind);
        ASSERT_NE(filter, nullptr);
        if (!first) first = filter;
        FilterData_cls& data = *filter->GetData();
        ASSERT_TRUE(data.selected);
        ASSERT_NE(data.EditorTexture(), nullptr);
        EXPECT_EQ(Editor().record, data.EditorTexture());
        EXPECT_EQ(Title(), Editor().titlePrefix.utf8_string() + data.FilterName.valueText);
    }
    // Selecting an earlier one by its panel's press brings its settings back.
    core_->SelectFilter(first, true);
    Pump();
    EXPECT_EQ(Editor().record, first->GetData()->EditorTexture());

    // A kind without texture settings leaves the editor where it was.
    FilterBase_cls* fog = AddFromMenu(FILTER_FOG);
    ASSERT_NE(fog, nullptr);
    EXPECT_TRUE(fog->GetData()->selected);
    EXPECT_EQ(fog->GetData()->EditorTexture(), nullptr);
    EXPECT_EQ(Editor().record, first->GetData()->EditorTexture());

    // The shown filter deleted: the editor lets go of its record.
    FilterCtrl& objects = *core_->filterLists[1];
    objects.Remove(0);
    Pump();
    EXPECT_EQ(Editor().record, nullptr);
}

// The dialog is made when first opened: it then shows the record chosen before, unless that
// record went meanwhile.
TEST_F(FilterTextureEditorTest, ADialogFirstOpenedShowsTheRecordChosenBeforeIfItIsStillThere) {
    for (const bool removedFirst : {false, true}) {
        SCOPED_TRACE(removedFirst);
        FilterBase_cls* grid = AddFromMenu(FILTER_GRID);
        ASSERT_NE(grid, nullptr);
        SceneObjTexture* texture = grid->GetData()->EditorTexture();
        ASSERT_NE(texture, nullptr);
        // The program's own editor lets go of the record: one editor shows a record at a time.
        core_->texPropertyCtrl->SetTexture(nullptr, wxString());
        TexPropertyCtrl_cls editor;
        editor.CreateDialogOnFirstUse(frame_);
        editor.SetTexture(texture, "chosen");
        EXPECT_EQ(editor.GetDialog(), nullptr);
        if (removedFirst) {
            core_->filterLists[1]->DeleteAll();
            Pump();
        }
        editor.ShowDialog();
        ASSERT_NE(editor.gui, nullptr);
        TexPropertyGUI_cls& shown = *editor.gui;
        if (removedFirst) {
            EXPECT_EQ(shown.record, nullptr);
            EXPECT_EQ(shown.GetTitle(), shown.titlePrefix + wxGetTranslation("Not selected"));
        } else {
            EXPECT_EQ(shown.record, texture);
            EXPECT_EQ(shown.GetTitle(), shown.titlePrefix + "chosen");
        }
        shown.Destroy();
        Pump();
        EXPECT_EQ(editor.gui, nullptr);
        core_->filterLists[1]->DeleteAll();
        Pump();
    }
}

}  // namespace
