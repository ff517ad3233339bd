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

PreparedTrack::Place PreparedTrack::Locate(double x) const {
    if (empty_ || constant_ || x <= positions_.front()) return {-1, 0.0};
    if (x >= positions_.back() || std::isnan(x)) return {-2, 0.0};
    // The first segment i with x < p(i + 1), as ValueAt's search finds it: from the
    // bucket's start, down while the key before lies above x, then up past keys <= x.
    const double offset = (x - bucketOrigin_) * bucketScale_;
    const std::size_t last = bucketGuess_.size() - 1;
    const std::size_t bucket = offset >= static_cast<double>(last) ? last : static_cast<std::size_t>(offset);
    std::size_t k = static_cast<std::size_t>(bucketGuess_[bucket]);
    const std::size_t lastKey = positions_.size() - 1;
    while (k > 1 && x < positions_[k - 1]) --k;
    while (k < lastKey && !(x < positions_[k])) ++k;
    const std::size_t i = k - 1;
    return {static_cast<std::int32_t>(i), (x - positions_[i]) / (positions_[i + 1] - positions_[i])};
}

double PreparedTrack::ValueIn(const Place& place, double x) const {
    if (unsorted_) return UnsortedValueAt(x);
    if (empty_) return 0.0;
    if (place.segment == -1) return frontValue_;
    if (place.segment < 0) return backValue_;
    const Segment& s = segments_[static_cast<std::size_t>(place.segment)];
    const double d = place.fraction;
    // The same expressions as the track's own segment values.
    switch (s.kind) {
    case SegmentKind::Cubic: return s.a0 + s.a1 * d + s.a2 * d * d + s.a3 * d * d * d;
    case SegmentKind::Step: return s.a0;
    case SegmentKind::Linear: break;
    }
    return s.a0 + (s.a1 - s.a0) * d;
}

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

void PreparedRGBA::Evaluate(float out[4], double x, bool wrapToFraction) const {
    if (wrapToFraction) x -= std::floor(x);
    if (sharedPlaces_) {
        const PreparedTrack::Place place = tracks_[0].Locate(x);
        for (std::size_t i = 0; i < 4; ++i) out[i] = i < count_ ? static_cast<float>(tracks_[i].ValueIn(place, x)) : 0.0f;
        return;
    }
    for (std::size_t i = 0; i < 4; ++i) out[i] = i < count_ ? static_cast<float>(tracks_[i].ValueAt(x)) : 0.0f;
}
