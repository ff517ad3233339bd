// The texture dialog on a real window: attaching and losing a record, undoable edits,
// the shading pages' rules by draw class and shading type, the Texture page's actions and
// thumbnails, and the surface pages.
#include <gtest/gtest.h>

#include <wx/artprov.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/notebook.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "data/DrawTypes.h"
#include "render/ColorCurve.h"
#include "render/gui/ColorCurveBtn.h"
#include "render/gui/CurveSwatchInstall.h"
#include "core/ConfItemGroup.h"
#include "render/SceneObjTexture.h"
#include "scene/gui/TexPropertyCtrl.h"
#include "scene/gui/TexPropertyGUI.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/ViewState.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/BitmapPanel.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/CommandEvents.h"
#include "widgets/CurveSwatch.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/MyArtProvider.h"
#include "widgets/SliderEX.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/wxStaticTextEX.h"

namespace {

// A drawable owning a record, as render attributes and filters do.
struct TestOwner {
    // Tests hold this on the stack or in a unique_ptr, so the record is destroyed while the dialog
    // is still alive. A test that ends without calling SetTexture(nullptr, "") therefore also runs
    // the path where an attached record disappears.
    explicit TestOwner(int drawClass) { texture.InitConfig(group, drawClass, "Attrib2"); }
    // Declared before texture: members are destroyed in reverse order, so the texture goes first,
    // while the group it was initialised with still exists.
    ConfItemGroup group{"", true};
    SceneObjTexture texture;
};

using Gui = TexPropertyGUI_cls;

// Gives a test a dialog that is already on screen with no record attached. Tests then attach a
// TestOwner, drive the controls through the helpers below and compare the record, the row
// visibility, the edit history and the commands the frame recorded.
class TextureDialogTest : public ::testing::Test {
protected:
    formtest::InputLock inputLock;  // first member: held from before SetUp to after TearDown

    void SetUp() override {
        // Several tests compare EditHistoryCount() with an absolute number, so steps left by an
        // earlier test would break them.
        ResetEditHistory();
        // wxArtProvider owns the pushed provider; the Pop in TearDown removes and deletes it, so
        // the two calls must stay paired.
        wxArtProvider::Push(new MyArtProvider());
        frame = new formtest::RecordingFrame();
        // TheFrameMain is global. The old value is kept so that TearDown can put it back and later
        // tests don't find a pointer to a destroyed frame.
        previousFrame = TheFrameMain;
        TheFrameMain = frame;
        frame->Show();
        FileDialogEX::Create(frame);
        ColourDialogEX::Create(frame);
        // Has to come before CreateDialog: the swatch test casts the dialog's curve buttons to
        // ColorCurveBtn_cls and needs that cast to succeed.
        InstallColorCurveSwatches();
        // Another global. Cleared here so that a test finding it true can credit its own action.
        TextureEditorRefreshPending = false;
        owner.CreateDialog(frame);
        gui = owner.gui;
        owner.ShowDialog();
        // Showing a window completes asynchronously, so events are pumped until the dialog is
        // really on screen. A fatal failure here makes GoogleTest skip the test body, while
        // TearDown still runs.
        ASSERT_TRUE(formtest::PumpUntil([this] { return gui->IsShownOnScreen(); }));
    }
    // Undoes SetUp in dependency order: the global frame pointer is restored before the frame is
    // destroyed, and the art provider and swatch functions are withdrawn only after the windows
    // are gone.
    void TearDown() override {
        TheFrameMain = previousFrame;
        frame->Destroy();
        // Destroy() on a top-level window defers the deletion, so the pending events must run
        // before the next line can see its effect.
        formtest::Pump();
        // The dialog goes down with its parent frame and must clear its owner's pointer on the
        // way. This reads owner.gui because the fixture's own gui copy is stale by now.
        EXPECT_EQ(owner.gui, nullptr);
        wxArtProvider::Pop();
        SetCurveSwatchFunctions({});
        ResetEditHistory();
    }
    MultiInputPanel_cls& Page(Gui::Page page) { return *gui->pages[page]; }
    wxWindow* Control(Gui::Page page, int index) { return Page(page).Item(index).GetControl(); }
    // IsShown() reports the control's own flag and ignores hidden parents, so this also works for
    // a page that isn't the selected one in its notebook.
    bool Shown(Gui::Page page, int index) {
        const MultiInputItem& item = Page(page).Item(index);
        // A row shows when its first entry does.
        return Control(page, item.kind == KindRow ? index + 1 : index)->IsShown();
    }
    // Unlike IsShown(), wxWidgets' IsEnabled() also returns false when a parent is disabled, so a
    // disabled page counts as disabled entries.
    bool Enabled(Gui::Page page, int index) {
        const MultiInputItem& item = Page(page).Item(index);
        return Control(page, item.kind == KindRow ? index + 1 : index)->IsEnabled();
    }
    void Choose(Gui::Page page, int index, int selection) { formtest::SelectChoice(Control(page, index), selection); }
    void Check(Gui::Page page, int index, bool on) { formtest::SetCheckBox(Control(page, index), on); }
    // Sends the button event straight to the control's handler instead of clicking on the screen.
    // That works for hidden or disabled buttons too, which the test pressing "default" without a
    // record depends on.
    void Press(Gui::Page page, int index) {
        wxWindow* button = Control(page, index);
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        // Lets commands that the handler posted arrive before the caller looks at the results.
        formtest::Pump();
    }
    // The slider of a value-slider row moved to its right end, as a click beside the thumb
    // reports it.
    void SlideToEnd(Gui::Page page, int row) {
        // The row's entries follow it in the item list: row + 1 is the first entry and row + 2 the
        // slider. The cast is unchecked, so pass only rows laid out this way.
        auto* slider = static_cast<SliderFloat_cls*>(Control(page, row + 2));
        slider->SetValue(slider->GetMax());
        // Setting a wxSlider's value from code raises no event, so the scroll event is built by
        // hand and carries the new position.
        wxScrollEvent event(wxEVT_SCROLL_CHANGED, slider->GetId(), slider->GetMax());
        event.SetEventObject(slider);
        slider->GetEventHandler()->ProcessEvent(event);
        formtest::Pump();
    }
    // Redraw requests the dialog sent its owner since the last call.
    int TakeRedraws() {
        // Pumping first delivers requests that are still queued; otherwise they would be counted
        // by the next call instead.
        formtest::Pump();
        const int redraws = static_cast<int>(std::count(frame->commands.begin(), frame->commands.end(), ID_REDRAW_VIEWS));
        frame->commands.clear();
        return redraws;
    }
    // Every control of every page.
    template <typename Visit>
    void ForEachControl(Visit visit) {
        for (int p = 0; p < Gui::PAGE_COUNT; ++p) {
            MultiInputPanel_cls& form = *gui->pages[static_cast<size_t>(p)];
            for (int i = 0; i < form.ItemCount(); ++i) {
                // Some items have no window of their own and are skipped, so the visitor can use
                // its pointer without a null check.
                if (wxWindow* control = form.Item(i).GetControl()) visit(form.Item(i), control);
            }
        }
    }
    // Leaves the dialog bound to memory the test owns. Attaching a second drawable simply replaces
    // the first; no detach is needed in between.
    void Attach(TestOwner& drawable, const char* title = "Attrib 2") {
        owner.SetTexture(&drawable.texture, title);
        formtest::Pump();
    }

