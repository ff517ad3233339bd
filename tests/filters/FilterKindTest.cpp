// The filter kind table: its add-filter menus (each id of the range adds one kind, each
// list's menu holds its kinds in their places) and its rows of jobs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/MainMenuId.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "params/EditRecording.h"

namespace {

TEST(FilterKind, EveryAddFilterIdAddsItsOwnKind) {
    std::set<int> kinds;
    for (int id = ID_ADD_FILTER_FIRST; id <= ID_ADD_FILTER_LAST; ++id) {
        const FilterKind kind = FilterKindOfAddMenuId(id);
        EXPECT_TRUE(kinds.insert(kind).second) << id << " adds a kind another id adds";
        EXPECT_EQ(FilterKindInfoOf(kind)->addMenuId, id);
    }
    EXPECT_EQ(kinds.size(), static_cast<std::size_t>(kFilterKindCount));
}

TEST(FilterKind, AddFilterMenusInTheirOrder) {
    // id offset from ID_ADD_FILTER_FIRST, text and mnemonic of each item, in menu order.
    const std::vector<std::string> menus[3] = {
        {"0 Boolean B", "6 Filtering T", "7 Periodic P", "8 Box Culling C", "11 Information I"},
        {"2 Object O", "4 Text T", "13 Stick S", "3 Grid G", "10 Locus L"},
        {"1 DataBox D", "12 CopyBox C", "5 Fog F", "14 BG B", "15 Overlay O", "9 Analytics A"},
    };
    for (int list = 0; list < 3; ++list) {
        FilterKind kinds[kFilterKindCount];
        const int count = AddFilterMenuKinds(list, kinds);
        std::vector<std::string> shown;
        for (int i = 0; i < count; ++i) {
            const FilterKindInfo& info = *FilterKindInfoOf(kinds[i]);
            EXPECT_EQ(info.list, list);
            shown.push_back(std::to_string(info.addMenuId - ID_ADD_FILTER_FIRST) + " " + info.addMenuWord + " " +
                            info.addMenuMnemonic);
        }
        EXPECT_EQ(shown, menus[list]) << "list " << list;
    }
    FilterKind none[kFilterKindCount];
    EXPECT_EQ(AddFilterMenuKinds(3, none), 0);
    EXPECT_EQ(AddFilterMenuKinds(-1, none), 0);
}

TEST(FilterKind, EveryKindMakesItsOwnDataAndFilterAndNoOtherNumberMakesAny) {
    RecordEditHistory = false;
    for (int kind = 0; kind < kFilterKindCount; ++kind) {
        const FilterKindJobs& jobs = KindJobs(kind);
        ASSERT_NE(jobs.makeData, nullptr) << kind;
        ASSERT_NE(jobs.makeFilter, nullptr) << kind;
        const std::unique_ptr<FilterData_cls> data = jobs.makeData();
        ASSERT_NE(data, nullptr) << kind;
        EXPECT_EQ(data->filterKind, kind);
        FilterCtrl list(FilterListOfKind(kind));
        std::unique_ptr<FilterBase_cls> filter = jobs.makeFilter(&list);
        ASSERT_NE(filter, nullptr) << kind;
        EXPECT_EQ(filter->Kind(), kind);
        EXPECT_EQ(filter->GetData()->filterKind, kind);
        EXPECT_EQ(filter->owner, &list);
        DestroyFilter(std::move(filter));
    }
    RecordEditHistory = true;
    for (int kind : {-1, kFilterKindCount, 100}) {
        const FilterKindJobs& jobs = KindJobs(kind);
        EXPECT_EQ(jobs.makeData, nullptr) << kind;
        EXPECT_EQ(jobs.makeFilter, nullptr) << kind;
        EXPECT_EQ(jobs.applyVisibility, nullptr) << kind;
        EXPECT_EQ(jobs.wrapFrame, nullptr) << kind;
        EXPECT_EQ(jobs.markFrame, nullptr) << kind;
        EXPECT_EQ(jobs.analyze, nullptr) << kind;
        EXPECT_EQ(jobs.queueLabels, nullptr) << kind;
    }
}

// The passes read one list each: a job in a kind of another list would never run.
TEST(FilterKind, EachListJobBelongsToAKindOfTheListThatRunsIt) {
    for (int kind = 0; kind < kFilterKindCount; ++kind) {
        const FilterKindJobs& jobs = KindJobs(kind);
        const int list = FilterListOfKind(kind);
        const bool selection = jobs.applyVisibility || jobs.visibilitySignature || jobs.softWeights || jobs.wrapFrame ||
                               jobs.markFrame || jobs.queueLabels;
        if (selection) EXPECT_EQ(list, 0) << kind;
        if (jobs.analyze) EXPECT_EQ(list, 2) << kind;
        // The visibility pass redoes its sort on the signature: a kind that weighs gives one.
        EXPECT_EQ(jobs.applyVisibility != nullptr, jobs.visibilitySignature != nullptr) << kind;
    }
}

// The rows the views and the scene writer look the World kinds up by: a consumer skips a
// kind whose row is missing, so each belongs to exactly its kind.
TEST(FilterKind, WorldJobsBelongToTheirKinds) {
    for (int kind = 0; kind < kFilterKindCount; ++kind) {
        const FilterKindJobs& jobs = KindJobs(kind);
        EXPECT_EQ(jobs.blendClearColour != nullptr, kind == FILTER_FOG) << kind;
        EXPECT_EQ(jobs.writePovFog != nullptr, kind == FILTER_FOG) << kind;
        EXPECT_EQ(jobs.writePovBackground != nullptr, kind == FILTER_BG) << kind;
        EXPECT_EQ(jobs.dataBoxRecord != nullptr, kind == FILTER_DATABOX) << kind;
        EXPECT_EQ(jobs.visibleBoxes != nullptr, kind == FILTER_BOX_CULLING) << kind;
    }
    const FilterKindJobs& none = KindJobs(kFilterKindCount);
    EXPECT_EQ(none.writePovBackground, nullptr);
    EXPECT_EQ(none.dataBoxRecord, nullptr);
}

}  // namespace
