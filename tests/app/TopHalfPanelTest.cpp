// The top half of the frame the program builds: the views' split modes by real keys,
// the fold buttons, the filter notebook's height and the filter pages' clicks, the views'
// settings blocks in a project, the extra view in and out of full screen, and the option
// pages filled when first chosen.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/ctrlsub.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/textentry.h>
#include <wx/splitter.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/AppCore.h"
#include "app/BtmHalfPanel.h"
#include "app/FrameMain.h"
#include "app/GLExtraFrame.h"
#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "core/NumberFormat.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterBase.h"
#include "filters/FilterKind.h"
#include "filters/gui/FilterGUI.h"
#include "filters/gui/FilterObjectGUI.h"
#include "filters/gui/FilterPanelPain.h"
#include "core/SettingsOwner.h"
#include "params/gui/ParamGUICtrl.h"
#include "render/ExposureSettings.h"
#include "render/gui/ExposureGUI.h"
#include "scene/CameraPath.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "viewmodel/OverlaySettings.h"
#include "viewmodel/gui/OverlayGUI.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/BitmapPanel.h"
#include "widgets/CommandEvents.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/WindowPlacement.h"

namespace {

class TopHalfPanelTest : public InProcessCoreTest {
protected:
    formtest::InputLock inputLock;
    void SetUp() override {
        InProcessCoreTest::SetUp();
        if (HasFatalFailure()) return;
        top_ = frame_->topHalf;
        ASSERT_NE(top_, nullptr);
        formtest::PumpUntil([this] { return top_->views[0]->IsShownOnScreen(); });
    }
    void TearDown() override {
        top_->SetSplitMode(0);
        if (frame_->extraFrame->IsFullScreen()) frame_->extraFrame->LeaveFullScreen();
        frame_->extraFrame->Hide();
        Pump();
    }
    // Gives the keyboard focus to view 0, whose keys go to the frame's shortcuts.
    void FocusView(GLCanvasCtrl_cls* view) { ASSERT_TRUE(formtest::FocusForReal(view->view)); }
    static void ClickAt(const wxPoint& screen, int button = wxMOUSE_BTN_LEFT) { formtest::ClickAt(screen, button); }
    static wxPoint Centre(wxWindow* window) { return window->GetScreenRect().GetPosition() + window->GetSize() / 2; }
    std::vector<bool> ShownViews() const {
        std::vector<bool> shown;
        for (GLCanvasCtrl_cls* view : top_->views) shown.push_back(view->IsShownOnScreen());
        return shown;
    }

    TopHalfPanel_cls* top_ = nullptr;
};

TEST_F(TopHalfPanelTest, OnlyViewZeroAtStartThenAltFourAndAltFiveShowFourViews) {
    EXPECT_EQ(ShownViews(), (std::vector<bool>{true, false, false, false}));
    EXPECT_FALSE(top_->mainSplitter->IsSplit());
    EXPECT_EQ(top_->views[0]->GetName(), "MainGLCanvas 0");
    EXPECT_EQ(top_->views[3]->view->canvasSettings.DisplayMode.value, 3);

    FocusView(top_->views[0]);
    formtest::PressKey('4', wxMOD_ALT);
    ASSERT_TRUE(formtest::PumpUntil([this] { return top_->mainSplitter->IsSplit(); }));
    formtest::PumpUntil([this] { return ShownViews() == std::vector<bool>(4, true); });
    EXPECT_EQ(ShownViews(), std::vector<bool>(4, true));
    EXPECT_EQ(top_->mainSplitter->GetSplitMode(), wxSPLIT_HORIZONTAL);
    EXPECT_EQ(top_->topSplitter->GetSplitMode(), wxSPLIT_VERTICAL);

    FocusView(top_->views[0]);
    formtest::PressKey('5', wxMOD_ALT);
    ASSERT_TRUE(formtest::PumpUntil([this] { return top_->mainSplitter->GetSplitMode() == wxSPLIT_VERTICAL; }));
    formtest::Pump();
    EXPECT_EQ(ShownViews(), std::vector<bool>(4, true));
    EXPECT_EQ(top_->topSplitter->GetSplitMode(), wxSPLIT_HORIZONTAL);
    EXPECT_EQ(top_->bottomSplitter->GetWindow2(), static_cast<wxWindow*>(top_->views[3]));

    // A mode outside 0..4 changes no splitter; every view grows by one pixel.
    std::vector<wxSize> before;
    for (GLCanvasCtrl_cls* view : top_->views) before.push_back(view->GetClientSize());
    top_->SetSplitMode(7);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(top_->views[i]->GetSize(), wxSize(before[i].x, before[i].y + 1)) << i;
    }
    EXPECT_EQ(top_->mainSplitter->GetSplitMode(), wxSPLIT_VERTICAL);
    EXPECT_TRUE(top_->bottomSplitter->IsSplit());
}

