/*
 * Turns what is typed in an entry into a committed value. Focus loss, Tab and Enter reach the base
 * class's handlers, which call the virtual Commit. A numeric Commit reads the first line, lets the
 * calculator replace an expression, clamps the result and rewrites the text before it notifies the
 * parent. Commits rewrite the text with ChangeValue, which sends no text-changed event, so a
 * rewrite is not mistaken for typing. Each concrete destructor turns focus-loss commits off before
 * its own members go.
 */
#include "widgets/TextCtrlEX.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/MiniCalc.h"
#include "core/NumberFormat.h"
#include "widgets/EventForward.h"
#include "core/SaturatingCast.h"

namespace {

// True when the whole text (blanks around it aside) is one number.
bool IsPlainDouble(const std::string& text, double& value) {
    std::size_t used = 0;
    if (!numfmt::ParseDouble(text.c_str(), value, &used)) return false;
    // Only blanks may follow the parsed part: "4 " passes, while "4+1" stops at the plus sign and
    // is left to the calculator.
    return text.find_first_not_of(" \t\r\n", used) == std::string::npos;
}

bool IsPlainInt64(const std::string& text, long long& value) {
    std::size_t used = 0;
    if (!numfmt::ParseInt64(text.c_str(), value, &used)) return false;
    return text.find_first_not_of(" \t\r\n", used) == std::string::npos;
}

// A calculator result as an integer, toward zero; NaN gives 0, the ends saturate.
long long TruncateToInt64(double value) { return SaturatingCast<long long>(value); }

// Because NaN differs even from itself, a NaN entry notifies the parent at every posting commit.
bool Differs(double a, double b) { return !(a == b); }  // NaN on either side differs

}  // namespace

// ---- TextCtrlEX_cls ----------------------------------------------------------------

TextCtrlEX_cls::TextCtrlEX_cls(wxWindow* parent, wxWindowID id, const wxString& text,
                               const wxPoint& pos, const wxSize& size, long style)
    : wxTextCtrl(parent, id, text, pos, size, style | wxWANTS_CHARS, wxDefaultValidator,
                 "text") {
    // The wxWANTS_CHARS style above is what lets Tab and Enter arrive in OnChar instead of being
    // used up by dialog navigation.
    Bind(wxEVT_SET_FOCUS, &TextCtrlEX_cls::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &TextCtrlEX_cls::OnKillFocus, this);
    Bind(wxEVT_KEY_DOWN, &TextCtrlEX_cls::OnKeyDown, this);
    Bind(wxEVT_CHAR, &TextCtrlEX_cls::OnChar, this);
}

TextCtrlEX_cls::~TextCtrlEX_cls() = default;

std::string TextCtrlEX_cls::FirstLine() const {
    const wxString all = GetValue();
    const int end = all.Find('\n');
    return (end == wxNOT_FOUND ? all : all.Left(end)).ToStdString(wxConvUTF8);
}

float TextCtrlEX_cls::GetFloatValue() const {
    return static_cast<float>(numfmt::ToDouble(FirstLine()));
}

double TextCtrlEX_cls::GetDoubleValue() const { return numfmt::ToDouble(FirstLine()); }

long long TextCtrlEX_cls::GetInt64Value() const {
    std::string line = FirstLine();
    for (char& c : line) {
        // A byte outside ASCII becomes a character that strtoll takes neither for a blank nor for
        // a digit, so the number ends there whatever the locale.
        if (static_cast<unsigned char>(c) > 0x7f) c = '_';
    }
    return std::strtoll(line.c_str(), nullptr, 10);
}

void TextCtrlEX_cls::OnSetFocus(wxFocusEvent& event) {
    SelectAll();
    // Focus events must be skipped so that the native control still does its own focus handling.
    event.Skip();
}

void TextCtrlEX_cls::OnKillFocus(wxFocusEvent& event) {
    if (committing_) Commit(true);
    event.Skip();
}

void TextCtrlEX_cls::OnKeyDown(wxKeyEvent& event) { event.Skip(); }

void TextCtrlEX_cls::OnChar(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_TAB:
        // Commits while the entry still has the focus. Moving the focus afterwards brings
        // OnKillFocus and a second Commit, which finds a float or text value unchanged.
        if (commitOnTab) Commit(true);
        if (HandleTab(event)) return;
        // Reached only when no window of the explicit Tab lists took the focus.
        if (HasFlag(wxTE_PROCESS_TAB)) {
            WriteText("\t");
        } else {
            NavigateWithinParent(this, event);
        }
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // Queued before Commit, so the parent gets the typed key ahead of the Enter that Commit
        // queues. The clone is needed because QueueEvent takes ownership of its event.
        if (GetParent()) GetParent()->GetEventHandler()->QueueEvent(event.Clone());
        if (commitOnEnter) Commit(true);
        event.Skip();
        return;
    default:
        event.Skip();
    }
}

// ---- AtofTextCtrl_cls --------------------------------------------------------------

AtofTextCtrl_cls::AtofTextCtrl_cls(wxWindow* parent, float value, const wxPoint& pos,
                                   const wxSize& size)
    : TextCtrlEX_cls(parent, wxID_ANY, wxString(numfmt::General(value)), pos, size, 0),
      lastValue(value) {}

AtofTextCtrl_cls::~AtofTextCtrl_cls() { StopCommitting(); }

