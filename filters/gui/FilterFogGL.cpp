// The Fog filter in OpenGL.
#include <GL/gl.h>

#include "filters/FilterFog.h"

void FilterFog_cls::ApplyGLFog(double t) const {
    FogGLState state;
    if (!GLFogAt(t, state)) return;
    glFogfv(GL_FOG_COLOR, state.color);
    switch (state.mode) {
        case kGLExp:
        case kGLExp2:
            glFogi(GL_FOG_MODE, static_cast<GLint>(state.mode));
            glFogf(GL_FOG_DENSITY, state.density);
            break;
        case kGLLinear:
            glFogi(GL_FOG_MODE, GL_LINEAR);
            glFogf(GL_FOG_START, state.start);
            glFogf(GL_FOG_END, state.end);
            break;
        default:
            break;
    }
    glEnable(GL_FOG);
}
