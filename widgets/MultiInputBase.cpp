/*
 * Turns a declared list of items, each pairing a variable with a label, into lines of controls and
 * then carries values between the two. The Add functions only record items, copying in the layout
 * settings current at that moment; BuildControls later walks the list in order, creating, placing,
 * binding and limiting the controls. After that RefreshAll brings variables to the controls, while
 * ApplyItem takes a control's value into its variable, calls the hooks and refreshes other items
 * on the same variable. Items are known by index, and row members point back to the header
 * declared before them. Hooks for a particular item are registered after building, because they
 * are stored under the control's window id.
 */
#include "widgets/MultiInputBase.h"

#include <wx/event.h>
#include <wx/sizer.h>
#include <wx/translation.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cstdio>
#include <limits>

#include "widgets/AtoiComboCtrl.h"
#include "widgets/DualSlider.h"
#include "widgets/IconSelector.h"
#include "widgets/SliderEX.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/ToolkitCall.h"
#include "widgets/UiFonts.h"
#include "widgets/WindowPlacement.h"
#include "widgets/wxButtonEX.h"
#include "widgets/wxCheckBoxEX.h"
#include "widgets/wxStaticTextEX.h"
#include "core/SaturatingCast.h"

namespace {

constexpr int kBorder = 2;
constexpr long kMultiLineStyle = 0x20;  // wxTE_MULTILINE

// Sliders work in whole positions, so a value is multiplied by its scale: 0.75 at scale 100
// becomes position 75. A plain cast of a double outside the range of int would be undefined, hence
// the helper.
int PositionOf(double value, int scale) { return SaturatingCast<int>(value * scale); }

int TruncateToInt(double value) { return PositionOf(value, 1); }

// Entry limits need 64 bits: the largest unsigned 32-bit value, 4294967295, does not fit an int.
long long TruncateToInt64(double value) { return SaturatingCast<long long>(value); }

// Button height follows the screen's resolution (read here when start-up has not yet).
int ButtonHeight() {
    const int ppi = ScreenPPI > 0 ? ScreenPPI : ReadScreenPPI();
    // There are two steps only: 96 ppi and below gives 26 pixels, 97 and above gives 32.
    return ppi <= 96 ? 26 : 32;
}

// A number entry shows any "%g" text whole: these are its widest forms.
void KeepNumberWhole(wxWindow* entry) {
    // "%g" prints six significant digits and changes to exponent form below 0.0001, which bounds
    // the run of leading zeros. Both samples have twelve characters, but in a proportional font
    // their widths can differ, so both are measured.
    for (const char* widest : {"-0.000123457", "-1.23457e-15"}) KeepTextWhole(entry, widest);
}

// A one-line text entry shows its first text whole, up to this width; a longer text
// (a path, a script) scrolls in it.
constexpr int kWidestTextEntry = 320;

// The two-ended range counts as a slider too, so BindControl gives it the same wheel guard and the
// same slider binding as the single ones.
bool IsSliderKind(MultiInputKind kind) {
    return kind == KindIntSlider || kind == KindFloatSlider || kind == KindDoubleSlider ||
           kind == KindRange;
}

}  // namespace

MultiInputBase_cls::MultiInputBase_cls(wxWindow* parent) : parentWindow(parent) {}

// The controls made by CreateControl are children of the window the form was built on, and the
// toolkit destroys them with that window; nothing here deletes them.
MultiInputBase_cls::~MultiInputBase_cls() = default;

// ---- declaring items ------------------------------------------------------------------

int MultiInputBase_cls::AddItem(MultiInputKind kind, void* variable, const wxString& label,
                                bool enabled) {
    // Taken before the item is appended, so it is the new item's own index.
    const int index = ItemCount();
    // Items are held by pointer so that their addresses survive growth of the vector;
    // CreateControl hands such an address to the range slider.
    items.push_back(std::make_unique<MultiInputItem>());
    MultiInputItem& item = *items.back();
    item.Set(kind, variable, label, enabled);
    item.labelWidth = labelWidth;
    // Only a choice that is a row member takes rowChoiceWidth; with the defaults it gets 95 where
    // another item gets 80.
    item.controlWidth =
        (rowMembersToCome > 0 && kind == KindChoice) ? rowChoiceWidth : controlWidth;
    item.refreshFlags = refreshFlags;
    item.undoMode = undoMode;
    item.ownerFilterList = ownerFilterList;
    // Counts off the members the last header announced. After AddRow(2) returns index 5, items 6
    // and 7 get rowHeader 5 and item 8 stands on its own line.
    if (rowMembersToCome > 0) {
        item.inRow = true;
        item.rowHeader = currentRowHeader;
        --rowMembersToCome;
    }
    // A new header restarts the count, so rows do not nest: whatever an earlier row still expected
    // is dropped.
    if (kind == KindRow) {
        currentRowHeader = index;
        rowMembersToCome = variable ? *static_cast<const int*>(variable) : 0;
        item.variable = nullptr;  // the count was read; the caller's integer may go
    }
    return index;
}

