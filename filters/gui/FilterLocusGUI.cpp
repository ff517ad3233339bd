/*
 * Lays out the controls that edit one Locus filter's data and keeps the visible rows in step with
 * the chosen list type. Build binds controls straight to fields of that data and keeps the item
 * and row numbers that UpdateRows later shows or hides. A new list type or a click on the fold
 * toggle comes back through a hook and ends in UpdateRows. The expression takes another path: a
 * modal dialog, then a pair of undo and redo commands instead of a bound control.
 */
#include "filters/gui/FilterLocusGUI.h"
#include "filters/gui/FilterKindGUI.h"

#include <wx/translation.h>

#include <algorithm>

#include "core/CommandItem.h"
#include "core/TextUtil.h"
#include "filters/FilterCommands.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterLocus.h"
#include "filters/gui/FilterLocusGL.h"
#include "filters/gui/FilterPanelPain.h"
#include "render/gui/ColorCurveBtn.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "widgets/ArtIds.h"
#include "widgets/BitmapPanel.h"
#include "widgets/MultiInputPanel.h"

namespace {

// Refresh flags of a new expression: attribute pages, views, time controls, filters.
constexpr RefreshFlags kLocusExpressionRefreshFlags =
    REFRESH_UPDATE_FILTERS | REFRESH_TIME_CONTROLS | REFRESH_REDRAW_VIEWS | REFRESH_ATTRIB_PAGES;

}  // namespace

void FilterLocusGUI_cls::Build() {
    auto& locus = static_cast<FilterLocusData_cls&>(*filter->GetData());
    BuildHeader(page, wxString::FromUTF8(locus.FilterName.valueText), 0);
    form->labelWidth = 80;
    // Kept because controlWidth is overwritten for each group of controls below and put back
    // before the transform rows and again at the end.
    const int entryWidth = form->controlWidth;
    // A page not laid out yet has no width: the controls keep a usable one.
    const int pageWidth = page ? page->GetClientSize().x : 0;
    // The lower bounds matter for narrow pages: a page 300 wide gives 142, 94 and 130 for the
    // three widths, while a width of 0 would give -8, -6 and -170 and gets 60, 50 and 40 instead.
    const int half = std::max((pageWidth - 12) / 2 - 2, 60);
    const int third = std::max((pageWidth - 12) / 3 - 2, 50);
    const int labelledEntry = std::max(pageWidth - form->labelWidth - 90, 40);

    form->controlWidth = half;
    form->AddRow(2, wxEmptyString);
    form->AddItem(KindCheck, &locus.LocusCheckBoundary.value, wxGetTranslation("Check Boundary"));
    form->AddItem(KindCheck, &locus.LocusAutoRelease.value, wxGetTranslation("Auto Release"));
    form->AddRow(2, wxEmptyString);
    form->AddItem(KindCheck, &locus.WorldCoord.value, wxGetTranslation("World"));
    form->AddItem(KindCheck, &locus.DataBoxCoord.value, wxGetTranslation("DataBox"));

    form->controlWidth = third;
    form->AddRow(3, wxEmptyString);
    // The order of the two texts matters: UpdateRows takes 0 as the string list and 1 as the
    // region.
    listTypeItem = form->AddChoice(&locus.LocusListType.value, 2, TranslatedTexts({"String Input", "Region"}),
                                   wxEmptyString);
    form->AddItem(KindCheck, &locus.LocusUseExpression.value, "Use Expression");
    form->controlWidth = -1;  // the button takes what the choice and the box leave of the line
    editorButton = form->AddButton(-1, wxGetTranslation("Editor"));

    form->controlWidth = 16;
    // As a wx child window the toggle belongs to the form, which destroys it; the member pointer
    // is for reading its state, not for deleting.
    regionToggle = new BitmapPanel_cls(form, kRegionFoldId, wxDefaultPosition, wxSize(12, 12));
    // UpdateRows reads state 0 as unfolded, so the open folder is added first.
    regionToggle->AddArt(wxART_OPEN_FOLDER);
    regionToggle->AddArt(wxART_CLOSE_FOLDER);
    regionToggle->sendButtonEvent = true;
    regionToggleItem = form->AddItem(KindWindow, regionToggle, wxEmptyString);
    form->BindButton(form, kRegionFoldId);
    form->controlWidth = entryWidth;

    transformRows = AddTransformRows(form, locus, {});
    timeIndexRow = form->AddRow(2, wxGetTranslation("Time Index"));
    form->controlWidth = labelledEntry;
    form->AddItem(KindIntText, &locus.LocusRegionIndex.value, wxEmptyString);
    form->controlWidth = 80;
    form->AddItem(KindCheck, &locus.LocusSearchIDNearBy.value, wxGetTranslation("Use ID"));
    listRow = form->AddRow(2, wxGetTranslation("String Input"));
    form->controlWidth = labelledEntry;
    form->AddItem(KindText, &locus.LocusString.valueText, wxEmptyString);
    form->controlWidth = 80;
    // This box and the one in the Time Index row are bound to the same value. With a list type of
    // 0 or 1, at most one of the two rows is shown.
    form->AddItem(KindCheck, &locus.LocusSearchIDNearBy.value, wxGetTranslation("Use ID"));

    form->AddRow(2, wxString::Format("%s/%s", wxGetTranslation("Length"), wxGetTranslation("Modes")));
    form->controlWidth = std::max((pageWidth - form->labelWidth - 12) / 2 - 2, 40);
    form->AddChoice(&locus.LocusBlendType.value, 2, TranslatedTexts({"AlphaBlend", "Additive"}), wxEmptyString);
    form->AddItem(KindIntText, &locus.LocusLength.value, wxEmptyString);

    // front() needs at least one colour parameter in the data; the button edits that first one.
    colorButton = new ColorCurveBtn_cls(form, locus.colorParams.front().get(), true, false, false);
    // The button has no width of its own: it takes the row.
    form->controlWidth = -1;
    form->AddItem(KindWindow, colorButton, wxGetTranslation("Color"));
    form->controlWidth = entryWidth;
    form->Build();
    RegisterHooks(form);
    form->AddHook(this, &HookItem_cls::OnHook0, HookButton, editorButton);
    AddWindowButtonHook(form, &HookItem_cls::OnHook1, kRegionFoldId);
    form->AddHook(this, &HookItem_cls::OnHook6, HookChoiceEvent, listTypeItem);
    // Every row was added above whatever the list type is, so the ones that do not fit the stored
    // type are hidden here.
    UpdateRows();
}

