#include "filters/FilterFactory.h"

#include "filters/FilterBoolean.h"
#include "filters/FilterDataBox.h"
#include "filters/FilterObject.h"
#include "filters/FilterGrid.h"
#include "filters/FilterText.h"
#include "filters/FilterFog.h"
#include "filters/FilterFiltering.h"
#include "filters/FilterCopy.h"
#include "filters/FilterStick.h"
#include "filters/FilterBG.h"
#include "filters/FilterPeriodic.h"
#include "filters/FilterBoxCulling.h"
#include "filters/FilterAnalytics.h"
#include "filters/FilterLocus.h"
#include "filters/FilterInfo.h"
#include "filters/FilterOverlay.h"

std::unique_ptr<FilterBase_cls> MakeFilter(int kind, FilterCtrl* owner) {
    switch (kind) {
    case FILTER_BOOLEAN: return std::make_unique<FilterBoolean_cls>(owner);
    case FILTER_DATABOX: return std::make_unique<FilterDataBox_cls>(owner);
    case FILTER_OBJECT: return std::make_unique<FilterObject_cls>(owner);
    case FILTER_GRID: return std::make_unique<FilterGrid_cls>(owner);
    case FILTER_TEXT: return std::make_unique<FilterText_cls>(owner);
    case FILTER_FOG: return std::make_unique<FilterFog_cls>(owner);
    case FILTER_FILTERING: return std::make_unique<FilterFiltering_cls>(owner);
    case FILTER_COPY: return std::make_unique<FilterCopy_cls>(owner);
    case FILTER_STICK: return std::make_unique<FilterStick_cls>(owner);
    case FILTER_BG: return std::make_unique<FilterBG_cls>(owner);
    case FILTER_PERIODIC: return std::make_unique<FilterPeriodic_cls>(owner);
    case FILTER_BOX_CULLING: return std::make_unique<FilterBoxCulling_cls>(owner);
    case FILTER_ANALYTICS: return std::make_unique<FilterAnalytics_cls>(owner);
    case FILTER_LOCUS: return std::make_unique<FilterLocus_cls>(owner);
    case FILTER_INFO: return std::make_unique<FilterInfo_cls>(owner);
    case FILTER_OVERLAY: return std::make_unique<FilterOverlay_cls>(owner);
    default: return nullptr;
    }
}

std::unique_ptr<FilterData_cls> MakeFilterData(int kind) {
    switch (kind) {
    case FILTER_BOOLEAN: return std::make_unique<FilterBooleanData_cls>();
    case FILTER_DATABOX: return std::make_unique<FilterDataBoxData_cls>();
    case FILTER_OBJECT: return std::make_unique<FilterObjectData_cls>();
    case FILTER_GRID: return std::make_unique<FilterGridData_cls>();
    case FILTER_TEXT: return std::make_unique<FilterTextData_cls>();
    case FILTER_FOG: return std::make_unique<FilterFogData_cls>();
    case FILTER_FILTERING: return std::make_unique<FilterFilteringData_cls>();
    case FILTER_COPY: return std::make_unique<FilterCopyData_cls>();
    case FILTER_STICK: return std::make_unique<FilterStickData_cls>();
    case FILTER_BG: return std::make_unique<FilterBGData_cls>();
    case FILTER_PERIODIC: return std::make_unique<FilterPeriodicData_cls>();
    case FILTER_BOX_CULLING: return std::make_unique<FilterBoxCullingData_cls>();
    case FILTER_ANALYTICS: return std::make_unique<FilterAnalyticsData_cls>();
    case FILTER_LOCUS: return std::make_unique<FilterLocusData_cls>();
    case FILTER_INFO: return std::make_unique<FilterInfoData_cls>();
    case FILTER_OVERLAY: return std::make_unique<FilterOverlayData_cls>();
    default: return nullptr;
    }
}
