/*
 * Builds the curve page and keeps its parts in step. The visible value range lives in three
 * places: the valueWindowMin and valueWindowMax fields behind the range form, valueMin and
 * valueMax in the curve panel, and rangeMin and rangeMax in the value ruler. Ruler drags and zoom
 * buttons pass it on through ApplyRulerRange, form entries through OnHook0, panel changes through
 * OnCurveChanged and fits through ZoomToFit. The shown group is held by the curve panel alone, and
 * the toggles and readouts are redrawn from it.
 */
#include "params/gui/GraphEditorPanel.h"

#include <wx/artprov.h>
#include <wx/dcbuffer.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include <algorithm>
#include <limits>

#include "core/Preference.h"
#include "params/GraphEditorSettings.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "params/gui/GraphPanel.h"
#include "widgets/TicsDC.h"
#include "viewmodel/MouseInput.h"
#include "widgets/ArtIds.h"
#include "widgets/BitmapPanel.h"
#include "widgets/MouseEventSample.h"
#include "widgets/MouseEventTypes.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/UiFonts.h"
#include "widgets/wxButtonEX.h"
#include "widgets/wxCheckBoxEX.h"

namespace {

// The order of the art matters: state 0 is the first name and state 1 the second. The handlers and
// UpdateControlStates count on it, with 0 meaning linked and 1 meaning time dependent.
BitmapPanel_cls* MakeToggle(wxWindow* parent, const char* state0, const char* state1, const char* disabled) {
    auto* toggle = new BitmapPanel_cls(parent, wxID_ANY, wxDefaultPosition, wxSize(14, 14));
    toggle->margin = wxPoint(1, 1);
    toggle->AddArt(state0);
    toggle->AddArt(state1);
    toggle->SetDisabledArt(disabled);
    return toggle;
}

// A disabled toggle keeps its old state and ignores the argument.
void SetToggle(BitmapPanel_cls* toggle, bool enabled, unsigned state) {
    toggle->Enable(enabled);
    if (enabled) toggle->state = state;
    toggle->Refresh();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Base

GraphEditorPanelBase_cls::GraphEditorPanelBase_cls(wxNotebook* parentNotebook)
    : wxPanel(parentNotebook, wxID_ANY), notebook(parentNotebook) {
    Bind(wxEVT_BUTTON, &GraphEditorPanelBase_cls::OnInsertKey, this, ID_GRAPH_BUTTON_INSERT_KEY);
    Bind(wxEVT_BUTTON, &GraphEditorPanelBase_cls::OnDeleteKey, this, ID_GRAPH_BUTTON_DELETE_KEY);
}

void GraphEditorPanelBase_cls::OnInsertKey(wxCommandEvent&) {
    if (graphPanel) graphPanel->InsertKeyAtCursor();
}

void GraphEditorPanelBase_cls::OnDeleteKey(wxCommandEvent&) {
    if (!graphPanel || !graphPanel->group) return;
    // The deletion goes straight to the group, so the edit notice and the repaint are issued here.
    graphPanel->group->DeleteSelectedKey();
    graphPanel->NotifyEdited();
    graphPanel->Refresh();
}

// Takes the largest previous-key position over the tracks, starting from 0. The half tolerance
// lets a later track replace a nearly equal one: with w 0.003 and best 0.4, a key at 0.399 still
// passes 0.3985 and becomes the target.
void GraphEditorPanelBase_cls::JumpToPrevKey(double w) {
    if (!graphPanel || !graphPanel->group) return;
    const double t = graphPanel->CursorTime();
    double best = 0.0;
    for (const Parameter_cls& track : graphPanel->group->tracks) {
        const double p = track.PrevKeyPosition(t, w);
        if (p > best - w / 2) best = p;
    }
    graphPanel->SetCursorTime(best);
}

// Mirror of JumpToPrevKey: the smallest next-key position, starting from 1. With w 0.003 and best
// 0.6, a later track's key at 0.601 lies below 0.6015 and replaces it.
void GraphEditorPanelBase_cls::JumpToNextKey(double w) {
    if (!graphPanel || !graphPanel->group) return;
    const double t = graphPanel->CursorTime();
    double best = 1.0;
    for (const Parameter_cls& track : graphPanel->group->tracks) {
        const double n = track.NextKeyPosition(t, w);
        if (best + w / 2 > n) best = n;
    }
    graphPanel->SetCursorTime(best);
}

// ---------------------------------------------------------------------------------------
// Rulers

GraphEditorTics_cls::GraphEditorTics_cls(GraphEditorPanel_cls* owner, bool isVertical)
    : wxPanel(owner, wxID_ANY, wxDefaultPosition, isVertical ? wxSize(64, -1) : wxSize(-1, 16)),
      Tics_cls(isVertical),
      page(owner),
      mouse(std::make_unique<MouseInput>()) {
    // wxAutoBufferedPaintDC requires this style, set before the first paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (isVertical) SetMinSize(wxSize(64, -1));
    else SetMinSize(wxSize(-1, 16));
    Bind(wxEVT_PAINT, &GraphEditorTics_cls::OnPaint, this);
    for (const auto& type : AllMouseEventTypes()) Bind(type, &GraphEditorTics_cls::OnMouse, this);
}

// Defined here because the header only forward declares MouseInput, and unique_ptr needs the
// complete type to delete it.
GraphEditorTics_cls::~GraphEditorTics_cls() = default;

void GraphEditorTics_cls::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    float low = 0.0f;
    float high = 1.0f;
    // The value ruler takes its range from the curve panel at each paint, so a Refresh is enough
    // to bring it up to date. The time ruler passes 0 to 1 and gets its window through viewX0 and
    // viewX1.
    if (vertical && page && page->graphPanel) {
        low = static_cast<float>(page->graphPanel->valueMin);
        high = static_cast<float>(page->graphPanel->valueMax);
    }
    SetRange(client.x, client.y, low, high, 1);
    TicsDC canvas(dc);
    Draw(canvas);
}

void GraphEditorTics_cls::OnMouse(wxMouseEvent& event) {
    event.Skip();
    const Preference_cls* prefs = page && page->graphPanel ? page->graphPanel->preferences : nullptr;
    mouse->Update(SampleOf(event), prefs);
    // The time ruler has no drag action, but the position is still kept so that the next event
    // measures from here.
    if (!vertical || !page || !page->graphPanel) {
        mouse->KeepPosition();
        return;
    }
    const int height = std::max(GetClientSize().y, 1);
    // Movement since the last event as a fraction of half the height, positive upwards. Moving up
    // 10 pixels on a ruler 100 high gives 0.2; the pan below halves that again, so it shifts by a
    // tenth of the span, matching the pixels moved. The max() above avoids a division by zero on a
    // collapsed ruler.
    const double e = 2.0 * (mouse->previousY - mouse->y) / height;
    GraphPanel_cls& panel = *page->graphPanel;
    bool changed = false;
    if (mouse->dragged && mouse->MatchesGyration(prefs)) {
        panel.PanValueRange((panel.valueMax - panel.valueMin) * e * 0.5);
        changed = true;
    }
    if (mouse->dragged && mouse->MatchesZoom(prefs)) {
        double amount = 3 * e;
        if (prefs && prefs->zoomInvert.value) amount = -amount;
        panel.ZoomValueRange(amount);
        changed = true;
    }
    if (changed) {
        // ApplyRulerRange reads the ruler's range, not the panel's, so the new limits have to be
        // copied here before it is called.
        rangeMin = static_cast<float>(panel.valueMin);
        rangeMax = static_cast<float>(panel.valueMax);
        Refresh();
        page->ApplyRulerRange();
    }
    mouse->KeepPosition();
}

// ---------------------------------------------------------------------------------------
// Curve page

GraphEditorPanel_cls::GraphEditorPanel_cls(GraphEditorSettings* editorSettings, wxNotebook* parentNotebook,
                                           TimeLine_cls* line)
    : GraphEditorPanelBase_cls(parentNotebook), settings(editorSettings), timeLine(line) {
    SetBackgroundColour(wxColour(216, 216, 192));
    wxFont font;
    MakeDefaultFont(font);
    if (font.IsOk()) SetFont(font);

    const char* letters[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i)
        componentButtons[i] = new wxButtonEX(this, ID_GRAPH_BUTTON_X + i, letters[i], wxDefaultPosition, wxSize(40, -1));
    const char* zoomArts[3] = {wxART_ZOOM_PLUS, wxART_ZOOM_MINUS, wxART_ZOOM_AUTO};
    for (int i = 0; i < 3; ++i)
        zoomButtons[i] = new wxBitmapButtonEX(this, ID_GRAPH_ZOOM_IN + i, wxArtProvider::GetBitmap(zoomArts[i], wxART_OTHER));
    rescaleButton = new wxButtonEX(this, ID_GRAPH_BUTTON_RESCALE, _("Rescale"));
    insertKeyButton = new wxButtonEX(this, ID_GRAPH_BUTTON_INSERT_KEY, _("Insert Key"));
    deleteKeyButton = new wxButtonEX(this, ID_GRAPH_BUTTON_DELETE_KEY, _("Delete Key"));
    prevKeyButton = new wxButtonEX(this, ID_GRAPH_BUTTON_PREV_KEY, "<", wxDefaultPosition, wxSize(40, -1));
    nextKeyButton = new wxButtonEX(this, ID_GRAPH_BUTTON_NEXT_KEY, ">", wxDefaultPosition, wxSize(40, -1));
    snapCheck = new wxCheckBoxEX(this, ID_GRAPH_SNAPPING, _("Snapping"));

    graphPanel = new GraphPanel_cls(this, this, wxDefaultPosition, wxSize(480, 180), false, false);
    graphPanel->timeLine = timeLine;
    timeRuler = new GraphEditorTics_cls(this, false);
    valueRuler = new GraphEditorTics_cls(this, true);

    linkToggle = MakeToggle(this, wxART_LINKED, wxART_UNLINKED, wxART_LINK_D);
    // The toggles are created with wxID_ANY, so the generated id is read back for the binding;
    // OnTimeToggle later tells its toggles apart by the same ids.
    Bind(wxEVT_LEFT_UP, &GraphEditorPanel_cls::OnLinkToggle, this, linkToggle->GetId());
    for (auto*& toggle : timeToggles) {
        toggle = MakeToggle(this, wxART_TIME_N, wxART_TIME_P, wxART_TIME_D);
        Bind(wxEVT_LEFT_UP, &GraphEditorPanel_cls::OnTimeToggle, this, toggle->GetId());
    }

    timeRuler->viewX0 = timeWindowMin;
    timeRuler->viewX1 = timeWindowMax;
    valueRuler->viewY0 = 0.0f;
    valueRuler->viewY1 = 1.0f;
    graphPanel->timeMin = timeWindowMin;
    graphPanel->timeMax = timeWindowMax;
    // The clamp limits start equal to the visible range and are moved together with it by
    // ZoomToFit, ApplyRulerRange and OnHook0.
    graphPanel->valueMin = graphPanel->valueClampMin = valueWindowMin;
    graphPanel->valueMax = graphPanel->valueClampMax = valueWindowMax;
    // "Snapping" is taken from the settings by ApplyGraphEditorSettings: the page is built
    // while another thread still reads them.
    snapCheck->SetValue(graphPanel->snapKeys);

    rangeForm = new MultiInputPanel_cls(this);
    rangeForm->labelWidth = 60;
    rangeForm->AddRow(2, "min/max");
    // The form items point at the page's own fields. Code that changes those fields must call
    // RefreshAll for the new numbers to appear, and OnHook0 can read an entry straight from them.
    rangeForm->AddItem(KindFloatText, &valueWindowMin, wxString());
    rangeForm->AddItem(KindFloatText, &valueWindowMax, wxString());
    rangeForm->AddRow(2, "YTics");
    rangeForm->AddItem(KindFloatText, &yTic0, wxString());
    rangeForm->AddItem(KindFloatText, &yTic1, wxString());
    velocityButton = rangeForm->AddButton(wxID_ANY, _("Velocity"));
    rangeForm->Build();
    rangeForm->AddHook(this, &HookItem_cls::OnHook0, HookValueChanged, -1);
    rangeForm->AddHook(this, &HookItem_cls::OnHook2, HookButton, velocityButton);

    readoutForm = new MultiInputPanel_cls(this);
    readoutForm->labelWidth = 60;
    const char* readoutLabels[3] = {"x/vx", "y/vy", "z/vz"};
    for (int i = 0; i < 3; ++i) {
        readoutForm->AddRow(2, readoutLabels[i]);
        readoutForm->AddItem(KindFloatText, &cursorValues[i], wxString());
        readoutForm->AddItem(KindFloatText, &cursorSlopes[i], wxString());
    }
    readoutForm->Build();

    auto* buttonColumn = new wxBoxSizer(wxVERTICAL);
    buttonColumn->AddSpacer(34);
    for (wxButton* b : componentButtons) buttonColumn->Add(b);
    buttonColumn->AddStretchSpacer();
    for (wxButton* b : zoomButtons) buttonColumn->Add(b);

    auto* topRow = new wxBoxSizer(wxHORIZONTAL);
    topRow->Add(linkToggle, 0, wxALIGN_CENTER_VERTICAL);
    for (BitmapPanel_cls* toggle : timeToggles) topRow->Add(toggle, 0, wxALIGN_CENTER_VERTICAL);
    topRow->AddSpacer(8);
    topRow->Add(timeRuler, 1, wxEXPAND);

    auto* graphRow = new wxBoxSizer(wxHORIZONTAL);
    graphRow->Add(valueRuler, 0, wxEXPAND);
    graphRow->Add(graphPanel, 1, wxEXPAND);

    auto* graphArea = new wxBoxSizer(wxVERTICAL);
    graphArea->Add(topRow, 0, wxEXPAND);
    graphArea->Add(graphRow, 1, wxEXPAND);

    auto* bottomRow = new wxBoxSizer(wxHORIZONTAL);
    bottomRow->Add(rescaleButton);
    bottomRow->AddStretchSpacer(2);
    bottomRow->Add(prevKeyButton);
    bottomRow->AddSpacer(12);
    bottomRow->Add(insertKeyButton);
    bottomRow->Add(deleteKeyButton);
    bottomRow->AddSpacer(12);
    bottomRow->Add(nextKeyButton);
    bottomRow->AddStretchSpacer(1);
    bottomRow->Add(snapCheck, 0, wxALIGN_CENTER_VERTICAL);

    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    upper->Add(buttonColumn, 0, wxEXPAND);
    upper->Add(graphArea, 1, wxEXPAND);
    auto* leftPart = new wxBoxSizer(wxVERTICAL);
    leftPart->Add(upper, 1, wxEXPAND);
    leftPart->Add(bottomRow, 0, wxEXPAND);

    auto* rightColumn = new wxBoxSizer(wxVERTICAL);
    rightColumn->Add(rangeForm);
    rightColumn->Add(readoutForm);

    auto* pageSizer = new wxBoxSizer(wxHORIZONTAL);
    pageSizer->Add(leftPart, 1, wxEXPAND);
    pageSizer->Add(rightColumn);
    SetSizer(pageSizer);

    Bind(wxEVT_MENU, &GraphEditorPanel_cls::OnCurveChanged, this, ID_GRAPH_CURVE_CHANGED);
    Bind(wxEVT_MENU, &GraphEditorPanel_cls::OnRulerChanged, this, ID_GRAPH_RULER_CHANGED);
    Bind(wxEVT_BUTTON, &GraphEditorPanel_cls::OnRescale, this, ID_GRAPH_BUTTON_RESCALE);
    // Binds a whole id range, so the ids from X to Z must stay consecutive (6585 to 6587). The
    // same holds for zoom in and out on the next line; zoom auto, 6590, falls outside and has its
    // own handler.
    Bind(wxEVT_BUTTON, &GraphEditorPanel_cls::OnComponentButton, this, ID_GRAPH_BUTTON_X, ID_GRAPH_BUTTON_Z);
    Bind(wxEVT_BUTTON, &GraphEditorPanel_cls::OnZoomButton, this, ID_GRAPH_ZOOM_IN, ID_GRAPH_ZOOM_OUT);
    Bind(wxEVT_BUTTON, &GraphEditorPanel_cls::OnZoomAuto, this, ID_GRAPH_ZOOM_AUTO);
    Bind(wxEVT_BUTTON, &GraphEditorPanel_cls::OnPrevNextKey, this, ID_GRAPH_BUTTON_PREV_KEY, ID_GRAPH_BUTTON_NEXT_KEY);
    Bind(wxEVT_CHECKBOX, &GraphEditorPanel_cls::OnSnapping, this, ID_GRAPH_SNAPPING);

    // Has to come last, since it uses the toggles, the range form and the Velocity button. No
    // group is shown yet, so the toggles start disabled.
    UpdateControlStates();
}

GraphEditorPanel_cls::~GraphEditorPanel_cls() {
    // Cleared only if it still points here, so a page registered later is left alone. With null,
    // ApplyGraphEditorSettings does nothing.
    if (settings && settings->panel == this) settings->panel = nullptr;
}

ParamGroup_cls* GraphEditorPanel_cls::ShownGroup() const { return graphPanel ? graphPanel->group : nullptr; }

void GraphEditorPanelBase_cls::SetPageTitle(const wxString& title) {
    if (!notebook) return;
    const int index = notebook->FindPage(this);
    if (index != wxNOT_FOUND) notebook->SetPageText(static_cast<size_t>(index), title);
}

void GraphEditorPanel_cls::SetShownGroup(ParamGroup_cls* group) {
    // Null gets past the track check below and clears the page; a group without tracks leaves the
    // previous one on show.
    if (group == graphPanel->group) return;
    if (group && group->TrackCount() == 0) return;
    graphPanel->group = group;
    SetPageTitle(_("Graph Editor") + (group ? " :" + wxString::FromUTF8(group->displayName) : wxString(" :NULL")));
    graphPanel->Refresh();
    UpdateControlStates();
}

// Samples the curves first, because the fit uses the sampled minimum and maximum. FitValueRange
// writes the result into the window fields, from which the panel's range and clamp limits are then
// set.
void GraphEditorPanel_cls::ZoomToFit() {
    graphPanel->SampleCurves();
    GraphPanelModel::FitValueRange(graphPanel->sampledMin, graphPanel->sampledMax, valueWindowMin, valueWindowMax);
    graphPanel->valueMin = graphPanel->valueClampMin = valueWindowMin;
    graphPanel->valueMax = graphPanel->valueClampMax = valueWindowMax;
    graphPanel->Refresh();
    rangeForm->RefreshAll();
    valueRuler->Refresh();
}

// Values and slopes at the cursor, zero when no group is shown. The tracks' currentValue is saved
// and put back around the evaluation, so that reading at the cursor does not disturb the values at
// the current time.
void GraphEditorPanel_cls::UpdateCursorReadouts() {
    std::fill(std::begin(cursorValues), std::end(cursorValues), 0.0f);
    std::fill(std::begin(cursorSlopes), std::end(cursorSlopes), 0.0f);
    if (ParamGroup_cls* group = ShownGroup()) {
        std::vector<double> saved;
        for (const Parameter_cls& track : group->tracks) saved.push_back(track.currentValue);
        const double t = graphPanel->CursorTime();
        const std::vector<double> values = group->EvaluateTracks(t, 0, false);
        const std::vector<double> slopes = group->GetVelocities(t);
        // Bounded by the four slots of the arrays and by the number of values; slopes is read with
        // the same index, so it needs at least as many entries.
        for (std::size_t i = 0; i < 4 && i < values.size(); ++i) {
            cursorValues[i] = static_cast<float>(values[i]);
            cursorSlopes[i] = static_cast<float>(slopes[i]);
        }
        for (std::size_t i = 0; i < saved.size(); ++i) group->tracks[i].currentValue = saved[i];
    }
    readoutForm->RefreshAll();
}

// Redraws the Velocity button and the toggles from the panel and group. The button is coloured
// before the group check because velocity mode belongs to the panel and applies without a group.
void GraphEditorPanel_cls::UpdateControlStates() {
    if (velocityButton >= 0) {
        if (wxWindow* button = rangeForm->Item(velocityButton).GetControl()) {
            button->SetBackgroundColour(graphPanel->velocityMode ? wxColour(128, 128, 255) : wxNullColour);
            button->Refresh();
        }
    }
    ParamGroup_cls* group = ShownGroup();
    if (!group) {
        SetToggle(linkToggle, false, 0);
        for (BitmapPanel_cls* toggle : timeToggles) SetToggle(toggle, false, 0);
        return;
    }
    SetToggle(linkToggle, true, group->link.value ? 0 : 1);
    for (int i = 0; i < 3 && i < group->TrackCount(); ++i)
        SetToggle(timeToggles[i], true, group->tracks[static_cast<std::size_t>(i)].timeDepend.value ? 1 : 0);
}

void GraphEditorPanel_cls::UpdateComponentButtons() {
    const ParamGroup_cls* group = ShownGroup();
    // -1 matches no button, so without a group or a selection all three return to the default
    // colour.
    const int selected = group ? group->selectedComponent : -1;
    const wxColour colours[3] = {wxColour(255, 0, 0), wxColour(0, 255, 0), wxColour(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        componentButtons[i]->SetBackgroundColour(selected == i ? colours[i] : wxNullColour);
        componentButtons[i]->Refresh();
    }
    componentButtons[2]->SetForegroundColour(selected == 2 ? *wxWHITE : wxNullColour);
    zoomButtons[2]->SetBackgroundColour(settings && settings->GraphEditorZoomAuto.value ? wxColour(128, 128, 255)
                                                                                        : wxNullColour);
    zoomButtons[2]->Refresh();
}

void GraphEditorPanel_cls::FollowTimeLine() {
    if (!timeLine) return;
    const double start = timeLine->GetNormalizedTime(-2, 0, 0);
    const double end = timeLine->GetNormalizedTime(-3, 0, 0);
    const double c = (start + end) / 2;
    // Half the active span, widened by 5 %. For an area from 0 to 1 the centre is 0.5 and the half
    // 0.525, giving -0.025 to 1.025, the same as the fields' initial values.
    const double half = (end - start) / 2 * 1.05;
    timeWindowMin = static_cast<float>(c - half);
    timeWindowMax = static_cast<float>(c + half);
    timeRuler->viewX0 = timeWindowMin;
    timeRuler->viewX1 = timeWindowMax;
    graphPanel->timeMin = timeWindowMin;
    graphPanel->timeMax = timeWindowMax;
    const double now = timeLine->GetNormalizedTime(-1, -1, -1);
    // Moves the cursor only when the timeline's time differs from the last one taken over, so a
    // cursor placed by the user stays put until then. The qualified call selects the
    // GraphPanelModel version of SetCursorTime.
    if (now != graphPanel->syncedTime) {
        graphPanel->syncedTime = now;
        graphPanel->GraphPanelModel::SetCursorTime(now);
    }
}

// ---------------------------------------------------------------------------------------
// Events

void GraphEditorPanel_cls::OnCurveChanged(wxCommandEvent&) {
    // With automatic zoom the range is fitted again and any range set in the panel is replaced;
    // otherwise the panel's range is copied to the form.
    if (settings && settings->GraphEditorZoomAuto.value) {
        ZoomToFit();
    } else {
        valueWindowMin = static_cast<float>(graphPanel->valueMin);
        valueWindowMax = static_cast<float>(graphPanel->valueMax);
        rangeForm->RefreshAll();
        graphPanel->Refresh();
    }
    UpdateComponentButtons();
    UpdateCursorReadouts();
    valueRuler->Refresh();
}

// Copies the value ruler's range to the form fields and the panel. Callers must set rangeMin and
// rangeMax first, as OnMouse and OnZoomButton do.
void GraphEditorPanel_cls::ApplyRulerRange() {
    valueWindowMin = valueRuler->rangeMin;
    valueWindowMax = valueRuler->rangeMax;
    graphPanel->valueMin = graphPanel->valueClampMin = valueWindowMin;
    graphPanel->valueMax = graphPanel->valueClampMax = valueWindowMax;
    rangeForm->RefreshAll();
    graphPanel->Refresh();
}

void GraphEditorPanel_cls::OnRulerChanged(wxCommandEvent&) { ApplyRulerRange(); }

void GraphEditorPanel_cls::OnRescale(wxCommandEvent&) { ZoomToFit(); }

void GraphEditorPanel_cls::OnComponentButton(wxCommandEvent& event) {
    if (ParamGroup_cls* group = ShownGroup()) {
        // The id offset is the component index, so Z gives 6587 - 6585 = 2. Pressing the selected
        // component again clears the selection.
        const int component = event.GetId() - ID_GRAPH_BUTTON_X;
        group->selectedComponent = group->selectedComponent == component ? -1 : component;
        graphPanel->Refresh();
    }
    UpdateComponentButtons();
}

void GraphEditorPanel_cls::OnZoomButton(wxCommandEvent& event) {
    // Scales the range about its centre by 0.6 for zoom in and 1.4 for zoom out. From 0 to 1 that
    // gives 0.2 to 0.8, or -0.2 to 1.2.
    const double a = event.GetId() == ID_GRAPH_ZOOM_IN ? -2.0 : 2.0;
    const double low = graphPanel->valueMin;
    const double high = graphPanel->valueMax;
    const double c = (low + high) / 2;
    const double half = (high - low) / 2 * (1 + 0.2 * a);
    valueRuler->rangeMin = static_cast<float>(c - half);
    valueRuler->rangeMax = static_cast<float>(c + half);
    valueRuler->Refresh();
    ApplyRulerRange();
}

void GraphEditorPanel_cls::OnZoomAuto(wxCommandEvent&) {
    if (settings) {
        // Switching it on fits at once; switching it off keeps the range last shown.
        settings->GraphEditorZoomAuto.value = !settings->GraphEditorZoomAuto.value;
        if (settings->GraphEditorZoomAuto.value) ZoomToFit();
    }
    UpdateComponentButtons();
}

void GraphEditorPanel_cls::OnPrevNextKey(wxCommandEvent& event) {
    const int length = timeLine ? timeLine->SceneLength() : 0;
    // A scene of no length makes the tolerance infinite: the ends of the time axis.
    const double w = length == 0 ? std::numeric_limits<double>::infinity() : 0.3 / length;
    if (event.GetId() == ID_GRAPH_BUTTON_PREV_KEY) {
        JumpToPrevKey(w);
    } else {
        JumpToNextKey(w);
    }
}

void GraphEditorPanel_cls::OnSnapping(wxCommandEvent&) {
    const bool on = snapCheck->GetValue();
    // The panel works from its own flag, so setting and flag are changed together.
    if (settings) settings->GraphEditorUseSnap.value = on;
    graphPanel->snapKeys = on;
}

void GraphEditorPanel_cls::OnLinkToggle(wxMouseEvent&) {
    ParamGroup_cls* group = ShownGroup();
    if (!group) return;
    // Reads the state the toggle has at this event; 0 is the linked picture.
    group->link.value = linkToggle->state == 0;
    group->RefreshRows();
}

void GraphEditorPanel_cls::OnTimeToggle(wxMouseEvent& event) {
    ParamGroup_cls* group = ShownGroup();
    if (!group) return;
    for (int i = 0; i < 3; ++i) {
        if (timeToggles[i]->GetId() != event.GetId()) continue;
        const bool on = timeToggles[i]->state == 1;
        // Linked components change together through the group; unlinked, only the track of the
        // clicked toggle does. The toggles are redrawn afterwards because one click can alter all
        // of them.
        if (group->link.value) {
            group->SetTimeDependent(on);
        } else if (i < group->TrackCount()) {
            group->tracks[static_cast<std::size_t>(i)].SetTimeDependent(on);
        }
    }
    UpdateControlStates();
    group->RefreshRows();
}

void GraphEditorPanel_cls::OnHook0(std::int32_t, void*) {
    // Takes over both the marks and the range whichever entry changed, as the hook's arguments are
    // not examined.
    graphPanel->valueMarks = {yTic0, yTic1};
    graphPanel->valueMin = graphPanel->valueClampMin = valueWindowMin;
    graphPanel->valueMax = graphPanel->valueClampMax = valueWindowMax;
    graphPanel->Refresh();
}

void GraphEditorPanel_cls::OnHook2(std::int32_t, void*) {
    graphPanel->velocityMode = !graphPanel->velocityMode;
    graphPanel->Refresh();
    rangeForm->RefreshAll();
    // Recolours the Velocity button to match the mode just switched.
    UpdateControlStates();
}
