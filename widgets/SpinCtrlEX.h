#pragma once
// The bound spin entry of the forms: commits (posts an Enter character event with its id
// to its parent) on every arrow click or accepted value, on Enter and on Tab.
#include <wx/spinctrl.h>

#include "widgets/TabCtrl.h"

class SpinCtrlEX_cls : public wxSpinCtrl, public TabCtrl_cls {
public:
    SpinCtrlEX_cls(wxWindow* parent, const wxString& value,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~SpinCtrlEX_cls() override;

    virtual void Commit(bool post) = 0;

    bool commitOnTab = true;
    bool commitOnEnter = true;
    bool spacePassesOn = true;  // Space selects the text and goes to the parent, untyped

protected:
    void OnSetFocus(wxFocusEvent& event);
    void OnSpin(wxSpinEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
};

class AtoiSpinCtrl_cls : public SpinCtrlEX_cls {
public:
    AtoiSpinCtrl_cls(wxWindow* parent, int value, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);

    void SetRange(int minimum, int maximum);
    void Commit(bool post) override;

    int minValue = 0;
    int maxValue = 0;
};
