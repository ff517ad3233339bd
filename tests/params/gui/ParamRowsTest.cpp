// The group and track rows of the parameter list on screen: which icons a row carries and
// its colours, the expression toggles and editor, the key box, time icon and key buttons of
// a track row, and the parent-object label and menu.
#include <wx/choicdlg.h>

#include <algorithm>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "core/MainMenuId.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "tests/params/gui/RowsTestSupport.h"
#include "widgets/ArtIds.h"
#include "widgets/BitmapPanel.h"
#include "widgets/wxButtonEX.h"
#include "widgets/wxCheckBoxEX.h"
#include "widgets/wxStaticTextEX.h"

namespace {

using rowstest::RowsTest;
using rowstest::TestOwner;

// Takes a fresh picture of the window on each call, so two calls see the window as it is at each
// moment. The coordinates are client coordinates and must lie inside that picture.
wxColour PixelAt(wxWindow* window, int x, int y) {
    const wxImage image = widgettest::GrabClientArea(window);
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// A top group of two tracks with a child of three, and a top group of one track.
class RowCompositionTest : public RowsTest {
protected:
    // The groups and the owner refer to each other by address, so the links are set once all
    // members exist. Listing `top` brings the row of `child` with it, while `single` has to be
    // listed on its own.
    RowCompositionTest()
        : top("Pair", 2, {"a", "b"}, 0, true),
          child("Pair Pos", 3, {"x", "y", "z"}, 0, true),
          single("Lone", 1, {"v"}, 0, true) {
        top.childGroups = {&child};
        top.owner = &owner;
        owner.root = &top;
    }
    ParamGroup_cls top;
    ParamGroup_cls child;
    ParamGroup_cls single;
    TestOwner owner;
};

// Checks which optional icons each kind of row gets, where a missing icon is a null pointer rather
// than a hidden window, and then the background before and after the owner is selected.
TEST_F(RowCompositionTest, IconsFollowLevelAndTrackCountAndColoursFollowTheOwner) {
    List(top);
    List(single);
    struct Expect {
        const char* name;
        ParamGroup_cls* group;
        bool link, expression, eye;
    };
    // The expression and input icons come as a pair, so one flag covers both. The eye and the
    // expression pair exclude each other here: the top group of two tracks has the eye, the other
    // two rows have the pair.
    for (const Expect& e : {Expect{"top of two tracks", &top, false, false, true},
                            Expect{"child of three", &child, true, true, false},
                            Expect{"top of one track", &single, false, true, false}}) {
        SCOPED_TRACE(e.name);
        ParamGroupGUI_cls* row = RowOf(*e.group);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->foldIcon && row->shyIcon && row->nameLabel);
        EXPECT_EQ(row->linkIcon != nullptr, e.link);
        EXPECT_EQ(row->expressionIcon != nullptr, e.expression);
        EXPECT_EQ(row->inputIcon != nullptr, e.expression);
        EXPECT_EQ(row->eyeIcon != nullptr, e.eye);
        // Rows without the icon hold null, so its visibility is asked only where the icon exists.
        if (row->expressionIcon) EXPECT_TRUE(row->expressionIcon->IsShown());
    }

    // The row's own background, right of its last item.
    auto background = [](ParamGroupGUI_cls* row) {
        // For a row 200 pixels wide and 20 high this reads the pixel at (197, 10), clear of the
        // icons and labels that start from the left.
        return PixelAt(row, row->GetClientSize().x - 3, row->GetClientSize().y / 2);
    };
    EXPECT_EQ(background(RowOf(top)), wxColour(255, 255, 96));
    EXPECT_EQ(background(RowOf(child)), wxColour(255, 255, 164));
    // Selecting the owner is what turns the row from yellow to blue. The colour is read from the
    // screen again, so the test covers the repaint and not just a stored value.
    EXPECT_TRUE(list->SelectObject(&owner));
    EXPECT_EQ(background(RowOf(top)), wxColour(192, 192, 255));
}

// Pixels of the icon where the art is opaque, against the art provider's bitmap.
bool ShowsArt(BitmapPanel_cls* icon, const char* artId) {
    const wxImage shown = widgettest::GrabClientArea(icon);
    // The art is requested at the icon's inner size, so that its pixels and the drawn ones
    // correspond one to one without scaling.
    wxImage art = wxArtProvider::GetBitmap(artId, wxART_OTHER, icon->InnerSize()).ConvertToImage();
    if (!art.IsOk()) return false;
    int compared = 0;
    for (int y = 0; y < art.GetHeight(); ++y) {
        for (int x = 0; x < art.GetWidth(); ++x) {
            // A partly transparent pixel is blended with whatever lies behind the icon, so its
            // screen colour differs from the art's own. Only fully opaque, unmasked pixels can be
            // compared exactly.
            if (art.HasAlpha() && art.GetAlpha(x, y) != 255) continue;
            if (art.HasMask() && art.IsTransparent(x, y)) continue;
            // The art starts at the icon's margin: with a margin of (2, 2), art pixel (3, 4) is
            // looked up at (5, 6) in the grabbed picture.
            const int sx = x + icon->margin.x;
            const int sy = y + icon->margin.y;
            if (shown.GetRed(sx, sy) != art.GetRed(x, y) || shown.GetGreen(sx, sy) != art.GetGreen(x, y) ||
                shown.GetBlue(sx, sy) != art.GetBlue(x, y))
                return false;
            ++compared;
        }
    }
    // Art without a single opaque pixel would pass the loop unchecked, so at least one real
    // comparison is required for a match.
    return compared > 0;
}

TEST_F(RowCompositionTest, ExpressionIconShowsTheInputIconAndTheErrorArt) {
    List(top);
    ParamGroupGUI_cls* row = RowOf(child);
    ASSERT_FALSE(row->inputIcon->IsShown());
    // The click has to do two things: switch the expression on in the model, and show the input
    // icon that was asserted hidden just before.
    Click(row->expressionIcon);
    EXPECT_TRUE(child.expression.value);
    EXPECT_TRUE(row->inputIcon->IsShown());
    EXPECT_TRUE(ShowsArt(row->expressionIcon, wxART_EXPRESSION));

    child.strExpression.valueText = "return x,,";
    // Evaluating the group is what meets the malformed text and raises the error flag. The flag is
    // asserted before the picture, so a failure tells whether the model or the drawing went wrong.
    child.GetValues(0.5);
    ASSERT_EQ(child.expressionError, 1);
    EXPECT_TRUE(ShowsArt(row->expressionIcon, wxART_EXPRESSION_ERR));
    // The normal art must fail to match as well. Otherwise two equal bitmaps, or a comparison that
    // is too lenient, would let the check above pass for the wrong reason.
    EXPECT_FALSE(ShowsArt(row->expressionIcon, wxART_EXPRESSION));

    Click(row->expressionIcon, wxPoint(1, 1));  // not a double click
    EXPECT_FALSE(child.expression.value);
    EXPECT_FALSE(row->inputIcon->IsShown());
    EXPECT_TRUE(ShowsArt(row->expressionIcon, wxART_EXPRESSION_NOT));
}

TEST_F(RowCompositionTest, InputIconEditsTheExpressionAsOneUndoStep) {
    List(top);
    ParamGroupGUI_cls* row = RowOf(child);
    // The expression is switched on directly in the model, so that the edit is the only thing here
    // that can add an undo step; the last check of this test depends on that. The row does not
    // learn of the change by itself, hence the call to ShowControls before the click.
    child.expression.value = true;
    row->ShowControls(true);
    formtest::Pump();
    const std::string before = child.strExpression.valueText;
    wxString help;
    // The answer runs when the modal dialog comes up and its return value becomes the dialog's
    // result. Another kind of dialog is cancelled, which leaves `help` empty and fails the title
    // check.
    widgettest::ModalAnswer answer([&](wxDialog* dialog) {
        auto* editor = dynamic_cast<TextEntryDialogEX_cls*>(dialog);
        if (!editor) return static_cast<int>(wxID_CANCEL);
        help = editor->GetTitle();
        editor->Editor()->SetValue("return x*2,y,z  \n\t\n");
        return static_cast<int>(wxID_OK);
    });
    Click(row->inputIcon);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(help, "Expression Editor");
    // The text typed above ends in spaces, a tab and line breaks. They are gone from the stored
    // expression, while the text before them is kept as typed.
    EXPECT_EQ(child.strExpression.valueText, "return x*2,y,z");
    UndoCommand();
    EXPECT_EQ(child.strExpression.valueText, before);
    EXPECT_FALSE(CanUndoCommand());
}

// A linked group of three tracks keyed at 0, 0.5 and 1, the time at frame 50.
class TrackRowTest : public RowsTest {
protected:
    // Each pair is a normalised position and a value, so {0.5, 5} is a key of value 5 at frame 50
    // of 100. The link is left at its initial state, which the tests below rely on being on.
    TrackRowTest() : group("Obj Pos", 3, {"x", "y", "z"}, 0, true) {
        for (Parameter_cls& track : group.tracks) rowstest::SetKeys(track, {{0, 0}, {0.5, 5}, {1, 1}});
    }
    ParamGroup_cls group;
};

// The box of the middle track is clicked, and the effect is checked on all three tracks, first for
// deleting a key and then for adding one.
TEST_F(TrackRowTest, LinkedKeyBoxDeletesAndKeysEveryTrackAsOneStep) {
    List(group);
    ParametersPanel_cls* row = TrackRowOf(group, 1);
    ASSERT_TRUE(row->keyCheck->GetValue());
    Click(row->keyCheck);
    for (const Parameter_cls& track : group.tracks) EXPECT_EQ(track.keys.size(), 2u) << track.name;
    // The box is read only after the rows have been refreshed from the model, so it reports the
    // missing key and not just the toggle made by the click.
    list->RefreshAllRows();
    EXPECT_FALSE(row->keyCheck->GetValue());

    UndoCommand();
    for (const Parameter_cls& track : group.tracks) EXPECT_EQ(track.keys.size(), 3u) << track.name;
    // Nothing is left to undo after one command, which shows that the three deletions were
    // recorded as a single step.
    EXPECT_FALSE(CanUndoCommand());

    // Without the key at the time, checking keys every track there.
    for (Parameter_cls& track : group.tracks) rowstest::SetKeys(track, {{0, 0}, {1, 1}});
    // The keys were replaced behind the rows' backs, so the box still has to be brought in line
    // with the model before it can be clicked from the unchecked state.
    list->RefreshAllRows();
    formtest::Pump();
    ASSERT_FALSE(row->keyCheck->GetValue());
    // One pixel beside the first click, so that the two are not taken for a double click.
    Click(row->keyCheck, wxPoint(1, 0));
    for (const Parameter_cls& track : group.tracks) {
        ASSERT_EQ(track.keys.size(), 3u) << track.name;
        EXPECT_DOUBLE_EQ(track.keys[1].position, 0.5);
        // The new key takes the value the curve already had there: halfway between 0 at the start
        // and 1 at the end is 0.5, so adding it does not change the motion.
        EXPECT_DOUBLE_EQ(track.keys[1].value, 0.5);
    }
}

TEST_F(TrackRowTest, TimeIconOfALinkedGroupSwitchesEveryTrackAndAConstantTrackShowsAFixedKey) {
    List(group);
    Click(TrackRowOf(group, 2)->timeIcon);
    for (const Parameter_cls& track : group.tracks) EXPECT_FALSE(track.timeDepend.value) << track.name;
    list->RefreshAllRows();
    formtest::Pump();
    // A constant track has no keys to walk or toggle. Its box therefore stays checked but
    // disabled, both key buttons are disabled, and the time icon shows state 0.
    for (int i = 0; i < 3; ++i) {
        ParametersPanel_cls* row = TrackRowOf(group, i);
        EXPECT_TRUE(row->keyCheck->GetValue());
        EXPECT_FALSE(row->keyCheck->IsEnabled());
        EXPECT_FALSE(row->prevKeyButton->IsEnabled());
        EXPECT_FALSE(row->nextKeyButton->IsEnabled());
        EXPECT_EQ(row->timeIcon->state, 0u);
    }
    UndoCommand();
    for (const Parameter_cls& track : group.tracks) EXPECT_TRUE(track.timeDepend.value) << track.name;
}

TEST_F(TrackRowTest, KeyButtonsWalkTheKeysAndStopAtTheSceneEnds) {
    // Only the first track is reduced to one key; the others keep theirs at 0, 0.5 and 1. Going
    // from 30 to 100 below, without a stop at 50, shows that the buttons follow the row's own
    // track even in a linked group.
    rowstest::SetKeys(group.tracks[0], {{0.3, 1}});
    List(group);
    ParametersPanel_cls* row = TrackRowOf(group, 0);
    // The frame just reached is passed to SetFrame before the next press, so each press starts
    // where the previous one ended.
    const auto press = [&](wxWindow* button, int expectedFrame) {
        Click(button);
        EXPECT_EQ(line.currentFrame, expectedFrame);
        SetFrame(line.currentFrame);
    };
    // Starting at frame 50, the walk is 30, 0, 30, 100. Frames 0 and 100 hold no key of this
    // track; they are reached because the scene's ends stop the walk.
    press(row->prevKeyButton, 30);
    press(row->prevKeyButton, 0);
    press(row->nextKeyButton, 30);
    press(row->nextKeyButton, 100);
    // Each press is its own undo step: one undo takes back only the move from 30 to 100.
    UndoCommand();
    EXPECT_EQ(line.currentFrame, 30);
}

// The camera-like owner of a listed group: the parent label and the relation menu.
class ParentRelationTest : public RowsTest {
protected:
    ParentRelationTest() : group("Lamp", 0, {}, 0, true), moved("Lamp Pos", 3, {"x", "y", "z"}, 0, true) {
        group.childGroups = {&moved};
        group.saveChildren = 1;
        group.owner = &owner;
        owner.root = &group;
    }
    void SetUp() override {
        RowsTest::SetUp();
        // The list gets the scene's object names and the refresh of parent links through these two
        // hooks. They are set before the group is listed, and the second one counts its calls and
        // updates the label, as the tests read both.
        list->sceneObjectNames = [] { return std::vector<std::string>{"Camera", "Anchor"}; };
        list->updateParentLinks = [this] {
            ++linkUpdates;
            RowOf(group)->UpdateParentLabel();
        };
        List(group);
    }
    std::vector<int> MenuIds() {
        std::vector<int> ids;
        std::unique_ptr<wxMenu> menu = RowOf(group)->BuildParentMenu();
        // No menu and a menu without items both give an empty result, so a caller can test for
        // "nothing offered" with empty().
        if (!menu) return ids;
        for (const wxMenuItem* item : menu->GetMenuItems()) ids.push_back(item->GetId());
        return ids;
    }
    // Delivers the command straight to the row without opening the menu. `checked` takes the place
    // of the check mark a real menu event carries, so 0 means the item was just unticked.
    void Send(int id, int checked = 0) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetInt(checked);
        RowOf(group)->GetEventHandler()->ProcessEvent(event);
    }
    wxString Label() { return RowOf(group)->parentLabel->GetLabel(); }

