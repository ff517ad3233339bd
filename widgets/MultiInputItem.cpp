/*
 * Moves values between program variables and form controls, with the item's kind choosing the
 * types on both sides. Apply reads the control, converts the reading to the variable's type and
 * passes it through ApplyValue, which drops equal values, to Write, where the undo mode picks a
 * plain store, an undo pair or the filter recorder. Refresh goes the other way and changes only
 * the control. Variable and control are stored without their real types, so kind, variable and
 * control must agree before either is called. Filter-mode items also need the file-wide recorder
 * installed first.
 */
#include "widgets/MultiInputItem.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "core/CommandPost.h"
#include "core/CommandSetValue.h"
#include "core/SaturatingCast.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/DualSlider.h"
#include "widgets/IconSelector.h"
#include "widgets/SliderEX.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/wxStaticTextEX.h"

namespace {

// Shared by the items of every form; while it is null, Write logs and refuses changes in
// UndoFilterSteps mode.
FilterValueRecorder g_filterRecorder = nullptr;

// Out-of-range input sticks at the nearest limit: 3000000000 becomes 2147483647, where a plain
// cast would wrap to a negative number.
std::int32_t ClampToInt32(long long value) { return SaturatingCast<std::int32_t>(value); }

// Negative input becomes 0 and anything above 4294967295 becomes 4294967295.
std::uint32_t ClampToUInt32(long long value) { return SaturatingCast<std::uint32_t>(value); }

// Slider position of a value: truncated toward zero, held inside the int range.
int PositionOf(double value, int scale) { return SaturatingCast<int>(value * scale); }

// Exact comparison without a tolerance, so the smallest difference between two floats counts as a
// change.
template <class T>
bool SameValue(const T& a, const T& b) {
    return a == b;  // for floats a NaN on either side counts as different
}

// Writes the new value by the item's undo mode; true when it was written.
template <class T>
bool Write(const MultiInputItem& item, T* variable, const T& value) {
    const auto flags = static_cast<std::int32_t>(item.refreshFlags);
    switch (item.undoMode) {
    case UndoDirect:
        *variable = value;
        return true;
    case UndoValueSteps:
        // Both commands are built while the variable still holds the old value, so this has to
        // come before RedoCommand. The first carries the new value and the second the old one,
        // with the same refresh flags. Nothing is stored here directly: the redo performs the
        // write.
        PushCommand(std::make_unique<CommandSetValue_cls>(variable, value, flags),
                    std::make_unique<CommandSetValue_cls>(variable, *variable, flags));
        RedoCommand();
        return true;
    case UndoFilterSteps:
        if (g_filterRecorder != nullptr) {
            // FormValue(value) keeps the exact type T as the variant's alternative, so the
            // recorder can tell an int32_t from a uint32_t or a float from a double. Its answer
            // becomes the result of the whole Apply.
            return g_filterRecorder(item.ownerFilterList, variable, FormValue(value),
                                    item.refreshFlags);
        }
        commandpost::PostLog("MultiInputItem::Apply:: no filter framework to record \"" +
                             item.label.ToStdString(wxConvUTF8) + "\"; value not applied");
        // False tells the caller that the variable still holds its old value, although the control
        // may show the new one.
        return false;
    }
    // Reached only when undoMode holds none of the three enumerators; nothing is written then.
    return false;
}

// T is deduced from the pointer and from the value, so callers must convert the reading to exactly
// the variable's type or the call does not compile. Stopping on an equal value keeps a repeated
// Apply from pushing empty undo steps.
template <class T>
bool ApplyValue(const MultiInputItem& item, T* variable, const T& value) {
    if (SameValue(value, *variable)) return false;
    return Write(item, variable, value);
}

}  // namespace

// A later call replaces the earlier recorder, and passing null returns filter-mode items to the
// logging path.
void SetFilterValueRecorder(FilterValueRecorder recorder) { g_filterRecorder = recorder; }

// Resets only these five fields. Control, window id, undo mode, refresh flags, scale and the rest
// keep what they held, so an item that is used again still carries its former settings.
void MultiInputItem::Set(MultiInputKind newKind, void* newVariable, const wxString& newLabel,
                         bool enable) {
    kind = newKind;
    variable = newVariable;
    label = newLabel;
    enabled = enable;
    inRow = false;
}

// The kind decides through which type the memory is read. Reading an unsigned kind as signed would
// turn 4294967295 into -1, and a wrong width would read foreign bytes. A result of 0 may be a real
// value or mean that there is none to read.
long long MultiInputItem::GetIntValue() const {
    if (variable == nullptr) return 0;
    switch (kind) {
    case KindIntText:
    case KindIntSpin:
    case KindIntSlider:
        return *static_cast<const std::int32_t*>(variable);
    case KindUIntText:
    case KindChoice:
    case KindUIntSpin:
    case KindIcon:
        return *static_cast<const std::uint32_t*>(variable);
    case KindInt64Text:
        return *static_cast<const std::int64_t*>(variable);
    default:
        return 0;
    }
}

