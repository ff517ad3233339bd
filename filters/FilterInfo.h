#pragma once
// The Info filter: a label with the particle's index or ID next to every visible particle
// its list names ("all": every one), queued with the view's label pass.
#include <cstdint>
#include <memory>
#include <string>

#include "filters/FilterBase.h"
#include "filters/FilterKind.h"
#include "filters/ParserNumeric.h"

struct SortKey;

class FilterInfoData_cls : public FilterData_cls {
public:
    FilterInfoData_cls();

    ConfItemUINT_cls IndexType;   // "IndexType=": 0 particle index, 1 particle ID
    ConfItemSTR_cls InfoString;   // "InfoString=": the list, or exactly "all"
};

class FilterInfo_cls : public FilterBase_cls {
public:
    explicit FilterInfo_cls(FilterCtrl* ownerList);

    FilterInfoData_cls& Data() const { return static_cast<FilterInfoData_cls&>(*data); }

    // The list of "InfoString=", parsed again when the text changed.
    std::shared_ptr<const ParticleList> BuildMask();
    // One label per listed particle among the visible records: its ID in ID mode (64-bit
    // IDs first) when the frame has IDs, else its index. Nothing while "FilterValid=" is off.
    // False when the sink wanted no more.
    bool Draw(const SortKey* records, const float* positions, const std::int32_t* ids32, const std::int64_t* ids64,
              std::int32_t particleCount, std::int32_t recordCount, const InfoLabelSink& addTag);

    ParserNumeric_cls parser;
};
