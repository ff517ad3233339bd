// The light source editor on a real dialog: icons, "+" and "-", the rows each light type
// shows, keying typed coordinates, and rebinding when another light becomes selected.
#include <gtest/gtest.h>

#include <wx/artprov.h>
#include <wx/checkbox.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstring>

#include <sstream>
#include <string>

#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "params/ParamGroup.h"
#include "params/KeyTiming.h"
#include "params/gui/ParamGUICtrl.h"
#include "scene/LightSRCCtrl.h"
#include "scene/gui/LightSRCGUI.h"
#include "tests/widgets/FormTestSupport.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/CommandEvents.h"
#include "widgets/IconSelector.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/MyArtProvider.h"

namespace {

// The main frame's part: the controller's calls reach the editor.
class EditorHost : public LightSRCCtrlHost {
public:
    // The controller may call before an editor exists; the call is then dropped.
    void BindSelectedLight() override {
        if (editor) editor->BindSelectedLight();
    }
    LightSRCGUI_cls* editor = nullptr;
};

// Each test gets its own controller, host and dialog owner plus a real frame on screen. Tests set
// up the lights first, then open the editor and act on it with simulated input.
class LightEditorTest : public ::testing::Test {
protected:
    formtest::InputLock inputLock;  // first member: held from before SetUp to after TearDown

