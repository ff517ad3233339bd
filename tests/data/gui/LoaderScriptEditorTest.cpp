// The loader's two script editors through the program's script editor: what OK stores,
// the undo step of the modifier, and Cancel.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include "core/CommandItem.h"
#include "data/DataLoader.h"
#include "data/gui/LoaderScriptEditor.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "tests/widgets/WidgetTestHelpers.h"

namespace {

class LoaderScriptEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEditHistory();
        frame = new wxFrame(nullptr, wxID_ANY, "loader");
        InstallLoaderScriptEditor(loader, frame);
        modifier.valueText = "return x,y,z";
    }
    void TearDown() override {
        frame->Destroy();
        widgettest::PumpEvents();
        ResetEditHistory();
    }
    // The user: types `text` over the editor's and presses OK (or Cancel); records what
    // the editor came up with.
    widgettest::ModalAnswer Answer(const char* text, bool ok) {
        return widgettest::ModalAnswer([this, text, ok](wxDialog* dialog) {
            auto* editor = dynamic_cast<TextEntryDialogEX_cls*>(dialog);
            if (!editor) return static_cast<int>(wxID_CANCEL);
            title = editor->GetTitle();
            shownText = editor->Editor()->GetValue().utf8_string();
            mode = editor->mode;
            mask = editor->snippetMask;
            editor->Editor()->SetValue(wxString::FromUTF8(text));
            return static_cast<int>(ok ? wxID_OK : wxID_CANCEL);
        });
    }

    wxFrame* frame = nullptr;
    DataLoader_cls loader;
    ConfItemSTR_cls modifier;
    wxString title;
    std::string shownText;
    int mode = -1;
    int mask = -1;
};

// The loader's own steps (trimming, the undo step) are tested without windows; here the
// real editor carries the request and the edited text both ways.
TEST_F(LoaderScriptEditorTest, TheProgramsEditorShowsTheRequestAndItsOkTextIsStored) {
    loader.LoaderPostProcessString.valueText = "return";
    {
        auto answer = Answer("C.SetDataID(0, 1)  \n\t\n \n", true);
        loader.EditPostProcessScript("nt = normalized time\n");
        EXPECT_EQ(answer.calls, 1);
    }
    EXPECT_EQ(title, "Expression Editor");
    EXPECT_EQ(shownText, "return");
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(mask, 0x1D);
    EXPECT_EQ(loader.LoaderPostProcessString.valueText, "C.SetDataID(0, 1)");
    EXPECT_EQ(EditHistoryCount(), 0u);

    {
        auto answer = Answer("return x,y,z\n", true);
        loader.EditSnapModifierScript(modifier, "");
    }
    EXPECT_EQ(mask, 0x2D);
    EXPECT_EQ(shownText, "return x,y,z");
    EXPECT_EQ(EditHistoryCount(), 1u) << "one step for the unchanged text";
    UndoCommand();
    EXPECT_EQ(modifier.valueText, "return x,y,z");

    // Cancel changes nothing.
    {
        auto cancel = Answer("return 0", false);
        loader.EditPostProcessScript("");
        loader.EditSnapModifierScript(modifier, "");
        EXPECT_EQ(cancel.calls, 2);
    }
    EXPECT_EQ(loader.LoaderPostProcessString.valueText, "C.SetDataID(0, 1)");
    EXPECT_EQ(modifier.valueText, "return x,y,z");
    EXPECT_FALSE(CanUndoCommand());
}

}  // namespace
