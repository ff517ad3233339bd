/*
 * Paints one colour curve as a swatch and turns clicks and clipboard text into changes of that
 * curve. A left click is tested in order: report to the parent only, toggle the curve in the icon
 * area, then open the curve editor or the colour dialog depending on whether the curve is on.
 * Toggles and constant colours are pushed as a pair of new and old value and take effect through
 * RedoCommand. Copying and pasting share the same text prefixes, so a colour copied from one
 * button can be pasted on another.
 */
#include "render/gui/ColorCurveBtn.h"

#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/translation.h>

#include <istream>
#include <sstream>

#include "core/CommandItem.h"
#include "core/CommandSetColor.h"
#include "core/CommandSetValue.h"
#include "core/MainMenuId.h"
#include "core/TextUtil.h"
#include "params/ParamGroup.h"
#include "params/gui/ParamClipboard.h"
#include "render/ColorCurve.h"
#include "render/ColorCurveEditorRecord.h"
#include "widgets/ColorCurveGradient.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/CommandEvents.h"

namespace colorcurvebtn {

// Refresh flags of a toggle or a dialog colour: attribute pages, views, filter page
// layout, filter update; a pasted colour leaves the filter pages' layout alone.
constexpr auto kEditFlags = static_cast<std::int32_t>(REFRESH_UPDATE_FILTERS | REFRESH_RELAYOUT_FILTER_PAGES |
                                                      REFRESH_REDRAW_VIEWS | REFRESH_ATTRIB_PAGES);
constexpr auto kPasteColorFlags =
    static_cast<std::int32_t>(REFRESH_UPDATE_FILTERS | REFRESH_REDRAW_VIEWS | REFRESH_ATTRIB_PAGES);

const std::string kColorPrefix = "COLOR=";
const std::string kGroupPrefix = "-ParamGroup=";

// One undoable colour change of a curve's constant colour.
void PushColorPair(ConfItemFLOATARRAY_cls& item, const float rgba[4], std::int32_t flags) {
    auto make = [&item, flags](const float* c) {
        auto step = std::make_unique<CommandSetColor_cls>();
        step->target = &item;
        step->red = c[0];
        step->green = c[1];
        step->blue = c[2];
        step->alpha = c[3];
        step->refreshFlags = static_cast<RefreshFlags>(static_cast<std::int64_t>(flags));
        return step;
    };
    // The new colour goes first and the old one second. Both steps copy their numbers here, before
    // RedoCommand changes the item, so the second still holds the old colour.
    PushCommand(make(rgba), make(item.values));
    RedoCommand();
}

}  // namespace colorcurvebtn

wxBEGIN_EVENT_TABLE(ColorCurveBtn_cls, wxPanel)
    EVT_LEFT_DOWN(ColorCurveBtn_cls::OnLeftDown)
    EVT_RIGHT_DOWN(ColorCurveBtn_cls::OnRightDown)
    EVT_PAINT(ColorCurveBtn_cls::OnPaint)
    EVT_MENU(ID_COPY_COLOR, ColorCurveBtn_cls::OnCopyColor)
    EVT_MENU(ID_PASTE_COLOR, ColorCurveBtn_cls::OnPasteColor)
wxEND_EVENT_TABLE()

ColorCurveBtn_cls::ColorCurveBtn_cls(wxWindow* parent, ColorCurve_cls* shownCurve, bool isClickable,
                                     bool withToggleArea, bool sendsButtonEvent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, 20), wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      curve(shownCurve),
      clickable(isClickable),
      toggleArea(withToggleArea),
      sendButtonEvent(sendsButtonEvent),
      menu(std::make_unique<wxMenu>()) {
    // wxAutoBufferedPaintDC requires this style; it also stops the background from being erased
    // before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(parent->GetBackgroundColour());
    menu->Append(ID_COPY_COLOR, wxGetTranslation("Copy Color"));
    menu->Append(ID_PASTE_COLOR, wxGetTranslation("Paste Color"));
}

// Defined here because the header only forward-declares wxMenu, and the unique_ptr needs the
// complete type to delete it.
ColorCurveBtn_cls::~ColorCurveBtn_cls() = default;

