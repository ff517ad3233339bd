#pragma once
// The window that hosts a form: builds the form's controls as its children and turns
// their events into applies and hooks. Entries and spins reach it through the Enter (or
// Space) character events they post when they commit; keys its children pass on become
// the shortcut command of the main frame.
#include <wx/panel.h>

#include "widgets/MultiInputBase.h"

class wxScrollEvent;
class wxSizer;

class MultiInputPanel_cls : public wxPanel, public MultiInputBase_cls {
public:
    explicit MultiInputPanel_cls(wxWindow* parent);
    ~MultiInputPanel_cls() override;

    // Builds the form into the panel's own vertical sizer.
    void Build();
    // Build, then add the panel to the sizer (2-pixel border all round). Returns 0.
    int BuildInto(wxSizer* outer);

    void BindButton(wxWindow* window, int id) override;
    void BindWindow(wxWindow* window, int id) override;
    void BindCheckBox(wxWindow* window, int id) override;
    void BindChoice(wxWindow* window, int id) override;
    void BindSlider(wxWindow* window, int id) override;

    void OnButton(wxCommandEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnChoice(wxCommandEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnWindowClick(wxMouseEvent& event);
    void OnSliderTrack(wxScrollEvent& event);
    void OnSliderRelease(wxScrollEvent& event);
    void OnSliderChanged(wxScrollEvent& event);

private:
    void ApplySliders(int id, bool force);

    wxDECLARE_EVENT_TABLE();
};
