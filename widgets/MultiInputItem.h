#pragma once
// One entry of a form: binds one program variable to one generated control. The form
// never interprets a value: it copies between the variable and its control (Refresh,
// Apply) and reports. How an applied change is written is the item's undo mode.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <variant>

#include "core/CommandItem.h"

class FilterCtrl;
class wxBoxSizer;
class wxImageList;
class wxStaticTextEX;
class wxWindow;

enum MultiInputKind : std::int32_t {
    KindIntText = 1,        // int32_t, AtoiTextCtrl_cls
    KindIntSpin = 2,        // int32_t, AtoiSpinCtrl_cls
    KindIntSlider = 3,      // int32_t, SliderInt_cls
    KindFloatText = 4,      // float, AtofTextCtrl_cls
    KindFloatSlider = 5,    // float, SliderFloat_cls
    KindDoubleText = 6,     // double, AtofTextCtrl_cls (double mode)
    KindDoubleSlider = 7,   // double, SliderDouble_cls
    KindCheck = 8,          // bool, wxCheckBoxEX
    KindUIntText = 9,       // uint32_t, AtoiTextCtrl_cls
    KindChoice = 10,        // uint32_t index, AtoiComboCtrl_cls
    KindUIntSpin = 11,      // uint32_t, AtoiSpinCtrl_cls
    KindText = 12,          // std::string (UTF-8), AtoSTextCtrl_cls
    KindRange = 13,         // two consecutive doubles (low, high), DualSlider_cls
    KindIcon = 14,          // uint32_t index, IconSelector_cls
    KindWindow = 15,        // a window the caller made, placed unchanged
    KindLabel = 16,         // no variable, a caption showing the label
    KindInt64Text = 17,     // int64_t, display only
    KindButton = 40,        // no variable, wxButtonEX
    KindRow = 60,           // the next items form one row behind the caption
};

enum FormUndoMode : std::int32_t {
    UndoDirect = 0,       // written into the variable; no edit step
    UndoValueSteps = 1,   // a CommandSetValue_cls pair on the variable, pushed and redone
    UndoFilterSteps = 2,  // a CommandFilterValue_cls pair keyed "FilterName::Key"
};

// A choice bound to a signed item whose values are list indexes (0 .. count - 1): the
// form keeps indexes unsigned, and the two types share their representation there.
inline std::uint32_t* AsChoiceIndex(std::int32_t& value) { return reinterpret_cast<std::uint32_t*>(&value); }

// A new value of any form variable type.
using FormValue = std::variant<std::int32_t, std::uint32_t, float, double, bool, std::string>;

// Items in UndoFilterSteps mode hand their change to the filter framework: it asks the
// owner list for the variable's "FilterName::Key" (FilterCtrl::CollectParamNames), pushes
// the CommandFilterValue_cls pair with the refresh flags and redoes it; true when the pair
// was recorded. The framework installs the function; until it does, such an item writes
// nothing and says so in the log.
using FilterValueRecorder = bool (*)(FilterCtrl* owner, void* variable, const FormValue& value,
                                     RefreshFlags flags);
void SetFilterValueRecorder(FilterValueRecorder recorder);

class MultiInputItem {
public:
    wxString label;                          // caption, or the text a button/label shows
    wxStaticTextEX* labelControl = nullptr;  // the caption window, if one was made
    MultiInputKind kind = KindLabel;
    std::int32_t windowId = -1;              // once built: the control's id
    RefreshFlags refreshFlags = 0;
    FormUndoMode undoMode = UndoValueSteps;
    FilterCtrl* ownerFilterList = nullptr;
    std::int32_t labelWidth = -1;            // -1 stretches
    std::int32_t controlWidth = -1;          // -1 stretches
    void* variable = nullptr;
    wxWindow* control = nullptr;
    wxBoxSizer* rowSizer = nullptr;          // the horizontal sizer of a row header
    bool enabled = true;
    double minimum = 0.0;
    double maximum = 0.0;
    std::int32_t scale = 0;
    std::uint32_t choiceCount = 0;
    wxArrayString choiceTexts;
    wxImageList* imageList = nullptr;
    bool inRow = false;
    std::int32_t rowHeader = -1;
    std::int32_t alignment = 0;              // 1: right-aligned
    long textStyle = 0;                      // of a KindText entry; 0x20 multi-line

    void Set(MultiInputKind newKind, void* newVariable, const wxString& newLabel, bool enable);

    // The bound integer widened to 64 bits (signed kinds 1-3, unsigned 9-11 and 14,
    // kind 17); 0 for other kinds or without a variable.
    long long GetIntValue() const;

    // The control of kinds 1-17 and 40; null otherwise or before the form was built.
    wxWindow* GetControl() const;

    // Control -> variable by kind and undo mode; true when the variable changed.
    bool Apply();
    // Variable -> control by kind.
    void Refresh();
    void Show(bool show);

    // Positions per unit for the slider kinds: a scale of 0 would divide by zero.
    std::int32_t EffectiveScale() const { return scale != 0 ? scale : 1; }
};
