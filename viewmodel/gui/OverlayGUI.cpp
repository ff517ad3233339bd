/*
 * Fills one page of the option notebook with controls bound to the overlay settings, and asks for
 * a font face when the time label's family is custom. BuildOverlayPage hands the form the
 * addresses of the settings' fields, so edits need no copying code here, then hooks the page to
 * the form's choice events. OnHook0 picks out the family choice among them and opens the font
 * dialog, which writes the face name back to the same settings.
 */
#include "viewmodel/gui/OverlayGUI.h"

#include <wx/fontdata.h>
#include <wx/fontdlg.h>
#include <wx/translation.h>

#include "core/CommandItem.h"
#include "viewmodel/OverlaySettings.h"
#include "widgets/MultiInputPanel.h"

namespace {

// Index of "Custom" in the family list of BuildOverlayPage, counted from 0; the two must change
// together.
constexpr std::uint32_t kCustomFamily = 7;

}  // namespace

OverlayGUI_cls::OverlayGUI_cls(OverlaySettings* overlaySettings, wxWindow* notebook)
    : settings(overlaySettings), parent(notebook) {}

void OverlayGUI_cls::OnHook0(std::int32_t id, void*) {
    // The test reads the setting, not the event, so it relies on the new choice being stored
    // before the hook runs.
    if (form && settings && id == form->GetItemId(familyItem) &&
        settings->OverLayTimeFontFamily.value == kCustomFamily) {
        ChooseCustomFont(*settings, form);
    }
}

void BuildOverlayPage(OverlayGUI_cls& page) {
    // The empty form that held the page's place, when there is one.
    auto* form = page.form ? page.form : new MultiInputPanel_cls(page.parent);
    page.form = form;
    if (!page.settings) {
        form->Build();
        return;
    }
    OverlaySettings& s = *page.settings;
    form->labelWidth = 70;
    form->controlWidth = 90;
    form->refreshFlags = REFRESH_REBUILD_VIEWS | REFRESH_OPTION_PAGES;

    const wxArrayString corners = TranslatedTexts({"Top Left", "Top Right", "Btm Left", "Btm Right", "Do not show"});
    form->AddRow(2, wxGetTranslation("Time"));
    form->AddChoice(&s.OverLayTimePos.value, 5, corners, wxEmptyString);
    form->AddItem(KindText, &s.OverLayTimeTag.valueText, wxEmptyString);

    wxArrayString families;
    for (const char* name : {"Default", "Decorative", "Roman", "Script", "Swiss", "Modern", "Teletype", "Custom"}) {
        families.Add(name);
    }
    form->AddRow(2, wxGetTranslation("Time Style"));
    page.familyItem = form->AddChoice(&s.OverLayTimeFontFamily.value, 8, families, wxEmptyString);
    form->AddItem(KindIntSpin, &s.OverLayTimeFontPoint.value, wxEmptyString);

    // Five controls share this row: the position choice and four check boxes.
    form->AddRow(5, wxGetTranslation("Legend"));
    // The count 4 stops before "Do not show", the fifth text, which only the time label offers.
    form->AddChoice(&s.OverLayLegendPos.value, 4, corners, wxEmptyString);
    form->controlWidth = 16;
    for (int type = 0; type < 4; ++type) form->AddItem(KindCheck, &s.OverLayShowLegend.values[type], wxEmptyString);

    form->controlWidth = -1;
    form->AddChoice(&s.OverLayLegendIgnoreAlphe.value, 2, TranslatedTexts({"Show Alpha", "Hide Alpha"}),
                    wxGetTranslation("Alpha"));
    form->AddChoice(&s.OverLayLegendIgnoreTics.value, 2, TranslatedTexts({"Show Tics", "Hide Tics"}),
                    wxGetTranslation("Tics"));
    form->Build();
    form->AddHook(&page, &HookItem_cls::OnHook0, HookChoiceEvent, -1);
}

void ChooseCustomFont(OverlaySettings& settings, wxWindow* parent) {
    wxFontInfo info(settings.OverLayTimeFontPoint.value);
    info.Family(wxFONTFAMILY_DEFAULT).Style(wxFONTSTYLE_NORMAL).Weight(300).Underlined(false);
    info.FaceName(wxString::FromUTF8(settings.OverLayTimeCustomFont.valueText));
    wxFontData data;
    data.SetInitialFont(wxFont(info));
    wxFontDialog dialog(parent, data);
    if (dialog.ShowModal() != wxID_OK) return;
    const wxFont chosen = dialog.GetFontData().GetChosenFont();
    // An invalid font keeps the old face name, stored as UTF-8 to match the FromUTF8 above.
    if (chosen.IsOk()) settings.OverLayTimeCustomFont.valueText = chosen.GetFaceName().utf8_string();
}
