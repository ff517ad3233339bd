// The time panels and the play control of the frame the program builds, driven by the
// real pointer and keyboard: cursor and area drags and their undo steps, the active-area
// bar's drag text, markers through the ruler's menu, the frame entry, the pixels of the
// main slider, the play buttons, and the play strip of a window narrowed and widened again.
#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/spinctrl.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/AppCore.h"
#include "app/BtmHalfPanel.h"
#include "app/FrameMain.h"
#include "app/ShortcutMap.h"
#include "core/CommandItem.h"
#include "core/LongTaskAbort.h"
#include "core/TaskStopwatch.h"
#include "data/DataLoader.h"
#include "data/IdleLoopState.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/GrammerBase.h"
#include "data/ThreadFileReader.h"
#include "params/ParamGroup.h"
#include "params/ParamKey.h"
#include "params/TimeLine.h"
#include "params/gui/ParamGUICtrl.h"
#include "params/gui/PlayCtrlGUI.h"
#include "params/gui/TimeCtrlGUI.h"
#include "params/gui/TimeCtrlGUIPanels.h"
#include "params/gui/TimeCtrlGUITics.h"
#include "widgets/BitmapPanel.h"
#include "tests/app/BinarySequenceLoad.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/app/NarrowPlayStrip.h"
#include "tests/support/AbortState.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/UiFonts.h"
#include "widgets/wxButtonEX.h"

namespace {

using formtest::Pump;
using formtest::PumpUntil;

class TimePanelsTest : public InProcessCoreTest {
protected:
    formtest::InputLock inputLock;

    void SetUp() override {
        InProcessCoreTest::SetUp();
        if (HasFatalFailure()) return;
        line_ = core_->timeLine.get();
        panels_ = &frame_->bottomHalf->timeControls;
        // The panels draw once the program's first regular idle pass has run.
        RefreshSuspended = false;
        frame_->Raise();
        ResetLine();
        ClearEditHistory();
        Pump();
    }
    void TearDown() override {
        ResetLine();
        line_->markers.clear();
        ClearEditHistory();
        Pump();
    }
    void ResetLine() {
        if (line_->playing) line_->StopPlaying();
        line_->SetSceneLength(100);
        line_->TimeWorkAreaMin.value = 0;
        line_->TimeWorkAreaMax.value = 100;
        line_->TimeWorkAreaSubMin.value = 0;
        line_->TimeWorkAreaSubMax.value = 0;
        line_->TimeActiveAreaMin.value = 0;
        line_->TImeActiveAreaMax.value = 100;
        line_->TimeAnimStep.value = 1;
        line_->TimeAnimInterp.value = 1;
        line_->TimeRepeat.value = false;
        line_->currentFrame = 0;
        line_->currentSubFrame = 0;
        line_->RefreshPanels();
    }
    // Repaints the panels from the time line and lets the paints happen.
    void Repaint() {
        line_->RefreshPanels();
        Pump();
    }
    static wxPoint OnScreen(wxWindow* window, int x, int y) { return window->ClientToScreen(wxPoint(x, y)); }
    // Presses the left button at one point of the window and moves to another, the
    // button still held.
    static void PressAndMove(wxUIActionSimulator& sim, wxWindow* window, const wxPoint& from, const wxPoint& to) {
        sim.MouseMove(OnScreen(window, from.x, from.y));
        Pump();
        sim.MouseDown();
        Pump();
        sim.MouseMove(OnScreen(window, to.x, to.y));
        Pump();
    }
    // A left drag through the points of one window, each move handled before the next.
    static void Drag(wxWindow* window, std::initializer_list<wxPoint> points) {
        wxUIActionSimulator sim;
        auto it = points.begin();
        sim.MouseMove(OnScreen(window, it->x, it->y));
        Pump();
        sim.MouseDown();
        Pump();
        for (++it; it != points.end(); ++it) {
            sim.MouseMove(OnScreen(window, it->x, it->y));
            Pump();
        }
        sim.MouseUp();
        Pump();
    }
    // The pixel's colour as text, so a failure says what was there.
    static std::string At(const wxImage& image, int x, int y) {
        return Name(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)));
    }
    static std::string Name(const wxColour& colour) { return colour.GetAsString(wxC2S_CSS_SYNTAX).ToStdString(); }

    TimeLine_cls* line_ = nullptr;
    TimePanelSet* panels_ = nullptr;
};

