/*
 * Builds the Copy filter's form and runs the editor for its script. The ranges and check boxes are
 * bound straight to the filter's data, while the two buttons reach the panel as hooks: one posts
 * the periodic boundary command, the other opens the script editor. An accepted script goes
 * through the command history as a pair of redo and undo steps. The factories at the end make the
 * panel and the GL side for this filter kind.
 */
#include "filters/gui/FilterCopyGUI.h"
#include "filters/gui/FilterKindGUI.h"
#include "filters/gui/FilterCopyGL.h"

#include <wx/translation.h>

#include <algorithm>

#include "core/CommandItem.h"
#include "core/TextUtil.h"
#include "filters/FilterCommands.h"
#include "filters/FilterCopy.h"
#include "filters/FilterCtrl.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "filters/gui/FilterBoundaryButtons.h"
#include "filters/gui/FilterPanelPain.h"
#include "widgets/MultiInputPanel.h"

namespace {

// Refresh flags of a new Copy script: attribute pages, views, time controls, filters.
constexpr RefreshFlags kExpressionRefreshFlags =
    REFRESH_UPDATE_FILTERS | REFRESH_TIME_CONTROLS | REFRESH_REDRAW_VIEWS | REFRESH_ATTRIB_PAGES;

}  // namespace

void FilterCopyGUI_cls::Build() {
    auto& copy = static_cast<FilterCopyData_cls&>(*filter->GetData());
    BuildHeader(page, wxString::FromUTF8(copy.FilterName.valueText), 0);
    form->labelWidth = 80;
    // The range entries get half of what the label leaves, and the old width is put back after
    // them for the check boxes and buttons. A page 300 wide gives (300 - 88) / 2 - 2 = 104 for
    // each entry; a missing page gives the floor of 20.
    const int savedControlWidth = form->controlWidth;
    // A page not laid out yet has no width: the entries keep a usable one.
    form->controlWidth = std::max(((page ? page->GetClientSize().x : 0) - 88) / 2 - 2, 20);
    for (int axis = 0; axis < 3; ++axis) {
        form->AddRow(2, wxGetTranslation("Array " + std::to_string(axis)));
        // Each axis has one row, with the minimum on the left and the maximum on the right.
        form->AddItem(KindIntText, &copy.CopyArrayMin[axis].value, wxEmptyString);
        form->AddItem(KindIntText, &copy.CopyArrayMax[axis].value, wxEmptyString);
    }
    form->controlWidth = savedControlWidth;
    form->AddItem(KindCheck, &copy.UseBoxCulling.value, wxGetTranslation("Box Culling"));
    boundaryButton = form->AddButton(-1, wxGetTranslation("Boundary Size"));
    form->AddRow(2, wxEmptyString);
    form->AddItem(KindCheck, &copy.UseExpression.value, wxGetTranslation("Use Expression"));
    editorButton = form->AddButton(-1, wxGetTranslation("Editor"));
    form->Build();
    RegisterHooks(form);
    // The hooks need the ids AddButton returned, so they come after the rows are made.
    form->AddHook(this, &HookItem_cls::OnHook0, HookButton, boundaryButton);
    form->AddHook(this, &HookItem_cls::OnHook1, HookButton, editorButton);
}

void FilterCopyGUI_cls::OnHook0(std::int32_t, void*) { OnBoundaryButton(); }

void FilterCopyGUI_cls::OnHook1(std::int32_t, void*) { EditExpression(); }

// Shows the current script in a modal dialog and leaves the data alone on cancel. On OK the text
// loses its trailing blanks, the parameter's address is looked up, and the change is pushed as a
// command and run.
void FilterCopyGUI_cls::EditExpression() {
    FilterCopyData_cls& copy = static_cast<FilterCopyData_cls&>(*filter->GetData());
    FilterCtrl* owner = filter->owner;
    const wxString predefined = wxGetTranslation("Predefined Variables");
    const wxString returned = wxGetTranslation("Return Value");
    const wxString help = "-----" + predefined + "\n" + "t = time\n" + "nt = normalized time\n" + "index = copy index\n" +
                          "(nx, ny, nz) = coordinate index\n" + "-----" + returned + "\n" +
                          "x, y, z, (visibility paticles, visibility objects)\n" + "x, y, z is normalize by box size\n" +
                          "visibility (true or false)";
    TextEntryDialogEX_cls dialog(form, help,
                                 wxGetTranslation("Expression Editor"), wxString::FromUTF8(copy.Expression.valueText), 1, 7);
    if (dialog.ShowModal() != wxID_OK) return;
    const std::string text = TrimRight(dialog.GetText().utf8_string());
    // The parameter is found by the address of its own text field, so a copy of the string would
    // not do. Without an owning list the address stays empty and the edit is dropped.
    const std::string address = owner ? owner->CollectParamNames(&copy.Expression.valueText) : std::string();
    if (address.empty()) return;
    // The first command carries the new text and the second the present one. Both are made before
    // RedoCommand runs, while Expression still holds the old script needed for the undo.
    PushCommand(std::make_unique<CommandFilterValue_cls>(owner, address, text, kExpressionRefreshFlags),
                std::make_unique<CommandFilterValue_cls>(owner, address, copy.Expression.valueText,
                                                         kExpressionRefreshFlags));
    // Runs the step just pushed, so applying the edit takes the same path as a later redo.
    RedoCommand();
}

FilterKindGUIJobs CopyKindGUIJobs() {
    FilterKindGUIJobs jobs;
    jobs.makePanel = [](FilterBase_cls& filter, FilterPanelPain_cls* page) {
        return std::unique_ptr<FilterGUI_cls>(std::make_unique<FilterCopyGUI_cls>(filter, page));
    };
    // The cast is unchecked: these jobs must be given Copy filters only.
    jobs.makeDrawing = [](FilterBase_cls& filter) {
        return std::unique_ptr<FilterDrawing>(std::make_unique<FilterCopyGL>(static_cast<FilterCopy_cls&>(filter)));
    };
    return jobs;
}