// With type 1 and the toggle at state 0, the toggle, the transform rows and the time index show
// and the list row is hidden. With type 0 just the list row is left of these.
void FilterLocusGUI_cls::UpdateRows() {
    if (!form || !form->shown) return;
    const auto& locus = static_cast<const FilterLocusData_cls&>(*filter->GetData());
    const bool region = locus.LocusListType.value != 0;
    const bool open = region && regionToggle && regionToggle->state == 0;
    BeginRowUpdate();
    form->ShowItem(regionToggleItem, region);
    for (int row : transformRows) form->ShowItem(row, open);
    form->ShowItem(timeIndexRow, open);
    form->ShowItem(listRow, locus.LocusListType.value != 1);
    EndRowUpdate();
}

void FilterLocusGUI_cls::OnHook0(std::int32_t, void*) { EditExpression(); }

void FilterLocusGUI_cls::OnHook1(std::int32_t, void*) { UpdateRows(); }

void FilterLocusGUI_cls::OnHook6(std::int32_t, void*) { UpdateRows(); }

void FilterLocusGUI_cls::EditExpression() {
    FilterCtrl* owner = filter->owner;
    FilterLocusData_cls& locus = *static_cast<FilterLocus_cls*>(filter)->LocusData();
    const wxString help = "-----" + wxGetTranslation("Predefined Variables") + "\n" +
                          "flag = predefined flag (1 or 0)\n" + "x, y, z = particle position\n" +
                          "type = particle type\n" + "index = particle index\n" + "id = particle id\n" +
                          "value1 = particle value1\n" + "radius = particle radius\n" + "-----" +
                          wxGetTranslation("Return Value") + "\n" + "flag = whether to show locus\n";
    TextEntryDialogEX_cls dialog(static_cast<wxWindow*>(form), help,
                                 wxGetTranslation("Expression Editor"),
                                 wxString::FromUTF8(locus.LocusExpression.valueText), 1, 12);
    if (dialog.ShowModal() != wxID_OK) return;
    const std::string text = TrimRight(dialog.GetText().utf8_string());
    // The command names its target by text, so the address of the stored string is looked up as a
    // parameter name. Without an owner or a name the edit ends here and the data stays as it was.
    const std::string address = owner ? owner->CollectParamNames(&locus.LocusExpression.valueText) : std::string();
    if (address.empty()) return;
    // Nothing has been written yet: the second command still reads the old text for undo, and
    // RedoCommand then applies the first. Changing the data before this line would lose the old
    // text.
    PushCommand(std::make_unique<CommandFilterValue_cls>(owner, address, text, kLocusExpressionRefreshFlags),
                std::make_unique<CommandFilterValue_cls>(owner, address, locus.LocusExpression.valueText,
                                                         kLocusExpressionRefreshFlags));
    RedoCommand();
}

FilterKindGUIJobs LocusKindGUIJobs() {
    FilterKindGUIJobs jobs;
    jobs.makePanel = [](FilterBase_cls& filter, FilterPanelPain_cls* page) {
        return std::unique_ptr<FilterGUI_cls>(std::make_unique<FilterLocusGUI_cls>(filter, page));
    };
    jobs.makeDrawing = MakeLocusDrawing;
    return jobs;
}