    void SetUp() override {
        // The edit history and the current time are global, so both are reset before and after
        // each test to keep one test's state out of the next.
        ResetEditHistory();
        CurrentNormalizedTime = 0.0;
        // The art provider takes ownership of the pushed object and deletes it on Pop. It is in
        // place before any editor is built, and is removed only after the frame has gone.
        wxArtProvider::Push(new MyArtProvider());
        frame = new formtest::RecordingFrame();
        // The global main frame is replaced for the test, so that commands sent to it are
        // recorded, and is put back in TearDown.
        previousFrame = TheFrameMain;
        TheFrameMain = frame;
        frame->Show();
        lights.SetHost(&host);
    }
    void TearDown() override {
        TheFrameMain = previousFrame;
        // Destroy only schedules a top-level window for deletion. Events must be pumped before the
        // editor is really gone and the owner can be checked.
        frame->Destroy();
        formtest::Pump();
        EXPECT_EQ(owner.GetDialog(), nullptr) << "the owner forgets the destroyed editor";
        wxArtProvider::Pop();
        ResetEditHistory();
        CurrentNormalizedTime = 0.0;
    }
    // Builds the editor, connects it to the host and waits until it is on screen, since simulated
    // clicks need real positions. A failed ASSERT here leaves only this helper, not the calling
    // test.
    void OpenEditor() {
        owner.CreateDialog(frame);
        editor = owner.Editor();
        // Connected before the dialog is shown, so that a selection change from then on reaches
        // this editor.
        host.editor = editor;
        owner.ShowDialog();
        ASSERT_TRUE(formtest::PumpUntil([this] { return editor->IsShownOnScreen(); }));
        formtest::Pump();
    }
    MultiInputPanel_cls& Form() { return *editor->formPanel; }
    wxWindow* Control(int index) { return Form().Item(index).GetControl(); }
    bool Shown(int index) { return Control(index)->IsShown(); }
    // A row is shown when its first entry is.
    bool RowShown(int row) { return Shown(row + 1); }
    // The cast is unchecked, so selectorItem must be the index of the icon selector within the
    // list panel.
    IconSelector_cls* Selector() {
        return static_cast<IconSelector_cls*>(editor->listPanel->Item(editor->selectorItem).GetControl());
    }
    // Clicks the middle of the button with the real pointer. Any id other than kAddLightId selects
    // the delete button.
    void ClickButton(int id) {
        wxWindow* button = editor->listPanel->Item(id == LightSRCGUI_cls::kAddLightId ? editor->addItem
                                                                                        : editor->deleteItem)
                               .GetControl();
        formtest::ClickAt(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
    }
    void ClickIcon(int cell) {
        IconSelector_cls* selector = Selector();
        // Aims eight pixels into the wanted cell at half the selector's height. Cell 1 is
        // therefore hit at kCellWidth + 8 from the left edge.
        formtest::ClickAt(selector->GetScreenRect().GetPosition() +
                          wxPoint(IconSelector_cls::kCellWidth * cell + 8, selector->GetSize().y / 2));
    }
    void Choose(int index, int selection) { formtest::SelectChoice(Control(index), selection); }
    void Check(int index, bool on) { formtest::SetCheckBox(Control(index), on); }

    formtest::RecordingFrame* frame = nullptr;
    wxWindow* previousFrame = nullptr;
    LightSRCCtrl_cls lights;
    EditorHost host;
    // Takes the address of lights, so lights must stay declared before it; members are destroyed
    // in reverse, and the owner then goes first.
    LightSRCDialogCtrl_cls owner{&lights};
    LightSRCGUI_cls* editor = nullptr;
};

TEST_F(LightEditorTest, WithoutLightsTheFormIsDisabledMinusDoesNothingAndPlusAddsSlotZero) {
    // Count and selection are emptied directly, before the editor opens and without a history
    // entry, so the zero count checked below is the button's doing alone.
    lights.LightNumber.value = 0;
    lights.selectedLight = -1;
    OpenEditor();
    EXPECT_FALSE(editor->formPanel->IsEnabled());
    EXPECT_EQ(Selector()->count, 0);

    ClickButton(LightSRCGUI_cls::kDeleteLightId);
    EXPECT_EQ(lights.Count(), 0);
    // Deleting with no lights must not leave an empty step to undo.
    EXPECT_EQ(EditHistoryCount(), 0u);

    ClickButton(LightSRCGUI_cls::kAddLightId);
    // The click is handled through the event loop, so the new light may not exist yet when
    // ClickButton returns.
    ASSERT_TRUE(formtest::PumpUntil([&] { return lights.Count() == 1; }));
    EXPECT_EQ(lights.selectedLight, 0);
    EXPECT_TRUE(editor->formPanel->IsEnabled());
    // Comparing addresses proves that the form edits the new light's own field and not merely an
    // equal value.
    EXPECT_EQ(Form().Item(editor->enableItem).variable, &lights.lights[0]->Enable.value);
    EXPECT_EQ(Selector()->count, 1);
    EXPECT_EQ(Selector()->selected, 0);
}

TEST_F(LightEditorTest, RowsFollowTheLightsTypeFadeAndMarker) {
    LightSRC_cls& light = *lights.lights[0];
    light.Fade.value = 1;
    light.DrawObject.value = false;
    OpenEditor();
    editor->UpdateEnableStates();

    struct Case {
        // The light type and marker switch are the inputs; the flags after them are the expected
        // visibility of each row, and the last is whether the fade control is enabled.
        const char* what;
        int type;
        bool drawObject;
        bool spotAngle, fadeDistance, drawObjectRow, markerType, scale, fadeEnabled;
    };
    const Case cases[] = {
        {"point", LIGHT_POINT, false, false, true, true, false, false, true},
        {"spot", LIGHT_SPOT, false, true, true, true, false, false, true},
        {"cylinder", LIGHT_CYLINDER, false, false, false, false, false, false, false},
        {"parallel with marker on", LIGHT_PARALLEL, true, false, false, false, false, false, false},
        {"point with marker", LIGHT_POINT, true, false, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one editor and one light, so each starts from what the last one left.
        // The marker stays off for three cases, is switched on in the fourth and is still on in
        // the fifth.
        if (light.DrawObject.value != c.drawObject) Check(editor->drawObjectItem, c.drawObject);
        Choose(editor->typeItem, c.type);
        // Everything below depends on the type having reached the light, so a failure stops here.
        ASSERT_EQ(light.Type.value, c.type);
        EXPECT_EQ(RowShown(editor->spotAngleRow), c.spotAngle);
        EXPECT_EQ(RowShown(editor->fadeDistanceRow), c.fadeDistance);
        EXPECT_EQ(Shown(editor->drawObjectItem), c.drawObjectRow);
        // The marker's own settings need both a type that offers the marker and the marker
        // switched on. The parallel light has it on and still hides them.
        EXPECT_EQ(Shown(editor->markerTypeItem), c.markerType);
        EXPECT_EQ(RowShown(editor->scaleRow), c.scale);
        EXPECT_EQ(Control(editor->fadeItem)->IsEnabled(), c.fadeEnabled);
        // One icon per light, the spot icon for a spot light.
        const wxBitmap& expected = c.type == LIGHT_SPOT ? editor->spotIcon : editor->lightIcon;
        const wxImage shown = Selector()->imageList.GetBitmap(0).ConvertToImage();
        const wxImage wanted = expected.ConvertToImage();
        // Equal pixel counts keep memcmp within both buffers. It compares three bytes per pixel,
        // the red, green and blue values; wxImage keeps alpha apart, so alpha is not compared.
        ASSERT_EQ(shown.GetWidth() * shown.GetHeight(), wanted.GetWidth() * wanted.GetHeight());
        EXPECT_EQ(0, memcmp(shown.GetData(), wanted.GetData(), 3u * shown.GetWidth() * shown.GetHeight()));
    }
    EXPECT_FALSE(lights.lights[0]->LightArea.value);
    // The size and quality row depends on the area light switch; the light is a point light here,
    // as the last case left it.
    EXPECT_FALSE(RowShown(editor->sizeQualityRow));
    Check(editor->areaLightItem, true);
    EXPECT_TRUE(RowShown(editor->sizeQualityRow));
}

TEST_F(LightEditorTest, TypedXKeysTranslateXAtTheCurrentTimeAsOneStep) {
    LightSRC_cls& light = *lights.lights[0];
    ParamGroup_cls& translate = *light.translateGroup;
    // A time away from 0 shows that the key lands at the current time and not at the start.
    CurrentNormalizedTime = 0.5;
    translate.EvaluateTracks(-1, -1, false);
    const double xBefore = translate.tracks[0].Evaluate(0.5);
    const double yBefore = translate.tracks[1].Evaluate(0.5);
    const size_t keysBefore = translate.tracks[0].keys.size();
    OpenEditor();
    Form().RefreshAll();
    // Drops commands recorded while the editor opened, so the redraw found below belongs to the
    // typed edit.
    frame->commands.clear();

    // Typed keys go to whichever window has the focus, so without it the rest of the test would
    // mean nothing.
    ASSERT_TRUE(formtest::FocusForReal(Control(editor->translateRow + 1)));
    formtest::TypeText("7.5");
    formtest::PressKey(WXK_RETURN);

    EXPECT_DOUBLE_EQ(translate.tracks[0].Evaluate(0.5), 7.5);
    EXPECT_DOUBLE_EQ(translate.tracks[1].Evaluate(0.5), yBefore) << "only the edited track is keyed";
    EXPECT_TRUE(formtest::PumpUntil([&] {
        return std::count(frame->commands.begin(), frame->commands.end(), ID_REDRAW_VIEWS) > 0;
    }));
    // One undo takes the edit back whole.
    UndoCommand();
    // The key count is compared as well as the values, because a leftover key holding the old
    // value would evaluate the same.
    EXPECT_EQ(translate.tracks[0].keys.size(), keysBefore);
    EXPECT_DOUBLE_EQ(translate.tracks[1].Evaluate(0.5), yBefore);
    EXPECT_DOUBLE_EQ(translate.tracks[0].Evaluate(0.5), xBefore);
    RedoCommand();
    EXPECT_DOUBLE_EQ(translate.tracks[0].Evaluate(0.5), 7.5);
}

TEST_F(LightEditorTest, SelectingALightByIconOrParameterRowRebindsTheForm) {
    // The frame is the parent window and deletes the control with its other children, so the test
    // does not.
    auto* rows = new ParamGUICtrl_cls(frame);
    rows->lights = &lights;
    rows->lightHost = &host;
    for (ParamGroup_cls* root : lights.rootGroups) rows->AddGroup(root);
    // The second light is made a spot before the editor opens, so the spot angle row tells which
    // light the form is bound to.
    lights.lights[1]->Type.value = LIGHT_SPOT;
    OpenEditor();
    editor->parameterRows = rows;
    ASSERT_EQ(Selector()->count, 2);

    // This direction runs from the icon to the controller's selection, and from there to the form
    // and the parameter rows.
    ClickIcon(1);
    ASSERT_TRUE(formtest::PumpUntil([&] { return lights.selectedLight == 1; }));
    EXPECT_EQ(Form().Item(editor->enableItem).variable, &lights.lights[1]->Enable.value);
    EXPECT_EQ(Form().Item(editor->spotAngleRow + 1).variable, &lights.lights[1]->SpotAngle.value);
    EXPECT_TRUE(RowShown(editor->spotAngleRow));
    EXPECT_TRUE(lights.lights[1]->IsSelected()) << "the light's rows are selected too";

    // The opposite direction: selecting the light's rows by id changes the controller's selection,
    // and the host rebinds the form. It is checked without pumping events, so it must be complete
    // when the call returns.
    rows->SelectObjectById(lights.lights[0]->id);
    EXPECT_EQ(lights.selectedLight, 0);
    EXPECT_EQ(Form().Item(editor->translateRow + 1).variable, &lights.lights[0]->translateGroup->tracks[0].currentValue);
    EXPECT_EQ(Form().Item(editor->strengthRow + 1).variable, &lights.lights[0]->strengthGroup->tracks[0].currentValue);
    EXPECT_FALSE(RowShown(editor->spotAngleRow));
}

TEST_F(LightEditorTest, AfterDeletingEveryLightAReadProjectWithTwoShowsLightZero) {
    std::string section;
    {
        // A separate controller writes the project text, so the one under test receives the
        // settings only by reading. Light 0 is disabled to make the values read recognisable in
        // the form.
        LightSRCCtrl_cls saved;
        saved.lights[0]->Enable.value = false;
        saved.lights[1]->Type.value = LIGHT_SPOT;
        section = saved.ToText();
    }
    OpenEditor();
    ClickButton(LightSRCGUI_cls::kDeleteLightId);
    ClickButton(LightSRCGUI_cls::kDeleteLightId);
    // Both clicks are awaited together; the controller starts with two lights.
    ASSERT_TRUE(formtest::PumpUntil([&] { return lights.Count() == 0; }));
    EXPECT_EQ(lights.selectedLight, -1);
    EXPECT_FALSE(editor->formPanel->IsEnabled());

    // Skips the section's first line, since FromText gets the heading as an argument and the
    // stream must start behind it.
    std::istringstream in(section.substr(section.find('\n') + 1));
    ASSERT_TRUE(lights.FromText(in, "---AllLightSource"));
    ASSERT_EQ(lights.Count(), 2);
    editor->RefreshFromModel();
    EXPECT_TRUE(editor->formPanel->IsEnabled());
    EXPECT_EQ(Form().Item(editor->enableItem).variable, &lights.lights[0]->Enable.value);
    EXPECT_FALSE(static_cast<wxCheckBox*>(Control(editor->enableItem))->GetValue());
    EXPECT_EQ(Selector()->count, 2);
    EXPECT_EQ(Selector()->selected, 0);

    // Even a selection left at -1 with lights in use binds light 0, never slot -1.
    lights.selectedLight = -1;
    // Flips the value read from the project, so the ticked box below proves that the refresh took
    // the current value.
    lights.lights[0]->Enable.value = true;
    editor->RefreshFromModel();
    EXPECT_EQ(Form().Item(editor->enableItem).variable, &lights.lights[0]->Enable.value);
    EXPECT_TRUE(static_cast<wxCheckBox*>(Control(editor->enableItem))->GetValue());
}

// An editor left to its first opening is made then: it shows the lights as a project read
// before left them, and its selection reaches the parameter rows its owner was handed.
TEST_F(LightEditorTest, AnEditorMadeAtItsFirstOpeningShowsTheLightsReadBefore) {
    auto* rows = new ParamGUICtrl_cls(frame);
    rows->lights = &lights;
    rows->lightHost = &host;
    for (ParamGroup_cls* root : lights.rootGroups) rows->AddGroup(root);
    // Handed to the owner while there is no editor yet; the owner must pass it on when it makes
    // one.
    owner.parameterRows = rows;
    owner.CreateDialogOnFirstUse(frame);
    owner.UpdateDialog(true);
    // Neither preparing for first use nor an update may build the dialog; only then does the
    // project read below really come before the editor.
    ASSERT_EQ(owner.GetDialog(), nullptr);

    std::string section;
    {
        LightSRCCtrl_cls saved;
        saved.lights[0]->Enable.value = false;
        saved.lights[1]->Type.value = LIGHT_SPOT;
        section = saved.ToText();
    }
    std::istringstream in(section.substr(section.find('\n') + 1));
    ASSERT_TRUE(lights.FromText(in, "---AllLightSource"));

    owner.ShowDialog();
    editor = owner.Editor();
    ASSERT_NE(editor, nullptr);
    // The host can be connected only now, because the editor did not exist until ShowDialog.
    host.editor = editor;
    ASSERT_TRUE(formtest::PumpUntil([this] { return editor->IsShownOnScreen(); }));
    // No RefreshFromModel is called here, so the new editor must have taken the lights from the
    // controller by itself.
    EXPECT_EQ(Selector()->count, 2);
    EXPECT_FALSE(static_cast<wxCheckBox*>(Control(editor->enableItem))->GetValue());

    ClickIcon(1);
    ASSERT_TRUE(formtest::PumpUntil([&] { return lights.selectedLight == 1; }));
    EXPECT_TRUE(RowShown(editor->spotAngleRow));
    EXPECT_TRUE(lights.lights[1]->IsSelected()) << "the light's rows are selected too";
}

}  // namespace
