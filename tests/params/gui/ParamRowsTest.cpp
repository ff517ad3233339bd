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

wxColour PixelAt(wxWindow* window, int x, int y) {
    const wxImage image = widgettest::GrabClientArea(window);
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// A top group of two tracks with a child of three, and a top group of one track.
class RowCompositionTest : public RowsTest {
protected:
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

TEST_F(RowCompositionTest, IconsFollowLevelAndTrackCountAndColoursFollowTheOwner) {
    List(top);
    List(single);
    struct Expect {
        const char* name;
        ParamGroup_cls* group;
        bool link, expression, eye;
    };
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
        if (row->expressionIcon) EXPECT_TRUE(row->expressionIcon->IsShown());
    }

    // The row's own background, right of its last item.
    auto background = [](ParamGroupGUI_cls* row) {
        return PixelAt(row, row->GetClientSize().x - 3, row->GetClientSize().y / 2);
    };
    EXPECT_EQ(background(RowOf(top)), wxColour(255, 255, 96));
    EXPECT_EQ(background(RowOf(child)), wxColour(255, 255, 164));
    EXPECT_TRUE(list->SelectObject(&owner));
    EXPECT_EQ(background(RowOf(top)), wxColour(192, 192, 255));
}

// Pixels of the icon where the art is opaque, against the art provider's bitmap.
bool ShowsArt(BitmapPanel_cls* icon, const char* artId) {
    const wxImage shown = widgettest::GrabClientArea(icon);
    wxImage art = wxArtProvider::GetBitmap(artId, wxART_OTHER, icon->InnerSize()).ConvertToImage();
    if (!art.IsOk()) return false;
    int compared = 0;
    for (int y = 0; y < art.GetHeight(); ++y) {
        for (int x = 0; x < art.GetWidth(); ++x) {
            if (art.HasAlpha() && art.GetAlpha(x, y) != 255) continue;
            if (art.HasMask() && art.IsTransparent(x, y)) continue;
            const int sx = x + icon->margin.x;
            const int sy = y + icon->margin.y;
            if (shown.GetRed(sx, sy) != art.GetRed(x, y) || shown.GetGreen(sx, sy) != art.GetGreen(x, y) ||
                shown.GetBlue(sx, sy) != art.GetBlue(x, y))
                return false;
            ++compared;
        }
    }
    return compared > 0;
}

TEST_F(RowCompositionTest, ExpressionIconShowsTheInputIconAndTheErrorArt) {
    List(top);
    ParamGroupGUI_cls* row = RowOf(child);
    ASSERT_FALSE(row->inputIcon->IsShown());
    Click(row->expressionIcon);
    EXPECT_TRUE(child.expression.value);
    EXPECT_TRUE(row->inputIcon->IsShown());
    EXPECT_TRUE(ShowsArt(row->expressionIcon, wxART_EXPRESSION));

    child.strExpression.valueText = "return x,,";
    child.GetValues(0.5);
    ASSERT_EQ(child.expressionError, 1);
    EXPECT_TRUE(ShowsArt(row->expressionIcon, wxART_EXPRESSION_ERR));
    EXPECT_FALSE(ShowsArt(row->expressionIcon, wxART_EXPRESSION));

    Click(row->expressionIcon, wxPoint(1, 1));  // not a double click
    EXPECT_FALSE(child.expression.value);
    EXPECT_FALSE(row->inputIcon->IsShown());
    EXPECT_TRUE(ShowsArt(row->expressionIcon, wxART_EXPRESSION_NOT));
}

TEST_F(RowCompositionTest, InputIconEditsTheExpressionAsOneUndoStep) {
    List(top);
    ParamGroupGUI_cls* row = RowOf(child);
    child.expression.value = true;
    row->ShowControls(true);
    formtest::Pump();
    const std::string before = child.strExpression.valueText;
    wxString help;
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
    EXPECT_EQ(child.strExpression.valueText, "return x*2,y,z");
    UndoCommand();
    EXPECT_EQ(child.strExpression.valueText, before);
    EXPECT_FALSE(CanUndoCommand());
}

// A linked group of three tracks keyed at 0, 0.5 and 1, the time at frame 50.
class TrackRowTest : public RowsTest {
protected:
    TrackRowTest() : group("Obj Pos", 3, {"x", "y", "z"}, 0, true) {
        for (Parameter_cls& track : group.tracks) rowstest::SetKeys(track, {{0, 0}, {0.5, 5}, {1, 1}});
    }
    ParamGroup_cls group;
};

TEST_F(TrackRowTest, LinkedKeyBoxDeletesAndKeysEveryTrackAsOneStep) {
    List(group);
    ParametersPanel_cls* row = TrackRowOf(group, 1);
    ASSERT_TRUE(row->keyCheck->GetValue());
    Click(row->keyCheck);
    for (const Parameter_cls& track : group.tracks) EXPECT_EQ(track.keys.size(), 2u) << track.name;
    list->RefreshAllRows();
    EXPECT_FALSE(row->keyCheck->GetValue());

    UndoCommand();
    for (const Parameter_cls& track : group.tracks) EXPECT_EQ(track.keys.size(), 3u) << track.name;
    EXPECT_FALSE(CanUndoCommand());

    // Without the key at the time, checking keys every track there.
    for (Parameter_cls& track : group.tracks) rowstest::SetKeys(track, {{0, 0}, {1, 1}});
    list->RefreshAllRows();
    formtest::Pump();
    ASSERT_FALSE(row->keyCheck->GetValue());
    Click(row->keyCheck, wxPoint(1, 0));
    for (const Parameter_cls& track : group.tracks) {
        ASSERT_EQ(track.keys.size(), 3u) << track.name;
        EXPECT_DOUBLE_EQ(track.keys[1].position, 0.5);
        EXPECT_DOUBLE_EQ(track.keys[1].value, 0.5);
    }
}

TEST_F(TrackRowTest, TimeIconOfALinkedGroupSwitchesEveryTrackAndAConstantTrackShowsAFixedKey) {
    List(group);
    Click(TrackRowOf(group, 2)->timeIcon);
    for (const Parameter_cls& track : group.tracks) EXPECT_FALSE(track.timeDepend.value) << track.name;
    list->RefreshAllRows();
    formtest::Pump();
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
    rowstest::SetKeys(group.tracks[0], {{0.3, 1}});
    List(group);
    ParametersPanel_cls* row = TrackRowOf(group, 0);
    const auto press = [&](wxWindow* button, int expectedFrame) {
        Click(button);
        EXPECT_EQ(line.currentFrame, expectedFrame);
        SetFrame(line.currentFrame);
    };
    press(row->prevKeyButton, 30);
    press(row->prevKeyButton, 0);
    press(row->nextKeyButton, 30);
    press(row->nextKeyButton, 100);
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
        if (!menu) return ids;
        for (const wxMenuItem* item : menu->GetMenuItems()) ids.push_back(item->GetId());
        return ids;
    }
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
    EXPECT_EQ(Label(), " - Camera +s");
    EXPECT_EQ(RowOf(group)->parentLabel->GetForegroundColour(), wxColour(96, 96, 128));
    EXPECT_EQ(MenuIds(), (std::vector<int>{ID_SET_PARENT_OBJECT, ID_USE_PARENT_SCALE, ID_DETACH_FROM_PARENT}));

    {  // Cancel keeps the parent (the dialog's empty answer would detach it).
        widgettest::ModalAnswer answer([](wxDialog*) { return static_cast<int>(wxID_CANCEL); });
        Send(ID_SET_PARENT_OBJECT);
    }
    EXPECT_EQ(owner.parent, "Camera");
    EXPECT_EQ(linkUpdates, 1);

    Send(ID_USE_PARENT_SCALE, 0);
    EXPECT_FALSE(owner.parentScale);
    EXPECT_EQ(Label(), " - Camera");

    owner.loop = true;
    RowOf(group)->UpdateParentLabel();
    EXPECT_EQ(RowOf(group)->parentLabel->GetForegroundColour(), wxColour(255, 96, 96));

    Send(ID_DETACH_FROM_PARENT);
    EXPECT_EQ(owner.parent, "");
    EXPECT_EQ(Label(), "");
    EXPECT_EQ(MenuIds(), std::vector<int>{ID_SET_PARENT_OBJECT});
}

TEST_F(ParentRelationTest, OnlyCameraLightAndObjectFilterOwnersOfferTheMenu) {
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
    EXPECT_TRUE(focus == RowOf(group) || focus->GetParent() == RowOf(group));
    EXPECT_NE(std::find(frame->commands.begin(), frame->commands.end(), ID_SELECT_PICKED_FILTER),
              frame->commands.end());
}

}  // namespace