// The address of the parameter is good only during this call, which is enough because AddItem
// reads the count at once and then clears the pointer.
int MultiInputBase_cls::AddRow(int count, const wxString& label) {
    return AddItem(KindRow, &count, label, true);
}

// The id is stored before building, as CreateControl creates the button with it; the other
// controls made there take an id from the toolkit.
int MultiInputBase_cls::AddButton(int id, const wxString& label) {
    const int index = AddItem(KindButton, nullptr, label, true);
    Item(index).windowId = id;
    return index;
}

int MultiInputBase_cls::AddChoice(std::uint32_t* index, std::uint32_t count,
                                  const wxArrayString& texts, const wxString& label) {
    // With no texts there is no valid index to fall back to: the variable is left alone.
    if (index != nullptr && count > 0 && *index >= count) *index = count - 1;
    // The index has been brought into range by now, so the item starts from a valid value: with 4
    // choices a stored 9 has become 3.
    const int itemIndex = AddItem(KindChoice, index, label, true);
    MultiInputItem& item = Item(itemIndex);
    item.choiceCount = count;
    // Stops at the shorter of count and list. If count is larger, the indices without a text stay
    // allowed and CreateControl shows them as empty.
    for (std::uint32_t i = 0; i < count && i < texts.size(); ++i) item.choiceTexts.Add(texts[i]);
    return itemIndex;
}

// Lays down three items in a fixed order: the header at the returned index, the entry one after it
// and the slider two after it. RebindValueSlider depends on that order.
int MultiInputBase_cls::AddValueSlider(MultiInputKind kind, void* variable,
                                       const wxString& label, int entryWidth, int sliderWidth) {
    const int row = AddRow(2, label);
    MultiInputKind sliderKind;
    switch (kind) {
    case KindIntText:
    case KindIntSpin: sliderKind = KindIntSlider; break;
    case KindFloatText: sliderKind = KindFloatSlider; break;
    case KindDoubleText: sliderKind = KindDoubleSlider; break;
    default:
        // The header already expects two members, so the next two items added must be the ones
        // meant for this row.
        return row;  // the caller fills the row with the next two items
    }
    // The widths are set on the form itself and remain in force: after a call with 60 and 120, a
    // later item also gets 120 unless controlWidth is changed again. A width of -1 is taken as a
    // real value and makes the control stretch.
    if (entryWidth != -2) controlWidth = entryWidth;
    AddItem(kind, variable, wxString(), true);
    if (sliderWidth != -2) controlWidth = sliderWidth;
    AddItem(sliderKind, variable, wxString(), true);
    return row;
}

// Call this before BuildControls, which reads the limits while creating the controls. For sliders
// with a scale the limits are positions, not values: 0 to 100 at scale 100 covers values from 0 to
// 1.
void MultiInputBase_cls::SetItemRange(int index, double minimum, double maximum, int scale) {
    auto set = [&](int i) {
        if (!IsValidIndex(i)) return;
        MultiInputItem& item = Item(i);
        item.minimum = minimum;
        item.maximum = maximum;
        item.scale = scale;
    };
    // In a form of 8 items, -1 means item 7, -2 item 6 and -5 both. In an empty form these come
    // out negative and the validity check in the lambda drops them.
    const int last = ItemCount() - 1;
    if (index == -1) {
        set(last);
    } else if (index == -2) {
        set(last - 1);
    } else if (index == -5) {
        set(last - 1);
        set(last);
    } else {
        set(index);
    }
}

// ---- rebinding --------------------------------------------------------------------------

void MultiInputBase_cls::RebindItem(int index, void* variable) {
    if (!IsValidIndex(index)) return;
    MultiInputItem& item = Item(index);
    // The item's own kind is passed back in, so the new variable must be of the same type as the
    // old one; the pointer is untyped and nothing checks this.
    item.Set(item.kind, variable, wxString(), true);
}

// Takes the header's index and reaches the members by offset: for a row at 4 the entry is item 5
// and the slider item 6.
void MultiInputBase_cls::RebindValueSlider(int rowIndex, MultiInputKind kind, void* variable) {
    if (IsValidIndex(rowIndex + 1)) Item(rowIndex + 1).Set(kind, variable, wxString(), true);
    MultiInputKind sliderKind;
    switch (kind) {
    case KindIntText: sliderKind = KindIntSlider; break;
    case KindFloatText: sliderKind = KindFloatSlider; break;
    case KindDoubleText: sliderKind = KindDoubleSlider; break;
    default: return;
    }
    if (IsValidIndex(rowIndex + 2)) Item(rowIndex + 2).Set(sliderKind, variable, wxString(), true);
}

