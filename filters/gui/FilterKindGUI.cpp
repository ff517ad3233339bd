#include "filters/gui/FilterKindGUI.h"

#include <array>
#include <cstddef>

#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterDrawing.h"
#include "filters/FilterKind.h"
#include "filters/gui/FilterGL.h"
#include "filters/gui/FilterGUI.h"

// Each kind's GUI row, in its own panel file.
FilterKindGUIJobs BooleanKindGUIJobs();
FilterKindGUIJobs DataBoxKindGUIJobs();
FilterKindGUIJobs ObjectKindGUIJobs();
FilterKindGUIJobs GridKindGUIJobs();
FilterKindGUIJobs TextKindGUIJobs();
FilterKindGUIJobs FogKindGUIJobs();
FilterKindGUIJobs FilteringKindGUIJobs();
FilterKindGUIJobs CopyKindGUIJobs();
FilterKindGUIJobs StickKindGUIJobs();
FilterKindGUIJobs BGKindGUIJobs();
FilterKindGUIJobs PeriodicKindGUIJobs();
FilterKindGUIJobs BoxCullingKindGUIJobs();
FilterKindGUIJobs AnalyticsKindGUIJobs();
FilterKindGUIJobs LocusKindGUIJobs();
FilterKindGUIJobs InfoKindGUIJobs();
FilterKindGUIJobs OverlayKindGUIJobs();

const FilterKindGUIJobs& KindGUIJobs(int kind) {
    static const std::array<FilterKindGUIJobs, kFilterKindCount> rows = {
        BooleanKindGUIJobs(),
        DataBoxKindGUIJobs(),
        ObjectKindGUIJobs(),
        GridKindGUIJobs(),
        TextKindGUIJobs(),
        FogKindGUIJobs(),
        FilteringKindGUIJobs(),
        CopyKindGUIJobs(),
        StickKindGUIJobs(),
        BGKindGUIJobs(),
        PeriodicKindGUIJobs(),
        BoxCullingKindGUIJobs(),
        AnalyticsKindGUIJobs(),
        LocusKindGUIJobs(),
        InfoKindGUIJobs(),
        OverlayKindGUIJobs(),
    };
    static const FilterKindGUIJobs none;
    return IsFilterKind(kind) ? rows[static_cast<std::size_t>(kind)] : none;
}

std::unique_ptr<FilterGUI_cls> MakeFilterPanel(FilterBase_cls& filter, FilterPanelPain_cls* page) {
    const FilterKindGUIJobs& jobs = KindGUIJobs(filter.Kind());
    if (!jobs.makePanel) return nullptr;
    std::unique_ptr<FilterGUI_cls> panel = jobs.makePanel(filter, page);
    panel->Build();
    return panel;
}

void InstallFilterKindGUI() {
    SetFilterDrawingMaker([](FilterBase_cls& filter) {
        const FilterKindGUIJobs& jobs = KindGUIJobs(filter.Kind());
        return jobs.makeDrawing ? jobs.makeDrawing(filter) : std::unique_ptr<FilterDrawing>();
    });
    SetFilterHandlesDrawer(DrawFilterListHandles);
}
