#include "params/PreparedTrack.h"

#include <algorithm>
#include <cmath>

#include "params/Parameter.h"

PreparedTrack::PreparedTrack(const Parameter_cls& track) {
    const std::vector<ParamKey>& keys = track.keys;
    const int n = static_cast<int>(keys.size());
    if (n == 0) return;
    empty_ = false;
    frontValue_ = keys.front().value;
    backValue_ = keys.back().value;
    constant_ = !track.TimeDependent() || n < 2;
    if (constant_) {
        // ValueAt answers every x with the first key then; one key is first and last.
        backValue_ = frontValue_;
        return;
    }
    positions_.reserve(static_cast<std::size_t>(n));
    for (const ParamKey& key : keys) positions_.push_back(key.position);
    segments_.resize(static_cast<std::size_t>(n - 1));
    for (int i = 0; i + 1 < n; ++i) {
        const ParamKey& key = keys[static_cast<std::size_t>(i)];
        Segment& segment = segments_[static_cast<std::size_t>(i)];
        switch (key.type) {
        case KEY_HERMITE_AUTO:
        case KEY_HERMITE_SEMIAUTO:
        case KEY_HERMITE: {
            const Parameter_cls::HermiteCubic c = track.HermiteCubicOf(i);
            segment = {SegmentKind::Cubic, c.a0, c.a1, c.a2, c.a3};
            break;
        }
        case KEY_STEP: segment = {SegmentKind::Step, key.value, 0.0, 0.0, 0.0}; break;
        default: {
            double b = keys[static_cast<std::size_t>(i) + 1].value;
            if (track.Period() > 0) b = UnwrapNear(key.value, b, track.Period());
            segment = {SegmentKind::Linear, key.value, b, 0.0, 0.0};
            break;
        }
        }
    }
    if (!std::is_sorted(positions_.begin(), positions_.end())) {
        // ValueAt's search over keys out of order has no simpler equal; let it answer.
        unsorted_ = &track;
        return;
    }
    // Buckets of equal width over the keys; each holds where the walk starts. Any start
    // gives the same segment, the buckets only make the walk short.
    const double span = positions_.back() - positions_.front();
    const int buckets = span > 0 && std::isfinite(span) ? std::clamp(4 * (n - 1), 1, 4096) : 1;
    bucketOrigin_ = positions_.front();
    bucketScale_ = buckets > 1 ? buckets / span : 0.0;
    bucketGuess_.resize(static_cast<std::size_t>(buckets));
    for (int b = 0; b < buckets; ++b) {
        const double edge = buckets > 1 ? bucketOrigin_ + b / bucketScale_ : bucketOrigin_;
        const auto it = std::upper_bound(positions_.begin() + 1, positions_.end() - 1, edge);
        bucketGuess_[static_cast<std::size_t>(b)] = static_cast<std::int32_t>(it - positions_.begin());
    }
}

double PreparedTrack::UnsortedValueAt(double x) const { return unsorted_->ValueAt(x); }

bool PreparedTrack::SharesPlacesWith(const PreparedTrack& other) const {
    if (unsorted_ || other.unsorted_ || empty_ || other.empty_) return false;
    if (constant_ || other.constant_) return constant_ == other.constant_;
    return positions_ == other.positions_;
}

PreparedRGBA::PreparedRGBA(const std::vector<Parameter_cls>& tracks) {
    count_ = std::min<std::size_t>(tracks.size(), 4);
    for (std::size_t i = 0; i < count_; ++i) tracks_[i] = PreparedTrack(tracks[i]);
    sharedPlaces_ = count_ > 0;
    for (std::size_t i = 1; i < count_; ++i) sharedPlaces_ = sharedPlaces_ && tracks_[i].SharesPlacesWith(tracks_[0]);
}

