#pragma once
// The stereo page of the View and Camera Config dialog: a form bound to the one
// StereoSettings record that shows only the rows the chosen camera setting and output
// type use. Its choices are undoable steps; the eye distance is typed into the track's
// current value and keyed at the current time.
#include <cstdint>
#include <functional>

#include "core/HookItem.h"

class MultiInputPanel_cls;
class StereoSettings;
class wxWindow;

class StereoGramPanel_cls : public HookItem_cls {
public:
    explicit StereoGramPanel_cls(StereoSettings* settings) : stereo(settings) {}

    // Shows the rows that apply, lays the form out and asks the dialog to refit (ID_RELAYOUT_DIALOG).
    void UpdateEnables();
    // A choice changed: LINE BY LINE with Combined output is refused (warning, then the
    // choice is undone); the eye distance, the form and the parameter rows follow.
    void OnHook0(std::int32_t id, void* data) override;
    // Any item applied: the edited eye distance keyed at the current time.
    void OnHook5(std::int32_t id, void* data) override;

    // Form items shown or hidden by UpdateEnables.
    int typeItem = -1;
    int toeInItem = -1;
    int focusRow = -1;
    int focusItem = -1;
    int dualOutputItem = -1;
    int flipItem = -1;
    StereoSettings* stereo = nullptr;
    MultiInputPanel_cls* form = nullptr;  // owned by the window tree
    // The parameter rows list the "Stereogram" group only while stereo is on; the dialog's
    // owner gives the list's refresh.
    std::function<void()> refreshParameterRows;
};

// Builds the page's form on the parent (the dialog's notebook).
void BuildStereoGramPage(StereoGramPanel_cls& page, wxWindow* parent);