TEST_F(TimePanelsTest, CursorDragMovesTheFrameLiveAndRecordsOneStep) {
    TimeCtrlGUI_cls* slider = panels_->slider;
    line_->currentFrame = 10;
    Repaint();
    const int from = slider->FrameToPixel(10, 0, 100);
    const int to = slider->FrameToPixel(40, 0, 100);

    // A click on the cursor without motion records nothing.
    formtest::ClickAt(OnScreen(slider, from, 10));
    EXPECT_EQ(line_->currentFrame, 10);
    EXPECT_EQ(EditHistoryCount(), 0u);

    wxUIActionSimulator sim;
    PressAndMove(sim, slider, {from, 10}, {to, 10});
    EXPECT_EQ(line_->currentFrame, 40);  // live, before the release
    EXPECT_EQ(EditHistoryCount(), 0u);
    sim.MouseUp();
    Pump();
    EXPECT_EQ(line_->currentFrame, 40);
    EXPECT_EQ(EditHistoryCount(), 1u);
    UndoCommand();
    EXPECT_EQ(line_->currentFrame, 10);  // the frame the cursor had at the press

    // A drag that comes back to where it began records nothing.
    Repaint();
    ClearEditHistory();
    Drag(slider, {{from, 10}, {to, 10}, {from, 10}});
    EXPECT_EQ(line_->currentFrame, 10);
    EXPECT_EQ(EditHistoryCount(), 0u);
}

TEST_F(TimePanelsTest, WholeWorkAreaDragIsOneUndoStep) {
    TimeCtrlGUI_cls* slider = panels_->slider;
    line_->TimeWorkAreaMin.value = 10;
    line_->TimeWorkAreaMax.value = 30;
    line_->currentFrame = 80;
    Repaint();
    const int middle = (slider->FrameToPixel(10, 0, 100) + slider->FrameToPixel(30, 0, 100)) / 2;
    const int right = middle + (slider->FrameToPixel(90, 0, 100) - slider->FrameToPixel(10, 0, 100));
    Drag(slider, {{middle, 20}, {middle + 40, 20}, {right, 20}});
    EXPECT_EQ(line_->TimeWorkAreaMin.value, 90);
    EXPECT_EQ(line_->TimeWorkAreaMax.value, 100);  // the end stopped at the range's end
    UndoCommand();
    EXPECT_EQ(line_->TimeWorkAreaMin.value, 10);
    EXPECT_EQ(line_->TimeWorkAreaMax.value, 30);
    RedoCommand();
    EXPECT_EQ(line_->TimeWorkAreaMin.value, 90);
    EXPECT_EQ(line_->TimeWorkAreaMax.value, 100);
}

TEST_F(TimePanelsTest, ActiveAreaStartHandleShowsItsValueBesideThePointer) {
    TimeCtrlGUIAA_cls* bar = panels_->activeAreaBar;
    line_->TimeActiveAreaMin.value = 10;
    line_->TImeActiveAreaMax.value = 95;
    line_->currentFrame = 100;
    Repaint();
    const int width = bar->GetClientSize().x;
    struct Case {
        int frame;
        int textOffset;
    };
    // Left of 70 % of the bar the value is written 15 pixels right of the pointer, else
    // 25 pixels left of it.
    for (const Case c : {Case{30, 15}, Case{85, -25}}) {
        SCOPED_TRACE(c.frame);
        line_->TimeActiveAreaMin.value = 10;
        Repaint();
        const int handle = bar->FrameToPixel(10, 0, 100) - 3;
        const int target = bar->FrameToPixel(static_cast<float>(c.frame), 0, 100);
        wxUIActionSimulator sim;
        PressAndMove(sim, bar, {handle, 6}, {target, 6});
        EXPECT_EQ(line_->TimeActiveAreaMin.value, c.frame);
        EXPECT_EQ(bar->mouseX, target);
        const wxImage image = widgettest::GrabClientArea(bar);
        // Red text pixels start at the given offset from the pointer, none before it.
        int firstRed = -1;
        for (int x = 0; x < width && firstRed < 0; ++x) {
            for (int y = 0; y < image.GetHeight(); ++y) {
                const wxColour colour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
                if (colour.Red() > 200 && colour.Green() < 80 && colour.Blue() < 80 && std::abs(x - target) > 2) {
                    firstRed = x;
                    break;
                }
            }
        }
        sim.MouseUp();
        Pump();
        EXPECT_GE(firstRed, target + c.textOffset);
        EXPECT_LE(firstRed, target + c.textOffset + 3);
        EXPECT_EQ(target > 0.7 * width, c.textOffset < 0);
    }
    UndoCommand();
    EXPECT_EQ(line_->TimeActiveAreaMin.value, 10);
}