    ParamGroup_cls group;
    ParamGroup_cls moved;
    TestOwner owner;
    int linkUpdates = 0;
};

TEST_F(ParentRelationTest, SetScaleLoopAndDetachShowInTheLabelAndMenu) {
    EXPECT_EQ(Label(), "");
    EXPECT_EQ(MenuIds(), std::vector<int>{ID_SET_PARENT_OBJECT});

    {  // OK takes the preselected first name.
        widgettest::ModalAnswer answer([](wxDialog* dialog) {
            EXPECT_NE(dynamic_cast<wxSingleChoiceDialog*>(dialog), nullptr);
            return static_cast<int>(wxID_OK);
        });
        Send(ID_SET_PARENT_OBJECT);
    }
    EXPECT_EQ(owner.parent, "Camera");
    EXPECT_EQ(linkUpdates, 1);
    // The "+s" suffix shows that the parent's scale is in use, which is the state right after
    // attaching. It disappears further down when the scale is switched off.
    EXPECT_EQ(Label(), " - Camera +s");
    EXPECT_EQ(RowOf(group)->parentLabel->GetForegroundColour(), wxColour(96, 96, 128));
    EXPECT_EQ(MenuIds(), (std::vector<int>{ID_SET_PARENT_OBJECT, ID_USE_PARENT_SCALE, ID_DETACH_FROM_PARENT}));

    {  // Cancel keeps the parent (the dialog's empty answer would detach it).
        widgettest::ModalAnswer answer([](wxDialog*) { return static_cast<int>(wxID_CANCEL); });
        Send(ID_SET_PARENT_OBJECT);
    }
    EXPECT_EQ(owner.parent, "Camera");
    // The counter still stands at 1, so a cancelled dialog does not even trigger a refresh of the
    // links.
    EXPECT_EQ(linkUpdates, 1);

    Send(ID_USE_PARENT_SCALE, 0);
    EXPECT_FALSE(owner.parentScale);
    EXPECT_EQ(Label(), " - Camera");

    owner.loop = true;
    // Setting the flag on the owner does not touch the label by itself; the update has to be asked
    // for, and it then turns the text red for a loop.
    RowOf(group)->UpdateParentLabel();
    EXPECT_EQ(RowOf(group)->parentLabel->GetForegroundColour(), wxColour(255, 96, 96));

    Send(ID_DETACH_FROM_PARENT);
    EXPECT_EQ(owner.parent, "");
    EXPECT_EQ(Label(), "");
    EXPECT_EQ(MenuIds(), std::vector<int>{ID_SET_PARENT_OBJECT});
}

