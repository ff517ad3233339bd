// The colour curve button in a shown frame: what it paints, clicks through the real pointer
// (toggle area, editor, colour dialog, a template's notice), and copy and paste through the
// toolkit's clipboard, each edit one undo step.
#include <gtest/gtest.h>

#include <wx/artprov.h>
#include <wx/colordlg.h>
#include <wx/sizer.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "params/EditRecording.h"
#include "params/ParamGroup.h"
#include "params/gui/ParamClipboard.h"
#include "render/ColorCurve.h"
#include "render/ColorCurveEditorRecord.h"
#include "render/gui/ColorCurveBtn.h"
#include "tests/render/gui/RenderGuiFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/ArtIds.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/MyArtProvider.h"

namespace colorcurvebtntest {

using widgettest::GrabClientArea;
using widgettest::ModalAnswer;
using widgettest::RgbAt;

// Works a colour curve button as a user would and reads the outcome from pixels, curve values, the
// undo history and recorded events. A test adds buttons to the fixture's panel, shows the frame so
// that the pointer can reach them, then clicks at a chosen column. Handlers on the panel note the
// notices and presses that the buttons let through, while the frame records the commands sent to
// it. An edit counts as one step when a single undo restores the old values and nothing is left to
// undo. Curves are compared by the key positions of their tracks.
std::vector<double> KeyPositions(const ColorCurve_cls& curve, int track) {
    std::vector<double> positions;
    for (const ParamKey& key : curve.tracks->tracks.at(static_cast<size_t>(track)).keys) positions.push_back(key.position);
    return positions;
}

// Buttons on a panel of a shown frame; the editor record, the colour dialog and the icons
// as the program has them.
class ColorCurveBtnTest : public rendergui::RenderGuiTest {
protected:
    void SetUp() override {
        RenderGuiTest::SetUp();
        frame->SetSize(wxSize(400, 200));
        ColourDialogEX::Create(frame);
        parent = new wxPanel(frame);
        // Button events are command events and climb from the child to the panel by themselves.
        parent->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { buttonIds.push_back(event.GetId()); });
        // Mouse events do not climb to a parent window, so an entry here means that the button
        // passed its press on.
        parent->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { parentPresses.push_back(event.GetId()); });
        sizer = new wxBoxSizer(wxVERTICAL);
        parent->SetSizer(sizer);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(parent, 1, wxEXPAND);
        frame->SetSizer(column);
    }
    // The panel owns the button, so callers must not delete it. Add buttons before ShowFrame,
    // whose layout gives them their size; wxEXPAND stretches them across the panel.
    ColorCurveBtn_cls* AddButton(ColorCurve_cls* curve, bool clickable, bool toggleArea, bool sendEvent) {
        auto* button = new ColorCurveBtn_cls(parent, curve, clickable, toggleArea, sendEvent);
        sizer->Add(button, 0, wxEXPAND | wxALL, 4);
        return button;
    }
    void ShowFrame() {
        frame->Layout();
        frame->Show();
        // A real pointer click needs the window on screen, so this waits for it; raising the frame
        // afterwards keeps other windows from taking the click.
        formtest::PumpUntil([this] { return frame->IsShownOnScreen(); });
        frame->Raise();
        formtest::Pump();
    }
    // The height is fixed at 10, so x alone chooses between the icon area and the rest.
    static void ClickButton(ColorCurveBtn_cls* button, int x) { Click(button, wxPoint(x, 10)); }

    // Buttons on both curves shown, the source's copied by its menu; returns the target's.
    ColorCurveBtn_cls* ShowCopiedPair(ColorCurve_cls& source, ColorCurve_cls& target) {
        ColorCurveBtn_cls* from = AddButton(&source, true, true, false);
        ColorCurveBtn_cls* to = AddButton(&target, true, true, false);
        ShowFrame();
        // The menu event goes straight to the button's handler, so no popup has to be opened.
        wxCommandEvent copy(wxEVT_MENU, ID_COPY_COLOR);
        from->GetEventHandler()->ProcessEvent(copy);
        return to;
    }

    wxPanel* parent = nullptr;
    wxBoxSizer* sizer = nullptr;
    std::vector<int> buttonIds;
    std::vector<int> parentPresses;
};