TEST_F(TopHalfPanelTest, FoldButtonsHideAndShowTheirNotebooks) {
    for (auto [button, book] : {std::make_pair(top_->attribFoldButton, top_->attribNotebook),
                                std::make_pair(top_->optionFoldButton, top_->optionNotebook)}) {
        ASSERT_TRUE(book->IsShown());
        ClickAt(Centre(button));
        EXPECT_TRUE(formtest::PumpUntil([book = book] { return !book->IsShown(); }));
        EXPECT_EQ(button->state, 1u);
        ClickAt(Centre(button) + wxPoint(0, 1));  // not a double click
        EXPECT_TRUE(formtest::PumpUntil([book = book] { return book->IsShown(); }));
        EXPECT_EQ(button->state, 0u);
    }
}

TEST_F(TopHalfPanelTest, FilterNotebookTakesTheTallestPageAndThePagesScrollOverIt) {
    // Empty pages: the notebook's margin alone, and 20 pixels (4 units of 5) to scroll
    // over, seen once a page is lower than that.
    // The margin is lower than GTK's tabs and a page's scroll bar: GTK's minimum holds.
    tv3test::StderrCapture console;
    SendMenuEvent(frame_, ID_RELAYOUT_FILTER_PAGES);
    Pump();
    const std::string printed = console.Text();
    EXPECT_EQ(printed.find("Gtk-"), std::string::npos) << printed;
    EXPECT_GT(top_->filterNotebook->GetMinSize().y, 60);
    EXPECT_EQ(top_->filterNotebook->GetMinSize().x, top_->optionNotebook->GetClientSize().x);
    for (FilterPanelPain_cls* page : top_->filterPages) {
        int unitX = 0, unitY = 0;
        page->GetScrollPixelsPerUnit(&unitX, &unitY);
        EXPECT_EQ(unitY, 5);
        page->SetSize(page->GetSize().x, 8);
        EXPECT_EQ(page->GetVirtualSize().y, 4 * 5);
    }

    // A filter panel 2000 high on the "Object" page; the clicks that fold both notebooks
    // above (12 pixels each) give the filter notebook the rest of the column at once, and
    // every page scrolls over (2000 + 20) / 5 units.
    auto* filterPanel = new wxPanel(top_->filterPages[1], wxID_ANY, wxDefaultPosition, wxSize(100, 2000));
    top_->filterPages[1]->sizer->Add(filterPanel, 0, wxEXPAND);
    SendMenuEvent(frame_, ID_RELAYOUT_FILTER_PAGES);
    Pump();
    const int unfoldedHeight = top_->filterNotebook->GetMinSize().y;
    for (BitmapPanel_cls* fold : {top_->attribFoldButton, top_->optionFoldButton}) {
        ClickAt(Centre(fold));
        formtest::Pump();
    }
    ASSERT_EQ(top_->attribFoldButton->state, 1u);
    ASSERT_EQ(top_->optionFoldButton->state, 1u);
    Pump();
    EXPECT_EQ(top_->filterNotebook->GetMinSize().y, top_->GetClientSize().y - 12 - 12 - 60 + 60);
    EXPECT_GT(top_->filterNotebook->GetMinSize().y, unfoldedHeight);
    for (FilterPanelPain_cls* page : top_->filterPages) EXPECT_EQ(page->GetScrollLines(wxVERTICAL), 404);

    // The wheel moves a page 16 pixels a notch: five notches are 16 units of 5.
    top_->filterNotebook->SetSelection(1);
    FilterPanelPain_cls* object = top_->filterPages[1];
    ASSERT_TRUE(formtest::PumpUntil([object] { return object->IsShownOnScreen(); }));
    object->Scroll(0, 0);
    wxUIActionSimulator().MouseMove(Centre(object));
    Pump();
    for (int notch = 0; notch < 5; ++notch) {
        ASSERT_TRUE(widgettest::TurnWheel(-1));
        formtest::Pump();
    }
    EXPECT_TRUE(formtest::PumpUntil([object] { return object->GetViewStart().y == 16; })) << object->GetViewStart().y;
    top_->filterNotebook->SetSelection(0);

    top_->filterPages[1]->sizer->Detach(filterPanel);
    filterPanel->Destroy();
    for (BitmapPanel_cls* fold : {top_->attribFoldButton, top_->optionFoldButton}) {
        ClickAt(Centre(fold) + wxPoint(0, 1));
        formtest::Pump();
    }
    SendMenuEvent(frame_, ID_RELAYOUT_FILTER_PAGES);
    Pump();
    EXPECT_EQ(top_->filterPages[2]->filterList, core_->filterLists[2].get());
    EXPECT_EQ(core_->filterLists[2]->host, static_cast<FilterListHost*>(top_->filterPages[2]));
}

