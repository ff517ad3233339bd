// The "Data Loader" dialog, shown, in the program without the HDF5 reader: what each data
// type shows, the open button's captions, the sequence page, "Default", "Clear",
// "Details", and opening: the grammar checks, the file dialog, patterns, unreadable files
// and "Execute Script Only".
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

#include "core/CommandItem.h"
#include "data/DataSequence.h"
#include "data/ExternalPositionFile.h"
#include "data/SnapSlot.h"
#include "data/gui/PDCGUI.h"
#include "scripting/DataScriptFunctions.h"
#include "tests/dataio/gui/LoaderDialogTestSupport.h"
#include "widgets/MultiInputDialog.h"

namespace {

using loaderdialogtest::DialogUser;
using loaderdialogtest::LoaderDialogTest;
using loaderdialogtest::Texts;

// Helpers for the tests below. Enter and Caption read the `dialog` pointer, so a test has to call
// Open() before using them. A test that opens the dialog several times destroys it and sets the
// pointer to null between rounds.
class DataLoaderDialogTest : public LoaderDialogTest {
protected:
    // IsShown reports the window's own flag and ignores its parents, so a control on an unselected
    // notebook page can still count as shown. A null pointer counts as hidden, so an EXPECT_FALSE
    // on it also passes when the window was not created.
    bool Shown(wxWindow* window) { return window && window->IsShown(); }
    // The result of Control is used unchecked, so the index has to name an item that has a
    // control.
    bool Enabled(MultiInputPanel_cls* form, int index) { return Control(form, index)->IsEnabled(); }
    // Types the text into a form's entry and commits it with Enter, as its user does.
    void Enter(MultiInputPanel_cls* form, int index, const char* text) {
        // The ASSERTs in this helper return from the helper alone. The calling test goes on, and
        // its next check on the stored value then fails too.
        auto* entry = dynamic_cast<wxTextCtrl*>(Control(form, index));
        ASSERT_NE(entry, nullptr);
        // A control on a hidden page cannot take the keyboard focus, so its page is selected
        // first, and the pump lets the page change settle before the focus is asked for. The form
        // has to be a page of the notebook itself for FindPage to find it.
        dialog->notebook->SetSelection(static_cast<std::size_t>(dialog->notebook->FindPage(form)));
        formtest::Pump();
        ASSERT_TRUE(formtest::FocusForReal(entry));
        // With the old text selected, the typed text replaces it. Without this, typing 1 into an
        // entry holding 0 would give 10 or 01.
        entry->SelectAll();
        formtest::TypeText(text);
        formtest::PressKey(WXK_RETURN);
    }
    wxString Caption() const { return dialog->openButton->GetLabel(); }
};

TEST_F(DataLoaderDialogTest, PanelsFollowTheDataTypeAndTheExternalFile) {
    DataLoaderGUI_cls& d = Open();
    // The program without the HDF5 reader: its two kinds keep their places, disabled.
    auto* types = dynamic_cast<wxItemContainer*>(Control(d.topForm, d.dataTypeItem));
    ASSERT_NE(types, nullptr);
    // The position in this choice is the number kept in loader.DataType, so "Maya PDC" has to stay
    // at 4 even when the entries at 2 and 3 cannot be used.
    EXPECT_EQ(types->GetString(2), "--disabled--");
    EXPECT_EQ(types->GetString(3), "--disabled--");
    EXPECT_EQ(types->GetString(4), "Maya PDC");
    EXPECT_TRUE(Shown(d.HeadList()));
    EXPECT_FALSE(Shown(d.checkHDF5Button));
    EXPECT_FALSE(Shown(d.checkPDCButton));
    EXPECT_FALSE(Shown(d.pdcPanel->SecondList));
    EXPECT_TRUE(Enabled(d.bodyLengthForm, 0));

    Choose(d.topForm, d.dataTypeItem, 4);  // "Maya PDC"
    EXPECT_EQ(loader.DataType.value, 4);
    // The casts give the braced list one element type. The loop could not deduce it from the
    // differing widget pointers.
    for (wxWindow* hidden : {static_cast<wxWindow*>(d.HeadList()), static_cast<wxWindow*>(d.BodyList()),
                             static_cast<wxWindow*>(d.grammarLoadButton), static_cast<wxWindow*>(d.grammarSaveButton),
                             static_cast<wxWindow*>(d.FirstLabel)}) {
        EXPECT_FALSE(Shown(hidden));
    }
    EXPECT_TRUE(Shown(d.pdcPanel->FirstList));
    EXPECT_TRUE(Shown(d.pdcPanel->SecondList));
    EXPECT_TRUE(Shown(d.checkPDCButton));
    EXPECT_TRUE(Shown(d.defaultButton));
    EXPECT_FALSE(Enabled(d.headLengthForm, 0));
    EXPECT_FALSE(Enabled(d.bodyLengthForm, 0));

    Choose(d.topForm, d.dataTypeItem, 1);  // "Simple Ascii"
    EXPECT_TRUE(Shown(d.BodyList()));
    EXPECT_FALSE(Shown(d.pdcPanel->SecondList));
    // The parentheses build six copies of "-", one for each row of the body list. Text data has no
    // fixed byte size to show.
    EXPECT_EQ(Column(d.BodyList(), 3), Texts(6, "-"));
    EXPECT_FALSE(Enabled(d.bodyLengthForm, 0));

    // An HDF5 kind cannot be chosen here: it becomes simple binary.
    Choose(d.topForm, d.dataTypeItem, 2);
    // The stored value and the visible selection are both checked, because a fallback that changed
    // one of them alone would leave the dialog showing a type the loader does not use.
    EXPECT_EQ(loader.DataType.value, 0);
    EXPECT_EQ(types->GetSelection(), 0);
    EXPECT_FALSE(Shown(d.checkHDF5Button));

    EXPECT_FALSE(Shown(d.positionFileButton));
    Choose(d.topForm, d.externalFileItem, 1);
    EXPECT_EQ(loader.ExternalFile.value, 1u);
    EXPECT_TRUE(Shown(d.positionFileButton));
    Choose(d.topForm, d.externalFileItem, 0);
    EXPECT_FALSE(Shown(d.positionFileButton));
}

// Opening the dialog does the mending, so the bad value is stored before Open(). Values outside
// the list on either side (7 and -1) become 4, while 2 and 3, which are in the list but disabled,
// become simple binary, 0.
TEST_F(DataLoaderDialogTest, StoredDataTypesOutsideTheProgramAreMended) {
    const struct {
        std::int32_t stored;
        std::int32_t shown;
    } cases[] = {{7, 4}, {3, 0}, {2, 0}, {-1, 4}};
    for (const auto& c : cases) {
        loader.DataType.value = c.stored;
        DataLoaderGUI_cls& d = Open();
        EXPECT_EQ(loader.DataType.value, c.shown) << c.stored;
        auto* types = dynamic_cast<wxItemContainer*>(Control(d.topForm, d.dataTypeItem));
        EXPECT_EQ(types->GetSelection(), c.shown) << c.stored;
        // Destroy on a top-level window is deferred, so the events are pumped to let the old
        // dialog go before the next round opens a new one. The pointer is cleared because it would
        // dangle.
        dialog->Destroy();
        dialog = nullptr;
        formtest::Pump();
    }
}

TEST_F(DataLoaderDialogTest, OpenButtonCaptionsFollowTheModifierAndThePostProcess) {
    DataLoaderGUI_cls& d = Open();
    EXPECT_EQ(Caption(), "Open File Sequence");
    // Item translateRow + 1 is the entry for the first component: typing 1 there sets values[0] to
    // 1.0, and this one nonzero component is enough to change the caption.
    Enter(d.modifierPage, d.translateRow + 1, "1");
    EXPECT_EQ(loader.LoaderTranslate.values[0], 1.0f);
    EXPECT_EQ(Caption(), "Open Data and Modify");
    Click(ID_LOADER_CLEAR_MODIFIER);
    EXPECT_EQ(loader.LoaderTranslate.values[0], 0.0f);
    // One character is compared, so the check does not depend on how many decimals the entry
    // shows. The stored value has already been checked to be exactly 0.
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(Control(d.modifierPage, d.translateRow + 1))->GetValue().ToStdString().substr(0, 1),
              "0");
    EXPECT_EQ(Caption(), "Open File Sequence");