TEST_F(ColorCurveBtnTest, OffCurvePaintsItsColourWithTheOffIcon) {
    ColorCurve_cls curve("P", "label", "0.2 0.4 1 1");
    ColorCurveBtn_cls* button = AddButton(&curve, true, true, false);
    ShowFrame();
    const wxImage shown = GrabClientArea(button);
    ASSERT_GE(shown.GetWidth(), 60);
    // Column 40 lies clear of the icon; 0.2, 0.4 and 1 times 255 give 51, 102 and 255.
    EXPECT_EQ(RgbAt(shown, 40, 10), "51 102 255");

    // The icon's opaque pixels in the left 20 columns; they differ from the "on" icon.
    const wxImage off = wxArtProvider::GetBitmap(wxART_GRAPH_N, wxART_OTHER).ConvertToImage();
    const wxImage on = wxArtProvider::GetBitmap(wxART_GRAPH_P, wxART_OTHER).ConvertToImage();
    ASSERT_TRUE(off.IsOk());
    int compared = 0, differFromOn = 0;
    for (int y = 0; y < off.GetHeight() && y < shown.GetHeight(); ++y) {
        for (int x = 0; x < off.GetWidth() && x < ColorCurveBtn_cls::kToggleWidth; ++x) {
            // Partly transparent pixels are mixed with the button's colour and cannot equal the
            // raw icon.
            if (off.HasAlpha() && off.GetAlpha(x, y) != 255) continue;
            ++compared;
            EXPECT_EQ(RgbAt(shown, x, y), RgbAt(off, x, y)) << x << "," << y;
            // Counts the pixels that tell the two icons apart. If there were none, painting the
            // wrong icon would pass unnoticed.
            if (RgbAt(off, x, y) != RgbAt(on, x, y)) ++differFromOn;
        }
    }
    // Keeps the loop from passing with next to nothing compared.
    EXPECT_GT(compared, 8);
    EXPECT_GT(differFromOn, 0);

    // On, the gradient (green to red by default) starts right of the icon area.
    curve.UseColorCurve.value = true;
    const wxImage gradient = GrabClientArea(button);
    const int last = gradient.GetWidth() - 3;
    // Column 22 is near the gradient's start but not on it, and the last sample is a little short
    // of its end, so the limits 200 and 40 stand in for exact 255 and 0.
    EXPECT_GT(gradient.GetGreen(22, 10), 200);
    EXPECT_LT(gradient.GetRed(22, 10), 40);
    EXPECT_GT(gradient.GetRed(last, 10), 200);
    EXPECT_LT(gradient.GetGreen(last, 10), 40);
}

// A row being laid out can leave a button without width or height for a paint: it draws
// nothing and the toolkit reports no drawing failure of the window around it.
TEST_F(ColorCurveBtnTest, ButtonWithoutAreaPaintsWithoutToolkitComplaints) {
    ColorCurve_cls curve("P", "label", "0.2 0.4 1 1");
    ColorCurveBtn_cls* button = AddButton(&curve, true, false, false);
    ShowFrame();
    for (const wxSize empty : {wxSize(0, 20), wxSize(60, 0)}) {
        // A new capture for each size, so a complaint is tied to the size that caused it.
        tv3test::StderrCapture console;
        button->SetSize(empty);
        button->Refresh();
        parent->Refresh();
        parent->Update();
        // Paints still queued have to run before the captured text is read.
        formtest::Pump();
        const std::string printed = console.Text();
        EXPECT_EQ(printed.find("Gtk-"), std::string::npos) << empty.x << "x" << empty.y << "\n" << printed;
    }
}