// ---- building -----------------------------------------------------------------------------

wxWindow* MultiInputBase_cls::CreateControl(MultiInputItem& item, wxWindow* window) {
    // A width of -1 leaves the choice to the toolkit here, and AddControl then lets the control
    // stretch along its line.
    const wxSize size(item.controlWidth, -1);
    switch (item.kind) {
    case KindIntText:
    case KindUIntText:
    case KindInt64Text: {
        auto* entry = new AtoiTextCtrl_cls(window, wxID_ANY, 0, wxDefaultPosition, size);
        // One 64-bit call fills the entry for all three integer kinds, so unsigned and 64-bit
        // values are not cut to int.
        entry->SetInt64Value(item.GetIntValue());
        return entry;
    }
    case KindIntSpin:
    case KindUIntSpin: {
        // GTK draws its spin buttons beside the text: narrower than its natural width
        // the entry part would vanish, so a smaller control width is not taken.
        auto* spin = new AtoiSpinCtrl_cls(window, static_cast<int>(item.GetIntValue()));
        if (item.controlWidth > spin->GetBestSize().x) spin->SetInitialSize(size);
        return spin;
    }
    case KindIntSlider:
        // The limits go in unscaled, since an integer slider's position is the value itself.
        return new SliderInt_cls(window, wxID_ANY, static_cast<int>(item.GetIntValue()),
                                 TruncateToInt(item.minimum), TruncateToInt(item.maximum),
                                 wxDefaultPosition, size);
    case KindFloatText: {
        auto* entry = new AtofTextCtrl_cls(window, item.variable ? *static_cast<float*>(item.variable) : 0.0f,
                                           wxDefaultPosition, size);
        if (item.controlWidth != -1) KeepNumberWhole(entry);
        return entry;
    }
    case KindDoubleText: {
        const double value = item.variable ? *static_cast<double*>(item.variable) : 0.0;
        auto* entry = new AtofTextCtrl_cls(window, static_cast<float>(value), wxDefaultPosition, size);
        if (item.controlWidth != -1) KeepNumberWhole(entry);
        // The constructor was given the value narrowed to float, which turns 0.1 into about
        // 0.10000000149. Double precision is therefore switched on first, and then the full value
        // is written and noted as lastValue, replacing the rounded one.
        entry->SetDoublePrecision(true);
        entry->SetDoubleValue(value);
        entry->lastValue = value;
        return entry;
    }
    case KindFloatSlider:
    case KindDoubleSlider: {
        double value = 0.0;
        if (item.variable != nullptr) {
            value = item.kind == KindFloatSlider ? *static_cast<float*>(item.variable)
                                                 : *static_cast<double*>(item.variable);
        }
        SliderFloat_cls* slider;
        // Only the value is scaled; minimum and maximum are already positions. At scale 100 a
        // value of 0.25 stands at 25 between limits given as 0 and 100.
        const int position = PositionOf(value, item.EffectiveScale());
        if (item.kind == KindFloatSlider) {
            slider = new SliderFloat_cls(window, wxID_ANY, position, TruncateToInt(item.minimum),
                                         TruncateToInt(item.maximum), wxDefaultPosition, size);
        } else {
            slider = new SliderDouble_cls(window, wxID_ANY, position, TruncateToInt(item.minimum),
                                          TruncateToInt(item.maximum), wxDefaultPosition, size);
        }
        slider->scale = item.EffectiveScale();
        return slider;
    }
    case KindCheck: {
        // A check box shows its own label only inside a row. On a line of its own BuildControls
        // puts the label in front as a caption, and passing it here as well would show it twice.
        auto* box = new wxCheckBoxEX(window, wxID_ANY, item.inRow ? item.label : wxString(),
                                     wxDefaultPosition, size, 0, wxDefaultValidator, "checkBox");
        // Narrower than its box and text GTK cuts the text and complains: a smaller
        // control width is not taken, as for spins.
        if (item.controlWidth != -1 && item.controlWidth < box->GetBestSize().x) box->SetInitialSize(wxDefaultSize);
        box->SetValue(item.variable ? *static_cast<bool*>(item.variable) : false);
        return box;
    }
    case KindChoice: {
        // The choice's upper limit follows from its count, so it replaces any maximum set earlier
        // through SetItemRange.
        item.maximum = item.choiceCount;
        const std::uint32_t index = item.variable ? *static_cast<std::uint32_t*>(item.variable) : 0;
        // The variable may have changed since AddChoice limited it, or count may exceed the texts,
        // so an index past the list shows as empty instead of reading beyond it.
        const wxString shown = index < item.choiceTexts.size() ? item.choiceTexts[index] : wxString();
        auto* combo = new AtoiComboCtrl_cls(window, shown, item.choiceTexts, size);
        if (UiFonts[0].IsOk()) combo->SetFont(UiFonts[0]);
        // Comes after the font is set, because the width a text needs depends on the font.
        KeepTextWhole(combo);
        return combo;
    }
    case KindText: {
        const bool multiLine = (item.textStyle & kMultiLineStyle) != 0;
        const wxString text =
            item.variable ? wxString::FromUTF8(*static_cast<std::string*>(item.variable)) : wxString();
        auto* entry = new AtoSTextCtrl_cls(window, wxID_ANY, text, wxDefaultPosition,
                                           wxSize(item.controlWidth, multiLine ? 44 : -1),
                                           item.textStyle);
        // Enter in a text entry types a new line or is passed on as it is; it does not
        // commit a second time.
        entry->commitOnEnter = false;
        // Widens a short entry for its first text within the limit: an 80 pixel entry whose text
        // needs 150 may grow to 150, while one that would need 500 is set back to 320. Entries
        // already 320 or wider, stretching ones and multi-line ones are left alone.
        if (!multiLine && item.controlWidth != -1 && entry->GetSize().x < kWidestTextEntry) {
            KeepTextWhole(entry, text);
            if (entry->GetSize().x > kWidestTextEntry) entry->SetInitialSize(wxSize(kWidestTextEntry, entry->GetSize().y));
        }
        return entry;
    }
    case KindWindow:
        // Here the variable is the window itself, made by the caller. A null one gives a line
        // without a control.
        return static_cast<wxWindow*>(item.variable);
    case KindLabel:
        return new wxStaticTextEX(window, item.label);
    case KindButton:
        return new wxButtonEX(window, item.windowId, item.label, wxDefaultPosition,
                              wxSize(item.controlWidth, ButtonHeight()), 0, wxDefaultValidator, "button");
    case KindRange: {
        // The variable must point to two doubles in a row, the first for the lower thumb position
        // passed and the second for the upper; null places both at 0.
        const auto* pair = static_cast<const double*>(item.variable);
        const int scale = item.EffectiveScale();
        auto* slider = new DualSlider_cls(window, &item, wxID_ANY, pair ? PositionOf(pair[0], scale) : 0,
                                          pair ? PositionOf(pair[1], scale) : 0, TruncateToInt(item.minimum),
                                          TruncateToInt(item.maximum), wxDefaultPosition,
                                          item.controlWidth == -1 ? wxDefaultSize : size);
        slider->floatLabels = true;
        slider->scale = scale;
        return slider;
    }
    case KindIcon:
        // The maximum is used as the number of icons, so SetItemRange has to supply it before
        // building.
        return new IconSelector_cls(window, wxID_ANY, static_cast<int>(item.GetIntValue()),
                                    TruncateToInt(item.maximum), item.imageList, wxDefaultPosition, size);
    default:
        // BuildControls accepts null: it skips placing and binding but still adds the line with
        // its caption.
        return nullptr;
    }
}

