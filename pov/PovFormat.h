#pragma once
// The image and render options POV-Ray reads from a scene's .ini file (size, free or from
// a template, output type, anti-aliasing, jitter, display and pause, alpha, bounding),
// the two switches the scene writers read (fast colouring, plain lines) and whether file
// names carry their folders. Shown on the "Format" page (pov/gui/PovPages); the first
// block of every .ini text comes from WriteIni.
#include <array>
#include <cstdint>
#include <string>

#include "core/ConfItem.h"
#include "core/HookItem.h"
#include "pov/PovOptions.h"
#include "viewmodel/ImgTemplates.h"

class PovRayCtrl_cls;

class PovFormat_cls : public PovOptions_cls, public ImgSizeTemplate_cls, public HookItem_cls {
public:
    static constexpr int kFormatCount = 8;
    // The choice texts of "PovOutputFomat=", as they stand.
    static const std::array<const char*, kFormatCount> kFormatTexts;

    explicit PovFormat_cls(PovRayCtrl_cls* controller);

    void InitConfig();
    // The template's size into width and height unless "Custom" is selected (what a
    // template choice does at once).
    void ApplyTemplate();
    // The "Width,Height" row shows only under "Custom".
    bool SizeRowShown() const { return selected == 0; }

    // The .ini lines of this object for the scene whose .ini file is `iniPath`; eye 0 for a
    // mono scene, 1 and 2 for the left and right eye of a flythrough's stereo pair.
    std::string WriteIni(const std::string& iniPath, int eye) const;

    // A choice on the page: the template's size, the rows and the dialog's layout.
    void OnHook0(std::int32_t id, void* data) override;

    PovRayCtrl_cls* controller;
    // The "Output_File_Type=" letter of each format.
    std::array<std::string, kFormatCount> PovOutputFileLetters;

    ConfItemUINT_cls PovOutputFomat;
    ConfItemINT_cls PovCameraWidth;
    ConfItemINT_cls PovCameraHeight;
    ConfItemBOOL_cls PovAntialias;
    ConfItemBOOL_cls PovDisplay;
    ConfItemBOOL_cls PovPauseWhenDone;
    ConfItemBOOL_cls PovJitter;
    ConfItemBOOL_cls PovOutputAlpha;
    ConfItemFLOAT_cls PovAntiAliasThreshold;
    ConfItemINT_cls PovAntiAliasDepth;
    ConfItemFLOAT_cls PovJitterAmount;
    ConfItemBOOL_cls PovFastColoring;
    ConfItemBOOL_cls PovLineUnicolor;
    ConfItemBOOL_cls PovFileAbsolute;
    ConfItemUINT_cls PovBoundingMethod;  // 0 "default", 1 "Binary Partitioning"
};
