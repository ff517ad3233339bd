// The filter kind table: its add-filter menus (each kind its own id, each list's menu holds
// its kinds in their places), the numbers and words of its kinds, their roles and their
// rows of jobs.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "filters/CopyBlock.h"
#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "params/EditRecording.h"

namespace {

TEST(FilterKind, EachKindHasItsOwnAddFilterId) {
    std::set<int> ids;
    for (int kind = 0; kind < kFilterKindCount; ++kind) {
        const FilterKindInfo& info = *FilterKindInfoOf(kind);
        EXPECT_EQ(info.kind, kind);
        EXPECT_TRUE(ids.insert(info.addMenuId).second) << info.addMenuId << " adds two kinds";
    }
    EXPECT_EQ(*ids.begin(), 6094);
    EXPECT_EQ(*ids.rbegin(), 6094 + kFilterKindCount - 1);
    for (int kind : {-1, kFilterKindCount, 100}) EXPECT_EQ(FilterKindInfoOf(kind), nullptr) << kind;
}

TEST(FilterKind, AddFilterMenusInTheirOrder) {
    // Id, text and mnemonic of each item, in menu order.
    const std::vector<std::string> menus[3] = {
        {"6094 Boolean B", "6100 Filtering T", "6101 Periodic P", "6102 Box Culling C", "6105 Information I"},
        {"6096 Object O", "6098 Text T", "6107 Stick S", "6097 Grid G", "6104 Locus L"},
        {"6095 DataBox D", "6106 CopyBox C", "6099 Fog F", "6108 BG B", "6109 Overlay O", "6103 Analytics A"},
    };
    for (int list = 0; list < 3; ++list) {
        FilterKind kinds[kFilterKindCount];
        const int count = AddFilterMenuKinds(list, kinds);
        std::vector<std::string> shown;
        for (int i = 0; i < count; ++i) {
            const FilterKindInfo& info = *FilterKindInfoOf(kinds[i]);
            EXPECT_EQ(info.list, list);
            shown.push_back(std::to_string(info.addMenuId) + " " + info.addMenuWord + " " + info.addMenuMnemonic);
        }
        EXPECT_EQ(shown, menus[list]) << "list " << list;
    }
    FilterKind none[kFilterKindCount];
    EXPECT_EQ(AddFilterMenuKinds(3, none), 0);
    EXPECT_EQ(AddFilterMenuKinds(-1, none), 0);
}

// The numbers files store, the list, the words of names and the class of every kind.
TEST(FilterKind, EachKindKeepsItsNumberListWordsAndClass) {
    const struct {
        int kind;
        int list;
        const char* kindWord;  // null: none
        const char* defaultName;
        const char* filterClass;
    } rows[] = {
        {0, 0, "Boolean", "Boolean", "FilterBoolean_cls"},
        {1, 2, "DataBox", "DataBox", "FilterDataBox_cls"},
        {2, 1, "Object", "Object", "FilterObject_cls"},
        {3, 1, "Grid", "Grid", "FilterGrid_cls"},
        {4, 1, "Text", "Text", "FilterText_cls"},
        {5, 2, "Fog", "Fog", "FilterFog_cls"},
        {6, 0, "Filtering", "Filtering", "FilterFiltering_cls"},
        {7, 2, "CopyBox", "CopyBox", "FilterCopy_cls"},
        {8, 1, "Stick", "Stick", "FilterStick_cls"},
        {9, 2, "BG", "BG", "FilterBG_cls"},
        {10, 0, "Periodic", "Periodic", "FilterPeriodic_cls"},
        {11, 0, "BoxCulling", "Box Culling", "FilterBoxCulling_cls"},
        {12, 2, "Analytics", "Analytics", "FilterAnalytics_cls"},
        {13, 1, "Locus", "Locus", "FilterLocus_cls"},
        {14, 0, nullptr, "Info", "FilterInfo_cls"},
        {15, 2, nullptr, "Overlay", "FilterOverlay_cls"},
    };
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(kFilterKindCount));
    for (const auto& row : rows) {
        const FilterKindInfo& info = *FilterKindInfoOf(row.kind);
        EXPECT_EQ(FilterListOfKind(row.kind), row.list) << row.kind;
        EXPECT_EQ(info.kindWord ? std::string(info.kindWord) : "-", row.kindWord ? row.kindWord : "-") << row.kind;
        EXPECT_STREQ(info.defaultNameWord, row.defaultName) << row.kind;
        EXPECT_STREQ(info.filterClass, row.filterClass) << row.kind;
    }
    EXPECT_EQ(FilterListOfKind(-1), 0);
    EXPECT_EQ(FilterListOfKind(kFilterKindCount), 0);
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

// The roles callers find filters by: which kinds play each, each role's kinds in the list
// its callers search, and the jobs those callers then run present in every kind of the role.
TEST(FilterKind, RolesBelongToTheirKindsAndCarryTheJobsTheirCallersRun) {
    const struct {
        FilterRole role;
        std::set<int> kinds;
        int list;
    } roles[] = {
        {FILTER_ROLE_SCENE_OBJECT, {FILTER_OBJECT}, 1},
        {FILTER_ROLE_PARTICLE_SHAPE, {FILTER_OBJECT}, 1},
        {FILTER_ROLE_STICKS, {FILTER_STICK}, 1},
        {FILTER_ROLE_FOG, {FILTER_FOG}, 2},
        {FILTER_ROLE_OVERLAY, {FILTER_OVERLAY}, 2},
        {FILTER_ROLE_BOX_CULLING, {FILTER_BOX_CULLING}, 0},
        {FILTER_ROLE_DATA_BOX, {FILTER_DATABOX}, 2},
        {FILTER_ROLE_COPIES, {FILTER_COPY}, 2},
    };
    RecordEditHistory = false;
    for (const auto& row : roles) {
        for (int kind = -1; kind <= kFilterKindCount; ++kind) {
            const bool plays = row.kinds.count(kind) == 1;
            EXPECT_EQ(KindPlays(kind, row.role), plays) << "role " << row.role << " kind " << kind;
            if (!plays) continue;
            EXPECT_EQ(FilterListOfKind(kind), row.list) << "role " << row.role << " kind " << kind;
            const FilterKindJobs& jobs = KindJobs(kind);
            switch (row.role) {
            case FILTER_ROLE_PARTICLE_SHAPE: EXPECT_NE(jobs.writePovParticleShape, nullptr); break;
            case FILTER_ROLE_FOG:
                EXPECT_NE(jobs.writePovFog, nullptr);
                EXPECT_NE(jobs.blendClearColour, nullptr);
                break;
            case FILTER_ROLE_BOX_CULLING: EXPECT_NE(jobs.visibleBoxes, nullptr); break;
            case FILTER_ROLE_DATA_BOX: EXPECT_NE(jobs.dataBoxRecord, nullptr); break;
            case FILTER_ROLE_COPIES: {
                FilterCtrl list(row.list);
                std::unique_ptr<FilterBase_cls> filter = jobs.makeFilter(&list);
                EXPECT_NE(dynamic_cast<CopyBlock*>(filter.get()), nullptr) << kind;
                DestroyFilter(std::move(filter));
                break;
            }
            default: break;
            }
        }
    }
    // The scene writer writes the sticks of the kinds that play the role.
    for (int kind = 0; kind < kFilterKindCount; ++kind) {
        if (KindJobs(kind).writePovSticks) EXPECT_TRUE(KindPlays(kind, FILTER_ROLE_STICKS)) << kind;
    }
    RecordEditHistory = true;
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
