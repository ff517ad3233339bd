#pragma once
// "Pov-Ray Rendering Configure": the modeless dialog of the POV-Ray controller. It shows
// the renderer's executable and work folder (pink while they are missing), the scene name
// patterns and snapshot number, the option pages in two notebooks, and the four actions,
// which it sends to the main frame as its menu commands so that dialog and menu take the
// same road. It holds controls only: every value lives in the controller.
#include <array>

#include "widgets/DialogControl.h"
#include "widgets/wxDialogEXKey.h"

class PovRayCtrl_cls;
class PovRayDialogCtrl_cls;
class wxButton;
class wxCommandEvent;
class wxGauge;
class wxNotebook;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;
struct PovButtonStates;

class PovRayGUI_cls : public wxDialogEXKey {
public:
    static constexpr int kChooseExeId = 6559;
    static constexpr int kChooseWorkId = 6560;
    static constexpr int kExportSnapId = 6561;
    static constexpr int kExportAnimId = 6562;
    static constexpr int kRenderSnapId = 6563;
    static constexpr int kRenderAnimId = 6564;
    static constexpr int kAdvancedId = 6566;
    static constexpr int kDefaultsId = 6567;
    static constexpr int kExePathId = 6568;
    static constexpr int kWorkPathId = 6569;

    PovRayGUI_cls(wxWindow* parent, PovRayCtrl_cls* controller);
    ~PovRayGUI_cls() override;

    // Every page fitted, each notebook to its pages (FitNotebookToPages), and the dialog to them.
    void FitNotebooks();
    // The executable names a file (a bare name is looked up along PATH); the field white,
    // else pink.
    bool CheckExePath();
    // The work folder text names a folder; paints nothing.
    bool WorkPathExists() const;
    bool CheckWorkPath();
    // True when the action may go on: at once with the executable found, else the user's
    // answer to "Warning".
    bool ConfirmPaths();
    // The four texts into their settings and the spin into the snapshot number.
    void StoreFields();
    // The texts and the spin from the settings, where these differ (replaced by a read or
    // the defaults); the two paths checked.
    void LoadFields();
    // Enabled states, labels and colours of the buttons, from the controller's state.
    void UpdateButtons(const PovButtonStates& states);
    // The Format, RenderType, Radiosity and Photons pages (Focal Blur always stays on).
    void EnableOptionPages(bool enable);
    void SetGauge(int value);
    void SetTimeText(const wxString& text);

    PovRayDialogCtrl_cls* owner = nullptr;
    PovRayCtrl_cls* controller = nullptr;
    wxTextCtrl* exePath = nullptr;
    wxTextCtrl* workPath = nullptr;
    wxTextCtrl* snapFile = nullptr;
    wxTextCtrl* animFile = nullptr;
    wxSpinCtrl* current = nullptr;
    std::array<wxButton*, 4> actionButtons{};  // ExportSnap, ExportAnim, RenderSnap, RenderAnim
    wxButton* chooseExe = nullptr;
    wxButton* chooseWork = nullptr;
    wxButton* advanced = nullptr;
    wxButton* defaults = nullptr;
    wxStaticText* expectedTime = nullptr;
    wxNotebook* upperNotebook = nullptr;  // Radiosity, Photons, Focal Blur
    wxNotebook* lowerNotebook = nullptr;  // Format, RenderType
    wxGauge* gauge = nullptr;
    std::array<wxWindow*, 5> pages{};     // Format, RenderType, Radiosity, Photons, Focal Blur

private:
    void Relayout();
    void PaintPathField(wxTextCtrl* field, bool present);
    void OnChooseExe(wxCommandEvent& event);
    void OnChooseWork(wxCommandEvent& event);
    void OnAction(wxCommandEvent& event);
    void OnAdvanced(wxCommandEvent& event);
    void OnDefaults(wxCommandEvent& event);
};

// The controller's dialog: made once on the main frame, hidden, shown by its command. While
// it lives it is ThePovRayDialog, its fields are the settings' (the controller stores them
// before it builds names) and its buttons follow the controller.
class PovRayDialogCtrl_cls : public DialogControl_cls {
public:
    explicit PovRayDialogCtrl_cls(PovRayCtrl_cls* ctrl) : controller(ctrl) {}
    ~PovRayDialogCtrl_cls() override;
    // The dialog, hidden, with the controller's hooks into it.
    wxWindow* CreateDialog(wxWindow* parent) override;
    // Fields whose settings were replaced behind the dialog, the pages' values (refreshAll)
    // and rows, the notebooks fitted, the paths checked, the buttons from the state.
    void UpdateDialog(bool refreshAll) override;
    PovRayGUI_cls* Dialog() const;
    void DialogGone();

    PovRayCtrl_cls* controller = nullptr;
};

extern PovRayGUI_cls* ThePovRayDialog;
