#pragma once
// The Filtering filter: the particles a list names (by index in the frame or by ID) shown
// alone, hidden or forced visible in the visibility pass.
#include <cstdint>
#include <memory>

#include "filters/FilterBase.h"
#include "filters/ParserNumeric.h"

struct SortKey;

enum FilteringMode : std::uint32_t { FILTERING_SHOW = 0, FILTERING_HIDE = 1, FILTERING_FORCE = 2 };

class FilterFilteringData_cls : public FilterData_cls {
public:
    FilterFilteringData_cls();

    ConfItemUINT_cls FilteringType;    // "FilteringType=": 0 show, 1 hide, 2 force
    ConfItemUINT_cls IndexType;        // "IndexType=": 0 particle index, 1 particle ID
    ConfItemSTR_cls FilteringString;   // "FilteringString=": the list
};

class FilterFiltering_cls : public FilterBase_cls {
public:
    explicit FilterFiltering_cls(FilterCtrl* ownerList);

    FilterFilteringData_cls& Data() const { return static_cast<FilterFilteringData_cls&>(*data); }

    // The list of "FilteringString=", parsed again when the text changed.
    std::shared_ptr<const ParticleList> BuildMask();
    // The weights of `count` records changed by whether each record's key is listed;
    // nothing while "FilterValid=" is off, or in ID mode on a frame without IDs.
    void Apply(const SortKey* records, std::int32_t particleCount, std::int32_t count, float* weights,
               const std::int32_t* ids32, const std::int64_t* ids64);

    ParserNumeric_cls parser;
};
