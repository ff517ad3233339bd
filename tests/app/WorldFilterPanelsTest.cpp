// The World filters' panels in the program's frame: their rows, the Fog rows that follow
// the type, the Fog colour button clicked for real, and the steps their edits record.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <filesystem>

#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "filters/FilterBG.h"
#include "filters/FilterCopy.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterDataBox.h"
#include "filters/FilterFog.h"
#include "filters/FilterOverlay.h"
#include "filters/gui/FilterBGGUI.h"
#include "filters/gui/FilterCopyGUI.h"
#include "filters/gui/FilterFogGUI.h"
#include "params/gui/GraphEditorDialogCtrl.h"
#include "params/ParamGroup.h"
#include "render/ColorCurve.h"
#include "render/ColorCurveEditorRecord.h"
#include "render/ParticleDrawer.h"
#include "render/SequenceAttributes.h"
#include "render/gui/ColorCurveBtn.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/ModalAnswer.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/CommandEvents.h"
#include "widgets/MultiInputPanel.h"

namespace {

// The tests add filters to the third of the core's filter lists through the frame, then drive the
// panel each filter owns. Settings are changed in one of three ways: written straight into the
// filter's data and followed by a hook call, put into a control and passed on with ApplyItem, or
// made by a real click. What is checked is the state that results: which rows are shown, what the
// data holds, which pixels are painted and what can be undone. Pump lets queued events run before
// a state that depends on them is read. The derived fixtures differ in whether the World page is
// hidden or on screen.
class WorldFilterPanelsTest : public InProcessCoreTest {
protected:
    void TearDown() override {
        // The history goes first, while the filters that its steps edit still exist.
        ClearEditHistory();
        core_->filterLists[2]->DeleteAll();
        Pump();
    }
    FilterBase_cls& AddWorld(int kind) {
        frame_->AddFilter(2, kind);
        FilterCtrl& world = *core_->filterLists[2];
        // Relies on AddFilter appending, so that the newest filter is the last one. The reference
        // holds only until the list deletes the filter, which TearDown does.
        return *world.At(world.Count() - 1);
    }
    template <typename Panel>
    Panel& PanelOf(FilterBase_cls& filter) {
        // Panel must be the panel's real class or a base of it, because the result of the cast is
        // used without a check.
        return *dynamic_cast<Panel*>(filter.panel.get());
    }
    static bool Shown(MultiInputPanel_cls& form, int item) {
        wxWindow* control = form.Item(item).GetControl();
        // IsShown is the control's own flag and does not ask whether its parents are visible, so
        // rows can be judged while the World page is not selected. An item without a control
        // counts as hidden.
        return control && control->IsShown();
    }
};

TEST_F(WorldFilterPanelsTest, EveryKindBuildsItsRows) {
    // The DataBox has to stay first: the filters pile up in the list in this order, and At(0)
    // below is cast to a DataBox.
    for (const int kind : {FILTER_DATABOX, FILTER_FOG, FILTER_COPY, FILTER_OVERLAY, FILTER_ANALYTICS, FILTER_BG}) {
        FilterBase_cls& filter = AddWorld(kind);
        auto& panel = PanelOf<FilterGUI_cls>(filter);
        ASSERT_NE(panel.form, nullptr) << kind;
        // The comparison needs kFirstKindItem and the three indexes after it to exist, so at least
        // four items from there on.
        EXPECT_GT(panel.form->ItemCount(), FilterGUI_cls::kFirstKindItem + 3) << kind;
    }
    // The DataBox's anchor row edits the anchor's current value.
    auto& box = static_cast<FilterDataBox_cls&>(*core_->filterLists[2]->At(0));
    auto& form = *PanelOf<FilterGUI_cls>(box).form;
    bool anchorBound = false;
    for (int i = 0; i < form.ItemCount(); ++i) {
        // Compared by address: the row must point at the very float that the track uses as its
        // current value, since an equal value in some copy would not make the row edit the anchor.
        anchorBound = anchorBound || form.Item(i).variable == &box.BoxData()->anchorGroup->tracks[0].currentValue;
    }
    EXPECT_TRUE(anchorBound);
}

TEST_F(WorldFilterPanelsTest, FogRowsFollowTheType) {
    auto& fog = static_cast<FilterFog_cls&>(AddWorld(FILTER_FOG));
    auto& panel = PanelOf<FilterFogGUI_cls>(fog);
    Pump();
    EXPECT_TRUE(Shown(*panel.form, panel.densityRow));
    // nearFarRow is a row header, so the control to look at is one item further on; densityRow is
    // looked at directly.
    EXPECT_FALSE(Shown(*panel.form, panel.nearFarRow + 1));
    fog.FogData()->FogType.value = 2;
    // Writing FogType into the data tells the panel nothing, so the hook that an edit would reach
    // is called by hand to set the rows again.
    panel.OnHook6(0, nullptr);
    EXPECT_FALSE(Shown(*panel.form, panel.densityRow));
    EXPECT_TRUE(Shown(*panel.form, panel.nearFarRow + 1));
    // Folded: neither.
    panel.OnHook7(FilterGUI_cls::kFoldButtonId, nullptr);
    // Type 2 had already hidden the density row, so it is the near/far row below that shows the
    // fold at work.
    EXPECT_FALSE(Shown(*panel.form, panel.densityRow));
    EXPECT_FALSE(Shown(*panel.form, panel.nearFarRow + 1));
}

TEST_F(WorldFilterPanelsTest, BGRowsFollowTheTypeAndTheStarFileTurnsPinkWhileMissing) {
    auto& bg = static_cast<FilterBG_cls&>(AddWorld(FILTER_BG));
    FilterBGData_cls& data = *bg.BGData();
    auto& panel = PanelOf<FilterBGGUI_cls>(bg);
    MultiInputPanel_cls& form = *panel.form;
    Pump();
    // The first control of each row (a row header's first member follows it).
    struct Row {
        const char* name;
        int item;
    };
    const Row rows[] = {{"Star Type", panel.starTypeItem},     {"star file", panel.starFileRow + 1},
                        {"Num/Size", panel.numSizeRow + 1},    {"Alpha/Scale", panel.alphaScaleRow + 1},
                        {"Map Type", panel.mapRow + 1},        {"image A", panel.imageARow + 1},
                        {"image B", panel.imageBRow + 1},      {"Sequence", panel.sequenceRow + 1},
                        {"Offset/Length", panel.offsetLengthRow + 1}, {"Frame Base", panel.frameBaseItem},
                        {"Color", panel.colorRow + 1},         {"colour Map Type", panel.colorMapItem}};
    struct Case {
        std::uint32_t type, starType, mapping;
        bool sequence;
        const char* shown;  // one letter a row, in the order above: 1 shown, 0 hidden
    };
    // Read a string against rows: "101100000000" shows Star Type, Num/Size and Alpha/Scale, and
    // star type 1 adds the star file as the second letter. For a texture map, only mapping 0 shows
    // image B, and the sequence flag adds Offset/Length and Frame Base. The last case leaves star
    // type 1 and the sequence flag set to show that a colour curve background ignores both. Each
    // string needs one letter for every entry of rows.
    const Case cases[] = {
        {BG_STAR_FIELD, 0, 0, false, "101100000000"},   {BG_STAR_FIELD, 1, 0, false, "111100000000"},
        {BG_TEXTURE_MAP, 0, 0, false, "000111110000"},  {BG_TEXTURE_MAP, 0, 2, false, "000111010000"},
        {BG_TEXTURE_MAP, 0, 1, true, "000111011100"},   {BG_COLOR_CURVE, 1, 0, true, "000100000011"},
    };
    // Every case writes all four settings, so no case depends on what the one before it left.
    for (const Case& c : cases) {
        data.BGType.value = c.type;
        data.StarType.value = c.starType;
        data.BGMappingType.value = c.mapping;
        data.BGUseImgSeq.value = c.sequence;
        panel.OnHook6(0, nullptr);
        for (std::size_t r = 0; r < std::size(rows); ++r) {
            EXPECT_EQ(Shown(form, rows[r].item), c.shown[r] == '1') << rows[r].name << " type " << c.type;
        }
    }
    // The star file: pink while the file is missing, white again for "NONE".
    wxWindow* entry = form.Item(panel.starFileRow + 1).GetControl();
    data.BGType.value = BG_STAR_FIELD;
    data.StarType.value = 1;
    data.BGStarField.valueText = "/no/such/stars.txt";
    std::vector<BGStar> stars;
    // The entry's colour is checked after PrepareStars, not after the path is written, so each new
    // path needs its own call before the colour is read.
    bg.PrepareStars(stars);
    EXPECT_EQ(bg.starFileState, 1);
    EXPECT_EQ(entry->GetBackgroundColour(), wxColour(255, 128, 128));
    data.BGStarField.valueText = "NONE";
    bg.PrepareStars(stars);
    EXPECT_EQ(entry->GetBackgroundColour(), *wxWHITE);
}

// A star list the user chose with the ".." button or typed into its entry is named in a box
// when it cannot be drawn whole, with what is dropped; a good one asks nothing. Either way
// it becomes the filter's file.
TEST_F(WorldFilterPanelsTest, AChosenStarListThatCannotBeDrawnWholeIsNamedInABox) {
    auto& bg = static_cast<FilterBG_cls&>(AddWorld(FILTER_BG));
    FilterBGData_cls& data = *bg.BGData();
    auto& panel = PanelOf<FilterBGGUI_cls>(bg);
    MultiInputPanel_cls& form = *panel.form;
    data.BGType.value = BG_STAR_FIELD;
    data.StarType.value = 1;
    // Star type 1 of the star field is the combination that shows the star file row.
    panel.OnHook6(0, nullptr);
    Pump();
    tv3test::TempDir dir;
    const std::string good = dir.File("good.txt"), partly = dir.File("partly.txt"), folder = dir.File("folder.txt");
    ASSERT_TRUE(tv3test::WriteAll(good, "10 20 1 0 0\n"));
    // One good line, then one with nan and one with inf: these are the "2 lines" the box has to
    // count.
    ASSERT_TRUE(tv3test::WriteAll(partly, "10 20 1 0 0\nnan 20 1 0 0\n30 inf 1 0 0\n"));
    std::filesystem::create_directory(folder);  // there, but cannot be read as a list

    // The message boxes shown while the path is given by the chooser or the entry.
    const auto choose = [&](bool typed, const std::string& path) {
        std::vector<std::string> boxes;
        tv3test::FileChooserAccept accept;
        tv3test::ModalAnswer user([&](wxDialog* dialog) {
            if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
                boxes.push_back(box->GetMessage().utf8_string());
                return static_cast<int>(wxID_OK);
            }
            auto* files = dynamic_cast<wxFileDialog*>(dialog);
            if (!files || typed) return static_cast<int>(wxID_CANCEL);
            // The handler can be asked again about a chooser that is still open; Accepting keeps a
            // second Accept from being started on it. wxID_NONE gives no answer, leaving the
            // chooser to close through the accept.
            if (!accept.Accepting(files)) accept.Accept(files, wxString::FromUTF8(path));
            return static_cast<int>(wxID_NONE);
        });
        if (typed) {
            auto* entry = dynamic_cast<wxTextCtrl*>(form.Item(panel.starFileItem).GetControl());
            // An ASSERT cannot be used in a lambda that returns a value. Returning early still
            // fails the test, because the file stays "NONE" and the caller compares it with the
            // path.
            if (!entry) return boxes;
            // ChangeValue sends no text event, so ApplyItem is what carries the typed path to the
            // filter.
            entry->ChangeValue(wxString::FromUTF8(path));
            form.ApplyItem(panel.starFileItem, false);
        } else {
            panel.OnHook0(form.GetItemId(panel.starFileButton), nullptr);
        }
        // Queued events run while the handler is still in place, so a box raised by one of them is
        // answered and recorded too.
        Pump();
        return boxes;
    };
    struct Case {
        bool typed;
        std::string path;
        const char* said;  // null: no box
    };
    const Case cases[] = {
        {false, good, nullptr}, {false, partly, "2 lines whose numbers are not finite"},
        {true, good, nullptr},  {true, partly, "2 lines whose numbers are not finite"},
        {true, folder, "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.typed ? "typed " : "chosen ") + c.path);
        // Starting each case from "NONE" means the path found afterwards was set by this case and
        // not left by an earlier one with the same file.
        data.BGStarField.valueText = "NONE";
        form.RefreshAll();
        const std::vector<std::string> boxes = choose(c.typed, c.path);
        EXPECT_EQ(data.BGStarField.valueText, c.path);
        if (!c.said) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.path), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find(c.said), std::string::npos) << boxes[0];
    }
}

