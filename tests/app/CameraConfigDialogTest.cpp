// The "View and Camera Config" dialog on the frame the program builds: its pages bound to
// the views, the camera and anchor, the shared view settings, the render preferences, the
// time line and the stereo settings; the rows it shows and hides; its buttons.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/fontdlg.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "core/Preference.h"
#include "params/KeyTiming.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "render/CanvasSettings.h"
#include "render/ColorCurve.h"
#include "render/gui/ColorCurveBtn.h"
#include "scene/CameraPath.h"
#include "scene/gui/CameraPathCtrl.h"
#include "scene/gui/CameraPathGUI.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/ImgSequence.h"
#include "view/MainGLCanvas.h"
#include "view/StereoGramPanel.h"
#include "view/StereoSettings.h"
#include "widgets/MultiInputPanel.h"
#include "viewmodel/GLDepthSettings.h"
#include "viewmodel/Pose.h"
#include "widgets/TextCtrlEX.h"

namespace {

// These values are the indices ShowUpper passes to SetSelection, so they must follow the order of
// the pages in the upper notebook. The first five, 0 to 4, are also the indices used for the views
// and their forms: PAGE_EX is 4 and goes with View(4) and viewForms[4]. PAGE_PATH and PAGE_CAMERA
// belong to no single view.
enum UpperPage { PAGE_V0 = 0, PAGE_V1, PAGE_V2, PAGE_V3, PAGE_EX, PAGE_PATH, PAGE_CAMERA };
// Counting starts again at 0 for the lower notebook, so PAGE_BG has the same number as PAGE_V0. A
// value of this enum only makes sense with the lower notebook, through ShowLower.
enum LowerPage { PAGE_BG = 0, PAGE_RENDER, PAGE_STEREO, PAGE_ENSEMBLE };

// The first entry (not a slider) of the form bound to the variable; -1 when none is.
int ItemBoundTo(const MultiInputPanel_cls& form, const void* variable) {
    // The search compares addresses, not names or row numbers, so the tests keep working when rows
    // are added or reordered. The caller has to pass the address of the very field the form was
    // built on; a copy of the value is not found.
    for (int i = 0; i < form.ItemCount(); ++i) {
        const MultiInputItem& item = form.Item(i);
        // Sliders are passed over because a slider may share its variable with a text entry, and
        // Type and Text cast the control they get to TextCtrlEX_cls.
        if (item.variable == variable && item.kind != KindIntSlider && item.kind != KindFloatSlider &&
            item.kind != KindDoubleSlider) {
            return i;
        }
    }
    return -1;
}

// Opens the real dialog on screen for each test and supplies the helpers that act on it as a user
// would: choose a page, type into an entry, press a button, answer a message box.
class CameraConfigDialogTest : public InProcessCoreTest {
protected:
    // A member rather than a local of SetUp, so it lives from before SetUp until after TearDown
    // and covers all focus and key input of the test.
    formtest::InputLock inputLock;

    void SetUp() override {
        InProcessCoreTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // lines below would go on to use a core that may not have been set up.
        if (HasFatalFailure()) return;
        // Tests count undo steps from here; the tag font test, for one, expects exactly 0 and then
        // 1.
        ResetEditHistory();
        CurrentNormalizedTime = 0.0;
        ctrl_ = core_->cameraPathCtrl.get();
        ASSERT_NE(ctrl_, nullptr);
        // The dialog is created on demand and Dialog() gives null until then, so this call has to
        // come before the pointer is fetched.
        ctrl_->EnsureDialog();
        dialog_ = ctrl_->Dialog();
        ASSERT_NE(dialog_, nullptr);
        // The tests index the views without further checks, so all five are verified once here:
        // the four numbered views and the EX view.
        for (int i = 0; i < 5; ++i) ASSERT_NE(View(i), nullptr);
        ctrl_->ShowDialog();
        // Typing needs a window that can really take the focus, so the fixture waits until the
        // dialog is on screen instead of going on right after the request to show it.
        ASSERT_TRUE(formtest::PumpUntil([this] { return dialog_->IsShownOnScreen(); }));
        formtest::Pump();
    }
    void TearDown() override {
        // The dialog is only hidden, since the controller hands it out and the fixture did not
        // create it directly. The history is emptied afterwards and the time goes back to 0,
        // because some tests leave it at 0.5.
        if (dialog_) dialog_->Hide();
        Pump();
        ResetEditHistory();
        core_->timeLine->JumpToNormalizedTime(0.0);
    }
    // The index is not checked. 0 to 3 are the views of pages V0 to V3 and 4 is the view of the EX
    // page.
    MainGLCanvas_cls* View(int i) const { return ctrl_->targets.views[static_cast<size_t>(i)]; }
    void ShowUpper(int page) {
        // Changing the selection raises page events; the pump lets them and the layout finish
        // before a test uses a control of the new page.
        dialog_->upperNotebook->SetSelection(static_cast<size_t>(page));
        formtest::Pump();
    }
    void ShowLower(int page) {
        dialog_->lowerNotebook->SetSelection(static_cast<size_t>(page));
        formtest::Pump();
    }
    // Types the text into the entry as its user would and commits it with Enter.
    void Type(MultiInputPanel_cls& form, int item, const char* text) {
        wxWindow* control = form.Item(item).GetControl();
        // The ASSERT returns from this helper only. The calling test goes on, and its own checks
        // then fail on the value that was never typed.
        ASSERT_TRUE(formtest::FocusForReal(control));
        // The old text is selected so that the typing replaces it. Without this, "50" typed into
        // an entry showing "7" would be mixed with the 7.
        static_cast<TextCtrlEX_cls*>(control)->SelectAll();
        formtest::TypeText(text);
        formtest::PressKey(WXK_RETURN);
    }
    // Sends the button's event straight to its handler, without the mouse. The handler runs inside
    // ProcessEvent, so if it opens a modal dialog, the hook that answers the dialog must already
    // be in place when this is called.
    void PressButton(MultiInputPanel_cls& form, int item) {
        wxWindow* button = form.Item(item).GetControl();
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        formtest::Pump();
    }
    static wxString Text(MultiInputPanel_cls& form, int item) {
        return static_cast<TextCtrlEX_cls*>(form.Item(item).GetControl())->GetValue();
    }
    // IsShown reports the control's own flag, not whether it can be seen. Rows can therefore be
    // checked on a page that is not the selected one, as the fisheye test does with V2 while V0 is
    // in front.
    bool ItemShown(MultiInputPanel_cls& form, int item) { return form.Item(item).GetControl()->IsShown(); }
    StereoGramPanel_cls& Stereo() { return *dialog_->stereoPage; }
    // Every modal box answered with `answer`; their messages in order.
    std::vector<std::string> WithBoxes(int answer, const std::function<void()>& action) {
        std::vector<std::string> texts;
        // The hook is a local of this function, so it answers the boxes opened by the action and
        // none opened later.
        widgettest::ModalAnswer hook([&](wxDialog* shown) {
            // A dialog that is not a message box gets the same answer but leaves no text in the
            // result.
            if (auto* box = dynamic_cast<wxMessageDialog*>(shown)) {
                // Caption and message are joined by a colon and a space, which is the form the
                // expected strings in the tests have to take.
                texts.push_back(box->GetCaption().utf8_string() + ": " + box->GetMessage().utf8_string());
            }
            return answer;
        });
        action();
        return texts;
    }

