#include "data/ThreadAdjust.h"

#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

#include "core/CommandPost.h"
#include "core/Random15.h"
#include "core/ThreadCount.h"

ThreadAdjust_cls::ThreadAdjust_cls(const SnapDataView& arrays, std::int64_t begin,
                                   std::int64_t end, const LoaderAdjustSettings& settings,
                                   std::atomic<bool>* done)
    : arrays_(arrays), begin_(begin), end_(end), settings_(settings), done_(done) {}

namespace {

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
        if (s.logarithmOn) {
            for (std::int64_t i = begin_; i < end_; ++i) {
                const float v = a.Value1[i];
                a.Value1[i] = v > 0.0f ? std::log10(v) : 0.0f;
            }
        }
    }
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
    if (done_) done_->store(true);
}

int AdjustParticles(const SnapDataView& arrays, std::int64_t count,
                    const LoaderAdjustSettings& settings) {
    if (count <= 0) return 0;
    std::int32_t workers = 1;
    WorkerDoneFlags done = ThreadCountForItems(count, workers);
    if (workers <= 1) {
        ThreadAdjust_cls(arrays, 0, count, settings, &done[0]).Entry();
        return 1;
    }

    std::vector<ThreadAdjust_cls> shares;
    shares.reserve(static_cast<std::size_t>(workers));
    for (std::int32_t k = 0; k < workers; ++k) {
        const WorkerItemRange range = ItemRangeOfWorker(count, workers, k);
        shares.emplace_back(arrays, range.begin, range.end, settings, &done[k]);
    }
    std::vector<std::thread> threads;
    threads.reserve(shares.size());
    bool logged = false;
    for (const ThreadAdjust_cls& share : shares) {
        try {
            threads.emplace_back([&share] { share.Entry(); });
        } catch (const std::system_error&) {
            // Ranges are disjoint, so doing this one here gives the same result.
            if (!logged) commandpost::PostLog("Adjust: cannot start a worker thread; its share is done on the reader");
            logged = true;
            share.Entry();
        }
    }
    for (std::thread& thread : threads) thread.join();
    return workers;
}
