// The selection list during playback: the frame prepared ahead is wrapped by the Periodic
// filters before the worker sorts it, so the sort taken over matches the positions drawn.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "data/PeriodicBoundary.h"
#include "data/SnapFrame.h"
#include "filters/FilterBoolean.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterVisibility.h"
#include "params/ParamGroup.h"
#include "render/ZSortState.h"
#include "tests/render/ParticleDrawerFixture.h"

namespace {

class SelectionPlaybackTest : public drawertest::ParticleDrawerTest {
protected:
    void SetUp() override {
        ParticleDrawerTest::SetUp();
        cell.InitConfig();
        for (int i = 0; i < 3; ++i) lists[static_cast<std::size_t>(i)] = std::make_unique<FilterCtrl>(i);
        lists[0]->periodicBoundary = &cell;
        SetFilterLists({lists[0].get(), lists[1].get(), lists[2].get()});
        previousPass = SetVisibilityPass({});
        previousHooks = SetSnapFrameHooks({});
        InstallSelectionFilterPasses();
        drawer->services.wrapPeriodic = WrapPeriodicFilters;
    }
    void TearDown() override {
        drawer.reset();
        SetVisibilityPass(previousPass);
        SetSnapFrameHooks(previousHooks);
        SetFilterLists({});
        for (auto& list : lists) list.reset();
        ParticleDrawerTest::TearDown();
    }

    // Playback to step 12 over slots of `count` particles with a Periodic filter and a soft
    // Boolean box after it; the sort taken over must equal a GUI-thread sort of the same
    // wrapped frame.
    void CheckTakenOverSort(std::int64_t count) {
        LoadAll(0, 20, count);  // -5 .. 5: half of each axis outside the cell 0 .. 10
        lists[0]->Create(FILTER_PERIODIC, -1);
        lists[0]->Create(FILTER_BOOLEAN, -1);
        auto& boolean = static_cast<FilterBoolean_cls&>(*lists[0]->At(1));
        boolean.Data().BorderFactor.value = 0.5f;
        for (int i = 0; i < 2; ++i) {
            FilterData_cls& data = *lists[0]->At(i)->GetData();
            data.translateGroup->SetKeyFrame(i == 0 ? std::vector<double>{0, 0, 0} : std::vector<double>{5, 5, 5}, 0.0);
            data.rotationGroup->SetKeyFrame({0, 0, 0}, 0.0);
            data.scaleGroup->SetKeyFrame({6, 6, 6}, 0.0);
        }
        lists[0]->EvaluateAll(0.0);
        Play();

        PaintAt(11);
        ASSERT_EQ(drawer->preparedFrame.load(), 12);
        PaintAt(12);
        ASSERT_EQ(DisplayedFrame->Frame, 12);
        for (std::int32_t i = 0; i < DisplayedFrame->Count; ++i) {
            for (int a = 0; a < 3; ++a) {
                const float x = DisplayedFrame->Positions[3 * i + a];
                ASSERT_TRUE(x >= 0.0f && x < 10.0f) << i;
            }
        }
        drawer->SortDisplayedFrame(*DisplayedFrame);
        const std::vector<SortKey> takenOver(DisplayedSortKeys.get(), DisplayedSortKeys.get() + DrawCount);
        ASSERT_GT(takenOver.size(), 100u);
        ASSERT_LT(takenOver.size(), static_cast<std::size_t>(count));

        DepthSortPending = true;
        drawer->SortDisplayedFrame(*DisplayedFrame);
        ASSERT_EQ(static_cast<std::size_t>(DrawCount), takenOver.size());
        for (std::size_t k = 0; k < takenOver.size(); ++k) {
            ASSERT_EQ(DisplayedSortKeys[static_cast<std::ptrdiff_t>(k)].index, takenOver[k].index) << k;
            ASSERT_EQ(DisplayedSortKeys[static_cast<std::ptrdiff_t>(k)].weight, takenOver[k].weight) << k;
        }
    }

    PeriodicBoundary_cls cell;
    std::array<std::unique_ptr<FilterCtrl>, 3> lists;
    VisibilityPass previousPass;
    SnapFrameHooks previousHooks;
};

TEST_F(SelectionPlaybackTest, TakenOverSortMatchesASortOfTheWrappedFrame) { CheckTakenOverSort(5000); }

TEST_F(SelectionPlaybackTest, WorkerThreadWrapsUnderTheFilterMutex) {
    drawer->services.startWorker = nullptr;  // a thread of its own
    CheckTakenOverSort(200000);
}

}  // namespace
