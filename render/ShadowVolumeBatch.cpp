/*
 * Decides for each particle whether the eye lies inside its shadow volume, then hands the volumes
 * to the installed drawing in batches. A marking call first builds the cylinder template, stores
 * the unit light direction and fills one flag per draw position; the adding calls then walk the
 * same key order and read those flags. A flagged particle bypasses the batch and is drawn alone,
 * except in single-draw mode. The flags and the particle loop must therefore use the same key
 * list, since a flag belongs to a place in that list and not to a particle.
 */
#include "render/ShadowVolumeBatch.h"

#include <algorithm>
#include <cmath>

#include "core/LongTaskAbort.h"
#include "core/ParallelFor.h"
#include "data/DrawTypes.h"
#include "render/ColorCurve.h"
#include "render/GLAttribute.h"
#include "render/ShadowCylinder.h"
#include "render/ShadowSettings.h"

namespace {

// The same rounded constant converts to degrees in AnglesAwayFromLight and back to radians in
// BuildCylinders, so its rounding cancels out. Change both uses together.
constexpr double kShadowRadiansPerDegree = 3.14159 / 180.0;

// One worker of the parallel eye test: its range of draw positions.
struct ThreadCheckShadowSequential_cls {
    std::int64_t first = 0, end = 0;
    const SortKey* keys = nullptr;
    const float* eye = nullptr;
    const float* light = nullptr;
    const ShadowClassSizes* classes = nullptr;
    const std::uint8_t* classOf = nullptr;
    const float* positions = nullptr;
    const float* radii = nullptr;
    std::uint8_t* flags = nullptr;

    void CheckRange() const {
        for (std::int64_t i = first; i < end; ++i) {
            // Cleared first because the skips below leave the loop early, and the array may still
            // hold flags from an earlier frame of equal size.
            flags[i] = 0;
            const std::int32_t p = keys[i].index;
            const std::uint8_t c = classOf != nullptr ? classOf[p] : 0;
            // The class tables have four entries, so a higher class must not index them; such a
            // particle stays unflagged.
            if (c > 3) continue;
            const std::uint32_t drawType = classes->drawType[c];
            if (!DrawTypeRow(drawType).shadowEyeTest) continue;
            float r = classes->radiusFactor[c];
            // Radius type 1 uses the class factor alone; other types multiply it by the particle's
            // radius, so factor 0.5 and radius 3 give 1.5.
            if (classes->radiusType[c] != 1 && radii != nullptr) r *= radii[p];
            flags[i] = ShadowVolumeBatch::VolumeHoldsEye(eye, positions + 3 * p, light, r) ? 1 : 0;
        }
    }
};

}  // namespace

// Removes the part of the offset that runs along the light and compares the squared remainder with
// (2r)^2, which avoids a square root. With offset (3, 0, 5), light (0, 0, 1) and r = 2, the
// remainder is (3, 0, 0) and 9 < 16 holds. The volume counts as endless both ways along the light,
// and an eye exactly on the surface is outside.
bool ShadowVolumeBatch::VolumeHoldsEye(const float eye[3], const float centre[3], const float light[3], float r) {
    const float d[3] = {eye[0] - centre[0], eye[1] - centre[1], eye[2] - centre[2]};
    const float along = d[0] * light[0] + d[1] * light[1] + d[2] * light[2];
    float distance = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const float across = d[k] - light[k] * along;
        distance += across * across;
    }
    return distance < 4.0f * r * r;
}

void ShadowVolumeBatch::AnglesAwayFromLight(const float light[3], double& azimuthDeg, double& elevationDeg) {
    const double length =
        std::sqrt(double(light[0]) * light[0] + double(light[1]) * light[1] + double(light[2]) * light[2]);
    azimuthDeg = elevationDeg = 0.0;
    // A zero light has no direction: both angles stay 0 and the division below is avoided.
    if (length == 0.0) return;
    // Light (0, -1, 0) gives d = (0, 1, 0), hence an azimuth of about 90 degrees and an elevation
    // of 0.
    const double d[3] = {-light[0] / length, -light[1] / length, -light[2] / length};
    // The template's axis turned by the two angles is (cos a cos e, sin a cos e, -sin e).
    azimuthDeg = std::atan2(d[1], d[0]) / kShadowRadiansPerDegree;
    // Rounding can push the component just past 1, where asin would return NaN; the clamp prevents
    // that.
    elevationDeg = -std::asin(std::clamp(d[2], -1.0, 1.0)) / kShadowRadiansPerDegree;
}

