// The key strips of the parameter rows on screen, driven by the pointer and keys: key drags
// on the frame grid (Shift: to key frames), modifier retyping, the band across a group's
// strips with its outline, Delete, the context menu's states, the key dialog, and the
// clipboard commands through the toolkit's clipboard.
#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "core/MainMenuId.h"
#include "params/TextClipboard.h"
#include "params/gui/ParamClipboard.h"
#include "tests/params/gui/RowsTestSupport.h"
#include "tests/support/PostRecorder.h"
#include "widgets/MultiInputDialog.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/wxButtonEX.h"
#include "widgets/wxCheckBoxEX.h"

namespace {

using rowstest::RowsTest;

// Lists the groups whose keys make the time line's key-frame set.
class KeyFrameHost : public TimeLineHost {
public:
    std::vector<ParamGroup_cls*> ListedGroups() override { return groups; }
    std::vector<ParamGroup_cls*> groups;
};

std::vector<double> Positions(const Parameter_cls& track) {
    std::vector<double> positions;
    for (const ParamKey& key : track.keys) positions.push_back(key.position);
    return positions;
}

std::vector<int> Selected(const Parameter_cls& track) {
    std::vector<int> selected;
    for (const ParamKey& key : track.keys) selected.push_back(key.selected);
    return selected;
}

// Three tracks keyed at 0, 0.3, 0.6 and 1 (values 0, 3, 6, 1), the time at frame 50.
class ParamTLTest : public RowsTest {
protected:
    // `copy` gets no keys here, so what the clipboard test finds in it afterwards must have come
    // from the paste.
    ParamTLTest() : group("Obj Pos", 3, {"x", "y", "z"}, 0, true), copy("Copy Pos", 3, {"x", "y", "z"}, 0, true) {
        for (Parameter_cls& track : group.tracks) rowstest::SetKeys(track, {{0, 0}, {0.3, 3}, {0.6, 6}, {1, 1}});
    }
    void SetUp() override {
        RowsTest::SetUp();
        InstallParamClipboard();
    }
    void TearDown() override {
        // A test may give the time line a host that lives on its own stack and is gone by now, so
        // the pointer is dropped before the base class takes things down.
        line.SetHost(nullptr);
        textclipboard::Install(nullptr, nullptr);
        RowsTest::TearDown();
    }
    // The strip's screen point of a normalised time, at a height within the strip.
    wxPoint At(ParamTL_cls* strip, double t, int y = 8) const {
        return strip->ClientToScreen(wxPoint(strip->TimeToPixel(t), y));
    }
    // Presses at one place, moves through the others and releases at the last; `whileHeld`
    // runs before the release.
    void Drag(const std::vector<wxPoint>& path, const std::function<void()>& whileHeld = nullptr) {
        // Events are pumped after every step, so that the strip handles the press, each move and
        // the release one by one. The path needs at least one point; with a single point this is a
        // press and release in place.
        wxUIActionSimulator sim;
        sim.MouseMove(path.front());
        formtest::Pump();
        sim.MouseDown();
        formtest::Pump();
        for (std::size_t i = 1; i < path.size(); ++i) {
            sim.MouseMove(path[i]);
            formtest::Pump();
        }
        // The button is still down here, which is the only moment a test can look at what the
        // strips show during a drag.
        if (whileHeld) whileHeld();
        sim.MouseUp();
        formtest::Pump();
        wxMilliSleep(500);  // the next press is no double click
    }
    void ClickWith(const wxPoint& at, const std::vector<int>& modifiers) {
        wxUIActionSimulator sim;
        sim.MouseMove(at);
        formtest::Pump();
        // The modifiers go down before the click and come up in reverse order after it, with the
        // queue pumped in between so the click arrives with them held. An empty list gives a plain
        // click.
        for (const int key : modifiers) sim.KeyDown(key);
        formtest::Pump(2);
        sim.MouseClick();
        formtest::Pump(2);
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) sim.KeyUp(*it);
        formtest::Pump();
        wxMilliSleep(500);
    }
    // Sends the command directly to the strip, without opening its context menu.
    void Send(ParamTL_cls* strip, int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        strip->GetEventHandler()->ProcessEvent(event);
        formtest::Pump();
    }

