/*
 * Builds the Analytics filter's panel, whose form edits the filter's data in place, and runs its
 * expression editor. Build fills and lays out the form, then hooks the editor button; a click
 * reaches OnHook0, which opens the editor. The function at the end supplies the factory that
 * creates the panel for a filter.
 */
#include "filters/gui/FilterAnalyticsGUI.h"
#include "filters/gui/FilterKindGUI.h"

#include <wx/translation.h>

#include "core/MainMenuId.h"
#include "core/TextUtil.h"
#include "filters/FilterAnalytics.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "widgets/CommandEvents.h"
#include "filters/gui/FilterPanelPain.h"
#include "widgets/MultiInputPanel.h"

void FilterAnalyticsGUI_cls::Build() {
    auto& analytics = static_cast<FilterAnalyticsData_cls&>(*filter->GetData());
    BuildHeader(page, wxString::FromUTF8(analytics.FilterName.valueText), 0x20000);
    form->labelWidth = 60;
    form->rowChoiceWidth = 151;
    form->AddRow(2, wxGetTranslation("Type"));
    AddTranslatedChoice(*form, &analytics.AnalyticsType.value,
                        TranslatedTexts({"Custom", "Center", "Weighted Center"}), "");
    form->controlWidth = 60;
    editorButton = form->AddButton(-1, wxGetTranslation("Editor"));
    // The results are computed values, shown (and editable) without undo steps.
    form->controlWidth = 90;
    form->undoMode = UndoDirect;
    for (int row = 0; row < 2; ++row) {
        form->AddRow(3, wxEmptyString);
        // The results are indexed row by row: row 1 with k = 2 edits AnalyticsResults[5].
        for (int k = 0; k < 3; ++k) form->AddItem(KindFloatText, &analytics.AnalyticsResults[3 * row + k], wxEmptyString);
    }
    form->undoMode = UndoFilterSteps;
    form->Build();
    RegisterHooks(form);
    // OnHook0 opens the editor whatever id it receives, so this hook is tied to the one button.
    form->AddHook(this, &HookItem_cls::OnHook0, HookButton, editorButton);
}

void FilterAnalyticsGUI_cls::OnHook0(std::int32_t, void*) { EditScript(); }

void FilterAnalyticsGUI_cls::EditScript() {
    auto& analytics = static_cast<FilterAnalyticsData_cls&>(*filter->GetData());
    const wxString help = "-----" + wxGetTranslation("Predefined Variables") + "\n" + "PNum = ParticleNumber\n" +
                          "nt = normalized time\n" + "time = time\n" + "frame = frame\n";
    // The expression is kept as UTF-8: decoded here for the dialog and encoded again when it is
    // stored.
    TextEntryDialogEX_cls dialog(form, help, wxGetTranslation("Expression Editor"),
                                 wxString::FromUTF8(analytics.Expression.valueText), 1, 13);
    // Leaving the dialog without OK keeps the old expression and causes no redraw.
    if (dialog.ShowModal() != wxID_OK) return;
    analytics.Expression.valueText = TrimRight(dialog.GetText().utf8_string());
    if (form) SendMenuEventToTop(form, ID_REDRAW_VIEWS);
}

// The factory captures nothing, and its unique_ptr passes ownership of the new panel to the
// caller.
FilterKindGUIJobs AnalyticsKindGUIJobs() {
    FilterKindGUIJobs jobs;
    jobs.makePanel = [](FilterBase_cls& filter, FilterPanelPain_cls* page) {
        return std::unique_ptr<FilterGUI_cls>(std::make_unique<FilterAnalyticsGUI_cls>(filter, page));
    };
    return jobs;
}
