/*
 * Builds and runs the modal form that creates a key on a parameter group. PrepareCreateKey fills
 * group.createKey, the form's items edit that struct through pointers, and ApplyCreateKey reads it
 * back on OK. While the dialog is open the group holds a callback that shows or hides rows for the
 * chosen interpolation type; callback and struct are both reset on the way out.
 */
#include "params/gui/CreateKeyDialog.h"

#include <wx/arrstr.h>
#include <wx/intl.h>

#include "params/ParamGroup.h"
#include "params/ParamKey.h"
#include "widgets/MultiInputDialog.h"
#include "widgets/MultiInputPanel.h"

namespace {

// Each "Ease Factor" row is a header with an entry and a slider.
constexpr int kItemsPerEaseRow = 3;

}  // namespace

// Hides every ease header and slope first, so rows left from the previous type disappear, then
// shows those of the current one. With firstEaseRow 5 and three tracks, the ease headers are items
// 5, 8 and 11.
void UpdateCreateKeyFormRows(ParamGroup_cls& group, MultiInputDialog_cls& dialog) {
    MultiInputPanel_cls& form = *dialog.panel;
    const ParamGroup_cls::CreateKeyForm& values = group.createKey;
    const int count = group.TrackCount();
    for (int i = 0; i < count; ++i) {
        form.ShowItem(values.firstEaseRow + kItemsPerEaseRow * i, false);
        if (i < static_cast<int>(values.slopeItems.size())) form.ShowItem(values.slopeItems[i], false);
    }
    if (values.type == KEY_HERMITE_SEMIAUTO && count > 0) form.ShowItem(values.firstEaseRow, true);
    if (values.type == KEY_HERMITE) {
        for (const int item : values.slopeItems) form.ShowItem(item, true);
    }
    form.Layout();
    dialog.Layout();
    dialog.Fit();
    form.RefreshAll();
}

void ShowCreateKeyDialog(ParamGroup_cls& group, wxWindow* parent, const wxPoint& screenPosition, int offsetX,
                         int offsetY, int frame, double time) {
    // Must come before the form is built, because the items take addresses inside createKey.
    group.PrepareCreateKey(frame, time);
    ParamGroup_cls::CreateKeyForm& values = group.createKey;
    const int count = group.TrackCount();

    MultiInputDialog_cls dialog(parent, wxID_ANY, wxString::FromUTF8(group.displayName),
                                screenPosition + wxPoint(offsetX, offsetY));
    MultiInputPanel_cls& form = *dialog.panel;
    form.labelWidth = 80;
    form.controlWidth = -1;

    // Shown only: the key goes to the time the dialog was opened for.
    form.AddItem(KindIntText, &values.frame, _("Frame"), false);
    for (int i = 0; i < count; ++i)
        form.AddItem(KindDoubleText, &values.values[i], wxString::FromUTF8(group.componentNames[i]));
    wxArrayString typeNames;
    for (const std::string& typeName : KeyInterpolationNames) typeNames.Add(wxString::FromUTF8(typeName));
    const int typeItem = form.AddChoice(&values.type, static_cast<std::uint32_t>(typeNames.size()), typeNames,
                                        _("Interpolate Type"));
    // Taken just before the ease rows are added, so it is the index of the first one.
    values.firstEaseRow = form.ItemCount();
    for (int i = 0; i < count; ++i) {
        form.AddValueSlider(KindDoubleText, &values.eases[i], "Ease Factor", -2, -2);
        form.SetItemRange(-1, 0, 800, 200);  // ease factors 0 to 4
    }
    values.slopeItems.clear();
    for (int i = 0; i < count; ++i)
        values.slopeItems.push_back(
            form.AddItem(KindDoubleText, &values.slopes[i], wxString::FromUTF8("v" + group.componentNames[i])));

    form.Build();
    form.AddHook(&group, &HookItem_cls::OnHook6, HookChoiceChanged, typeItem);
    group.updateFormRows = [&group, &dialog]() { UpdateCreateKeyFormRows(group, dialog); };
    group.OnHook6(form.GetItemId(typeItem), nullptr);

    if (dialog.ShowModal() == wxID_OK) group.ApplyCreateKey(time);
    // The callback refers to the local dialog, so it must not outlive this function.
    group.updateFormRows = nullptr;
    group.createKey = ParamGroup_cls::CreateKeyForm();
}