TEST_F(ParentRelationTest, OnlyCameraLightAndObjectFilterOwnersOfferTheMenu) {
    // The menu is built anew on each call, so changing the owner's kind between calls is enough.
    // Kinds -1 and 2 get a menu, 0 and 5 get none, and neither does a group without an owner.
    for (const int kind : {-1, 2}) {
        owner.kind = kind;
        EXPECT_FALSE(MenuIds().empty()) << kind;
    }
    for (const int kind : {0, 5}) {
        owner.kind = kind;
        EXPECT_TRUE(MenuIds().empty()) << kind;
    }
    group.owner = nullptr;
    EXPECT_TRUE(MenuIds().empty());
}

TEST_F(ParentRelationTest, APressOnTheNameSelectsTheOwner) {
    Click(RowOf(group)->nameLabel);
    EXPECT_TRUE(owner.selected);
    wxWindow* focus = wxWindow::FindFocus();
    ASSERT_NE(focus, nullptr);
    // Focus may rest on the row itself or on one of its direct children, so both are accepted.
    EXPECT_TRUE(focus == RowOf(group) || focus->GetParent() == RowOf(group));
    EXPECT_NE(std::find(frame->commands.begin(), frame->commands.end(), ID_SELECT_PICKED_FILTER),
              frame->commands.end());
}

}  // namespace

