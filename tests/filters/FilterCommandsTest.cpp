// The filter undo steps: delete, move and value pairs through the edit history.
#include <gtest/gtest.h>

#include "core/CommandItem.h"
#include "core/ConfItem.h"
#include "filters/FilterCommands.h"
#include "params/ParamGroup.h"
#include "tests/filters/FilterTestSupport.h"

namespace {

using filtertest::FilterListsTest;

// Reads the names in list order, so one comparison checks both which filters are present and where
// they stand.
std::vector<std::string> Names(const FilterCtrl& list) {
    std::vector<std::string> names;
    for (const auto& filter : list.filters) names.push_back(filter->GetData()->FilterName.valueText);
    return names;
}

TEST_F(FilterListsTest, DeleteThenUndoRestoresTheFilterWholeAndRedoDeletesAgain) {
    // The setup runs with recording off. It is switched on again before the delete, because the
    // undo below needs that step in the history.
    RecordEditHistory = false;
    Add(FILTER_BOOLEAN);
    FilterBase_cls& middle = Add(FILTER_PERIODIC);
    Add(FILTER_INFO);
    middle.GetData()->FilterValid.value = false;
    // The cleared FilterValid, this kept text, the translate key and the rotation give the middle
    // filter a state of its own, so the restore has more than a name to bring back.
    middle.GetData()->keptItemLines = "PeriodicMode=3\n";
    // InitParamGroup takes no time argument and works at the current time, so the time is moved to
    // 0.5 for that call and put back to 0 afterwards.
    CurrentNormalizedTime = 0.5;
    lists[0]->InitParamGroup("Periodic00", "Filter Translate", {4, 5, 6});
    CurrentNormalizedTime = 0.0;
    middle.GetData()->rotationGroup->tracks[2].currentValue = 30;
    RecordEditHistory = true;
    // The reference text is taken before the delete. After the undo the test fetches the filter
    // again with At(1) instead of going on with middle.
    const std::string before = middle.ToText();

    middle.SetSelected(1);
    // Clearing the history here leaves the delete as its sole step, which the CanUndoCommand check
    // after one undo relies on.
    ResetEditHistory();
    lists[0]->DeleteSelected();
    EXPECT_EQ(Names(*lists[0]), (std::vector<std::string>{"Boolean00", "Info00"}));
    EXPECT_TRUE(posts.Saw(ID_RELAYOUT_FILTER_PAGES));
    EXPECT_TRUE(posts.Saw(ID_REDRAW_VIEWS));

    UndoCommand();
    EXPECT_EQ(Names(*lists[0]), (std::vector<std::string>{"Boolean00", "Periodic00", "Info00"}));
    FilterBase_cls& restored = *lists[0]->At(1);
    EXPECT_EQ(restored.ToText(), before);
    EXPECT_EQ(restored.GetData()->translateGroup->displayName, "Periodic00 Translate");
    EXPECT_FALSE(CanUndoCommand());

    // A second round: redo has to delete the filter that undo put back, and the next undo has to
    // give the same text again, so the stored step must survive being replayed.
    RedoCommand();
    EXPECT_EQ(Names(*lists[0]), (std::vector<std::string>{"Boolean00", "Info00"}));
    UndoCommand();
    EXPECT_EQ(lists[0]->At(1)->ToText(), before);
}

TEST_F(FilterListsTest, MovesSwapNeighboursAndUndoBack) {
    FilterBase_cls& first = Add(FILTER_BOOLEAN);
    Add(FILTER_FILTERING);
    FilterBase_cls& last = Add(FILTER_INFO);
    ResetEditHistory();

    first.SetSelected(1);
    lists[0]->MoveSelected(-1);  // the first cannot go up
    EXPECT_FALSE(CanUndoCommand());
    // Position 0 plus 1 swaps Boolean00 with Filtering00. The refused move before it left no step
    // behind, so the one undo below takes back exactly this swap.
    lists[0]->MoveSelected(1);
    EXPECT_EQ(Names(*lists[0]), (std::vector<std::string>{"Filtering00", "Boolean00", "Info00"}));
    UndoCommand();
    EXPECT_EQ(Names(*lists[0]), (std::vector<std::string>{"Boolean00", "Filtering00", "Info00"}));

    // MoveSelected gets no filter and works on the selection, so first is deselected before last
    // is selected. Both references are used after a move and its undo, so moving must keep the
    // filter objects and change just their places.
    first.SetSelected(0);
    last.SetSelected(1);
    ResetEditHistory();
    lists[0]->MoveSelected(1);  // the last cannot go down
    EXPECT_FALSE(CanUndoCommand());
    lists[0]->MoveSelected(-1);
    EXPECT_EQ(Names(*lists[0]), (std::vector<std::string>{"Boolean00", "Info00", "Filtering00"}));
    // Nothing selected: nothing moves, nothing is deleted.
    last.SetSelected(0);
    // The successful move above left a step in the history. Without this reset CanUndoCommand
    // would be true whatever the two calls below do.
    ResetEditHistory();
    lists[0]->MoveSelected(1);
    lists[0]->DeleteSelected();
    EXPECT_FALSE(CanUndoCommand());
    EXPECT_EQ(lists[0]->Count(), 3);
}

TEST_F(FilterListsTest, ValueStepsFindTheirFilterByNameAfterItWasMade) {
    FilterBase_cls& filter = Add(FILTER_BOOLEAN);
    ConfItemFLOAT_cls level;
    ConfItemSTR_cls text;
    filter.GetData()->config.Add(level, "Level=", "0.5");
    filter.GetData()->config.Add(text, "Words=", "old");
    // The first command of the pair carries the redo value, 1.5, and the second the undo value,
    // 0.5. The key joins filter name and item key with "::", so the command holds no pointer to
    // the item itself.
    PushCommand(std::make_unique<CommandFilterValue_cls>(lists[0].get(), "Boolean00::Level=", 1.5f, REFRESH_REDRAW_VIEWS),
                std::make_unique<CommandFilterValue_cls>(lists[0].get(), "Boolean00::Level=", 0.5f, REFRESH_REDRAW_VIEWS));
    RedoCommand();
    EXPECT_EQ(level.value, 1.5f);
    PushCommand(std::make_unique<CommandFilterValue_cls>(lists[0].get(), "Boolean00::Words=", std::string("new"), 0),
                std::make_unique<CommandFilterValue_cls>(lists[0].get(), "Boolean00::Words=", std::string("old"), 0));
    RedoCommand();
    EXPECT_EQ(text.valueText, "new");
    PushCommand(std::make_unique<CommandFilterValue_cls>(lists[0].get(), "Boolean00::FilterValid=", false, 0),
                std::make_unique<CommandFilterValue_cls>(lists[0].get(), "Boolean00::FilterValid=", true, 0));
    RedoCommand();
    EXPECT_FALSE(filter.GetData()->FilterValid.value);
    // Three undos run backwards through the three pairs: FilterValid returns to true, then Words
    // to "old", then Level to 0.5.
    UndoCommand();
    UndoCommand();
    UndoCommand();
    EXPECT_EQ(level.value, 0.5f);
    EXPECT_EQ(text.valueText, "old");
    EXPECT_TRUE(filter.GetData()->FilterValid.value);

    // The command is named after the type of its value: the literal 1.0 is a double, unlike the
    // 1.5f pushed earlier.
    CommandFilterValue_cls named(lists[0].get(), "x", 1.0, 0);
    EXPECT_EQ(named.name, "FilterDouble");
    EXPECT_EQ(CommandFilterValue_cls(lists[0].get(), "x", std::uint32_t{1}, 0).name, "FilterUINT");
    EXPECT_EQ(CommandFilterParamInit_cls(lists[0].get(), "a", "b", {1, 1, 1}).name, "ParamInit");
    // level and text are locals that the config refers to. Cutting the item list back to its first
    // five entries drops them before they go out of scope, while the filter lives on until the
    // fixture ends.
    filter.GetData()->config.items.resize(5);
}

}  // namespace
