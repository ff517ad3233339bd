#pragma once
// The light source editor: a row of light icons with "+" and "-", and a form bound to the
// selected light's items and to the current values of its translate, rotation, scale and
// strength tracks. Switching lights rebinds the form; it is never rebuilt.
//
// LightSRCDialogCtrl_cls is the dialog's owner for the main frame's tool-dialog commands;
// the display-free controller reaches the editor through LightSRCCtrlHost, which the main
// frame forwards here.
#include <wx/bitmap.h>
#include <wx/imaglist.h>

#include <cstdint>

#include "core/HookItem.h"
#include "widgets/DialogControl.h"
#include "widgets/wxDialogEXKey.h"

class LightSRCCtrl_cls;
class LightSRCDialogCtrl_cls;
class LightSRC_cls;
class MultiInputPanel_cls;
class ParamGUICtrl_cls;
class wxCommandEvent;

class LightSRCGUI_cls : public wxDialogEXKey, public HookItem_cls {
public:
    static constexpr int kAddLightId = 6536;
    static constexpr int kDeleteLightId = 6537;

    LightSRCGUI_cls(LightSRCCtrl_cls* controller, wxWindow* parent, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);
    ~LightSRCGUI_cls() override;

    // Points the form at the controller's selected light (nothing when it already is).
    void BindSelectedLight();
    // Shows, hides and enables entries by the selected light's type, fade, area and marker.
    void UpdateEnableStates();
    // selection >= 0 marks that icon, -2 the controller's selected light, -1 keeps the mark.
    void RebuildLightList(int selection);
    // ID_REFRESH_LIGHT_EDITOR: the selected light again, its icons and every value.
    void RefreshFromModel();

    void OnHook5(std::int32_t id, void* data) override;
    void OnHook6(std::int32_t id, void* data) override;

    // The light the form shows: the selected one held inside the lights in use; null with
    // no light.
    LightSRC_cls* SelectedLight() const;

    LightSRCCtrl_cls* controller = nullptr;
    LightSRCDialogCtrl_cls* owner = nullptr;
    // The main frame's parameter list, whose light rows follow the editor's selection.
    ParamGUICtrl_cls* parameterRows = nullptr;

    wxImageList iconList;
    wxBitmap lightIcon;
    wxBitmap spotIcon;

    MultiInputPanel_cls* listPanel = nullptr;
    MultiInputPanel_cls* formPanel = nullptr;

    // Items of the list panel.
    int selectorItem = -1;
    int addItem = -1;
    int deleteItem = -1;
    // Items of the form.
    int enableItem = -1;
    int castShadowItem = -1;
    int typeFadeRow = -1;
    int typeItem = -1;
    int fadeItem = -1;
    int targetItem = -1;
    int translateRow = -1;
    int rotateRow = -1;
    int scaleRow = -1;
    int strengthRow = -1;
    int fadeDistanceRow = -1;
    int spotAngleRow = -1;
    int areaLightItem = -1;
    int sizeQualityRow = -1;
    int areaSizeItem = -1;
    int areaQualityItem = -1;
    int drawObjectRow = -1;
    int drawObjectItem = -1;
    int markerTypeItem = -1;

private:
    void BuildLightListPanel();
    void BuildLightForm();
    void OnAddLight(wxCommandEvent& event);
    void OnDeleteLight(wxCommandEvent& event);
    void OnSelectLight(wxCommandEvent& event);
};

class LightSRCDialogCtrl_cls : public DialogControl_cls {
public:
    explicit LightSRCDialogCtrl_cls(LightSRCCtrl_cls* lights) : controller(lights) {}
    ~LightSRCDialogCtrl_cls() override;
    // Creates the editor (hidden) on the parent.
    wxWindow* CreateDialog(wxWindow* parent) override;
    // The selected light, its icons, values and enable states.
    void UpdateDialog(bool refreshAll) override;

    LightSRCGUI_cls* Editor() const;
    // The window tree destroyed the editor.
    void DialogGone() { dialog = nullptr; }

    LightSRCCtrl_cls* controller = nullptr;
    // The main frame's parameter list, handed to the editor when it is made.
    ParamGUICtrl_cls* parameterRows = nullptr;
};
