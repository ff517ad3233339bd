#pragma once
// The upper pane of the main frame's splitter: the four views in nested splitters and the
// column of notebooks (render attributes, options, filter lists).
//
// Still missing: the views, their splitters and the notebooks with their pages; until
// they exist the panel is empty and its operations have nothing to arrange or refresh.
#include <wx/panel.h>

class FrameMain_cls;

class TopHalfPanel_cls : public wxPanel {
public:
    TopHalfPanel_cls(wxWindow* parent, FrameMain_cls* frame);

    // Arranges the views: 0 "1 panel", 1 "2 panels (vertical)", 2 "2 panels (horizontal)",
    // 3 "4 panelsA", 4 "4 panelsB".
    void SetSplitMode(int mode);
    // The render-attribute pages and the Option and Exposure pages read their settings
    // again.
    void RefreshAttribAndOptionPages();

    FrameMain_cls* frame = nullptr;
};