// Picks a menu item with the keyboard while the popup menu runs its own loop. The keys go
// only once the menu has opened: sent earlier (a slow, loaded machine) they would reach the
// frame, and the popup would then wait for ever.
class MenuKeys {
public:
    MenuKeys(wxWindow* owner, std::vector<int> keys) : owner_(owner), keys_(std::move(keys)) {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            wxUIActionSimulator sim;
            for (int key : keys_) {
                sim.Char(key);
                wxMilliSleep(40);
            }
        });
        owner_->Bind(wxEVT_MENU_OPEN, &MenuKeys::OnOpen, this);
    }
    ~MenuKeys() { owner_->Unbind(wxEVT_MENU_OPEN, &MenuKeys::OnOpen, this); }

    void OnOpen(wxMenuEvent& event) {
        event.Skip();
        if (event.IsPopup() && !timer_.IsRunning()) timer_.StartOnce(150);
    }

private:
    wxWindow* owner_;
    std::vector<int> keys_;
    wxTimer timer_;
};

TEST_F(TimePanelsTest, MarkersThroughTheRulerMenuUndoFrameAndTag) {
    TimeCtrlGUITics_cls* ruler = panels_->ruler;
    Repaint();
    const int width = ruler->GetClientSize().x;
    const int y = ruler->GetClientSize().y / 2;
    auto rightClick = [&](int x, std::vector<int> keys) {
        MenuKeys picker(ruler, std::move(keys));
        formtest::ClickAt(OnScreen(ruler, x, y), wxMOUSE_BTN_RIGHT);
        Pump();
    };

    // "Add Marker" at the right edge of a ruler showing 0..100.
    rightClick(width - 2, {WXK_DOWN, WXK_RETURN});
    ASSERT_TRUE(PumpUntil([&] { return line_->markers.size() == 1; }));
    EXPECT_EQ(line_->markers[0].frame, 100);
    EXPECT_EQ(line_->markers[0].tag, 0);

    // "Marker Tag" > "C" on it.
    const int at100 = ruler->FrameToPixel(100, 0, 100);
    rightClick(at100, {WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_RIGHT, WXK_DOWN, WXK_DOWN, WXK_RETURN});
    ASSERT_TRUE(PumpUntil([&] { return line_->markers[0].tag == 2; }));

    // Dragged to 60: one step back to 100.
    Repaint();
    Drag(ruler, {{at100, y}, {at100 - 20, y}, {ruler->FrameToPixel(60, 0, 100), y}});
    EXPECT_EQ(line_->markers[0].frame, 60);

    // "Remove Marker".
    Repaint();
    rightClick(ruler->FrameToPixel(60, 0, 100), {WXK_DOWN, WXK_DOWN, WXK_RETURN});
    ASSERT_TRUE(PumpUntil([&] { return line_->markers.empty(); }));

    UndoCommand();
    ASSERT_EQ(line_->markers.size(), 1u);
    EXPECT_EQ(line_->markers[0].frame, 60);
    EXPECT_EQ(line_->markers[0].tag, 2);  // back with its tag
    UndoCommand();
    EXPECT_EQ(line_->markers[0].frame, 100);
    EXPECT_EQ(line_->markers[0].tag, 2);
    UndoCommand();
    EXPECT_EQ(line_->markers[0].tag, 0);
    UndoCommand();
    EXPECT_TRUE(line_->markers.empty());
    RedoCommand();
    RedoCommand();
    RedoCommand();
    ASSERT_EQ(line_->markers.size(), 1u);
    EXPECT_EQ(line_->markers[0].frame, 60);
    EXPECT_EQ(line_->markers[0].tag, 2);

    // The "TimeLine" block holding it reads back to the same text.
    const std::string text = line_->ToText();
    EXPECT_NE(text.find("TimeMarkerNum=1\nTimeMarkerStr=60 2 \n"), std::string::npos);
    line_->markers.clear();
    std::istringstream in(text);
    std::string first;
    std::getline(in, first);
    ASSERT_TRUE(line_->FromText(in, first));
    EXPECT_EQ(line_->ToText(), text);
    ASSERT_EQ(line_->markers.size(), 1u);
    EXPECT_EQ(line_->markers[0].panel, static_cast<TimeRulerPanel*>(ruler));
    EXPECT_EQ(line_->markers[0].tipY, ruler->GetClientSize().y);
}

