/*
 * Combines per-particle visibility weights with a factor that tells how far each particle lies
 * inside a region. FilterBoolean_cls::Apply has RegionTest gather the settings and matrix for one
 * time, then hands slices of the records to workers that share this test read-only. Each slice
 * fixes its region and matrix form once, and its loop maps a position into region space, gets the
 * factor and applies the operator. Filters that run on the same weights depend on their order,
 * since each changes what the one before left.
 */
#include "filters/FilterBoolean.h"
#include "filters/FilterKind.h"

#include <algorithm>
#include <cmath>

#include "core/NumberFormat.h"
#include "data/FrameWorkers.h"
#include "filters/FilterVisibility.h"
#include "params/ParamGroup.h"
#include "render/SortKeys.h"

namespace {

// 180 / 3.14159: the angles are turned into degrees with the program's pi.
constexpr double kWedgeDegreesPerRadian = 57.295827908797776;

// The edge of a soft zone: float(1 + b) / 2, compared in double precision.
double SoftZoneEdge(float border) { return static_cast<double>(1.0f + border) * 0.5; }

// One axis of the unit box, which spans -0.5 to 0.5. Beyond it the factor falls linearly to 0 at
// edge, b / 2 further out: with b = 0.2 the edge is 0.6, and c = 0.55 gives 1 - 0.05 * 2 / 0.2 =
// 0.5. b must not be 0, so RegionFactor takes the hard branch first. A coordinate that is not a
// number fails every comparison and gives 0.
float BoxAxisFactor(float c, float b, double edge) {
    if (c > edge) return 0.0f;
    if (c > 0.5f) return 1.0f - (c - 0.5f) * 2.0f / b;
    if (c > -0.5f) return 1.0f;
    if (c > -edge) return (c + 0.5f) * 2.0f / b + 1.0f;
    return 0.0f;
}

// The same falloff for a distance, which has no negative side. With b = 0.2, r = 0.525 gives 1 -
// 0.025 * 2 / 0.2 = 0.75.
float RadialFactor(float r, float b, double edge) {
    if (r > edge) return 0.0f;
    if (r > 0.5f) return 1.0f - (r - 0.5f) * 2.0f / b;
    return 1.0f;
}

// The soft factor of one angle between its bounds with border width a (degrees).
double SoftAngleFactor(double angle, double low, double high, double a) {
    // Each bound gives its own factor and the two are multiplied. For bounds 0 and 90 with a = 18,
    // an angle of 99 gives 1 - 9 / 18 = 0.5.
    double f = 1.0;
    if (angle < low - a) {
        f = 0.0;
    } else if (angle < low) {
        f = 1.0 - (low - angle) / a;
    }
    if (angle > high + a) {
        f *= 0.0;
    } else if (angle > high) {
        f *= 1.0 - (angle - high) / a;
    }
    return f;
}

// Works in polar form: R is the distance from the region's origin, theta the elevation above the
// u-v plane and phi the azimuth around w. Radii are in region units as they stand, so rMax = 1
// reaches twice as far as the unit sphere's surface at 0.5.
float WedgeFactor(const BooleanRegionTest& test, float u, float v, float w) {
    const double R = std::sqrt(static_cast<double>(u) * u + static_cast<double>(v) * v + static_cast<double>(w) * w);
    const double theta = std::atan2(static_cast<double>(w), std::sqrt(static_cast<double>(u) * u + static_cast<double>(v) * v)) *
                         kWedgeDegreesPerRadian;
    double phi = std::atan2(static_cast<double>(v), static_cast<double>(u)) * kWedgeDegreesPerRadian;
    // atan2 gives negative angles for the half below the u axis, while the bounds count upwards
    // from 0: -90 becomes 270. The step after this lifts 30 to 390 for a range of 300..420, which
    // puts it inside.
    if (phi < 0) phi += 360.0;
    // A range such as 300..420 covers the crossing of 0.
    if (test.phiMax > 360.0f && phi < test.phiMin) phi += 360.0;
    // The full ranges are matched by these exact numbers and leave the angle test out; other
    // bounds go through the test.
    const bool allTheta = test.thetaMin == -180.0f && test.thetaMax == 180.0f;
    const bool allPhi = test.phiMin == 0.0f && test.phiMax == 360.0f;
    if (test.border == 0.0f) {
        // A radius bound of 0 or less is switched off, here and in the soft case. A point exactly
        // on a bound counts as inside, unlike in the strict tests of the other regions.
        if ((test.rMin > 0 && R < test.rMin) || (test.rMax > 0 && R > test.rMax)) return 0.0f;
        if (!allTheta && (theta < test.thetaMin || theta > test.thetaMax)) return 0.0f;
        if (!allPhi && (phi < test.phiMin || phi > test.phiMax)) return 0.0f;
        return 1.0f;
    }
    const double b = test.border;
    // The border is a fraction of the radius for R, but the angles need degrees: b = 0.2 fades
    // over 18 degrees beyond each bound.
    const double a = 90.0 * b;
    double radial = 1.0;
    // The fade lies outside the shell, inwards from rMin and outwards from rMax, so the shell
    // itself keeps factor 1. With rMax = 1 and b = 0.2, R = 1.1 gives 1 - 0.1 / 0.2 = 0.5.
    if (test.rMin > 0) {
        if (R < test.rMin * (1.0 - b)) {
            radial = 0.0;
        } else if (R < test.rMin) {
            radial = 1.0 - (test.rMin - R) / (b * test.rMin);
        }
    }
    if (test.rMax > 0) {
        if (R > test.rMax * (1.0 + b)) {
            radial *= 0.0;
        } else if (R > test.rMax) {
            radial *= 1.0 - (R - test.rMax) / (b * test.rMax);
        }
    }
    const double elevation = allTheta ? 1.0 : SoftAngleFactor(theta, test.thetaMin, test.thetaMax, a);
    const double azimuth = allPhi ? 1.0 : SoftAngleFactor(phi, test.phiMin, test.phiMax, a);
    // A particle in two soft zones fades by both: 0.5 in radius and 0.5 in azimuth give 0.25.
    return static_cast<float>(radial * elevation * azimuth);
}

// The region factor of one region type; `edge` is the soft zone's edge (unused when hard).
template <std::uint32_t Region>
inline float RegionFactor(const BooleanRegionTest& test, bool hard, double edge, float u, float v, float w) {
    // The wedge does its own hard and soft tests, since its border scales with its radii and
    // bounds.
    if constexpr (Region == REGION_WEDGE) {
        return WedgeFactor(test, u, v, w);
    } else if (hard) {
        // Strict comparisons: a point on the surface is outside.
        if constexpr (Region == REGION_PLANE) return w < 0.0f ? 1.0f : 0.0f;
        // 0.25 is the square of the radius 0.5, which saves the square root.
        if constexpr (Region == REGION_SPHERE) return u * u + v * v + w * w < 0.25f ? 1.0f : 0.0f;
        if constexpr (Region == REGION_CYLINDER) return (u * u + v * v < 0.25f && w > -0.5f && w < 0.5f) ? 1.0f : 0.0f;
        return (u > -0.5f && u < 0.5f && v > -0.5f && v < 0.5f && w > -0.5f && w < 0.5f) ? 1.0f : 0.0f;
    } else {
        const float b = test.border;
        // The plane's fade is b wide, not b / 2 as for the box: w = 0.05 with b = 0.2 gives 0.75.
        if constexpr (Region == REGION_PLANE) return w > b ? 0.0f : w > 0.0f ? 1.0f - w / b : 1.0f;
        if constexpr (Region == REGION_SPHERE) return RadialFactor(std::sqrt(u * u + v * v + w * w), b, edge);
        if constexpr (Region == REGION_CYLINDER) return RadialFactor(std::sqrt(u * u + v * v), b, edge) * BoxAxisFactor(w, b, edge);
        return BoxAxisFactor(u, b, edge) * BoxAxisFactor(v, b, edge) * BoxAxisFactor(w, b, edge);
    }
}

// One slice of records, the region and the matrix form fixed, so the loop carries no
// per-particle dispatch.
template <std::uint32_t Region, bool Diagonal>
void ApplyRegion(const BooleanRegionTest& test, const SortKey* records, const float* positions, float* weights,
                 std::int64_t first, std::int64_t end) {
    // The matrix is stored column by column, with the translation in m[12] to m[14].
    const float* m = test.matrix;
    // Hard tests (the wedge's too) give 0 or 1: Add then sets inside particles to 1.
    const bool hard = test.border == 0.0f;
    const double edge = SoftZoneEdge(test.border);
    const std::uint32_t op = test.op;
    for (std::int64_t r = first; r < end; ++r) {
        // Positions are looked up by the particle index in the record, weights by the record's own
        // place r. Mixing the two would give weights to the wrong particles.
        const float* p = positions + 3 * static_cast<std::int64_t>(records[r].index);
        float u, v, w;
        if constexpr (Diagonal) {
            u = m[0] * p[0] + m[12];
            v = m[5] * p[1] + m[13];
            w = m[10] * p[2] + m[14];
        } else {
            u = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
            v = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
            w = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
        }
        const float f = RegionFactor<Region>(test, hard, edge, u, v, w);
        float& weight = weights[r];
        // With a soft border, weight 0.8 and f = 0.25, intersection leaves 0.2, difference 0.6,
        // and adding gives 1 because 1.05 is capped. Another operator number leaves the weight
        // alone.
        if (op == BOOLEAN_INTERSECT) {
            weight *= f;
        } else if (op == BOOLEAN_DIFFERENCE) {
            weight *= 1.0f - f;
        } else if (op == BOOLEAN_ADD) {
            weight = hard ? (f > 0.0f ? 1.0f : weight) : std::min(1.0f, weight + f);
        }
    }
}

// Turns the run-time diagonal flag into a template argument once per slice.
template <std::uint32_t Region>
void ApplyRegionSlice(const BooleanRegionTest& test, const SortKey* records, const float* positions, float* weights,
                      std::int64_t first, std::int64_t end) {
    if (test.diagonalOnly) {
        ApplyRegion<Region, true>(test, records, positions, weights, first, end);
    } else {
        ApplyRegion<Region, false>(test, records, positions, weights, first, end);
    }
}

}  // namespace

