/*
 * Turns a filter's kind number into the matching panel object and has that panel fill itself in.
 * FilterPanelPain_cls::MakePanel calls it with itself as the page, and the caller owns the
 * returned panel. Each case only constructs; the one Build() call after the switch is virtual and
 * serves all kinds, so a new case needs no call of its own. Nothing is kept between calls.
 */
#include "filters/gui/FilterPanelFactory.h"

#include "filters/FilterBase.h"
#include "filters/FilterKind.h"
#include "filters/gui/FilterBooleanGUI.h"
#include "filters/gui/FilterDataBoxGUI.h"
#include "filters/gui/FilterObjectGUI.h"
#include "filters/gui/FilterGridGUI.h"
#include "filters/gui/FilterTextGUI.h"
#include "filters/gui/FilterFogGUI.h"
#include "filters/gui/FilterFilteringGUI.h"
#include "filters/gui/FilterCopyGUI.h"
#include "filters/gui/FilterStickGUI.h"
#include "filters/gui/FilterBGGUI.h"
#include "filters/gui/FilterPeriodicGUI.h"
#include "filters/gui/FilterBoxCullingGUI.h"
#include "filters/gui/FilterAnalyticsGUI.h"
#include "filters/gui/FilterLocusGUI.h"
#include "filters/gui/FilterInfoGUI.h"
#include "filters/gui/FilterOverlayGUI.h"

// The kind's panel gets both the filter and the page at construction, since Build() reads the
// filter's data and creates the form on that page.
std::unique_ptr<FilterGUI_cls> MakeFilterPanel(FilterBase_cls& filter, FilterPanelPain_cls* page) {
    std::unique_ptr<FilterGUI_cls> panel;
    switch (filter.Kind()) {
    case FILTER_BOOLEAN: panel = std::make_unique<FilterBooleanGUI_cls>(filter, page); break;
    case FILTER_DATABOX: panel = std::make_unique<FilterDataBoxGUI_cls>(filter, page); break;
    case FILTER_OBJECT: panel = std::make_unique<FilterObjectGUI_cls>(filter, page); break;
    case FILTER_GRID: panel = std::make_unique<FilterGridGUI_cls>(filter, page); break;
    case FILTER_TEXT: panel = std::make_unique<FilterTextGUI_cls>(filter, page); break;
    case FILTER_FOG: panel = std::make_unique<FilterFogGUI_cls>(filter, page); break;
    case FILTER_FILTERING: panel = std::make_unique<FilterFilteringGUI_cls>(filter, page); break;
    case FILTER_COPY: panel = std::make_unique<FilterCopyGUI_cls>(filter, page); break;
    case FILTER_STICK: panel = std::make_unique<FilterStickGUI_cls>(filter, page); break;
    case FILTER_BG: panel = std::make_unique<FilterBGGUI_cls>(filter, page); break;
    case FILTER_PERIODIC: panel = std::make_unique<FilterPeriodicGUI_cls>(filter, page); break;
    case FILTER_BOX_CULLING: panel = std::make_unique<FilterBoxCullingGUI_cls>(filter, page); break;
    case FILTER_ANALYTICS: panel = std::make_unique<FilterAnalyticsGUI_cls>(filter, page); break;
    case FILTER_LOCUS: panel = std::make_unique<FilterLocusGUI_cls>(filter, page); break;
    case FILTER_INFO: panel = std::make_unique<FilterInfoGUI_cls>(filter, page); break;
    case FILTER_OVERLAY: panel = std::make_unique<FilterOverlayGUI_cls>(filter, page); break;
    // An unlisted kind leaves here, before the Build() call that would dereference a null panel.
    // Callers have to expect null.
    default: return nullptr;
    }
    panel->Build();
    return panel;
}
