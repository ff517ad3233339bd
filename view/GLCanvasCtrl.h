#pragma once
// One view with its control bar: the bar above (view direction and projection choices,
// "Pivot Follows Anchor", the five show toggles), the view's canvas (MainGLCanvas_cls)
// filling the rest, and the memo text that replaces the canvas in Memo mode. Views 0..3
// are made by the top half of the main frame, view 4 by the "Extra" window.
#include <wx/panel.h>

#include <array>
#include <string>
#include <vector>

class BitmapPanel_cls;
class MainGLCanvas_cls;
class wxBoxSizer;
class wxCheckBox;
class wxComboBox;
class wxMenu;
class wxTextCtrl;
struct ViewServices;

// The memo text all views share (the main frame's "MemoString=" value); null until set.
extern std::string* SharedMemoText;

class GLCanvasCtrl_cls : public wxPanel {
public:
    static constexpr int kBarHeight = 24;
    static constexpr int kBarControlCount = 8;

    // The view keeps the services: they must outlive it.
    GLCanvasCtrl_cls(wxWindow* parent, wxWindow* frame, ViewServices& services, const wxString& name, int viewNumber,
                     int initialDirection);
    ~GLCanvasCtrl_cls() override;

    // The bar hides in full screen.
    void ShowControlBar(bool show);
    bool IsControlBarShown() const;

    // The view's mode and projection shown in the choices, the memo text refreshed.
    void UpdateViewChoice();
    // Mode and projection taken from the two choices; with makeCurrent the view also
    // becomes the frame's current view (a choice made by the user).
    void ApplyChoices(bool makeCurrent = true);
    // Canvas or memo, and the bar controls that fit the mode and the bar's width.
    void UpdateMemoControls();
    // Shows the bar controls of the mode that fit the bar, hiding them whole in bar order
    // (projection choice first) while the row does not fit, and lays the bar out.
    void FitMemoButtons();
    // The five state buttons from the view's switches; the eye projection's perspective
    // flag from GLGeometry=.
    void UpdateToggles();
    void UpdateProjectionChoice();

    MainGLCanvas_cls* view = nullptr;
    wxTextCtrl* memoText = nullptr;
    std::array<wxString, 10> viewNames;
    wxString copyName = "Copy of View 0";
    std::array<wxString, 8> projectionNames;
    int viewNumber = 0;
    // Set from construction until the core has made every view know the others; while
    // set, memo edits are not passed on.
    bool building = true;
    wxPanel* barPanel = nullptr;
    wxComboBox* viewChoice = nullptr;
    wxComboBox* projectionChoice = nullptr;
    wxCheckBox* pivotCheck = nullptr;
    // Message, data, items, grid, navigator.
    std::array<BitmapPanel_cls*, 5> stateButtons{};
    std::array<wxWindow*, kBarControlCount> barControls{};
    wxBoxSizer* rowSizer = nullptr;
    wxMenu* barMenu = nullptr;

private:
    void OnChoice(wxCommandEvent& event);
    void OnToggle(wxMouseEvent& event);
    void OnMemoText(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    void RefreshMemoFromShared();
    // The bar's row at the bar's width, never narrower than its shown controls ask for.
    void LayOutBar();
    // The view's mode name as the choice shows it.
    wxString ModeName() const;

    wxWindow* frame_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};