    // Created with new and released through Destroy() in TearDown, as wxWidgets requires for
    // windows, so nothing here deletes it.
    formtest::RecordingFrame* frame = nullptr;
    wxWindow* previousFrame = nullptr;
    // A fixture member rather than a local, so it outlives the dialog and can still be inspected
    // in TearDown once the windows are gone.
    TexPropertyCtrl_cls owner;
    Gui* gui = nullptr;
};

TEST_F(TextureDialogTest, StartsNotSelectedWithEveryEntryDisabledAndNotebooksFitted) {
    EXPECT_EQ(gui->GetTitle(), "Texture::Not selected");
    int controls = 0;
    ForEachControl([&](const MultiInputItem& item, wxWindow* control) {
        ++controls;
        EXPECT_FALSE(control->IsEnabled()) << item.label;
    });
    // Guards the loop above: without a lower bound, a dialog that built no controls would pass it.
    EXPECT_GT(controls, 60);
    EXPECT_FALSE(Control(Gui::PAGE_RECIEVE, gui->recieve.fog)->IsEnabled());
    // No record: the Texture page shows nothing at all.
    for (int i = 0; i < Page(Gui::PAGE_TEXTURE).ItemCount(); ++i) {
        // Items without a window return null from Control, hence the test before the expectation.
        if (wxWindow* control = Control(Gui::PAGE_TEXTURE, i)) EXPECT_FALSE(control->IsShown()) << i;
    }
    const char* const titles[] = {"Object", "Billboard", "Point", "Line", "Texture", "Bump Map",
                                  "Mirror", "Interior", "Photons", "Recieve", "Cast"};
    // Runs on across the notebooks, so the titles are checked as one list: the first page of the
    // second notebook continues where the first notebook stopped.
    int p = 0;
    for (int n = 0; n < 3; ++n) {
        wxNotebook* notebook = gui->notebooks[static_cast<size_t>(n)];
        // The notebooks carry consecutive ids: 9008, 9009 and 9010 for n = 0, 1 and 2.
        EXPECT_EQ(notebook->GetId(), 9008 + n);
        for (size_t i = 0; i < notebook->GetPageCount(); ++i, ++p) {
            EXPECT_EQ(notebook->GetPageText(i), titles[p]);
            // Shown, the page gets its best height below the tabs.
            notebook->SetSelection(i);
            formtest::Pump();
            wxWindow* page = notebook->GetPage(i);
            // wxWidgets caches best sizes. Dropping the cached value makes the comparison use what
            // the page needs now that it is shown.
            page->InvalidateBestSize();
            EXPECT_GE(page->GetSize().y, page->GetBestSize().y) << titles[p];
        }
    }
    // Equals the number of titles, so a missing page is caught even though the loop itself would
    // just end early.
    EXPECT_EQ(p, 11);
}

TEST_F(TextureDialogTest, DestroyedRecordLeavesOnlyPlaceholdersBound) {
    // Held by pointer so that the record can be destroyed in the middle of the test, with the
    // dialog still open on it.
    auto drawable = std::make_unique<TestOwner>(TEXTURE_PARTICLES);
    Attach(*drawable);
    EXPECT_EQ(gui->GetTitle(), "Texture::Attrib 2");
    // The link runs both ways: the record knows its dialog, which is how its destruction can reach
    // the dialog.
    EXPECT_EQ(drawable->texture.dialog, gui);
    EXPECT_TRUE(Enabled(Gui::PAGE_OBJECT, gui->object.shaderType));

    // The address range is taken while the record exists. After the reset these pointers are used
    // for comparison only and are not dereferenced.
    const auto* recordStart = reinterpret_cast<const char*>(&drawable->texture);
    const auto* recordEnd = recordStart + sizeof(SceneObjTexture);
    // Neither SetTexture nor an event pump follows, so the destructor alone must have detached the
    // dialog by the next line.
    drawable.reset();
    EXPECT_EQ(gui->GetTitle(), "Texture::Not selected");
    EXPECT_EQ(gui->record, nullptr);
    ForEachControl([&](const MultiInputItem& item, wxWindow* control) {
        EXPECT_FALSE(control->IsEnabled()) << item.label;
        // A binding anywhere inside the record's bytes counts as stale, including one to a member
        // of a member such as ShaderType.value.
        const auto* at = static_cast<const char*>(item.variable);
        EXPECT_FALSE(at >= recordStart && at < recordEnd) << item.label << " still points into the freed record";
    });
    // Reads placeholders only (the sanitizer build would see a freed record read).
    gui->RefreshFromRecord();
}

TEST_F(TextureDialogTest, ShadingTypeChangeIsUndoneAndShownAfterTheRefresh) {
    TestOwner drawable(TEXTURE_SURFACES);
    Attach(drawable);
    // A fatal check, because the test needs a starting value other than the 1 it is about to
    // choose; otherwise there would be no change to undo.
    ASSERT_EQ(drawable.texture.ShaderType.value, 2u);
    Choose(Gui::PAGE_OBJECT, gui->object.shaderType, 1);
    EXPECT_EQ(drawable.texture.ShaderType.value, 1u);
    EXPECT_EQ(EditHistoryCount(), 1u);

    // Undo writes the record, going 2, 1, 2. The control is compared only after RefreshFromRecord
    // has copied the record back into the form.
    UndoCommand();
    EXPECT_EQ(drawable.texture.ShaderType.value, 2u);
    gui->RefreshFromRecord();
    EXPECT_EQ(static_cast<AtoiComboCtrl_cls*>(Control(Gui::PAGE_OBJECT, gui->object.shaderType))->GetSelectionIndex(),
              2);
}

TEST_F(TextureDialogTest, LineChoiceRerunsNoRules) {
    // Sticks are used because this class enables both the Object and the Line entries, so the same
    // record can be edited from either page.
    TestOwner drawable(TEXTURE_STICKS);
    Attach(drawable);
    // Changed behind the dialog: only a rerun of the Object rules would show the toon rows.
    drawable.texture.ShaderType.value = 3;
    // The edit itself must reach the record, while the Object page keeps the rows it had under the
    // old shading type.
    Choose(Gui::PAGE_LINE, gui->line.dissolve, 1);
    EXPECT_EQ(drawable.texture.UseDissolveLine.value, 1u);
    EXPECT_FALSE(Shown(Gui::PAGE_OBJECT, gui->object.edgeRow));
    // A choice on the Object page does rerun its rules, even one unrelated to the shading type.
    // They now read the 3 written above and show the edge row, which proves the earlier check
    // wasn't passing for another reason.
    Choose(Gui::PAGE_OBJECT, gui->object.dissolve, 1);
    EXPECT_TRUE(Shown(Gui::PAGE_OBJECT, gui->object.edgeRow));
}

TEST_F(TextureDialogTest, ShadingRulesByDrawClass) {
    struct Case {
        int drawClass;
        bool objectShader, lineEnabled, billboardAndPointEnabled;
    };
    // Particles use Object, Billboard and Point; surfaces use Object; lines use Line; sticks
    // combine Object and Line.
    const Case cases[] = {
        {TEXTURE_PARTICLES, true, false, true},
        {TEXTURE_SURFACES, true, false, false},
        {TEXTURE_LINES, false, true, false},
        {TEXTURE_STICKS, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawClass);
        TestOwner drawable(c.drawClass);
        // Values that show every governed Object row where the class lets them.
        drawable.texture.ShaderType.value = 3;
        // Set before Attach, so that attaching alone has to apply the rules; no control is touched
        // in this test.
        drawable.texture.TransmitType.value = 1;
        Attach(drawable);
        const auto& o = gui->object;
        EXPECT_EQ(Enabled(Gui::PAGE_OBJECT, o.shaderType), c.objectShader);
        EXPECT_EQ(Enabled(Gui::PAGE_OBJECT, o.dissolve), c.objectShader);
        for (int governed : {o.edgeRow, o.outlineRow, o.alphaRow, o.smoothClip}) {
            EXPECT_EQ(Shown(Gui::PAGE_OBJECT, governed), c.objectShader) << Page(Gui::PAGE_OBJECT).Item(governed).label;
        }
        // Shading type 3 isn't one of the custom types, so this row stays hidden for each class,
        // even where the Object page is enabled.
        EXPECT_FALSE(Shown(Gui::PAGE_OBJECT, o.customRow));
        for (int item : {gui->line.dissolve, gui->line.width, gui->line.smoothClip, gui->line.depthMask}) {
            EXPECT_EQ(Enabled(Gui::PAGE_LINE, item), c.lineEnabled);
        }
        for (int item : {gui->billboard.gasShader, gui->billboard.dissolve, gui->billboard.depthMask}) {
            EXPECT_EQ(Enabled(Gui::PAGE_BILLBOARD, item), c.billboardAndPointEnabled);
        }
        for (int item : {gui->point.pointShader, gui->point.depthMask}) {
            EXPECT_EQ(Enabled(Gui::PAGE_POINT, item), c.billboardAndPointEnabled);
        }
        owner.SetTexture(nullptr, "");
    }
}

TEST_F(TextureDialogTest, ShadingTypesShowTheirRows) {
    TestOwner drawable(TEXTURE_PARTICLES);
    Attach(drawable);
    const auto& b = gui->billboard;
    // The same row can serve several types: the alpha clip row appears for 1 and stays for 2,
    // while the ambient row belongs to 1 but not to 2.
    Choose(Gui::PAGE_BILLBOARD, b.gasShader, 1);  // Scatter
    EXPECT_TRUE(Shown(Gui::PAGE_BILLBOARD, b.alphaClipRow));
    EXPECT_TRUE(Shown(Gui::PAGE_BILLBOARD, b.ambientRow));
    Choose(Gui::PAGE_BILLBOARD, b.gasShader, 2);  // Alpha Clip
    EXPECT_TRUE(Shown(Gui::PAGE_BILLBOARD, b.alphaClipRow));
    EXPECT_FALSE(Shown(Gui::PAGE_BILLBOARD, b.ambientRow));

    const auto& o = gui->object;
    Choose(Gui::PAGE_OBJECT, o.shaderType, 3);  // Toon
    EXPECT_TRUE(Shown(Gui::PAGE_OBJECT, o.edgeRow));
    EXPECT_TRUE(Shown(Gui::PAGE_OBJECT, o.outlineRow));
    EXPECT_FALSE(Shown(Gui::PAGE_OBJECT, o.customRow));

    auto* choice = static_cast<AtoiComboCtrl_cls*>(Control(Gui::PAGE_OBJECT, o.shaderType));
    // The custom shaders start at choice 5, so the custom index is the shading type minus 5: type
    // 6 edits CustomParam[1] and type 7 edits CustomParam[2].
    EXPECT_EQ(choice->GetString(5), "Custom 0");
    EXPECT_EQ(choice->GetString(7), "Custom 2");
    Choose(Gui::PAGE_OBJECT, o.shaderType, 6);
    EXPECT_TRUE(Shown(Gui::PAGE_OBJECT, o.customRow));
    EXPECT_FALSE(Shown(Gui::PAGE_OBJECT, o.edgeRow));
    EXPECT_EQ(Page(Gui::PAGE_OBJECT).Item(o.customParam).variable, &drawable.texture.CustomParam[1].value);
    // Going from one custom type to another leaves the row visible but must move its binding;
    // otherwise the entry would go on editing the previous shader's parameter.
    Choose(Gui::PAGE_OBJECT, o.shaderType, 7);
    EXPECT_EQ(Page(Gui::PAGE_OBJECT).Item(o.customParam).variable, &drawable.texture.CustomParam[2].value);
    EXPECT_EQ(gui->record, &drawable.texture) << "rebound without reattaching";
}

TEST_F(TextureDialogTest, SmoothClipIsTheOneOptionAndUndoable) {
    TestOwner drawable(TEXTURE_PARTICLES);
    Attach(drawable);
    const auto& pt = gui->point;
    // The four pages show separate check boxes bound to the same bool. The address is taken from
    // one page and compared with the others, so the test needs no access to the variable itself.
    auto* option = static_cast<bool*>(Page(Gui::PAGE_POINT).Item(pt.smoothClip).variable);
    ASSERT_NE(option, nullptr);
    for (Gui::Page page : {Gui::PAGE_OBJECT, Gui::PAGE_BILLBOARD, Gui::PAGE_LINE}) {
        const int item = page == Gui::PAGE_OBJECT ? gui->object.smoothClip
                         : page == Gui::PAGE_BILLBOARD ? gui->billboard.smoothClip
                                                       : gui->line.smoothClip;
        EXPECT_EQ(Page(page).Item(item).variable, option);
    }
    *option = true;
    // The check box has to be visible for the Point page before it is operated, which shader
    // choice 1 brings about.
    Choose(Gui::PAGE_POINT, pt.pointShader, 1);
    ASSERT_TRUE(Shown(Gui::PAGE_POINT, pt.smoothClip));
    // Taken after the shader choice, because a choice may add its own step; the difference then
    // belongs to the check box alone.
    const size_t before = EditHistoryCount();
    Check(Gui::PAGE_POINT, pt.smoothClip, false);
    EXPECT_FALSE(*option);
    EXPECT_EQ(EditHistoryCount(), before + 1);
    UndoCommand();
    EXPECT_TRUE(*option);

    // A record going away never rebinds the option.
    owner.SetTexture(nullptr, "");
    // The option lives outside the record. This is the exception to the rebinding to placeholders
    // that record entries go through on detach.
    EXPECT_EQ(Page(Gui::PAGE_POINT).Item(pt.smoothClip).variable, option);
}

// ---- the Texture page ----

TEST_F(TextureDialogTest, EveryPageFitsItsControlsWithoutGtkComplaints) {
    // Notebooks lower than their tabs and tallest page squeeze the pages' rows, and buttons
    // narrower than their frame cut their content: GTK says so on the console.
    TestOwner drawable(TEXTURE_PARTICLES);
    // Started before Attach so that messages from the layout that attaching triggers are captured
    // too.
    tv3test::StderrCapture console;
    Attach(drawable);
    for (wxNotebook* notebook : gui->notebooks) {
        for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
            // Each page is brought to the front and pumped in turn, so that its layout and drawing
            // happen while the capture is running.
            notebook->SetSelection(i);
            formtest::Pump();
        }
    }
    const std::string printed = console.Text();
    // GTK starts its log lines with the domain, as in "Gtk-WARNING", so this prefix catches any
    // severity without matching unrelated output.
    EXPECT_EQ(printed.find("Gtk-"), std::string::npos) << printed;
}