TEST_F(ColorCurveBtnTest, ToggleAreaTurnsTheCurveOnAsOneStepThenTheEditorOpens) {
    ColorCurve_cls curve("P", "label", "0.2 0.4 1 1");
    ColorCurveBtn_cls* button = AddButton(&curve, true, true, false);
    ShowFrame();
    // Cancels and counts any dialog, so an unexpected one neither blocks the test nor goes
    // unnoticed.
    ModalAnswer noDialog([](wxDialog*) { return static_cast<int>(wxID_CANCEL); });

    // Column 19 is the last one of the icon area; column 20, clicked further down, is the first
    // one outside it.
    ClickButton(button, 19);
    EXPECT_TRUE(curve.UseColorCurve.value);
    EXPECT_EQ(editor.target, &curve);
    EXPECT_EQ(frame->commands, std::vector<int>{ID_COLOR_CURVE_EDITOR});
    EXPECT_EQ(parentPresses.size(), 1u);  // the press also reached the page
    EXPECT_EQ(noDialog.calls, 0);
    UndoCommand();
    EXPECT_FALSE(curve.UseColorCurve.value);
    // Opening the editor left no undo step of its own.
    EXPECT_FALSE(CanUndoCommand());
    // Turns the curve on again for the clicks that follow.
    RedoCommand();
    ASSERT_TRUE(curve.UseColorCurve.value);

    // Beside the icon area the curve only opens the editor.
    editor.SetTarget(nullptr);
    frame->commands.clear();
    // The redone toggle can still be undone, so the count is compared here instead of asking
    // whether an undo is possible.
    const std::size_t steps = EditHistoryCount();
    ClickButton(button, 20);
    EXPECT_TRUE(curve.UseColorCurve.value);
    EXPECT_EQ(EditHistoryCount(), steps);
    EXPECT_EQ(editor.target, &curve);
    EXPECT_EQ(frame->commands, std::vector<int>{ID_COLOR_CURVE_EDITOR});

    // Toggled off in the icon area: no editor, no dialog.
    frame->commands.clear();
    ClickButton(button, 3);
    EXPECT_FALSE(curve.UseColorCurve.value);
    EXPECT_TRUE(frame->commands.empty());
    EXPECT_EQ(noDialog.calls, 0);
}

TEST_F(ColorCurveBtnTest, WithoutToggleAreaAClickOpensTheColourDialog) {
    ColorCurve_cls curve("P", "label", "0.2 0.4 1 0.5");
    ColorCurveBtn_cls* button = AddButton(&curve, true, false, false);
    ShowFrame();
    wxColour shownWith;
    bool accept = true;
    // Notes the colour the dialog opened with before setting another one. The accept flag is
    // captured by reference, so the same answer later plays the cancelling user.
    ModalAnswer user([&](wxDialog* dialog) {
        auto* colours = dynamic_cast<wxColourDialog*>(dialog);
        if (colours == nullptr) return static_cast<int>(wxID_CANCEL);
        shownWith = colours->GetColourData().GetColour();
        widgettest::SetDialogColour(dialog, 1.0, 0.0, 0.2);
        return static_cast<int>(accept ? wxID_OK : wxID_CANCEL);
    });

    ClickButton(button, 5);
    EXPECT_EQ(user.calls, 1);
    EXPECT_EQ(shownWith, wxColour(51, 102, 255));
    EXPECT_FALSE(curve.UseColorCurve.value);  // never toggled
    // Points into the curve, so the checks after the undo read the restored values.
    const float* c = curve.ConstantColor.values;
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    EXPECT_FLOAT_EQ(c[1], 0.0f);
    // 0.2 is exactly 51/255, so it survives a dialog that keeps colours as bytes.
    EXPECT_FLOAT_EQ(c[2], 0.2f);
    EXPECT_FLOAT_EQ(c[3], 0.5f);  // the alpha stays
    EXPECT_EQ(parentPresses.size(), 1u);
    EXPECT_TRUE(frame->commands.empty());
    UndoCommand();
    EXPECT_FLOAT_EQ(c[0], 0.2f);
    EXPECT_FLOAT_EQ(c[2], 1.0f);
    EXPECT_FALSE(CanUndoCommand());

    // Cancel changes nothing but still passes the press on.
    accept = false;
    ClickButton(button, 5);
    EXPECT_EQ(user.calls, 2);
    // The dialog had been given 1, 0, 0.2 before it was cancelled, and none of that reached the
    // curve.
    EXPECT_FLOAT_EQ(c[0], 0.2f);
    EXPECT_FALSE(CanUndoCommand());
    EXPECT_EQ(parentPresses.size(), 2u);
}

TEST_F(ColorCurveBtnTest, TemplateSwatchAndUnclickableButtonOnlyNotify) {
    ColorCurve_cls curve("P", "label", "0.2 0.4 1 1");
    // Neither button is clickable; they differ in the last argument alone, which asks for the
    // notice.
    ColorCurveBtn_cls* swatch = AddButton(&curve, false, true, true);
    ColorCurveBtn_cls* page = AddButton(&curve, false, true, false);
    ShowFrame();
    ModalAnswer noDialog([](wxDialog*) { return static_cast<int>(wxID_CANCEL); });
    ClickButton(swatch, 5);
    ClickButton(page, 5);
    EXPECT_EQ(buttonIds, std::vector<int>{swatch->GetId()});
    EXPECT_FALSE(curve.UseColorCurve.value);
    EXPECT_EQ(editor.target, nullptr);
    EXPECT_FALSE(CanUndoCommand());
    EXPECT_EQ(noDialog.calls, 0);
    EXPECT_TRUE(frame->commands.empty());
    // Unlike a clickable button, these keep the press to themselves.
    EXPECT_TRUE(parentPresses.empty());
}

