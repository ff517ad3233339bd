#include "params/gui/PlayCtrlGUI.h"

#include <wx/artprov.h>
#include <wx/bmpcbox.h>
#include <wx/event.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/CommandItem.h"
#include "core/LongTaskAbort.h"
#include "core/MainMenuId.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "params/PlayControlRules.h"
#include "params/TLPanelGeom.h"
#include "params/TimeLine.h"
#include "widgets/ArtIds.h"
#include "widgets/BitmapPanel.h"
#include "widgets/CommandEvents.h"
#include "widgets/EventForward.h"
#include "widgets/RowPieces.h"
#include "widgets/UiFonts.h"
#include "widgets/wxButtonEX.h"

namespace {

enum PlayControlId {
    ID_KEY_POS_BUTTON = 6523,
    ID_KEY_POS_ROT_BUTTON = 6524,
    ID_KEY_ANCHOR_BUTTON = 6525,
    ID_START_BUTTON = 6526,
    ID_PLAY_BACKWARD_BUTTON = 6527,
    ID_STEP_BACKWARD_BUTTON = 6528,
    ID_STEP_FORWARD_BUTTON = 6529,
    ID_PLAY_FORWARD_BUTTON = 6530,
    ID_END_BUTTON = 6531,
    ID_STEPPING_SPIN = 6538,
    ID_INTERVAL_SPIN = 6539,
    ID_PREFETCH_SPIN = 6540,
    ID_REPEAT_BUTTON = 6541,
    ID_AUTO_ABORT_TOGGLE = 6542,
    ID_DEFAULT_KEY_CHOICE = 6545,
    ID_ABORT_BUTTON = 6554,
};

// The icon art of each default key type, in choice order.
const char* const kDefaultKeyArts[PlayCtrlGUI_cls::kDefaultKeyCount] = {
    wxART_TLICON_LINEAR_N, wxART_TLICON_HERMITE_AUTO_N, wxART_TLICON_HERMITE_ADJ_N,
    wxART_TLICON_HERMITE_ADJ_N, wxART_TLICON_STEP_N, wxART_TLICON_AUTO};

// "DefaultKey=" as a row of the table; a value above the table (from a file) shows as
// "Auto", which is what such a key type does.
int DefaultKeyRow(unsigned value) {
    return value < PlayCtrlGUI_cls::kDefaultKeyCount ? static_cast<int>(value) : PlayCtrlGUI_cls::kDefaultKeyCount - 1;
}

const wxColour kPlayingColour("LIGHT BLUE");

// A spin control of 1 to 99. GTK draws its two buttons beside the text, each as wide as a
// push button: at that width (116 pixels in all) the strip's three spin controls push
// "Auto Abort" and the abort button past the right edge of a 1280-pixel screen. With slim
// buttons it needs about 64 pixels; below that GTK has no room left for the text (and
// says so on the console), so it cannot be the 50 pixels the layout was drawn with.
class CompactSpinCtrl : public wxSpinCtrl {
public:
    static constexpr int kWidth = 72;

    CompactSpinCtrl(wxWindow* parent, int id, int value)
        : wxSpinCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 99, value) {
#ifdef __WXGTK3__
        // No transitions: the theme animates a style change of a control on screen, and
        // this one, measured with the theme's style when made and slimmed after, would pass
        // through wider sizes than kWidth for a fifth of a second, complaining on the
        // console at every layout of the strip in that time.
        GTKApplyCssStyle("spinbutton button { padding-left: 2px; padding-right: 2px; min-width: 12px; transition: none; }"
                         "spinbutton entry { padding-left: 3px; padding-right: 3px; min-width: 0; transition: none; }");
#endif
    }
};

}  // namespace

void PostTimeRefreshEvents(wxWindow* window) {
    SendMenuEventToTop(window, ID_REDRAW_VIEWS);
    SendMenuEventToTop(window, ID_UPDATE_FILTERS);
}

int PlayCtrlGUI_cls::ButtonHeight(int dotsPerInch) { return dotsPerInch < 97 ? 30 : 36; }

bool PlayCtrlGUI_cls::Layout() {
    wxSizer* row = GetSizer();
    if (!row) return wxPanel::Layout();
    const wxSize size = GetClientSize();
    const int asked = ShowRowPiecesThatFit(*row, narrowingPieces, size.x);
    if (asked <= size.x) return wxPanel::Layout();
    // Narrower than "Auto Abort" and the abort button alone: they keep their width at the
    // right end and the row begins beyond the left edge.
    row->SetDimension(wxPoint(size.x - asked, 0), wxSize(asked, size.y));
    return true;
}