// Tests a single point with the same RegionFactor as the loop. The point must already be in region
// coordinates, as the matrix is not applied here. An unlisted region number counts as a box, as it
// does in Apply.
float BooleanRegionTest::Factor(float u, float v, float w) const {
    if (empty) return 0.0f;
    const bool hard = border == 0.0f;
    const double edge = SoftZoneEdge(border);
    switch (region) {
    case REGION_PLANE: return RegionFactor<REGION_PLANE>(*this, hard, edge, u, v, w);
    case REGION_SPHERE: return RegionFactor<REGION_SPHERE>(*this, hard, edge, u, v, w);
    case REGION_CYLINDER: return RegionFactor<REGION_CYLINDER>(*this, hard, edge, u, v, w);
    case REGION_WEDGE: return RegionFactor<REGION_WEDGE>(*this, hard, edge, u, v, w);
    default: return RegionFactor<REGION_BOX>(*this, hard, edge, u, v, w);
    }
}

void BooleanRegionTest::Apply(const SortKey* records, const float* positions, float* weights, std::int64_t first,
                              std::int64_t end) const {
    if (empty) {
        // Every factor is 0: only an intersection changes the weights.
        if (op == BOOLEAN_INTERSECT) std::fill(weights + first, weights + end, 0.0f);
        return;
    }
    switch (region) {
    case REGION_PLANE: ApplyRegionSlice<REGION_PLANE>(*this, records, positions, weights, first, end); break;
    case REGION_SPHERE: ApplyRegionSlice<REGION_SPHERE>(*this, records, positions, weights, first, end); break;
    case REGION_CYLINDER: ApplyRegionSlice<REGION_CYLINDER>(*this, records, positions, weights, first, end); break;
    case REGION_WEDGE: ApplyRegionSlice<REGION_WEDGE>(*this, records, positions, weights, first, end); break;
    default: ApplyRegionSlice<REGION_BOX>(*this, records, positions, weights, first, end); break;
    }
}

