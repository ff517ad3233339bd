#pragma once
// A row of 16 x 16 icons, one chosen: the control of the form item kind KindIcon. A click
// on a cell selects it and posts a combo-box event with the control's id to its parent,
// where the form applies the index. The counter "selected/count" is drawn on the right.
#include <wx/imaglist.h>
#include <wx/panel.h>

#include "widgets/TabCtrl.h"
#include "widgets/WidgetEX.h"

class IconSelector_cls : public wxPanel, public WidgetEX_cls, public TabCtrl_cls {
public:
    static constexpr int kCellWidth = 20;

    // The id is not used: the control takes the toolkit's automatic id. The count is
    // superseded by the number of icons.
    IconSelector_cls(wxWindow* parent, wxWindowID id, int selectedIndex, int cellCount, const wxImageList* icons,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    wxWindow* GetWindow() override { return this; }

    // The icons are copied into the control's own list; the count becomes their number.
    void SetIcons(const wxImageList* icons);
    // "selected/count", as drawn.
    wxString CounterText() const;

    int selected = 0;
    int count = 0;
    wxImageList imageList;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    int clientWidth_ = -1;  // measured at the first paint and kept
    int clientHeight_ = -1;
};