    Enter(d.modifierPage, d.jitterItem, "0.5");
    EXPECT_EQ(loader.LoaderJitter.value, 0.5f);
    EXPECT_EQ(Caption(), "Open File Sequence") << "jitter alone does not count";

    d.notebook->SetSelection(3);
    // The mode decides which controls can be used. Mode 1 enables the script editor and still
    // opens data, mode 2 enables "Execute Script Only" and blocks the open button, and mode 0
    // turns the editor off and lets files be opened again.
    Choose(d.postProcessPage, d.postProcessModeItem, 1);
    EXPECT_EQ(Caption(), "Open Data with Post Process");
    EXPECT_TRUE(Enabled(d.postProcessPage, d.postProcessEditorItem));
    EXPECT_FALSE(Enabled(d.postProcessPage, d.scriptOnlyItem));
    Choose(d.postProcessPage, d.postProcessModeItem, 2);
    EXPECT_EQ(Caption(), "Data open disabled: Script Only");
    EXPECT_FALSE(d.openButton->IsEnabled());
    EXPECT_TRUE(Enabled(d.postProcessPage, d.scriptOnlyItem));
    Choose(d.postProcessPage, d.postProcessModeItem, 0);
    EXPECT_TRUE(d.openButton->IsEnabled());
    EXPECT_FALSE(Enabled(d.postProcessPage, d.postProcessEditorItem));
    EXPECT_EQ(EditHistoryCount(), 0u) << "the forms write without undo steps";
}

