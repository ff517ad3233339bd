// The Stick filter in OpenGL: one draw of a view pass.
#include "filters/gui/FilterStickGL.h"

#include <GL/gl.h>

#include "core/StatusBarText.h"
#include "filters/FilterStick.h"
#include "filters/gui/StickListGL.h"
#include "render/ParticleDrawer.h"
#include "view/ShaderCtrl.h"
#include "view/ShaderSelect.h"

bool FilterStickGL::Draw(FilterDrawPass pass, const FilterDrawContext& context) {
    if (pass != FilterDrawPass::Sticks || !context.stickPass) return false;
    DrawSticks(*context.stickPass);
    return true;
}

// Prepares the stick list for the displayed frame, then draws it either as shadow volumes or as
// ordinary sticks.
void FilterStickGL::DrawSticks(const StickViewPass& pass) {
    FilterStickData_cls& stick = *filter.StickData();
    if (!stick.FilterValid.value) return;
    const StickFrameInput input = FilterStick_cls::FrameInput(DisplayedFrame, DisplayedSortKeys.get(), DrawCount);
    glDisable(GL_TEXTURE_2D);
    // A program left bound by earlier drawing is released before the sticks choose their own.
    if (TheShaderCtrl && TheShaderCtrl->available && TheShaderCtrl->currentProgram != 0) TheShaderCtrl->ReleaseProgram();
    if (TheShaderCtrl) TheShaderCtrl->SetTextureEnabled(false);
    UseShadingProgram(&stick.texture, pass.lightCount, false);
    // The search and the drawing each show their own part of the filter's share of the paint.
    const float searchPart = pass.recompute && stick.CalcType.value == STICK_CALCULATE ? 0.5f : 0.0f;
    {
        // When a recompute meets STICK_CALCULATE, the search reports 0 to 0.5 and the drawing 0.5
        // to 1. Otherwise the search part is empty and the drawing has the whole range. The block
        // destroys the first part before the second is created.
        const DrawProgressPart search(0.0f, searchPart);
        if (!filter.PrepareSticks(pass, input)) return;
    }
    const DrawProgressPart drawing(searchPart, 1.0f);

    StickDrawInput draw = filter.DrawInput(pass);
    draw.twoPassShadow = pass.twoPassShadow;

    // The list is dereferenced unchecked, so this must stay after a successful PrepareSticks.
    StickList_cls& list = *stick.sticks;
    if (pass.shadowPass) {
        // Shadow passes ignore CastShadow here; the value 3 only keeps sticks out of the other
        // passes.
        DrawStickShadowVolume(list, input, draw);
    } else if (stick.texture.CastShadow.value != 3) {
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glEnable(GL_NORMALIZE);
        DrawStickListGL(list, input, draw);
    }
}

std::unique_ptr<FilterDrawing> MakeStickDrawing(FilterBase_cls& filter) {
    return std::make_unique<FilterStickGL>(static_cast<FilterStick_cls&>(filter));
}