// The defaults intersect with a box and a border of 0.01, so a new filter already gives soft
// weights. The wedge's default R min of 0 leaves its inner bound off.
FilterBooleanData_cls::FilterBooleanData_cls() : FilterData_cls(FILTER_BOOLEAN) {
    config.Add(OperatorType, "OperatorType=", "0");
    config.Add(RegionType, "RegionType=", "0");
    config.Add(BorderFactor, "BorderFactor=", "0.01");
    config.Add(WedgeR, "WedgeR=", "0 1");
    config.Add(WedgeTheta, "WedgeTheta=", "-90 90");
    config.Add(WedgePhi, "WedgePhi=", "0 360");
    // Any change of the region's tracks makes the next sort redo the visibility pass.
    rootGroup->AddResortFlag();
}

FilterBoolean_cls::FilterBoolean_cls(FilterCtrl* ownerList)
    : FilterBase_cls(ownerList, FILTER_BOOLEAN, std::make_unique<FilterBooleanData_cls>()) {}

BooleanRegionTest FilterBoolean_cls::RegionTest(double t) const {
    const FilterBooleanData_cls& d = Data();
    BooleanRegionTest test;
    std::uint8_t rotated = 0;
    // On a false result Factor and Apply return before they use the matrix.
    test.empty = !GetRegionMatrix(test.matrix, rotated, t);
    // Decided by the matrix, not by the filter's own rotation: a turned pose from elsewhere
    // must turn the region too.
    const float* m = test.matrix;
    // The terms are compared with exactly 0, so even a slight turn takes the full form; the
    // diagonal form would drop those terms.
    test.diagonalOnly = m[1] == 0 && m[2] == 0 && m[4] == 0 && m[6] == 0 && m[8] == 0 && m[9] == 0;
    test.op = d.OperatorType.value;
    test.region = d.RegionType.value;
    test.border = d.BorderFactor.value;
    test.rMin = d.WedgeR.values[0];
    test.rMax = d.WedgeR.values[1];
    test.thetaMin = d.WedgeTheta.values[0];
    test.thetaMax = d.WedgeTheta.values[1];
    test.phiMin = d.WedgePhi.values[0];
    test.phiMax = d.WedgePhi.values[1];
    return test;
}