TEST_F(TimePanelsTest, FrameEntryTakesATypedFrameWithinTheScene) {
    TimeCtrlGUIAtoi_cls* entry = panels_->frameEntry;
    line_->currentFrame = 20;
    Repaint();
    // Keys go to the window under the pointer here: the entry is clicked first.
    formtest::ClickAt(OnScreen(entry->frameEntry, 10, 8));
    ASSERT_TRUE(formtest::FocusForReal(entry->frameEntry));
    entry->frameEntry->SelectAll();
    formtest::TypeText("250");
    formtest::PressKey(WXK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return line_->currentFrame == 100; }));
    EXPECT_EQ(entry->frameEntry->GetValue(), "100");
    EXPECT_EQ(EditHistoryCount(), 1u);
    UndoCommand();
    EXPECT_EQ(line_->currentFrame, 20);
    // Committed, the entry follows the time line again, focus or not.
    Repaint();
    EXPECT_EQ(entry->frameEntry->GetValue(), "20");
    frame_->SetFocus();
    Pump();
}

TEST_F(TimePanelsTest, MainSliderPixels) {
    TimeCtrlGUI_cls* slider = panels_->slider;
    line_->TimeAnimInterp.value = 4;
    line_->TimeWorkAreaMin.value = 20;
    line_->TimeWorkAreaSubMin.value = 2;
    line_->TimeWorkAreaMax.value = 80;
    line_->currentFrame = 50;

    // A listed group keyed at frame 30.
    ParamGroup_cls group("Fix Keyed", 1, {"v"}, 0, true);
    ParamKey keyAt30;
    keyAt30.position = 0.3;
    group.tracks[0].keys.push_back(keyAt30);
    frame_->bottomHalf->paramList->AddGroup(&group);
    Repaint();
    Repaint();  // the handle shapes exist from the first paint on
    const wxImage image = widgettest::GrabClientArea(slider);
    frame_->bottomHalf->paramList->RemoveGroup(&group);
    const int h = image.GetHeight();
    ASSERT_EQ(h, 24);

    const int ws = slider->FrameToPixel(20, 0, 100);
    const int band = slider->FrameToPixel(20.5f, 0, 100);
    ASSERT_GT(band, ws + 1);
    const wxColour aquamarine("AQUAMARINE");
    const wxColour red("RED");
    // The aquamarine start handle left of WAs, the red lower part left of the band start.
    EXPECT_EQ(At(image, ws - 4, 13), Name(aquamarine));  // below the status line
    EXPECT_EQ(At(image, band - 4, h - 3), Name(red));
    // The white band starts at WAs + half a frame, not at WAs.
    EXPECT_EQ(At(image, band + 1, 12), Name(*wxWHITE));
    EXPECT_EQ(At(image, ws + 1, 12), Name(wxColour(216, 216, 216)));

    // The keyed frame has the black bar at the bottom, an unkeyed one none (without data
    // every frame counts as ready and is outlined green).
    const int key = slider->FrameToPixel(30, 0, 100);
    EXPECT_EQ(At(image, key + 2, h - 1), Name(*wxBLACK));
    EXPECT_EQ(At(image, key + 2, h - 2), Name(*wxBLACK));
    EXPECT_EQ(At(image, slider->FrameToPixel(60, 0, 100) + 2, h - 1), Name(*wxGREEN));
}

