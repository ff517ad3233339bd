// The filter kinds, the lists' creation, naming, finders and values by key.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "core/ConfItemArray.h"
#include "core/CommandItem.h"
#include "data/FilterMutex.h"
#include "data/PeriodicBoundary.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "filters/CopyBlock.h"
#include "filters/FilterFactory.h"
#include "params/ParamGroup.h"
#include "scene/LightSRCCtrl.h"
#include "tests/data/FrameAttributesFixture.h"
#include "tests/filters/FilterTestSupport.h"

namespace {

using filtertest::FilterListsTest;

TEST_F(FilterListsTest, KindTableListsNamesAndCommonItems) {
    // Runs one step beyond both ends of the valid kinds, 0 to 15, so that -1 and 16 are seen to
    // give a null list.
    for (int kind = -1; kind <= 16; ++kind) {
        FilterCtrl* list = FilterCtrlForKind(kind);
        if (kind < 0 || kind > 15) {
            EXPECT_EQ(list, nullptr) << kind;
            continue;
        }
        // Stops the test on a null list before the next check reads its index.
        ASSERT_NE(list, nullptr) << kind;
        EXPECT_EQ(list->index, FilterListOfKind(kind)) << kind;
    }
    // The name prefix is not always the word in the constant: FILTER_COPY makes "CopyBox00". Three
    // kinds share list 0 and still all start at 00, so the number counts per prefix and not per
    // list.
    const struct {
        int kind;
        int list;
        const char* name;
    } cases[] = {
        {FILTER_BOOLEAN, 0, "Boolean00"}, {FILTER_BOX_CULLING, 0, "Box Culling00"}, {FILTER_COPY, 2, "CopyBox00"},
        {FILTER_INFO, 0, "Info00"},       {FILTER_OVERLAY, 2, "Overlay00"},         {FILTER_OBJECT, 1, "Object00"},
    };
    for (const auto& c : cases) {
        FilterBase_cls& filter = Add(c.kind);
        EXPECT_EQ(FilterCtrlForKind(c.kind), lists[c.list].get()) << c.name;
        EXPECT_EQ(Name(filter), c.name);
        EXPECT_EQ(filter.Kind(), c.kind);
        EXPECT_EQ(filter.GetData()->kind, c.kind);
        // A new filter starts switched on and with its panel open.
        EXPECT_TRUE(filter.GetData()->FilterValid.value) << c.name;
        EXPECT_TRUE(filter.GetData()->FilterGUIOpen.value) << c.name;
    }
}

TEST_F(FilterListsTest, RenamedGroupsShowTheNameWhileTheTextKeepsTheirIdentifiers) {
    FilterBase_cls& filter = Add(FILTER_BOOLEAN);
    FilterData_cls& data = *filter.GetData();
    // Two names are kept apart here: displayName follows the filter's name, while the saved text
    // and the look-up in InitParamGroup use the fixed "Filter Translate" form.
    EXPECT_EQ(data.translateGroup->displayName, "Boolean00 Translate");
    EXPECT_EQ(data.translateGroup->tracks[0].name, "Boolean00 Translate x");
    EXPECT_EQ(data.Name(), "Boolean00");
    const std::string text = filter.ToText();
    EXPECT_NE(text.find("-ParamGroup=Filter Translate\n"), std::string::npos);
    // The position must be npos: a display name in the text would tie the saved group to the
    // filter's current name.
    EXPECT_EQ(text.find("Boolean00 Translate"), std::string::npos);
    // A filter's object answers to none of the camera's, anchor's or lights' ids.
    EXPECT_LT(data.ObjectId(), 0);
}

TEST_F(FilterListsTest, NamesAreNeverGivenTwice) {
    FilterCtrl& list = *lists[0];
    EXPECT_EQ(Name(Add(FILTER_BOOLEAN)), "Boolean00");
    EXPECT_EQ(Name(Add(FILTER_BOOLEAN)), "Boolean01");
    // Frees "Boolean00" while "Boolean01" stays. The next filter takes the lowest free number, 00,
    // and not the count or the highest number plus one.
    list.Remove(0);
    EXPECT_EQ(Name(Add(FILTER_BOOLEAN)), "Boolean00");
    while (list.Count() < 100) Add(FILTER_BOOLEAN);
    // The list now begins with Boolean01 and Boolean00, followed by 02 onwards, so the hundredth
    // filter at position 99 is number 99.
    EXPECT_EQ(Name(*list.At(99)), "Boolean99");
    // Two digits are a minimum width: number 100 is written in full and not cut or wrapped round
    // to 00.
    EXPECT_EQ(Name(Add(FILTER_BOOLEAN)), "Boolean100");
    for (int i = 0; i < list.Count(); ++i) {
        for (int j = i + 1; j < list.Count(); ++j) ASSERT_NE(Name(*list.At(i)), Name(*list.At(j)));
    }
    // A name that came with a filter (a file, a step) is kept while free, else numbered on.
    EXPECT_EQ(MakeUniqueFilterName(list, "Region"), "Region");
    // "Boolean05" is taken, so the clash is solved by a suffix that starts at _2, not by the next
    // free Boolean number.
    EXPECT_EQ(MakeUniqueFilterName(list, "Boolean05"), "Boolean05_2");
    // A "%" in a name is no format of the C library.
    EXPECT_EQ(MakeUniqueFilterName(list, "50%s %n"), "50%s %n");
}

TEST_F(FilterListsTest, FindersTakeTheFirstValidFilterOfTheirRole) {
    FilterBase_cls& first = Add(FILTER_COPY);
    FilterBase_cls& second = Add(FILTER_COPY);
    // With the first copy filter off, the finders have to skip it and return the second, although
    // both play the same role.
    first.GetData()->FilterValid.value = false;
    EXPECT_EQ(lists[2]->FindValid(FILTER_ROLE_COPIES), &second);
    // The finder returns the same filter through another of its base types. The cast is needed
    // because the two pointers may hold different addresses.
    EXPECT_EQ(lists[2]->FindValidCopyBlock(), dynamic_cast<CopyBlock*>(&second));
    EXPECT_EQ(lists[2]->CollectValid(FILTER_ROLE_COPIES), std::vector<FilterBase_cls*>{&second});
    EXPECT_EQ(lists[2]->FindValid(FILTER_ROLE_FOG), nullptr);
    EXPECT_EQ(lists[2]->FindValidDataBox(), nullptr);
    FilterBase_cls& fog = Add(FILTER_FOG);
    FilterBase_cls& box = Add(FILTER_DATABOX);
    EXPECT_EQ(lists[2]->FindValid(FILTER_ROLE_FOG), &fog);
    EXPECT_EQ(lists[2]->FindValid(FILTER_ROLE_DATA_BOX), &box);
    // The data box as the lights, views and scene writer read it: the filter's frame.
    const LightDataBox* record = lists[2]->FindValidDataBox();
    ASSERT_NE(record, nullptr);
    // The record points at the filter's own data object, and its frame is that object seen through
    // the DataBoxFrame interface.
    EXPECT_EQ(record->object, box.GetData());
    EXPECT_EQ(record->frame, dynamic_cast<DataBoxFrame*>(box.GetData()));
    // Validity is looked at on each query and not just when the filter is added: off gives null at
    // once. The box is then switched on again.
    box.GetData()->FilterValid.value = false;
    EXPECT_EQ(lists[2]->FindValidDataBox(), nullptr);
    box.GetData()->FilterValid.value = true;
    EXPECT_EQ(lists[2]->FindByName("CopyBox01"), &second);
    // Names are compared with case.
    EXPECT_EQ(lists[2]->FindByName("copybox01"), nullptr);
    // The first filter is still switched off here, so the look-up by data ignores validity, unlike
    // FindValid.
    EXPECT_EQ(lists[2]->FindByData(first.GetData()), &first);
    // Sticks in list order, the invalid ones left out.
    FilterBase_cls& object = Add(FILTER_OBJECT);
    FilterBase_cls& stickA = Add(FILTER_STICK);
    Add(FILTER_GRID);
    FilterBase_cls& stickB = Add(FILTER_STICK);
    FilterBase_cls& stickC = Add(FILTER_STICK);
    stickB.GetData()->FilterValid.value = false;
    // List 1 now holds object, stick A, grid, stick B and stick C at positions 0 to 4. B is off,
    // which leaves A and C in that order.
    EXPECT_EQ(lists[1]->CollectValid(FILTER_ROLE_STICKS), (std::vector<FilterBase_cls*>{&stickA, &stickC}));
    // By position: the filter there when it plays the role, off or on.
    object.GetData()->FilterValid.value = false;
    EXPECT_EQ(lists[1]->AtInRole(0, FILTER_ROLE_PARTICLE_SHAPE), &object);
    // Position 1 is a stick and 2 a grid, so they fail on the role. -1, 5 and 100 lie outside the
    // five entries and must give null as well.
    for (int position : {-1, 1, 2, 5, 100}) EXPECT_EQ(lists[1]->AtInRole(position, FILTER_ROLE_PARTICLE_SHAPE), nullptr) << position;
    EXPECT_EQ(lists[1]->AtInRole(1, FILTER_ROLE_STICKS), &stickA);
}

TEST_F(FilterListsTest, OnlyBooleanAndFilteringFiltersAskForAFreshVisibilityPass) {
    for (int kind = 0; kind < kFilterKindCount; ++kind) {
        // The flag is cleared before both the create and the remove, so that a request left from
        // one step cannot pass for the next.
        DepthSortPending = false;
        FilterCtrl& list = ListOf(kind);
        // Create returns the position of the new filter, which the remove below needs, since
        // filters added by the fixture or the loop may stand before it.
        const int position = list.Create(kind, -1);
        const bool expected = kind == FILTER_BOOLEAN || kind == FILTER_FILTERING;
        EXPECT_EQ(DepthSortPending.load(), expected) << "create " << kind;
        DepthSortPending = false;
        list.Remove(position);
        EXPECT_EQ(DepthSortPending.load(), expected) << "remove " << kind;
    }
    // The flag is global and outlives the test, so it is left cleared for whatever runs next.
    DepthSortPending = false;
}

TEST_F(FilterListsTest, ValuesAreSetByFilterNameAndKey) {
    FilterBase_cls& filter = Add(FILTER_BOOLEAN);
    FilterData_cls& data = *filter.GetData();
    ConfItemFLOAT_cls level;
    ConfItemFLOATARRAY_cls colour;
    ConfItemUINT_cls mode;
    data.config.Add(level, "Level=", "0.5");
    data.config.Add(colour, "Colour=", "0 0 0 0");
    data.config.Add(mode, "Mode=", "1");
    FilterCtrl& list = *lists[0];
    // Goes from the address of a value back to its key, which is the form SetValueByKey and the
    // undo commands take. For an array the address of one element adds "::DIM=" and its index.
    EXPECT_EQ(list.CollectParamNames(&level.value), "Boolean00::Level=");
    EXPECT_EQ(list.CollectParamNames(&colour.values[2]), "Boolean00::Colour=::DIM=2");
    EXPECT_EQ(list.CollectParamNames(&data.FilterName.valueText), "Boolean00::FilterName=");
    int unrelated = 0;
    // An address that belongs to no item of the list gives an empty key.
    EXPECT_EQ(list.CollectParamNames(&unrelated), "");

    // The call carries a double, an unsigned number and a text side by side, and the item's type
    // decides which one is used: the float item takes 2.25 and ignores the 0.
    list.SetValueByKey("Boolean00::Level=", 2.25, 0, "");
    EXPECT_EQ(level.value, 2.25f);
    list.SetValueByKey("Boolean00::Colour=::DIM=2", 0.75, 0, "");
    EXPECT_EQ(colour.values[2], 0.75f);
    // The unsigned item reads the second number. With 0 as the double, a result of 7 shows that
    // the right argument was taken.
    list.SetValueByKey("Boolean00::Mode=", 0, 7, "");
    EXPECT_EQ(mode.value, 7u);
    list.SetValueByKey("Boolean00::FilterValid=", 0, 0, "");
    EXPECT_FALSE(data.FilterValid.value);
    // Unknown names and keys, and elements past the array, change nothing.
    list.SetValueByKey("Boolean01::Level=", 9, 9, "");
    list.SetValueByKey("Boolean00::Nothing=", 9, 9, "");
    list.SetValueByKey("Boolean00::Colour=::DIM=16", 9, 9, "");
    list.SetValueByKey("Boolean00::Colour=::DIM=-1", 9, 9, "");
    // Without "::" there is no filter name to look up. Both numbers are 9 in these calls, so a
    // stray write would show in the values checked below.
    list.SetValueByKey("no separator", 9, 9, "");
    EXPECT_EQ(level.value, 2.25f);
    EXPECT_EQ(colour.values[0], 0.0f);
    EXPECT_EQ(colour.values[2], 0.75f);
    // Drops the three local items from the config again, since it refers to them and outlives
    // them.
    data.config.items.resize(5);
}

TEST_F(FilterListsTest, InitParamGroupKeysANamedGroupWithThreeValues) {
    RecordEditHistory = false;
    CurrentNormalizedTime = 0.5;
    FilterBase_cls& filter = Add(FILTER_BOOLEAN);
    ParamGroup_cls& scale = *filter.GetData()->scaleGroup;
    // The tracks are made time dependent before the call, so the values land in a second key at
    // the current time, 0.5, and the first key stays.
    for (Parameter_cls& track : scale.tracks) track.timeDepend.value = true;
    lists[0]->InitParamGroup("Boolean00", "Filter Scale", {1.0, 2.0, 3.0});
    ASSERT_EQ(scale.tracks[1].keys.size(), 2u);
    EXPECT_EQ(scale.tracks[1].keys[1].value, 2.0);
    EXPECT_EQ(scale.tracks[1].keys[1].position, 0.5);
    // Unknown filter or group, or another track count: nothing.
    lists[0]->InitParamGroup("Boolean00", "Filter Scale", {1.0, 2.0});
    lists[0]->InitParamGroup("Boolean00", "Boolean00 Scale", {1.0, 2.0, 3.0});
    lists[0]->InitParamGroup("Nobody", "Filter Scale", {1.0, 2.0, 3.0});
    EXPECT_EQ(scale.tracks[1].keys.size(), 2u);
}

TEST_F(FilterListsTest, DestroyFilterWaitsForTheFrameBuildersMutex) {
    Add(FILTER_BOX_CULLING);
    // Both flags are written by the builder thread and read by the test thread, so they have to be
    // atomic.
    std::atomic<bool> locked{false};
    std::atomic<bool> released{false};
    std::thread builder([&] {
        const std::lock_guard<std::mutex> lock(FilterMutex);
        locked = true;
        // The pause keeps the mutex held long enough for Remove to run into it. released is set
        // before the lock ends with the lambda, so a Remove that returns while it is still false
        // did not wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        released = true;
    });
    while (!locked) std::this_thread::yield();
    lists[0]->Remove(0);
    EXPECT_TRUE(released.load());
    EXPECT_EQ(lists[0]->Count(), 0);
    // A std::thread that is still joinable when destroyed ends the program, so the builder is
    // joined before the test returns.
    builder.join();
}

TEST_F(FilterListsTest, CenteringPlacesTheTranslateAndACancelChangesNothing) {
    RecordEditHistory = false;
    PeriodicBoundary_cls cell;
    cell.InitConfig();  // edges 10 on each axis
    FilterBase_cls& filter = Add(FILTER_PERIODIC);
    const ParamGroup_cls& translate = *filter.GetData()->translateGroup;
    // The lambda reads the tracks through a reference, so each call gives the values of that
    // moment.
    auto values = [&] {
        return std::vector<double>{translate.tracks[0].currentValue, translate.tracks[1].currentValue,
                                   translate.tracks[2].currentValue};
    };
    // No displayed frame: every choice centres on 0.
    filter.ApplyCentering(CENTERING_CENTER_OF_MASS, cell);
    // The translate places the cell's corner, not its middle: the centre 0 minus half of the edge
    // 10 gives -5 on each axis.
    EXPECT_EQ(values(), (std::vector<double>{-5, -5, -5}));

    frametest::Attributes attributes;
    SnapData_cls snap;
    snap.Allocate(3);
    // Three particles, at (0, 0, 0), (4, 0, 2) and (8, 6, 1), chosen so that the two centrings
    // below differ along y.
    const float positions[9] = {0, 0, 0, 4, 0, 2, 8, 6, 1};
    std::copy(positions, positions + 9, snap.Positions.get());
    SnapFrame_cls* frame = SnapFrame_cls::Build(&snap, attributes.pointers, 0.0f, 1, 0.0, 0, true, {});
    filter.ApplyCentering(CENTERING_ORIGIN, cell);
    EXPECT_EQ(values(), (std::vector<double>{-5, -5, -5}));
    filter.ApplyCentering(CENTERING_MEDIAN_POINT, cell);
    // The median point is the middle of the extremes, not the statistical median: y runs from 0 to
    // 6, which gives 3, where the median of 0, 0 and 6 would be 0.
    EXPECT_EQ(values(), (std::vector<double>{4 - 5, 3 - 5, 1 - 5}));
    filter.ApplyCentering(CENTERING_CENTER_OF_MASS, cell);
    // Here it is the mean of the positions: x is 12 / 3 = 4, y is 6 / 3 = 2 and z is 3 / 3 = 1,
    // less 5 each.
    EXPECT_EQ(values(), (std::vector<double>{4 - 5, 2 - 5, 1 - 5}));
    const auto keysBefore = translate.tracks[0].keys.size();
    // -1 stands for a cancelled choice. It must leave the key count alone too, as a key with
    // unchanged values would not show in the values.
    filter.ApplyCentering(-1, cell);
    EXPECT_EQ(values(), (std::vector<double>{4 - 5, 2 - 5, 1 - 5}));
    EXPECT_EQ(translate.tracks[0].keys.size(), keysBefore);
    SnapFrame_cls::Release(frame);
}

}  // namespace
