// The light sources in OpenGL: one light's settings, the lighting of normal and shadow
// passes, and the gizmo the views draw and pick. Positions and spot directions are turned
// by the modelview matrix current at the call (the eye's).
#include <GL/gl.h>

#include <cmath>

#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "scene/LightSRCCtrl.h"
#include "view/GLDrawUtil.h"

namespace {

// Sends the scene's lights to OpenGL's fixed-function light state and draws each light's gizmo. A
// normal pass resets the GL lights and then sets up the listed lights that are enabled; a shadow
// pass leaves out the diffuse and specular light of shadow casters. In both, the first enabled
// light alone carries a white ambient term, so ambient is counted once. Colour, position,
// attenuation and spot are written per light and stay in GL until overwritten, so unused lights
// are switched off explicitly. The eye's modelview matrix must be loaded before a pass is set up.
GLenum GLLight(std::uint32_t light) { return static_cast<GLenum>(light); }

// The strength colour, doubled for fading lights (their light falls off from the start).
void ShiningColour(LightSRC_cls& light, double t, float colour[4]) {
    light.GetStrengthColor(t, colour);
    // Pairs with ApplyAttenuation: at FadeDistance both fading modes give a factor of 1/(1+1) =
    // 0.5, so the doubled colour arrives there at exactly its set strength. Alpha is not doubled.
    if (light.Fade.value != 0) {
        for (int i = 0; i < 3; ++i) colour[i] *= 2;
    }
}

// Position, attenuation and spot of an enabled light (shared by both kinds of pass).
void PlaceLight(LightSRC_cls& light, GLenum gl, double t, int k, const LightDataBox* dataBox) {
    // The box maps the position only when the lights follow it; it always turns the angles.
    const LightDataBox* mapping = dataBox && dataBox->influence == 2 ? dataBox : nullptr;
    float position[4];
    float angles[2];
    light.ComputePosition(t, k, position, angles, light.Type.value == LIGHT_PARALLEL,
                          {dataBox ? dataBox->object : nullptr}, mapping);
    glLightfv(gl, GL_POSITION, position);
    light.ApplyAttenuation(gl);
    light.ApplySpot(gl, t);
}

}  // namespace

void ResetGLLights() {
    const float black[4] = {0, 0, 0, 0};
    // Covers GL_LIGHT0 to GL_LIGHT6. The colours are cleared as well because glDisable keeps them,
    // and a light enabled later would shine with the old ones.
    for (int i = 0; i < 7; ++i) {
        const GLenum light = GL_LIGHT0 + static_cast<GLenum>(i);
        glDisable(light);
        glLightfv(light, GL_AMBIENT, black);
        glLightfv(light, GL_DIFFUSE, black);
        glLightfv(light, GL_SPECULAR, black);
    }
}

void LightSRC_cls::ApplyAttenuation(std::uint32_t light) {
    const GLenum gl = GLLight(light);
    const double d = FadeDistance.value;
    // GL divides the light by constant + linear*x + quadratic*x*x at distance x. With d = 10 and x
    // = 20, mode 1 gives 1/3 and mode 2 gives 1/5. All three factors are set in each mode, since
    // those of an earlier mode would otherwise remain.
    switch (Fade.value) {
        case 0:
            glLightf(gl, GL_CONSTANT_ATTENUATION, 1);
            glLightf(gl, GL_LINEAR_ATTENUATION, 0);
            glLightf(gl, GL_QUADRATIC_ATTENUATION, 0);
            break;
        case 1:
            glLightf(gl, GL_CONSTANT_ATTENUATION, 1);
            glLightf(gl, GL_LINEAR_ATTENUATION, static_cast<float>(1 / d));
            glLightf(gl, GL_QUADRATIC_ATTENUATION, 0);
            break;
        case 2:
            glLightf(gl, GL_CONSTANT_ATTENUATION, 1);
            glLightf(gl, GL_LINEAR_ATTENUATION, 0);
            glLightf(gl, GL_QUADRATIC_ATTENUATION, static_cast<float>(1 / (d * d)));
            break;
        default: break;
    }
}