void ShadowVolumeBatch::BuildCylinders(double azimuthDeg, double elevationDeg, float sx, float sy, float sz) {
    const ShadowSettings& settings = TheShadowSettings();
    BuildShadowCylinderArrays(static_cast<float>(-azimuthDeg * kShadowRadiansPerDegree),
                              static_cast<float>(elevationDeg * kShadowRadiansPerDegree), settings.ShadowQuality.value,
                              settings.ShadowLength.value, sx, sy, sz);
}

void ShadowVolumeBatch::PrepareEyeTest(std::int32_t count, const float light[3], double azimuthDeg,
                                       double elevationDeg, const float scale[3]) {
    BuildCylinders(azimuthDeg, elevationDeg, scale[0], scale[1], scale[2]);
    // Reallocates only when the count changes. Old flags otherwise remain, so both callers must
    // write every position below count.
    if (eyeInside.size() != static_cast<std::size_t>(std::max(0, count))) {
        eyeInside.assign(static_cast<std::size_t>(std::max(0, count)), 0);
    }
    const float length = std::sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
    // VolumeHoldsEye and the shift in Append need a unit vector. A zero light stays zero, and then
    // Append shifts nothing.
    for (int k = 0; k < 3; ++k) lightDirection[k] = length > 0.0f ? light[k] / length : 0.0f;
}

void ShadowVolumeBatch::MarkEyeInside(std::int32_t count, const SortKey* keys, const float* positionsOf,
                                      const float* radiiOf, float radiusFactor, bool constantRadius,
                                      const float eye[3], const float light[3], double azimuthDeg,
                                      double elevationDeg, const float scale[3]) {
    PrepareEyeTest(count, light, azimuthDeg, elevationDeg, scale);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t p = keys[i].index;
        const float r = radiiOf != nullptr && !constantRadius ? radiusFactor * radiiOf[p] : radiusFactor;
        // Written at draw position i, though position and radius are read at particle index p.
        eyeInside[static_cast<std::size_t>(i)] = VolumeHoldsEye(eye, positionsOf + 3 * p, lightDirection, r) ? 1 : 0;
    }
}

void ShadowVolumeBatch::MarkEyeInsideParallel(std::int32_t count, const SortKey* keys,
                                              const ShadowClassSizes& classes, const std::uint8_t* classOf,
                                              const float* positionsOf, const float* radiiOf, const float eye[3],
                                              const float light[3], double azimuthDeg, double elevationDeg,
                                              const float scale[3]) {
    PrepareEyeTest(count, light, azimuthDeg, elevationDeg, scale);
    // A worker whose thread cannot start has its range checked on this thread.
    ParallelFor(count, WorkersForItems, [&](std::int64_t first, std::int64_t end, std::int32_t) {
        ThreadCheckShadowSequential_cls worker;
        worker.first = first;
        worker.end = end;
        worker.keys = keys;
        worker.eye = eye;
        worker.light = lightDirection;
        worker.classes = &classes;
        worker.classOf = classOf;
        worker.positions = positionsOf;
        worker.radii = radiiOf;
        worker.flags = eyeInside.data();
        worker.CheckRange();
    });
}

