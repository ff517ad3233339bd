// The Stick filter in OpenGL: one draw of a view pass.
#include "filters/gui/FilterStickGL.h"

#include <GL/gl.h>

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

void FilterStickGL::DrawSticks(const StickViewPass& pass) {
    FilterStickData_cls& stick = *filter.StickData();
    if (!stick.FilterValid.value) return;
    const StickFrameInput input = FilterStick_cls::FrameInput(DisplayedFrame, DisplayedSortKeys.get(), DrawCount);
    glDisable(GL_TEXTURE_2D);
    if (TheShaderCtrl && TheShaderCtrl->available && TheShaderCtrl->currentProgram != 0) TheShaderCtrl->ReleaseProgram();
    if (TheShaderCtrl) TheShaderCtrl->SetTextureEnabled(false);
    UseShadingProgram(&stick.texture, pass.lightCount, false);
    if (!filter.PrepareSticks(pass, input)) return;

    StickDrawInput draw = filter.DrawInput(pass);
    draw.twoPassShadow = pass.twoPassShadow;

    StickList_cls& list = *stick.sticks;
    if (pass.shadowPass) {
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
