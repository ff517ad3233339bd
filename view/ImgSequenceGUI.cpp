#include "view/ImgSequenceGUI.h"

#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "view/ImgSequence.h"

ImgSequenceGUI_cls::ImgSequenceGUI_cls(wxWindow* parent, ImgSequence_cls* owner)
    : wxDialog(parent, wxID_ANY, _("Save Image Sequence")), sequence(owner) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    gauge = new wxGauge(this, wxID_ANY, 100);
    expectedTime = new wxStaticText(this, wxID_ANY, "Expected Time");
    sizer->Add(gauge, 0, wxEXPAND | wxALL, 4);
    sizer->Add(expectedTime, 0, wxEXPAND | wxALL, 4);
    SetSizerAndFit(sizer);
}

void ImgSequenceGUI_cls::UpdateEnables() { gauge->Enable(sequence->running); }

void ImgSequenceGUI_cls::ResetRenderButton() {
    sequence->running = false;
    gauge->SetValue(0);
    StatusGaugePercent = 100;
    UpdateEnables();
}

void ImgSequenceGUI_cls::SetProgress(int percent) { gauge->SetValue(percent < 0 ? 0 : percent > 100 ? 100 : percent); }

void ImgSequenceGUI_cls::EnableProgress(bool enable) { gauge->Enable(enable); }

void ImgSequenceGUI_cls::SetExpectedTimeText(const std::string& text) {
    expectedTime->SetLabel(wxString::FromUTF8(text));
}

std::string ImgSequenceGUI_cls::ExpectedTimeText() const { return expectedTime->GetLabel().utf8_string(); }
