#include "widgets/MultiInputDialog.h"

#include <wx/sizer.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "widgets/MultiInputPanel.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/wxButtonEX.h"

MultiInputDialog_cls::MultiInputDialog_cls(wxWindow* parent, wxWindowID, const wxString& title,
                                           const wxPoint& pos, const wxSize& size,
                                           const wxFont& font, const wxBitmap& icon)
    : wxDialogEXKey(parent, title, pos, size, icon, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX,
                    "dialogBox") {
    SetBackgroundColour(wxColour("WHEAT"));
    SetWindowStyle(GetWindowStyle() | wxTAB_TRAVERSAL);
    if (font.IsOk()) SetFont(font);
    Bind(wxEVT_BUTTON, &MultiInputDialog_cls::OnOK, this, wxID_OK);

    panel = new MultiInputPanel_cls(this);
    // The items of a dialog are bound to the caller's temporary copies.
    panel->undoMode = UndoDirect;

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(panel, 0, wxEXPAND, 0);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    okButton = new wxButtonEX(this, wxID_OK, "OK");
    cancelButton = new wxButtonEX(this, wxID_CANCEL, "Calcel");
    buttons->Add(okButton, 1, wxEXPAND, 0);
    buttons->Add(cancelButton, 1, wxEXPAND, 0);
    column->Add(buttons, 0, wxEXPAND, 0);
    SetSizer(column);
}

MultiInputDialog_cls::~MultiInputDialog_cls() = default;

void MultiInputDialog_cls::OnOK(wxCommandEvent& event) {
    for (int i = 0; i < panel->ItemCount(); ++i) {
        MultiInputItem& item = panel->Item(i);
        // An entry still holding a typed expression (OK pressed from the keyboard, so
        // the entry never lost the focus) is evaluated and clamped first.
        if (auto* entry = dynamic_cast<TextCtrlEX_cls*>(item.GetControl())) entry->Commit(false);
        if (auto* spin = dynamic_cast<SpinCtrlEX_cls*>(item.GetControl())) spin->Commit(false);
        item.Apply();
    }
    event.Skip();
}

namespace {

// The value at `at` kept as a copy of its own type, built where it is stored: a variant that
// can hold a string, moved in whole, reads to the optimiser as if left uninitialised.
template <typename T>
void KeepCopy(std::vector<std::pair<void*, FormValue>>& saved, T* at) {
    saved.emplace_back(std::piecewise_construct, std::forward_as_tuple(at),
                       std::forward_as_tuple(std::in_place_type<T>, *at));
}

}  // namespace

std::vector<std::pair<void*, FormValue>> MultiInputDialog_cls::SnapshotCopies() const {
    std::vector<std::pair<void*, FormValue>> saved;
    for (int i = 0; i < panel->ItemCount(); ++i) {
        const MultiInputItem& item = panel->Item(i);
        void* v = item.variable;
        if (v == nullptr) continue;
        switch (item.kind) {
        case KindIntText:
        case KindIntSpin:
        case KindIntSlider: KeepCopy(saved, static_cast<std::int32_t*>(v)); break;
        case KindUIntText:
        case KindChoice:
        case KindUIntSpin:
        case KindIcon: KeepCopy(saved, static_cast<std::uint32_t*>(v)); break;
        case KindFloatText:
        case KindFloatSlider: KeepCopy(saved, static_cast<float*>(v)); break;
        case KindDoubleText:
        case KindDoubleSlider: KeepCopy(saved, static_cast<double*>(v)); break;
        case KindRange:
            KeepCopy(saved, static_cast<double*>(v));
            KeepCopy(saved, static_cast<double*>(v) + 1);
            break;
        case KindCheck: KeepCopy(saved, static_cast<bool*>(v)); break;
        case KindText: KeepCopy(saved, static_cast<std::string*>(v)); break;
        default: break;  // no value of the caller's that the form could write
        }
    }
    return saved;
}

void MultiInputDialog_cls::RestoreCopies(const std::vector<std::pair<void*, FormValue>>& saved) {
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        void* v = it->first;
        std::visit([v](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            *static_cast<T*>(v) = value;
        }, it->second);
    }
}

int MultiInputDialog_cls::ShowModal() {
    const auto saved = SnapshotCopies();
    const int result = wxDialogEXKey::ShowModal();
    if (result != wxID_OK) RestoreCopies(saved);
    return result;
}