    // Both pointers are borrowed: this one from the core's smart pointer, the dialog from the
    // controller. The fixture deletes neither.
    CameraPathCtrl_cls* ctrl_ = nullptr;
    CameraPathGUI_cls* dialog_ = nullptr;
};

TEST_F(CameraConfigDialogTest, ANewDialogsHiddenPagesKeepTheirCheckBoxesWidth) {
    // A second dialog on the same targets, never shown: its pages other than the first
    // have only been laid out by the dialog's own fitting. Squeezed below their width the
    // toolkit complains when the dialog first shows.
    auto* fresh = new CameraPathGUI_cls(ctrl_, frame_);
    int checked = 0;
    for (wxNotebook* book : {fresh->upperNotebook, fresh->lowerNotebook}) {
        for (size_t page = 0; page < book->GetPageCount(); ++page) {
            // A notebook page that is not itself a MultiInputPanel_cls gives null here and is
            // skipped.
            auto* form = dynamic_cast<MultiInputPanel_cls*>(book->GetPage(page));
            if (form == nullptr) continue;
            for (int i = 0; i < form->ItemCount(); ++i) {
                wxWindow* box = form->Item(i).kind == KindCheck ? form->Item(i).GetControl() : nullptr;
                if (box == nullptr) continue;
                ++checked;
                // The actual width is compared with the width the check box asks for with its
                // current label and font, so no pixel number depends on the theme.
                EXPECT_GE(box->GetSize().x, box->GetBestSize().x) << book->GetPageText(page) << " item " << i;
            }
        }
    }
    // Guards against an empty pass: if no page or no check box were recognised, the loops would
    // finish without checking anything.
    EXPECT_GT(checked, 3);
    fresh->owner = nullptr;  // the program's dialog stays the controller's
    fresh->Destroy();
    // A top-level window is not deleted inside Destroy but later from the event loop. Pumping here
    // lets the deletion happen within this test.
    Pump();
}

// Each row is tested both ways. A value put into the variable must appear in the entry after a
// refresh, and a text typed into the entry must arrive in the variable.
TEST_F(CameraConfigDialogTest, EveryPageShowsItsVariablesAndTypedValuesReachThem) {
    CanvasSettings& canvas = *TheCanvasSettings;
    CameraPath_cls& camera = *core_->cameraPath;
    TimeLine_cls& line = *core_->timeLine;
    StereoSettings& stereo = *core_->stereoSettings;
    // The toe-in row is shown only for the toe-in camera with an output type that needs both eyes,
    // and a hidden entry could not take the focus for typing.
    stereo.StereogramType.value = STEREO_TOE_IN;
    stereo.StereogramEye.value = STEREO_RED_CYAN;
    // The two functions hide the type of the variable, so float, double and int rows go through
    // the same loop. The address is kept as well, as ItemBoundTo needs it to find the row.
    struct Case {
        const char* what;
        wxNotebook* notebook;
        int page;
        MultiInputPanel_cls* form;
        void* variable;
        std::function<void(double)> set;
        std::function<double()> get;
        const char* typed;
        double typedValue;
    };
    // The lambdas capture the pointer and not the value, so get reads what the dialog has written
    // since. The three helpers differ only in the cast on writing.
    auto floatCase = [](float* v) {
        return std::make_pair(std::function<void(double)>([v](double x) { *v = static_cast<float>(x); }),
                              std::function<double()>([v] { return *v; }));
    };
    auto doubleCase = [](double* v) {
        return std::make_pair(std::function<void(double)>([v](double x) { *v = x; }),
                              std::function<double()>([v] { return *v; }));
    };
    auto intCase = [](int* v) {
        return std::make_pair(std::function<void(double)>([v](double x) { *v = static_cast<int>(x); }),
                              std::function<double()>([v] { return *v; }));
    };
    const auto angle1 = floatCase(&View(1)->depthSettings.GLPersAngle.value);
    const auto pivotY = doubleCase(&PivotBlock[1]);
    const auto depthMaxEx = floatCase(&View(4)->depthSettings.GLDepthMax.value);
    const auto fisheyeOffset = floatCase(&camera.FishEyeOffset.value);
    const auto tagScale = floatCase(&canvas.TagScale.value);
    const auto lineWidth = floatCase(&canvas.LineWidth.value);
    const auto samples = intCase(&line.blurSamples);
    const auto toeIn = doubleCase(&stereo.StereoGramToeInAngle.value);
    wxNotebook* upper = dialog_->upperNotebook;
    wxNotebook* lower = dialog_->lowerNotebook;
    const Case cases[] = {
        {"V1 view angle", upper, PAGE_V1, dialog_->viewForms[1], &View(1)->depthSettings.GLPersAngle.value,
         angle1.first, angle1.second, "50", 50},
        {"V3 pivot y", upper, PAGE_V3, dialog_->viewForms[3], &PivotBlock[1], pivotY.first, pivotY.second, "-1.25",
         -1.25},
        {"EX depth max", upper, PAGE_EX, dialog_->viewForms[4], &View(4)->depthSettings.GLDepthMax.value,
         depthMaxEx.first, depthMaxEx.second, "900", 900},
        {"Camera fisheye offset", upper, PAGE_CAMERA, dialog_->cameraForm, &camera.FishEyeOffset.value,
         fisheyeOffset.first, fisheyeOffset.second, "-30", -30},
        {"BG tag scale", lower, PAGE_BG, dialog_->bgForm, &canvas.TagScale.value, tagScale.first, tagScale.second,
         "0.05", 0.05},
        {"BG line width", lower, PAGE_BG, dialog_->bgForm, &canvas.LineWidth.value, lineWidth.first,
         lineWidth.second, "3", 3},
        {"Ensemble samples", lower, PAGE_ENSEMBLE, dialog_->ensembleForm, &line.blurSamples, samples.first,
         samples.second, "16", 16},
        {"Stereogram toe-in", lower, PAGE_STEREO, Stereo().form, &stereo.StereoGramToeInAngle.value, toeIn.first,
         toeIn.second, "2", 2},
    };
    ctrl_->UpdateDialog(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int item = ItemBoundTo(*c.form, c.variable);
        ASSERT_GE(item, 0);
        // 7 is exact as int, float and double, and no case types 7. A value left over from this
        // step therefore cannot pass for the typed one.
        c.set(7);
        ctrl_->UpdateDialog(true);
        double shown = 0;
        // ToCDouble reads the decimal point whatever the locale of the machine. A text that is no
        // number stops the test and is printed.
        ASSERT_TRUE(Text(*c.form, item).ToCDouble(&shown)) << Text(*c.form, item);
        EXPECT_DOUBLE_EQ(shown, 7);
        c.notebook->SetSelection(static_cast<size_t>(c.page));
        formtest::Pump();
        Type(*c.form, item, c.typed);
        // The tolerance is for float variables: 0.05 stored as a float is about 0.05000000075.
        EXPECT_NEAR(c.get(), c.typedValue, 1e-6);
    }

    // Choices and check boxes.
    ShowLower(PAGE_RENDER);
    const int bufferItem = ItemBoundTo(*dialog_->renderForm, &canvas.FBOBufferSize.value);
    ASSERT_GE(bufferItem, 0);
    // Here the index of the chosen entry is itself the stored value, so choosing entry 1 must
    // store 1, and storing 3 below must select entry 3.
    formtest::SelectChoice(dialog_->renderForm->Item(bufferItem).GetControl(), 1);
    EXPECT_EQ(canvas.FBOBufferSize.value, 1u);
    canvas.FBOBufferSize.value = 3;
    ctrl_->UpdateDialog(true);
    EXPECT_EQ(static_cast<AtoiComboCtrl_cls*>(dialog_->renderForm->Item(bufferItem).GetControl())->GetSelectionIndex(), 3);
    ShowUpper(PAGE_CAMERA);
    const int lookItem = ItemBoundTo(*dialog_->cameraForm, &camera.CareraLookAnchor.value);
    ASSERT_GE(lookItem, 0);
    const bool look = camera.CareraLookAnchor.value;
    // The box is set to the opposite of its current state, so the test always makes a real change,
    // whatever the camera started with.
    formtest::SetCheckBox(dialog_->cameraForm->Item(lookItem).GetControl(), !look);
    EXPECT_EQ(camera.CareraLookAnchor.value, !look);
    UndoCommand();
    EXPECT_EQ(camera.CareraLookAnchor.value, look) << "a check box is one undo step";
}

TEST_F(CameraConfigDialogTest, ACameraTranslateTypedOnPathKeysTheCurrentFrameAndOneUndoRemovesTheKey) {
    ParamGroup_cls& translate = *core_->cameraPath->translateGroup;
    // An animated camera: a track that is not time dependent has its one key at 0.
    std::vector<bool> timeDependent;
    // The flags are saved one by one because the tracks may differ, and they are put back at the
    // end of the test.
    for (Parameter_cls& track : translate.tracks) {
        timeDependent.push_back(track.timeDepend.value);
        track.timeDepend.value = true;
    }
    // Through the time line: the views' paints publish its time.
    core_->timeLine->JumpToNormalizedTime(0.5);
    const double t = CurrentNormalizedTime;
    // At time 0 the typed value could land on the key already there, and the expected count of one
    // more key would be wrong.
    ASSERT_GT(t, 0.0);
    // The entries are bound to currentValue, not to the keys, so the tracks are evaluated before
    // the dialog is refreshed from them.
    translate.EvaluateTracks(-1, -1, false);
    const size_t keysBefore = translate.tracks[0].keys.size();
    const size_t yKeysBefore = translate.tracks[1].keys.size();
    // The value of the curve at this time before the edit. It is what the undo must bring back and
    // what is typed again at the end.
    const double before = translate.tracks[0].Evaluate(t);
    ctrl_->UpdateDialog(true);
    ShowUpper(PAGE_PATH);
    MultiInputPanel_cls& form = *dialog_->pathForm;
    const int xItem = ItemBoundTo(form, &translate.tracks[0].currentValue);
    ASSERT_GE(xItem, 0);

    Type(form, xItem, "12.5");
    EXPECT_EQ(translate.tracks[0].keys.size(), keysBefore + 1);
    EXPECT_DOUBLE_EQ(translate.tracks[0].Evaluate(t), 12.5);
    // With the link on, an edit of x keys y too, so y gains one key; with it off, y must stay
    // untouched.
    EXPECT_EQ(translate.tracks[1].keys.size(), yKeysBefore + (translate.link.value ? 1 : 0));

    UndoCommand();
    // One undo has to take back the keys of all tracks the edit touched, which is why y is checked
    // along with x.
    EXPECT_EQ(translate.tracks[0].keys.size(), keysBefore);
    EXPECT_EQ(translate.tracks[1].keys.size(), yKeysBefore);
    EXPECT_DOUBLE_EQ(translate.tracks[0].Evaluate(t), before);

    // The same value as the curve's adds no key.
    translate.EvaluateTracks(-1, -1, false);
    ctrl_->UpdateDialog(true);
    const size_t history = EditHistoryCount();
    // The text is made from the curve's own value, so committing it changes nothing. Neither a key
    // nor an undo step may come of it.
    Type(form, xItem, wxString::FromCDouble(before).utf8_string().c_str());
    EXPECT_EQ(translate.tracks[0].keys.size(), keysBefore);
    EXPECT_EQ(EditHistoryCount(), history);
    for (size_t k = 0; k < translate.tracks.size(); ++k) translate.tracks[k].timeDepend.value = timeDependent[k];
}

TEST_F(CameraConfigDialogTest, FisheyeRowsAndRenderRowsFollowAChoiceOnAViewPage) {
    MainGLCanvas_cls& view2 = *View(2);
    // The value is written directly, behind the dialog's back. V2's rows are only worked out again
    // when a choice is made on a view page.
    view2.canvasSettings.GLGeometry.value = PROJECTION_FISHEYE;
    ShowUpper(PAGE_V0);
    MultiInputPanel_cls& v0 = *dialog_->viewForms[0];
    MultiInputPanel_cls& v2 = *dialog_->viewForms[2];
    const int projection0 = ItemBoundTo(v0, &View(0)->canvasSettings.GLGeometry.value);
    ASSERT_GE(projection0, 0);
    const int distortion2 = ItemBoundTo(v2, &view2.canvasSettings.Distortion.value);
    const int grid2 = ItemBoundTo(v2, &view2.canvasSettings.FisheyeGrid.value);
    ASSERT_GE(distortion2, 0);
    ASSERT_GE(grid2, 0);

    const std::uint32_t projection = static_cast<std::uint32_t>(View(0)->canvasSettings.GLGeometry.value);
    // Choosing the projection view 0 already has leaves its value as it was. What counts is the
    // choice event, which must refresh the rows of the other view pages too.
    formtest::SelectChoice(v0.Item(projection0).GetControl(), static_cast<int>(projection));
    EXPECT_TRUE(ItemShown(v2, distortion2));
    EXPECT_TRUE(ItemShown(v2, grid2));

    view2.canvasSettings.GLGeometry.value = PROJECTION_PERSPECTIVE;
    formtest::SelectChoice(v0.Item(projection0).GetControl(), static_cast<int>(projection));
    EXPECT_FALSE(ItemShown(v2, distortion2));
    EXPECT_FALSE(ItemShown(v2, grid2));
    formtest::Pump();
    // The tallest page is measured after V2 has lost its two fisheye rows, so the notebook's
    // height is compared with the present layout and not an earlier one.
    int tallest = 0;
    for (size_t i = 0; i < dialog_->upperNotebook->GetPageCount(); ++i) {
        tallest = std::max(tallest, dialog_->upperNotebook->GetPage(i)->GetBestSize().y);
    }
    // The notebook follows: as tall as its tallest page with the tabs the toolkit draws.
    EXPECT_EQ(dialog_->upperNotebook->GetSize().y, dialog_->upperNotebook->CalcSizeFromPage(wxSize(0, tallest)).y);

    // The Render page's rows follow the two values only when a view page's choice is made.
    Preference_cls& preferences = *frame_->preferences;
    CanvasSettings& canvas = *TheCanvasSettings;
    MultiInputPanel_cls& render = *dialog_->renderForm;
    const int fboItem = ItemBoundTo(render, &preferences.useFbo.value);
    const int fishEyeBuffer = ItemBoundTo(render, &canvas.FBOBufferFishEye.value);
    ASSERT_GE(fboItem, 0);
    ASSERT_GE(fishEyeBuffer, 0);
    const std::uint32_t fboBefore = preferences.useFbo.value;
    const std::uint32_t typeBefore = canvas.GLRenderType.value;
    struct Case {
        std::uint32_t useFbo, renderType;
        bool bufferRow, alphaBlend;
    };
    // The fisheye buffer row is hidden for FBO value 0 and shown for 1 and 2. The alpha blend row
    // is shown for render type 1 alone; type 2 is there to tell "equal to 1" from "not 0".
    for (const Case& c : {Case{0, 0, false, false}, Case{1, 1, true, true}, Case{2, 2, true, false}}) {
        SCOPED_TRACE(testing::Message() << "FBO " << c.useFbo << " type " << c.renderType);
        preferences.useFbo.value = c.useFbo;
        canvas.GLRenderType.value = c.renderType;
        formtest::SelectChoice(v0.Item(projection0).GetControl(), static_cast<int>(projection));
        EXPECT_EQ(ItemShown(render, fishEyeBuffer), c.bufferRow);
        EXPECT_EQ(ItemShown(render, dialog_->alphaBlendItem), c.alphaBlend);
    }
    // The Render page's own choice leaves its rows as they are.
    ShowLower(PAGE_RENDER);
    // The value 0 hid the buffer row in the first case above, where a view page's choice followed.
    // Chosen on the Render page itself, it is stored but the row stays.
    formtest::SelectChoice(render.Item(fboItem).GetControl(), 0);
    EXPECT_EQ(preferences.useFbo.value, 0u);
    EXPECT_TRUE(ItemShown(render, fishEyeBuffer));
    preferences.useFbo.value = fboBefore;
    canvas.GLRenderType.value = typeBefore;
}

TEST_F(CameraConfigDialogTest, GridChoiceFollowsTheSelectedViewPageAndDefaultResetsOnlyAFreeView) {
    MultiInputPanel_cls& bg = *dialog_->bgForm;
    ShowLower(PAGE_BG);
    struct Case {
        int page;
        int view;
        int grid;
    };
    // V3 and EX write to their own view, while Path and Camera, which have none, write to view 0.
    // The choices are all non-zero, so a write can be told from the cleared state.
    for (const Case& c : {Case{PAGE_EX, 4, 1}, Case{PAGE_PATH, 0, 2}, Case{PAGE_CAMERA, 0, 1}, Case{PAGE_V3, 3, 2}}) {
        SCOPED_TRACE(c.page);
        // All five views are cleared for each case, so a grid written to the wrong view shows up
        // as a non-zero value there.
        for (int i = 0; i < 5; ++i) View(i)->canvasSettings.GridType.value = 0;
        ShowUpper(c.page);
        formtest::SelectChoice(bg.Item(dialog_->gridTypeItem).GetControl(), c.grid);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(View(i)->canvasSettings.GridType.value, i == c.view ? static_cast<unsigned>(c.grid) : 0u) << i;
        }
    }