    ParamGroup_cls group;
    ParamGroup_cls copy;  // listed by some tests: lives as long as the rows
};

TEST_F(ParamTLTest, DraggedKeyLandsOnAWholeFrameAndWithShiftOnAKeyFrame) {
    List(group);
    ParamTL_cls* strip = StripOf(group, 0);
    // About frame 45.4: a whole frame, 45.
    Drag({At(strip, 0.3), At(strip, 0.35), At(strip, 0.454)});
    for (const Parameter_cls& track : group.tracks) {
        ASSERT_EQ(track.keys.size(), 4u) << track.name;
        // 0.454 is frame 45.4 and lands on 45. The dragged key stays between its neighbours at 0
        // and 0.6, so it keeps index 1, and the link moves it in all three tracks.
        EXPECT_NEAR(track.keys[1].position * 100, 45, 1e-9) << track.name;
    }
    UndoCommand();
    for (const Parameter_cls& track : group.tracks) EXPECT_DOUBLE_EQ(track.keys[1].position, 0.3) << track.name;

    // Frame 47 holds a key of another listed group; one hundredth of the 100 visible frames
    // reaches it from 46.
    ParamGroup_cls other("Other", 1, {"v"}, 0, true);
    rowstest::SetKeys(other.tracks[0], {{0, 0}, {0.47, 1}});
    KeyFrameHost host;
    host.groups = {&group, &other};
    line.SetHost(&host);
    // The set is built from the groups the host lists, so the host must be in place and the key at
    // 0.47 must exist before this call.
    line.RebuildKeyFrameSet();
    ASSERT_TRUE(line.IsKeyFrame(47));
    wxUIActionSimulator sim;
    sim.KeyDown(WXK_SHIFT);
    // The pointer ends at frame 46.1, which would round to 46. With Shift held down to the
    // release, the key goes to the nearby key frame 47 instead.
    Drag({At(strip, 0.3), At(strip, 0.35), At(strip, 0.461)});
    sim.KeyUp(WXK_SHIFT);
    formtest::Pump();
    EXPECT_NEAR(group.tracks[0].keys[1].position * 100, 47, 1e-9);
}

TEST_F(ParamTLTest, ADragReleasedThreeStripHeightsAwayMovesNothing) {
    List(group);
    ParamTL_cls* strip = StripOf(group, 0);
    // Just beyond three strip heights: for a strip 16 pixels high this is 52. The drag first moves
    // sideways inside the strip, so there is a real move to be dropped when the pointer leaves.
    const int away = 3 * strip->GetClientSize().y + 4;
    Drag({At(strip, 0.3), At(strip, 0.4), At(strip, 0.5, away)});
    for (const Parameter_cls& track : group.tracks) EXPECT_EQ(Positions(track), (std::vector<double>{0, 0.3, 0.6, 1}));
}

TEST_F(ParamTLTest, ModifierClicksRetypeTheKeys) {
    List(group);
    ParamTL_cls* strip = StripOf(group, 1);
    struct Case {
        const char* name;
        std::vector<int> modifiers;
        int before;
        int after;
    };
    // Ctrl swaps between the linear and automatic types, so it is tested from both sides. The
    // other two combinations set a fixed type, whatever Ctrl or Alt would do alone.
    for (const Case& c : {Case{"Ctrl on HERMITE (AUTO)", {WXK_CONTROL}, KEY_HERMITE_AUTO, KEY_LINEAR},
                          Case{"Ctrl on LINEAR", {WXK_CONTROL}, KEY_LINEAR, KEY_HERMITE_AUTO},
                          Case{"Ctrl+Alt", {WXK_CONTROL, WXK_ALT}, KEY_LINEAR, KEY_STEP},
                          Case{"Alt+Shift", {WXK_ALT, WXK_SHIFT}, KEY_LINEAR, KEY_HERMITE}}) {
        SCOPED_TRACE(c.name);
        // Every key is put back to the starting type and deselected, so that no case depends on
        // what the previous one left behind.
        for (Parameter_cls& track : group.tracks) {
            for (ParamKey& key : track.keys) {
                key.type = c.before;
                key.selected = 0;
            }
        }
        ClickWith(At(strip, 0.6), c.modifiers);
        for (const Parameter_cls& track : group.tracks) {
            EXPECT_EQ(track.keys[2].type, c.after) << track.name;
            // The neighbouring key keeps its type, so the change goes to the clicked key in each
            // linked track and not to the whole track.
            EXPECT_EQ(track.keys[1].type, c.before) << track.name;
        }
    }
}