void MultiInputBase_cls::AddCaption(wxBoxSizer* target, MultiInputItem& item, wxWindow* window) {
    // With labelWidth -1 the caption takes a share of the spare width; any other width is fixed,
    // and KeepTextWhole is then applied so that a long caption is not cut.
    item.labelControl = new wxStaticTextEX(window, item.label, wxDefaultPosition, wxSize(item.labelWidth, -1));
    if (item.labelWidth != -1) KeepTextWhole(item.labelControl);
    target->Add(item.labelControl, item.labelWidth == -1 ? 1 : 0,
                wxFIXED_MINSIZE | wxALIGN_CENTER_VERTICAL | wxLEFT, kBorder);
}

void MultiInputBase_cls::AddControl(wxBoxSizer* target, const MultiInputItem& item, wxWindow* control) {
    // Width -1 gives the control proportion 1, so it fills the rest of its line; other widths stay
    // fixed. Alignment 1 adds a border on the right as well, since BuildControls pushes such a
    // line to the right edge.
    if (item.controlWidth == -1) {
        target->Add(control, 1, wxFIXED_MINSIZE | wxEXPAND | wxLEFT | (item.alignment == 1 ? wxRIGHT : 0),
                    kBorder);
    } else if (item.alignment == 1) {
        target->Add(control, 0, wxFIXED_MINSIZE | wxLEFT | wxRIGHT, kBorder);
    } else {
        target->Add(control, 0, wxFIXED_MINSIZE | wxALIGN_CENTER_VERTICAL | wxLEFT, kBorder);
    }
}