// Adding filters of every kind leaves the views' width as it was: the filter notebook keeps
// its width whatever the pages hold. Every row stays reachable: each panel keeps the width
// its rows need, and its page scrolls across and down over all of it.
TEST_F(TopHalfPanelTest, AddingFiltersLeavesTheViewsWidthAsItWas) {
    const auto settle = [] {
        // The relayout a moment later, once the toolkit has styled what came on screen.
        for (int round = 0; round < 3; ++round) {
            formtest::Pump();
            wxMilliSleep(kStylingDelayMs + 20);
        }
        formtest::Pump();
    };
    SendMenuEvent(frame_, ID_RELAYOUT_FILTER_PAGES);
    settle();
    const int viewWidth = top_->views[0]->GetSize().x;
    const int bookWidth = top_->filterNotebook->GetSize().x;
    ASSERT_GT(viewWidth, 0);
    for (int kind = 0; kind < kFilterKindCount; ++kind) {
        SCOPED_TRACE(FilterKindInfoOf(kind)->defaultNameWord);
        const int list = FilterListOfKind(kind);
        frame_->AddFilter(list, kind);
        top_->filterNotebook->SetSelection(static_cast<size_t>(list));
        settle();
        EXPECT_EQ(top_->views[0]->GetSize().x, viewWidth);
        EXPECT_EQ(top_->filterNotebook->GetSize().x, bookWidth);

        FilterPanelPain_cls* page = top_->filterPages[static_cast<size_t>(list)];
        const wxSize reach = page->GetVirtualSize();
        for (const auto& filter : core_->filterLists[static_cast<size_t>(list)]->filters) {
            auto* panel = dynamic_cast<FilterGUI_cls*>(filter->panel.get());
            ASSERT_TRUE(panel && panel->form);
            const wxRect placed(page->CalcUnscrolledPosition(panel->form->GetPosition()), panel->form->GetSize());
            EXPECT_GE(placed.width, panel->form->GetBestSize().x) << "a panel's rows squeezed";
            EXPECT_LE(placed.GetRight() + 1, reach.x) << "out of reach across";
            EXPECT_LE(placed.GetBottom() + 1, reach.y) << "out of reach down";
        }
    }
    ClearEditHistory();
    for (auto& filters : core_->filterLists) filters->DeleteAll();
    top_->filterNotebook->SetSelection(0);
    settle();
}