TEST_F(TimePanelsTest, InterpolatedFrameHasAGreenOutline) {
    constexpr int kFiles = 12;
    tv3test::TempDir dir;
    auto name = [&](int i) { return dir.File("snap_" + std::to_string(100 + i) + ".bin"); };
    for (int i = 0; i < kFiles; ++i) {
        std::string bytes;
        tv3test::AppendBytes(bytes, static_cast<float>(i));
        tv3test::AppendBytes(bytes, static_cast<std::int32_t>(3));
        for (int k = 0; k < 3; ++k) {
            tv3test::AppendBytes(bytes, static_cast<float>(k + i));
            tv3test::AppendBytes(bytes, 0.0f);
            tv3test::AppendBytes(bytes, 0.0f);
            tv3test::AppendBytes(bytes, static_cast<std::int32_t>(k));
        }
        ASSERT_TRUE(tv3test::WriteAll(name(i), bytes));
    }
    DataLoader_cls* loader = core_->dataLoader;
    loader->InterpolateType.value = SNAP_INTERPOLATE_LINEAR;
    LoaderWorkingSettings saved;
    ASSERT_TRUE(apptest::LoadBinarySequence(*core_, name(0), {GRAMMAR_HEAD_TIME, GRAMMAR_HEAD_NUMBER},
                                            {GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_ID}, kFiles, saved));
    ASSERT_EQ(line_->SceneLength(), kFiles - 1);
    line_->TimeActiveAreaMin.value = 0;
    line_->TImeActiveAreaMax.value = kFiles - 1;
    line_->TimeWorkAreaMin.value = 0;
    line_->TimeWorkAreaMax.value = kFiles - 1;
    line_->currentFrame = 6;
    DataSequenceList_cls* store = core_->dataSequences;
    ASSERT_TRUE(PumpUntil([&] {
        store->Current()->PrepareSnap(4, 0.5, false, true);
        return store->IsSnapReady(4, 1.0, false);
    }));
    Repaint();
    TimeCtrlGUI_cls* slider = panels_->slider;
    const wxImage image = widgettest::GrabClientArea(slider);
    const int h = image.GetHeight();
    const int cell = slider->FrameToPixel(4, 0, kFiles - 1);
    const int next = slider->FrameToPixel(5, 0, kFiles - 1);
    EXPECT_EQ(At(image, (cell + next) / 2, h - 1), Name(*wxGREEN));
    // Frame 1's pair was never asked for.
    const int unready = slider->FrameToPixel(1, 0, kFiles - 1);
    EXPECT_NE(At(image, unready + 2, h - 1), Name(*wxGREEN));

    core_->CloseParticleData();
    WaitForLoaderThreads();
    loader->Working = saved;
    ClearEditHistory();
}

TEST_F(TimePanelsTest, PlayButtonsColourAndRepeatIsUndoable) {
    PlayCtrlGUI_cls* play = frame_->playControl;
    ASSERT_NE(play, nullptr);
    const wxColour normal = play->playForwardButton->GetBackgroundColour();
    const wxColour lightBlue("LIGHT BLUE");
    ASSERT_NE(normal, lightBlue);

    formtest::ClickAt(OnScreen(play->playForwardButton, 10, 10));
    EXPECT_TRUE(line_->playing);
    EXPECT_EQ(play->playForwardButton->GetBackgroundColour(), lightBlue);
    EXPECT_NE(play->playBackwardButton->GetBackgroundColour(), lightBlue);
    formtest::ClickAt(OnScreen(play->playForwardButton, 10, 10));
    EXPECT_FALSE(line_->playing);
    EXPECT_EQ(play->playForwardButton->GetBackgroundColour(), normal);

    formtest::ClickAt(OnScreen(play->repeatButton, 10, 10));
    EXPECT_TRUE(line_->TimeRepeat.value);
    EXPECT_EQ(play->repeatButton->GetBackgroundColour(), lightBlue);
    UndoCommand();
    Pump();
    EXPECT_FALSE(line_->TimeRepeat.value);
    EXPECT_NE(play->repeatButton->GetBackgroundColour(), lightBlue);

    if (ScreenPPI < 97) EXPECT_EQ(play->keyPosButton->GetSize().y, 30);
    EXPECT_EQ(PlayCtrlGUI_cls::ButtonHeight(96), 30);
    EXPECT_EQ(PlayCtrlGUI_cls::ButtonHeight(120), 36);
}

