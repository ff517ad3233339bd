#include "widgets/ColourDialogEX.h"

#include <wx/colordlg.h>
#include <wx/weakref.h>

#include <cmath>

#include "widgets/SharedDialogRecord.h"
#include "widgets/WindowPlacement.h"

namespace {

struct SharedColourDialog {
    wxWeakRef<wxColourDialog> dialog;  // the frame's child: gone when the frame goes
    wxWeakRef<wxWindow> parent;
    // Create was called and the dialog is not made yet: it is made when first shown, so
    // the start need not wait for a dialog many sessions never open.
    bool pending = false;
    wxColour current = *wxBLACK;
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    // The dialog has been on screen: the toolkit no longer centres it by itself.
    bool shownBefore = false;
};

SharedColourDialog& Shared() {
    static SharedColourDialog shared;
    return shared;
}

bool colourDialogInUse = false;

// Values outside 0..1 (HDR colours, script results) would wrap around in a byte.
unsigned char ToByte(float value) {
    if (!(value > 0.0f)) return 0;  // negative or NaN
    if (value >= 1.0f) return 255;
    return static_cast<unsigned char>(std::trunc(value * 255.0f));
}

}  // namespace

void ColourDialogEX::Create(wxWindow* parent) {
    RestartSharedDialog(&Shared, parent, [] { Dialog(); });
}

void ColourDialogEX::SetColour(float r, float g, float b) {
    SharedColourDialog& shared = Shared();
    shared.rgb[0] = r;
    shared.rgb[1] = g;
    shared.rgb[2] = b;
    shared.current = wxColour(ToByte(r), ToByte(g), ToByte(b), 255);
}

int ColourDialogEX::ShowModal() {
    SharedColourDialog& shared = Shared();
    if (colourDialogInUse || !Dialog()) return wxID_CANCEL;
    colourDialogInUse = true;
    shared.dialog->GetColourData().SetColour(shared.current);  // custom colours stay
    if (shared.shownBefore) CentreNativeDialogOnParent(shared.dialog, shared.parent);
    shared.shownBefore = true;
    const int result = shared.dialog->ShowModal();
    colourDialogInUse = false;
    return result;
}

const float* ColourDialogEX::GetColour() {
    SharedColourDialog& shared = Shared();
    if (shared.dialog) {
        const wxColour colour = shared.dialog->GetColourData().GetColour();
        shared.rgb[0] = colour.Red() / 255.0f;
        shared.rgb[1] = colour.Green() / 255.0f;
        shared.rgb[2] = colour.Blue() / 255.0f;
    }
    return shared.rgb;
}

bool ColourDialogEX::InUse() { return colourDialogInUse; }

wxColourDialog* ColourDialogEX::Dialog() {
    SharedColourDialog& shared = Shared();
    if (shared.pending && !shared.dialog) {
        shared.pending = false;
        wxColourData data;
        data.SetColour(shared.current);
        data.SetChooseFull(true);
        shared.dialog = new wxColourDialog(shared.parent, &data);
    }
    return shared.dialog;
}