// The wheel over a filter's choice that has not the focus scrolls the page, as over the
// page's free area, and leaves the choice alone; with the focus, it turns the choice.
TEST_F(TopHalfPanelTest, TheWheelOverAChoiceScrollsThePageUnlessTheChoiceHasTheFocus) {
    FilterCtrl& objects = *core_->filterLists[1];
    for (int i = 0; i < 3; ++i) frame_->AddFilter(1, FILTER_OBJECT);
    Pump();
    ClearEditHistory();
    FilterPanelPain_cls* page = top_->filterPages[1];
    ASSERT_EQ(top_->filterNotebook->GetSelection(), 1);
    ASSERT_TRUE(formtest::PumpUntil([page] { return page->IsShownOnScreen(); }));
    page->Scroll(0, 0);
    auto* panel = dynamic_cast<FilterObjectGUI_cls*>(objects.At(0)->panel.get());
    ASSERT_NE(panel, nullptr);
    auto* choice = static_cast<AtoiComboCtrl_cls*>(panel->form->Item(panel->objectTypeItem).GetControl());
    FocusView(top_->views[0]);
    Pump();
    ASSERT_TRUE(page->GetScreenRect().Contains(Centre(choice))) << "the choice is not in view";
    // Over its button, which turns it by the wheel.
    const wxPoint button(choice->GetScreenRect().GetRight() - 8, Centre(choice).y);
    wxUIActionSimulator().MouseMove(button);
    Pump();
    for (int notch = 0; notch < 3; ++notch) {
        ASSERT_TRUE(widgettest::TurnWheel(-1));
        formtest::Pump();
    }
    EXPECT_TRUE(formtest::PumpUntil([page] { return page->GetViewStart().y > 0; })) << "the page did not scroll";
    EXPECT_EQ(choice->GetSelection(), 0);
    EXPECT_FALSE(CanUndoCommand()) << "the wheel recorded an edit";

    page->Scroll(0, 0);
    Pump();
    ASSERT_TRUE(formtest::FocusForReal(choice));
    wxUIActionSimulator().MouseMove(button);
    Pump();
    ASSERT_TRUE(widgettest::TurnWheel(-1));
    EXPECT_TRUE(formtest::PumpUntil([choice] { return choice->GetSelection() != 0; })) << "the focused choice kept its value";
    EXPECT_EQ(page->GetViewStart().y, 0);

    ClearEditHistory();
    objects.DeleteAll();
    top_->filterNotebook->SetSelection(0);
    Pump();
}

TEST_F(TopHalfPanelTest, WorldPageClicksOpenListTwosMenuAndDeselect) {
    top_->filterNotebook->SetSelection(2);
    FilterPanelPain_cls* world = top_->filterPages[2];
    ASSERT_TRUE(formtest::PumpUntil([world] { return world->IsShownOnScreen(); }));

    std::vector<wxMenu*> opened;
    bool closed = false;
    auto onOpen = [&](wxMenuEvent& event) {
        opened.push_back(event.GetMenu());
        event.Skip();
    };
    auto onClose = [&](wxMenuEvent& event) {
        closed = true;
        event.Skip();
    };
    frame_->Bind(wxEVT_MENU_OPEN, onOpen);
    frame_->Bind(wxEVT_MENU_CLOSE, onClose);
    // The popup blocks until it is closed: Escape comes from a timer, once it is open.
    wxTimer closer;
    closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!opened.empty() && !closed) wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    closer.Start(200);
    ClickAt(Centre(world), wxMOUSE_BTN_RIGHT);
    formtest::PumpUntil([&] { return closed; });
    closer.Stop();
    formtest::Pump();
    frame_->Unbind(wxEVT_MENU_OPEN, onOpen);
    frame_->Unbind(wxEVT_MENU_CLOSE, onClose);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), frame_->addFilterMenus[2].get());

    // A left click deselects the selected scene object.
    CameraPath_cls* camera = core_->cameraPath.get();
    frame_->bottomHalf->paramList->SelectObject(camera);
    ASSERT_TRUE(camera->IsSelected());
    frame_->activeItemName = "Camera Path x";
    ClickAt(Centre(world) + wxPoint(3, 3));
    EXPECT_TRUE(formtest::PumpUntil([camera] { return !camera->IsSelected(); }));
    EXPECT_EQ(frame_->activeItemName, "Filter");
}