void FilterBoolean_cls::Apply(const SortKey* records, const float* positions, std::int32_t count, float* weights,
                              double t) const {
    if (!Data().FilterValid.value || count <= 0) return;
    const BooleanRegionTest test = RegionTest(t);
    // An operator no panel offers (a hand-edited project) leaves the weights as they are.
    if (test.op > BOOLEAN_ADD) return;
    // A slice writes weights only within its own first..end, so slices that do not overlap need no
    // lock.
    RunFrameWorkers(count, [&](std::int64_t first, std::int64_t end, std::int32_t) {
        test.Apply(records, positions, weights, first, end);
    });
}

// The casts in these jobs are unchecked, so they must be given filters of this kind only.
FilterKindJobs BooleanKindJobs() {
    FilterKindJobs jobs;
    jobs.makeData = [] { return std::unique_ptr<FilterData_cls>(std::make_unique<FilterBooleanData_cls>()); };
    jobs.makeFilter = [](FilterCtrl* owner) { return std::unique_ptr<FilterBase_cls>(std::make_unique<FilterBoolean_cls>(owner)); };
    jobs.applyVisibility = [](FilterBase_cls& filter, const VisibilityRecords& input, float* weights) {
        static_cast<FilterBoolean_cls&>(filter).Apply(input.records, input.positions, input.recordCount, weights,
                                                      input.time);
    };
    // The items, then the region matrix at the time ("%f" each).
    jobs.visibilitySignature = [](const FilterBase_cls& filter, double time) {
        // The matrix is part of the text because key-framed motion can move the region while the
        // items stay the same.
        std::string signature = filter.GetData()->config.ItemsText();
        float matrix[16];
        std::uint8_t rotated = 0;
        filter.GetRegionMatrix(matrix, rotated, time);
        for (float value : matrix) signature += numfmt::Float(value);
        return signature;
    };
    // A value that is not a number counts as not 0.
    jobs.softWeights = [](const FilterBase_cls& filter) {
        // Must agree with the border == 0 test that chooses the hard branch.
        return static_cast<const FilterBoolean_cls&>(filter).Data().BorderFactor.value != 0.0f;
    };
    return jobs;
}