    // "Default": a free view goes back to the start camera, a Cam-mode view stays.
    MainGLCanvas_cls& free = *View(1);
    MainGLCanvas_cls& cam = *View(2);
    free.canvasSettings.DisplayMode.value = VIEW_FREE;
    cam.canvasSettings.DisplayMode.value = VIEW_CAM;
    for (MainGLCanvas_cls* view : {&free, &cam}) {
        // Both poses get 1.5, 2.5 and 3.5, which is far from the start camera, so a reset and a
        // view left alone cannot be confused.
        for (int k = 0; k < 3; ++k) view->renderPose.position[k] = view->freeCamera.position[k] = 1.5 + k;
    }
    const int defaultItem = 2;  // after the "Geometry" row and its choice
    // The button is addressed by its row number, so its id is checked first. If rows are added
    // above it, the test stops here instead of pressing something else.
    ASSERT_EQ(dialog_->viewForms[1]->Item(defaultItem).windowId, CameraPathGUI_cls::kDefaultCameraId);
    ShowUpper(PAGE_V1);
    PressButton(*dialog_->viewForms[1], defaultItem);
    const double start[3] = {-7.84, -5.6, 3.92};
    // The reset has to reach both the pose being drawn and the stored free camera.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(free.renderPose.position[k], start[k], 1e-9) << k;
        EXPECT_NEAR(free.freeCamera.position[k], start[k], 1e-9) << k;
    }
    const int translateX = ItemBoundTo(*dialog_->viewForms[1], &free.renderPose.position[0]);
    double shown = 0;
    ASSERT_TRUE(Text(*dialog_->viewForms[1], translateX).ToCDouble(&shown));
    EXPECT_NEAR(shown, -7.84, 1e-6) << "the page shows the reset camera";

    ShowUpper(PAGE_V2);
    PressButton(*dialog_->viewForms[2], defaultItem);
    // The Cam-mode view must still hold the 1.5, 2.5 and 3.5 given to it above.
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(cam.freeCamera.position[k], 1.5 + k) << k;
    cam.canvasSettings.DisplayMode.value = VIEW_FREE;
}

