// The Text filter's panel in the program's frame: the rows that follow its switches, the
// list file's "Editor", enabled only while the file exists, and the list file's "..".
#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include "app/FrameMain.h"
#include "core/MainMenuId.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterText.h"
#include "filters/gui/FilterTextGUI.h"
#include "tests/app/FilterPanelTest.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TestSupport.h"
#include "widgets/BitmapPanel.h"
#include "widgets/MultiInputPanel.h"

namespace {

using TextPanelTest = ObjectFilterPanelTest;

TEST_F(TextPanelTest, RowsFollowTheSwitchesAndTheDetailFold) {
    frame_->AddFilter(1, FILTER_TEXT);
    FilterCtrl& objects = *core_->filterLists[1];
    auto& text = static_cast<FilterText_cls&>(*objects.At(objects.Count() - 1));
    auto& panel = *dynamic_cast<FilterTextGUI_cls*>(text.panel.get());
    MultiInputPanel_cls& form = *panel.form;
    FilterTextData_cls& data = *text.TextData();
    Pump();
    // Each row's first control stands for the row.
    struct Rows {
        bool t, r, s, colour, paint, scaling, text, list;
    };
    const auto expect = [&](const char* what, Rows want) {
        const Rows got{Shown(form, panel.transformRows[0] + 1), Shown(form, panel.transformRows[1] + 1),
                       Shown(form, panel.transformRows[2] + 1), Shown(form, panel.colorRow + 1),
                       Shown(form, panel.paintRow + 1),         Shown(form, panel.scalingRow + 1),
                       Shown(form, panel.textRow + 1),          Shown(form, panel.listRow + 1)};
        EXPECT_EQ(got.t, want.t) << what;
        EXPECT_EQ(got.r, want.r) << what;
        EXPECT_EQ(got.s, want.s) << what;
        EXPECT_EQ(got.colour, want.colour) << what;
        EXPECT_EQ(got.paint, want.paint) << what;
        EXPECT_EQ(got.scaling, want.scaling) << what;
        EXPECT_EQ(got.text, want.text) << what;
        EXPECT_EQ(got.list, want.list) << what;
    };
    expect("new", {true, false, true, true, true, false, true, false});
    data.TextFaceCamera.value = false;
    data.PaintRim.value = true;
    panel.OnHook6(0, nullptr);
    expect("turnable, rim", {true, true, true, true, true, true, true, false});
    data.TextImportList.value = true;
    panel.OnHook6(0, nullptr);
    expect("list", {true, true, true, true, true, true, false, true});

    // The list "Editor" only while its file exists.
    EXPECT_FALSE(Enabled(form, panel.listEditorButton));
    tv3test::TempDir dir;
    const std::string path = dir.File("labels.txt");
    ASSERT_TRUE(tv3test::WriteAll(path, "A | 0,0,0\n"));
    data.TextImportLath.valueText = path;
    panel.OnHook6(0, nullptr);
    EXPECT_TRUE(Enabled(form, panel.listEditorButton));
    std::remove(path.c_str());
    panel.OnHook6(0, nullptr);
    EXPECT_FALSE(Enabled(form, panel.listEditorButton));

    // The detail fold closed keeps the rotation row of a label that does not turn.
    panel.detailFold->state = 1;
    panel.OnHook6(0, nullptr);
    expect("detail folded", {false, true, false, false, false, false, false, true});
    panel.detailFold->state = 0;
    panel.OnHook6(0, nullptr);
    // Folded: no kind rows.
    panel.OnHook7(FilterGUI_cls::kFoldButtonId, nullptr);
    expect("folded", {false, false, false, false, false, false, false, false});
}

// ".." starts in the folder of the main frame's last text file and leaves the chosen list
// file there, as the script editor's Open does; Cancel changes nothing.
TEST_F(TextPanelTest, ListFileChooserStartsInAndUpdatesTheLastTextFile) {
    frame_->AddFilter(1, FILTER_TEXT);
    FilterCtrl& objects = *core_->filterLists[1];
    auto& text = static_cast<FilterText_cls&>(*objects.At(objects.Count() - 1));
    auto& panel = *dynamic_cast<FilterTextGUI_cls*>(text.panel.get());
    tv3test::TempDir dir;
    const std::string first = dir.File("first.txt");
    const std::string second = dir.File("second.txt");
    ASSERT_TRUE(tv3test::WriteAll(first, "A | 0,0,0\n"));
    ASSERT_TRUE(tv3test::WriteAll(second, "B | 0,0,0\n"));
    const std::string savedLast = frame_->LastFileTXT.valueText;
    frame_->LastFileTXT.valueText = "/usr/share/doc/notes.txt";
    const int select = panel.form->GetItemId(panel.listSelectButton);

    // Each press: the chooser's folder when shown, then the path it is given ("" cancels).
    std::vector<wxString> folders;
    const auto press = [&](const std::string& chosen) {
        tv3test::FileChooserAccept accept;
        tv3test::ModalAnswer answer([&](wxDialog* dialog) {
            auto* files = dynamic_cast<wxFileDialog*>(dialog);
            if (!files) return static_cast<int>(wxID_CANCEL);
            if (accept.Accepting(files)) return static_cast<int>(wxID_NONE);
            folders.push_back(files->GetDirectory());
            if (chosen.empty()) return static_cast<int>(wxID_CANCEL);
            accept.Accept(files, wxString::FromUTF8(chosen));
            return static_cast<int>(wxID_NONE);
        });
        panel.OnHook0(select, nullptr);
        Pump();
    };
    const struct {
        const char* what;
        std::string chosen;
        const char* folder;  // where the chooser starts
        std::string list;    // the filter's list file after
    } presses[] = {
        {"from the frame's last text file", first, "/usr/share/doc", first},
        {"from the list file chosen before", second, "", second},
        {"cancelled", "", "", second},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.what);
        folders.clear();
        press(p.chosen);
        ASSERT_EQ(folders.size(), 1u);
        EXPECT_EQ(folders[0], p.folder[0] ? wxString(p.folder) : wxString::FromUTF8(dir.Path()));
        EXPECT_EQ(text.TextData()->TextImportLath.valueText, p.list);
        EXPECT_EQ(frame_->LastFileTXT.valueText, p.list);
    }
    frame_->LastFileTXT.valueText = savedLast;
}

}  // namespace
