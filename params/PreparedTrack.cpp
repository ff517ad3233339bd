/*
 * Turns a track's keys into a table of coefficients and evaluates it for whole batches of x.
 * Construction puts a track in one of three cases: constant, ordered keys with a segment table, or
 * keys for which the track itself has to answer. PreparedRGBA prepares up to four tracks and notes
 * whether one search can serve them together. EvaluateMany then works block by block: wrap the
 * inputs, locate the places, compute the values. It takes the paired SSE2 route when lanes_ was
 * filled and goes track by track otherwise.
 */
#include "params/PreparedTrack.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "params/Parameter.h"

PreparedTrack::PreparedTrack(const Parameter_cls& track) {
    const std::vector<ParamKey>& keys = track.keys;
    const int n = static_cast<int>(keys.size());
    if (n == 0) return;  // segment 0 gives 0, as ValueAt does
    // ValueAt answers every x with the first key when the track does not vary; one key is
    // first and last.
    segments_[0].a0 = keys.front().value;
    constant_ = !track.TimeDependent() || n < 2;
    if (constant_) return;
    positions_.reserve(static_cast<std::size_t>(n));
    for (const ParamKey& key : keys) positions_.push_back(key.position);
    if (!std::is_sorted(positions_.begin(), positions_.end()) ||
        std::any_of(positions_.begin(), positions_.end(), [](double p) { return std::isnan(p); })) {
        // ValueAt's search over keys out of order has no simpler equal; let it answer.
        unsorted_ = &track;
        // Keeps a pointer and not a copy, so the track must outlive this object. No segment table
        // is built here, so Locate must not be used in this case.
        return;
    }
    // Locate's count of keys at or below x is the index here. Keys at 0, 0.5 and 1 give four
    // segments; x = 0.7 counts two keys and gets segment 2, which starts at the key at 0.5.
    segments_.resize(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i + 1 < n; ++i) {
        const ParamKey& key = keys[static_cast<std::size_t>(i)];
        const double next = keys[static_cast<std::size_t>(i) + 1].position;
        Segment& segment = segments_[static_cast<std::size_t>(i) + 1];
        switch (key.type) {
        case KEY_HERMITE_AUTO:
        case KEY_HERMITE_SEMIAUTO:
        case KEY_HERMITE: {
            const Parameter_cls::HermiteCubic c = track.HermiteCubicOf(i);
            segment = {SegmentKind::Cubic, c.a0, c.a1, c.a2, c.a3};
            break;
        }
        case KEY_STEP: segment = {SegmentKind::Step, key.value}; break;
        default: {
            double b = keys[static_cast<std::size_t>(i) + 1].value;
            // The rise below is then measured to the value UnwrapNear returns, not to the stored
            // one.
            if (track.Period() > 0) b = UnwrapNear(key.value, b, track.Period());
            segment = {SegmentKind::Linear, key.value, b - key.value};
            break;
        }
        }
        segment.origin = key.position;
        // Two keys at one position give length 0, but that segment is never picked: an x that
        // counts the first key counts the second too.
        segment.length = next - key.position;
    }
    // The kind stays Step, so the fraction is ignored and even a NaN x gives the last key's value.
    segments_.back().a0 = keys.back().value;
}

double PreparedTrack::UnsortedValueAt(double x) const { return unsorted_->ValueAt(x); }

void PreparedTrack::LocateMany(const double* xs, std::size_t count, Place* places) const {
    std::size_t j = 0;
#if defined(__SSE2__)
    // Locate's counting and masking in two lanes: cmpnlt and cmpnle are true for NaN, as
    // !(x < p) and !(x <= p) are, and each true lane adds one.
    const std::size_t n = positions_.size();
    // Constant tracks and those with more than 16 keys skip this and use the scalar loop at the
    // end.
    if (!constant_ && n <= kCountedKeys) {
        const double* p = positions_.data();
        const __m128d firstKey = _mm_set1_pd(p[0]);
        for (; j + 1 < count; j += 2) {
            const __m128d x = _mm_loadu_pd(xs + j);
            __m128i counted = _mm_setzero_si128();
            for (std::size_t k = 0; k < n; ++k) {
                // A true lane is all ones, -1 as an integer, so subtracting it adds one.
                counted = _mm_sub_epi64(counted, _mm_castpd_si128(_mm_cmpnlt_pd(x, _mm_set1_pd(p[k]))));
            }
            // An x equal to the first key has counted at least 1; the mask takes it back to
            // segment 0.
            counted = _mm_and_si128(counted, _mm_castpd_si128(_mm_cmpnle_pd(x, firstKey)));
            std::uint64_t segment[2];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(segment), counted);
            const std::size_t low = static_cast<std::size_t>(segment[0]);
            const std::size_t high = static_cast<std::size_t>(segment[1]);
            const Segment& a = segments_[low];
            const Segment& b = segments_[high];
            double fractions[2];
            // _mm_set_pd takes the high lane first, hence b before a.
            _mm_storeu_pd(fractions, _mm_div_pd(_mm_sub_pd(x, _mm_set_pd(b.origin, a.origin)), _mm_set_pd(b.length, a.length)));
            places[j] = {low, fractions[0]};
            places[j + 1] = {high, fractions[1]};
        }
    }
#endif
    // Also picks up the last x of an odd count.
    for (; j < count; ++j) places[j] = Locate(xs[j]);
}

bool PreparedTrack::SharesPlacesWith(const PreparedTrack& other) const {
    if (unsorted_ || other.unsorted_) return false;
    // Exact comparison, since a place holds a fraction as well as an index. Constant tracks have
    // no positions, so they share with each other but not with a varying track.
    return positions_ == other.positions_;
}