// A top group listed folded, as the program lists its objects: a child of three tracks keyed
// at 0, 0.5 and 1, a child of one track, and a group listed after them.
class FoldedListingTest : public RowsTest {
protected:
    FoldedListingTest()
        : top("Obj", 0, {}, 0, true),
          pos("Obj Pos", 3, {"x", "y", "z"}, 0, true),
          size("Obj Size", 1, {"s"}, 0, true),
          after("After", 1, {"v"}, 0, true) {
        top.childGroups = {&pos, &size};
        // The children are given the owner too, because their own rows show its parent in the
        // label.
        for (ParamGroup_cls* group : {&top, &pos, &size}) group->owner = &owner;
        owner.root = &top;
        for (Parameter_cls& track : pos.tracks) rowstest::SetKeys(track, {{0, 0}, {0.5, 5}, {1, 1}});
    }
    // A click on the row's fold toggle, `dx` right of its centre (two clicks on one spot
    // would make a double click).
    void ToggleFold(ParamGroup_cls& group, int dx = 0) {
        Click(RowOf(group)->foldIcon, wxPoint(dx, 0));
        formtest::Pump();
    }
    // The view interface is not a window type itself, hence the cast. The position is relative to
    // the parent window, so results can be compared only between rows of the same list.
    static int Top(ParamGroupView* row) { return dynamic_cast<wxWindow*>(row)->GetPosition().y; }

