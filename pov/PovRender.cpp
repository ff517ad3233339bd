/*
 * Keeps the export range and numbering settings of an animation, computes the number of the first
 * exported file from the time line, and brings the option page and dialog back in step after a
 * button press or a choice.
 */
#include "pov/PovRender.h"

#include "core/SaturatingCast.h"
#include "params/TimeLine.h"
#include "pov/PovRayCtrl.h"

PovRender_cls::PovRender_cls(PovRayCtrl_cls* owner) : controller(owner) { InitConfig(); }

void PovRender_cls::InitConfig() {
    group.Clear();
    group.Add(PovAnimationType, "PovAnimationType=", "0");
    group.Add(PovRenderRegion, "PovRenderRegion=", "0");
    group.Add(PovRegionCustomMin, "PovRegionCustomMin=", "0");
    group.Add(PovRegionCustomMax, "PovRegionCustomMax=", "100");
    group.Add(PovRenderAnimNinit, "PovRenderAnimNinit=", "0");
}

void PovRender_cls::CalcAuto(const TimeLine_cls& timeLine) {
    const long long interval = timeLine.PlayStep();
    const long long subFrames = timeLine.SubFrames();
    long long first = 0;
    switch (PovRenderRegion.value) {
        case 0: {
            first = timeLine.TimeWorkAreaMin.value / interval * subFrames;
            const long long sub = timeLine.TimeWorkAreaSubMin.value;
            if (sub < subFrames) first += sub;
            break;
        }
        case 1: first = 0; break;
        // The division drops the remainder before the multiplication: a minimum of 250 with
        // interval 100 and 4 sub-frames gives 2 * 4 = 8, not 10.
        case 2: first = PovRegionCustomMin.value / interval * subFrames; break;
        // A region value above 2 leaves the stored number as it was.
        default: return;
    }
    PovRenderAnimNinit.value = SaturatingCast<std::int32_t>(first);
}

void PovRender_cls::OnHook0(std::int32_t, void*) {
    if (controller && controller->timeLine) CalcAuto(*controller->timeLine);
    if (page) page->RefreshAll();
}

void PovRender_cls::OnHook1(std::int32_t, void*) {
    if (!page) return;
    page->UpdateRows();
    if (controller && controller->updateDialogButtons) controller->updateDialogButtons();
    page->RelayoutDialog();
}
