/*
 * Creates the time panels as child windows, which the parent window then owns, and repaints them
 * through their common base class.
 */
#include "params/gui/TimePanels.h"

#include <wx/window.h>

#include "params/gui/TimeCtrlGUI.h"
#include "params/gui/TimeCtrlGUIPanels.h"
#include "params/gui/TimeCtrlGUITics.h"

void TimePanelSet::CreatePanels(wxWindow* parent, TimeLine_cls* timeLine, ParamGUICtrl_cls* rows,
                                DataSequenceList_cls* store) {
    activeAreaBar = new TimeCtrlGUIAA_cls(parent, timeLine, wxDefaultPosition, wxSize(-1, 12));
    ruler = new TimeCtrlGUITics_cls(parent, timeLine, wxDefaultPosition, wxSize(-1, 16));
    buttons = new TimeCtrlGUIButtons_cls(parent, timeLine, rows, wxDefaultPosition, wxSize(69, 16));
    zoom = new TimeCtrlGUIZoom_cls(parent, timeLine, wxDefaultPosition, wxSize(69, 12));
    frameEntry = new TimeCtrlGUIAtoi_cls(parent, timeLine, wxDefaultPosition, wxSize(69, 24));
    slider = new TimeCtrlGUI_cls(parent, timeLine, store, wxDefaultPosition, wxSize(-1, 24));
}

void TimePanelSet::RefreshPanels() {
    // The zoom panel is left out because its DrawContents is empty; a panel added here must derive
    // from TLPanelBase_cls.
    TLPanelBase_cls* const panels[] = {slider, activeAreaBar, frameEntry, ruler, buttons};
    for (TLPanelBase_cls* panel : panels) {
        // The pointers are null until CreatePanels has run, so an earlier refresh does nothing.
        if (panel) panel->DrawContents();
    }
}
