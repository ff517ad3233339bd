#pragma once
// The bound text entries of the forms. They select their text on focus, and commit on
// Enter, Tab and focus loss: a numeric entry evaluates an arithmetic expression
// (MiniCalc), clamps to its range and rewrites its text; then the entry tells its parent
// by queueing an Enter character event with its own id (PostEnterToParent). An entry
// never writes a variable itself: the form panel applies the item of that id.
#include <wx/textctrl.h>

#include <string>

#include "widgets/TabCtrl.h"

class TextCtrlEX_cls : public wxTextCtrl, public TabCtrl_cls {
public:
    TextCtrlEX_cls(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos,
                   const wxSize& size, long style);
    ~TextCtrlEX_cls() override;

    virtual void Commit(bool post) = 0;

    // The first line read as a number in the "C" convention (0 when it holds none).
    float GetFloatValue() const;
    double GetDoubleValue() const;
    // The leading integer of the first line; out-of-range numbers saturate.
    long long GetInt64Value() const;
    // The first line as UTF-8.
    std::string FirstLine() const;

    bool commitOnTab = true;
    bool commitOnEnter = true;

protected:
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);

    // Concrete entries call this first in their destructors: the toolkit may report a
    // focus loss while the window goes, and Commit must not run on a half-destroyed entry.
    void StopCommitting() { committing_ = false; }

private:
    bool committing_ = true;
};

// Entry of a float or a double. Minimum and maximum both 0 mean no clamp.
class AtofTextCtrl_cls : public TextCtrlEX_cls {
public:
    AtofTextCtrl_cls(wxWindow* parent, float value, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);
    ~AtofTextCtrl_cls() override;

    // Shows the value as "%g" (six digits, so that it fits its entry).
    void SetDoubleValue(double value);
    // The value of the text. In double mode a text left as SetDoubleValue showed it stands
    // for the exact double shown, so an entry nobody typed into never rounds its value.
    double GetDoubleValue() const;
    void Commit(bool post) override;

    // Double mode: the entry reads, clamps and shows the full double, and a plain number
    // is taken as typed instead of through the single-precision calculator. Set by the
    // form for double items before the value is shown.
    void SetDoublePrecision(bool on) { doublePrecision_ = on; }
    bool IsDoublePrecision() const { return doublePrecision_; }

    double minValue = 0.0;
    double maxValue = 0.0;
    double lastValue = 0.0;  // the value of the last commit (first: the value at creation)

private:
    bool doublePrecision_ = false;
    std::string shownText_;
    double shownValue_ = 0.0;
};

// Entry of an integer. Minimum and maximum both -1 mean no clamp.
class AtoiTextCtrl_cls : public TextCtrlEX_cls {
public:
    AtoiTextCtrl_cls(wxWindow* parent, wxWindowID id, int value,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~AtoiTextCtrl_cls() override;

    void SetInt64Value(long long value);
    void Commit(bool post) override;

    long long minValue = -1;
    long long maxValue = -1;
};

// Entry of a text.
class AtoSTextCtrl_cls : public TextCtrlEX_cls {
public:
    AtoSTextCtrl_cls(wxWindow* parent, wxWindowID id, const wxString& text,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = 0);
    ~AtoSTextCtrl_cls() override;

    void Commit(bool post) override;

    std::string lastText;  // the whole text at the last commit (UTF-8)
};