TEST_F(TextureDialogTest, TexturePageRowsByDrawClass) {
    const auto& t = gui->texturePage;
    struct Case {
        int drawClass;
        const char* slotLabel;
        bool particles;
    };
    // Particles have two image slots, the first labelled "Billboard"; surfaces and sticks have a
    // single one labelled "path".
    for (const Case& c : {Case{TEXTURE_PARTICLES, "Billboard", true}, Case{TEXTURE_SURFACES, "path", false},
                          Case{TEXTURE_STICKS, "path", false}}) {
        SCOPED_TRACE(c.drawClass);
        TestOwner drawable(c.drawClass);
        Attach(drawable);
        EXPECT_EQ(Page(Gui::PAGE_TEXTURE).Item(t.slotRow[0]).labelControl->GetLabel(), c.slotLabel);
        EXPECT_TRUE(Shown(Gui::PAGE_TEXTURE, t.slotRow[0]));
        EXPECT_TRUE(Control(Gui::PAGE_TEXTURE, t.thumbnail[0])->IsShown());
        EXPECT_EQ(Shown(Gui::PAGE_TEXTURE, t.slotRow[1]), c.particles);
        EXPECT_EQ(Control(Gui::PAGE_TEXTURE, t.thumbnail[1])->IsShown(), c.particles);
        EXPECT_EQ(Shown(Gui::PAGE_TEXTURE, t.sizeRow), c.particles);
        for (int row : {t.interpolationRow, t.mappingRow, t.sequenceRow}) {
            EXPECT_EQ(Shown(Gui::PAGE_TEXTURE, row), !c.particles) << row;
        }
        // A new record has neither a transform nor an image sequence switched on, so these rows
        // are hidden for the three classes alike. The next test switches them on.
        for (int row : {t.translateRow, t.scaleRow, t.offsetRow, t.frameBaseRow}) {
            EXPECT_FALSE(Shown(Gui::PAGE_TEXTURE, row)) << row;
        }
        owner.SetTexture(nullptr, "");
    }
}

