#pragma once
// The modeless "Save Image Sequence" dialog: a form bound to the image sequence, the
// image writers' settings and the time line's motion blur, and the two start buttons
// "Render Anim" (which reads "Abort Anim" while an animation runs) and "Render Snap",
// with the run's gauge and "Expected Time" text.
#include <cstdint>
#include <string>

#include "core/HookItem.h"
#include "viewmodel/ImgTemplates.h"
#include "widgets/wxDialogEXKey.h"

class ImgSequence_cls;
class MultiInputPanel_cls;
class wxButton;
class wxCommandEvent;
class wxGauge;
class wxStaticText;

class ImgSequenceGUI_cls : public wxDialogEXKey,
                           public ImgSizeTemplate_cls,
                           public ExtTemplate_cls,
                           public HookItem_cls {
public:
    static constexpr int kRenderAnimId = 6532;
    static constexpr int kRenderSnapId = 6533;
    static constexpr int kCalcAutoId = 6534;
    static constexpr int kBrowseId = 6535;
    static constexpr int kOutputSizeMax = 32768;

    ImgSequenceGUI_cls(ImgSequence_cls* owner, wxWindow* parent);

    // Enables and shows the entries the choices and check boxes leave in use.
    void UpdateEnables();
    // A run ended or was aborted: "Render Anim" again, not running, progress back to 0,
    // the status gauge full.
    void ResetRenderButton();
    // Every entry from its variable.
    void RefreshForm();
    void SetProgress(int percent);
    void EnableProgress(bool enable);
    void SetExpectedTimeText(const std::string& text);
    std::string ExpectedTimeText() const;
    wxGauge* Gauge() const { return gauge; }

    // The size template chosen: its size set and the size entries disabled; Custom enables
    // them.
    void ApplySizeTemplate();
    // The extension chosen replaces the pattern's, unless that is the same in any case.
    void ApplyExtension();
    // False when the user declines an output that does not fit view 0's projection.
    bool ConfirmFisheyeSquare();
    bool ConfirmPanoramaAspect();

    void OnHook0(std::int32_t id, void* data) override;
    void OnHook1(std::int32_t id, void* data) override;
    void OnHook2(std::int32_t id, void* data) override;
    void OnHook3(std::int32_t id, void* data) override;
    void OnHook6(std::int32_t id, void* data) override;

    void OnRenderAnim(wxCommandEvent& event);
    void OnRenderSnap(wxCommandEvent& event);
    void OnCalcAuto(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);

    ImgSequence_cls* owner = nullptr;
    std::int32_t motionBlurRow = -1;
    std::int32_t tilingRow = -1;
    std::int32_t widthItem = -1;
    std::int32_t heightItem = -1;
    std::int32_t jpegQualityItem = -1;
    std::int32_t pngRow = -1;
    std::int32_t exrRow = -1;
    MultiInputPanel_cls* form = nullptr;
    wxButton* renderAnimButton = nullptr;
    wxButton* renderSnapButton = nullptr;
    wxStaticText* expectedTime = nullptr;
    wxGauge* gauge = nullptr;

private:
    void BuildForm();
    // Every entry applied, the pattern parsed again from its text, the form refreshed.
    void ApplyForm();
    // Asks before overwriting the first files the run would write; false when declined.
    bool ConfirmOverwrite();
    // True when the pattern names files the writers can write; otherwise a message box
    // says why (no name, or a format without a writer).
    bool PatternCanBeWritten();

    wxDECLARE_EVENT_TABLE();
};

// The question an output run asks when its initial number is not the one that counts the
// files from frame 0 of the time line (caption "Confirmation", Yes takes the recommended).
wxString InitialNumberQuestion(std::int32_t initial, std::int32_t workAreaStart, std::int32_t recommended);