// The five views' blocks of a project text: from the first to the time line's block.
std::string ViewBlocks(const std::string& text) {
    const size_t first = text.find("-BeginConfItemPanel0Canvas");
    const size_t end = text.find("-BeginConfItemTimeLine");
    if (first == std::string::npos || end == std::string::npos || end < first) return std::string();
    return text.substr(first, end - first);
}

// The extra view's camera block of a project reaches the extra view and is written back
// as it was read; lines that open no view block pass through.
TEST_F(TopHalfPanelTest, ExtraViewCameraBlockReadsBackByteForByte) {
    tv3test::TempDir dir;
    const std::string path = dir.File("views.kvp");
    const auto places = core_->recentList.places;
    const std::string savedPath = frame_->LastFileKVP.valueText;
    ASSERT_TRUE(core_->WriteProject(path));
    std::string text = tv3test::ReadAll(path);
    const size_t block = text.find("Panel4Camera\n");
    ASSERT_NE(block, std::string::npos);
    const size_t angle = text.find("GLPersAngle=", block);
    ASSERT_NE(angle, std::string::npos);
    const size_t lineEnd = text.find('\n', angle);
    ASSERT_EQ(text.substr(angle, lineEnd - angle), "GLPersAngle=" + numfmt::Float(35.0f));
    text.replace(angle, lineEnd - angle, "GLPersAngle=" + numfmt::Float(47.5f));
    ASSERT_TRUE(tv3test::WriteAll(path, text));

    std::istringstream none("");
    EXPECT_FALSE(top_->ReadViewSettings(none, "GLPersAngle=12"));
    frame_->LoadProject(wxString::FromUTF8(path));
    Pump();
    MainGLCanvas_cls* extra = frame_->extraFrame->view->view;
    EXPECT_FLOAT_EQ(extra->depthSettings.GLPersAngle.value, 47.5f);
    EXPECT_FLOAT_EQ(top_->views[0]->view->depthSettings.GLPersAngle.value, 35.0f);
    ASSERT_TRUE(core_->WriteProject(path));
    EXPECT_EQ(ViewBlocks(tv3test::ReadAll(path)), ViewBlocks(text));
    EXPECT_NE(ViewBlocks(text).find("Panel4Camera"), std::string::npos);

    extra->depthSettings.GLPersAngle.value = 35.0f;
    frame_->LastFileKVP.valueText = savedPath;
    frame_->projectBound = false;
    core_->recentList.places = places;
    ResetEditHistory();
}

