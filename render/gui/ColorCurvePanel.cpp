/*
 * Builds the colour curve editor page and keeps its parts in step: swatch, ruler, key graph, range
 * settings and the R, G, B, A readout at the cursor. The curve comes from a shared editor record;
 * ShowTarget hands it to the children, and without a curve the range form points at placeholder
 * members instead. Showing a curve ends with a menu event whose handler updates the channel
 * buttons, the colour button and the readout. Edits of the readout become keys at the cursor,
 * while the expression editors are reached through the record, which finds this page again by its
 * page pointer.
 */
#include "render/gui/ColorCurvePanel.h"

#include <wx/dcbuffer.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cmath>

#include "core/CommandItem.h"
#include "data/LuaReadSnapData.h"
#include "params/ParamGroup.h"
#include "params/Parameter.h"
#include "params/gui/GraphPanel.h"
#include "widgets/TicsDC.h"
#include "render/ColorCurve.h"
#include "render/ColorCurveEditorRecord.h"
#include "render/gui/ColorCurveBtn.h"
#include "render/gui/ColorCurveTemplate.h"
#include "render/gui/ExpressionSetting.h"
#include "widgets/CommandEvents.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/UiFonts.h"
#include "widgets/wxButtonEX.h"

namespace colorcurvepanel {

// The curve axis as the swatch, the ruler and the curve panel show it.
constexpr float kViewMin = -0.05f;
constexpr float kViewMax = 1.05f;
// Scale and depend expressions are read by the frame builder: redraw and rebuild the frame.
constexpr auto kExpressionFlags = static_cast<std::int32_t>(REFRESH_FRAME_REBUILD | REFRESH_REDRAW_VIEWS);
constexpr std::uint32_t kScalingExpression = 1;
// The index of "Expression" in the list made by BuildRangeForm: VALUE1 is 0, the nine translated
// names are 1 to 9, ID is 10, RGBA 11 and Expression 12. An entry added before it would shift this
// number.
constexpr std::uint32_t kDependExpression = 12;

// A channel 0..1 as a colour byte; out-of-range channels saturate.
unsigned char ChannelByte(float value) {
    const float scaled = value * 255.0f;
    // Written as a negation so that NaN, which fails every comparison, also gives 0; converting
    // NaN to a byte would be undefined. In range the fraction is cut off: 0.5 becomes 127.5 and
    // then 127.
    if (!(scaled > 0.0f)) return 0;
    return scaled >= 255.0f ? 255 : static_cast<unsigned char>(scaled);
}

}  // namespace colorcurvepanel

// ---------------------------------------------------------------------------------------
// Ruler

