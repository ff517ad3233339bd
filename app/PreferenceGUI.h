#pragma once
// The modeless "Preference" dialog: the mouse bindings, the performance, OpenGL and
// rendering switches (forms bound straight to the preference items, each edit an undo
// step), the snapshot store's memory budget, and the shortcut list with its editor.
#include <array>
#include <cstdint>

#include "widgets/wxDialogEXKey.h"

class MultiInputPanel_cls;
class PreferenceCtrl_cls;
class wxListCtrlEX;
class wxListEvent;
class wxNotebook;

class PreferenceGUI_cls : public wxDialogEXKey {
public:
    static constexpr int kBindingRows = 7;

    PreferenceGUI_cls(PreferenceCtrl_cls& owner, wxWindow* parent);

    // Tints, on the seven binding rows, the check box of the modifier the middle-button
    // emulation takes; the others get the default colour.
    void MarkEmulationModifier();

    void OnMouseTemplate(wxCommandEvent& event);
    void OnEmulateChoice(wxCommandEvent& event);
    void OnShortcutTemplate(wxCommandEvent& event);
    void OnShortcutActivated(wxListEvent& event);

    PreferenceCtrl_cls& owner;
    wxNotebook* notebook = nullptr;
    wxListCtrlEX* shortcutList = nullptr;
    MultiInputPanel_cls* mouseForm = nullptr;
    MultiInputPanel_cls* performanceForm = nullptr;
    // "Z-Sort Algorithm" and the note beside it that the order is always exact.
    int sortTypeItem = -1;
    int sortNoteItem = -1;
    MultiInputPanel_cls* openGLForm = nullptr;
    MultiInputPanel_cls* renderingForm = nullptr;
    MultiInputPanel_cls* shortcutForm = nullptr;
    std::uint32_t mouseTemplate = 0;
    std::uint32_t shortcutTemplate = 0;

    // Form items, by index: the "Shift", "Ctrl", "Alt" boxes of each binding row, and the
    // three choices with handlers of their own.
    std::array<std::array<int, 3>, kBindingRows> modifierItems{};
    int mouseTemplateItem = -1;
    int emulateItem = -1;
    int shortcutTemplateItem = -1;

private:
    void BuildMousePage();
    void BuildPerformancePage();
    void BuildOpenGLPage();
    void BuildRenderingPage();
    void BuildShortcutTemplateRow(wxWindow* page);
    MultiInputPanel_cls* NewForm(wxWindow* parent, int labelWidth);
};