void LightSRC_cls::ApplySpot(std::uint32_t light, double t) {
    const GLenum gl = GLLight(light);
    // A cutoff of 180 makes GL shine in all directions. It has to be written for the other types
    // too, or a light changed from spot would keep its cone.
    if (Type.value != LIGHT_SPOT) {
        glLightf(gl, GL_SPOT_CUTOFF, 180);
        return;
    }
    // Used as it stands when targetMode is neither 0 nor 1: straight down the negative z axis of
    // the current modelview matrix.
    float direction[3] = {0, 0, -1};
    if (targetMode.value == 0 || targetMode.value == 1) {
        // GetDirection points from the scene towards the light.
        const std::array<double, 3> d = GetDirection(t);
        for (int i = 0; i < 3; ++i) direction[i] = static_cast<float>(-d[i]);
    }
    // GL measures the cutoff from the axis to the edge of the cone, so a SpotAngle of 30 lights a
    // cone 60 degrees wide. The exponent 0 below keeps the intensity even across it.
    glLightf(gl, GL_SPOT_CUTOFF, static_cast<float>(SpotAngle.value));
    glLightfv(gl, GL_SPOT_DIRECTION, direction);
    glLightf(gl, GL_SPOT_EXPONENT, 0);
}

void LightSRC_cls::ApplyGL(int slot, double t, int k, bool whiteAmbient, bool diffuseOn, const LightDataBox* dataBox) {
    // A disabled light leaves its GL light untouched, so the caller must have switched it off
    // beforehand, as both callers in LightSRCCtrl_cls do.
    if (!Enable.value) return;
    const GLenum gl = GLLight(GLLightEnum(slot));
    glEnable(gl);
    float colour[4];
    ShiningColour(*this, t, colour);
    PlaceLight(*this, gl, t, k, dataBox);
    const float white[4] = {1, 1, 1, 1};
    const float black[4] = {0, 0, 0, 1};
    glLightfv(gl, GL_AMBIENT, whiteAmbient ? white : black);
    // With diffuseOn false the light still counts, but only through its ambient term.
    glLightfv(gl, GL_DIFFUSE, diffuseOn ? colour : black);
    glLightfv(gl, GL_SPECULAR, diffuseOn ? colour : black);
}

void LightSRC_cls::ApplyGLForPass(double t, int k, bool shine, int pass, const LightDataBox* dataBox) {
    const GLenum gl = GLLight(GLLightEnum(number));
    const float none[4] = {0, 0, 0, 0};
    // The GL light is chosen by the light's own number here, not by a slot passed in. One that
    // does not shine is switched off and its colours cleared, so nothing of an earlier pass is
    // left.
    if (!shine || !Enable.value) {
        glDisable(gl);
        glLightfv(gl, GL_AMBIENT, none);
        glLightfv(gl, GL_DIFFUSE, none);
        glLightfv(gl, GL_SPECULAR, none);
        return;
    }
    glEnable(gl);
    PlaceLight(*this, gl, t, k, dataBox);
    float colour[4];
    ShiningColour(*this, t, colour);
    glLightfv(gl, GL_AMBIENT, none);
    glLightfv(gl, GL_DIFFUSE, colour);
    glLightfv(gl, GL_SPECULAR, colour);
}

void LightSRCCtrl_cls::ApplyGLLights(double t, int k, const LightDataBox* dataBox) {
    ResetGLLights();
    // Negative when no light is enabled; then no index matches and no light gets the white
    // ambient.
    const int first = FirstEnabledLight();
    for (int i = 0; i < Count(); ++i) lights[i]->ApplyGL(i, t, k, i == first, true, dataBox);
}