TEST_F(CameraConfigDialogTest, HorizontalAngleFollowsTheCameraAngleAndTheOutputAspect) {
    ImgSequence_cls& sequence = *core_->imgSequence;
    ParamGroup_cls& property = *core_->cameraPath->cameraProperty;
    const double angleBefore = property.tracks[0].currentValue;
    const int widthBefore = sequence.outputWidth, heightBefore = sequence.outputHeight;
    property.tracks[0].currentValue = 35;
    sequence.outputWidth = 1920;
    sequence.outputHeight = 1080;
    ctrl_->UpdateDialog(true);
    // The horizontal angle is 2 * atan(tan(35 / 2) * 1920 / 1080) in degrees: tan(17.5) is about
    // 0.3153, times 1.778 gives 0.5605, whose arc tangent is about 29.27, doubled 58.54.
    EXPECT_NEAR(dialog_->horizontalAngle, 58.5, 0.1);
    double shown = 0;
    ASSERT_TRUE(Text(*dialog_->cameraForm, dialog_->horizontalAngleItem).ToCDouble(&shown));
    EXPECT_NEAR(shown, 58.5, 0.1);
    // The angle is derived from the camera angle and the output size, so its entry is for reading
    // only.
    EXPECT_FALSE(dialog_->cameraForm->Item(dialog_->horizontalAngleItem).GetControl()->IsEnabled());
    // 1080 by 1080 makes the aspect 1, and the formula then gives back the 35 it started from.
    sequence.outputWidth = 1080;
    ctrl_->UpdateDialog(true);
    EXPECT_NEAR(dialog_->horizontalAngle, 35, 0.01) << "a square output has the vertical angle";
    property.tracks[0].currentValue = angleBefore;
    sequence.outputWidth = widthBefore;
    sequence.outputHeight = heightBefore;
}

