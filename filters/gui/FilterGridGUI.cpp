/*
 * Lets the user edit a Grid filter through entries bound to the fields of its data. Build lays out
 * the rows and remembers their item indices; UpdateRows uses those indices to show the rows that
 * fit the current switches and fold state. A changed check box reaches UpdateRows through OnHook6,
 * so visibility is decided in one place. The function at the end hands the panel and drawing
 * makers to the kind table.
 */
#include "filters/gui/FilterGridGUI.h"
#include "filters/gui/FilterKindGUI.h"

#include <wx/translation.h>

#include "filters/FilterGrid.h"
#include "filters/gui/FilterPanelPain.h"
#include "filters/gui/FilterGridGL.h"
#include "render/gui/ColorCurveBtn.h"
#include "widgets/MultiInputPanel.h"

namespace {
// Equal to the control width Build sets for the "Min/Max/Num" row; the two have to change
// together.
constexpr int kRangeEntryWidth = 60;
}  // namespace

void FilterGridGUI_cls::Build() {
    auto& grid = static_cast<FilterGridData_cls&>(*filter->GetData());
    BuildHeader(page, wxString::FromUTF8(grid.FilterName.valueText), 0);
    form->labelWidth = 80;
    typeItem = AddTranslatedChoice(
        *form, &grid.GridType.value,
        TranslatedTexts({"Cartesian(x-y)", "Cartesian(y-z)", "Cartesian(x-z)", "Cubic", "Circle", "Spherical"}),
        "Grid Type");

    // Kept because the check boxes and range entries below use widths of their own; the text and
    // colour items get this one back.
    const int entryWidth = form->controlWidth;
    form->controlWidth = 90;
    form->AddRow(3, wxEmptyString);
    checkItems.push_back(form->AddItem(KindCheck, &grid.GridCoord.value, wxGetTranslation("Coordinate")));
    checkItems.push_back(form->AddItem(KindCheck, &grid.GridAxis.value, wxGetTranslation("Axis")));
    checkItems.push_back(form->AddItem(KindCheck, &grid.GridUseString.value, wxGetTranslation("Text Input")));

    form->labelWidth = 90;
    // Each axis label pair is given by address, so the entries edit the data's strings directly.
    const struct {
        const char* axis;
        std::string* min;
        std::string* max;
    } axes[3] = {{"(X)", &grid.GridAxisXMin.valueText, &grid.GridAxisXMax.valueText},
                 {"(Y)", &grid.GridAxisYMin.valueText, &grid.GridAxisYMax.valueText},
                 {"(Z)", &grid.GridAxisZMin.valueText, &grid.GridAxisZMax.valueText}};
    for (const auto& axis : axes) {
        // The index kept is the row header's, which is what UpdateRows passes to ShowItem for the
        // whole row.
        axisRows.push_back(form->AddRow(2, wxString::Format("%s%s", wxGetTranslation("Axis"), axis.axis)));
        form->AddItem(KindText, axis.min, wxEmptyString);
        form->AddItem(KindText, axis.max, wxEmptyString);
    }

    // Typed ranges are written as they are; the ranges follow at the next paint.
    form->controlWidth = entryWidth;
    form->undoMode = UndoDirect;
    stringItem = form->AddItem(KindText, &grid.GridString.valueText, wxGetTranslation("Text Input"));
    form->undoMode = UndoFilterSteps;

    minMaxRow = form->AddRow(3, wxGetTranslation("Min/Max/Num"));
    form->controlWidth = 60;
    form->AddItem(KindFloatText, &grid.GridMin.value, wxEmptyString);
    form->AddItem(KindFloatText, &grid.GridMax.value, wxEmptyString);
    form->AddItem(KindIntText, &grid.GridLineNum.value, wxEmptyString);

    form->controlWidth = entryWidth;
    // The button edits the filter's first colour curve, so colorParams must hold at least one
    // entry by now.
    colorItem = form->AddItem(KindWindow, new ColorCurveBtn_cls(form, grid.colorParams.front().get(), true, false, false),
                              wxGetTranslation("Color"));
    form->Build();
    // The range entries keep their 60 pixels, so the row fits the page beside its label; a
    // longer number scrolls inside its entry. They keep the height they were made with: a
    // height left to the toolkit is its own taller entry height once the page is shown.
    for (int entry = minMaxRow + 1; entry <= minMaxRow + 3; ++entry) {
        if (wxWindow* control = form->Item(entry).GetControl()) {
            control->SetInitialSize(wxSize(kRangeEntryWidth, control->GetSize().y));
        }
    }
    // Needed after the loop, since the sizes were changed once the form had already been built.
    form->Layout();
    RegisterHooks(form);
    for (const int check : checkItems) form->AddHook(this, &HookItem_cls::OnHook6, HookCheckChanged, check);
    // Comes last because it needs the indices of the finished rows; until then rows are shown
    // regardless of the switches.
    UpdateRows();
}

// The text entry and the "Min/Max/Num" row exclude each other: unfolded with text input on, the
// first shows and the second hides. Folded, both hide, as do the axis rows. The bracketing calls
// keep this to one relayout, and none if nothing changed.
void FilterGridGUI_cls::UpdateRows() {
    if (!form) return;
    const auto& grid = static_cast<const FilterGridData_cls&>(*filter->GetData());
    const bool open = form->shown;
    BeginRowUpdate();
    form->ShowItem(stringItem, open && grid.GridUseString.value);
    form->ShowItem(minMaxRow, open && !grid.GridUseString.value);
    for (const int row : axisRows) form->ShowItem(row, open && grid.GridAxis.value);
    EndRowUpdate();
}

// Which box changed does not matter, because UpdateRows reads the switches afresh.
void FilterGridGUI_cls::OnHook6(std::int32_t, void*) { UpdateRows(); }

FilterKindGUIJobs GridKindGUIJobs() {
    FilterKindGUIJobs jobs;
    jobs.makePanel = [](FilterBase_cls& filter, FilterPanelPain_cls* page) {
        return std::unique_ptr<FilterGUI_cls>(std::make_unique<FilterGridGUI_cls>(filter, page));
    };
    jobs.makeDrawing = MakeGridDrawing;
    return jobs;
}