namespace {

// The toolkit's own calls, found at run time: the widgets are built without its headers.
// The toolkit turns a choice by the wheel in its own handler, which the window layer's wheel
// event never reaches for every part of the control.
using ToolkitConnectFn = unsigned long (*)(void* instance, const char* signal, void* handler, void* data, void* destroy,
                                    int flags);
using ToolkitScrollDirectionFn = int (*)(const void* event, int* direction);
using ToolkitScrollDeltasFn = int (*)(const void* event, double* dx, double* dy);

// These must equal the toolkit's own values for scrolling up and down, as its headers are not
// included here to supply them.
constexpr int kToolkitScrollUp = 0;
constexpr int kToolkitScrollDown = 1;
// One wheel notch in the window layer's convention; rotation is given as a multiple or fraction of
// it.
constexpr int kToolkitWheelDelta = 120;

// The data of one signal connection. It does not own the windows, and the receiver must live as
// long as the control does, which holds when the receiver is the control's parent.
struct WheelGuard {
    wxWindow* control;
    wxWindow* receiver;
};

// The toolkit's scroll event on the control: true stops it there.
int OnToolkitScroll(void*, void* event, void* data) {
    const auto* guard = static_cast<WheelGuard*>(data);
    wxWindow* focus = wxWindow::FindFocus();
    // Composite controls hold the focus in an inner window, so descendants count as well.
    // Returning 0 lets the toolkit go on and turn the value.
    if (focus != nullptr && (focus == guard->control || guard->control->IsDescendant(focus))) return 0;
    // Looked up on the first event and kept; either may be null if the toolkit lacks it, so both
    // are tested before use.
    static const auto direction = FindToolkitCall<ToolkitScrollDirectionFn>("gdk_event_get_scroll_direction");
    static const auto deltas = FindToolkitCall<ToolkitScrollDeltasFn>("gdk_event_get_scroll_deltas");
    int rotation = 0;
    int way = -1;
    double dx = 0.0;
    double dy = 0.0;
    // The direction call reports failure for smooth scrolling, as from a touchpad, and only then
    // are the deltas asked. Sideways steps match neither direction and leave the rotation at 0.
    if (direction != nullptr && direction(event, &way) != 0) {
        if (way == kToolkitScrollUp) rotation = kToolkitWheelDelta;
        if (way == kToolkitScrollDown) rotation = -kToolkitWheelDelta;
    } else if (deltas != nullptr && deltas(event, &dx, &dy) != 0) {
        // The toolkit counts downward as positive and the window layer upward, hence the sign: dy
        // 1 gives -120 and dy 0.5 gives -60. The cast drops fractions, so a dy of 0.005 gives 0
        // and nothing is forwarded.
        rotation = static_cast<int>(-dy * kToolkitWheelDelta);
    }
    if (rotation != 0) {
        wxWindow* receiver = guard->receiver;
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = rotation;
        wheel.m_wheelDelta = kToolkitWheelDelta;
        wheel.m_linesPerAction = 3;
        wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        // The position has to be in the receiver's client coordinates, because the event is
        // presented as the receiver's own and not as the control's.
        wheel.SetPosition(receiver->ScreenToClient(wxGetMousePosition()));
        wheel.SetEventObject(receiver);
        wheel.SetId(receiver->GetId());
        receiver->GetEventHandler()->ProcessEvent(wheel);
    }
    // Reached without focus even when nothing was forwarded: the control must not turn its value
    // in any of these cases.
    return 1;
}

// The toolkit calls this when the connection goes away, for instance with the widget, so the guard
// lives exactly as long as the handler that reads it.
void ForgetWheelGuard(void* data, void*) { delete static_cast<WheelGuard*>(data); }

// A control that turns its value by the wheel (a choice, a slider, a spin) turns it only
// while it has the keyboard focus. Over it otherwise the wheel goes to `receiver` as a wheel
// event of the receiver's own, as over the receiver's free area, so that a scrolling page
// under the pointer goes on scrolling.
void TurnByWheelOnlyWithFocus(wxWindow* control, wxWindow* receiver) {
    static const auto connect = FindToolkitCall<ToolkitConnectFn>("g_signal_connect_data");
    // Without the connect call or a native widget the control simply keeps the toolkit's usual
    // wheel behaviour.
    if (connect == nullptr || control == nullptr || receiver == nullptr || control->GetHandle() == nullptr) return;
    // The connection takes over the new guard and frees it through ForgetWheelGuard. Flags 0 run
    // the handler before the widget's default one; connected to run afterwards, it would come too
    // late to stop the value from changing.
    connect(control->GetHandle(), "scroll-event", reinterpret_cast<void*>(&OnToolkitScroll), new WheelGuard{control, receiver},
            reinterpret_cast<void*>(&ForgetWheelGuard), 0);
}

}  // namespace