TEST_F(TextureDialogTest, TransformAndSequenceRowsFollowTheirEntriesAtOnce) {
    const auto& t = gui->texturePage;
    TestOwner surfaces(TEXTURE_SURFACES);
    Attach(surfaces);
    Choose(Gui::PAGE_TEXTURE, t.matrix, 1);  // "Use Transform"
    EXPECT_EQ(surfaces.texture.TextureMatrix.value, 1u);
    EXPECT_TRUE(Shown(Gui::PAGE_TEXTURE, t.translateRow));
    EXPECT_TRUE(Shown(Gui::PAGE_TEXTURE, t.scaleRow));
    Check(Gui::PAGE_TEXTURE, t.useSequence, true);
    EXPECT_TRUE(surfaces.texture.UseImgSeq.value);
    EXPECT_TRUE(Shown(Gui::PAGE_TEXTURE, t.offsetRow));
    EXPECT_TRUE(Shown(Gui::PAGE_TEXTURE, t.frameBaseRow));
    Choose(Gui::PAGE_TEXTURE, t.matrix, 0);
    EXPECT_FALSE(Shown(Gui::PAGE_TEXTURE, t.translateRow));
    // Both were undoable steps.
    EXPECT_EQ(EditHistoryCount(), 3u);

    // Particles have no sequence: its rows stay hidden whatever the flag.
    TestOwner particles(TEXTURE_PARTICLES);
    // Written before attaching, so the rules run by the attach must tell the two flags apart: the
    // transform is honoured for particles and the sequence is ignored.
    particles.texture.UseImgSeq.value = true;
    particles.texture.TextureMatrix.value = 1;
    // Takes over from the surfaces record without a detach in between, so rows shown for the old
    // record must be hidden again.
    Attach(particles);
    EXPECT_FALSE(Shown(Gui::PAGE_TEXTURE, t.offsetRow));
    EXPECT_FALSE(Shown(Gui::PAGE_TEXTURE, t.frameBaseRow));
    EXPECT_TRUE(Shown(Gui::PAGE_TEXTURE, t.translateRow));
}

