#pragma once
// A track's ValueAt prepared for many calls from one pass (a frame's colour pass calls it
// for every particle): the segments' coefficients are computed once, and a table of
// buckets over the key positions finds the segment from a guess and a step or two instead
// of a search over the keys. The values are those of Parameter_cls::ValueAt, bit for bit,
// while the track is not edited (the copy does not follow later edits).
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