TEST_F(CameraConfigDialogTest, AnchorDistancePutsTheAnchorAheadOfTheCameraAndIgnoresOtherAnswers) {
    CameraPath_cls& camera = *core_->cameraPath;
    AnchorPath_cls& anchor = *core_->anchorPath;
    ShowUpper(PAGE_PATH);
    std::string answer;
    wxString shownDefault;
    // Presses the distance button once and answers its dialog with the text. The text "=" stands
    // for pressing OK without touching the proposed value. The hook is local, so each call counts
    // its own dialogs.
    auto ask = [&](const std::string& text) {
        answer = text;
        widgettest::ModalAnswer hook([&](wxDialog* shown) {
            auto* entry = dynamic_cast<wxTextEntryDialog*>(shown);
            if (!entry) return wxID_CANCEL;
            // Read before the answer is filled in, so this is always the value the dialog
            // proposed.
            shownDefault = entry->GetValue();
            EXPECT_EQ(entry->GetTitle(), "Numerical Input");
            if (answer != "=") entry->SetValue(wxString::FromUTF8(answer));
            return wxID_OK;
        });
        PressButton(*dialog_->pathForm, dialog_->anchorDistanceItem);
        EXPECT_EQ(hook.calls, 1);
    };

    const size_t history = EditHistoryCount();
    // Four answers that must change nothing: an empty text, the proposed value unchanged, a word,
    // and a number with something after it, which must not be taken as 10.
    for (const char* ignored : {"", "=", "ten", "10 units"}) {
        SCOPED_TRACE(ignored);
        const std::vector<double> before = anchor.translateGroup->GetValues(0);
        ask(ignored);
        EXPECT_EQ(EditHistoryCount(), history);
        EXPECT_EQ(anchor.translateGroup->GetValues(0), before);
    }
    double distance = 0;
    ASSERT_TRUE(shownDefault.ToCDouble(&distance));
    // These point into the live poses and are not copies. The camera's position is used again
    // after the anchor has moved, which works because only the anchor is moved.
    const double* c = camera.worldPose.position;
    const double* a = anchor.worldPose.position;
    // The proposed value is the present distance from camera to anchor. It was read back from
    // text, hence the wider tolerance.
    EXPECT_NEAR(distance, std::sqrt((a[0] - c[0]) * (a[0] - c[0]) + (a[1] - c[1]) * (a[1] - c[1]) +
                                    (a[2] - c[2]) * (a[2] - c[2])),
                1e-4);

    ask("10");
    const double* d = camera.worldPose.orientation.direction;
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const std::vector<double> keyed = anchor.translateGroup->GetValues(0);
    for (int k = 0; k < 3; ++k) {
        // The direction is divided by its length, so the distance is in scene units however long
        // the vector is. With a direction of (0, 2, 0) the anchor would lie 10 ahead in y, not 20.
        const double expected = c[k] + 10 * d[k] / length;
        EXPECT_NEAR(anchor.worldPose.position[k], expected, 1e-9) << k;
        // The move must be in the anchor's key as well as in its current pose. The key is read at
        // 0, the time SetUp leaves current.
        EXPECT_NEAR(keyed[static_cast<size_t>(k)], expected, 1e-9) << k;
    }
    UndoCommand();
}

