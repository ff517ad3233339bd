#include "filters/gui/FilterBoxCullingGUI.h"

#include <wx/intl.h>

#include "filters/FilterBoxCulling.h"
#include "filters/gui/FilterPanelPain.h"
#include "widgets/MultiInputPanel.h"

void FilterBoxCullingGUI_cls::Build() {
    auto& d = static_cast<FilterBoxCullingData_cls&>(*filter->GetData());
    BuildHeader(page, wxString::FromUTF8(d.FilterName.valueText), 0);
    form->labelWidth = 70;
    buttons = AddBoundaryButtons(*form);
    boxNumRow = form->AddRow(3, "boxnum");
    for (int a = 0; a < 3; ++a) {
        // An entry reads the low word of its 64-bit element (1..16 fits there); its edits
        // are filter value steps, which set the whole element by key.
        form->AddItem(KindIntText, &d.BoxNum.values[a], wxEmptyString);
        form->SetItemRange(-1, 1, kMaxSubBoxes, 1);
    }
    AddTransformRows(form, d, {true, false, false});
    form->AddValueSlider(KindFloatText, &d.Margin.value, _("Border"), -2, -2);
    form->SetItemRange(-1, 0, 100, 100);
    form->Build();
    form->TintXYZ(boxNumRow + 1);
    RegisterHooks(form);
    RegisterBoundaryButtonHooks(*form, *this, buttons);
}

void FilterBoxCullingGUI_cls::OnHook0(std::int32_t, void*) { OnBoundaryButton(); }

void FilterBoxCullingGUI_cls::OnHook1(std::int32_t, void*) { OnCenteringButton(*this); }
