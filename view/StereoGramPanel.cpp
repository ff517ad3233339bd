/*
 * Builds the stereo page as a form bound directly to the fields of a StereoSettings record and
 * keeps the two in step. An edit reaches the page through two hooks: OnHook0 for choices and
 * OnHook5 for applied items. Both recompute the focus distance before refreshing the form, and
 * OnHook0 ends in UpdateEnables, which picks the rows to show. BuildStereoGramPage must run first,
 * because the hooks use the form and the item numbers it stores.
 */
#include "view/StereoGramPanel.h"

#include <wx/translation.h>

#include "core/CommandItem.h"
#include "core/MainMenuId.h"
#include "params/ParamGroup.h"
#include "view/StereoSettings.h"
#include "widgets/CommandEvents.h"
#include "widgets/MessageBox.h"
#include "widgets/MultiInputPanel.h"

// The form receives addresses inside the settings record and a pointer to the page, so both must
// stay alive and in place while the form can still deliver events.
void BuildStereoGramPage(StereoGramPanel_cls& page, wxWindow* parent) {
    StereoSettings& stereo = *page.stereo;
    auto* form = new MultiInputPanel_cls(parent);
    page.form = form;
    form->labelWidth = 140;
    form->controlWidth = -1;
    form->refreshFlags = REFRESH_REDRAW_VIEWS;

    AddTranslatedChoice(*form, &stereo.StereogramType.value,
                        TranslatedTexts({"0: Monogram", "1: Off-Axis", "2: Toe-In"}), "Camera Setting");
    page.typeItem = AddTranslatedChoice(*form, &stereo.StereogramEye.value,
                                        TranslatedTexts({"No Parallax", "LEFT", "RIGHT", "LINE BY LINE", "RED-CYAN",
                                                         "YELLOW-BLUE", "SIDE BY SIDE", "QUAD BUFFERING"}),
                                        "Stereogram Type");
    page.dualOutputItem = AddTranslatedChoice(*form, &stereo.SterogramDualOutput.value,
                                              TranslatedTexts({"Combined", "Separately"}), "File Output");
    page.toeInItem = form->AddItem(KindDoubleText, &stereo.StereoGramToeInAngle.value, wxGetTranslation("Toe-In Angle"));
    form->SetItemRange(-1, 0, 45, 1);
    page.focusRow = form->AddRow(2, wxGetTranslation("parallax/focus"));
    // Typed into the current value: the hook keys it, so the key is the one undo step.
    form->undoMode = UndoDirect;
    form->AddItem(KindDoubleText, &stereo.parameters->tracks.at(0).currentValue, wxString());
    form->undoMode = UndoValueSteps;
    page.focusItem = form->AddItem(KindDoubleText, &stereo.focusDistance, wxString(), false);
    form->controlWidth = 24;  // the box alone: its caption is the row's label
    page.flipItem = form->AddItem(KindCheck, &stereo.StereoGramFlip.value, wxGetTranslation("Flip Stereo"));
    form->Build();

    form->AddHook(&page, &HookItem_cls::OnHook5, HookItemApplied, -1);
    form->AddHook(&page, &HookItem_cls::OnHook0, HookChoiceEvent, -1);
}

// Does nothing before the page is built. Toe-In with LEFT, for example, shows the type, the angle
// and the focus row, but hides the file output, which starts at LINE BY LINE, and the flip box,
// which needs two eye passes.
void StereoGramPanel_cls::UpdateEnables() {
    if (!form) return;
    const unsigned camera = stereo->StereogramType.value;
    const unsigned type = stereo->StereogramEye.value;
    const bool on = camera != STEREO_MONOGRAM;
    form->ShowItem(typeItem, on);
    form->ShowItem(toeInItem, camera == STEREO_TOE_IN && type != STEREO_NO_PARALLAX);
    form->ShowItem(focusRow, on && type != STEREO_NO_PARALLAX);
    form->ShowItem(dualOutputItem, on && type >= STEREO_LINE_BY_LINE);
    form->ShowItem(flipItem, on && type != STEREO_NO_PARALLAX && stereo->EyePassCount() == 2);
    form->Layout();
    SendMenuEventToTop(form, ID_RELAYOUT_DIALOG);
}

void StereoGramPanel_cls::OnHook0(std::int32_t, void*) {
    if (stereo->StereogramEye.value == STEREO_LINE_BY_LINE && stereo->SterogramDualOutput.value == 0) {
        ShowInfoBox(wxGetTopLevelParent(form), wxGetTranslation("Saving LINE BY LINE images are not supported."),
                    wxGetTranslation("Warning"));
        // The choice just made was the last step: its undo puts the previous one back.
        UndoCommand();
    }
    // From here on the settings are read again, so a choice that was just undone is what the focus
    // distance, the group's visibility and the rows follow.
    stereo->UpdateEyeDistance();
    form->RefreshAll();
    stereo->parameters->SetVisibleRecursive(stereo->StereogramType.value != STEREO_MONOGRAM);
    // The visibility is set before this call so that the rebuilt list already reflects it; the
    // callback may be unset.
    if (refreshParameterRows) refreshParameterRows();
    UpdateEnables();
}

void StereoGramPanel_cls::OnHook5(std::int32_t, void*) {
    // Keying comes first: UpdateEyeDistance evaluates the track again, which would replace the
    // typed current value with the curve's old one.
    stereo->parameters->KeyEditedValues(-1);
    stereo->UpdateEyeDistance();
    form->RefreshAll();
}
