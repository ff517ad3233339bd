// A group's rows in the parameter list, with the list and its rows as recorders: which
// rows a group makes, and what folding, unfolding and the track refresh do to them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "params/ParamGroup.h"
#include "params/ParamGroupLinks.h"
#include "tests/params/ParamGroupTestSupport.h"

namespace {

using grouptest::FakeRow;

class FakeTrackRow : public ParamTrackRow {
public:
    explicit FakeTrackRow(std::vector<std::string>* log, std::string trackName)
        : log_(log), name(std::move(trackName)) {}
    void ShowRow(bool show) override { shown = show; }
    void UpdateState() override { log_->push_back(name); }
    bool shown = true;

private:
    std::vector<std::string>* log_;

public:
    std::string name;
};

// Makes the rows and remembers the order they came in.
class FakeList : public ParamRowList {
public:
    ParamGroupView* MakeGroupRow(ParamGroup_cls& group, int level) override {
        groupRows.push_back(std::make_unique<FakeRow>());
        groupRows.back()->level = level;
        made.push_back("group " + group.name);
        return groupRows.back().get();
    }
    ParamTrackRow* MakeTrackRow(ParamGroup_cls&, Parameter_cls& track) override {
        trackRows.push_back(std::make_unique<FakeTrackRow>(&updates, track.name));
        made.push_back("track " + track.name);
        return trackRows.back().get();
    }
    std::vector<std::unique_ptr<FakeRow>> groupRows;
    std::vector<std::unique_ptr<FakeTrackRow>> trackRows;
    std::vector<std::string> made;
    std::vector<std::string> updates;  // track rows brought up to date, in order
};

FakeRow* RowOf(const ParamGroup_cls& group) { return static_cast<FakeRow*>(group.guiRow); }
FakeTrackRow* TrackRowOf(const ParamGroup_cls& group, int i) {
    return static_cast<FakeTrackRow*>(group.trackRows.at(static_cast<size_t>(i)));
}

// A root "Obj" of one track with the children "Obj A" and "Obj B" of two tracks each,
// listed as the parameter list lists them: the root at level 0, the children at 1.
class GroupRowsTest : public ::testing::Test {
protected:
    GroupRowsTest()
        : root("Obj", 1, {"v"}, 0, true), a("Obj A", 2, {"x", "y"}, 0, true), b("Obj B", 2, {"x", "y"}, 0, true) {
        root.childGroups = {&a, &b};
        root.CreateGUI(list, 0);
        a.CreateGUI(list, 1);
        b.CreateGUI(list, 1);
    }
    FakeList list;
    ParamGroup_cls root, a, b;
};

TEST_F(GroupRowsTest, CreateGuiMakesTheGroupRowThenOneRowPerTrack) {
    EXPECT_EQ(list.made, (std::vector<std::string>{"group Obj", "track Obj v", "group Obj A", "track Obj A x",
                                                   "track Obj A y", "group Obj B", "track Obj B x",
                                                   "track Obj B y"}));
    EXPECT_EQ(RowOf(root)->Level(), 0);
    EXPECT_EQ(RowOf(a)->Level(), 1);
    ASSERT_EQ(a.trackRows.size(), 2u);
    EXPECT_EQ(RowOf(a)->icons, 1) << "the new row shows the group's icons";
}

TEST_F(GroupRowsTest, FoldHidesEverythingBelowAndUnfoldRestoresWhatWasOpen) {
    b.Fold();  // a child folded on its own before the parent folds
    root.Fold();
    EXPECT_TRUE(RowOf(root)->IsFolded());
    EXPECT_FALSE(RowOf(root)->controlsShown);
    EXPECT_FALSE(TrackRowOf(root, 0)->shown);
    for (ParamGroup_cls* child : {&a, &b}) {
        EXPECT_FALSE(RowOf(*child)->shown) << child->name;
        EXPECT_TRUE(RowOf(*child)->IsFolded()) << child->name;
        EXPECT_FALSE(TrackRowOf(*child, 1)->shown) << child->name;
    }
    EXPECT_GT(RowOf(root)->scrollUpdates, 0);

    // Unfold shows the child rows; a child is opened only when its own toggle says so.
    RowOf(a)->SetFolded(false);
    root.Unfold();
    EXPECT_TRUE(RowOf(root)->IsFolded()) << "the group's own toggle is the caller's";
    EXPECT_TRUE(TrackRowOf(root, 0)->shown);
    EXPECT_TRUE(RowOf(a)->shown);
    EXPECT_TRUE(RowOf(b)->shown);
    EXPECT_TRUE(TrackRowOf(a, 0)->shown && TrackRowOf(a, 1)->shown);
    EXPECT_FALSE(TrackRowOf(b, 0)->shown || TrackRowOf(b, 1)->shown);
}

TEST_F(GroupRowsTest, TrackRefreshVisitsChildrenFirstAndSkipsFoldedOrInvisibleGroups) {
    root.RefreshTrackPanels();
    EXPECT_EQ(list.updates, (std::vector<std::string>{"Obj A x", "Obj A y", "Obj B x", "Obj B y", "Obj v"}));

    list.updates.clear();
    RowOf(a)->SetFolded(true);
    b.visible = 0;
    root.RefreshTrackPanels();
    EXPECT_EQ(list.updates, (std::vector<std::string>{"Obj v"}));
}

TEST(GroupRowsUnlisted, AGroupWithoutRowsFoldsAndRefreshesNothing) {
    ParamGroup_cls group("Loose", 2, {"x", "y"}, 0, true);
    group.Fold();
    group.Unfold();
    group.RefreshTrackPanels();
    EXPECT_EQ(group.guiRow, nullptr);
    EXPECT_TRUE(group.trackRows.empty());
}

}  // namespace
