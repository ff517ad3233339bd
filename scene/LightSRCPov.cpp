// A light source as a POV-Ray "light_source" block.
#include "core/NumberFormat.h"
#include "params/ParamGroup.h"
#include "core/PovText.h"
#include "scene/LightSRCCtrl.h"

// The block is built in reading order: position, colour, then the optional items. A disabled light
// gives an empty string.
std::string LightSRC_cls::WritePov(double t, const LightDataBox* dataBox) {
    if (!Enable.value) return std::string();
    const bool parallel = Type.value == LIGHT_PARALLEL;
    float p[4];
    float angles[2];
    // The data box is handed on only when its influence is 2; otherwise the position is computed
    // without one.
    ComputePosition(t, 0, p, angles, parallel, {}, dataBox && dataBox->influence == 2 ? dataBox : nullptr);
    // Unlike the OpenGL lighting, fading does not double the colour.
    const float s = static_cast<float>(strengthGroup->GetValues(t, -1, 0)[0]);
    if (parallel) {
        // The direction placed far away.
        for (int i = 0; i < 3; ++i) p[i] *= 1000;
    }

    std::string text = "light_source {\n";
    text += "\t" + PovVector3f("", p[0], p[1], p[2], 8) + "\n";
    text += "\t" + PovVector3f("color", s, s, s, 8) + "\n";
    // The sphere sits at the origin because POV-Ray itself moves a looks_like object to the
    // light's position.
    if (DrawObject.value && (Type.value == LIGHT_POINT || Type.value == LIGHT_SPOT)) {
        text += "\tlooks_like { sphere { <0, 0, 0>, 0.05 texture { pigment { rgb <1, 1, 1> } finish { emission 1 } } }  }\n";
    }
    if (!CastShadow.value) text += "\tshadowless\n";
    if (Type.value == LIGHT_SPOT) {
        const std::array<double, 3> d = GetDirection(t);
        text += "\tspotlight\n";
        // The direction runs from the target towards the light, so it is subtracted: a light at
        // (0, 0, 4) with direction (0, 0, 1) aims at (0, 0, 3).
        text += "\t" + PovVector3f("point_at", static_cast<float>(p[0] - d[0]), static_cast<float>(p[1] - d[1]),
                                   static_cast<float>(p[2] - d[2]), 8) + "\n";
        text += "\tradius " + numfmt::Int(SpotAngle.value) + "\n";
        // The soft edge ends a fifth beyond the full cone: an angle of 30 gives radius 30 and
        // falloff 36.
        text += "\tfalloff " + numfmt::General(1.2 * SpotAngle.value) + "\n";
    }
    if (parallel) text += "\tparallel\n\tpoint_at <0, 0, 0>\n";
    text += PovFadeText();
    // The factor matches the 1000 applied to a parallel light's position, so its apparent size is
    // kept.
    if (LightArea.value) text += PovAreaLightText(1000);
    text += "}\n";
    return text;
}

std::string LightSRC_cls::PovFadeText() const {
    if (Type.value == LIGHT_CYLINDER || Type.value == LIGHT_PARALLEL) return std::string();
    if (Fade.value != 1 && Fade.value != 2) return std::string();
    return "\tfade_distance " + PovFloat(FadeDistance.value, 6) + "\n\tfade_power " + numfmt::Int(Fade.value) + "\n";
}

std::string LightSRC_cls::PovAreaLightText(float sizeFactor) const {
    const float quality = static_cast<float>(LightAreaQuality.value);
    // In single precision, so that 0.2 x 1000 is written as 200.
    const float size = Type.value == LIGHT_PARALLEL ? LightAreaSize.value * sizeFactor : LightAreaSize.value;
    const std::string q = TrimTrailingZeros(PovFloat(quality, 6));
    const std::string sz = TrimTrailingZeros(PovFloat(size, 6));
    // Both axes get the same size and sample count, which orient relies on; quality 4 gives a 4 by
    // 4 grid.
    std::string text = "\tarea_light \tx * " + sz + ", y * " + sz + "," + q + "," + q + "\n";
    // Quality 5 still gets adaptive 1; from 6 on it is 2.
    text += quality < 6 ? "\tcircular orient\n\tadaptive 1" : "\tcircular orient\n\tadaptive 2";
    text += "\n";
    return text;
}
