// The texture editor follows the selected filter of the program's frame: the texture
// settings of the kinds that have them, captioned with the filter's name.
#include <gtest/gtest.h>

#include <wx/image.h>

#include <string>

#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "filters/FilterObject.h"
#include "scene/gui/TexPropertyCtrl.h"
#include "scene/gui/TexPropertyGUI.h"
#include "tests/app/FilterPanelTest.h"
#include "tests/support/ScreenCapture.h"
#include "widgets/BitmapPanel.h"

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

// An imported mesh with a texture image: the view's drawing loads the image and the editor
// shows it as the thumbnail of slot 0; the image taken away empties the thumbnail.
TEST_F(FilterTextureEditorTest, AnImportedMeshsTextureShowsAsTheEditorsThumbnail) {
    auto* view = dynamic_cast<MainGLCanvas_cls*>(MainView);
    ASSERT_NE(view, nullptr);
    tv3test::TempDir dir;
    ASSERT_TRUE(tv3test::WriteAll(dir.File("q.obj"), "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
                                                     "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nf 1/1 2/2 3/3 4/4\n"));
    wxImage red(8, 8);
    red.SetRGB(wxRect(0, 0, 8, 8), 230, 20, 10);
    ASSERT_TRUE(red.SaveFile(wxString::FromUTF8(dir.File("red.png")), wxBITMAP_TYPE_PNG));

    FilterBase_cls* filter = AddFromMenu(FILTER_OBJECT);
    ASSERT_NE(filter, nullptr);
    auto& data = static_cast<FilterObjectData_cls&>(*filter->GetData());
    ASSERT_EQ(Editor().record, &data.texture);
    data.ObjectType.value = OBJECT_IMPORT;
    data.ImportPath.valueText = dir.File("q.obj");
    Editor().Show();
    // The editor's thumbnail of slot 0 after the view's next paint.
    const auto paintAndRead = [&]() {
        const int painted = view->paintCounter;
        view->Refresh();
        EXPECT_TRUE(tv3test::PumpUntil([&] { return view->paintCounter > painted; }));
        Pump();
        const wxImage shot = tv3test::CaptureWindow(Editor().thumbnails[0]);
        EXPECT_TRUE(shot.IsOk());
        return shot.IsOk() ? wxColour(shot.GetRed(32, 32), shot.GetGreen(32, 32), shot.GetBlue(32, 32)).GetAsString(wxC2S_CSS_SYNTAX).utf8_string()
                           : std::string();
    };
    const std::string none = paintAndRead();
    EXPECT_TRUE(Editor().thumbnailNames[0].empty());

    data.texture.TexFormat0.valueText = dir.File("red.png");
    EXPECT_EQ(paintAndRead(), "rgb(230, 20, 10)");
    EXPECT_EQ(Editor().thumbnailNames[0], dir.File("red.png"));

    data.texture.TexFormat0.valueText = "NONE";
    EXPECT_EQ(paintAndRead(), none);
    EXPECT_TRUE(Editor().thumbnailNames[0].empty());
    Editor().Hide();
}

}  // namespace
