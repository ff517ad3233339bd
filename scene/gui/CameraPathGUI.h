#pragma once
// The modeless "View and Camera Config" dialog: forms bound directly to what shapes the
// views' pictures. Upper notebook: one page per view (0 to 3 and the extra view), the
// camera and anchor paths ("Path") and the camera object ("Camera"); lower notebook: the
// shared colours, grid and tag font ("BG"), the render buffers ("Render"), the stereo
// settings ("Stereogram") and the time line's ensemble ("Ensemble").
#include <array>
#include <cstdint>
#include <memory>

#include "core/HookItem.h"
#include "widgets/wxDialogEXKey.h"

class CameraPathCtrl_cls;
class MainGLCanvas_cls;
class MultiInputPanel_cls;
class StereoGramPanel_cls;
class wxCommandEvent;
class wxNotebook;
class wxBookCtrlEvent;

class CameraPathGUI_cls : public wxDialogEXKey, public HookItem_cls {
public:
    static constexpr int kUpperNotebookId = 9004;
    static constexpr int kLowerNotebookId = 9005;
    static constexpr int kDefaultCameraId = 6555;
    static constexpr int kViewPageCount = 5;

    CameraPathGUI_cls(CameraPathCtrl_cls* owner, wxWindow* parent);
    ~CameraPathGUI_cls() override;

    // The horizontal view angle from the camera's VAngle and the sequence's output aspect,
    // then every form from its variables.
    void UpdateValues();
    // Shows each view page's fisheye row while its view is Fisheye or FisheyeB; true when
    // a row changed.
    bool UpdateFisheyeRows();
    // Each notebook fitted to its pages (FitNotebookToPages), and the dialog to them.
    void FitNotebooks();
    // Brings the stereo settings' page of the lower notebook to the front.
    void SelectStereoPage();
    // The view of an upper page: 0 to 3, the extra view for 4, view 0 for the others.
    MainGLCanvas_cls* ViewOfPage(int page) const;

    void OnHook0(std::int32_t id, void* data) override;
    void OnHook1(std::int32_t id, void* data) override;
    void OnHook2(std::int32_t id, void* data) override;
    void OnHook3(std::int32_t id, void* data) override;
    void OnHook4(std::int32_t id, void* data) override;
    void OnHook5(std::int32_t id, void* data) override;
    void OnHook6(std::int32_t id, void* data) override;
    void OnHook7(std::int32_t id, void* data) override;

    void OnViewPageChanged(wxBookCtrlEvent& event);
    void OnDefaultCamera(wxCommandEvent& event);
    void OnRelayout(wxCommandEvent& event);

    CameraPathCtrl_cls* owner = nullptr;
    wxNotebook* upperNotebook = nullptr;
    wxNotebook* lowerNotebook = nullptr;
    std::array<MultiInputPanel_cls*, kViewPageCount> viewForms{};
    MultiInputPanel_cls* bgForm = nullptr;
    MultiInputPanel_cls* renderForm = nullptr;
    MultiInputPanel_cls* ensembleForm = nullptr;
    MultiInputPanel_cls* pathForm = nullptr;
    MultiInputPanel_cls* cameraForm = nullptr;
    std::unique_ptr<StereoGramPanel_cls> stereoPage;

    // Items found again (the view pages share their layout).
    int gridTypeItem = -1;
    int bufferSizeRow = -1;
    int alphaBlendItem = -1;
    int fontButtonItem = -1;
    int editorButtonItem = -1;
    int fisheyeRow = -1;
    int anchorDistanceItem = -1;
    int horizontalAngleItem = -1;
    float horizontalAngle = 0.0f;

    // What was applied last: each view page's fisheye row (-1 none yet), PREF_USE_FBO=
    // and GLRenderType= (99 none yet), so that the first check always applies.
    std::array<int, kViewPageCount> fisheyeRowShown{-1, -1, -1, -1, -1};
    unsigned appliedUseFbo = 99;
    unsigned appliedRenderType = 99;

private:
    MultiInputPanel_cls* NewForm(wxWindow* notebook);
    void BuildViewPage(int page);
    void BuildPathPage();
    void BuildCameraPage();
    void BuildBGPage();
    void BuildRenderPage();
    void BuildEnsemblePage();
    void Relayout();
    std::array<MultiInputPanel_cls*, 10> AllForms() const;

    wxDECLARE_EVENT_TABLE();
};