// Needs item.control and item.windowId already filled in, since the guard uses the first and the
// host's bindings the second. Text entries and labels match no branch and get no binding here.
void MultiInputBase_cls::BindControl(wxWindow* window, const MultiInputItem& item) {
    // Choices, sliders and spins turn by the wheel only with the focus; otherwise the wheel
    // goes to the form, as over its free area.
    if (IsSliderKind(item.kind) || item.kind == KindChoice || item.kind == KindIcon || item.kind == KindIntSpin ||
        item.kind == KindUIntSpin) {
        TurnByWheelOnlyWithFocus(item.control, window);
    }
    if (IsSliderKind(item.kind)) {
        BindSlider(window, item.windowId);
    } else if (item.kind == KindCheck) {
        BindCheckBox(window, item.windowId);
    } else if (item.kind == KindChoice || item.kind == KindIcon) {
        BindChoice(window, item.windowId);
    } else if (item.kind == KindWindow) {
        BindWindow(window, item.windowId);
    } else if (item.kind == KindButton) {
        BindButton(window, item.windowId);
    }
}

void MultiInputBase_cls::ApplyControlRange(const MultiInputItem& item, wxWindow* control) {
    // Both limits at 0 mean that no range was given, so a range of exactly 0 to 0 cannot be
    // expressed.
    if (item.minimum != 0.0 || item.maximum != 0.0) {
        if (item.kind == KindIntText || item.kind == KindUIntText || item.kind == KindInt64Text) {
            auto* entry = static_cast<AtoiTextCtrl_cls*>(control);
            entry->minValue = TruncateToInt64(item.minimum);
            entry->maxValue = TruncateToInt64(item.maximum);
        } else if (item.kind == KindIntSpin) {
            static_cast<AtoiSpinCtrl_cls*>(control)->SetRange(TruncateToInt(item.minimum),
                                                               TruncateToInt(item.maximum));
        } else if (item.kind == KindRange) {
            auto* slider = static_cast<DualSlider_cls*>(control);
            slider->minValue = TruncateToInt(item.minimum);
            slider->maxValue = TruncateToInt(item.maximum);
            slider->scale = item.scale;
        } else if (item.kind == KindIcon) {
            static_cast<IconSelector_cls*>(control)->count = TruncateToInt(item.maximum);
        }
    } else if (item.kind == KindIntText) {
        // Without a range the entry still shows what the 32-bit variable can hold.
        auto* entry = static_cast<AtoiTextCtrl_cls*>(control);
        entry->minValue = std::numeric_limits<std::int32_t>::min();
        entry->maxValue = std::numeric_limits<std::int32_t>::max();
    } else if (item.kind == KindUIntText) {
        auto* entry = static_cast<AtoiTextCtrl_cls*>(control);
        // Without a range the unsigned entry accepts 0 to 4294967295, the span of its 32-bit
        // variable. A 64-bit entry without a range keeps the limits it was created with.
        entry->minValue = 0;
        entry->maxValue = std::numeric_limits<std::uint32_t>::max();
    }
}

// One pass is enough because a header always precedes its members: its rowSizer exists by the time
// they look for it.
wxSizerItem* MultiInputBase_cls::BuildControls(wxBoxSizer* outer, wxWindow* window) {
    for (int index = 0; index < ItemCount(); ++index) {
        MultiInputItem& item = Item(index);
        if (item.kind == KindRow) {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            item.rowSizer = row;
            // (In a horizontal outer sizer wxEXPAND already fills the height; the toolkit
            // rejects a vertical alignment next to it, so none is added.)
            outer->Add(row, 0, wxFIXED_MINSIZE | wxEXPAND | wxLEFT, kBorder);
            // Captions pass their clicks on to the host themselves (wxStaticTextEX), where
            // the host's mouse handler raises HookMouse with the caption's id; so there is
            // nothing to bind here, and captionClicksOff has nothing to switch off.
            if (!item.label.empty()) AddCaption(row, item, window);
            continue;
        }

        wxBoxSizer* target = nullptr;
        bool ownRow = true;
        if (item.inRow) {
            if (IsValidIndex(item.rowHeader) && Item(item.rowHeader).rowSizer != nullptr) {
                target = Item(item.rowHeader).rowSizer;
                ownRow = false;
            } else {
                // A row member without its row: shown on a line of its own.
                std::puts("NULL!!");
            }
        }
        if (ownRow) {
            target = new wxBoxSizer(wxHORIZONTAL);
            // Row members get no caption of their own, as the header's caption stands for the row,
            // and a button carries its label on its face.
            if (!item.inRow && item.kind != KindButton && !item.label.empty()) AddCaption(target, item, window);
        }

        wxWindow* control = CreateControl(item, window);
        item.control = control;
        if (control != nullptr) {
            control->Enable(item.enabled);
            AddControl(target, item, control);
            // Most controls are created with wxID_ANY, so the real id is known only now. It must
            // be stored before BindControl, and OnChoice and the hook filters later find the item
            // by it.
            item.windowId = control->GetId();
            BindControl(window, item);
            ApplyControlRange(item, control);
        }

        // A row's sizer was added to the outer one when its header was reached; adding it again
        // for a member would put it there twice.
        if (ownRow) {
            if (item.alignment == 1) {
                outer->Add(target, 0, wxFIXED_MINSIZE | wxALIGN_RIGHT | wxLEFT, kBorder);
            } else {
                outer->Add(target, 0, wxFIXED_MINSIZE | wxEXPAND | wxLEFT, kBorder);
            }
        }
    }
    // An empty strip whose width keeps a vertical form at least minimumWidth wide, 255 by default,
    // however narrow its controls are.
    endSpacer = outer->Add(minimumWidth, -1, 0, 0, 0);
    return endSpacer;
}

