/*
 * Changes particle arrays in place, after they are filled, according to one set of adjustment
 * settings. AdjustParticles splits the index range among workers, and each builds a
 * ThreadAdjust_cls for its own share and runs Entry on it. The shares write to the same arrays but
 * never to the same element, so no lock is needed. Within a share the steps run in a fixed order,
 * because later ones use the results of earlier ones.
 */
#include "data/ThreadAdjust.h"

#include <cmath>

#include "core/CommandPost.h"
#include "core/Random15.h"
#include "core/ParallelFor.h"

ThreadAdjust_cls::ThreadAdjust_cls(const SnapDataView& arrays, std::int64_t begin,
                                   std::int64_t end, const LoaderAdjustSettings& settings,
                                   std::atomic<bool>* done)
    : arrays_(arrays), begin_(begin), end_(end), settings_(settings), done_(done) {}

namespace {

// An absent array is skipped here, so callers pass optional arrays unchecked.
void ScaleTriples(float* values, std::int64_t begin, std::int64_t end, const float* factor) {
    if (!values) return;
    for (std::int64_t i = begin; i < end; ++i) {
        for (int k = 0; k < 3; ++k) values[i * 3 + k] *= factor[k];
    }
}

void ScaleValues(float* values, std::int64_t begin, std::int64_t end, float factor) {
    if (!values) return;
    for (std::int64_t i = begin; i < end; ++i) values[i] *= factor;
}

}  // namespace

void ThreadAdjust_cls::AdjustRange() const {
    const LoaderAdjustSettings& s = settings_;
    const SnapDataView& a = arrays_;
    if (begin_ >= end_) return;

    if (s.translateOn && a.Positions) {
        for (std::int64_t i = begin_; i < end_; ++i) {
            for (int k = 0; k < 3; ++k) a.Positions[i * 3 + k] += s.translate[k];
        }
    }
    // Scaling follows translation, so the offset is scaled too: x = 1 with translate 2 and scale 3
    // gives 9.
    if (s.scaleOn) {
        ScaleTriples(a.Positions, begin_, end_, s.scale);
        ScaleTriples(a.Velocities, begin_, end_, s.scale);
        ScaleTriples(a.HermiteC2, begin_, end_, s.scale);
        ScaleTriples(a.HermiteC3, begin_, end_, s.scale);
        ScaleValues(a.Radius, begin_, end_, s.scale[3]);
        ScaleValues(a.RadiusRate, begin_, end_, s.scale[3]);
    }
    if (a.Value1) {
        if (s.value1FactorOn) {
            ScaleValues(a.Value1, begin_, end_, s.value1Factor);
            ScaleValues(a.Value1Rate, begin_, end_, s.value1Factor);
        }
        // Taken after the factor: 50 with factor 2 becomes log10(100) = 2. Zero, negative and NaN
        // values all become 0.
        if (s.logarithmOn) {
            for (std::int64_t i = begin_; i < end_; ++i) {
                const float v = a.Value1[i];
                a.Value1[i] = v > 0.0f ? std::log10(v) : 0.0f;
            }
        }
    }
    // Runs last, so with radii present the shift is proportional to the already scaled radius;
    // without them jitter is an absolute length.
    if (s.jitter != 0.0f && a.Positions) {
        Random15 random(0);
        for (std::int64_t i = begin_; i < end_; ++i) {
            for (int k = 0; k < 3; ++k) {
                const float u = static_cast<float>(random.Next()) / 32767.0f - 0.5f;
                a.Positions[i * 3 + k] += a.Radius ? a.Radius[i] * u * s.jitter : s.jitter * u;
            }
        }
    }
}

void ThreadAdjust_cls::Entry() const {
    AdjustRange();
    // Stored last, so whoever sees true also sees the finished arrays.
    if (done_) done_->store(true);
}

int AdjustParticles(const SnapDataView& arrays, std::int64_t count,
                    const LoaderAdjustSettings& settings) {
    if (count <= 0) return 0;
    // The same rule is passed to ParallelFor; shares whose thread did not start still count.
    const std::int32_t workers = WorkersForItems(count);
    // Ranges are disjoint, so a share done on this thread gives the same result.
    const int unstarted = ParallelFor(count, WorkersForItems, [&](std::int64_t begin, std::int64_t end, std::int32_t) {
        ThreadAdjust_cls(arrays, begin, end, settings).Entry();
    });
    if (unstarted > 0) commandpost::PostLog("Adjust: cannot start a worker thread; its share is done on the reader");
    return workers;
}