bool ShadowVolumeBatch::EnsembleKeeps(const ShadowParticleInput& in, std::int32_t p) {
    if (!in.ensemble || in.randomTable == nullptr) return true;
    // The index wraps round the table: sample index 4000 and particle 100 read entry 4. A particle
    // thus meets the same threshold whenever the sample index is the same.
    const float threshold = in.randomTable[(in.sampleIndex + p) % kRandomTableSize];
    if (in.oneColour) return in.alphaFactor * in.ambientAlpha >= threshold;
    const GLAttribute_cls* attribute = in.attribute;
    const float ownAlpha = in.colours != nullptr ? in.colours[4 * p + 3] * (1.0f / 4096.0f) : 1.0f;
    float a = ownAlpha;
    if (attribute != nullptr) {
        const ColorCurve_cls& ambient = attribute->Curve(CURVE_AMBIENT);
        // A curve that depends on anything but the particle's own colour replaces the alpha taken
        // from the colour array.
        if (ambient.DependType.value != DEPEND_RGBA) {
            float rgba[4] = {0, 0, 0, 0};
            ambient.GetColor(rgba, in.sourceValues != nullptr ? in.sourceValues[p] : 0.0f);
            a = rgba[3];
        }
        switch (attribute->AlphaType.value) {
        case 0: a *= in.alphaFactor; break;
        case 1: {
            const float base = attribute->AlphaDependBase.value;
            const float rho = in.size * (in.radii != nullptr ? in.radii[p] : 1.0f);
            // Opacity falls with the square of the scaled radius: a = 0.8, base 1 and rho 2 give
            // 0.2. A zero rho skips the division.
            a = rho != 0.0f ? a * base * base / (rho * rho) : a * base * base;
            break;
        }
        // Goes back to the particle's own alpha, dropping what the curve gave.
        case 2: a = ownAlpha; break;
        default: break;
        }
    }
    return a >= threshold;
}

bool ShadowVolumeBatch::AddParticles(const ShadowParticleInput& in, bool scaled) {
    passTotal = in.count;
    for (std::int32_t start = 0; start < in.count; start += kCapacity) {
        // Each batch of volumes fills much of the view several times: a check after every one.
        if (MustStop(start, in.count)) return false;
        const std::int32_t stop = std::min(in.count, start + kCapacity);
        for (std::int32_t i = start; i < stop; ++i) {
            const std::int32_t p = in.keys[i].index;
            if (!EnsembleKeeps(in, p)) continue;
            const float r = scaled && in.radii != nullptr ? in.size * in.radii[p] : in.size;
            // Passes i, not p, because the eye flags are looked up by draw position.
            AddParticle(in.positions + 3 * p, r, i, in.shiftBack);
        }
        // Draws what the stretch left over, as dropped and eye-holding particles leave the batch
        // short. After a full stretch Append has already flushed, and this does nothing.
        Flush();
    }
    return true;
}

bool ShadowVolumeBatch::MustStop(std::int64_t done, std::int64_t total) const {
    // An installed check replaces both abort calls below.
    if (check) return check(done, total);
    PollLongTaskAbort();
    return CheckLongTaskAbort();
}

bool ShadowVolumeBatch::AddParticlesFixedRadius(const ShadowParticleInput& input) {
    return AddParticles(input, false);
}

bool ShadowVolumeBatch::AddParticlesScaledRadius(const ShadowParticleInput& input) {
    return AddParticles(input, true);
}

void ShadowVolumeBatch::AddParticle(const float position[3], float radius, std::int32_t drawPosition,
                                    bool shiftBack) {
    // A position outside the flag array, including a negative one, counts as not holding the eye,
    // so particles can be added without a marking call.
    const bool holdsEye = drawPosition >= 0 && static_cast<std::size_t>(drawPosition) < eyeInside.size() &&
                          eyeInside[static_cast<std::size_t>(drawPosition)] == 1;
    if (singleDraw || !holdsEye) {
        Append(position, radius, shiftBack);
    } else if (drawing != nullptr) {
        drawing->DrawEyeInside(position, radius);
    }
}

void ShadowVolumeBatch::Append(const float position[3], float radius, bool shiftBack) {
    float* target = positions.data() + 3 * batchCount;
    for (int k = 0; k < 3; ++k) target[k] = shiftBack ? position[k] - radius * lightDirection[k] : position[k];
    radii[static_cast<std::size_t>(batchCount)] = radius;
    ++batchCount;
    // Flushing as soon as the arrays fill keeps batchCount below kCapacity on entry, so the writes
    // above have room.
    if (batchCount >= kCapacity) Flush();
}

void ShadowVolumeBatch::Flush() {
    if (batchCount == 0) return;
    if (drawing != nullptr) drawing->DrawBatch(positions.data(), radii.data(), batchCount, singleDraw, fastVolumes);
    // Reset even with no drawing installed, so the batch cannot overrun.
    batchCount = 0;
}
