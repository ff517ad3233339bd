#pragma once
// The "Save Image Sequence" dialog. Still missing: its form (pattern, sizes, tiling, the
// Render Anim/Render Snap buttons); it holds what a run reports back: the gauge, the
// "Expected Time" text and the extension choice.
#include <wx/dialog.h>

#include <string>

#include "viewmodel/ImgTemplates.h"

class ImgSequence_cls;
class wxGauge;
class wxStaticText;

class ImgSequenceGUI_cls : public wxDialog, public ExtTemplate_cls {
public:
    ImgSequenceGUI_cls(wxWindow* parent, ImgSequence_cls* sequence);

    void UpdateEnables();
    // Ends a run in the dialog: not running, progress back to 0, the status gauge full.
    void ResetRenderButton();
    void SetProgress(int percent);
    void EnableProgress(bool enable);
    void SetExpectedTimeText(const std::string& text);
    std::string ExpectedTimeText() const;
    wxGauge* Gauge() const { return gauge; }

private:
    ImgSequence_cls* sequence;
    wxGauge* gauge = nullptr;
    wxStaticText* expectedTime = nullptr;
};
