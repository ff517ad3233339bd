#pragma once
// The main window narrowed step by step below the play strip's width and widened again, as a
// window manager resizes it, and what the strip and the console show at each step.
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/FrameMain.h"
#include "params/gui/PlayCtrlGUI.h"
#include "tests/support/TestSupport.h"
#include "widgets/BitmapPanel.h"
#include "widgets/wxButtonEX.h"

namespace apptest {

// What is wrong with the strip's layout, empty when nothing is: a label shown without the
// field after it (or the key icon without its choice), a control narrower than it asks for
// or lying under "Auto Abort", and "Auto Abort" and the abort button away from its right end.
inline std::string PlayStripLayoutFaults(PlayCtrlGUI_cls& play) {
    const auto named = [](wxWindow* control) {
        return wxString(control->GetClassInfo()->GetClassName()).ToStdString() + " '" +
               control->GetLabel().ToStdString() + "'";
    };
    std::ostringstream out;
    const wxRect abort = play.abortButton->GetRect();
    const wxRect toggle = play.autoAbortToggle->GetRect();
    if (!play.abortButton->IsShown() || !play.autoAbortToggle->IsShown()) out << "abort buttons hidden; ";
    if (abort.GetRight() != play.GetClientSize().x - 1) out << "abort button ends at " << abort.GetRight() << "; ";
    if (toggle.GetRight() + 1 != abort.x) out << "'Auto Abort' ends at " << toggle.GetRight() << "; ";
    wxWindow* previous = nullptr;
    for (wxSizerItem* item : play.GetSizer()->GetChildren()) {
        wxWindow* control = item->GetWindow();
        if (control == nullptr) continue;
        const bool leads = previous && (previous == play.defaultKeyIcon || dynamic_cast<wxStaticText*>(previous));
        if (leads && previous->IsShown() != control->IsShown()) {
            out << named(previous) << (previous->IsShown() ? " shown" : " hidden") << " without " << named(control)
                << "; ";
        }
        previous = control;
        if (!control->IsShown()) continue;
        const wxRect r = control->GetRect();
        if (r.width < control->GetMinSize().x) {
            out << named(control) << " " << r.width << " wide, asks " << control->GetMinSize().x << "; ";
        }
        if (control != play.abortButton && control != play.autoAbortToggle && r.GetRight() >= toggle.x) {
            out << named(control) << " under 'Auto Abort'; ";
        }
    }
    return out.str();
}

struct NarrowingSeen {
    std::string layouts;  // the strip's faults, by width
    std::string printed;  // the console's standard error meanwhile
    bool hidSome = false;
};

// The frame narrowed from its width to 760 of its pixels in steps of 40 and widened back;
// `resizeTo` gives it each width and returns once it is laid out at it.
inline NarrowingSeen NarrowAndWiden(FrameMain_cls& frame, const std::function<void(int)>& resizeTo) {
    const int start = frame.GetClientSize().x;
    std::vector<int> widths;
    for (int width = start - 40; width > 760; width -= 40) widths.push_back(width);
    for (int width = 760; width < start; width += 40) widths.push_back(width);
    widths.push_back(start);
    NarrowingSeen seen;
    tv3test::StderrCapture console;
    for (int width : widths) {
        resizeTo(width);
        const std::string wrong = PlayStripLayoutFaults(*frame.playControl);
        if (!wrong.empty()) seen.layouts += std::to_string(width) + ": " + wrong + "\n";
        for (wxWindow* control : frame.playControl->GetChildren()) seen.hidSome = seen.hidSome || !control->IsShown();
    }
    seen.printed = console.Text();
    return seen;
}

}  // namespace apptest