TEST_F(ParamTLTest, BandAcrossThreeStripsSelectsInAllAndIsOutlinedByItsOrigin) {
    // With the link off, a selection in the other tracks can only come from the band itself.
    group.link.value = false;
    List(group);
    ParamTL_cls* first = StripOf(group, 0);
    ParamTL_cls* last = StripOf(group, 2);
    wxImage firstImage, middleImage, lastImage;
    // The press is at 0.2, where no key lies, so it starts a band and does not drag a key. The
    // band spans 0.2 to 0.7, which takes in the keys at 0.3 and 0.6 and leaves out those at 0 and
    // 1.
    Drag({At(first, 0.2), At(first, 0.4), At(last, 0.7)}, [&] {
        firstImage = widgettest::GrabClientArea(first);
        middleImage = widgettest::GrabClientArea(StripOf(group, 1));
        lastImage = widgettest::GrabClientArea(last);
    });
    for (const Parameter_cls& track : group.tracks)
        EXPECT_EQ(Selected(track), (std::vector<int>{0, 1, 1, 0})) << track.name;

    // The band's top edge, between two keys.
    const int x = first->TimeToPixel(0.45);
    const auto colour = [x](const wxImage& image) {
        return wxColour(image.GetRed(x, 2), image.GetGreen(x, 2), image.GetBlue(x, 2));
    };
    // The strip where the band began draws its edge in a reddish tone, and the strips it merely
    // passes through draw it in grey.
    EXPECT_EQ(colour(firstImage), wxColour(196, 128, 128));
    EXPECT_EQ(colour(middleImage), wxColour(128, 128, 128));
    EXPECT_EQ(colour(lastImage), wxColour(128, 128, 128));
}

TEST_F(ParamTLTest, DeleteRemovesSelectedKeysButNeverTheLastOne) {
    rowstest::SetKeys(group.tracks[0], {{0.3, 3}});
    // Without the link each track is deleted from separately, so the track with a single key and
    // the track with four can be tested in one run.
    group.link.value = false;
    List(group);
    ParamTL_cls* strip = StripOf(group, 0);
    ClickWith(At(strip, 0.3), {});
    ASSERT_EQ(Selected(group.tracks[0]), std::vector<int>{1});
    // The simulated key press goes to whichever window has the focus, so the strip must really
    // hold it first.
    ASSERT_TRUE(formtest::FocusForReal(strip));
    formtest::PressKey(WXK_DELETE);
    EXPECT_EQ(group.tracks[0].keys.size(), 1u);

    ParamTL_cls* second = StripOf(group, 1);
    ClickWith(At(second, 0.6), {});
    ASSERT_TRUE(formtest::FocusForReal(second));
    formtest::PressKey(WXK_DELETE);
    EXPECT_EQ(Positions(group.tracks[1]), (std::vector<double>{0, 0.3, 1}));
}