void ColorCurveBtn_cls::OnPaint(wxPaintEvent& event) {
    // Buffered only where the toolkit does not buffer itself: a buffer of its own would be
    // copied back with a zero scale while a row's layout leaves the button without width
    // or height, and the toolkit would fail the whole window's drawing.
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    if (curve == nullptr) {
        dc.Clear();
        event.Skip();
        return;
    }
    // The curve itself carries the value range to paint, so it borrows this button's range for the
    // length of the drawing.
    curve->gradientMinimum = viewX0;
    curve->gradientMaximum = viewX1;
    // The icon takes room only when both flags are set: a client width of 200 then leaves a
    // gradient of 180 starting at 20, otherwise the gradient has all 200.
    const int iconWidth = clickable && toggleArea ? kToggleWidth : 0;
    const wxSize size = GetClientSize();
    const wxRect rect(iconWidth, 0, size.x - iconWidth, size.y);
    if (IsExposed(rect)) {
        DCGradientCanvas canvas(dc);
        curve->DrawGradient(canvas, iconWidth > 0, {rect.x, rect.y, rect.width, rect.height}, iconWidth, false);
    }
    // Put back because the curve is shared with other views; a button showing -0.05 to 1.05 would
    // otherwise leave that range behind for the next one to paint it.
    curve->gradientMinimum = 0.0f;
    curve->gradientMaximum = 1.0f;
    event.Skip();
}

void ColorCurveBtn_cls::OnLeftDown(wxMouseEvent& event) {
    // Comes before the tests of curve and clickable, so such a button reports its click even
    // without a curve and changes nothing itself.
    if (sendButtonEvent) {
        SendButtonEvent(GetParent(), GetId());
        return;
    }
    if (curve == nullptr || !clickable) return;
    if (event.GetX() < kToggleWidth && toggleArea) {
        bool& use = curve->UseColorCurve.value;
        PushCommand(std::make_unique<CommandSetValue_cls>(&use, !use, colorcurvebtn::kEditFlags),
                    std::make_unique<CommandSetValue_cls>(&use, use, colorcurvebtn::kEditFlags));
        RedoCommand();
        Refresh(false);
        GetParent()->GetEventHandler()->ProcessEvent(event);
        // The reference reads the flag after the toggle. Switching the curve on goes on to open
        // the editor, while switching it off ends here without opening the colour dialog.
        if (!use) return;
    }
    if (curve->UseColorCurve.value) {
        // The target is set before the menu event, so the editor opens on this curve.
        if (TheColorCurveEditor != nullptr) TheColorCurveEditor->SetTarget(curve);
        SendMenuEventToTop(this, ID_COLOR_CURVE_EDITOR);
        return;
    }
    EditConstantColor();
    GetParent()->GetEventHandler()->ProcessEvent(event);
}

void ColorCurveBtn_cls::EditConstantColor() {
    const float* current = curve->ConstantColor.values;
    ColourDialogEX::SetColour(current[0], current[1], current[2]);
    if (ColourDialogEX::ShowModal() != wxID_OK) return;
    const float* rgb = ColourDialogEX::GetColour();
    // The dialog supplies three channels, so alpha is carried over: picking 1 0 0 over an alpha of
    // 0.25 stores 1 0 0 0.25.
    const float chosen[4] = {rgb[0], rgb[1], rgb[2], current[3]};
    colorcurvebtn::PushColorPair(curve->ConstantColor, chosen, colorcurvebtn::kEditFlags);
    Refresh(false);
}

void ColorCurveBtn_cls::OnRightDown(wxMouseEvent& event) { PopupMenu(menu.get(), event.GetPosition()); }

std::string ColorCurveBtn_cls::CopyText() const {
    if (curve == nullptr) return std::string();
    if (curve->UseColorCurve.value) return curve->tracks->ToText();
    return colorcurvebtn::kColorPrefix + curve->ConstantColor.ValueText() + "\n";
}

void ColorCurveBtn_cls::OnCopyColor(wxCommandEvent&) {
    // Without a curve the clipboard keeps its content instead of being overwritten with an empty
    // text.
    if (curve != nullptr) WriteClipboardText(CopyText());
}

void ColorCurveBtn_cls::PasteText(const std::string& text) {
    if (curve == nullptr) return;
    if (LineStartsWithMarker(text, colorcurvebtn::kColorPrefix)) {
        // A scratch item reads the line, so the curve's own colour stays unchanged until the
        // command runs and can still supply the old value for undo.
        ConfItemFLOATARRAY_cls pasted;
        pasted.Set(colorcurvebtn::kColorPrefix, "0.5 0.5 0.5 1");
        std::istringstream in(text);
        std::string line;
        std::getline(in, line);
        // getline removes only the newline, so text with Windows line ends still carries a
        // carriage return after the last number.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pasted.ReadLine(line);
        colorcurvebtn::PushColorPair(curve->ConstantColor, pasted.values, colorcurvebtn::kPasteColorFlags);
    }
    // A block of any group name; one of another dimension is refused, as it would leave
    // the colour group claiming a dimension it does not have.
    if (LineStartsWithMarker(text, colorcurvebtn::kGroupPrefix)) curve->tracks->PasteGroupText(text);
}

void ColorCurveBtn_cls::OnPasteColor(wxCommandEvent&) {
    std::string text;
    if (curve == nullptr || !ReadClipboardText(text)) return;
    PasteText(text);
    Refresh(false);
}