TEST_F(TextureDialogTest, ClearAndDefaultWriteTheNamesAndAskForARedraw) {
    const auto& t = gui->texturePage;
    struct Case {
        int drawClass;
        const char* pressed;
        const char* slot0;
        const char* slot1;
    };
    // Both slots start filled, which makes an unwanted write visible. "default" fills slot 0 and
    // empties slot 1 for particles, but for surfaces it resets slot 0 and leaves "b.png" in slot
    // 1.
    const Case cases[] = {
        {TEXTURE_PARTICLES, "clear 1", "a.png", "NONE"},
        {TEXTURE_PARTICLES, "clear 0", "NONE", "b.png"},
        {TEXTURE_PARTICLES, "default", "Texture/ParticleA.png", "NONE"},
        {TEXTURE_SURFACES, "default", "NONE", "b.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pressed) + " on class " + std::to_string(c.drawClass));
        TestOwner drawable(c.drawClass);
        drawable.texture.TexFormat0.valueText = "a.png";
        drawable.texture.TexFormat1.valueText = "b.png";
        Attach(drawable);
        // Discards redraws caused by attaching, so the count below covers the button alone.
        TakeRedraws();
        TextureEditorRefreshPending = false;
        const std::string pressed = c.pressed;
        // "clear 1" picks the second clear button; "clear 0" falls through to the first.
        Press(Gui::PAGE_TEXTURE, pressed == "default" ? t.defaultButton : t.clear[pressed == "clear 1" ? 1 : 0]);
        EXPECT_EQ(drawable.texture.TexFormat0.valueText, c.slot0);
        EXPECT_EQ(drawable.texture.TexFormat1.valueText, c.slot1);
        // The text field must follow as well, since the record is changed by the dialog's action
        // and not by typing into the field.
        EXPECT_EQ(static_cast<AtoSTextCtrl_cls*>(Control(Gui::PAGE_TEXTURE, t.fileName[0]))->GetValue(), c.slot0);
        EXPECT_EQ(TakeRedraws(), 1);
        EXPECT_TRUE(TextureEditorRefreshPending);
        EXPECT_EQ(EditHistoryCount(), 0u) << "the dialog's own actions are no undo steps";
        owner.SetTexture(nullptr, "");
    }
    // Without a record the actions do nothing.
    Press(Gui::PAGE_TEXTURE, t.defaultButton);
    EXPECT_EQ(TakeRedraws(), 0);
}

TEST_F(TextureDialogTest, ChoosingAnImageFromTheFileDialog) {
    tv3test::TempDir dir;
    for (const char* folder : {"textures", "other", "elsewhere"}) std::filesystem::create_directory(dir.File(folder));
    const wxString smoke = wxString::FromUTF8(dir.File("textures/smoke.png"));
    const wxString fire = wxString::FromUTF8(dir.File("other/fire.png"));
    // One byte is enough, since choosing a file deals with its path; the test doesn't need a
    // readable image.
    for (const wxString& file : {smoke, fire}) ASSERT_TRUE(tv3test::WriteAll(file.utf8_string(), "x"));

    const auto& t = gui->texturePage;
    TestOwner drawable(TEXTURE_PARTICLES);
    drawable.texture.TexFormat1.valueText = "NONE";
    Attach(drawable);
    TakeRedraws();
    // The handler below captures these variables by reference, so the test changes its reply
    // between presses without installing a new handler.
    int answer = wxID_CANCEL;
    wxString chosen = smoke;
    wxString presetFolder;
    wxString message;
    // Stands in for the user: it receives the dialog about to be shown and returns the modal
    // result. Dialogs other than a file dialog are cancelled.
    widgettest::ModalAnswer modal([&](wxDialog* shown) {
        auto* files = dynamic_cast<wxFileDialog*>(shown);
        if (!files) return static_cast<int>(wxID_CANCEL);
        // Has to be read before SetPath, which would replace the starting folder with that of the
        // chosen file.
        presetFolder = files->GetDirectory();
        message = files->GetMessage();
        // Done for a cancelled dialog too, so the first press proves that a selected path is
        // ignored unless the answer is OK.
        files->SetPath(chosen);
        return answer;
    });

    Press(Gui::PAGE_TEXTURE, t.browse[1]);  // cancelled
    EXPECT_EQ(modal.calls, 1);
    EXPECT_EQ(message, "Select Texture");
    EXPECT_EQ(drawable.texture.TexFormat1.valueText, "NONE");
    EXPECT_EQ(TakeRedraws(), 0);
    // Cancelling must not update the remembered path either, as later dialogs start from it.
    EXPECT_TRUE(owner.lastTexturePath.empty());

    answer = wxID_OK;
    Press(Gui::PAGE_TEXTURE, t.browse[1]);
    EXPECT_EQ(drawable.texture.TexFormat1.valueText, smoke.utf8_string());
    EXPECT_EQ(static_cast<AtoSTextCtrl_cls*>(Control(Gui::PAGE_TEXTURE, t.fileName[1]))->GetValue(), smoke);
    EXPECT_EQ(TakeRedraws(), 1);
    EXPECT_TRUE(TextureEditorRefreshPending);
    EXPECT_EQ(owner.lastTexturePath, smoke);

    // The file already named (written with dots to resolve): the dialog starts in its folder;
    // choosing it changes nothing and asks for no redraw, but the path is remembered.
    drawable.texture.TexFormat0.valueText = dir.File("textures/../other/fire.png");
    chosen = fire;
    Press(Gui::PAGE_TEXTURE, t.browse[0]);
    EXPECT_EQ(presetFolder, wxString::FromUTF8(dir.File("other")));
    // Now the slot holds exactly the string the dialog will return, so the second press is the
    // case without a change. Redraws from the first press are discarded on the next line.
    drawable.texture.TexFormat0.valueText = fire.utf8_string();
    TakeRedraws();
    Press(Gui::PAGE_TEXTURE, t.browse[0]);
    EXPECT_EQ(TakeRedraws(), 0);
    EXPECT_EQ(owner.lastTexturePath, fire);
    EXPECT_EQ(EditHistoryCount(), 0u);

    // A slot named "NONE" starts from the last chosen file's folder.
    FileDialogEX::SetDirAndName(wxString::FromUTF8(dir.File("elsewhere")), "x.png");
    drawable.texture.TexFormat1.valueText = "NONE";
    answer = wxID_CANCEL;
    Press(Gui::PAGE_TEXTURE, t.browse[1]);
    EXPECT_EQ(presetFolder, wxString::FromUTF8(dir.File("other")));

    // A click on a thumbnail opens the same choice for its slot.
    const int before = modal.calls;
    // Clicks at a real screen position, unlike Press, so the thumbnail must be visible. The offset
    // of 30 pixels lands well inside it.
    formtest::ClickAt(Control(Gui::PAGE_TEXTURE, t.thumbnail[0])->GetScreenRect().GetPosition() + wxPoint(30, 30));
    EXPECT_EQ(modal.calls, before + 1);
    EXPECT_EQ(presetFolder, wxString::FromUTF8(dir.File("other")));
}

TEST_F(TextureDialogTest, TimeSheetIsStoredWithoutTrailingBlanks) {
    TestOwner drawable(TEXTURE_SURFACES);
    drawable.texture.TimeSheetExpression.valueText = "return seqFrame";
    Attach(drawable);
    wxString shownText, title, help;
    // Switches the reply between the two presses; the handler sees the change because it captures
    // by reference.
    bool cancel = true;
    widgettest::ModalAnswer modal([&](wxDialog* shown) {
        auto* editor = dynamic_cast<TextEntryDialogEX_cls*>(shown);
        if (!editor) return static_cast<int>(wxID_CANCEL);
        shownText = editor->GetText();
        title = editor->GetTitle();
        // Typed on both runs, so the cancelled run also shows that edited text is dropped. The
        // blanks mix spaces, a tab and newlines, while the spaces inside the expression must
        // survive.
        editor->Editor()->SetValue("return frame % 10  \t\n\n");
        return cancel ? static_cast<int>(wxID_CANCEL) : static_cast<int>(wxID_OK);
    });
    Press(Gui::PAGE_TEXTURE, gui->texturePage.editorButton);
    EXPECT_EQ(shownText, "return seqFrame");
    EXPECT_EQ(title, "Time Sheet");
    EXPECT_EQ(drawable.texture.TimeSheetExpression.valueText, "return seqFrame");
    cancel = false;
    Press(Gui::PAGE_TEXTURE, gui->texturePage.editorButton);
    EXPECT_EQ(drawable.texture.TimeSheetExpression.valueText, "return frame % 10");
    EXPECT_EQ(EditHistoryCount(), 0u);
    // No earlier TakeRedraws call cleared the list, so this zero covers attaching as well as both
    // visits to the editor.
    EXPECT_EQ(TakeRedraws(), 0);
}

TEST_F(TextureDialogTest, RefreshShowsTheThumbnailTheOwnersLoadBuilt) {
    TestOwner drawable(TEXTURE_PARTICLES);
    Attach(drawable);
    BitmapPanel_cls* thumbnail = gui->thumbnails[0];
    const wxPoint centre(32, 32);
    // Reads back the centre pixel of what is really drawn on the panel. A failed capture is
    // reported as a test failure and yields an invalid colour instead of reading from an empty
    // image.
    auto pixelAt = [&](BitmapPanel_cls* panel) {
        formtest::Pump();
        const wxImage shot = tv3test::CaptureWindow(panel);
        EXPECT_TRUE(shot.IsOk());
        return shot.IsOk() ? wxColour(shot.GetRed(centre.x, centre.y), shot.GetGreen(centre.x, centre.y),
                                      shot.GetBlue(centre.x, centre.y))
                           : wxColour();
    };
    // The panel's look without an image is measured rather than assumed, so the check before the
    // refresh doesn't depend on the theme.
    const wxColour empty = pixelAt(thumbnail);

    // What the owner's paint does after loading a slot's image.
    PixelImage image;
    image.width = image.height = 8;
    // Three bytes per pixel, 192 in total. Setting each third byte from index 0 makes every pixel
    // (220, 0, 0); with a single flat colour, scaling can't alter the centre.
    image.rgb.assign(8 * 8 * 3, 0);
    for (size_t i = 0; i < image.rgb.size(); i += 3) image.rgb[i] = 220;
    ASSERT_TRUE(drawable.texture.MakeThumbnail(0, image, 64, 64, "red.png"));
    EXPECT_EQ(pixelAt(thumbnail), empty) << "shown only after the refresh";

    gui->RefreshFromRecord();
    EXPECT_EQ(gui->thumbnailNames[0], "red.png");
    EXPECT_EQ(pixelAt(thumbnail), wxColour(220, 0, 0));
    // Slot 1 had no thumbnail built, so the refresh must leave its name empty instead of repeating
    // slot 0's.
    EXPECT_TRUE(gui->thumbnailNames[1].empty());
}

// ---- the surface pages ----

TEST_F(TextureDialogTest, BumpMapShowsOnlyTheRowsOfASlotWithAPattern) {
    TestOwner drawable(TEXTURE_SURFACES);
    Attach(drawable);
    const auto& b = gui->bumpMap;
    for (size_t j = 0; j < 2; ++j) {
        EXPECT_FALSE(Shown(Gui::PAGE_BUMP_MAP, b.degreeRow[j]));
        EXPECT_FALSE(Shown(Gui::PAGE_BUMP_MAP, b.scaleRow[j]));
    }
    // Slot 1 is changed and slot 0 left alone, which catches rules that look at the wrong index or
    // treat the slots together.
    Choose(Gui::PAGE_BUMP_MAP, b.pattern[1], NORMAL_BUMPS);
    EXPECT_EQ(drawable.texture.NormalPattern[1].value, static_cast<std::uint32_t>(NORMAL_BUMPS));
    EXPECT_TRUE(Shown(Gui::PAGE_BUMP_MAP, b.degreeRow[1]));
    EXPECT_TRUE(Shown(Gui::PAGE_BUMP_MAP, b.scaleRow[1]));
    EXPECT_FALSE(Shown(Gui::PAGE_BUMP_MAP, b.degreeRow[0]));
    EXPECT_FALSE(Shown(Gui::PAGE_BUMP_MAP, b.scaleRow[0]));

    // The sliders' right ends: "scale" 10, "IOR" 2.
    SlideToEnd(Gui::PAGE_BUMP_MAP, b.scaleRow[1]);
    EXPECT_FLOAT_EQ(drawable.texture.NormalScale[1].value, 10.0f);
    SlideToEnd(Gui::PAGE_BUMP_MAP, b.degreeRow[1]);
    EXPECT_FLOAT_EQ(drawable.texture.NormalDegree[1].value, 1.0f);
    // The event goes directly to the slider, so the Interior page doesn't have to be selected
    // first.
    SlideToEnd(Gui::PAGE_INTERIOR, gui->interior.iorRow);
    EXPECT_FLOAT_EQ(drawable.texture.IOR.value, 2.0f);
}

TEST_F(TextureDialogTest, MirrorAndInteriorRules) {
    const auto& m = gui->mirror;
    const auto& in = gui->interior;
    struct Case {
        int transmit, reflect;
        bool fresnel;
        bool mirrorRows, interiorRows;
    };
    // The mirror rows follow a nonzero reflection. The interior rows need a nonzero transmit type,
    // or reflection 2 together with Fresnel: (0, 2, true) shows them, while (0, 1, false) and (0,
    // 2, false) don't.
    const Case cases[] = {
        {0, 0, false, false, false},
        {0, 1, false, true, false},   // mirror like
        {0, 2, true, true, true},     // metal like with Fresnel
        {0, 2, false, true, false},   // Fresnel unchecked again
        {1, 0, false, false, true},   // transmit: whatever the reflection
        {2, 1, false, true, true},
    };
    // One record serves all the cases, so rows shown by one case must be hidden again by the next.
    // The order of the table is part of the test.
    TestOwner drawable(TEXTURE_SURFACES);
    Attach(drawable);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.transmit << " " << c.reflect << " " << c.fresnel);
        // In the order a user would: the Object page, the reflection, then the check box.
        Choose(Gui::PAGE_OBJECT, gui->object.transmitType, c.transmit);
        Choose(Gui::PAGE_MIRROR, m.reflectType, c.reflect);
        Check(Gui::PAGE_MIRROR, m.fresnel, c.fresnel);
        for (int row : {m.minRow, m.maxRow, m.fresnelRow}) EXPECT_EQ(Shown(Gui::PAGE_MIRROR, row), c.mirrorRows) << row;
        for (int row : {in.iorRow, in.mediaRow, in.scatterRow}) {
            EXPECT_EQ(Shown(Gui::PAGE_INTERIOR, row), c.interiorRows) << row;
        }
    }
    EXPECT_EQ(Page(Gui::PAGE_MIRROR).Item(m.typeRow).labelControl->GetToolTipText(),
              "Metal like reflection is affected by the color of material itself.");
}

