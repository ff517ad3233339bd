// The stencil shadow volumes of the particle drawer's fast path (billboards, spheres and
// objects of attribute 0): each listed particle adds a cylinder to the shadow record's
// batch; the view counts them in the stencil buffer.
#include <GL/gl.h>

#include <algorithm>
#include <memory>

#include "core/Preference.h"
#include "data/SnapFrame.h"
#include "params/TimeLine.h"
#include "render/ColorCurve.h"
#include "render/GLAttribute.h"
#include "render/ParticleDrawer.h"
#include "render/ParticleGeometry.h"
#include "render/ShadowSettings.h"
#include "render/ShadowVolumeBatch.h"
#include "render/gui/ParticleDrawerShared.h"
#include "view/ShaderSelect.h"
#include "view/ShadowVolumeGL.h"

// Creates the batch and its GL side on first use and keeps both for later calls. The batch holds
// only a raw pointer to shadowDrawing, so that object must stay alive as long as the batch draws.
// The settings below are written again on each call, so a changed shadow type or preference
// reaches a batch that already exists. Without preferences, fastVolumes is true.
ShadowVolumeBatch& ParticleDrawer_cls::ShadowRecord() {
    if (!shadow) shadow = std::make_unique<ShadowVolumeBatch>();
    if (!shadowDrawing) shadowDrawing = std::make_unique<ShadowVolumeGL>();
    shadow->drawing = shadowDrawing.get();
    shadow->check = [](std::int64_t done, std::int64_t total) { return ProgressAbort(done, total); };
    shadow->singleDraw = CurrentShadowType() == SHADOW_ONLY;
    shadow->fastVolumes = services.preferences == nullptr || services.preferences->shadowVolumeType.value == 1;
    return *shadow;
}

void ParticleDrawer_cls::DrawShadowVolumes(std::int32_t count, GLAttribute_cls& attribute, std::int32_t sample,
                                           float alphaFactor) {
    const SceneObjTexture& texture = attribute.texture;
    // Clamping comes before the cast, so a negative index cannot turn into a huge one: -1 reads
    // entry 0 and 9 reads entry 6.
    const std::size_t light = static_cast<std::size_t>(std::clamp(shadowLightIndex, 0, 6));
    if (texture.CastShadow.value == 0 || !texture.LightRecieve.values[light]) return;
    SnapFrame_cls& frame = *DisplayedFrame;
    const SortKey* keys = DisplayedSortKeys.get();
    ShadowVolumeBatch& record = ShadowRecord();
    float material[3][4] = {{0.2f, 0.2f, 0.2f, 1}, {0.8f, 0.8f, 0.8f, 1}, {0, 0, 0, 1}};
    attribute.GetMaterialColors(material, 1.0f);
    // The volumes must leave the depth buffer as the scene wrote it. Nothing further down in this
    // function turns depth writes or lighting back on.
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    const float size = DownsizeFactors(frame.DownSizing).size * RadiusFactorOf(attribute);
    // A missing radius array also counts as constant size, so the scaled path below is reached
    // only with non-null radii. In that case the size still uses RadiusFactor unless RadiusType is
    // 1.
    const bool constantSize = attribute.RadiusType.value == 1 || frame.Radius == nullptr;
    double azimuth = 0, elevation = 0;
    ShadowVolumeBatch::AnglesAwayFromLight(shadowLightDirection, azimuth, elevation);
    // Takes the same keys, size and constantSize as the volumes added below; if they differed, the
    // eye test would describe other cylinders than those drawn.
    record.MarkEyeInside(count, keys, frame.Positions, frame.Radius, size, constantSize, eyeInCopy,
                         shadowLightDirection, azimuth, elevation, inverseScale.diagonal);
    UseShadingProgram(&attribute.texture, lightCount, true);
    glPushMatrix();
    ShadowParticleInput input;
    input.count = count;
    input.keys = keys;
    input.positions = frame.Positions;
    input.radii = frame.Radius;
    input.sourceValues = frame.GetColorSource(attribute, 0, CURVE_AMBIENT);
    input.size = size;
    input.alphaFactor = alphaFactor;
    input.sampleIndex = sample;
    // One colour serves the whole batch only when neither the colour curve nor an alpha type can
    // vary it by particle.
    input.oneColour = !attribute.Curve(CURVE_COLOR).UseColorCurve.value && attribute.AlphaType.value == 0;
    input.ambientAlpha = material[0][3];
    input.colours = frame.Colors;
    input.attribute = &attribute;
    input.ensemble = services.timeLine != nullptr && services.timeLine->TimeUseEnsemble.value;
    input.randomTable = services.randomTable;
    if (constantSize) {
        record.AddParticlesFixedRadius(input);
    } else {
        record.AddParticlesScaledRadius(input);
    }
    glPopMatrix();
    LeaveProgram();
}
