// The Fog filter in OpenGL.
#include "filters/gui/FilterFogGL.h"

#include <GL/gl.h>

bool FilterFogGL::Draw(FilterDrawPass pass, const FilterDrawContext& context) {
    if (pass != FilterDrawPass::Fog) return false;
    FogGLState state;
    // The fog is worked out for the context's time before any GL call, so a refusal changes no GL
    // state.
    if (!filter.GLFogAt(context.time, state)) return false;
    glFogfv(GL_FOG_COLOR, state.color);
    switch (state.mode) {
        case FilterFog_cls::kGLExp:
        case FilterFog_cls::kGLExp2:
            glFogi(GL_FOG_MODE, static_cast<GLint>(state.mode));
            glFogf(GL_FOG_DENSITY, state.density);
            break;
        case FilterFog_cls::kGLLinear:
            glFogi(GL_FOG_MODE, GL_LINEAR);
            glFogf(GL_FOG_START, state.start);
            glFogf(GL_FOG_END, state.end);
            break;
        // Any other mode sets only the color; GL's fog mode and range stay as they were, and fog
        // is still enabled below.
        default:
            break;
    }
    glEnable(GL_FOG);
    return true;
}