// ---- hooks -------------------------------------------------------------------------------

void MultiInputBase_cls::AddHook(HookItem_cls* target, HookItem_cls::Handler handler, int key,
                                 int itemIndex, void* data) {
    HookItem_cls record;
    record.handler = handler;
    // The id is resolved now and not at the call, hence after building. An index outside the list
    // yields -1, which CallHooks reads as any control.
    record.idFilter = itemIndex == -1 ? -1 : GetItemId(itemIndex);
    record.key = key;
    record.target = target;
    record.data = data;
    hooks.push_back(record);
}

// Runs matching hooks in the order they were registered. Data stored with a hook is passed in
// place of the event data, so a handler must know which of the two it was registered for.
void MultiInputBase_cls::CallHooks(int key, void* eventData, int id) {
    // By index and on a copy: a handler may register further hooks while it runs.
    for (size_t i = 0; i < hooks.size(); ++i) {
        // The size is read again on each turn, so a hook added by a handler is reached within the
        // same call if it matches.
        const HookItem_cls record = hooks[i];
        if (record.key != key || record.target == nullptr || record.handler == nullptr) continue;
        // A call with id -1 therefore reaches only hooks registered for any control.
        if (record.idFilter != -1 && record.idFilter != id) continue;
        (record.target->*record.handler)(id, record.data ? record.data : eventData);
    }
}

// ---- working with the built form -----------------------------------------------------------

void MultiInputBase_cls::RefreshAll() {
    for (auto& item : items) item->Refresh();
}

// Takes the control's value into the variable and spreads the change. With force the hooks and
// refreshes run even when the value stayed the same, but items without a variable are passed over
// in both cases.
void MultiInputBase_cls::ApplyItem(int index, bool force) {
    auto applyOne = [&](int i) {
        MultiInputItem& item = Item(i);
        if (item.variable == nullptr) return;
        const bool changed = item.Apply();
        if (!changed && !force) return;
        // The handler gets a pointer to the index that ApplyItem was called with, valid only
        // during the call. In a run over everything it reads -3 there, and the id tells which item
        // changed.
        CallHooks(HookValueChanged, &index, item.windowId);
        // Comes after the hooks, so a handler's own correction of the variable also shows in the
        // other controls. This is what keeps an entry and its slider in step: both hold the same
        // pointer.
        for (int other = 0; other < ItemCount(); ++other) {
            if (other != i && Item(other).variable == item.variable) Item(other).Refresh();
        }
    };
    // The run over everything ends here and does not raise HookItemApplied.
    if (index == -3) {
        for (int i = 0; i < ItemCount(); ++i) applyOne(i);
        return;
    }
    if (!IsValidIndex(index)) return;
    applyOne(index);
    // Raised for a single valid item even when nothing changed. Its id is -1, so hooks tied to one
    // control do not hear it.
    CallHooks(HookItemApplied, &Item(index), -1);
}

void MultiInputBase_cls::OnChoice(wxCommandEvent& event) {
    bool differed = false;
    for (int i = 0; i < ItemCount(); ++i) {
        MultiInputItem& item = Item(i);
        if ((item.kind != KindChoice && item.kind != KindIcon) || item.windowId != event.GetId()) {
            continue;
        }
        // ApplyItem reports nothing back, so the value is compared before and after to learn
        // whether the choice really differs.
        const long long before = item.GetIntValue();
        ApplyItem(i, false);
        if (item.GetIntValue() != before) differed = true;
    }
    // Choosing the same entry again raises only HookChoiceEvent; a different one raises
    // HookChoiceChanged first. The variable already holds the new value in both.
    if (differed) CallHooks(HookChoiceChanged, &event, event.GetId());
    CallHooks(HookChoiceEvent, &event, event.GetId());
    // Lets other handlers of the same event run as well.
    event.Skip();
}

