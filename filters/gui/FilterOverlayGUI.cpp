#include "filters/gui/FilterOverlayGUI.h"
#include "filters/gui/FilterKindGUI.h"
#include "filters/gui/FilterOverlayGL.h"

#include <wx/translation.h>

#include <algorithm>

#include "core/CommandItem.h"
#include "filters/FilterCommands.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterOverlay.h"
#include "widgets/FileDialogEX.h"
#include "filters/gui/FilterPanelPain.h"
#include "widgets/MultiInputPanel.h"

namespace {

// Refresh flags of a new overlay image: views, filters.
constexpr RefreshFlags kTextureRefreshFlags = REFRESH_UPDATE_FILTERS | REFRESH_REDRAW_VIEWS;
// The "Frame Base" choice: room for "Scene Length" once the toolkit has styled it.
constexpr int kOverlayFrameBaseWidth = 160;

}  // namespace

void FilterOverlayGUI_cls::Build() {
    auto& overlay = static_cast<FilterOverlayData_cls&>(*filter->GetData());
    BuildHeader(page, wxString::FromUTF8(overlay.FilterName.valueText), 0);
    const int savedControlWidth = form->controlWidth;
    form->labelWidth = 95;
    form->AddRow(2, wxGetTranslation("Alpha"));
    form->controlWidth = 70;
    form->AddItem(KindFloatText, &overlay.OverlayAlpha.value, wxGetTranslation("Alpha"));
    form->AddItem(KindCheck, &overlay.OverlayFit.value, wxGetTranslation("Fit"));
    form->controlWidth = savedControlWidth;

    form->labelWidth = 105;
    form->AddRow(2, wxEmptyString);
    form->controlWidth = -1;  // the entry takes what the ".." button leaves of the line
    form->AddItem(KindText, &overlay.OverlayTecture.valueText, wxEmptyString);
    form->controlWidth = 30;
    selectButton = form->AddButton(-1, "..");
    form->controlWidth = savedControlWidth;
    form->AddRow(2, wxGetTranslation("Sequence"));
    form->AddItem(KindCheck, &overlay.OverlayUseImgSeq.value, wxGetTranslation("Use"));
    form->AddItem(KindCheck, &overlay.OverlayImgSeqRepeat.value, wxGetTranslation("Repeat"));
    form->AddRow(2, wxGetTranslation("Offset/Length"));
    // As wide as the alpha entry: the header's check-box width cuts "-1" (automatic length).
    form->controlWidth = 70;
    form->AddItem(KindIntText, &overlay.BGImgSeqOffset.value, wxEmptyString);
    form->AddItem(KindIntText, &overlay.BGImgSeqLength.value, wxEmptyString);
    // Not the header's width, which is its check box's alone.
    form->controlWidth = kOverlayFrameBaseWidth;
    AddTranslatedChoice(*form, &overlay.BGFrameBase.value, TranslatedTexts({"Scene Length", "Work Area"}), "Frame Base");
    form->controlWidth = savedControlWidth;
    form->Build();
    RegisterHooks(form);
    form->AddHook(this, &HookItem_cls::OnHook0, HookButton, selectButton);
}

void FilterOverlayGUI_cls::OnHook0(std::int32_t, void*) { SelectTexture(); }

void FilterOverlayGUI_cls::SelectTexture() {
    auto& overlay = static_cast<FilterOverlayData_cls&>(*filter->GetData());
    FileDialogEX::SetMessage(wxGetTranslation("Select Texture"));
    FileDialogEX::SetWildcard("IMAGE");
    if (FileDialogEX::ShowModal() != wxID_OK) return;
    FilterCtrl* list = filter->owner;
    const std::string address = list ? list->CollectParamNames(&overlay.OverlayTecture.valueText) : std::string();
    if (address.empty()) return;
    // Addressed by "FilterName::Key": a step never holds a pointer into a filter that an
    // undo of its creation may free.
    PushCommand(std::make_unique<CommandFilterValue_cls>(list, address, FileDialogEX::GetPath().utf8_string(),
                                                         kTextureRefreshFlags),
                std::make_unique<CommandFilterValue_cls>(list, address, overlay.OverlayTecture.valueText,
                                                         kTextureRefreshFlags));
    RedoCommand();
}

FilterKindGUIJobs OverlayKindGUIJobs() {
    FilterKindGUIJobs jobs;
    jobs.makePanel = [](FilterBase_cls& filter, FilterPanelPain_cls* page) {
        return std::unique_ptr<FilterGUI_cls>(std::make_unique<FilterOverlayGUI_cls>(filter, page));
    };
    jobs.makeDrawing = [](FilterBase_cls& filter) {
        return std::unique_ptr<FilterDrawing>(std::make_unique<FilterOverlayGL>(static_cast<FilterOverlay_cls&>(filter)));
    };
    return jobs;
}
