#pragma once
// A particle drawer on a data sequence and a time line, as a view's paint drives it: slots
// of random particles, paints at time-line frames, a worker that runs to its end when
// started (unless a test asks for a thread of its own).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "core/CommandItem.h"
#include "core/Preference.h"
#include "data/FrameAttributes.h"
#include "data/DataSequence.h"
#include "data/SnapData.h"
#include "data/SnapSlot.h"
#include "params/KeyTiming.h"
#include "render/DrawOptionSettings.h"
#include "render/GLAttribute.h"
#include "render/ParticleDrawer.h"
#include "render/ThreadPrepareNextStep.h"
#include "tests/data/FrameAttributesFixture.h"
#include "tests/params/TimeLineTestSupport.h"
#include "viewmodel/CameraView.h"

namespace drawertest {

class ParticleDrawerTest : public timelinetest::TimeLineTest {
protected:
    void SetUp() override {
        TimeLineTest::SetUp();
        FrameRebuildPending = false;
        DepthSortPending = false;
        Scene(100);
        WorkArea(0, 100);
        options.InitConfig();
        options.SortOrder.value = SORT_DESCENDING;
        preferences.beforeInterp.value = 1;
        preferences.downsizeType.value = 0;
        sequence = std::make_unique<DataSequence_cls>(0);
        for (std::size_t t = 0; t < 4; ++t) attributes[t] = owned.owned[t].get();
        drawer = std::make_unique<ParticleDrawer_cls>();
        drawer->services.drawOptions = &options;
        drawer->services.preferences = &preferences;
        drawer->services.selectionListText = [this] { return listText; };
        // Deterministic by default: the worker runs to its end when started.
        drawer->services.startWorker = [this](ThreadPrepareNextStep_cls& worker) {
            ++workersStarted;
            worker.Entry();
            return true;
        };
    }
    void TearDown() override {
        drawer.reset();
        sequence.reset();
        FrameRebuildPending = false;
        DepthSortPending = false;
        TimeLineTest::TearDown();
    }

    // Slot i holds n particles at time i.
    void Load(int slot, std::int64_t n, unsigned seed = 1) {
        SnapSlot_cls& s = sequence->Slot(slot);
        ASSERT_TRUE(s.Snapshot->Allocate(n));
        std::mt19937 random(seed + static_cast<unsigned>(slot));
        std::uniform_real_distribution<float> u(-5.0f, 5.0f);
        for (std::int64_t i = 0; i < 3 * n; ++i) s.Snapshot->Positions[i] = u(random);
        s.Time = slot;
    }
    void LoadAll(int first, int last, std::int64_t n) {
        for (int i = first; i <= last; ++i) Load(i, n);
    }

    // One paint at the time line's current frame, the data frame equal to it.
    void Paint() {
        const int frame = timeLine->currentFrame;
        const double nt = timeLine->GetNormalizedTime(-1, -1, -1);
        CurrentNormalizedTime = nt;
        const int slot = sequence->ClampIndex(timeLine->GetDataFrame(frame, timeLine->currentSubFrame));
        const double offset = (sequence->Slot(slot + 1).Time - sequence->Slot(slot).Time) *
                              (timeLine->GetDataTime(-1, -1, -1) - slot);
        PrepareParticleFrame(*drawer, sequence->Slot(slot).Snapshot.get(), attributes, offset, nt, frame, *timeLine,
                             poses);
    }
    void PaintAt(int frame) {
        timeLine->currentFrame = frame;
        Paint();
    }
    void Play() {
        timeLine->playing = true;
        timeLine->playDirection = 1;
    }
    // Every particle type's alpha from the expression, run by each frame build.
    void AlphaByExpression(const std::string& text) {
        for (auto& attribute : owned.owned) {
            attribute->AlphaType.value = ALPHA_EXPRESSION;
            attribute->ExpAlpha.valueText = text;
        }
    }

    DrawOptionSettings options;
    Preference_cls preferences;
    std::unique_ptr<DataSequence_cls> sequence;
    frametest::Attributes owned;
    ParticleAttributeSet attributes{};
    std::unique_ptr<ParticleDrawer_cls> drawer;
    ViewCameraRecord poses;
    std::string listText;
    int workersStarted = 0;
};

}  // namespace drawertest