// The regular range and the editor exclude each other: type 1 turns off both range entries and the
// interval and turns on the editor, which is off for type 0.
TEST_F(DataLoaderDialogTest, IrregularSequencesUseTheEditor) {
    DataLoaderGUI_cls& d = Open();
    EXPECT_TRUE(Enabled(d.sequencePage, d.sequenceRangeRow + 1));
    EXPECT_FALSE(Enabled(d.sequencePage, d.sequenceEditorItem));
    Choose(d.sequencePage, d.sequenceTypeItem, 1);
    EXPECT_EQ(loader.LoaderSequenceType.value, 1);
    EXPECT_FALSE(Enabled(d.sequencePage, d.sequenceRangeRow + 1));
    EXPECT_FALSE(Enabled(d.sequencePage, d.sequenceRangeRow + 2));
    EXPECT_FALSE(Enabled(d.sequencePage, d.sequenceIntervalItem));
    EXPECT_TRUE(Enabled(d.sequencePage, d.sequenceEditorItem));
}

TEST_F(DataLoaderDialogTest, DefaultAnsweredNoKeepsTheGrammarAndResetsTheRest) {
    // The values are set before Open() so that the dialog starts in the state they describe, with
    // opening blocked by mode 2. "Default" then has to bring back the widgets as well as the
    // stored settings.
    loader.SetBodyCodes({16, 17, 18});
    loader.LoaderPostProcessMode.value = 2;
    loader.LoaderTranslate.values[2] = 4.0f;
    loader.LoaderSequenceType.value = 1;
    loader.PNumLimit.value = 50;
    loader.InterpolateType.value = 2;
    DataLoaderGUI_cls& d = Open();
    EXPECT_EQ(Caption(), "Data open disabled: Script Only");
    {
        // The second argument is the answer given to the message box. No spares the grammar, so
        // the three position codes 16, 17 and 18 remain while the post process, the modifier and
        // the limit go back.
        DialogUser user(std::string(), wxID_NO);
        Click(ID_LOADER_DEFAULT);
        EXPECT_EQ(user.boxes.size(), 1u);
    }
    EXPECT_EQ(BodyCodes(), (std::vector<std::int64_t>{16, 17, 18}));
    EXPECT_EQ(Column(d.BodyList(), 1), (Texts{"x", "y", "z"}));
    EXPECT_EQ(loader.LoaderPostProcessMode.value, 0u);
    EXPECT_EQ(loader.LoaderTranslate.values[2], 0.0f);
    EXPECT_EQ(loader.PNumLimit.value, 0u);
    EXPECT_EQ(loader.InterpolateType.value, 2u) << "not reset";
    EXPECT_EQ(Caption(), "Open File Sequence");
    EXPECT_TRUE(d.openButton->IsEnabled());
    // The range entry can be used again, which shows that the sequence type set to 1 above was
    // reset too.
    EXPECT_TRUE(Enabled(d.sequencePage, d.sequenceRangeRow + 1));
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(Control(d.limitPage, d.particleLimitItem))->GetValue(), "0");
}

