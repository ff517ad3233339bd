#include "filters/gui/FilterBoxCullingGUI.h"
#include "filters/gui/FilterKindGUI.h"
#include "filters/gui/FilterBoxCullingGL.h"

#include <wx/intl.h>

#include <algorithm>

#include "filters/FilterBoxCulling.h"
#include "filters/gui/FilterPanelPain.h"
#include "widgets/MultiInputPanel.h"

namespace {
// A page not laid out yet has no width: the entries keep a usable one.
constexpr int kEntryWidthFloor = 20;
}  // namespace

void FilterBoxCullingGUI_cls::Build() {
    auto& d = static_cast<FilterBoxCullingData_cls&>(*filter->GetData());
    BuildHeader(page, wxString::FromUTF8(d.FilterName.valueText), 0);
    form->labelWidth = 70;
    buttons = AddBoundaryButtons(*form);
    // The three counts share the row's width (the header leaves the check box's narrow one).
    const int pageWidth = page ? page->GetClientSize().x : 0;
    form->controlWidth = std::max((pageWidth - form->labelWidth - 12) / 3, kEntryWidthFloor);
    boxNumRow = form->AddRow(3, "boxnum");
    for (int a = 0; a < 3; ++a) {
        // An entry reads the low word of its 64-bit element (1..16 fits there); its edits
        // are filter value steps, which set the whole element by key.
        form->AddItem(KindIntText, &d.BoxNum.values[a], wxEmptyString);
        form->SetItemRange(-1, 1, kMaxSubBoxes, 1);
    }
    AddTransformRows(form, d, {true, false, false});
    // The entry as wide as a count; the slider takes the rest of the row.
    form->AddValueSlider(KindFloatText, &d.Margin.value, _("Border"), -2, -1);
    form->SetItemRange(-1, 0, 100, 100);
    form->Build();
    form->TintXYZ(boxNumRow + 1);
    RegisterHooks(form);
    RegisterBoundaryButtonHooks(*form, *this, buttons);
}

void FilterBoxCullingGUI_cls::OnHook0(std::int32_t, void*) { OnBoundaryButton(); }

void FilterBoxCullingGUI_cls::OnHook1(std::int32_t, void*) { OnCenteringButton(*this); }

FilterKindGUIJobs BoxCullingKindGUIJobs() {
    FilterKindGUIJobs jobs;
    jobs.makePanel = [](FilterBase_cls& filter, FilterPanelPain_cls* page) {
        return std::unique_ptr<FilterGUI_cls>(std::make_unique<FilterBoxCullingGUI_cls>(filter, page));
    };
    jobs.makeDrawing = [](FilterBase_cls& filter) {
        return std::unique_ptr<FilterDrawing>(std::make_unique<FilterBoxCullingGL>(static_cast<FilterBoxCulling_cls&>(filter)));
    };
    return jobs;
}
