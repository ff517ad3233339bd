#pragma once
// The Periodic filter: every particle of the frame folded back into the periodic cell that
// the filter's translation and rotation place, before the frame is sorted and drawn.
#include <cstdint>
#include <memory>

#include "filters/FilterBase.h"

class FilterPeriodicData_cls : public FilterData_cls {
public:
    FilterPeriodicData_cls() : FilterData_cls(FILTER_PERIODIC) {}
};

class FilterPeriodic_cls : public FilterBase_cls {
public:
    explicit FilterPeriodic_cls(FilterCtrl* ownerList);

    // Wraps `count` positions (three floats each) in place into the cell of `boundary`
    // (the list's cell when null). Nothing while "FilterValid=" is off, without a cell, or
    // for a cell of zero length or volume.
    void Apply(float* positions, std::int64_t count, const PeriodicBoundary_cls* boundary = nullptr) const;
};
