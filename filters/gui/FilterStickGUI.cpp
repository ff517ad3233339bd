/*
 * Builds the stick panel and keeps its visible rows in step with the chosen type and calculation
 * mode. Build() stores the row and item numbers that the form returns, and UpdateRows() later uses
 * them to show, hide or enable those rows. A choice event leads through OnHook6 to UpdateRows(),
 * and the ".." button through OnHook0 to the file dialog and UseBondFile(). A new path is written
 * through the command history and not directly, so that it can be undone.
 */
#include "filters/gui/FilterStickGUI.h"
#include "filters/gui/FilterKindGUI.h"

#include <wx/translation.h>

#include <algorithm>

#include "core/CommandItem.h"
#include "filters/FilterCommands.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterStick.h"
#include "filters/gui/FilterStickGL.h"
#include "filters/gui/FilterPanelPain.h"
#include "render/ColorCurve.h"
#include "data/SnapFrame.h"
#include "render/ParticleDrawer.h"
#include "render/gui/ColorCurveBtn.h"
#include "widgets/MessageBox.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MultiInputPanel.h"

namespace {

// Refresh flags of a new bond file: views, filter panels.
constexpr RefreshFlags kBondFileRefreshFlags = REFRESH_UPDATE_FILTERS | REFRESH_REDRAW_VIEWS;
// The form's usual entry width: the header's 24 is its check box's alone.
constexpr int kEntryWidth = 80;

}  // namespace

// Adds every row whatever the current choices are; visibility is settled afterwards by
// UpdateRows(). The entries are bound to the filter data by address, so that data has to outlive
// the form.
void FilterStickGUI_cls::Build() {
    auto& stick = static_cast<FilterStickData_cls&>(*filter->GetData());
    BuildHeader(page, wxString::FromUTF8(stick.FilterName.valueText), 0);
    const int savedControlWidth = kEntryWidth;
    form->controlWidth = kEntryWidth;
    form->labelWidth = 95;
    form->AddRow(2, wxGetTranslation("Type/Calc"));
    form->AddChoice(&stick.StickType.value, 2, TranslatedTexts({"Line", "Cylinder"}), wxEmptyString);
    form->AddChoice(&stick.CalcType.value, 2, TranslatedTexts({"Load File", "Calculate"}), wxEmptyString);
    radiusRow = form->AddValueSlider(KindFloatText, &stick.StickRadius.value, wxGetTranslation("Radius"), -2, -2);
    form->SetItemRange(-1, 0, 300, 100);
    widthRow = form->AddValueSlider(KindIntText, &stick.StickWidth.value, wxGetTranslation("Line Width"), -2, -2);
    form->SetItemRange(-1, 1, 20, 1);
    critTypeItem = AddTranslatedChoice(*form, &stick.CritType.value,
                                       TranslatedTexts({"Step", "Ramp", "Step between A and B"}), "Calculate Type");
    critRow = form->AddRow(2, wxGetTranslation("Crit A/B"));
    form->AddItem(KindFloatText, &stick.CritA.value, wxEmptyString);
    critBItem = form->AddItem(KindFloatText, &stick.CritB.value, wxEmptyString);
    connectionItem = AddTranslatedChoice(*form, &stick.SpecType.value,
                                         TranslatedTexts({"Any Type", "Connect between A and B"}), "Connection");
    specRow = form->AddRow(2, wxGetTranslation("Spec A/B"));
    form->AddItem(KindIntText, &stick.SpecA.value, wxEmptyString);
    form->AddItem(KindIntText, &stick.SpecB.value, wxEmptyString);
    fileRow = form->AddRow(2, wxEmptyString);
    form->controlWidth = -1;  // the entry takes what the ".." button leaves of the line
    form->AddItem(KindText, &stick.StickPath.valueText, wxEmptyString);
    form->controlWidth = 30;
    selectButton = form->AddButton(-1, "..");
    form->controlWidth = savedControlWidth;
    form->AddRow(3, wxGetTranslation("Material"));
    form->controlWidth = -1;
    const char* const names[3] = {"Ambient", "Diffuse", "Specular"};
    // Bounded by the three names as well as by the parameters present, so a shorter colour list
    // just gives fewer buttons.
    for (std::size_t c = 0; c < 3 && c < stick.colorParams.size(); ++c) {
        auto* button = new ColorCurveBtn_cls(form, stick.colorParams[c].get(), true, false, false);
        button->SetToolTip(names[c]);
        form->AddItem(KindWindow, button, wxEmptyString);
    }
    form->controlWidth = savedControlWidth;
    form->Build();
    RegisterHooks(form);
    form->AddHook(this, &HookItem_cls::OnHook6, HookChoiceEvent, -1);
    form->AddHook(this, &HookItem_cls::OnHook0, HookButton, selectButton);
    // Comes last because it needs the stored row numbers and a built form to act on.
    UpdateRows();
}