wxWindow* MultiInputItem::GetControl() const {
    // The range test relies on the enumerators from KindIntText to KindInt64Text being
    // consecutive; a new kind numbered outside 1 to 17 needs its own test here. A KindRow item
    // yields null even if its control field is set.
    if ((kind >= KindIntText && kind <= KindInt64Text) || kind == KindButton) return control;
    return nullptr;
}

// The static_casts are unchecked: each case trusts that the form built the control class listed
// beside the kind in the enum. Before the form is built, control is null and nothing happens.
bool MultiInputItem::Apply() {
    if (variable == nullptr || control == nullptr) return false;
    switch (kind) {
    case KindIntText: {
        // Held inside 32 bits rather than cut to them.
        const long long typed = static_cast<AtoiTextCtrl_cls*>(control)->GetInt64Value();
        return ApplyValue(*this, static_cast<std::int32_t*>(variable), ClampToInt32(typed));
    }
    case KindUIntText: {
        const long long typed = static_cast<AtoiTextCtrl_cls*>(control)->GetInt64Value();
        return ApplyValue(*this, static_cast<std::uint32_t*>(variable), ClampToUInt32(typed));
    }
    case KindIntSpin:
        return ApplyValue(*this, static_cast<std::int32_t*>(variable),
                          static_cast<std::int32_t>(static_cast<AtoiSpinCtrl_cls*>(control)->GetValue()));
    case KindUIntSpin:
        // A spin may reach below 0; an unsigned variable stops at 0.
        return ApplyValue(*this, static_cast<std::uint32_t*>(variable),
                          ClampToUInt32(static_cast<AtoiSpinCtrl_cls*>(control)->GetValue()));
    case KindIntSlider:
        return ApplyValue(*this, static_cast<std::int32_t*>(variable),
                          static_cast<std::int32_t>(static_cast<SliderInt_cls*>(control)->GetValue()));
    case KindFloatText:
        return ApplyValue(*this, static_cast<float*>(variable),
                          static_cast<AtofTextCtrl_cls*>(control)->GetFloatValue());
    case KindDoubleText:
        return ApplyValue(*this, static_cast<double*>(variable),
                          static_cast<AtofTextCtrl_cls*>(control)->GetDoubleValue());
    // The slider holds whole positions, and dividing by its scale gives the value: position 27 at
    // scale 10 is stored as 2.7. A scale of 0 counts as 1 to avoid the division by zero. The
    // division is done in float, so the result can be compared with the variable in its own
    // precision.
    case KindFloatSlider: {
        auto* slider = static_cast<SliderFloat_cls*>(control);
        const int sliderScale = slider->scale != 0 ? slider->scale : 1;
        return ApplyValue(*this, static_cast<float*>(variable),
                          static_cast<float>(slider->GetValue()) / static_cast<float>(sliderScale));
    }
    case KindDoubleSlider: {
        auto* slider = static_cast<SliderDouble_cls*>(control);
        const int sliderScale = slider->scale != 0 ? slider->scale : 1;
        return ApplyValue(*this, static_cast<double*>(variable),
                          static_cast<double>(slider->GetValue()) / sliderScale);
    }
    case KindCheck:
        return ApplyValue(*this, static_cast<bool*>(variable),
                          static_cast<wxCheckBox*>(control)->GetValue());
    case KindChoice: {
        // A shown text that is in no list entry keeps the old index.
        const int index = static_cast<AtoiComboCtrl_cls*>(control)->GetSelectionIndex();
        // Checked before the cast, because -1 as an unsigned index would be 4294967295.
        if (index < 0) return false;
        return ApplyValue(*this, static_cast<std::uint32_t*>(variable),
                          static_cast<std::uint32_t>(index));
    }
    case KindText:
        return ApplyValue(*this, static_cast<std::string*>(variable),
                          static_cast<AtoSTextCtrl_cls*>(control)->GetValue().ToStdString(wxConvUTF8));
    case KindRange: {
        // Each end is compared and written on its own: one step per changed end.
        auto* slider = static_cast<DualSlider_cls*>(control);
        auto* pair = static_cast<double*>(variable);
        const double scale = slider->EffectiveScale();
        // Both results are taken before they are combined; calling ApplyValue inside the || would
        // skip the high end whenever the low end had changed. With scale 10, positions 25 and 80
        // give 2.5 and 8.0.
        const bool lowChanged = ApplyValue(*this, &pair[0], slider->values[0] / scale);
        const bool highChanged = ApplyValue(*this, &pair[1], slider->values[1] / scale);
        return lowChanged || highChanged;
    }
    case KindIcon:
        return ApplyValue(*this, static_cast<std::uint32_t*>(variable),
                          static_cast<std::uint32_t>(static_cast<IconSelector_cls*>(control)->selected));
    default:
        // The other kinds are display-only.
        return false;
    }
}