TEST_F(TextureDialogTest, LightChecksEditTheirOwnElementAsOneUndoStep) {
    TestOwner drawable(TEXTURE_PARTICLES);
    Attach(drawable);
    struct Case {
        Gui::Page page;
        int row;
        bool* flags;
    };
    // The flags point into the record's own arrays, so the checks below read what the dialog
    // really edits.
    const Case cases[] = {{Gui::PAGE_CAST, gui->cast.lightRow, drawable.texture.CastShadowRespective.values},
                          {Gui::PAGE_RECIEVE, gui->recieve.lightRow, drawable.texture.LightRecieve.values}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // Writes the record behind the form; RefreshAll on the next line then brings the check
        // boxes in line, so that unchecking one is a real change.
        std::fill(c.flags, c.flags + 7, true);
        Page(c.page).RefreshAll();
        // The row's first entry is at row + 1 and stands for light 0, so row + 4 is light 3.
        EXPECT_EQ(static_cast<wxCheckBox*>(Control(c.page, c.row + 4))->GetLabel(), "3");
        // Clears steps left by the previous page's case, so the count below must be exactly 1.
        ResetEditHistory();
        Check(c.page, c.row + 4, false);
        for (int light = 0; light < 7; ++light) EXPECT_EQ(c.flags[light], light != 3) << light;
        EXPECT_EQ(EditHistoryCount(), 1u);
        UndoCommand();
        EXPECT_TRUE(c.flags[3]);
    }
}