TEST_F(ParamTLTest, MenuStatesFollowTheSelectionAndTheTrack) {
    group.link.value = false;
    List(group);
    ParamTL_cls* strip = StripOf(group, 0);
    ClickWith(At(strip, 0.3), {});
    // The menu is not opened here, so its states are brought up to date by hand before each look.
    strip->UpdateMenu();
    EXPECT_TRUE(strip->contextMenu->IsEnabled(ID_EDIT_KEY));
    ClickWith(At(strip, 0.6), {WXK_SHIFT});
    ASSERT_EQ(group.tracks[0].CountSelectedKeys(), 2);
    strip->UpdateMenu();
    // Two keys are selected, and the dialog edits one, so the item is disabled.
    EXPECT_FALSE(strip->contextMenu->IsEnabled(ID_EDIT_KEY));
    EXPECT_EQ(strip->contextMenu->GetLabel(ID_EDIT_KEY), "Edit Key");
    EXPECT_TRUE(strip->contextMenu->IsEnabled(ID_INSERT_REMOVE_KEY));

    group.tracks[0].timeDepend.value = false;
    strip->UpdateMenu();
    EXPECT_EQ(strip->contextMenu->GetLabel(ID_EDIT_KEY), "Edit Value");
    // A constant track has one value to edit, so the item is enabled although two keys are still
    // selected. Adding or removing keys makes no sense there and is disabled.
    EXPECT_TRUE(strip->contextMenu->IsEnabled(ID_EDIT_KEY));
    EXPECT_FALSE(strip->contextMenu->IsEnabled(ID_INSERT_REMOVE_KEY));

    // "Insert/Remove Key" goes through the row's key box: frame 50 holds no key, so one comes.
    group.tracks[0].timeDepend.value = true;
    Send(strip, ID_INSERT_REMOVE_KEY);
    EXPECT_EQ(Positions(group.tracks[0]), (std::vector<double>{0, 0.3, 0.5, 0.6, 1}));
    // The link is off, so the neighbouring track keeps its four keys.
    EXPECT_EQ(group.tracks[1].keys.size(), 4u);
}

TEST_F(ParamTLTest, KeyDialogShowsTheRowsOfTheTypeAndWritesAPickedKeyAtItsOwnTime) {
    group.link.value = false;
    List(group);
    ParamTL_cls* strip = StripOf(group, 0);
    bool acted = false;
    // Lets the dialog show and acts once its own loop runs.
    widgettest::ModalAnswer answer([&](wxDialog* shown) {
        auto* dialog = dynamic_cast<MultiInputDialog_cls*>(shown);
        if (!dialog) return static_cast<int>(wxID_CANCEL);
        // The checks are queued and not run at once, because the dialog's controls are to be
        // tested while its own loop is running. `dialog` is captured by value since the variable
        // is gone when the queued call runs.
        wxTheApp->CallAfter([&, dialog] {
            acted = true;
            MultiInputPanel_cls& form = *dialog->panel;
            EXPECT_EQ(dialog->GetTitle(), "Obj Pos : x");
            const auto visible = [&form](int index) { return form.Item(index + 1).GetControl()->IsShown(); };
            const auto choose = [&](int type) {
                // Sets the choice's variable and then calls the change hooks by hand, which stands
                // for picking an entry and lets the form show or hide its rows.
                strip->chosenType = static_cast<std::uint32_t>(type);
                form.CallHooks(HookChoiceChanged, nullptr, form.GetItemId(2));
            };
            const int ease = strip->easeRow;
            const int slope = strip->slopeRow - 1;  // the entry itself
            EXPECT_FALSE(visible(ease));
            EXPECT_FALSE(visible(slope));
            // The rows follow the type: HERMITE shows the slope, HERMITE_SEMIAUTO shows the ease,
            // and STEP shows neither.
            choose(KEY_HERMITE);
            EXPECT_FALSE(visible(ease));
            EXPECT_TRUE(visible(slope));
            choose(KEY_HERMITE_SEMIAUTO);
            EXPECT_TRUE(visible(ease));
            EXPECT_FALSE(visible(slope));
            choose(KEY_STEP);
            EXPECT_FALSE(visible(ease));
            EXPECT_FALSE(visible(slope));
            auto* value = dynamic_cast<wxTextCtrl*>(form.Item(1).GetControl());
            ASSERT_NE(value, nullptr);
            // ChangeValue sets the text without sending a text event, so the new value is picked
            // up when OK is processed.
            value->ChangeValue("8.5");
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog->okButton);
            dialog->okButton->GetEventHandler()->ProcessEvent(ok);
        });
        return static_cast<int>(wxID_NONE);
    });
    wxUIActionSimulator sim;
    sim.MouseMove(At(strip, 0.3));
    formtest::Pump();
    sim.MouseDblClick();
    formtest::PumpUntil([&] { return acted; });
    formtest::Pump();
    ASSERT_TRUE(acted);
    // The time stands at frame 50, yet no key appears at 0.5: the value and the type are written
    // to the double-clicked key at 0.3.
    EXPECT_EQ(Positions(group.tracks[0]), (std::vector<double>{0, 0.3, 0.6, 1}));
    EXPECT_DOUBLE_EQ(group.tracks[0].keys[1].value, 8.5);
    EXPECT_EQ(group.tracks[0].keys[1].type, KEY_STEP);
}