void AtofTextCtrl_cls::SetDoubleValue(double value) {
    shownText_ = numfmt::General(value);
    shownValue_ = value;
    ChangeValue(wxString::FromUTF8(shownText_));
}

double AtofTextCtrl_cls::GetDoubleValue() const {
    const std::string line = FirstLine();
    // After SetDoubleValue(0.123456789) the text is "0.123457"; while it stays so, the full value
    // comes back instead of the rounded one.
    if (doublePrecision_ && line == shownText_) return shownValue_;
    return TextCtrlEX_cls::GetDoubleValue();
}

void AtofTextCtrl_cls::Commit(bool post) {
    const std::string line = FirstLine();
    // Float mode must read in single precision to match lastValue: an entry created with 0.1f
    // shows "0.1", and reading that as a double would differ from the stored float and post a
    // change nobody made.
    double v = doublePrecision_ ? GetDoubleValue() : GetFloatValue();
    double plain = 0.0;
    const bool typedPlain = doublePrecision_ && IsPlainDouble(line, plain);
    if (MiniCalc::IsExpression(line) && !typedPlain) {
        const float result = MiniCalc::DoString(line);
        if (doublePrecision_) {
            // The calculator works in single precision: show what it gave and take the
            // double that text stands for, so the field and the variable agree.
            const std::string shown = numfmt::ExactFloat(result);
            // SetDoubleValue would cut this text to six digits. If a range is set, the clamp below
            // still shows the value again in that short form.
            ChangeValue(wxString::FromUTF8(shown));
            v = numfmt::ToDouble(shown);
        } else {
            v = result;
            SetDoubleValue(v);
        }
        SetInsertionPointEnd();
    }
    // One nonzero bound is enough to turn on both: with 0 and 10, -3 becomes 0 and 12 becomes 10.
    // NaN fails both comparisons and passes through.
    if (minValue != 0.0 || maxValue != 0.0) {
        if (doublePrecision_) {
            if (minValue > v) v = minValue;
            if (v > maxValue) v = maxValue;
        } else {
            // The bounds are narrowed as well. Against a maximum of 0.1 kept as a double, a typed
            // 0.1 would count as too large, since the nearest float lies slightly above it.
            float f = static_cast<float>(v);
            if (static_cast<float>(minValue) > f) f = static_cast<float>(minValue);
            if (f > static_cast<float>(maxValue)) f = static_cast<float>(maxValue);
            v = f;
        }
        // Runs for values within the range too, so the text is always normalised and the exact
        // value remembered.
        SetDoubleValue(v);
    }
    if (post && Differs(v, lastValue)) {
        PostEnterToParent(this);
        std::puts("Send RETURN");
    }
    // Updated without a post as well, so Commit(false) sets a new baseline for the next
    // comparison.
    lastValue = v;
}

// ---- AtoiTextCtrl_cls --------------------------------------------------------------

AtoiTextCtrl_cls::AtoiTextCtrl_cls(wxWindow* parent, wxWindowID id, int value,
                                   const wxPoint& pos, const wxSize& size)
    : TextCtrlEX_cls(parent, id, wxString(numfmt::Int(value)), pos, size, 0) {}

AtoiTextCtrl_cls::~AtoiTextCtrl_cls() { StopCommitting(); }

void AtoiTextCtrl_cls::SetInt64Value(long long value) { ChangeValue(numfmt::Int(value)); }

void AtoiTextCtrl_cls::Commit(bool post) {
    const std::string line = FirstLine();
    // Read in 64 bits: the range below (or the form's item) decides what fits.
    long long v = GetInt64Value();
    long long plain = 0;
    // A typed whole number ("-4") is taken as it is: the single-precision calculator
    // would round numbers beyond 2^24.
    if (MiniCalc::IsExpression(line) && !IsPlainInt64(line, plain)) {
        v = TruncateToInt64(MiniCalc::DoString(line));
        SetInt64Value(v);
        SetInsertionPointEnd();
    }
    // A single -1 is an ordinary bound: with -1 and 10, -5 becomes -1 and 25 becomes 10. Rewriting
    // also drops trailing text, so "12abc" becomes "12"; without a range it stays as typed.
    if (!(minValue == -1 && maxValue == -1)) {
        v = v >= minValue ? v : minValue;
        v = v <= maxValue ? v : maxValue;
        SetInt64Value(v);
    }
    // No last value is kept here, so an unchanged number is posted too.
    if (post) PostEnterToParent(this);
}

// ---- AtoSTextCtrl_cls --------------------------------------------------------------

AtoSTextCtrl_cls::AtoSTextCtrl_cls(wxWindow* parent, wxWindowID id, const wxString& text,
                                   const wxPoint& pos, const wxSize& size, long style)
    : TextCtrlEX_cls(parent, id, text, pos, size, style),
      lastText(text.ToStdString(wxConvUTF8)) {}

AtoSTextCtrl_cls::~AtoSTextCtrl_cls() { StopCommitting(); }

void AtoSTextCtrl_cls::Commit(bool post) {
    // The whole text: an edit below the first line of a multi-line entry must reach the
    // form as well.
    const std::string text = GetValue().ToStdString(wxConvUTF8);
    // lastText starts as the constructor's text, so leaving an untouched entry posts nothing.
    if (post && text != lastText) PostEnterToParent(this);
    lastText = text;
}