PreparedRGBA::PreparedRGBA(const std::vector<Parameter_cls>& tracks) {
    count_ = std::min<std::size_t>(tracks.size(), 4);
    for (std::size_t i = 0; i < count_; ++i) tracks_[i] = PreparedTrack(tracks[i]);
    sharedPlaces_ = count_ > 0;
    // Comparing with track 0 is enough, as equal positions carry over between the others.
    for (std::size_t i = 1; i < count_; ++i) sharedPlaces_ = sharedPlaces_ && tracks_[i].SharesPlacesWith(tracks_[0]);
#if defined(__SSE2__)
    // Tracks sharing places have as many segments, in the same order.
    if (count_ == 4 && sharedPlaces_) {
        // A filled lanes_ is also the sign by which EvaluateMany chooses the paired route.
        lanes_.resize(tracks_[0].segments_.size());
        for (std::size_t k = 0; k < lanes_.size(); ++k) {
            SegmentLanes& lanes = lanes_[k];
            for (std::size_t i = 0; i < 4; ++i) {
                const PreparedTrack::Segment& s = tracks_[i].segments_[k];
                lanes.a0[i] = s.a0;
                lanes.a1[i] = s.a1;
                lanes.a2[i] = s.a2;
                lanes.a3[i] = s.a3;
                // Exactly one of the three masks is set per track, so or-ing the masked values
                // lets a single one through.
                lanes.cubic[i] = s.kind == PreparedTrack::SegmentKind::Cubic ? ~std::uint64_t{0} : 0;
                lanes.step[i] = s.kind == PreparedTrack::SegmentKind::Step ? ~std::uint64_t{0} : 0;
                lanes.linear[i] = s.kind == PreparedTrack::SegmentKind::Linear ? ~std::uint64_t{0} : 0;
            }
        }
    }
#endif
}

// ValueIn of the four tracks at each place, two tracks per instruction: the same
// operations in the same order, and the conversion to float rounds as a single one does.
void PreparedRGBA::EvaluatePlacesTogether(float (*out)[4], const PreparedTrack::Place* places,
                                          std::size_t count) const {
#if defined(__SSE2__)
    auto pair = [](const SegmentLanes& lanes, std::size_t i, __m128d d) {
        const __m128d a0 = _mm_loadu_pd(lanes.a0 + i);
        const __m128d linear = _mm_add_pd(a0, _mm_mul_pd(_mm_loadu_pd(lanes.a1 + i), d));
        // Multiplied left to right like ValueIn's a2 * d * d; squaring d first could round
        // differently and lose the bit-for-bit match.
        const __m128d square = _mm_mul_pd(_mm_mul_pd(_mm_loadu_pd(lanes.a2 + i), d), d);
        const __m128d cube = _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(_mm_loadu_pd(lanes.a3 + i), d), d), d);
        const __m128d cubic = _mm_add_pd(_mm_add_pd(linear, square), cube);
        auto mask = [&](const std::uint64_t* bits) {
            return _mm_castsi128_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bits + i)));
        };
        const __m128d value = _mm_or_pd(_mm_or_pd(_mm_and_pd(cubic, mask(lanes.cubic)), _mm_and_pd(a0, mask(lanes.step))),
                                        _mm_and_pd(linear, mask(lanes.linear)));
        return _mm_cvtpd_ps(value);
    };
    for (std::size_t j = 0; j < count; ++j) {
        const SegmentLanes& lanes = lanes_[places[j].segment];
        const __m128d d = _mm_set1_pd(places[j].fraction);
        // Each pair yields two floats in its low half; the join puts tracks 0 and 1 before 2 and
        // 3.
        _mm_storeu_ps(out[j], _mm_movelh_ps(pair(lanes, 0, d), pair(lanes, 2, d)));
    }
#else
    (void)out, (void)places, (void)count;
#endif
}

void PreparedRGBA::EvaluateMany(float (*out)[4], const double* xs, std::size_t count, bool wrapToFraction) const {
    // Fixed blocks keep the buffers on the stack whatever the count: 600 values run as 256, 256
    // and 88.
    constexpr std::size_t kBlock = 256;
    double wrapped[kBlock];
    PreparedTrack::Place places[kBlock];
    for (std::size_t first = 0; first < count; first += kBlock) {
        const std::size_t m = std::min(kBlock, count - first);
        const double* x = xs + first;
        float (*rgba)[4] = out + first;
        if (wrapToFraction) {
            // -0.25 becomes 0.75, and a whole number such as 1.0 becomes 0, the start of the
            // track.
            for (std::size_t j = 0; j < m; ++j) wrapped[j] = x[j] - std::floor(x[j]);
            x = wrapped;
        }
        if (!lanes_.empty()) {
            tracks_[0].LocateMany(x, m, places);
            EvaluatePlacesTogether(rgba, places, m);
            continue;
        }
        for (std::size_t i = 0; i < 4; ++i) {
            if (i >= count_) {
                for (std::size_t j = 0; j < m; ++j) rgba[j][i] = 0.0f;
                continue;
            }
            const PreparedTrack& track = tracks_[i];
            if (track.unsorted_) {
                for (std::size_t j = 0; j < m; ++j) rgba[j][i] = static_cast<float>(track.UnsortedValueAt(x[j]));
                continue;
            }
            // With shared places, the ones located for track 0 stay in the buffer and serve the
            // later tracks; otherwise each track overwrites them with its own.
            if (i == 0 || !sharedPlaces_) track.LocateMany(x, m, places);
            for (std::size_t j = 0; j < m; ++j) rgba[j][i] = static_cast<float>(track.ValueIn(places[j]));
        }
    }
}