TEST_F(ColorCurveBtnTest, CopiedColourPastesAsOneStep) {
    ColorCurve_cls source("P", "source", "1 0.8 0.6 1");
    ColorCurve_cls target("Q", "target", "0.1 0.2 0.3 0.4");
    ColorCurveBtn_cls* to = ShowCopiedPair(source, target);
    std::string text;
    ASSERT_TRUE(ReadClipboardText(text));
    // The constant colour travels as one line with six decimals for each component.
    EXPECT_EQ(text, "COLOR=1.000000 0.800000 0.600000 1.000000\n");

    wxCommandEvent paste(wxEVT_MENU, ID_PASTE_COLOR);
    to->GetEventHandler()->ProcessEvent(paste);
    const float* c = target.ConstantColor.values;
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    EXPECT_FLOAT_EQ(c[1], 0.8f);
    EXPECT_FLOAT_EQ(c[2], 0.6f);
    EXPECT_FLOAT_EQ(c[3], 1.0f);
    UndoCommand();
    EXPECT_FLOAT_EQ(c[0], 0.1f);
    EXPECT_FLOAT_EQ(c[3], 0.4f);
    EXPECT_FALSE(CanUndoCommand());

    // A short line keeps the temporary item's defaults; text of neither form does nothing.
    to->PasteText("COLOR=0.25\n");
    EXPECT_FLOAT_EQ(c[0], 0.25f);
    // The target held 0.1 0.2 0.3 0.4 again, so the 0.5 and the 1 show that missing components
    // come from the temporary item and not from the target.
    EXPECT_FLOAT_EQ(c[1], 0.5f);
    EXPECT_FLOAT_EQ(c[3], 1.0f);
    // Back to 0.1 with an empty history, so the failed paste below can be seen to add no step.
    UndoCommand();
    ASSERT_TRUE(WriteClipboardText("no colour here"));
    to->GetEventHandler()->ProcessEvent(paste);
    EXPECT_FLOAT_EQ(c[0], 0.1f);
    EXPECT_FALSE(CanUndoCommand());
}

TEST_F(ColorCurveBtnTest, CopiedCurveOfAnotherGroupReplacesTheKeysAsOneStep) {
    // Position first, then red, green, blue and alpha: the middle key is pure blue at 0.5.
    const ColorCurveKey three[] = {{0, 1, 0, 0, 1}, {0.5, 0, 0, 1, 1}, {1, 1, 1, 0, 1}};
    ColorCurve_cls source("P", "source", "1 1 1 1", 3, three);
    // With the curve on, the copy yields the tracks' text; in the test above it is off and yields
    // the COLOR line.
    source.UseColorCurve.value = true;
    ColorCurve_cls target("Q", "target", "1 1 1 1");
    // With equal names the paste would prove nothing about moving keys between groups.
    ASSERT_NE(source.tracks->name, target.tracks->name);
    ColorCurveBtn_cls* to = ShowCopiedPair(source, target);
    std::string text;
    ASSERT_TRUE(ReadClipboardText(text));
    EXPECT_EQ(text, source.tracks->ToText());

    wxCommandEvent paste(wxEVT_MENU, ID_PASTE_COLOR);
    to->GetEventHandler()->ProcessEvent(paste);
    for (int track = 0; track < 4; ++track) EXPECT_EQ(KeyPositions(target, track), KeyPositions(source, track));
    // Track 2 is blue, and its key at 0.5 has the value 1, so values arrive along with the
    // positions.
    EXPECT_DOUBLE_EQ(target.tracks->tracks[2].keys.at(1).value, 1.0);
    EXPECT_FALSE(target.UseColorCurve.value);  // only the keys change
    UndoCommand();
    // The target was built without keys of its own and has the default two, at 0 and 1.
    for (int track = 0; track < 4; ++track) EXPECT_EQ(KeyPositions(target, track), (std::vector<double>{0, 1}));
    EXPECT_FALSE(CanUndoCommand());
}

}  // namespace colorcurvebtntest