ColorCurveTics_cls::ColorCurveTics_cls(ColorCurvePanel_cls* owner)
    : wxPanel(owner, wxID_ANY, wxDefaultPosition, wxSize(-1, 16), wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      Tics_cls(false),
      page(owner) {
    // Needed by the buffered paint DC in OnPaint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The same horizontal range as the swatch and the graph, so that a tick stands under the
    // colour and above the key it belongs to.
    viewX0 = colorcurvepanel::kViewMin;
    viewX1 = colorcurvepanel::kViewMax;
    Bind(wxEVT_PAINT, &ColorCurveTics_cls::OnPaint, this);
}

void ColorCurveTics_cls::OnPaint(wxPaintEvent& event) {
    wxAutoBufferedPaintDC dc(this);
    float low = 0.0f;
    float high = 1.0f;
    if (page != nullptr && page->editor != nullptr && page->editor->target != nullptr) {
        // Evaluated again at each paint, so a repaint is enough to bring the ruler up to date
        // after the scale changed. Without a target the range stays 0 to 1.
        page->editor->target->EvalScaleExpression(low, high, -1, -1, -1);
    }
    const wxSize client = GetClientSize();
    SetRange(client.x, client.y, low, high, 1);
    TicsDC canvas(dc);
    Draw(canvas);
    event.Skip();
}

// ---------------------------------------------------------------------------------------
// Page

ColorCurvePanel_cls::ColorCurvePanel_cls(ColorCurveEditorState* editorState, wxNotebook* parentNotebook)
    : GraphEditorPanelBase_cls(parentNotebook), editor(editorState) {
    SetWindowStyleFlag(wxTAB_TRAVERSAL | wxNO_BORDER);
    SetBackgroundColour(wxColour(216, 216, 192));
    wxFont font;
    MakeDefaultFont(font);
    if (font.IsOk()) SetFont(font);

    const char* letters[4] = {"R", "G", "B", "A"};
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->AddSpacer(34);
    for (int i = 0; i < 4; ++i) {
        // The four ids follow one another in channel order; OnComponentButton subtracts the first
        // id to get the channel.
        componentButtons[i] =
            new wxButtonEX(this, ID_COLOR_CURVE_BUTTON_R + i, letters[i], wxDefaultPosition, wxSize(40, -1));
        left->Add(componentButtons[i]);
    }

    // Not clickable, so a left click does nothing here and no room is kept for an icon, although
    // the toggle area is set. The gradient therefore starts at column 0, in line with the ruler
    // and the graph.
    swatch = new ColorCurveBtn_cls(this, nullptr, false, true, false);
    swatch->viewX0 = colorcurvepanel::kViewMin;
    swatch->viewX1 = colorcurvepanel::kViewMax;
    ruler = new ColorCurveTics_cls(this);
    graphPanel = new GraphPanel_cls(this, nullptr, wxDefaultPosition, wxSize(480, 180), true, true);
    graphPanel->snapCursor = false;
    graphPanel->timeMin = colorcurvepanel::kViewMin;
    graphPanel->timeMax = colorcurvepanel::kViewMax;
    // Leaves a margin below 0 and above 1, so keys at either limit do not lie on the graph's
    // border.
    graphPanel->valueMin = -0.1;
    graphPanel->valueMax = 1.1;

    prevKeyButton = new wxButtonEX(this, ID_GRAPH_BUTTON_PREV_KEY, "<", wxDefaultPosition, wxSize(40, -1));
    insertKeyButton = new wxButtonEX(this, ID_GRAPH_BUTTON_INSERT_KEY, _("Insert Key"));
    deleteKeyButton = new wxButtonEX(this, ID_GRAPH_BUTTON_DELETE_KEY, _("Delete Key"));
    colorButton = new wxButtonEX(this, ID_COLOR_CURVE_PICK_COLOR, wxString(), wxDefaultPosition, wxSize(80, -1));
    nextKeyButton = new wxButtonEX(this, ID_GRAPH_BUTTON_NEXT_KEY, ">", wxDefaultPosition, wxSize(40, -1));
    auto* keyRow = new wxBoxSizer(wxHORIZONTAL);
    keyRow->AddStretchSpacer();
    keyRow->Add(prevKeyButton);
    keyRow->AddSpacer(12);
    keyRow->Add(insertKeyButton);
    keyRow->Add(deleteKeyButton);
    keyRow->Add(colorButton);
    keyRow->AddSpacer(12);
    keyRow->Add(nextKeyButton);
    keyRow->AddStretchSpacer();

    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->Add(swatch, 0, wxEXPAND);
    middle->Add(ruler, 0, wxEXPAND);
    middle->Add(graphPanel, 1, wxEXPAND);
    middle->Add(keyRow, 0, wxEXPAND);

    // Must come after the ruler is created, because BuildRangeForm ends in UpdateRows, which
    // repaints the ruler.
    BuildRangeForm();
    BuildCursorForm();
    flipButton = new wxButtonEX(this, wxID_ANY, _("Flip Color"));
    swapButton = new wxButtonEX(this, wxID_ANY, _("Swap RGB"));
    auto* wholeCurve = new wxBoxSizer(wxHORIZONTAL);
    wholeCurve->Add(flipButton, 1, wxEXPAND);
    wholeCurve->Add(swapButton, 1, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(rangeForm, 0, wxEXPAND);
    right->Add(cursorForm, 0, wxEXPAND);
    right->Add(wholeCurve, 0, wxEXPAND);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(left, 0, wxEXPAND);
    row->Add(middle, 1, wxEXPAND);
    row->Add(right, 0, wxEXPAND);
    templates = new ColorCurveTemplate_cls(this, this);
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(row, 1, wxEXPAND);
    page->Add(templates, 0, wxEXPAND);
    SetSizer(page);

    Bind(wxEVT_MENU, &ColorCurvePanel_cls::OnTargetChanged, this, ID_GRAPH_CURVE_CHANGED);
    Bind(wxEVT_BUTTON, &ColorCurvePanel_cls::OnPickColor, this, ID_COLOR_CURVE_PICK_COLOR);
    Bind(wxEVT_BUTTON, &ColorCurvePanel_cls::OnComponentButton, this, ID_COLOR_CURVE_BUTTON_R,
         ID_COLOR_CURVE_BUTTON_R + 3);
    Bind(wxEVT_BUTTON, &ColorCurvePanel_cls::OnPrevKey, this, ID_GRAPH_BUTTON_PREV_KEY);
    Bind(wxEVT_BUTTON, &ColorCurvePanel_cls::OnNextKey, this, ID_GRAPH_BUTTON_NEXT_KEY);
    Bind(wxEVT_KEY_DOWN, &ColorCurvePanel_cls::OnKeyDown, this);
    Bind(wxEVT_BUTTON, &ColorCurvePanel_cls::OnFlipColor, this, flipButton->GetId());
    Bind(wxEVT_BUTTON, &ColorCurvePanel_cls::OnSwapRGB, this, swapButton->GetId());

    if (editor != nullptr) {
        // The record needs this pointer to open the expression editors, which use the page's range
        // form.
        editor->page = this;
        // A button may have chosen a curve before the dialog was built: shown once the
        // dialog has added this page.
        CallAfter([this] {
            // Record and target are read again when the call runs, as either may have changed
            // since it was queued.
            if (editor != nullptr && editor->target != nullptr) ShowTarget(editor->target);
        });
    }
}

ColorCurvePanel_cls::~ColorCurvePanel_cls() {
    // Only this page's own registration is removed; if another page has registered since, its
    // pointer stays.
    if (editor != nullptr && editor->page == this) {
        editor->page = nullptr;
    }
}

void ColorCurvePanel_cls::BuildRangeForm() {
    rangeForm = new MultiInputPanel_cls(this);
    MultiInputPanel_cls& f = *rangeForm;
    f.labelWidth = 60;
    f.rowChoiceWidth = 140;
    // The tracks' own refresh: attribute pages, views, this editor, filters, the frame.
    f.refreshFlags = PARAM_GROUP_PASTE_REFRESH_FLAGS;
    f.AddRow(2, _("Min/Max"));
    // The items start on placeholder members because no curve is known yet; BindTarget later
    // points them at the curve's own values.
    scalingChoiceItem = AddTranslatedChoice(f, &placeholderChoice, TranslatedTexts({"Numeric", "Expression"}), "");
    f.controlWidth = 65;
    scalingEditorItem = f.AddButton(wxID_ANY, _("Editor"));
    f.controlWidth = 80;
    // The two number fields follow the row directly and are addressed as minMaxRow + 1 and
    // minMaxRow + 2 in BindTarget, so no item may be put between them.
    minMaxRow = f.AddRow(2, " ");
    f.AddItem(KindFloatText, &placeholderFloat, wxString());
    f.AddItem(KindFloatText, &placeholderFloat, wxString());
    wrapItem = AddTranslatedChoice(f, &placeholderChoice, TranslatedTexts({"Clamp to Edge", "Repeat"}), "Wrapping");
    f.AddRow(2, _("Depend on"));
    // The position in this list is the number that ends up in the curve's DependType, so
    // reordering the entries would change the meaning of existing settings.
    wxArrayString depends;
    depends.Add("VALUE1");
    for (const char* text : {"Radius", "Distance to origin", "Position(X)", "Position(Y)", "Position(Z)", "Velocity",
                             "Velocity(X)", "Velocity(Y)", "Velocity(Z)"}) {
        depends.Add(wxGetTranslation(text));
    }
    depends.Add("ID");
    depends.Add("RGBA");
    depends.Add(wxGetTranslation("Expression"));
    dependChoiceItem = f.AddChoice(&placeholderChoice, static_cast<std::uint32_t>(depends.size()), depends, wxString());
    f.controlWidth = 65;
    dependEditorItem = f.AddButton(wxID_ANY, _("Editor"));
    f.Build();
    f.AddHook(this, &HookItem_cls::OnHook0, HookValueChanged, -1);
    f.AddHook(this, &HookItem_cls::OnHook6, HookChoiceEvent, -1);
    f.AddHook(this, &HookItem_cls::OnHook2, HookButton, scalingEditorItem);
    f.AddHook(this, &HookItem_cls::OnHook3, HookButton, dependEditorItem);
    UpdateRows();
}

void ColorCurvePanel_cls::BuildCursorForm() {
    cursorForm = new MultiInputPanel_cls(this);
    MultiInputPanel_cls& f = *cursorForm;
    f.labelWidth = 60;
    // The readout itself is no setting: an edit keys the target (OnHook1).
    f.undoMode = UndoDirect;
    const char* labels[4] = {"R", "G", "B", "A"};
    for (int i = 0; i < 4; ++i) {
        // Bound to the page's own array: an edit first lands in cursorColor, and OnHook1 then
        // takes the number from there.
        cursorRows[i] = f.AddValueSlider(KindFloatText, &cursorColor[i], labels[i], -2, -2);
        f.SetItemRange(-1, 0, 255, 255);
    }
    f.Build();
    for (int row : cursorRows) {
        // Each slider row has two items that report a change, at row + 1 and row + 2. OnHook1
        // relies on the same offsets to find the channel.
        f.AddHook(this, &HookItem_cls::OnHook1, HookValueChanged, row + 1);
        f.AddHook(this, &HookItem_cls::OnHook1, HookValueChanged, row + 2);
    }
}

ColorCurve_cls* ColorCurvePanel_cls::Target() const { return editor != nullptr ? editor->target : nullptr; }

void ColorCurvePanel_cls::ShowTarget(ColorCurve_cls* curve) {
    // Before the first curve is shown the graph has no group yet, so the readout is skipped in
    // this call; the event sent further down fills it once the group is set.
    BindTarget(curve);
    if (swatch->curve != curve) {
        swatch->curve = curve;
        swatch->Refresh(false);
    }
    wxString title = _("Color Curve Editor");
    if (curve != nullptr) {
        graphPanel->group = curve->tracks.get();
        graphPanel->Refresh();
        ruler->Refresh();
        SetPageTitle(title + " : " + wxString::FromUTF8(curve->Label()));
        graphPanel->SetFocus();
        SendMenuEvent(this, ID_GRAPH_CURVE_CHANGED);
        return;
    }
    // Cleared after BindTarget on purpose: UpdateCursorColor does nothing without a group, so
    // clearing it first would leave the previous curve's numbers in the readout. No event is sent
    // on this path, hence the direct update of the channel buttons.
    graphPanel->group = nullptr;
    graphPanel->Refresh();
    ruler->Refresh();
    UpdateComponentButtons();
    SetPageTitle(title + " : NULL");
}

void ColorCurvePanel_cls::BindTarget(ColorCurve_cls* curve) {
    MultiInputPanel_cls& f = *rangeForm;
    // The form is handed addresses inside the curve. Before a curve is destroyed, the items must
    // be bound to another one or, with null, to the placeholders.
    f.RebindItem(scalingChoiceItem, curve ? &curve->ScalingType.value : &placeholderChoice);
    f.RebindItem(minMaxRow + 1, curve ? &curve->ScalingMin.value : &placeholderFloat);
    f.RebindItem(minMaxRow + 2, curve ? &curve->ScalingMax.value : &placeholderFloat);
    f.RebindItem(wrapItem, curve ? &curve->WrapType.value : &placeholderChoice);
    f.RebindItem(dependChoiceItem, curve ? &curve->DependType.value : &placeholderChoice);
    UpdateCursorColor();
    f.RefreshAll();
    // Comes last because it reads the two choices through the items that were just rebound.
    UpdateRows();
}

float ColorCurvePanel_cls::CursorPosition() const {
    // A panel too narrow to show a curve has no cursor position: 0, never a division by 0.
    if (graphPanel->panelWidth <= 2) return 0.0f;
    return static_cast<float>(graphPanel->CursorTime());
}

void ColorCurvePanel_cls::UpdateCursorColor() {
    // Without a group the readout keeps its old numbers and neither form is refreshed.
    if (graphPanel->group == nullptr) return;
    ColorCurve_cls* target = Target();
    cursorPosition = CursorPosition();
    if (target == nullptr) {
        cursorPosition = 0.0f;
        std::fill(std::begin(cursorColor), std::end(cursorColor), 0.0f);
    } else if (target->UseColorCurve.value) {
        // Wrapping choice 1 is "Repeat" and 0 is "Clamp to Edge". It matters here because the
        // cursor can stand outside 0 to 1, in the margins of the view.
        target->tracks->EvaluateRGBA(cursorColor, cursorPosition, target->WrapType.value == 1);
    } else {
        // With the curve off the colour is the same at any cursor position, so the constant colour
        // is shown.
        std::copy(target->ConstantColor.values, target->ConstantColor.values + 4, cursorColor);
    }
    rangeForm->RefreshAll();
    cursorForm->RefreshAll();
}

// Colours the pick button between the key buttons, not the gradient swatch at the top: a cursor
// value of 1, 0.5, 0 paints it 255, 127, 0.
void ColorCurvePanel_cls::UpdateSwatch() {
    const std::array<float, 3> rgb = graphPanel->ValueAtCursor();
    colorButton->SetBackgroundColour(wxColour(colorcurvepanel::ChannelByte(rgb[0]), colorcurvepanel::ChannelByte(rgb[1]),
                                              colorcurvepanel::ChannelByte(rgb[2])));
    colorButton->Refresh();
}

void ColorCurvePanel_cls::RefreshShownCurve() {
    UpdateSwatch();
    Refresh(false);
    UpdateCursorColor();
    // UpdateCursorColor returns early when the graph has no group; this call refreshes the readout
    // in that case too.
    cursorForm->RefreshAll();
}

void ColorCurvePanel_cls::RefreshTimeDependentRange() {
    // Scaling type 0 is "Numeric", whose minimum and maximum do not move with time, so only
    // expression scaling needs the ruler painted again.
    if (editor == nullptr || editor->target == nullptr || editor->target->ScalingType.value == 0) return;
    if (ruler != nullptr) ruler->Refresh(false);
}

void ColorCurvePanel_cls::UpdateRows() {
    MultiInputPanel_cls& f = *rangeForm;
    const auto choice = [&f](int item) { return static_cast<std::uint32_t>(f.Item(item).GetIntValue()); };
    f.Freeze();
    // Both choices are read from the form's items rather than from the curve, so this also works
    // while the items point at the placeholders.
    const bool expressionScaling = choice(scalingChoiceItem) == colorcurvepanel::kScalingExpression;
    f.EnableItem(scalingEditorItem, expressionScaling);
    // Numeric limits and the scale expression exclude each other: choosing "Expression" disables
    // the Min/Max row and enables its editor button, and "Numeric" does the reverse.
    f.EnableItem(minMaxRow, !expressionScaling);
    f.EnableItem(dependEditorItem, choice(dependChoiceItem) == colorcurvepanel::kDependExpression);
    f.Layout();
    f.Thaw();
    // The scaling choice decides which numbers the ruler shows.
    ruler->Refresh();
}

void ColorCurvePanel_cls::UpdateComponentButtons() {
    // -1 matches none of the four buttons, so without a group or a selected channel they all get
    // the default colour.
    const int selected = graphPanel->group != nullptr ? graphPanel->group->selectedComponent : -1;
    const wxColour colours[4] = {wxColour(255, 0, 0), wxColour(0, 255, 0), wxColour(0, 0, 255),
                                 wxColour(255, 255, 255)};
    for (int i = 0; i < 4; ++i) {
        componentButtons[i]->SetBackgroundColour(selected == i ? colours[i] : wxNullColour);
        componentButtons[i]->Refresh();
    }
    // Black text is hard to read on pure blue, so only the B button switches to white, and back to
    // the default when it is no longer selected.
    componentButtons[2]->SetForegroundColour(selected == 2 ? *wxWHITE : wxNullColour);
}

void ColorCurvePanel_cls::OnHook0(std::int32_t, void*) { Refresh(false); }

void ColorCurvePanel_cls::OnHook6(std::int32_t, void*) { UpdateRows(); }

void ColorCurvePanel_cls::OnHook2(std::int32_t, void*) {
    if (editor != nullptr) editor->EditScaleExpression();
    // The edited expression supplies the ruler's range, so the old numbers may no longer hold.
    ruler->Refresh();
}

void ColorCurvePanel_cls::OnHook3(std::int32_t, void*) {
    if (editor != nullptr) editor->EditDependExpression();
}

void ColorCurvePanel_cls::OnHook1(std::int32_t id, void*) {
    int component = 0;  // R unless the change came from the G, B or A row
    for (int i = 1; i < 4; ++i) {
        // The changed item's id is compared with both items of the row: a change in the B row
        // matches at i = 2, so cursorColor[2] is keyed on component 2.
        const int row = cursorRows[static_cast<size_t>(i)];
        if (cursorForm->GetItemId(row + 1) == id || cursorForm->GetItemId(row + 2) == id) component = i;
    }
    // Read again rather than taken from the last readout, so the key lands where the cursor is
    // now.
    cursorPosition = CursorPosition();
    ColorCurve_cls* target = Target();
    if (target == nullptr) return;
    target->tracks->InsertKey(component, cursorPosition, cursorColor[component], -1);
    graphPanel->Refresh();
    swatch->Refresh(false);
}

// Not from the page's paint handler: under GTK a child's repaint draws its parent again,
// so a paint that repaints the children paints the page on every frame of the display.
void ColorCurvePanel_cls::Refresh(bool eraseBackground, const wxRect* rect) {
    GraphEditorPanelBase_cls::Refresh(eraseBackground, rect);
    // The children are tested because a call made while the constructor is still running would
    // come before they are created.
    if (swatch != nullptr) swatch->Refresh(false);
    if (ruler != nullptr) ruler->Refresh(false);
}

void ColorCurvePanel_cls::OnTargetChanged(wxCommandEvent&) {
    UpdateSwatch();
    UpdateComponentButtons();
    UpdateCursorColor();
}

void ColorCurvePanel_cls::OnPickColor(wxCommandEvent&) { graphPanel->PickColorAtCursor(); }

void ColorCurvePanel_cls::OnPrevKey(wxCommandEvent&) {
    JumpToPrevKey(1.0 / 255);
    // The jump moves the cursor to another place on the curve, so the readout and the pick
    // button's colour are both out of date.
    UpdateCursorColor();
    UpdateSwatch();
}

void ColorCurvePanel_cls::OnNextKey(wxCommandEvent&) {
    JumpToNextKey(1.0 / 255);
    UpdateCursorColor();
    UpdateSwatch();
}

void ColorCurvePanel_cls::OnComponentButton(wxCommandEvent& event) {
    ParamGroup_cls* group = graphPanel->group;
    if (group == nullptr) return;
    const int clicked = event.GetId() - ID_COLOR_CURVE_BUTTON_R;
    // A second click on the selected channel deselects it: clicking B stores 2, clicking it again
    // stores -1.
    group->selectedComponent = group->selectedComponent == clicked ? -1 : clicked;
    graphPanel->Refresh();
    UpdateComponentButtons();
}

void ColorCurvePanel_cls::OnKeyDown(wxKeyEvent& event) {
    ParamGroup_cls* group = graphPanel->group;
    if (event.GetModifiers() == wxMOD_NONE && group != nullptr) {
        const char* letters = "RGBA";
        // Stays -1 for any key other than the four letters, so pressing another key without
        // modifiers clears the channel selection.
        int component = -1;
        for (int i = 0; i < 4; ++i) {
            // Key-down events give letters as upper-case codes whether or not Shift is held, so
            // testing capitals is enough.
            if (event.GetKeyCode() == letters[i]) component = i;
        }
        group->selectedComponent = component;
        graphPanel->Refresh();
        UpdateComponentButtons();
    }
    // The program's shortcuts work here too.
    ForwardEventToTop(this, event);
}

void ColorCurvePanel_cls::OnFlipColor(wxCommandEvent&) {
    ColorCurve_cls* target = Target();
    if (target == nullptr) return;
    {
        // One block spans the reversal of all tracks, alpha included, and closes at the brace,
        // before the repaint.
        const ScopedComBlock block("Flip");
        for (Parameter_cls& track : target->tracks->tracks) track.Reverse();
    }
    graphPanel->Refresh();
    swatch->Refresh(false);
}

void ColorCurvePanel_cls::OnSwapRGB(wxCommandEvent&) {
    ColorCurve_cls* target = Target();
    // The three tracks are indexed directly below, so a group with fewer must be turned away here.
    if (target == nullptr || target->tracks->TrackCount() < 3) return;
    std::vector<Parameter_cls>& tracks = target->tracks->tracks;
    {
        // Track 0 is overwritten first, so its content is saved for the last step. The channels
        // rotate rather than trade places: R, G, B holding a, b, c become b, c, a, and a third
        // click restores the start. Alpha is not touched.
        const Parameter_cls red = tracks[0];
        const ScopedComBlock block("Swap");
        tracks[0].CopyFrom(tracks[1]);
        tracks[1].CopyFrom(tracks[2]);
        tracks[2].CopyFrom(red);
    }
    graphPanel->Refresh();
    swatch->Refresh(false);
}

// ---------------------------------------------------------------------------------------
// The editor record's expression editors

void ColorCurveEditorState::EditScaleExpression() {
    // The record keeps its page as a more general type; the cast gives null when no page is
    // registered or it is of another class, and the call then does nothing.
    auto* panel = dynamic_cast<ColorCurvePanel_cls*>(page);
    if (target == nullptr || panel == nullptr) return;
    const wxString help = ExpressionHelpHead() + ExpressionHelpTail("min, max");
    // The editor is given the target's own expression text, so the curve shown at the time of the
    // call is the one edited.
    EditExpressionSetting(panel->rangeForm, help, target->ScaleExpression.valueText, 14,
                          colorcurvepanel::kExpressionFlags);
}

void ColorCurveEditorState::EditDependExpression() {
    auto* panel = dynamic_cast<ColorCurvePanel_cls*>(page);
    if (target == nullptr || panel == nullptr) return;
    // Unlike the scale expression, this help also lists the particle variables, and it names a
    // single result, "value", instead of "min, max".
    const wxString help =
        ExpressionHelpHead() + wxString::FromUTF8(ParticleVariablesHelpText()) + ExpressionHelpTail("value");
    EditExpressionSetting(panel->rangeForm, help, target->DependExpression.valueText, 14,
                          colorcurvepanel::kExpressionFlags);
}