// A key pressed after a click on any transport button (the focus stays on the button)
// reaches the frame's key handling once, runs its shortcut, and the program goes on
// answering.
TEST_F(TimePanelsTest, KeyAfterEachPlayButtonReachesTheFrameOnce) {
    PlayCtrlGUI_cls* play = frame_->playControl;
    ASSERT_NE(play, nullptr);
    int frameKeys = 0, playKeys = 0;
    auto countFrame = [&](wxKeyEvent& e) {
        ++frameKeys;
        e.Skip();
    };
    auto countPlay = [&](wxKeyEvent& e) {
        ++playKeys;
        e.Skip();
    };
    frame_->Bind(wxEVT_KEY_DOWN, countFrame);
    play->Bind(wxEVT_KEY_DOWN, countPlay);
    const std::pair<const char*, wxBitmapButtonEX*> buttons[] = {
        {"start", play->startButton},         {"play backward", play->playBackwardButton},
        {"step backward", play->stepBackwardButton}, {"step forward", play->stepForwardButton},
        {"play forward", play->playForwardButton},   {"end", play->endButton},
        {"repeat", play->repeatButton},
    };
    for (const auto& [name, button] : buttons) {
        SCOPED_TRACE(name);
        ResetLine();
        line_->currentFrame = 50;
        formtest::ClickAt(OnScreen(button, 10, 10));
        Pump();
        if (wxWindow::FindFocus() != button) ASSERT_TRUE(formtest::FocusForReal(button));
        line_->currentFrame = 50;  // away from the ends, where playback would stop at once
        const bool wasPlaying = line_->playing;
        frameKeys = playKeys = 0;
        formtest::PressKey(' ');  // Play: starts or stops playback
        PumpUntil([&] { return frameKeys > 0; }, std::chrono::seconds(3));
        formtest::Pump(20);
        EXPECT_EQ(playKeys, 1);
        EXPECT_EQ(frameKeys, 1);
        EXPECT_NE(line_->playing, wasPlaying) << "the shortcut ran";
        bool answered = false;
        frame_->CallAfter([&] { answered = true; });
        EXPECT_TRUE(PumpUntil([&] { return answered; }, std::chrono::seconds(3)));
        if (line_->playing) line_->StopPlaying();
    }
    frame_->Unbind(wxEVT_KEY_DOWN, countFrame);
    play->Unbind(wxEVT_KEY_DOWN, countPlay);
    UndoCommand();  // the repeat toggle
    ClearEditHistory();
}

TEST_F(TimePanelsTest, SteppingSpinMovesTheFrameToTheNewStep) {
    PlayCtrlGUI_cls* play = frame_->playControl;
    struct Case {
        int length, frame, result;
    };
    for (const Case c : {Case{100, 7, 5}, Case{100, 8, 10}, Case{9, 8, 5}}) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " of " << c.length);
        ResetLine();
        line_->SetSceneLength(c.length);
        line_->currentFrame = c.frame;
        play->steppingSpin->SetValue(5);
        wxSpinEvent event(wxEVT_SPINCTRL, play->steppingSpin->GetId());
        event.SetEventObject(play->steppingSpin);
        play->steppingSpin->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(line_->TimeAnimStep.value, 5);
        EXPECT_EQ(line_->currentFrame, c.result);
        UndoCommand();  // one block: step and frame
        EXPECT_EQ(line_->TimeAnimStep.value, 1);
        EXPECT_EQ(line_->currentFrame, c.frame);
    }
}