TEST_F(CameraConfigDialogTest, AChosenTagFontIsOneUndoStepAndACancelledOneChangesNothing) {
    CanvasSettings& canvas = *TheCanvasSettings;
    const std::string before = canvas.TagFontDesc.valueText;
    // The default the font dialog opens on: the toolkit's own face at 24 points.
    wxFont initial;
    ASSERT_TRUE(initial.SetNativeFontInfoUserDesc(wxString::FromUTF8(before))) << before;
    EXPECT_EQ(initial.GetFaceName(), wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName()) << before;
    EXPECT_EQ(initial.GetPointSize(), 24) << before;
    ShowLower(PAGE_BG);
    // The hook takes this flag by reference and stays in place for both presses: the first is
    // cancelled, the second chooses a font.
    bool choose = false;
    widgettest::ModalAnswer hook([&](wxDialog* shown) {
        auto* fonts = dynamic_cast<wxFontDialog*>(shown);
        if (!fonts || !choose) return wxID_CANCEL;
        // The font is put into the dialog's own data, where the caller looks for the choice once
        // the dialog ends with OK.
        fonts->GetFontData().SetChosenFont(wxFont(wxFontInfo(30).FaceName("DejaVu Sans")));
        return wxID_OK;
    });
    PressButton(*dialog_->bgForm, dialog_->fontButtonItem);
    EXPECT_EQ(hook.calls, 1);
    EXPECT_EQ(canvas.TagFontDesc.valueText, before);
    EXPECT_EQ(EditHistoryCount(), 0u);

    choose = true;
    PressButton(*dialog_->bgForm, dialog_->fontButtonItem);
    // The expected text is built by the toolkit from the same font, so the test does not depend on
    // how a platform writes a font description.
    const std::string chosen = wxFont(wxFontInfo(30).FaceName("DejaVu Sans")).GetNativeFontInfoUserDesc().utf8_string();
    EXPECT_EQ(canvas.TagFontDesc.valueText, chosen);
    EXPECT_EQ(EditHistoryCount(), 1u);
    const int descItem = ItemBoundTo(*dialog_->bgForm, &canvas.TagFontDesc.valueText);
    EXPECT_EQ(Text(*dialog_->bgForm, descItem).utf8_string(), chosen);
    UndoCommand();
    EXPECT_EQ(canvas.TagFontDesc.valueText, before);
}

TEST_F(CameraConfigDialogTest, StereoPageShowsTheRowsOfTheCameraSettingAndOutputType) {
    StereoSettings& stereo = *core_->stereoSettings;
    StereoGramPanel_cls& page = Stereo();
    MultiInputPanel_cls& form = *page.form;
    ShowLower(PAGE_STEREO);
    const int cameraItem = ItemBoundTo(form, &stereo.StereogramType.value);
    ASSERT_GE(cameraItem, 0);
    // Held at one value for the whole table, so the rows differ by the camera setting and the
    // output type alone.
    stereo.SterogramDualOutput.value = 1;
    struct Case {
        unsigned camera, type;
        bool typeRow, toeIn, focus, fileOutput, flip;
    };
    // Mono hides every row but the camera's. No parallax leaves only the type row, a single eye
    // adds the focus, and the two-eye types add the file output and flip rows. The toe-in angle
    // also needs the toe-in camera, so side by side with the off-axis camera goes without it.
    const Case cases[] = {
        {STEREO_MONOGRAM, STEREO_RED_CYAN, false, false, false, false, false},
        {STEREO_TOE_IN, STEREO_RED_CYAN, true, true, true, true, true},
        {STEREO_OFF_AXIS, STEREO_LEFT, true, false, true, false, false},
        {STEREO_TOE_IN, STEREO_NO_PARALLAX, true, false, false, false, false},
        {STEREO_OFF_AXIS, STEREO_SIDE_BY_SIDE, true, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.camera << " " << c.type);
        // The type is written directly; the camera choice that follows is the event that makes the
        // page work out its rows for both values.
        stereo.StereogramEye.value = c.type;
        formtest::SelectChoice(form.Item(cameraItem).GetControl(), static_cast<int>(c.camera));
        ASSERT_EQ(stereo.StereogramType.value, c.camera);
        EXPECT_TRUE(ItemShown(form, cameraItem));
        EXPECT_EQ(ItemShown(form, page.typeItem), c.typeRow);
        EXPECT_EQ(ItemShown(form, page.toeInItem), c.toeIn);
        EXPECT_EQ(ItemShown(form, page.focusItem), c.focus);
        EXPECT_EQ(ItemShown(form, page.dualOutputItem), c.fileOutput);
        EXPECT_EQ(ItemShown(form, page.flipItem), c.flip);
        // The eye distance is listed in the parameter rows only while stereo is on.
        EXPECT_EQ(stereo.parameters->visible != 0, c.camera != STEREO_MONOGRAM);
    }
    formtest::SelectChoice(form.Item(cameraItem).GetControl(), STEREO_MONOGRAM);
}