// A frame not laid out yet, as when the program reads a project at start: the World page
// is hidden and a few pixels wide when its filter's form is built and laid out.
class HiddenWorldPageTest : public WorldFilterPanelsTest {};

TEST_F(HiddenWorldPageTest, APanelAddedThereHasUsableControlsOnceShown) {
    wxNotebook* book = frame_->topHalf->filterNotebook;
    ASSERT_NE(book->GetSelection(), 2);
    auto& fog = static_cast<FilterFog_cls&>(AddWorld(FILTER_FOG));
    // The layout is asked for while the page is still hidden, so the sizes checked below have to
    // come right when the page is shown.
    SendMenuEvent(frame_, ID_RELAYOUT_FILTER_PAGES);
    Pump();
    book->SetSelection(2);
    frame_->Raise();
    ASSERT_TRUE(formtest::PumpUntil([book] { return book->GetPage(2)->IsShownOnScreen(); }));
    auto& panel = PanelOf<FilterFogGUI_cls>(fog);
    const int pageWidth = book->GetPage(2)->GetClientSize().x;
    for (int i = 0; i < panel.form->ItemCount(); ++i) {
        wxWindow* control = panel.form->Item(i).GetControl();
        // Rows that the fog's type hides have no meaningful size and are passed over.
        if (control == nullptr || !control->IsShown()) continue;
        const wxRect box = control->GetRect();
        EXPECT_GE(box.width, 12) << "item " << i;
        EXPECT_LE(box.GetRight(), pageWidth) << "item " << i;
    }
    EXPECT_GT(panel.colorButton->GetSize().x, 40);
    book->SetSelection(0);
}

