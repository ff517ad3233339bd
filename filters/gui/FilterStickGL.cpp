// The Stick filter in OpenGL: one draw of a view pass.
#include <GL/gl.h>

#include "filters/FilterStick.h"
#include "render/ParticleDrawer.h"
#include "view/ShaderCtrl.h"
#include "view/ShaderSelect.h"

void FilterStick_cls::Draw(const StickViewPass& pass) {
    FilterStickData_cls& stick = *StickData();
    if (!stick.FilterValid.value) return;
    const StickFrameInput input = FrameInput(DisplayedFrame, DisplayedSortKeys.get(), DrawCount);
    glDisable(GL_TEXTURE_2D);
    if (TheShaderCtrl && TheShaderCtrl->available && TheShaderCtrl->currentProgram != 0) TheShaderCtrl->ReleaseProgram();
    if (TheShaderCtrl) TheShaderCtrl->SetTextureEnabled(false);
    UseShadingProgram(&stick.texture, pass.lightCount, false);
    if (!PrepareSticks(pass, input)) return;

    StickDrawInput draw = DrawInput(pass);
    draw.twoPassShadow = pass.twoPassShadow;

    StickList_cls& list = *stick.sticks;
    if (pass.shadowPass) {
        list.DrawShadowVolume(input, draw);
    } else if (stick.texture.CastShadow.value != 3) {
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glEnable(GL_NORMALIZE);
        list.DrawGL(input, draw);
    }
}
