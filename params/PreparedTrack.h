#pragma once
// A track's ValueAt prepared for many calls from one pass (a frame's colour pass calls it
// for every particle): the segments' coefficients are computed once, and a table of
// buckets over the key positions finds the segment from a guess and a step or two instead
// of a search over the keys. The values are those of Parameter_cls::ValueAt, bit for bit,
// while the track is not edited (the copy does not follow later edits).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

class Parameter_cls;

class PreparedTrack {
public:
    PreparedTrack() = default;
    explicit PreparedTrack(const Parameter_cls& track);

    double ValueAt(double x) const { return unsorted_ ? UnsortedValueAt(x) : ValueIn(Locate(x), x); }

    // Where x falls: a segment, or before the first key (-1) or after the last (-2). Tracks
    // whose keys sit at the same positions share it (SharesPlacesWith).
    struct Place {
        std::int32_t segment = -1;
        double fraction = 0.0;
    };
    Place Locate(double x) const;
    double ValueIn(const Place& place, double x) const;
    bool SharesPlacesWith(const PreparedTrack& other) const;

private:
    double UnsortedValueAt(double x) const;

    enum class SegmentKind : std::uint8_t { Cubic, Step, Linear };
    struct Segment {
        SegmentKind kind = SegmentKind::Step;
        double a0 = 0.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;  // Cubic: the cubic; Step: a0; Linear: a0 to a1
    };

    const Parameter_cls* unsorted_ = nullptr;  // keys out of order: the track's own search answers
    bool empty_ = true;
    bool constant_ = true;  // not time-dependent, or a single key
    double frontValue_ = 0.0;
    double backValue_ = 0.0;
    std::vector<double> positions_;
    std::vector<Segment> segments_;
    std::vector<std::int32_t> bucketGuess_;  // per bucket: a key index to start the walk from
    double bucketOrigin_ = 0.0;
    double bucketScale_ = 0.0;
};

// The four colour tracks of a group (ParamGroup_cls::EvaluateRGBA) prepared together: when
// their keys share positions, one search serves all four.
class PreparedRGBA {
public:
    PreparedRGBA() = default;
    explicit PreparedRGBA(const std::vector<Parameter_cls>& tracks);
    // As EvaluateRGBA: with wrapToFraction only the fraction of x counts; missing tracks give 0.
    void Evaluate(float out[4], double x, bool wrapToFraction) const;

private:
    PreparedTrack tracks_[4];
    std::size_t count_ = 0;
    bool sharedPlaces_ = false;
};

// Inline: a colour pass calls these for every particle.

inline PreparedTrack::Place PreparedTrack::Locate(double x) const {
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

inline double PreparedTrack::ValueIn(const Place& place, double x) const {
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

inline void PreparedRGBA::Evaluate(float out[4], double x, bool wrapToFraction) const {
    if (wrapToFraction) x -= std::floor(x);
    if (sharedPlaces_) {
        const PreparedTrack::Place place = tracks_[0].Locate(x);
        for (std::size_t i = 0; i < 4; ++i) out[i] = i < count_ ? static_cast<float>(tracks_[i].ValueIn(place, x)) : 0.0f;
        return;
    }
    for (std::size_t i = 0; i < 4; ++i) out[i] = i < count_ ? static_cast<float>(tracks_[i].ValueAt(x)) : 0.0f;
}