// Unlike the forms of the main dialog, which leave the edit history empty, confirming the details
// can be undone. The steps are grouped, so a single undo takes back both changed values.
TEST_F(DataLoaderDialogTest, DetailsAreFourStepsThatOneUndoRestores) {
    loader.LoaderBitReductionXYZ.value = 10;
    DataLoaderGUI_cls& d = Open();
    // The checks inside the callback run only if the details dialog opens, so the counter proves
    // that it did, exactly once.
    int shown = 0;
    // The user changes "XYZ" and "Value1" and confirms.
    DialogUser user(std::string(), wxID_OK, [&shown](wxDialog* dialog) {
        auto* details = dynamic_cast<MultiInputDialog_cls*>(dialog);
        // Any other dialog is cancelled, so an unexpected one cannot keep the test waiting in its
        // modal loop.
        if (!details) return static_cast<int>(wxID_CANCEL);
        ++shown;
        EXPECT_EQ(details->GetTitle(), "Bit Reduction");
        MultiInputPanel_cls& form = *details->panel;
        EXPECT_EQ(form.Item(0).label, "XYZ");
        EXPECT_EQ(form.Item(3).label, "Value1");
        // ChangeValue sends no text event, so the new texts reach the settings through the
        // ApplyItem call below, before the dialog is confirmed.
        dynamic_cast<wxTextCtrl*>(form.Item(0).GetControl())->ChangeValue("12");
        dynamic_cast<wxTextCtrl*>(form.Item(3).GetControl())->ChangeValue("5");
        form.ApplyItem(-3, false);
        return static_cast<int>(wxID_OK);
    });
    Click(ID_LOADER_BIT_REDUCTION_DETAILS);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(loader.LoaderBitReductionXYZ.value, 12);
    EXPECT_EQ(loader.LoaderBitReductionValue1.value, 5);
    UndoCommand();
    EXPECT_EQ(loader.LoaderBitReductionXYZ.value, 10);
    // The test did not set this value, so 8 is what it held before the edit. Both 12 to 10 and 5
    // to 8 come from the same undo.
    EXPECT_EQ(loader.LoaderBitReductionValue1.value, 8);
    EXPECT_FALSE(CanUndoCommand());
    (void)d;
}

TEST_F(DataLoaderDialogTest, GrammarErrorsStopBeforeTheFileDialog) {
    const std::string noPosition = "No data for position.";
    const std::string external = "External position file is in use. But data for position defined.";
    // Position can be code 0 or the separate codes 16, 17 and 18. Codes 5 and 6 give none, which
    // is refused without an external file and accepted with one. With an external file, a body
    // that holds code 0 is refused, here under type 4.
    const struct {
        std::int32_t type;
        std::uint32_t externalFile;
        std::vector<int> body;
        std::string message;
    } cases[] = {
        {0, 0, {5, 6}, noPosition},
        {4, 1, {0, 1, 5, 6, 7, 8}, external},
        {0, 1, {5, 6}, ""},
        {0, 0, {16, 17, 18}, ""},
    };
    for (const auto& c : cases) {
        loader.DataType.value = c.type;
        loader.ExternalFile.value = c.externalFile;
        loader.SetBodyCodes(c.body);
        DataLoaderGUI_cls& d = Open();
        // The three buttons share the grammar check, so a bad grammar gives the same box from each
        // of them, even from the one that needs no file.
        for (int button : {ID_LOADER_OPEN, ID_LOADER_CHECK_PDC, ID_LOADER_SCRIPT_ONLY}) {
            DialogUser user;  // cancels the file dialog
            Click(button);
            if (c.message.empty()) {
                EXPECT_TRUE(user.boxes.empty());
                if (button != ID_LOADER_SCRIPT_ONLY) EXPECT_EQ(user.fileTitles.size(), 1u) << button;
            } else {
                ASSERT_EQ(user.boxes.size(), 1u) << button;
                EXPECT_EQ(user.boxes[0].caption, "Grammer Error");
                EXPECT_EQ(user.boxes[0].message, c.message);
                EXPECT_TRUE(user.fileTitles.empty()) << button;
            }
        }
        // For a good grammar, two of the three presses end at the cancelled file dialog, which
        // leaves one load. The list is emptied below so that the next case counts from zero.
        EXPECT_EQ(loads.size(), c.message.empty() ? 1u : 0u) << "only Execute Script Only loads";
        EXPECT_TRUE(d.IsShown());
        loads.clear();
        dialog->Destroy();
        dialog = nullptr;
        formtest::Pump();
    }
}