void LightSRCCtrl_cls::ApplyGLLightsForPass(double t, int k, int pass, const LightDataBox* dataBox) {
    for (int i = 0; i < kSlotCount; ++i) glDisable(GL_LIGHT0 + static_cast<GLenum>(i));
    const int first = FirstEnabledLight();
    if (first >= 0) {
        glEnable(GL_LIGHT0 + static_cast<GLenum>(first));
        // Example: lights 0 and 1 are enabled and only light 0 casts shadows. Light 0 then gives
        // white ambient with black diffuse, and light 1 gives diffuse and specular without
        // ambient.
        lights[first]->ApplyGL(first, t, k, true, !lights[first]->CastShadow.value, dataBox);
    }
    for (int i = 0; i < kSlotCount; ++i) {
        // The first light is already set; ApplyGLForPass would clear its ambient term.
        if (i == first) continue;
        // The loop runs over all slots, not just Count(), so that slots past the lights in use are
        // switched off.
        lights[i]->ApplyGLForPass(t, k, !lights[i]->CastShadow.value && i < Count(), pass, dataBox);
    }
}

namespace {

void CircleVertices(double radius, int lastDegrees) {
    // The last angle is included: 350 gives 36 points, 360 gives 37 with the last on top of the
    // first.
    for (int a = 0; a <= lastDegrees; a += 10) {
        const double r = a * kPosePi / 180.0;
        glVertex3d(radius * std::cos(r), radius * std::sin(r), 0);
    }
}

}  // namespace

void LightSRC_cls::DrawGizmo(bool picking, const TimeLine_cls* timeLine) {
    if (!rootGroup || !rootGroup->eye) return;
    glDisable(GL_LIGHTING);
    double m[16];
    worldPose.ToMatrix(m);
    glEnable(GL_LINE_STIPPLE);
    glColor4f(0.7f, 0.7f, 0.2f, 1);
    // The dashed helper lines are left out when picking, so only the circles can be hit.
    if (!picking) {
        const double* p = worldPose.position;
        glLineStipple(1, 0xF0F0);
        glBegin(GL_LINES);
        glVertex3d(p[0], p[1], 0);
        glVertex3d(p[0], p[1], p[2]);
        glEnd();
        if (Type.value != LIGHT_POINT) {
            glLineStipple(1, 0xFF00);
            if (targetMode.value == 0) {
                glPushMatrix();
                glMultMatrixd(m);
                // A fixed share of the distance to the eye, along the pose's direction.
                const double c = EyeDepthOfOrigin();
                glBegin(GL_LINES);
                glVertex3d(0, 0, 0);
                glVertex3d(-0.2 * c, 0, 0);
                glEnd();
                glPopMatrix();
            } else if (targetMode.value == 1) {
                glBegin(GL_LINES);
                glVertex3d(p[0], p[1], p[2]);
                glVertex3d(0, 0, 0);
                glEnd();
            }
        }
    }
    glDisable(GL_LINE_STIPPLE);

    // A selected light is left to the manipulator: its circles are not pickable.
    if (!picking || !selected) {
        glPushMatrix();
        // The light's place with the inverse of the eye's rotation: the circles face the eye.
        double view[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, view);
        double facing[16];
        for (int i = 0; i < 16; ++i) facing[i] = m[i];
        // Transposing the 3x3 part inverts a pure rotation, so it cancels the eye's when
        // multiplied. The light's translation in elements 12 to 14 stays as copied from m.
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < 3; ++r) facing[4 * c + r] = view[4 * r + c];
        }
        glMultMatrixd(facing);
        // Scaling with the depth keeps the circles about the same size on screen under
        // perspective. A depth of -50 gives a scale of 1.
        const double s = -0.02 * EyeDepthOfOrigin();
        glScaled(s, s, s);
        glBegin(GL_LINES);
        // GL_LINES takes the 36 points in pairs, so the outer circle becomes 18 dashes: 0 to 10
        // degrees, 20 to 30 and so on. The inner one is a closed strip.
        CircleVertices(1.0, 350);
        glEnd();
        glBegin(GL_LINE_STRIP);
        CircleVertices(0.7, 360);
        glEnd();
        glPopMatrix();
    }
    if (!picking && timeLine) DrawPath(*timeLine);
}
