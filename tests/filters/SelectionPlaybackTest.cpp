// The selection list during playback: the frame prepared ahead is wrapped by the Periodic
// filters before the worker sorts it, so the sort taken over matches the positions drawn.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "core/CommandItem.h"
#include "core/Preference.h"
#include "data/DataSequence.h"
#include "data/PeriodicBoundary.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "data/SnapSlot.h"
#include "filters/FilterBoolean.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterVisibility.h"
#include "params/ParamGroup.h"
#include "render/DrawOptionSettings.h"
#include "render/ParticleDrawer.h"
#include "render/ThreadPrepareNextStep.h"
#include "render/ZSortState.h"
#include "tests/data/FrameAttributesFixture.h"
#include "tests/params/TimeLineTestSupport.h"
#include "viewmodel/CameraView.h"

namespace {

class SelectionPlaybackTest : public timelinetest::TimeLineTest {
protected:
    void SetUp() override {
        TimeLineTest::SetUp();
        FrameRebuildPending = false;
        DepthSortPending = false;
        cell.InitConfig();
        for (int i = 0; i < 3; ++i) lists[static_cast<std::size_t>(i)] = std::make_unique<FilterCtrl>(i);
        lists[0]->periodicBoundary = &cell;
        SetFilterLists({lists[0].get(), lists[1].get(), lists[2].get()});
        previousPass = SetVisibilityPass({});
        previousHooks = SetSnapFrameHooks({});
        InstallSelectionFilterPasses();
        Scene(100);
        WorkArea(0, 100);
        options.InitConfig();
        options.SortOrder.value = SORT_DESCENDING;
        preferences.beforeInterp.value = 1;
        sequence = std::make_unique<DataSequence_cls>(0);
        for (std::size_t t = 0; t < 4; ++t) attributes[t] = owned.owned[t].get();
        drawer = std::make_unique<ParticleDrawer_cls>();
        drawer->services.drawOptions = &options;
        drawer->services.preferences = &preferences;
        drawer->services.wrapPeriodic = WrapPeriodicFilters;
        drawer->services.startWorker = [](ThreadPrepareNextStep_cls& worker) {
            worker.Entry();
            return true;
        };
    }
    void TearDown() override {
        drawer.reset();
        sequence.reset();
        SetVisibilityPass(previousPass);
        SetSnapFrameHooks(previousHooks);
        SetFilterLists({});
        for (auto& list : lists) list.reset();
        FrameRebuildPending = false;
        DepthSortPending = false;
        TimeLineTest::TearDown();
    }

    void PaintAt(int frame) {
        timeLine->currentFrame = frame;
        const double nt = timeLine->GetNormalizedTime(-1, -1, -1);
        CurrentNormalizedTime = nt;
        const int slot = sequence->ClampIndex(timeLine->GetDataFrame(frame, timeLine->currentSubFrame));
        PrepareParticleFrame(*drawer, sequence->Slot(slot).Snapshot.get(), attributes, 0.0, nt, frame, *timeLine,
                             poses);
    }

    PeriodicBoundary_cls cell;
    std::array<std::unique_ptr<FilterCtrl>, 3> lists;
    VisibilityPass previousPass;
    SnapFrameHooks previousHooks;
    DrawOptionSettings options;
    Preference_cls preferences;
    std::unique_ptr<DataSequence_cls> sequence;
    frametest::Attributes owned;
    ParticleAttributeSet attributes{};
    std::unique_ptr<ParticleDrawer_cls> drawer;
    ViewCameraRecord poses;
};

TEST_F(SelectionPlaybackTest, TakenOverSortMatchesASortOfTheWrappedFrame) {
    constexpr std::int64_t kCount = 5000;
    for (int slot = 0; slot <= 20; ++slot) {
        SnapSlot_cls& s = sequence->Slot(slot);
        ASSERT_TRUE(s.Snapshot->Allocate(kCount));
        std::mt19937 random(static_cast<unsigned>(slot) + 1);
        std::uniform_real_distribution<float> u(-25.0f, 25.0f);
        for (std::int64_t i = 0; i < 3 * kCount; ++i) s.Snapshot->Positions[i] = u(random);
        s.Time = slot;
    }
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
    timeLine->playing = true;
    timeLine->playDirection = 1;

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
    ASSERT_LT(takenOver.size(), static_cast<std::size_t>(kCount));

    DepthSortPending = true;
    drawer->SortDisplayedFrame(*DisplayedFrame);
    ASSERT_EQ(static_cast<std::size_t>(DrawCount), takenOver.size());
    for (std::size_t k = 0; k < takenOver.size(); ++k) {
        ASSERT_EQ(DisplayedSortKeys[static_cast<std::ptrdiff_t>(k)].index, takenOver[k].index) << k;
        ASSERT_EQ(DisplayedSortKeys[static_cast<std::ptrdiff_t>(k)].weight, takenOver[k].weight) << k;
    }
}

}  // namespace