TEST_F(ParamTLTest, TimelineAndKeysTravelThroughTheClipboard) {
    List(group);
    List(copy);
    group.strExpression.valueText = "return x,y,2*z";
    Send(StripOf(group, 0), ID_COPY_TIMELINE);
    Send(StripOf(copy, 1), ID_PASTE_TIMELINE);
    const auto body = [](const ParamGroup_cls& g) {
        const std::string text = g.ToText();
        // The comparison starts at the first line break, so the two groups may differ in their
        // first line. The text must contain a line break, since substr throws when find returns
        // npos.
        return text.substr(text.find('\n'));
    };
    EXPECT_EQ(body(copy), body(group));

    // The Edit commands on the active track: the keys at 0.3 and 0.6 pasted at frame 20.
    ParamTL_cls* strip = StripOf(group, 0);
    ClickWith(At(strip, 0.3), {});
    ClickWith(At(strip, 0.6), {WXK_SHIFT});
    Send(strip, ID_KEYS_COPY);
    SetFrame(20);
    Send(strip, ID_KEYS_PASTE);
    for (const Parameter_cls& track : group.tracks) {
        // The earliest copied key lands on the current frame and the spacing is kept: 0.3 and 0.6
        // become 0.2 and 0.5. The originals stay, so their values 3 and 6 are found again at
        // indices 1 and 3.
        EXPECT_EQ(Positions(track), (std::vector<double>{0, 0.2, 0.3, 0.5, 0.6, 1})) << track.name;
        EXPECT_DOUBLE_EQ(track.keys[1].value, 3.0);
        EXPECT_DOUBLE_EQ(track.keys[3].value, 6.0);
    }

    Send(strip, ID_EXPORT_POV_CLIPBOARD);
    std::string text;
    ASSERT_TRUE(ReadClipboardText(text));
    EXPECT_EQ(text, group.ExportPovRay());
}

TEST_F(ParamTLTest, AClipboardThatCannotBeOpenedIsLoggedOnceAndNothingMoves) {
    List(group);
    ASSERT_TRUE(WriteClipboardText("kept"));
    const std::string before = group.ToText();
    tv3test::PostRecorder posts;
    wxAssertHandler_t previous = wxSetAssertHandler(nullptr);  // GTK asserts on a second Open
    // The test holds the clipboard open itself, so that the commands cannot open it.
    ASSERT_TRUE(wxTheClipboard->Open());
    Send(StripOf(group, 0), ID_COPY_TIMELINE);
    const auto logs = [&posts] {
        const std::vector<int> ids = posts.Ids();
        return std::count(ids.begin(), ids.end(), static_cast<int>(ID_LOG_MESSAGE));
    };
    EXPECT_EQ(logs(), 1);
    Send(StripOf(group, 0), ID_PASTE_TIMELINE);
    // The count rises by exactly one for each failed command, first the copy and then the paste.
    EXPECT_EQ(logs(), 2);
    // The test's own hold must end before the text can be read back. Finding "kept" there shows
    // that the failed copy did not empty the clipboard.
    wxTheClipboard->Close();
    wxSetAssertHandler(previous);
    std::string text;
    ASSERT_TRUE(ReadClipboardText(text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(group.ToText(), before);
}

TEST_F(ParamTLTest, RepaintingLeavesAValueTypedButNotKeyed) {
    List(group);
    ParamTL_cls* strip = StripOf(group, 0);
    group.tracks[0].currentValue = 42;  // as a form writes a typed value
    strip->Refresh();
    // Update forces the pending paint to happen now. The keys around frame 50 have the values 3
    // and 6, so a paint that evaluated the track again would replace the 42.
    strip->Update();
    formtest::Pump();
    EXPECT_EQ(group.tracks[0].currentValue, 42);
}

}  // namespace
