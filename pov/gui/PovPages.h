#pragma once
// The pages of the POV-Ray option objects, built on a notebook of the POV-Ray dialog, and
// the modal advanced settings dialog. A page is the object's PovOptionsPage while it
// lives: choices on it show and hide its rows and re-lay out the dialog around it.
#include <functional>

#include "pov/PovOptions.h"
#include "widgets/MultiInputPanel.h"

class PovAdvanced_cls;
class PovFocalBlur_cls;
class PovFormat_cls;
class PovPhotons_cls;
class PovRadiosity_cls;
class PovRender_cls;

class PovOptionsPanel_cls : public MultiInputPanel_cls, public PovOptionsPage {
public:
    PovOptionsPanel_cls(wxWindow* notebook, PovOptions_cls& options);
    ~PovOptionsPanel_cls() override;

    // Freeze, the object's rows, lay out, thaw.
    void UpdateRows() override;
    void RelayoutDialog() override;
    void RefreshAll() override { MultiInputBase_cls::RefreshAll(); }

    // Shows and hides the page's rows by the object's values.
    std::function<void(PovOptionsPanel_cls&)> showRows;

private:
    PovOptions_cls& options_;
};

// The page of each object; the caller inserts it into the notebook under its title.
PovOptionsPanel_cls* BuildPage(PovFormat_cls& format, wxWindow* notebook);
PovOptionsPanel_cls* BuildPage(PovRender_cls& render, wxWindow* notebook);
PovOptionsPanel_cls* BuildPage(PovRadiosity_cls& radiosity, wxWindow* notebook);
PovOptionsPanel_cls* BuildPage(PovPhotons_cls& photons, wxWindow* notebook);
PovOptionsPanel_cls* BuildPage(PovFocalBlur_cls& focalBlur, wxWindow* notebook);

// Re-lays out the POV-Ray dialog around a page whose rows changed. Until the dialog
// installs its own (PovDialogRelayout), it only counts the requests.
void RelayoutPovDialog(wxWindow* page);
std::function<void(wxWindow* page)>& PovDialogRelayout();
int PovDialogRelayoutCount();

// "Pov-Ray Advanced Settings": the seven values as copies, stored on "OK" only. Returns
// the dialog's result.
int ShowSettingsDialog(PovAdvanced_cls& advanced, wxWindow* parent);
