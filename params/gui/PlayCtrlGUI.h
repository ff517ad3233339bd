#pragma once
// The play control along the bottom of the main window: keys for the camera and anchor at
// the current time, the transport buttons, repeat, the default type of new keys, the play
// step ("Stepping"), the sub-frames per frame ("Interval"), the snapshot prefetch count,
// and "Auto Abort" with the abort button for long drawing. It keeps no settings of its
// own: every change goes through the time line's undo steps, and the time line calls
// UpdateControls and UpdateButtons when its values change.
#include <wx/panel.h>

#include <array>
#include <vector>

#include "widgets/RowPieces.h"

class BitmapPanel_cls;
class DataSequenceList_cls;
class TimeLine_cls;
class wxBitmapButtonEX;
class wxBitmapComboBox;
class wxButtonEX;
class wxCommandEvent;
class wxSpinCtrl;
class wxSpinEvent;
class wxToggleButton;

class PlayCtrlGUI_cls : public wxPanel {
public:
    static constexpr int kDefaultKeyCount = 6;

    // store: the snapshot cache whose budget caps the prefetch count (null: no cap).
    PlayCtrlGUI_cls(wxWindow* parent, TimeLine_cls* timeLine, DataSequenceList_cls* store,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // Spins, toggle, default-key choice and icon from the time line and the abort flags.
    void UpdateControls();
    // Play buttons "LIGHT BLUE" while playing in their direction, repeat while on.
    void UpdateButtons();

    // The common button height: 30 pixels below 97 dots per inch, else 36.
    static int ButtonHeight(int dotsPerInch);

    // The sizer's layout; a strip narrower than its controls hides whole controls, those
    // nearest its right end first, until the rest fit at their full width, and shows them
    // again once it is wide enough. "Auto Abort" and the abort button always keep their
    // width at its right end: long work must always leave a way out.
    bool Layout() override;

    void OnKeyPos(wxCommandEvent& event);
    void OnKeyPosRot(wxCommandEvent& event);
    void OnKeyAnchor(wxCommandEvent& event);
    void OnJumpStart(wxCommandEvent& event);
    void OnPlayBackward(wxCommandEvent& event);
    void OnStepBackward(wxCommandEvent& event);
    void OnStepForward(wxCommandEvent& event);
    void OnPlayForward(wxCommandEvent& event);
    void OnJumpEnd(wxCommandEvent& event);
    void OnAbort(wxCommandEvent& event);
    void OnRepeat(wxCommandEvent& event);
    void OnAutoAbort(wxCommandEvent& event);
    void OnStepping(wxSpinEvent& event);
    void OnInterval(wxSpinEvent& event);
    void OnPrefetch(wxSpinEvent& event);
    void OnDefaultKey(wxCommandEvent& event);

    TimeLine_cls* timeLine = nullptr;
    DataSequenceList_cls* dataStore = nullptr;
    wxButtonEX* keyAnchorButton = nullptr;
    wxButtonEX* keyPosButton = nullptr;
    wxButtonEX* keyPosRotButton = nullptr;
    wxBitmapButtonEX* startButton = nullptr;
    wxBitmapButtonEX* playBackwardButton = nullptr;
    wxBitmapButtonEX* stepBackwardButton = nullptr;
    wxBitmapButtonEX* stepForwardButton = nullptr;
    wxBitmapButtonEX* playForwardButton = nullptr;
    wxBitmapButtonEX* endButton = nullptr;
    wxBitmapButtonEX* repeatButton = nullptr;
    BitmapPanel_cls* defaultKeyIcon = nullptr;
    wxBitmapComboBox* defaultKeyChoice = nullptr;
    wxSpinCtrl* steppingSpin = nullptr;
    wxSpinCtrl* intervalSpin = nullptr;
    wxSpinCtrl* prefetchSpin = nullptr;
    wxToggleButton* autoAbortToggle = nullptr;
    wxBitmapButtonEX* abortButton = nullptr;
    std::array<wxString, kDefaultKeyCount> defaultKeyTexts;

private:
    std::vector<RowPiece> narrowingPieces;  // in the order a narrow strip hides them
};

// Queues ID_REDRAW_VIEWS, then ID_UPDATE_FILTERS, to the window's top-level window.
void PostTimeRefreshEvents(wxWindow* window);