// ---- the colour curve swatches ----

TEST_F(TextureDialogTest, SwatchesShowTheRecordsCurvesAndTakeTheirOwnClicks) {
    // The dialog refers to its swatches by a more general type. This cast succeeds only if the
    // installed swatch functions created the curve buttons.
    auto* custom = dynamic_cast<ColorCurveBtn_cls*>(gui->customColorButton);
    ASSERT_NE(custom, nullptr);
    std::array<ColorCurveBtn_cls*, 3> media{};
    for (size_t k = 0; k < 3; ++k) {
        media[k] = dynamic_cast<ColorCurveBtn_cls*>(gui->mediaButtons[k]);
        ASSERT_NE(media[k], nullptr) << k;
        EXPECT_EQ(media[k]->curve, nullptr);
    }
    EXPECT_EQ(custom->curve, nullptr);

    TestOwner drawable(TEXTURE_SURFACES);
    drawable.texture.ShaderType.value = 6;  // the second custom shader
    // A transmit type of 1 shows the Interior rows, which the media swatch needs in order to be
    // clicked further down.
    drawable.texture.TransmitType.value = 1;
    Attach(drawable);
    // Type 6 minus 5 gives custom curve 1, the same offset as for CustomParam. The swatch holds a
    // plain pointer into the record, which keeps ownership.
    EXPECT_EQ(custom->curve, drawable.texture.customCurves[1].get());
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(media[k]->curve, drawable.texture.mediaCurves[k].get()) << k;
    Choose(Gui::PAGE_OBJECT, gui->object.shaderType, 7);
    EXPECT_EQ(custom->curve, drawable.texture.customCurves[2].get()) << "rebound without reattaching";

    // A click on a swatch is its own, not the form's: with its curve off it opens the colour
    // dialog.
    for (ColorCurveBtn_cls* swatch : {custom, media[0]}) {
        swatch->curve->UseColorCurve.value = false;
        // Page values run on across notebooks. Subtracting the first page of this notebook turns
        // the value into an index that SetSelection understands.
        if (swatch == media[0]) gui->notebooks[1]->SetSelection(Gui::PAGE_INTERIOR - Gui::PAGE_TEXTURE);
        // The click goes to a screen position, so the page change must have taken effect first.
        ASSERT_TRUE(formtest::PumpUntil([swatch] { return swatch->IsShownOnScreen(); }));
        widgettest::ModalAnswer modal([](wxDialog* shown) {
            return dynamic_cast<wxColourDialog*>(shown) ? static_cast<int>(wxID_CANCEL) : static_cast<int>(wxID_NONE);
        });
        formtest::ClickAt(swatch->GetScreenRect().GetPosition() + wxPoint(swatch->GetSize().x / 2, 10));
        // Exactly one dialog per click: if the form handled the same click as well, a further
        // dialog would raise the count.
        EXPECT_EQ(modal.calls, 1);
    }

    // The record is still alive here, so the swatches must be cleared by the detach itself and not
    // by the record's destruction.
    owner.SetTexture(nullptr, "");
    EXPECT_EQ(custom->curve, nullptr);
    for (ColorCurveBtn_cls* swatch : media) EXPECT_EQ(swatch->curve, nullptr);
}

TEST_F(TextureDialogTest, ShaderChoicesSpellTheirNamesAsTheDrawTypeTableGivesThem) {
    // Collects the visible strings in order; comparing whole vectors then checks the count, the
    // spelling and the position of each choice.
    auto texts = [this](Gui::Page page, int item) {
        auto* choice = static_cast<wxChoice*>(Page(page).Item(item).GetControl());
        std::vector<wxString> shown;
        for (unsigned i = 0; i < choice->GetCount(); ++i) shown.push_back(choice->GetString(i));
        return shown;
    };
    std::vector<wxString> points, gas;
    // The expected names go through the same wxWidgets translation lookup, so the comparison
    // doesn't depend on the language in use.
    for (const char* name : PointShaderNamesTextureDialog) points.push_back(wxGetTranslation(name));
    for (const char* name : GasShaderNames) gas.push_back(wxGetTranslation(name));
    EXPECT_EQ(texts(Gui::PAGE_POINT, gui->point.pointShader), points);
    EXPECT_EQ(texts(Gui::PAGE_BILLBOARD, gui->billboard.gasShader), gas);
}

}  // namespace