TEST_F(TimePanelsTest, ShyButtonAndShortcutShowOneState) {
    TimeCtrlGUIButtons_cls* buttons = panels_->buttons;
    formtest::ClickAt(OnScreen(buttons->shyButton, 8, 8));
    ASSERT_TRUE(PumpUntil([&] { return line_->shyMode; }));
    EXPECT_EQ(buttons->shyButton->state, 1u);
    // The "Shy Mode" command switches it back, and the button follows.
    frame_->shortcutMap->Dispatch('S', false, false, true);  // Alt+S
    Pump();
    EXPECT_FALSE(line_->shyMode);
    EXPECT_EQ(buttons->shyButton->state, 0u);
}

// Along the frame on a 1280-pixel screen every control of the strip gets the width it asks
// for, "Auto Abort" and the abort button at its right end included.
TEST_F(TimePanelsTest, PlayStripFitsTheFrameOnA1280PixelScreen) {
    PlayCtrlGUI_cls* play = frame_->playControl;
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(wxGetDisplaySize().x, 1280);
    ASSERT_LE(play->GetScreenRect().GetRight(), 1279);
    std::ostringstream layout;
    for (wxWindow* child : play->GetChildren()) {
        const wxRect r = child->GetRect();
        layout << "'" << child->GetLabel() << "' at " << r.x << ", " << r.width << " wide, asks " << child->GetMinSize().x
               << "\n";
    }
    for (wxWindow* child : play->GetChildren()) {
        EXPECT_GE(child->GetSize().x, child->GetMinSize().x) << layout.str();
        EXPECT_LT(child->GetRect().GetRight(), play->GetClientSize().x) << layout.str();
    }
    EXPECT_EQ(play->autoAbortToggle->GetSize().x, 120) << layout.str();
    EXPECT_EQ(play->abortButton->GetSize().x, 30) << layout.str();
}

// On a strip narrower than its controls (a window made narrow), "Auto Abort" and the abort
// button stay at its right end, over what they cover, and a click there is a click on Abort.
TEST_F(TimePanelsTest, AbortStaysInANarrowPlayStripAndTakesItsClick) {
    tv3test::ScopedAbortState abortState;
    auto* strip = new PlayCtrlGUI_cls(frame_, nullptr, nullptr);
    strip->SetSize(0, 0, 700, strip->GetBestSize().y);
    strip->Layout();
    Pump();
    const wxRect abort = strip->abortButton->GetRect();
    EXPECT_EQ(abort.GetRight(), strip->GetClientSize().x - 1);
    EXPECT_EQ(abort.width, 30);
    EXPECT_EQ(strip->autoAbortToggle->GetRect().GetRight() + 1, abort.x);
    // Nothing else is drawn over them, and the controls come back on a wide strip.
    std::size_t hidden = 0;
    for (wxWindow* control : strip->GetChildren()) {
        if (control == strip->abortButton || control == strip->autoAbortToggle) continue;
        if (!control->IsShown()) {
            ++hidden;
            continue;
        }
        EXPECT_LT(control->GetRect().GetRight(), strip->autoAbortToggle->GetRect().x)
            << "'" << control->GetLabel() << "' lies under the buttons";
    }
    EXPECT_GT(hidden, 0u);
    const std::uint64_t before = HandAbortCount.load();
    formtest::ClickAt(OnScreen(strip->abortButton, 15, abort.height / 2));
    EXPECT_TRUE(PumpUntil([&] { return HandAbortCount.load() > before; }, std::chrono::seconds(3)))
        << "the click went to a control under the button";
    strip->SetSize(0, 0, 1600, strip->GetBestSize().y);
    strip->Layout();
    for (wxWindow* control : strip->GetChildren()) EXPECT_TRUE(control->IsShown()) << control->GetLabel();
    strip->Destroy();
    Pump();
}