TEST_F(DataLoaderDialogTest, OpeningAFileHandsItToTheLoaderAndHides) {
    const std::string first = dir.File("snap0005.dat");
    ASSERT_TRUE(tv3test::WriteAll(first, std::string(64, '\0')));
    // This number fills the pattern used at the end of the test: 5 in snap%04d.dat gives
    // snap0005.dat, the file written above.
    loader.LoaderSequenceInit.value = 5;
    loader.LoaderTranslate.values[0] = 2.0f;
    DataLoaderGUI_cls& d = Open();
    EXPECT_EQ(Caption(), "Open Data and Modify");
    // The first open starts in the program's folder with no name.
    {
        DialogUser user(first);
        Click(ID_LOADER_OPEN);
        ASSERT_EQ(user.fileTitles.size(), 1u);
        EXPECT_EQ(user.fileTitles[0], "Choose first file");
        EXPECT_EQ(user.fileWildcards[0], "*");
        EXPECT_EQ(user.fileFolders[0], wxGetCwd());
        EXPECT_EQ(user.nativeFolders[0].utf8_string(), wxGetCwd().utf8_string()) << "not the folder above it";
        EXPECT_EQ(user.fileNames[0], "");
    }
    // The path arrives as chosen. The digits in its name are not turned into a pattern here.
    ASSERT_EQ(loads, (std::vector<std::string>{first}));
    EXPECT_EQ(loader.LastOpenedFile.valueText, first);
    // The dialog is hidden and not destroyed, so `d` stays valid and can be shown again below.
    EXPECT_FALSE(d.IsShown());
    EXPECT_EQ(loader.Working.DataType, 0);

    // Later opens start at the file opened last.
    d.Show();
    formtest::Pump();
    {
        DialogUser user;
        Click(ID_LOADER_OPEN);
        ASSERT_EQ(user.fileNames.size(), 1u);
        EXPECT_EQ(user.fileNames[0], "snap0005.dat");
        EXPECT_EQ(user.fileFolders[0], wxString::FromUTF8(dir.Path()));
    }
    EXPECT_EQ(loads.size(), 1u) << "cancelled";
    EXPECT_TRUE(d.IsShown());

    // A pattern (typed into the chooser: it names no file) goes to the loader as chosen
    // when its first file, by "Initial", is there.
    const std::string pattern = dir.File("snap%04d.dat");
    // This enters after the file dialog, with the path the chooser would return. True means the
    // path was handed to the loader.
    EXPECT_TRUE(d.OpenChosenFile(pattern));
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1], pattern);
    EXPECT_FALSE(d.IsShown());
}

// What the chooser returns for a typed name: a missing file, a pattern without its first
// file, a folder, a file without read permission.
TEST_F(DataLoaderDialogTest, UnreadableChoicesAreNamedAndNothingLoads) {
    const std::string locked = dir.File("locked.dat");
    ASSERT_TRUE(tv3test::WriteAll(locked, "x"));
    ::chmod(locked.c_str(), 0);
    // Permission bits do not stop root from reading, so the locked file joins the refused paths
    // only when this process really cannot read it.
    const bool rootReads = ::access(locked.c_str(), R_OK) == 0;
    DataLoaderGUI_cls& d = Open();
    std::vector<std::string> refused = {dir.File("missing%04d.dat"), dir.File("missing.dat"), dir.Path()};
    if (!rootReads) refused.push_back(locked);
    for (const std::string& path : refused) {
        DialogUser user;
        EXPECT_FALSE(d.OpenChosenFile(path));
        ASSERT_EQ(user.boxes.size(), 1u) << path;
        EXPECT_EQ(user.boxes[0].caption, "File Open Failed");
        // The search ties the box to the refused path and leaves the rest of the message free.
        EXPECT_NE(user.boxes[0].message.Find(wxString::FromUTF8(path)), wxNOT_FOUND) << path;
    }
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(d.IsShown());
}