// Real clicks on the World page of the program's frame.
class FogColourButtonTest : public WorldFilterPanelsTest {
protected:
    formtest::InputLock inputLock;
    static void ClickAt(wxWindow* window, wxPoint at) {
        formtest::ClickAt(window->ClientToScreen(at));
        formtest::Pump();
        wxMilliSleep(400);
    }
};

TEST_F(FogColourButtonTest, TheColourButtonShowsAndEditsTheFogColour) {
    // Added on the shown World page, as from its menu.
    wxNotebook* book = frame_->topHalf->filterNotebook;
    book->SetSelection(2);
    frame_->Raise();
    ASSERT_TRUE(formtest::PumpUntil([book] { return book->GetPage(2)->IsShownOnScreen(); }));
    auto& fog = static_cast<FilterFog_cls&>(AddWorld(FILTER_FOG));
    ColorCurve_cls& curve = *fog.FogData()->colorParams.front();
    ColorCurveBtn_cls* button = PanelOf<FilterFogGUI_cls>(fog).colorButton;
    ASSERT_NE(button, nullptr);
    // The same object, not an equal one: the colours written through c below must be those the
    // button paints.
    EXPECT_EQ(button->curve, &curve);
    float* c = curve.ConstantColor.values;
    c[0] = 0.2f, c[1] = 0.4f, c[2] = 1.0f;
    ASSERT_TRUE(formtest::PumpUntil([button] { return button->IsShownOnScreen() && button->GetSize().x > 40; }))
        << button->GetSize().x;
    button->Refresh();
    // The floats scaled to bytes: 0.2 * 255 = 51, 0.4 * 255 = 102, 1.0 * 255 = 255. The values
    // were written behind the button's back, hence the Refresh before the grab.
    EXPECT_EQ(widgettest::RgbAt(widgettest::GrabClientArea(button), 10, 10), "51 102 255");

    // Off, a click opens the colour dialog; OK gives the fog its colour as one step.
    ClearEditHistory();
    widgettest::ModalAnswer user([](wxDialog* dialog) {
        if (dynamic_cast<wxColourDialog*>(dialog) == nullptr) return static_cast<int>(wxID_CANCEL);
        widgettest::SetDialogColour(dialog, 1.0, 0.0, 0.2);
        return static_cast<int>(wxID_OK);
    });
    ClickAt(button, wxPoint(5, 10));
    EXPECT_EQ(user.calls, 1);
    FogGLState state;
    ASSERT_TRUE(fog.GLFogAt(0.0, state));
    EXPECT_FLOAT_EQ(state.color[0], 1.0f);
    EXPECT_FLOAT_EQ(state.color[1], 0.0f);
    EXPECT_FLOAT_EQ(state.color[2], 0.2f);
    EXPECT_EQ(widgettest::RgbAt(widgettest::GrabClientArea(button), 10, 10), "255 0 51");
    // The history was empty before the click, so one undo can bring back 0.2 and leave nothing to
    // undo only if OK recorded a single step.
    ASSERT_TRUE(CanUndoCommand());
    UndoCommand();
    EXPECT_FLOAT_EQ(c[0], 0.2f);
    EXPECT_FALSE(CanUndoCommand());

    // On, it paints the curve (green to red by default) and a click opens the colour curve
    // editor on it.
    curve.UseColorCurve.value = true;
    const wxImage gradient = widgettest::GrabClientArea(button);
    // Sampled a few pixels in from each end, with wide limits, since such a pixel need not have
    // the exact end colour.
    EXPECT_GT(gradient.GetGreen(2, 10), 200);
    EXPECT_LT(gradient.GetRed(2, 10), 40);
    EXPECT_GT(gradient.GetRed(gradient.GetWidth() - 3, 10), 200);
    ClickAt(button, wxPoint(5, 10));
    EXPECT_EQ(core_->colorCurveEditor->target, &curve);
    // Still the one call from the colour dialog: the curve editor does not open as a modal dialog
    // for the handler to answer.
    EXPECT_EQ(user.calls, 1);
    // The curve belongs to the fog, which TearDown deletes, so the editor must let go of it first.
    core_->colorCurveEditor->SetTarget(nullptr);
    if (wxWindow* editor = core_->graphEditorDialog->GetDialog()) editor->Hide();
    frame_->topHalf->filterNotebook->SetSelection(0);
}

