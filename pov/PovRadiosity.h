#pragma once
// The radiosity (global illumination) settings of the exported scenes: off, pretrace only
// or fully traced, the sampling parameters, and whether POV-Ray saves or loads its
// pretrace data. Shown on the "Radiosity" page (pov/gui/PovPages); writes the global
// settings' radiosity block and the radiosity lines of the .ini text.
//
// The data file named in the .ini text is written by the renderer: only a file inside
// the work folder is ever named for saving, and never a path that would break the .ini
// line (a double quote or a line break).
#include <array>
#include <cstdint>
#include <string>

#include "core/ConfItem.h"
#include "core/HookItem.h"
#include "pov/PovOptions.h"

class PovRayCtrl_cls;

class PovRadiosity_cls : public PovOptions_cls, public HookItem_cls {
public:
    explicit PovRadiosity_cls(PovRayCtrl_cls* controller);

    void InitConfig();
    // With radiosity on: "recursion_limit", "ray count", "error bound", "Trace
    // Start/End", the check boxes and "reuse pretrace".
    bool MainRowsShown() const { return PovRadiosityType.value != 0; }
    // With radiosity on and the controller's "PovTweaks=" at 1: "minimum_reuse",
    // "nearest_count" and "High Reproducibility".
    bool TweakRowsShown() const;

    // The radiosity block of the global settings (empty with radiosity off).
    std::string WriteGlobalRadiosity() const;
    // The radiosity lines of the .ini text (empty with radiosity off).
    std::string WriteIni() const;
    // True when the data file may be named in the .ini text (also true when nothing is
    // saved or loaded). A refusal other than a missing file or folder is logged.
    bool CheckRadiosityFile() const;
    // "PovRadiosityPathDir=" as PathToOpen finds it (as PathToWrite does for a file to be
    // saved), a relative name in the work folder as the renderer reads it.
    std::string RadiosityFile() const;

    // A choice on the page: the rows and the dialog's layout.
    void OnHook0(std::int32_t id, void* data) override { UpdateRowsAndRelayout(); }

    PovRayCtrl_cls* controller;
    // The "High Reproducibility" choice texts, also the words written for it.
    std::array<std::string, 2> onOffTexts{"off", "on"};

    ConfItemUINT_cls PovRadiosityType;   // "No Radiosity (fast)", "Pretrace Only", "Fully Trace"
    ConfItemUINT_cls PovRadiosityReuse;  // "Not reuse pretrace", "Save Pretrace", "Load Pretrace"
    ConfItemPATH_cls PovRadiosityPathDir;
    ConfItemINT_cls PovRadiosityCount;
    ConfItemFLOAT_cls PovRadiosityError;
    ConfItemFLOAT_cls PovRadiosityMinimumReuse;
    ConfItemINT_cls PovRadiosityRecursionLimit;
    ConfItemINT_cls PovRadiosityNearestCount;
    ConfItemFLOAT_cls PovRadiosityTraceStrat;
    ConfItemFLOAT_cls PovRadiosityTraceEnd;
    ConfItemBOOL_cls PovRadiosityZeroAmbient;
    ConfItemBOOL_cls PovRadiosityMedia;
    ConfItemBOOL_cls PovRadiosityNormal;
    ConfItemUINT_cls PovRadHighReproduce;
};
