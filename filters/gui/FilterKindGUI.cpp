/*
 * Maps a filter's kind number to the functions that make its panel and its OpenGL drawing. The
 * table is expanded from the shared kind list, so a new kind there needs its own jobs function to
 * link. Installation passes both drawing hooks to the filter side.
 */
#include "filters/gui/FilterKindGUI.h"

#include <array>
#include <cstddef>

#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterDrawing.h"
#include "filters/FilterKind.h"
#include "filters/gui/FilterGL.h"
#include "filters/gui/FilterGUI.h"

// Each kind's GUI row, in its own panel files.
#define TV3_FILTER_KIND_GUI_JOBS_DECLARATION(name, ...) FilterKindGUIJobs name##KindGUIJobs();
TV3_FILTER_KINDS(TV3_FILTER_KIND_GUI_JOBS_DECLARATION)
#undef TV3_FILTER_KIND_GUI_JOBS_DECLARATION

const FilterKindGUIJobs& KindGUIJobs(int kind) {
#define TV3_FILTER_KIND_GUI_JOBS_ROW(name, ...) name##KindGUIJobs(),
    // Filled once, at the first call, in the order of the kind list; a kind's number must equal
    // its position there.
    static const std::array<FilterKindGUIJobs, kFilterKindCount> rows = {TV3_FILTER_KINDS(TV3_FILTER_KIND_GUI_JOBS_ROW)};
#undef TV3_FILTER_KIND_GUI_JOBS_ROW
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
        // Looked up when a drawing is requested, not at installation.
        const FilterKindGUIJobs& jobs = KindGUIJobs(filter.Kind());
        return jobs.makeDrawing ? jobs.makeDrawing(filter) : std::unique_ptr<FilterDrawing>();
    });
    SetFilterHandlesDrawer(DrawFilterListHandles);
}
