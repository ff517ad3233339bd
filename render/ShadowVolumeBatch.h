#pragma once
// The drawer's shadow work record: every particle adds a cylinder extruded along the light
// direction, batched as points with a signed radius that the shadow pass's point-object
// program turns into the cylinder template on the GPU; a particle whose own volume holds
// the eye needs the other pass order and is drawn at once. The GL draws are behind
// ShadowVolumeDrawing, which the drawer's GL half installs, so the batching runs and is
// tested without a context.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "render/SortKeys.h"

class GLAttribute_cls;

// The GL draws of the batch.
class ShadowVolumeDrawing {
public:
    virtual ~ShadowVolumeDrawing() = default;
    // `count` points of the arrays; the stencil counting by the mode ("Shadow Only" draws
    // once). The radii may be negated while drawing; they are left as they came.
    virtual void DrawBatch(float* positions, float* radii, int count, bool singleDraw, bool fast) = 0;
    // The four single-point draws of a volume that holds the eye.
    virtual void DrawEyeInside(const float position[3], float radius) = 0;
};

// Per attribute class 0..3, what the parallel eye test reads.
struct ShadowClassSizes {
    std::array<std::uint32_t, 4> drawType{};
    std::array<float, 4> radiusFactor{{1, 1, 1, 1}};
    std::array<std::uint32_t, 4> radiusType{};
};

// The particles of one type as the shadow pass adds them, in draw order.
struct ShadowParticleInput {
    std::int32_t count = 0;
    const SortKey* keys = nullptr;
    const float* positions = nullptr;
    const float* radii = nullptr;         // may be null
    const float* sourceValues = nullptr;  // the Ambient curve's input; may be null
    float size = 1.0f;
    float alphaFactor = 1.0f;
    std::int32_t sampleIndex = 0;
    bool oneColour = true;
    float ambientAlpha = 1.0f;
    const std::uint16_t* colours = nullptr;  // R G B A, 4096 = 1.0
    const GLAttribute_cls* attribute = nullptr;
    bool shiftBack = false;
    bool ensemble = false;                // the time line's ensemble is on
    const float* randomTable = nullptr;   // 4096 values in [0, 1]
};

class ShadowVolumeBatch {
public:
    static constexpr int kCapacity = 1600;
    static constexpr int kRandomTableSize = 4096;

    // True when the volume of a particle at `centre` of radius r along the unit light
    // direction holds the eye: |D - L (D . L)|^2 < 4 r^2 with D = eye - centre.
    static bool VolumeHoldsEye(const float eye[3], const float centre[3], const float light[3], float r);

    // The two angles (degrees, as BuildCylinders takes them) that turn the template's axis
    // (+x) away from the light: along -light.
    static void AnglesAwayFromLight(const float light[3], double& azimuthDeg, double& elevationDeg);

    // Fills the process-wide cylinder template for the light's angles (degrees) and the
    // inverse data-box scale, with the settings' quality and length.
    void BuildCylinders(double azimuthDeg, double elevationDeg, float sx, float sy, float sz);

    // The eye flags of one particle type's draw order: r = radiusFactor (times the
    // particle's radius unless constantRadius or without radii).
    void MarkEyeInside(std::int32_t count, const SortKey* keys, const float* positions, const float* radii,
                       float radiusFactor, bool constantRadius, const float eye[3], const float light[3],
                       double azimuthDeg, double elevationDeg, const float scale[3]);
    // The same over all listed particles by their classes, on workers; particles whose
    // class draws Billboard or Hide are never flagged.
    void MarkEyeInsideParallel(std::int32_t count, const SortKey* keys, const ShadowClassSizes& classes,
                               const std::uint8_t* classOf, const float* positions, const float* radii,
                               const float eye[3], const float light[3], double azimuthDeg, double elevationDeg,
                               const float scale[3]);

    // The volumes of one type in draw order, in batches; false when the pass was aborted.
    bool AddParticlesFixedRadius(const ShadowParticleInput& input);
    bool AddParticlesScaledRadius(const ShadowParticleInput& input);

    // Appends the particle at draw position i, or draws it at once when its volume holds
    // the eye (never in single-draw mode).
    void AddParticle(const float position[3], float radius, std::int32_t drawPosition, bool shiftBack);
    // Into the batch (moved back by r along the light when shiftBack); full: Flush.
    void Append(const float position[3], float radius, bool shiftBack);
    // Draws the batch (nothing when empty) and empties it.
    void Flush();

    // Whether the particle's volume may be added under the ensemble (its opacity against
    // the random table); always true with the ensemble off.
    static bool EnsembleKeeps(const ShadowParticleInput& input, std::int32_t particle);

    std::int32_t passTotal = 0;
    float lightDirection[3] = {0, 0, 1};
    std::vector<std::uint8_t> eyeInside;
    int radiusAttribute = -1;
    int batchCount = 0;
    // The batch: positions and signed radii, which the GL arrays point at.
    std::array<float, 3 * kCapacity> positions{};
    std::array<float, kCapacity> radii{};
    // The mode of the pass: "Shadow Only" draws the volumes once without counting; the
    // preference "Fast (approximate)" counts them in two draws.
    bool singleDraw = false;
    bool fastVolumes = false;
    ShadowVolumeDrawing* drawing = nullptr;
    // The check AddParticles makes before each batch, with the volumes done and the total:
    // true stops the pass. The drawer's GL half gives it the long draw's check, which waits
    // for the GL; empty: the abort checks alone.
    std::function<bool(std::int64_t done, std::int64_t total)> check;

private:
    bool AddParticles(const ShadowParticleInput& input, bool scaled);
    bool MustStop(std::int64_t done, std::int64_t total) const;
    void PrepareEyeTest(std::int32_t count, const float light[3], double azimuthDeg, double elevationDeg,
                        const float scale[3]);
};