// Reads the variable and never writes it, so no undo step arises here. Most cases leave the
// control alone when it already shows the value.
void MultiInputItem::Refresh() {
    if (control == nullptr) return;
    switch (kind) {
    case KindIntText:
    case KindUIntText:
    case KindInt64Text: {
        if (variable == nullptr) return;
        auto* entry = static_cast<AtoiTextCtrl_cls*>(control);
        const long long value = GetIntValue();
        // An entry that already reads as this number keeps its text untouched.
        if (entry->GetInt64Value() != value) entry->SetInt64Value(value);
        return;
    }
    case KindIntSpin:
    case KindUIntSpin: {
        if (variable == nullptr) return;
        auto* spin = static_cast<AtoiSpinCtrl_cls*>(control);
        const long long value = GetIntValue();
        if (spin->GetValue() != value) spin->SetValue(static_cast<int>(value));
        return;
    }
    case KindIntSlider: {
        if (variable == nullptr) return;
        auto* slider = static_cast<SliderInt_cls*>(control);
        const int value = *static_cast<const std::int32_t*>(variable);
        if (slider->GetValue() != value) slider->SetValue(value);
        return;
    }
    case KindFloatText: {
        if (variable == nullptr) return;
        auto* entry = static_cast<AtofTextCtrl_cls*>(control);
        const float value = *static_cast<const float*>(variable);
        // Compared as float on both sides: 0.1f widened to double is not equal to the double 0.1,
        // so a comparison in double would find a difference where the variable can hold none.
        if (!SameValue(entry->GetFloatValue(), value)) entry->SetDoubleValue(value);
        return;
    }
    case KindDoubleText: {
        if (variable == nullptr) return;
        auto* entry = static_cast<AtofTextCtrl_cls*>(control);
        const double value = *static_cast<const double*>(variable);
        if (!SameValue(entry->GetDoubleValue(), value)) entry->SetDoubleValue(value);
        return;
    }
    case KindFloatSlider:
    case KindDoubleSlider: {
        if (variable == nullptr) return;
        auto* slider = static_cast<SliderFloat_cls*>(control);
        const double value = kind == KindFloatSlider ? *static_cast<const float*>(variable)
                                                     : *static_cast<const double*>(variable);
        const int sliderScale = slider->scale != 0 ? slider->scale : 1;
        // A value between two positions shows at the one nearer zero: 2.75 at scale 10 gives 27.5
        // and so position 27, and -2.75 gives -27.
        slider->SetValue(PositionOf(value, sliderScale));
        return;
    }
    case KindCheck: {
        if (variable == nullptr) return;
        auto* box = static_cast<wxCheckBox*>(control);
        const bool value = *static_cast<const bool*>(variable);
        if (box->GetValue() != value) box->SetValue(value);
        return;
    }
    case KindChoice: {
        if (variable == nullptr) return;
        auto* combo = static_cast<AtoiComboCtrl_cls*>(control);
        const std::uint32_t index = *static_cast<const std::uint32_t*>(variable);
        // The index must lie inside both the item's count and the control's actual list, as the
        // two are kept separately. With a count of 3, an index of 7 goes to the branch that clears
        // the display.
        if (index < choiceCount && index < combo->ListTexts().size()) {
            if (combo->GetValue() != combo->ListTexts()[index]) combo->SetSelection(static_cast<int>(index));
        } else if (combo->GetSelection() != wxNOT_FOUND || !combo->GetValue().empty()) {
            // A value in no entry (read from a file) shows none, as a new form does: an entry
            // left shown would claim a value the setting does not hold, and picking it would
            // change nothing.
            combo->SetSelection(wxNOT_FOUND);
            // Dropping the selection need not empty the shown text, so it is cleared too.
            // ChangeValue sends no text event, unlike SetValue.
            combo->ChangeValue(wxString());
        }
        return;
    }
    case KindText: {
        auto* entry = static_cast<AtoSTextCtrl_cls*>(control);
        // Here a missing variable empties the entry instead of leaving it as it was. ChangeValue
        // raises no text event, so filling the form does not look like typing.
        entry->ChangeValue(variable ? wxString::FromUTF8(*static_cast<const std::string*>(variable))
                                    : wxString());
        return;
    }
    case KindRange: {
        if (variable == nullptr) return;
        auto* slider = static_cast<DualSlider_cls*>(control);
        const auto* pair = static_cast<const double*>(variable);
        // The positions are set straight in the slider's fields, so the Refresh below is needed to
        // have them drawn.
        slider->values[0] = PositionOf(pair[0], slider->EffectiveScale());
        slider->values[1] = PositionOf(pair[1], slider->EffectiveScale());
        slider->Refresh();
        return;
    }
    case KindIcon: {
        if (variable == nullptr) return;
        auto* selector = static_cast<IconSelector_cls*>(control);
        selector->selected = static_cast<int>(*static_cast<const std::uint32_t*>(variable));
        selector->Refresh(false);
        return;
    }
    case KindWindow:
        // The window belongs to the caller and has no bound value here, so it is only repainted.
        control->Refresh();
        return;
    default:
        return;
    }
}

// Only this item's own windows are switched. For a row header that is just the caption: the items
// that follow in the row must be shown or hidden through their own calls.
void MultiInputItem::Show(bool show) {
    if (kind != KindRow && control != nullptr) control->Show(show);
    if (labelControl != nullptr) labelControl->Show(show);
}