TEST_F(TopHalfPanelTest, AltEnterTakesTheExtraViewFullScreenAndEscapeBringsItBack) {
    GLExtraFrame_cls* extra = frame_->extraFrame;
    int fullScreenOffCommands = 0;
    auto countOff = [&](wxCommandEvent& event) {
        ++fullScreenOffCommands;
        event.Skip();
    };
    frame_->Bind(wxEVT_MENU, countOff, ID_FULL_SCREEN_OFF);

    SendMenuEvent(frame_, ID_EXTRA_PANEL);
    ASSERT_TRUE(formtest::PumpUntil([extra] { return extra->view->view->IsShownOnScreen(); }));
    FocusView(extra->view);
    formtest::PressKey(WXK_RETURN, wxMOD_ALT);
    EXPECT_TRUE(formtest::PumpUntil([extra] { return extra->IsFullScreen(); }));
    EXPECT_FALSE(extra->view->IsControlBarShown());

    formtest::PressKey(WXK_ESCAPE);
    EXPECT_TRUE(formtest::PumpUntil([extra] { return !extra->IsFullScreen(); }));
    formtest::Pump();
    EXPECT_TRUE(extra->IsShown());
    EXPECT_TRUE(extra->view->IsControlBarShown());
    EXPECT_EQ(fullScreenOffCommands, 1) << "Esc reached the frame's Full Screen Off";

    // Not full screen, Esc only hides the window: no command of the frame runs.
    FocusView(extra->view);
    formtest::PressKey(WXK_ESCAPE);
    EXPECT_TRUE(formtest::PumpUntil([extra] { return !extra->IsShown(); }));
    formtest::Pump();
    EXPECT_EQ(fullScreenOffCommands, 1);
    frame_->Unbind(wxEVT_MENU, countOff, ID_FULL_SCREEN_OFF);
}

// The Overlay and Exposure pages wait empty until first chosen. Chosen after a project was
// read, each shows the project's values; the notebook keeps its size, and the project
// saved after is the one saved before. Its own core, whose option pages nobody chose.
class OptionPagesFirstShowTest : public InProcessCoreTest {
protected:
    formtest::InputLock inputLock;
    void TearDown() override {
        frame_->topHalf->optionNotebook->SetSelection(0);
        Pump();
    }
    // What the form's control bound to `variable` shows: a choice's item, an entry's text,
    // a spin's number, a check box's 1 or 0 ("(none)" without such a control).
    static std::string Shown(MultiInputPanel_cls& form, const void* variable) {
        for (int i = 0; i < form.ItemCount(); ++i) {
            wxWindow* control = form.Item(i).control;
            if (form.Item(i).variable != variable || !control) continue;
            if (auto* check = dynamic_cast<wxCheckBox*>(control)) return check->GetValue() ? "1" : "0";
            if (auto* spin = dynamic_cast<wxSpinCtrl*>(control)) return std::to_string(spin->GetValue());
            if (auto* choice = dynamic_cast<wxItemContainerImmutable*>(control)) {
                return choice->GetStringSelection().utf8_string();
            }
            if (auto* entry = dynamic_cast<wxTextEntry*>(control)) return entry->GetValue().utf8_string();
        }
        return "(none)";
    }
    // The relayout the toolkit's styling asks for, at once: widths raised to the styled
    // texts.
    void Relayout() {
        wxCommandEvent relayout(wxEVT_MENU, ID_RELAYOUT_FILTER_PAGES);
        frame_->GetEventHandler()->ProcessEvent(relayout);
        Pump();
    }
    void Choose(int page) {
        frame_->topHalf->optionNotebook->SetSelection(static_cast<size_t>(page));
        wxWindow* shown = frame_->topHalf->optionNotebook->GetPage(static_cast<size_t>(page));
        ASSERT_TRUE(formtest::PumpUntil([shown] { return shown->IsShownOnScreen(); }));
        Pump();
    }
};

