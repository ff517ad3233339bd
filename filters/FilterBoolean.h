#pragma once
// The Boolean filter: weights of the visibility pass scaled, cleared or raised by whether a
// particle lies in a unit region (box, plane, sphere, cylinder, wedge) that the filter's
// key-framed transform places, turns and stretches; a soft border makes the weight fall off
// linearly. Several in a row combine as intersection, difference and union.
#include <cstdint>
#include <memory>

#include "core/ConfItemArray.h"
#include "filters/FilterBase.h"

struct SortKey;

enum BooleanOperator : std::uint32_t { BOOLEAN_INTERSECT = 0, BOOLEAN_DIFFERENCE = 1, BOOLEAN_ADD = 2 };
enum BooleanRegion : std::uint32_t {
    REGION_BOX = 0,
    REGION_PLANE = 1,
    REGION_SPHERE = 2,
    REGION_CYLINDER = 3,
    REGION_WEDGE = 4,
};

// Everything one pass over the weights needs, read once from the filter.
struct BooleanRegionTest {
    float matrix[16] = {};
    // Only the diagonal and the translation are used: the matrix has no other terms.
    bool diagonalOnly = true;
    // A scale of 0 on an axis: nothing is inside.
    bool empty = false;
    std::uint32_t op = BOOLEAN_INTERSECT;
    std::uint32_t region = REGION_BOX;
    float border = 0;
    float rMin = 0, rMax = 1, thetaMin = -90, thetaMax = 90, phiMin = 0, phiMax = 360;

    // The region factor of a point in unit-region coordinates: 1 inside, 0 outside, a
    // value between in a soft border.
    float Factor(float u, float v, float w) const;
    // The weights of records [first, end) changed by the operator.
    void Apply(const SortKey* records, const float* positions, float* weights, std::int64_t first,
               std::int64_t end) const;
};

class FilterBooleanData_cls : public FilterData_cls {
public:
    FilterBooleanData_cls();

    ConfItemUINT_cls OperatorType;         // "OperatorType="
    ConfItemUINT_cls RegionType;           // "RegionType="
    ConfItemFLOAT_cls BorderFactor;        // "BorderFactor="
    ConfItemFLOATARRAY_cls WedgeR;         // "WedgeR=": R min, R max
    ConfItemFLOATARRAY_cls WedgeTheta;     // "WedgeTheta=": elevation bounds, degrees
    ConfItemFLOATARRAY_cls WedgePhi;       // "WedgePhi=": azimuth bounds, degrees
};

class FilterBoolean_cls : public FilterBase_cls {
public:
    explicit FilterBoolean_cls(FilterCtrl* ownerList);

    FilterBooleanData_cls& Data() const { return static_cast<FilterBooleanData_cls&>(*data); }

    // The test at normalised time t as Apply uses it.
    BooleanRegionTest RegionTest(double t) const;
    // The weights of `count` records changed by the region at t, in slices over the
    // workers; nothing while "FilterValid=" is off or for an operator above 2.
    void Apply(const SortKey* records, const float* positions, std::int32_t count, float* weights, double t) const;
};