    ParamGroup_cls top;
    ParamGroup_cls pos;
    ParamGroup_cls size;
    ParamGroup_cls after;
    TestOwner owner;
};

// The rows a folded group does not show are made when it first unfolds: in their place in
// the list, showing what the model holds then (as after a project read while they waited).
TEST_F(FoldedListingTest, RowsAreMadeAtTheFirstUnfoldInTheirPlaceFromTheModel) {
    List(top, true);
    List(after);
    ASSERT_NE(RowOf(top), nullptr);
    EXPECT_TRUE(RowOf(top)->IsFolded());
    EXPECT_EQ(pos.guiRow, nullptr);
    EXPECT_EQ(size.guiRow, nullptr);
    EXPECT_TRUE(pos.trackRows.empty());
    // The list knows all four groups in order although the rows of two do not exist yet. That
    // order later decides where the new rows go.
    EXPECT_EQ(list->groups, (std::vector<ParamGroup_cls*>{&top, &pos, &size, &after}));

    // Each of these four changes is made while no row exists to be notified, and each is looked
    // for below: the time icon of track 1, the link icon, the input icon and the parent label.
    pos.tracks[1].timeDepend.value = false;
    pos.link.value = false;
    pos.expression.value = true;
    owner.parent = "Base";
    ToggleFold(top);
    EXPECT_FALSE(RowOf(top)->IsFolded());
    for (ParamGroup_cls* child : {&pos, &size}) {
        SCOPED_TRACE(child->name);
        ParamGroupGUI_cls* row = RowOf(*child);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->IsShown());
        EXPECT_TRUE(row->IsFolded());
        EXPECT_EQ(row->Level(), 1);
        EXPECT_TRUE(child->trackRows.empty()) << "a child's tracks wait for its own unfold";
    }
    EXPECT_EQ(RowOf(pos)->linkIcon->state, 1u);
    EXPECT_EQ(RowOf(pos)->parentLabel->GetLabel(), " - Base +s");
    // The row of `after` existed before those of `pos` and `size`, so this order holds only if new
    // rows are inserted after their parent and not appended at the end.
    EXPECT_LT(Top(top.guiRow), Top(pos.guiRow));
    EXPECT_LT(Top(pos.guiRow), Top(size.guiRow));
    EXPECT_LT(Top(size.guiRow), Top(after.guiRow));

    ToggleFold(pos);
    ASSERT_EQ(pos.trackRows.size(), 3u);
    EXPECT_TRUE(RowOf(pos)->inputIcon->IsShown()) << "the expression is on";
    // `above` moves down with every row, so each track must lie below the one before it, and the
    // last one still above the next group.
    int above = Top(pos.guiRow);
    for (int i = 0; i < 3; ++i) {
        ParametersPanel_cls* row = TrackRowOf(pos, i);
        EXPECT_TRUE(row->IsShown()) << i;
        EXPECT_EQ(row->timeIcon->state, i == 1 ? 0u : 1u) << i;
        EXPECT_GT(row->GetPosition().y, above) << i;
        above = row->GetPosition().y;
    }
    EXPECT_LT(above, Top(size.guiRow));
    EXPECT_TRUE(size.trackRows.empty());

    // Folded and unfolded again: the same rows, hidden and shown again (the fold folded
    // the children too).
    ParamGroupView* posRow = pos.guiRow;
    ParametersPanel_cls* firstTrackRow = TrackRowOf(pos, 0);
    ToggleFold(top, 3);
    EXPECT_FALSE(RowOf(pos)->IsShown());
    EXPECT_FALSE(firstTrackRow->IsShown());
    ToggleFold(top, -3);
    EXPECT_EQ(pos.guiRow, posRow);
    EXPECT_TRUE(RowOf(pos)->IsShown());
    ToggleFold(pos, 3);
    EXPECT_EQ(TrackRowOf(pos, 0), firstTrackRow);
    EXPECT_TRUE(firstTrackRow->IsShown());
}