// The main window narrowed step by step to 760 pixels and widened again: the strip hides
// whole controls, a label with its field and the key icon with its choice, lays out none
// narrower than it asks for (the toolkit complains on the console about each one), keeps
// "Auto Abort" and the abort button at its right end and brings everything back once wide.
// The view's bar above lays out its controls in the same steps.
TEST_F(TimePanelsTest, NarrowingTheWindowHidesWholeControlsAndPrintsNothing) {
    PlayCtrlGUI_cls* play = frame_->playControl;
    ASSERT_NE(play, nullptr);
    const wxSize start = frame_->GetSize();
    ASSERT_GT(start.x, 1100);
    const std::string window = std::to_string(widgettest::ServerWindowOf(frame_));
    const apptest::NarrowingSeen seen = apptest::NarrowAndWiden(*frame_, [&](int width) {
        // Through the X server, as a window manager resizes it: the toolkit lays the window
        // out while it hands out the new size, and a control given less than it asks for is
        // a complaint at once, even if a later step of the layout hides it.
        const std::string resize = "xdotool windowsize " + window + " " + std::to_string(width) + " " +
                                   std::to_string(start.y);
        EXPECT_EQ(std::system(resize.c_str()), 0) << resize;
        EXPECT_TRUE(PumpUntil([&] { return frame_->GetClientSize().x == width; })) << width;
        Pump();
    });
    EXPECT_EQ(seen.printed, "");
    EXPECT_EQ(seen.layouts, "");
    EXPECT_TRUE(seen.hidSome) << "the strip fits 760 pixels: nothing was narrowed";
    EXPECT_EQ(frame_->GetSize(), start);
    for (wxWindow* control : play->GetChildren()) EXPECT_TRUE(control->IsShown()) << control->GetLabel();
}

// A press a poll counted during a paint and released away from the button gets no click;
// the next real click on Abort, whose press reaches the button, is an abort of its own.
TEST_F(TimePanelsTest, AClickAfterACountedPressReleasedAwayCounts) {
    tv3test::ScopedAbortState abortState;
    PlayCtrlGUI_cls* play = frame_->playControl;
    ASSERT_NE(play, nullptr);
    bool down = true;
    LongTaskAbortHooks hooks;
    hooks.abortButtonPressed = [&down] { return down; };
    SetLongTaskAbortHooks(hooks);
    const std::uint64_t before = HandAbortCount.load();
    BeginLongTaskAbortChecks();
    TaskStopwatch.Start(250);
    PollLongTaskAbort();
    ASSERT_EQ(HandAbortCount.load() - before, 1u);
    down = false;
    BeginLongTaskAbortChecks();  // the next paint: the button is up, no click came
    const wxRect abort = play->abortButton->GetRect();
    formtest::ClickAt(OnScreen(play->abortButton, abort.width / 2, abort.height / 2));
    EXPECT_TRUE(PumpUntil([&] { return HandAbortCount.load() - before == 2; }, std::chrono::seconds(3)))
        << "the click was taken for the counted press's";
}

// The program makes the strip inside the frame already on screen. Its slim spin controls
// fit the width they are given from their first frames on: the toolkit complains on the
// console whenever it lays out a control narrower than the least its style asks for.
TEST_F(TimePanelsTest, PlayStripMadeOnScreenFitsItsSpinsFromItsFirstFrames) {
    ASSERT_TRUE(frame_->IsShownOnScreen());
    tv3test::StderrCapture console;
    auto* strip = new PlayCtrlGUI_cls(frame_, nullptr, nullptr);
    strip->SetSize(0, 0, frame_->GetClientSize().x, strip->GetBestSize().y);
    strip->Layout();
    // Longer than the theme's style transitions.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    while (std::chrono::steady_clock::now() < until) Pump();
    for (wxSpinCtrl* spin : {strip->steppingSpin, strip->intervalSpin, strip->prefetchSpin}) {
        EXPECT_EQ(spin->GetSize().x, frame_->playControl->steppingSpin->GetSize().x);
    }
    strip->Destroy();
    Pump();
    const std::string printed = console.Text();
    EXPECT_EQ(printed.find("Gtk-"), std::string::npos) << printed;
}

}  // namespace
