#include "params/gui/ParametersPanel.h"

#include <wx/sizer.h>

#include "params/Parameter.h"
#include "widgets/ArtIds.h"
#include "widgets/BitmapPanel.h"
#include "widgets/EventForward.h"

ParametersPanel_cls::ParametersPanel_cls(Parameter_cls* shownTrack, wxWindow* listWindow, const wxPoint& pos,
                                         const wxSize& size)
    : wxPanel(listWindow, wxID_ANY, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"), track(shownTrack) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(12);
    timeIcon = new BitmapPanel_cls(this, wxID_ANY, wxDefaultPosition, wxSize(14, 16));
    timeIcon->margin = wxPoint(1, 1);
    timeIcon->AddArt(wxART_TIME_N);
    timeIcon->AddArt(wxART_TIME_P);
    timeIcon->SetDisabledArt(wxART_TIME_D);
    timeIcon->SetMinSize(wxSize(14, 14));
    timeIcon->SetMaxSize(wxSize(14, 14));
    row->Add(timeIcon, 0, wxALIGN_CENTER_VERTICAL);
    SetSizer(row);
    Bind(wxEVT_KEY_DOWN, &ForwardKeyToParent);
    if (track) timeIcon->state = track->timeDepend.value ? 1 : 0;
    Show();
}

void ParametersPanel_cls::UpdateState() {
    if (!track) return;
    timeIcon->state = track->timeDepend.value ? 1 : 0;
    timeIcon->Refresh();
}
