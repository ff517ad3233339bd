#pragma once
// A track's ValueAt prepared for many calls from one pass (a frame's colour pass calls it
// for every particle): the segments' coefficients are computed once, and the segment is
// found without a branch that depends on x (a search of fixed length, with a segment of
// its own for "before the first key" and one for "after the last"), since a pass's values
// are scattered and mispredicted branches would cost more than the arithmetic. The values
// are those of Parameter_cls::ValueAt, bit for bit, while the track is not edited (the copy
// does not follow later edits).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

class Parameter_cls;

class PreparedTrack {
public:
    PreparedTrack() = default;
    explicit PreparedTrack(const Parameter_cls& track);

    double ValueAt(double x) const { return unsorted_ ? UnsortedValueAt(x) : ValueIn(Locate(x)); }

    // Where x falls: a segment, 0 standing for "before the first key" and the last one for
    // "after the last key" (or x NaN). Tracks whose keys sit at the same positions share
    // it (SharesPlacesWith).
    struct Place {
        std::size_t segment = 0;
        double fraction = 0.0;
    };
    Place Locate(double x) const;
    // Locate of each x, two at a time where the keys are counted.
    void LocateMany(const double* xs, std::size_t count, Place* places) const;
    double ValueIn(const Place& place) const;
    bool SharesPlacesWith(const PreparedTrack& other) const;

private:
    friend class PreparedRGBA;
    double UnsortedValueAt(double x) const;

    enum class SegmentKind : std::uint8_t { Cubic = 0, Step = 1, Linear = 2 };  // ValueIn picks by these
    struct Segment {
        SegmentKind kind = SegmentKind::Step;
        double a0 = 0.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;  // Cubic: the cubic; Step: a0; Linear: a0 + a1 d
        double origin = 0.0, length = 1.0;               // the fraction is (x - origin) / length
    };

    // Up to this many keys are counted one by one; more are searched by halves.
    static constexpr std::size_t kCountedKeys = 16;

    const Parameter_cls* unsorted_ = nullptr;  // keys out of order or at NaN: the track's own search answers
    bool constant_ = true;  // empty, not time-dependent or a single key: segment 0 answers every x
    std::vector<double> positions_;
    std::vector<Segment> segments_{Segment{}};  // before, the keys' segments, after
};

// The four colour tracks of a group (ParamGroup_cls::EvaluateRGBA) prepared together: when
// their keys share positions, one search serves all four.
class PreparedRGBA {
public:
    PreparedRGBA() = default;
    explicit PreparedRGBA(const std::vector<Parameter_cls>& tracks);
    // As EvaluateRGBA: with wrapToFraction only the fraction of x counts; missing tracks give 0.
    void Evaluate(float out[4], double x, bool wrapToFraction) const;
    // Evaluate of each x, a block of a pass at a time: each step runs over the whole block
    // (the places, then each track's values), so the divisions of one particle do not hold
    // up the next.
    void EvaluateMany(float (*out)[4], const double* xs, std::size_t count, bool wrapToFraction) const;

private:
    // The four tracks' coefficients of one segment side by side, and masks that pick each
    // track's segment kind, so the four values of a place are computed two at a time.
    struct SegmentLanes {
        double a0[4], a1[4], a2[4], a3[4];
        std::uint64_t cubic[4], step[4], linear[4];
    };
    void EvaluatePlacesTogether(float (*out)[4], const PreparedTrack::Place* places, std::size_t count) const;

    PreparedTrack tracks_[4];
    std::size_t count_ = 0;
    bool sharedPlaces_ = false;
    std::vector<SegmentLanes> lanes_;  // four tracks sharing places, on processors with SSE2
};

// Inline: a colour pass calls these for every particle.

inline PreparedTrack::Place PreparedTrack::Locate(double x) const {
    if (constant_) return {0, 0.0};
    // How many keys lie at or below x (all of them for NaN): ValueAt's "first segment i
    // with x < p(i + 1)" is that count less one, and the count is the number of keys past
    // the last key. The steps depend on the number of keys only.
    const double* p = positions_.data();
    const std::size_t n = positions_.size();
    std::size_t segment = 0;
    if (n <= kCountedKeys) {
        for (std::size_t k = 0; k < n; ++k) segment += static_cast<std::size_t>(!(x < p[k]));
    } else {
        const double* base = p;
        for (std::size_t length = n; length > 1;) {
            const std::size_t half = length / 2;
            base = x < base[half] ? base : base + half;
            length -= half;
        }
        segment = static_cast<std::size_t>(base - p) + static_cast<std::size_t>(!(x < *base));
    }
    // At the first key or below, the first key's value (not the first segment's at 0); by
    // a mask, as a select here is compiled into a branch.
    segment &= 0 - static_cast<std::size_t>(!(x <= p[0]));
    const Segment& s = segments_[segment];
    return {segment, (x - s.origin) / s.length};
}

inline double PreparedTrack::ValueIn(const Place& place) const {
    const Segment& s = segments_[place.segment];
    const double d = place.fraction;
    // The same expressions as the track's own segment values (a Linear segment's a1 is its
    // rise, a Cubic's starts the same way), all computed and the segment's own picked
    // without a branch.
    const double linear = s.a0 + s.a1 * d;
    const double values[3] = {linear + s.a2 * d * d + s.a3 * d * d * d, s.a0, linear};
    return values[static_cast<std::size_t>(s.kind)];
}
inline void PreparedRGBA::Evaluate(float out[4], double x, bool wrapToFraction) const {
    if (wrapToFraction) x -= std::floor(x);
    if (sharedPlaces_) {
        const PreparedTrack::Place place = tracks_[0].Locate(x);
        for (std::size_t i = 0; i < 4; ++i) out[i] = i < count_ ? static_cast<float>(tracks_[i].ValueIn(place)) : 0.0f;
        return;
    }
    for (std::size_t i = 0; i < 4; ++i) out[i] = i < count_ ? static_cast<float>(tracks_[i].ValueAt(x)) : 0.0f;
}
