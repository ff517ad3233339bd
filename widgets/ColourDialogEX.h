#pragma once
// The program's one colour dialog, a child of the main frame reused by every colour
// button, so the custom colours carry over. Create (at start-up) names the parent; the
// dialog is made the first time it is shown. Colours cross this interface as floats 0..1.
// GUI thread only.
class wxColourDialog;
class wxWindow;

class ColourDialogEX {
public:
    // Current colour black; full dialog with the custom-colour part open.
    static void Create(wxWindow* parent);

    // The colour the next show starts from, (trunc(r*255), trunc(g*255), trunc(b*255)).
    static void SetColour(float r, float g, float b);
    // wxID_CANCEL at once while a show is under way (or before Create); else the toolkit's
    // result.
    static int ShowModal();
    // The dialog's colour as red, green, blue 0..1: after OK the chosen one, after Cancel
    // the one set before. Valid until the next call.
    static const float* GetColour();
    static bool InUse();

    // The toolkit dialog itself, made now if it is not yet (null before Create and once
    // the parent is gone).
    static wxColourDialog* Dialog();
};