// A key picked in a strip stays picked while its group is folded and unfolded; a group
// removed while its rows wait and listed again has one set of rows.
TEST_F(FoldedListingTest, APickedKeySurvivesFoldingAndAWaitingGroupGoesCleanly) {
    List(top, true);
    ToggleFold(top);
    ToggleFold(pos);
    ParamTL_cls* strip = StripOf(pos, 0);
    ASSERT_TRUE(strip->IsShownOnScreen());
    // Click takes an offset from the window's centre, so half the width is subtracted: in a strip
    // 400 pixels wide, a key at pixel 210 needs an offset of 10.
    Click(strip, wxPoint(strip->TimeToPixel(0.5) - strip->GetSize().x / 2, 0));
    ASSERT_EQ(strip->keyIndex, 1);
    ASSERT_TRUE(pos.tracks[0].keys[1].selected);

    ToggleFold(top, 3);
    ToggleFold(top, -3);
    ToggleFold(pos, 3);
    EXPECT_EQ(StripOf(pos, 0), strip);
    EXPECT_EQ(strip->keyIndex, 1);
    EXPECT_TRUE(pos.tracks[0].keys[1].selected);

    List(after, true);
    // The group is removed while its track row has not been made yet, so removal must cope with
    // missing rows and also forget that they were due.
    list->RemoveGroup(&after);
    EXPECT_EQ(after.guiRow, nullptr);
    List(after);
    int afterRows = 0;
    for (wxWindow* child : list->GetChildren()) {
        auto* row = dynamic_cast<ParametersPanel_cls*>(child);
        // Rows are counted by the track they show. A leftover from the first listing would bring
        // the count to 2.
        if (row && row->track == &after.tracks[0]) ++afterRows;
    }
    EXPECT_EQ(afterRows, 1);
}