// Shows only the rows that matter for the current choices. For example, STICK_LINE with a
// calculated list and SpecType 0 shows the line width, both criterion rows and the connection, and
// hides the radius, the file and the Spec A/B row.
void FilterStickGUI_cls::UpdateRows() {
    // Without a shown form nothing is touched, so a folded panel keeps its rows as they are until
    // the next call.
    if (!form || !form->shown) return;
    const auto& stick = static_cast<const FilterStickData_cls&>(*filter->GetData());
    // Any mode other than STICK_LOAD_FILE counts as calculating, so the file row and the search
    // rows are never shown together.
    const bool calculate = stick.CalcType.value != STICK_LOAD_FILE;
    BeginRowUpdate();
    form->ShowItem(radiusRow, stick.StickType.value != STICK_LINE);
    form->ShowItem(widthRow, stick.StickType.value == STICK_LINE);
    form->ShowItem(fileRow, !calculate);
    form->ShowItem(critTypeItem, calculate);
    form->ShowItem(critRow, calculate);
    form->ShowItem(connectionItem, calculate);
    // With criterion type 0, "Step", the second bound stays visible but cannot be edited.
    form->EnableItem(critBItem, stick.CritType.value != 0);
    // The type condition belongs to the search: hidden with it.
    form->ShowItem(specRow, calculate && stick.SpecType.value != 0);
    EndRowUpdate();
}

void FilterStickGUI_cls::OnHook6(std::int32_t, void*) { UpdateRows(); }

void FilterStickGUI_cls::OnHook0(std::int32_t, void*) { SelectBondFile(); }

void FilterStickGUI_cls::SelectBondFile() {
    FileDialogEX::SetMessage(wxGetTranslation("Select Mesh File"));
    FileDialogEX::SetWildcard("StickInfo (*.txt*;*.bond)|*.txt;*.txt.gz;*.bond");
    // Cancelling leaves the path and the undo history untouched.
    if (FileDialogEX::ShowModal() != wxID_OK) return;
    UseBondFile(FileDialogEX::GetPath().utf8_string());
}

// Records the new path and the old one as a command pair, then applies it. Without an owning list,
// or when the list finds no address for the value, it returns without changing anything.
void FilterStickGUI_cls::UseBondFile(const std::string& path) {
    auto& stick = static_cast<FilterStickData_cls&>(*filter->GetData());
    FilterCtrl* list = filter->owner;
    const std::string address = list ? list->CollectParamNames(&stick.StickPath.valueText) : std::string();
    if (address.empty()) return;
    // Addressed by "FilterName::Key": a step never holds a pointer into a filter that an
    // undo of its creation may free.
    PushCommand(std::make_unique<CommandFilterValue_cls>(list, address, path, kBondFileRefreshFlags),
                std::make_unique<CommandFilterValue_cls>(list, address, stick.StickPath.valueText,
                                                         kBondFileRefreshFlags));
    // The path changes here and not earlier: the undo command above has to read the old value from
    // the filter data before it is replaced.
    RedoCommand();
    // The user chose this file: what keeps it from being drawn is said now, not only in
    // the Log when the view reads it.
    if (stick.CalcType.value != STICK_LOAD_FILE) return;
    // With no displayed frame, -1 stands in for the particle count.
    const std::string problem = StickList_cls::BondFileProblem(path, DisplayedFrame ? DisplayedFrame->Count : -1);
    // The panel may have lost its form when its page was destroyed; the box then opens without a
    // parent.
    if (!problem.empty()) ShowInfoBox(form ? form->GetParent() : nullptr, wxString::FromUTF8(problem), wxGetTranslation("Stick"));
}

// makeDrawing can take MakeStickDrawing directly because its signature already fits, while the
// panel needs a lambda to convert to the base pointer.
FilterKindGUIJobs StickKindGUIJobs() {
    FilterKindGUIJobs jobs;
    jobs.makePanel = [](FilterBase_cls& filter, FilterPanelPain_cls* page) {
        return std::unique_ptr<FilterGUI_cls>(std::make_unique<FilterStickGUI_cls>(filter, page));
    };
    jobs.makeDrawing = MakeStickDrawing;
    return jobs;
}
