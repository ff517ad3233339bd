#pragma once
// How an animation is exported: separate scenes per frame ("Sequential") or one scene
// that POV-Ray animates ("Flythrough"), which part of the time line, and the number of the
// first exported file. Shown on the "RenderType" page (pov/gui/PovPages).
#include <cstdint>

#include "core/ConfItem.h"
#include "core/HookItem.h"
#include "pov/PovOptions.h"

class PovRayCtrl_cls;
class TimeLine_cls;

class PovRender_cls : public PovOptions_cls, public HookItem_cls {
public:
    // The "Calc. Auto" button's command id.
    static constexpr int kCalcAutoId = 6565;

    explicit PovRender_cls(PovRayCtrl_cls* controller);

    void InitConfig();
    // The "Custom Region" row shows only for the custom range.
    bool CustomRowShown() const { return PovRenderRegion.value == 2; }
    // "PovRenderAnimNinit=" from the start of the range: the sub-frame steps before it
    // (work area: (start / interval) x sub-frames, plus the start's sub-frame when below
    // the sub-frames; whole scene 0; custom: (minimum / interval) x sub-frames). The time
    // line's interval and sub-frames count from 1; the result is held in the int range.
    void CalcAuto(const TimeLine_cls& timeLine);

    // "Calc. Auto": the number, then every control from its value.
    void OnHook0(std::int32_t id, void* data) override;
    // A choice: the custom row, the dialog's buttons (the animation type decides them) and
    // its layout.
    void OnHook1(std::int32_t id, void* data) override;

    PovRayCtrl_cls* controller;
    ConfItemUINT_cls PovAnimationType;  // 0 "Sequential", 1 "Flythrough"
    ConfItemUINT_cls PovRenderRegion;   // 0 work area, 1 all scene, 2 "Custum"
    ConfItemINT_cls PovRegionCustomMin;
    ConfItemINT_cls PovRegionCustomMax;
    ConfItemINT_cls PovRenderAnimNinit;
};
