/*
 * Finds the kind's row through KindJobs and calls its maker; a row that has no such maker gives
 * null rather than a call.
 */
#include "filters/FilterFactory.h"

#include "filters/FilterBase.h"
#include "filters/FilterData.h"
#include "filters/FilterKind.h"

std::unique_ptr<FilterBase_cls> MakeFilter(int kind, FilterCtrl* owner) {
    const FilterKindJobs& jobs = KindJobs(kind);
    return jobs.makeFilter ? jobs.makeFilter(owner) : nullptr;
}

std::unique_ptr<FilterData_cls> MakeFilterData(int kind) {
    const FilterKindJobs& jobs = KindJobs(kind);
    return jobs.makeData ? jobs.makeData() : nullptr;
}