TEST_F(OptionPagesFirstShowTest, PagesFirstChosenAfterAProjectReadShowItsValues) {
    TopHalfPanel_cls& top = *frame_->topHalf;
    MultiInputPanel_cls& overlayForm = *top.overlayPage->form;
    MultiInputPanel_cls& exposureForm = *top.exposurePage->form;
    ASSERT_EQ(overlayForm.ItemCount(), 0) << "filled at start";
    ASSERT_EQ(exposureForm.ItemCount(), 0) << "filled at start";

    ASSERT_TRUE(formtest::PumpUntil([&top] { return top.optionNotebook->IsShownOnScreen(); }));
    Relayout();
    const wxSize notebookSize = top.optionNotebook->GetSize();

    OverlaySettings& overlay = *core_->overlaySettings;
    ExposureSettings& exposure = *core_->exposureSettings;
    tv3test::TempDir dir;
    const std::string path = dir.File("option-pages.kvp");
    overlay.OverLayTimePos.value = 1;
    overlay.OverLayTimeTag.valueText = "T =";
    overlay.OverLayTimeFontPoint.value = 30;
    overlay.OverLayShowLegend.values[2] = true;
    overlay.OverLayLegendIgnoreTics.value = 1;
    exposure.ExposureGamma.value = 2.5f;
    exposure.ExposureHueOffset.value = 40;
    exposure.ExposureSaturation.value = -30;
    ASSERT_TRUE(core_->WriteProject(path));
    overlay.OverLayTimePos.value = 4;
    overlay.OverLayTimeTag.valueText = "Time=";
    overlay.OverLayTimeFontPoint.value = 18;
    overlay.OverLayShowLegend.values[2] = false;
    overlay.OverLayLegendIgnoreTics.value = 0;
    exposure.ExposureGamma.value = 1.0f;
    exposure.ExposureHueOffset.value = 0;
    exposure.ExposureSaturation.value = 0;
    const std::string read = ReadProjectAndSaveSettled(path, [&] {
        ASSERT_EQ(overlay.OverLayTimePos.value, 1u);
        EXPECT_EQ(overlayForm.ItemCount(), 0) << "a project read fills no page";
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(read.empty());

    Choose(1);
    EXPECT_EQ(Shown(overlayForm, &overlay.OverLayTimePos.value), "Top Right");
    EXPECT_EQ(Shown(overlayForm, &overlay.OverLayTimeTag.valueText), "T =");
    EXPECT_EQ(Shown(overlayForm, &overlay.OverLayTimeFontPoint.value), "30");
    EXPECT_EQ(Shown(overlayForm, &overlay.OverLayShowLegend.values[0]), "1");
    EXPECT_EQ(Shown(overlayForm, &overlay.OverLayShowLegend.values[2]), "1");
    EXPECT_EQ(Shown(overlayForm, &overlay.OverLayShowLegend.values[3]), "0");
    EXPECT_EQ(Shown(overlayForm, &overlay.OverLayLegendIgnoreTics.value), "Hide Tics");

    Choose(2);
    EXPECT_EQ(Shown(exposureForm, &exposure.ExposureGamma.value), "2.5");
    EXPECT_EQ(Shown(exposureForm, &exposure.ExposureHueOffset.value), "40");
    EXPECT_EQ(Shown(exposureForm, &exposure.ExposureSaturation.value), "-30");
    EXPECT_EQ(exposureForm.IsEnabled(), exposure.ready) << "enabled as the exposure program runs";
    ASSERT_NE(exposure.readyChanged, nullptr);
    exposure.readyChanged(!exposure.ready);
    EXPECT_EQ(exposureForm.IsEnabled(), !exposure.ready) << "the page follows the program";
    exposure.readyChanged(exposure.ready);

    const int overlayItems = overlayForm.ItemCount();
    Choose(1);
    EXPECT_EQ(overlayForm.ItemCount(), overlayItems) << "filled once";
    Relayout();
    EXPECT_EQ(top.optionNotebook->GetSize().x, notebookSize.x) << "the filled pages fit the notebook";
    EXPECT_EQ(top.optionNotebook->GetSize().y, notebookSize.y) << "the filled pages fit the notebook";
    ASSERT_TRUE(core_->WriteProject(path));
    EXPECT_EQ(tv3test::FirstDifferingLine(tv3test::ReadAll(path), read), "") << "a page changed a setting";
}

}  // namespace