TEST_F(WorldFilterPanelsTest, CopyUseExpressionIsAFilterValueStep) {
    auto& copy = static_cast<FilterCopy_cls&>(AddWorld(FILTER_COPY));
    // Emptied after the filter is added, so that nothing the adding recorded can pass for the
    // checkbox's step.
    ClearEditHistory();
    auto& form = *PanelOf<FilterCopyGUI_cls>(copy).form;
    int item = -1;
    for (int i = 0; i < form.ItemCount(); ++i) {
        if (form.Item(i).variable == &copy.CopyData()->UseExpression.value) item = i;
    }
    ASSERT_GE(item, 0);
    auto* box = dynamic_cast<wxCheckBox*>(form.Item(item).control);
    ASSERT_NE(box, nullptr);
    // SetValue sends no checkbox event; ApplyItem below is what stores the value and records the
    // step.
    box->SetValue(true);
    form.ApplyItem(item, false);
    EXPECT_TRUE(copy.CopyData()->UseExpression.value);
    ASSERT_TRUE(CanUndoCommand());
    UndoCommand();
    EXPECT_FALSE(copy.CopyData()->UseExpression.value);
}

TEST_F(WorldFilterPanelsTest, TheDrawerTakesTheDataBoxScaleForItsInverseScale) {
    ParticleDrawer_cls* drawer = core_->renderAttributes ? core_->renderAttributes->Drawer() : nullptr;
    ASSERT_NE(drawer, nullptr);
    drawer->UpdateInverseScale();
    EXPECT_FALSE(drawer->inverseScale.scaled);
    auto& box = static_cast<FilterDataBox_cls&>(AddWorld(FILTER_DATABOX));
    box.BoxData()->scaleGroup->SetKeyFrame({2, 1, 4}, 0.0, -1);
    // The key frame has to be evaluated at its time before the drawer can find the scale in the
    // group's current values.
    box.BoxData()->Evaluate(0.0);
    drawer->UpdateInverseScale();
    EXPECT_TRUE(drawer->inverseScale.scaled);
    // The reciprocals of the key's {2, 1, 4}: 1/2, 1/1 and 1/4.
    EXPECT_FLOAT_EQ(drawer->inverseScale.diagonal[0], 0.5f);
    EXPECT_FLOAT_EQ(drawer->inverseScale.diagonal[1], 1.0f);
    EXPECT_FLOAT_EQ(drawer->inverseScale.diagonal[2], 0.25f);
    // The box keeps its scale and stays in the list, so this shows that the drawer passes over a
    // filter that is not valid and drops the earlier result.
    box.GetData()->FilterValid.value = false;
    drawer->UpdateInverseScale();
    EXPECT_FALSE(drawer->inverseScale.scaled);
}

}  // namespace