void MultiInputBase_cls::ShowItem(int index, bool show) {
    if (!IsValidIndex(index)) return;
    Item(index).Show(show);
    if (Item(index).kind != KindRow) return;
    // Members are added after their header, so the search starts behind it; each member follows
    // the row, whatever state it had before.
    for (int i = index + 1; i < ItemCount(); ++i) {
        if (Item(i).rowHeader == index) Item(i).Show(show);
    }
}

void MultiInputBase_cls::ShowItemsFrom(int index) {
    // Uses the form's stored shown flag. A negative index starts at the first item, and a header
    // met on the way also carries its members along.
    for (int i = index < 0 ? 0 : index; i < ItemCount(); ++i) ShowItem(i, shown);
}

void MultiInputBase_cls::ShowAll(bool show) {
    for (auto& item : items) item->Show(show);
}

void MultiInputBase_cls::EnableItem(int index, bool enable) {
    if (index == -1) {
        EnableAll(enable);
        return;
    }
    if (!IsValidIndex(index)) return;
    // Changes the live windows only: item.enabled keeps its declared value, and before building
    // there is no control to act on.
    auto enableOne = [enable](MultiInputItem& item) {
        if (wxWindow* control = item.GetControl()) control->Enable(enable);
        if (item.labelControl != nullptr) item.labelControl->Enable(enable);
    };
    MultiInputItem& item = Item(index);
    enableOne(item);
    if (item.kind != KindRow) return;
    // As in ShowItem, a header passes the state on to the members that point back to it.
    for (int i = index + 1; i < ItemCount(); ++i) {
        if (Item(i).rowHeader == index) enableOne(Item(i));
    }
}

void MultiInputBase_cls::EnableAll(bool enable) {
    for (auto& item : items) {
        if (wxWindow* control = item->GetControl()) control->Enable(enable);
        if (item->labelControl != nullptr) item->labelControl->Enable(enable);
    }
}

int MultiInputBase_cls::GetItemId(int index) const {
    return IsValidIndex(index) ? Item(index).windowId : -1;
}

std::vector<bool> MultiInputBase_cls::GetShownStates() const {
    std::vector<bool> states;
    states.reserve(items.size());
    for (const auto& item : items) {
        wxWindow* control = item->GetControl();
        // False also when a parent is hidden, as on a notebook page not in front. Items without a
        // control give false too, so that position i in the result matches item i.
        states.push_back(control != nullptr && control->IsShownOnScreen());
    }
    return states;
}

void MultiInputBase_cls::TintXYZ(int index) {
    const wxColour tints[3] = {wxColour(255, 244, 244), wxColour(244, 255, 244),
                               wxColour(244, 244, 255)};
    // Tints three items in a row reddish, greenish and bluish: from index 4 these are items 4, 5
    // and 6. Ones beyond the list are skipped, so pass the index of the first entry and not of its
    // header.
    for (int k = 0; k < 3; ++k) {
        if (!IsValidIndex(index + k)) continue;
        if (wxWindow* control = Item(index + k).GetControl()) control->SetBackgroundColour(tints[k]);
    }
}

wxArrayString TranslatedTexts(std::initializer_list<const char*> texts) {
    return TranslatedTexts(texts.begin(), static_cast<int>(texts.size()));
}

wxArrayString TranslatedTexts(const char* const* texts, int count) {
    wxArrayString list;
    // The lookup happens at this call, so a list made before the catalogue is loaded keeps the
    // untranslated texts.
    for (int i = 0; i < count; ++i) list.Add(wxGetTranslation(texts[i]));
    return list;
}

wxArrayString PlainTexts(std::initializer_list<const char*> texts) {
    wxArrayString list;
    // Bytes that are not valid UTF-8 give an empty entry, which still takes its place, so the
    // indices do not shift.
    for (const char* text : texts) list.Add(wxString::FromUTF8(text));
    return list;
}

int AddTranslatedChoice(MultiInputBase_cls& form, std::uint32_t* index, const wxArrayString& texts, const char* label) {
    // The count comes from the list itself, so each allowed index has a text. The label is tested
    // for null before its first character is read.
    return form.AddChoice(index, static_cast<std::uint32_t>(texts.size()), texts,
                          label && *label ? wxGetTranslation(label) : wxString());
}
