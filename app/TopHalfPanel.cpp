#include "app/TopHalfPanel.h"

TopHalfPanel_cls::TopHalfPanel_cls(wxWindow* parent, FrameMain_cls* owner)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      frame(owner) {}

void TopHalfPanel_cls::SetSplitMode(int) {}

void TopHalfPanel_cls::RefreshAttribAndOptionPages() {}