TEST_F(CameraConfigDialogTest, LineByLineWithCombinedOutputIsRefusedInEitherOrder) {
    StereoSettings& stereo = *core_->stereoSettings;
    StereoGramPanel_cls& page = Stereo();
    MultiInputPanel_cls& form = *page.form;
    ShowLower(PAGE_STEREO);
    stereo.StereogramType.value = STEREO_OFF_AXIS;
    stereo.StereogramEye.value = STEREO_RED_CYAN;
    stereo.SterogramDualOutput.value = 0;
    ctrl_->UpdateDialog(true);
    // Caption and message in the form WithBoxes returns them.
    const std::string warning = "Warning: Saving LINE BY LINE images are not supported.";

    std::vector<std::string> boxes = WithBoxes(wxID_OK, [&] {
        // First order: the output is combined, value 0, and line by line is chosen. One warning is
        // expected and the type must stay red-cyan.
        formtest::SelectChoice(form.Item(page.typeItem).GetControl(), STEREO_LINE_BY_LINE);
    });
    EXPECT_EQ(boxes, std::vector<std::string>{warning});
    EXPECT_EQ(stereo.StereogramEye.value, STEREO_RED_CYAN);
    // The list has already moved to the refused entry by the time the choice is handled, so it
    // must be set back along with the value.
    EXPECT_EQ(static_cast<AtoiComboCtrl_cls*>(form.Item(page.typeItem).GetControl())->GetSelectionIndex(),
              static_cast<int>(STEREO_RED_CYAN));

    // With separate output, value 1, the same choice is allowed and no box may appear.
    stereo.SterogramDualOutput.value = 1;
    ctrl_->UpdateDialog(true);
    boxes = WithBoxes(wxID_OK, [&] {
        formtest::SelectChoice(form.Item(page.typeItem).GetControl(), STEREO_LINE_BY_LINE);
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(stereo.StereogramEye.value, STEREO_LINE_BY_LINE);
    boxes = WithBoxes(wxID_OK, [&] {
        // Second order: line by line is already set and the output is switched back to combined.
        // Now the output is the choice refused, and the type keeps its value.
        formtest::SelectChoice(form.Item(page.dualOutputItem).GetControl(), 0);
    });
    EXPECT_EQ(boxes, std::vector<std::string>{warning});
    EXPECT_EQ(stereo.SterogramDualOutput.value, 1u);
    EXPECT_EQ(stereo.StereogramEye.value, STEREO_LINE_BY_LINE);

    stereo.StereogramType.value = STEREO_MONOGRAM;
    stereo.StereogramEye.value = STEREO_NO_PARALLAX;
    ctrl_->UpdateDialog(true);
}

TEST_F(CameraConfigDialogTest, AnEditedEyeDistanceIsKeyedAtTheCurrentTimeAndTheFocusDistanceFollows) {
    StereoSettings& stereo = *core_->stereoSettings;
    StereoGramPanel_cls& page = Stereo();
    MultiInputPanel_cls& form = *page.form;
    stereo.StereogramType.value = STEREO_TOE_IN;
    stereo.StereogramEye.value = STEREO_RED_CYAN;
    stereo.StereoGramToeInAngle.value = 1.0;
    // A time away from 0, so the edit has to add a key instead of changing one at the start.
    core_->timeLine->JumpToNormalizedTime(0.5);
    const double t = CurrentNormalizedTime;
    stereo.UpdateEyeDistance();
    ctrl_->UpdateDialog(true);
    ShowLower(PAGE_STEREO);
    Parameter_cls& eye = stereo.parameters->tracks[0];
    const size_t keysBefore = eye.keys.size();
    // The entry is bound to the track's current value; the key comes from committing the edit.
    const int eyeItem = ItemBoundTo(form, &eye.currentValue);
    ASSERT_GE(eyeItem, 0);

    Type(form, eyeItem, "0.3");
    EXPECT_EQ(eye.keys.size(), keysBefore + 1);
    EXPECT_DOUBLE_EQ(eye.Evaluate(t), 0.3);
    // The focus is where the two turned-in lines of sight meet: half the eye distance over the
    // tangent of the toe-in angle. For 0.3 and 1 degree that is 0.15 / 0.017455, about 8.594.
    const double focus = 0.3 * 0.5 / std::tan(1.0 * 3.14159265358979 / 180);
    EXPECT_NEAR(stereo.focusDistance, focus, 1e-3);
    double shown = 0;
    ASSERT_TRUE(Text(form, page.focusItem).ToCDouble(&shown));
    // Wider than the check on the value itself, because the entry shows a rounded text.
    EXPECT_NEAR(shown, focus, 1e-2);
    EXPECT_FALSE(form.Item(page.focusItem).GetControl()->IsEnabled());
    UndoCommand();
    EXPECT_EQ(eye.keys.size(), keysBefore);
    stereo.StereogramType.value = STEREO_MONOGRAM;
    stereo.StereogramEye.value = STEREO_NO_PARALLAX;
    stereo.StereoGramToeInAngle.value = 0.5;
}

TEST_F(CameraConfigDialogTest, TheRefreshCommandShowsChangedValuesAndEditorOpensTheViewsDepthExpression) {
    MainGLCanvas_cls& view = *View(3);
    const float angleBefore = view.depthSettings.GLPersAngle.value;
    view.depthSettings.GLPersAngle.value = 33;
    wxCommandEvent refresh(wxEVT_MENU, ID_REFRESH_CAMERA_DIALOG);
    // QueueEvent takes ownership and deletes the event later, so it gets a copy on the heap and
    // not the local. The event is handled during the pump that follows.
    frame_->GetEventHandler()->QueueEvent(refresh.Clone());
    formtest::Pump();
    MultiInputPanel_cls& form = *dialog_->viewForms[3];
    const int angleItem = ItemBoundTo(form, &view.depthSettings.GLPersAngle.value);
    ASSERT_GE(angleItem, 0);
    double shown = 0;
    ASSERT_TRUE(Text(form, angleItem).ToCDouble(&shown));
    EXPECT_DOUBLE_EQ(shown, 33);
    view.depthSettings.GLPersAngle.value = angleBefore;

    // "Editor" opens the expression editor on this view's depth expression.
    ShowUpper(PAGE_V3);
    const std::string before = view.depthSettings.GLExpression.valueText;
    std::string shownText;
    {
        widgettest::ModalAnswer answer([&](wxDialog* shownDialog) {
            auto* editor = dynamic_cast<TextEntryDialogEX_cls*>(shownDialog);
            if (!editor) return static_cast<int>(wxID_CANCEL);
            // The text is read before it is replaced, to prove that the editor opened on this
            // view's expression and not on another one.
            shownText = editor->Editor()->GetValue().utf8_string();
            editor->Editor()->SetValue("return 0.25, 25");
            return static_cast<int>(wxID_OK);
        });
        PressButton(form, dialog_->editorButtonItem);
        EXPECT_EQ(answer.calls, 1);
    }
    EXPECT_EQ(shownText, before);
    EXPECT_EQ(view.depthSettings.GLExpression.valueText, "return 0.25, 25");
    // The edit made through the editor has to be a single undo step.
    UndoCommand();
    EXPECT_EQ(view.depthSettings.GLExpression.valueText, before);
}

TEST_F(CameraConfigDialogTest, BGColorsAreSwatchesOfTheBackgroundMaskAndTagColours) {
    CanvasSettings& canvas = *TheCanvasSettings;
    MultiInputPanel_cls& bg = *dialog_->bgForm;
    const ColorCurve_cls* expected[] = {canvas.BGColor.get(), canvas.OutColor.get(), canvas.TagColor.get()};
    const char* tips[] = {"Background Color", "Mask Color", "Tag Color"};
    std::vector<ColorCurveBtn_cls*> swatches;
    for (int i = 0; i < bg.ItemCount(); ++i) {
        // For an item of KindWindow the variable is the window itself, stored as an untyped
        // pointer. It is cast to wxWindow first and then tested, as other windows may sit on the
        // page too.
        if (bg.Item(i).kind != KindWindow) continue;
        if (auto* swatch = dynamic_cast<ColorCurveBtn_cls*>(static_cast<wxWindow*>(bg.Item(i).variable))) {
            swatches.push_back(swatch);
        }
    }
    ASSERT_EQ(swatches.size(), 3u);
    for (size_t i = 0; i < swatches.size(); ++i) {
        // The pointers are compared, so a swatch has to work on the canvas's own colour curve; one
        // showing an equal copy would fail.
        EXPECT_EQ(swatches[i]->curve, expected[i]) << i;
        EXPECT_EQ(swatches[i]->GetToolTipText(), tips[i]) << i;
        EXPECT_TRUE(swatches[i]->clickable);
    }
}

// A toe-in project opened in a core whose camera dialog was never made: the first frame
// draws the focus cross at the project's focus (the cross is drawn at the kept focus
// distance), the stereo page shows it when first opened, and the refresh command
// recomputes it at the current time.
class ToeInProjectTest : public InProcessCoreTest {};

TEST_F(ToeInProjectTest, OpensWithItsFocusDrawnAndShown) {
    // This fixture does not inherit from the dialog fixture and has no lock of its own, so the
    // test holds one for its whole length.
    formtest::InputLock inputLock;
    StereoSettings& stereo = *core_->stereoSettings;
    CameraPathCtrl_cls& ctrl = *core_->cameraPathCtrl;
    // The point of the test: the focus has to come from loading the project, without a stereo page
    // to compute it.
    ASSERT_EQ(ctrl.Dialog(), nullptr);
    stereo.StereogramType.value = STEREO_TOE_IN;
    stereo.StereogramEye.value = STEREO_RED_CYAN;
    stereo.StereoGramToeInAngle.value = 1.0;
    stereo.parameters->SetKeyFrame({0.3}, 0);
    // With an eye distance of 0.3 and an angle of 1 degree the focus is about 8.594.
    const double focus = 0.3 * 0.5 / std::tan(1.0 * kPosePi / 180);
    tv3test::TempDir dir;
    const std::string path = dir.File("toe-in.kvp");
    ASSERT_TRUE(core_->WriteProject(path));
    // As a core that read no project has them.
    stereo.StereogramType.value = STEREO_MONOGRAM;
    stereo.StereogramEye.value = STEREO_NO_PARALLAX;
    stereo.StereoGramToeInAngle.value = 0.5;
    stereo.parameters->SetKeyFrame({0.1}, 0);
    // Cleared so that the right focus after loading cannot be one left from before the project was
    // written.
    stereo.focusDistance = 0;

    frame_->LoadProject(wxString::FromUTF8(path));
    EXPECT_EQ(stereo.StereogramType.value, static_cast<std::uint32_t>(STEREO_TOE_IN));
    // Checked before any pump and before the dialog exists, so neither can have supplied the
    // value.
    EXPECT_NEAR(stereo.focusDistance, focus, 1e-9) << "the first frame's cross";
    Pump();
    ctrl.EnsureDialog();
    CameraPathGUI_cls* dialog = ctrl.Dialog();
    ASSERT_NE(dialog, nullptr);
    ctrl.ShowDialog();
    ASSERT_TRUE(formtest::PumpUntil([dialog] { return dialog->IsShownOnScreen(); }));
    dialog->lowerNotebook->SetSelection(PAGE_STEREO);
    formtest::Pump();
    StereoGramPanel_cls& page = *dialog->stereoPage;
    const auto shown = [&] {
        // Starts at -1, which no expected focus equals, so a text that cannot be parsed fails the
        // comparison too. The entry is read anew at each call.
        double value = -1;
        EXPECT_TRUE(static_cast<TextCtrlEX_cls*>(page.form->Item(page.focusItem).GetControl())->GetValue().ToCDouble(&value));
        return value;
    };
    EXPECT_NEAR(stereo.focusDistance, focus, 1e-9);
    EXPECT_NEAR(shown(), focus, 1e-3);

    // An eye distance keyed behind the page's back (as an undo or a time change leaves it).
    stereo.parameters->SetKeyFrame({0.2}, 0);
    wxCommandEvent refresh(wxEVT_MENU, ID_REFRESH_CAMERA_DIALOG);
    // ProcessEvent runs the handler at once, so the checks below need no pump.
    frame_->GetEventHandler()->ProcessEvent(refresh);
    // The focus is proportional to the eye distance: going from 0.3 to 0.2 at the same angle
    // leaves two thirds, about 5.73.
    EXPECT_NEAR(stereo.focusDistance, focus * 2 / 3, 1e-9);
    EXPECT_NEAR(shown(), focus * 2 / 3, 1e-3);

    // The fixture has no TearDown for the dialog and the stereo values, so the test hides the one
    // and sets the others back to what they were given before the load.
    dialog->Hide();
    stereo.StereogramType.value = STEREO_MONOGRAM;
    stereo.StereogramEye.value = STEREO_NO_PARALLAX;
    stereo.StereoGramToeInAngle.value = 0.5;
    stereo.parameters->SetKeyFrame({0.1}, 0);
    ResetEditHistory();
}

}  // namespace
