#pragma once
// The load-time adjustments of particle data: positions translated and scaled per axis,
// velocities and Hermite coefficients scaled with them, radii scaled, value1 scaled and
// optionally replaced by its decimal logarithm, positions jittered. A reader applies them
// to every snapshot it has read, and the external position file to its positions alone.
// The particles are split over workers, each adjusting one contiguous range.
#include <atomic>
#include <cstdint>

#include "data/SnapData.h"

// The adjustment values, captured from the loader when a reader starts.
struct LoaderAdjustSettings {
    bool translateOn = false;      // unless all three translate values are 0
    bool scaleOn = false;          // unless every scale factor is 1
    bool value1FactorOn = false;   // unless the factor is 0 (0 leaves value1 as read)
    bool logarithmOn = false;      // value1 becomes log10(value1), 0 when not above 0
    float translate[3] = {0.0f, 0.0f, 0.0f};
    float scale[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // x, y, z, and the radius factor
    float value1Factor = 1.0f;
    float jitter = 0.0f;           // 0: none
};

// One worker's share. The arrays are those of SnapDataView that exist; the others null.
class ThreadAdjust_cls {
public:
    ThreadAdjust_cls(const SnapDataView& arrays, std::int64_t begin, std::int64_t end,
                     const LoaderAdjustSettings& settings, std::atomic<bool>* done = nullptr);

    // Adjusts [begin, end). The jitter generator starts from seed 0 at `begin`, so a
    // particle's jitter depends only on its place within the range.
    void AdjustRange() const;
    // The worker body: AdjustRange, then the done flag.
    void Entry() const;

private:
    SnapDataView arrays_;
    std::int64_t begin_;
    std::int64_t end_;
    LoaderAdjustSettings settings_;
    std::atomic<bool>* done_;
};

// Adjusts `count` particles of the arrays, split over the workers ThreadCountForItems
// gives for the count (one runs on the calling thread). A worker thread that cannot be
// started has its range done on the calling thread, with a log line. Returns the number
// of workers the particles were split over (0 for no particles).
int AdjustParticles(const SnapDataView& arrays, std::int64_t count,
                    const LoaderAdjustSettings& settings);