PlayCtrlGUI_cls::PlayCtrlGUI_cls(wxWindow* parent, TimeLine_cls* line, DataSequenceList_cls* store,
                                 const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, wxID_ANY, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"), timeLine(line), dataStore(store) {
    SetBackgroundColour(wxColour(216, 216, 216));
    if (UiFonts[1].IsOk()) SetFont(UiFonts[1]);
    const int h = ButtonHeight(ScreenPPI > 0 ? ScreenPPI : 96);

    defaultKeyTexts = {_("Linear"), _("Hermite"), _("Ease") + " 1", _("Ease") + " 0", _("Step"), _("Auto")};

    keyAnchorButton = new wxButtonEX(this, ID_KEY_ANCHOR_BUTTON, "ANC", wxDefaultPosition, wxSize(60, h));
    keyPosButton = new wxButtonEX(this, ID_KEY_POS_BUTTON, "POS", wxDefaultPosition, wxSize(60, h));
    keyPosRotButton = new wxButtonEX(this, ID_KEY_POS_ROT_BUTTON, "POS+ROT", wxDefaultPosition, wxSize(90, h));
    // Shortcuts keep working while one of these has the focus.
    for (wxButtonEX* button : {keyAnchorButton, keyPosButton, keyPosRotButton}) button->forwardMode = 0;

    auto bitmapButton = [&](int id, const char* art, int width, const wxString& client = wxART_OTHER) {
        return new wxBitmapButtonEX(this, id, wxArtProvider::GetBitmap(art, client), wxDefaultPosition,
                                    wxSize(width, h));
    };
    startButton = bitmapButton(ID_START_BUTTON, wxART_STARTPOINT, 40);
    playBackwardButton = bitmapButton(ID_PLAY_BACKWARD_BUTTON, wxART_PLAY_BACK, 40);
    stepBackwardButton = bitmapButton(ID_STEP_BACKWARD_BUTTON, wxART_STEP_BACKWARD, 40);
    stepForwardButton = bitmapButton(ID_STEP_FORWARD_BUTTON, wxART_STEP_FORWARD, 40);
    playForwardButton = bitmapButton(ID_PLAY_FORWARD_BUTTON, wxART_PLAY, 40);
    endButton = bitmapButton(ID_END_BUTTON, wxART_ENDPOINT, 40);
    repeatButton = bitmapButton(ID_REPEAT_BUTTON, wxART_REPEAT, 70, wxART_TOOLBAR);

    defaultKeyIcon = new BitmapPanel_cls(this, wxID_ANY, wxDefaultPosition, wxSize(15, 15));
    defaultKeyIcon->margin = wxPoint(3, 3);
    defaultKeyIcon->AddArt(kDefaultKeyArts[kDefaultKeyCount - 1]);
    defaultKeyChoice = new wxBitmapComboBox(this, ID_DEFAULT_KEY_CHOICE, wxEmptyString, wxDefaultPosition,
                                            wxDefaultSize, 0, nullptr, wxCB_READONLY);
    for (int i = 0; i < kDefaultKeyCount; ++i) {
        defaultKeyChoice->Append(defaultKeyTexts[i], wxArtProvider::GetBitmap(kDefaultKeyArts[i], wxART_OTHER));
    }

    auto spin = [&](int id, int value) {
        auto* control = new CompactSpinCtrl(this, id, value);
        control->SetInitialSize(wxSize(CompactSpinCtrl::kWidth, -1));
        return control;
    };
    steppingSpin = spin(ID_STEPPING_SPIN, 1);
    intervalSpin = spin(ID_INTERVAL_SPIN, 1);
    prefetchSpin = spin(ID_PREFETCH_SPIN, 3);

    autoAbortToggle = new wxToggleButton(this, ID_AUTO_ABORT_TOGGLE, _("Auto Abort"), wxDefaultPosition,
                                         wxSize(120, h));
    autoAbortToggle->SetToolTip(_("Abort drawing process if it takes too much time."));
    abortButton = bitmapButton(ID_ABORT_BUTTON, wxART_CANCEL, 30);
    abortButton->SetBackgroundColour(wxColour(255, 128, 128));
    abortButton->Bind(wxEVT_LEFT_DOWN, [](wxMouseEvent& event) {
        AbortButtonPressReached(static_cast<std::uint32_t>(event.GetTimestamp()));
        event.Skip();
    });

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // The buttons keep their height h: GTK's spin entries are taller than 30 pixels, and
    // stretched to them the buttons would grow with the toolkit's theme. Each control goes
    // into the sizer as a piece a narrow strip hides whole: with the spacer before it, and
    // a field with its label, the key choice with its icon.
    std::vector<RowPiece> pieces;
    auto piece = [&](bool spacerBefore, std::initializer_list<wxWindow*> windows) {
        RowPiece made;
        if (spacerBefore) made.items.push_back(sizer->AddSpacer(8));
        for (wxWindow* window : windows) made.items.push_back(sizer->Add(window, 0, wxALIGN_CENTER_VERTICAL));
        pieces.push_back(made);
    };
    auto label = [&](const wxString& text) { return new wxStaticText(this, wxID_ANY, text); };
    piece(false, {keyAnchorButton});
    piece(false, {keyPosButton});
    piece(false, {keyPosRotButton});
    piece(true, {startButton});
    for (wxWindow* button : {playBackwardButton, stepBackwardButton, stepForwardButton, playForwardButton, endButton,
                             repeatButton}) {
        piece(false, {button});
    }
    piece(true, {defaultKeyIcon, defaultKeyChoice});
    piece(true, {label(_("Stepping")), steppingSpin});
    piece(false, {label(_("Interval")), intervalSpin});
    piece(true, {label(_("Prefetch")), prefetchSpin});
    sizer->AddStretchSpacer(1);
    sizer->Add(autoAbortToggle, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(abortButton, 0, wxALIGN_CENTER_VERTICAL);
    // The controls nearest "Auto Abort" give way first.
    narrowingPieces.assign(pieces.rbegin(), pieces.rend());
    SetSizer(sizer);

    Bind(wxEVT_BUTTON, &PlayCtrlGUI_cls::OnKeyPos, this, ID_KEY_POS_BUTTON);
    Bind(wxEVT_BUTTON, &PlayCtrlGUI_cls::OnKeyPosRot, this, ID_KEY_POS_ROT_BUTTON);
    Bind(wxEVT_BUTTON, &PlayCtrlGUI_cls::OnKeyAnchor, this, ID_KEY_ANCHOR_BUTTON);
    Bind(wxEVT_BUTTON, &PlayCtrlGUI_cls::OnJumpStart, this, ID_START_BUTTON);
    Bind(wxEVT_BUTTON, &PlayCtrlGUI_cls::OnPlayBackward, this, ID_PLAY_BACKWARD_BUTTON);
    Bind(wxEVT_BUTTON, &PlayCtrlGUI_cls::OnStepBackward, this, ID_STEP_BACKWARD_BUTTON);
    Bind(wxEVT_BUTTON, &PlayCtrlGUI_cls::OnStepForward, this, ID_STEP_FORWARD_BUTTON);
    Bind(wxEVT_BUTTON, &PlayCtrlGUI_cls::OnPlayForward, this, ID_PLAY_FORWARD_BUTTON);
    Bind(wxEVT_BUTTON, &PlayCtrlGUI_cls::OnJumpEnd, this, ID_END_BUTTON);
    Bind(wxEVT_BUTTON, &PlayCtrlGUI_cls::OnAbort, this, ID_ABORT_BUTTON);
    Bind(wxEVT_BUTTON, &PlayCtrlGUI_cls::OnRepeat, this, ID_REPEAT_BUTTON);
    Bind(wxEVT_TOGGLEBUTTON, &PlayCtrlGUI_cls::OnAutoAbort, this, ID_AUTO_ABORT_TOGGLE);
    Bind(wxEVT_SPINCTRL, &PlayCtrlGUI_cls::OnStepping, this, ID_STEPPING_SPIN);
    Bind(wxEVT_SPINCTRL, &PlayCtrlGUI_cls::OnInterval, this, ID_INTERVAL_SPIN);
    Bind(wxEVT_SPINCTRL, &PlayCtrlGUI_cls::OnPrefetch, this, ID_PREFETCH_SPIN);
    Bind(wxEVT_COMBOBOX, &PlayCtrlGUI_cls::OnDefaultKey, this, ID_DEFAULT_KEY_CHOICE);
    BindKeyForwarding(this);

    UpdateControls();
    UpdateButtons();
}

void PlayCtrlGUI_cls::UpdateControls() {
    if (!timeLine) return;
    steppingSpin->SetValue(timeLine->TimeAnimStep.value);
    intervalSpin->SetValue(timeLine->TimeAnimInterp.value);
    autoAbortToggle->SetValue(AutoAbortEnabled.load());
    const int row = DefaultKeyRow(timeLine->DefaultKey.value);
    defaultKeyChoice->SetSelection(row);
    defaultKeyIcon->SetArt(kDefaultKeyArts[row]);
    // The repeat colour follows the value also when an undo step changed it.
    UpdateButtons();
}

void PlayCtrlGUI_cls::UpdateButtons() {
    if (!timeLine) return;
    const bool forward = timeLine->playing && timeLine->playDirection == 1;
    const bool backward = timeLine->playing && timeLine->playDirection == -1;
    playForwardButton->SetBackgroundColour(forward ? kPlayingColour : wxNullColour);
    playBackwardButton->SetBackgroundColour(backward ? kPlayingColour : wxNullColour);
    repeatButton->SetBackgroundColour(timeLine->TimeRepeat.value ? kPlayingColour : wxNullColour);
    for (wxWindow* button : {playForwardButton, playBackwardButton, repeatButton}) button->Refresh();
}

void PlayCtrlGUI_cls::OnKeyPos(wxCommandEvent&) { SendMenuEventToTop(this, ID_KEY_CAMERA_POS); }

void PlayCtrlGUI_cls::OnKeyPosRot(wxCommandEvent&) { SendMenuEventToTop(this, ID_KEY_CAMERA_POS_ROT); }

void PlayCtrlGUI_cls::OnKeyAnchor(wxCommandEvent&) { SendMenuEventToTop(this, ID_KEY_ANCHOR_POS); }

void PlayCtrlGUI_cls::OnJumpStart(wxCommandEvent&) {
    if (!timeLine) return;
    timeLine->JumpToWorkAreaEdge(-1);
    PostTimeRefreshEvents(this);
}

void PlayCtrlGUI_cls::OnJumpEnd(wxCommandEvent&) {
    if (!timeLine) return;
    timeLine->JumpToWorkAreaEdge(1);
    PostTimeRefreshEvents(this);
}

void PlayCtrlGUI_cls::OnPlayBackward(wxCommandEvent&) {
    if (timeLine) timeLine->StartStopAnimation(-1);
}

void PlayCtrlGUI_cls::OnPlayForward(wxCommandEvent&) {
    if (timeLine) timeLine->StartStopAnimation(1);
}

void PlayCtrlGUI_cls::OnStepBackward(wxCommandEvent&) {
    if (timeLine) timeLine->StepSubFrames(-1);
}

void PlayCtrlGUI_cls::OnStepForward(wxCommandEvent&) {
    if (timeLine) timeLine->StepSubFrames(1);
}

void PlayCtrlGUI_cls::OnAbort(wxCommandEvent&) { AbortButtonClicked(); }

void PlayCtrlGUI_cls::OnAutoAbort(wxCommandEvent&) { AutoAbortEnabled = autoAbortToggle->GetValue(); }

void PlayCtrlGUI_cls::OnRepeat(wxCommandEvent&) {
    if (!timeLine) return;
    const int repeat = timeLine->TimeRepeat.value ? 1 : 0;
    timeLine->SetValue(TIMECTRL_REPEAT, !repeat, repeat);
    UpdateButtons();
}

void PlayCtrlGUI_cls::OnStepping(wxSpinEvent&) {
    if (!timeLine) return;
    const int step = steppingSpin->GetValue();
    const int old = timeLine->TimeAnimStep.value;
    if (step == old) return;
    const ScopedComBlock block("");
    timeLine->SetValue(TIMECTRL_PLAY_STEP, step, old);
    const int current = timeLine->currentFrame;
    const int frame = SnapToPlayStep(current, step, timeLine->SceneLength());
    if (frame != current) timeLine->SetValue(TIMECTRL_FRAME, frame, current);
}

void PlayCtrlGUI_cls::OnInterval(wxSpinEvent&) {
    if (!timeLine) return;
    const int subFrames = intervalSpin->GetValue();
    if (subFrames != timeLine->TimeAnimInterp.value) timeLine->SetStepping(subFrames, timeLine->TimeAnimInterp.value);
}

void PlayCtrlGUI_cls::OnPrefetch(wxSpinEvent&) {
    if (!timeLine) return;
    int loaded = 0;
    std::int32_t inUse = 0;
    std::int32_t budget = 0;
    if (dataStore) {
        inUse = dataStore->memoryInUseMB;
        budget = dataStore->memoryBudgetMB;
        if (DataSequence_cls* sequence = dataStore->Current()) {
            const std::int32_t count = sequence->SnapshotCount();
            for (std::int32_t i = 0; i < count; ++i) {
                if (sequence->Slot(i).Loaded.load()) ++loaded;
            }
        }
    }
    const int value = CapPrefetchCount(prefetchSpin->GetValue(), loaded, inUse, budget);
    if (value != prefetchSpin->GetValue()) prefetchSpin->SetValue(value);
    if (value != timeLine->prefetchCount) timeLine->SetValue(TIMECTRL_PREFETCH, value, timeLine->prefetchCount);
}

void PlayCtrlGUI_cls::OnDefaultKey(wxCommandEvent& event) {
    if (!timeLine) return;
    int row = 0;
    for (int i = 0; i < kDefaultKeyCount; ++i) {
        if (event.GetString() == defaultKeyTexts[i]) row = i;
    }
    timeLine->SetValue(TIMECTRL_DEFAULT_KEY, row, static_cast<int>(timeLine->DefaultKey.value));
}