TEST_F(DataLoaderDialogTest, PdcFilesAreInspectedThroughThePanelBeforeTheLoad) {
    loader.DataType.value = 4;
    DataLoaderGUI_cls& d = Open();
    const std::string pdc = tv3test::FixturePath("formats/pdc-three_0000.pdc");
    {
        DialogUser user(pdc);
        Click(ID_LOADER_OPEN);
        ASSERT_EQ(user.fileWildcards.size(), 1u);
        EXPECT_EQ(user.fileWildcards[0], "Maya pdc(.pdc)|*.pdc;*.PDC");
    }
    ASSERT_EQ(loads, (std::vector<std::string>{pdc}));
    EXPECT_GT(d.pdcPanel->FirstList->GetItemCount(), 0);
    EXPECT_GT(d.pdcPanel->SecondList->GetItemCount(), 0);
    // The inspection fills the loader's own body grammar as well as the two lists on the panel.
    EXPECT_GT(loader.PDCGrammerBody.ElementCount(), 0);

    // "Check PDC File" inspects and loads nothing.
    d.pdcPanel->SecondList->DeleteAllItems();
    {
        DialogUser user(pdc);
        Click(ID_LOADER_CHECK_PDC);
    }
    // The list was emptied just before, so its rows can only come from this second inspection. The
    // load count stays at the one from the open above.
    EXPECT_GT(d.pdcPanel->SecondList->GetItemCount(), 0);
    EXPECT_EQ(loads.size(), 1u);
}

TEST_F(DataLoaderDialogTest, ExternalPositionFileIsChosenNotRead) {
    // Set before Open(), so the position file button is visible from the start without touching
    // the choice.
    loader.ExternalFile.value = 1;
    DataLoaderGUI_cls& d = Open();
    ASSERT_TRUE(d.positionFileButton->IsShown());
    const std::string positions = dir.File("positions.txt");
    ASSERT_TRUE(tv3test::WriteAll(positions, "0 0 0\n"));
    {
        DialogUser user(positions);
        Click(ID_LOADER_POSITION_FILE);
        ASSERT_EQ(user.fileTitles.size(), 1u);
        EXPECT_EQ(user.fileTitles[0], "Select position file");
    }
    // The path is kept by the external position object and not by the loader, and choosing it
    // starts no load.
    EXPECT_EQ(entry.externalPositions->ConstantPosFile.valueText, positions);
    EXPECT_TRUE(loads.empty());
}

// "Execute Script Only" with the real load entry: the script makes the particles of an
// empty snapshot; no file dialog, the dialog stays.
TEST_F(DataLoaderDialogTest, ScriptOnlyLoadsWhatTheScriptMakes) {
    // This replaces the load hook with the real entry, so the script's effect can be read from the
    // data sequence and not just from a recorded path.
    loader.hooks.loadParticleData = [this](const std::string& path) { entry.LoadParticleData(path); };
    // The script calls C.SetParticleNumber, so the data functions have to be available to it
    // before the button is pressed.
    loader.hooks.addDataFunctions = AddLuaDataFunctions;
    loader.LoaderPostProcessMode.value = 2;
    loader.LoaderPostProcessString.valueText = "C.SetParticleNumber(1000)";
    DataLoaderGUI_cls& d = Open();
    EXPECT_FALSE(d.openButton->IsEnabled());
    {
        DialogUser user;
        Click(ID_LOADER_SCRIPT_ONLY);
        EXPECT_TRUE(user.fileTitles.empty());
        EXPECT_TRUE(user.boxes.empty());
    }
    EXPECT_TRUE(d.IsShown());
    // No file was chosen, so this fixed name stands where the path of an opened file would be.
    EXPECT_EQ(loader.LastOpenedFile.valueText, "EmptyFile");
    DataSequence_cls& sequence = entry.Sequence();
    // The snapshot is prepared on data threads, so the wait has to come before the slot is read.
    // Without it the snapshot might not be there yet.
    sequence.PrepareSnap(0, 0.0, false, true);
    entry.WaitForDataThreads();
    ASSERT_TRUE(sequence.Slot(0).Snapshot);
    // The count is the argument of the script's call, so the particles come from the script and
    // not from a file.
    EXPECT_EQ(sequence.Slot(0).Snapshot->Count, 1000);
}

}  // namespace
