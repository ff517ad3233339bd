/*
 * Turns depth-sort keys into vertex data for particles: four-cornered billboards, point buffers or
 * one set of attributes per sprite, and it also decides in which form a sprite is drawn. Frame
 * arrays are read at the key's particle index while outputs are written by position in the range,
 * so the key order becomes the drawing order. The quad functions give corner offsets for a half
 * side of 1, which BuildBillboards multiplies by the size and moves to the particle. The inverse
 * data box scale runs through all the facing code, so that shapes stay square once the box is
 * scaled.
 */
#include "render/ParticleGeometry.h"

#include <algorithm>
#include <cmath>

#include "core/ParallelFor.h"
#include "core/ThreadCount.h"
#include "data/SnapFrame.h"

// The added weight k - 1 is shared between area and opacity, and the shares sum to 1. For k = 10
// the step is 0.06, so size is sqrt(1 + 9 x 0.26) = 1.83 and opacity is 1 + 9 x 0.74 = 7.66. From
// k = 100 on, the shares stay at 0.8 and 0.2. A k of 1 or less returns the pair's defaults.
DownsizeFactorPair DownsizeFactors(std::int32_t k) {
    DownsizeFactorPair factors;
    if (k <= 1) return factors;
    // 0.006 k as the float the comparison sees.
    const float step = static_cast<float>(static_cast<double>(k) * 0.6 / 100.0);
    const double extra = static_cast<double>(k - 1);
    factors.size = static_cast<float>(std::sqrt(1.0 + extra * std::min(0.8f, 0.2f + step)));
    factors.opacity = static_cast<float>(1.0 + extra * std::max(0.2f, 0.8f - step));
    return factors;
}

// A zero, infinite or NaN scale counts as 1, so the later divisions by the diagonal cannot meet a
// zero from such input. Scales (2, 1, 0) give (0.5, 1, 1) with the scaled flag set, which tells
// the facing code to do the extra work.
InverseScale InverseScaleOf(const float* dataBoxScale) {
    InverseScale inverse;
    if (dataBoxScale == nullptr) return inverse;
    for (int a = 0; a < 3; ++a) {
        const float s = dataBoxScale[a];
        inverse.diagonal[a] = s != 0.0f && std::isfinite(s) ? 1.0f / s : 1.0f;
    }
    inverse.scaled = inverse.diagonal[0] != 1.0f || inverse.diagonal[1] != 1.0f || inverse.diagonal[2] != 1.0f;
    return inverse;
}

// With a model-view of rotation R after scale S, the transpose yields S R^T, while the offset
// needed in data space is S^-1 R^T, hence the squared inverse: a scale of 2 multiplies by 0.25. An
// identity matrix gives (-1,-1,0), (1,-1,0), (1,1,0), (-1,1,0). The result does not depend on the
// particle, so one quad can serve them all.
void ComputeFixedQuad(const float modelview[16], const InverseScale& inverse, float corners[12]) {
    static const float kOffsets[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 3; ++i) {
            // Row i of the transposed matrix is column i of the model-view.
            float value = modelview[i * 4] * kOffsets[c][0] + modelview[i * 4 + 1] * kOffsets[c][1];
            // Twice: the model-view already holds the data box's scale.
            value *= inverse.diagonal[i] * inverse.diagonal[i];
            corners[c * 3 + i] = value;
        }
    }
}

namespace {

void Cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float Length(const float v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// n towards the eye and r = normalise(u x n); false (n = (0,0,-1), r = 0) when either has
// no length.
bool FacingFrame(const float d[3], const float up[3], float n[3], float r[3]) {
    const float length = Length(d);
    // Fails when the eye sits on the particle, and also for infinite or NaN distances.
    if (length > 0.0f && std::isfinite(length)) {
        for (int a = 0; a < 3; ++a) n[a] = d[a] / length;
        Cross(up, n, r);
        const float rl = Length(r);
        // Zero when up is parallel to the viewing direction. The code below then replaces the n
        // already written, so callers get the whole fallback pair and not half a frame.
        if (rl > 0.0f) {
            for (int a = 0; a < 3; ++a) r[a] /= rl;
            return true;
        }
    }
    n[0] = 0.0f;
    n[1] = 0.0f;
    n[2] = -1.0f;
    r[0] = r[1] = r[2] = 0.0f;
    return false;
}

}  // namespace

// The direction to the eye is taken into scaled space, the square is built there, and its corners
// are brought back to data space. With a scale of 2 along x, d[0] doubles and each corner's x
// offset halves, so the box's scaling makes the quad square again. Corners run counter-clockwise
// as the eye sees them, starting at -r - v.
void ComputeFacingQuad(const float p[3], const float eye[3], const float up[3], const InverseScale& inverse,
                       float corners[12], float normal[3], float right[3]) {
    float d[3];
    for (int a = 0; a < 3; ++a) {
        d[a] = eye[a] - p[a];
        if (inverse.scaled) d[a] /= inverse.diagonal[a];
    }
    float r[3];
    // The result can be ignored: without a frame r is zero, which makes v zero too, and all four
    // corners fall onto the particle.
    FacingFrame(d, up, normal, r);
    float v[3];
    Cross(normal, r, v);
    for (int a = 0; a < 3; ++a) {
        const float s = inverse.scaled ? inverse.diagonal[a] : 1.0f;
        corners[0 + a] = (-r[a] - v[a]) * s;
        corners[3 + a] = (r[a] - v[a]) * s;
        corners[6 + a] = (r[a] + v[a]) * s;
        corners[9 + a] = (v[a] - r[a]) * s;
        // Divided by the inverse, whereas ComputeFacingAxes multiplies by it, so the two right
        // vectors are not interchangeable in a scaled box.
        right[a] = inverse.scaled ? r[a] / inverse.diagonal[a] : r[a];
    }
}

// Unlike ComputeFacingQuad, this builds the frame from the unscaled direction and applies the
// inverse scale to the right axis afterwards. That axis therefore has unit length only in an
// unscaled box, and ClassifySpritePoints multiplies the half side by its length.
void ComputeFacingAxes(const float p[3], const float eye[3], const float up[3], const InverseScale& inverse,
                       float normal[3], float right[3]) {
    const float d[3] = {eye[0] - p[0], eye[1] - p[1], eye[2] - p[2]};
    FacingFrame(d, up, normal, right);
    if (inverse.scaled) {
        for (int a = 0; a < 3; ++a) right[a] *= inverse.diagonal[a];
    }
}

int MeshGridSide(std::uint32_t gridType) { return gridType == 1 ? 2 : (gridType == 2 ? 4 : 1); }

// Cells count from left to right, then upwards, with corners in the same order as the quads'.
// Index 6 on a side of 4 is column 2, row 1, so left is 0.5 and bottom 0.25. The row is not
// wrapped: index 16 there starts at 1.0, beyond the texture's unit range.
void AtlasCell(std::uint32_t subIndex, int side, float uv[8]) {
    const int g = side < 1 ? 1 : side;
    const float step = 1.0f / static_cast<float>(g);
    const float left = static_cast<float>(subIndex % static_cast<std::uint32_t>(g)) * step;
    const float bottom = static_cast<float>(subIndex / static_cast<std::uint32_t>(g)) * step;
    const float cell[8] = {left, bottom, left + step, bottom, left + step, bottom + step, left, bottom + step};
    std::copy(cell, cell + 8, uv);
}

int AtlasCode(int side) { return side >= 4 ? 1024 : (side == 2 ? 512 : 256); }

EnsembleSampling EnsembleSamplingOf(bool useEnsemble, std::uint32_t ensembleDownsize, std::int32_t samples,
                                    std::int32_t sample) {
    EnsembleSampling sampling;
    if (!useEnsemble || ensembleDownsize == 0 || samples < 1) return sampling;
    sampling.on = true;
    sampling.stride = samples;
    // Keeps the start within one stride, so it always names an existing sample.
    sampling.start = std::clamp(sample, 0, samples - 1);
    // One point stands for `samples` of them; the square root on the side multiplies its area by
    // that number. With 4 samples the side doubles.
    if (ensembleDownsize == 2) sampling.pointSizeFactor = std::sqrt(static_cast<float>(samples));
    return sampling;
}

// Rounds up so that a last partial stride still counts: 10 keys from start 1 with stride 4 give (9
// + 3) / 4 = 3, the keys 1, 5 and 9. The stride must be at least 1.
std::int32_t SampledCount(std::int32_t keyCount, const EnsembleSampling& sampling) {
    if (keyCount <= sampling.start) return 0;
    return (keyCount - sampling.start + sampling.stride - 1) / sampling.stride;
}

std::uint8_t ColorByte(float value) {
    const float scaled = value * 255.0f;
    // Written as a negation so that NaN also returns 0 and never reaches the cast. Values in
    // between are cut, not rounded: 0.5 gives 127.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<std::uint8_t>(scaled);
}

// Keys are read from `first` on, but the output arrays are filled from their beginning, so a
// caller that splits the keys has to offset the arrays itself. Null output arrays are skipped.
// Normals and right axes are written only for facing quads; with fixed corners those arrays stay
// untouched.
void BuildBillboards(const BillboardJob& job, std::int32_t first, std::int32_t count, const BillboardArrays& out) {
    const SnapFrame_cls& frame = *job.frame;
    const bool facing = job.fixedCorners == nullptr;
    const float* radius = frame.Radius;
    float corners[12];
    float normal[3] = {0, 0, 1};
    float right[3] = {1, 0, 0};
    if (!facing) std::copy(job.fixedCorners, job.fixedCorners + 12, corners);
    for (std::int32_t q = 0; q < count; ++q) {
        const SortKey& key = job.keys[first + q];
        const std::int32_t i = key.index;
        const float* p = frame.Positions + 3 * static_cast<std::int64_t>(i);
        if (facing) ComputeFacingQuad(p, job.eye, job.up, job.inverse, corners, normal, right);
        const float size = job.constantSize || radius == nullptr ? job.baseSize : job.baseSize * radius[i];
        if (out.vertices != nullptr) {
            float* v = out.vertices + 12 * static_cast<std::int64_t>(q);
            for (int c = 0; c < 4; ++c) {
                // Offsets are +1 or -1 along the quad's axes, so `size` is half the side.
                for (int a = 0; a < 3; ++a) v[c * 3 + a] = corners[c * 3 + a] * size + p[a];
            }
        }
        if (facing) {
            if (out.normals != nullptr) {
                float* n = out.normals + 12 * static_cast<std::int64_t>(q);
                for (int c = 0; c < 4; ++c) std::copy(normal, normal + 3, n + 3 * c);
            }
            if (out.rights != nullptr) {
                float* r = out.rights + 12 * static_cast<std::int64_t>(q);
                for (int c = 0; c < 4; ++c) std::copy(right, right + 3, r + 3 * c);
            }
        }
        if (job.gridSide > 0 && out.texCoords != nullptr) {
            const std::uint32_t cell = frame.SubIndex != nullptr ? frame.SubIndex[i] : 0u;
            AtlasCell(cell, job.gridSide, out.texCoords + 8 * static_cast<std::int64_t>(q));
        }
        if (!job.oneColor && out.colors != nullptr && frame.Colors != nullptr) {
            const std::uint16_t* rgba = frame.Colors + 4 * static_cast<std::int64_t>(i);
            // The key's weight uses the same fixed-point scale as the colour channels, hence the
            // second kColorScale in the alpha; a weight of 1 / kColorScale leaves the alpha
            // unchanged.
            const float colour[4] = {rgba[0] * kColorScale, rgba[1] * kColorScale, rgba[2] * kColorScale,
                                     rgba[3] * kColorScale * key.weight * kColorScale};
            float* c = out.colors + 16 * static_cast<std::int64_t>(q);
            for (int k = 0; k < 4; ++k) std::copy(colour, colour + 4, c + 4 * k);
        }
    }
}

// Returns the number of points written, which the arrays must have room for; colours and sizes are
// optional, positions are not.
std::int32_t BuildPointBuffers(const PointBufferJob& job, float* positions, std::uint8_t* colors, float* sizes) {
    const std::int32_t points = SampledCount(job.keyCount, job.sampling);
    if (points <= 0) return 0;
    const SnapFrame_cls& frame = *job.frame;
    const EnsembleSampling sampling = job.sampling;
    // Each element's place follows from j alone, so the workers write disjoint parts and need no
    // lock.
    ParallelFor(points, WorkersForItems, [&](std::int64_t begin, std::int64_t end, std::int32_t) {
        for (std::int64_t j = begin; j < end; ++j) {
            // SampledCount keeps this inside the key list: with 10 keys, start 1 and stride 4, the
            // last j is 2 and reads key 9.
            const std::int32_t i = job.keys[sampling.start + j * sampling.stride].index;
            const float* p = frame.Positions + 3 * static_cast<std::int64_t>(i);
            positions[3 * j] = p[0];
            positions[3 * j + 1] = p[1];
            positions[3 * j + 2] = p[2];
            if (colors != nullptr) {
                const std::uint16_t* rgba = frame.Colors != nullptr ? frame.Colors + 4 * static_cast<std::int64_t>(i)
                                                                    : nullptr;
                for (int c = 0; c < 4; ++c) {
                    // floor(v / 4096 x 255), saturated: ColorByte in integers.
                    const std::uint32_t v = rgba != nullptr ? (std::uint32_t{rgba[c]} * 255u) >> 12 : 255u;
                    // A 16-bit channel can exceed 4096: 8192 gives 510, which the cast alone would
                    // wrap to 254. Without a colour array the point is opaque white.
                    colors[4 * j + c] = static_cast<std::uint8_t>(v > 255u ? 255u : v);
                }
            }
            if (sizes != nullptr) {
                sizes[j] = job.radiusSizes && frame.Radius != nullptr ? job.size * frame.Radius[i] : job.size;
            }
        }
    });
    return points;
}

// Writes one entry per sprite where BuildBillboards writes four. Like there, outputs start at
// element 0 whatever `first` is. The axes are computed only when both of their arrays are given.
void BuildSpriteAttributes(const SpriteJob& job, std::int32_t first, std::int32_t count, float* positions,
                           float* normals, float* rights, float* colors) {
    const SnapFrame_cls& frame = *job.frame;
    for (std::int32_t q = 0; q < count; ++q) {
        const SortKey& key = job.keys[first + q];
        const std::int64_t i = key.index;
        const float* p = frame.Positions + 3 * i;
        if (positions != nullptr) std::copy(p, p + 3, positions + 3 * static_cast<std::int64_t>(q));
        if (normals != nullptr && rights != nullptr) {
            ComputeFacingAxes(p, job.eye, job.up, job.inverse, normals + 3 * static_cast<std::int64_t>(q),
                              rights + 3 * static_cast<std::int64_t>(q));
        }
        if (colors != nullptr && frame.Colors != nullptr) {
            const std::uint16_t* rgba = frame.Colors + 4 * i;
            float* c = colors + 4 * static_cast<std::int64_t>(q);
            c[0] = rgba[0] * kColorScale;
            c[1] = rgba[1] * kColorScale;
            c[2] = rgba[2] * kColorScale;
            c[3] = rgba[3] * kColorScale * key.weight * kColorScale;
        }
    }
}

// Compares bounds on where a sprite's corners can lie with the view volume, and falls back to a
// square whenever hiding it or drawing it as a point is not shown to be possible. `rights` is read
// only when facing, and must then hold an axis for each sprite.
void ClassifySpritePoints(const SpritePointView& view, std::int32_t count, const float* positions,
                          const float* sizes, const float* rights, std::uint8_t* spriteForm) {
    // How far a corner's clip coordinate (or sum or difference of two) may lie from the
    // centre's, per unit of half side (and of right-axis length when facing): the two axes'
    // parts added. Row k of the clip matrix is m[k], m[4 + k], m[8 + k], m[12 + k].
    auto reach = [&view](int k, int other, float sign) {
        // Coefficient of one matrix column for coordinate k alone, or for k plus or minus
        // coordinate `other` when that is not negative.
        auto row = [&](const float* m, int column) {
            return m[4 * column + k] + (other < 0 ? 0.0f : sign * m[4 * column + other]);
        };
        if (view.facing) {
            const double x = row(view.clip, 0), y = row(view.clip, 1), z = row(view.clip, 2);
            // Facing corners lie sqrt(2) half sides from the centre in a direction that varies by
            // particle, so the row's length bounds the reach: a row (0, 0, 3) gives 4.24.
            return static_cast<float>(std::sqrt(2.0 * (x * x + y * y + z * z)));
        }
        // Fixed quads are offset along the eye's x and y axes, so the two projection columns give
        // the reach exactly, without any particle data.
        return std::fabs(row(view.projection, 0)) + std::fabs(row(view.projection, 1));
    };
    const float reachX = reach(0, -1, 0.0f), reachY = reach(1, -1, 0.0f), reachW = reach(3, -1, 0.0f);
    // Coordinate k against w: k - w (beyond the positive side), -k - w (beyond the negative).
    float reachBeyond[3][2];
    for (int k = 0; k < 3; ++k) {
        reachBeyond[k][0] = reach(k, 3, -1.0f);
        // The row of -k - w is that of k + w negated, and the reach ignores the sign, so +1 serves
        // here.
        reachBeyond[k][1] = reach(k, 3, 1.0f);
    }
    constexpr float kInside = 0.999f;  // the border a point keeps from the volume's sides
    for (std::int32_t q = 0; q < count; ++q) {
        const float* p = positions + 3 * static_cast<std::int64_t>(q);
        float c[4];
        for (int k = 0; k < 4; ++k) {
            c[k] = view.clip[k] * p[0] + view.clip[4 + k] * p[1] + view.clip[8 + k] * p[2] + view.clip[12 + k];
        }
        float scale = std::fabs(sizes[q]);
        if (view.facing) {
            const float* r = rights + 3 * static_cast<std::int64_t>(q);
            scale *= std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        }
        const float nearest = c[3] - scale * reachW;  // the smallest w of a corner
        std::uint8_t form = kSpriteSquare;
        // At zero or below, a corner may lie on or behind the eye's plane, where dividing by w
        // gives no usable bound; the sprite stays a square.
        if (nearest > 0.0f) {
            bool outside = false;
            for (int k = 0; k < 3; ++k) {
                // Positive only if even the corner nearest to this side is beyond it, so the whole
                // sprite is out. With x = 12, w = 10 and a reach of 1 the result is 1, hidden;
                // with a reach of 3 it is -1, and the sprite may still show.
                outside = outside || c[k] - c[3] - scale * reachBeyond[k][0] > 0.0f ||
                          -c[k] - c[3] - scale * reachBeyond[k][1] > 0.0f;
            }
            // For a point, x and y only need the centre inside, but in depth the farthest corners
            // must be inside as well, this margin included, so that neither depth plane would cut
            // the square.
            const float border = (1.0f - kInside) * c[3];
            if (outside) {
                form = kSpriteHidden;
            } else if (std::fabs(c[0]) <= kInside * c[3] && std::fabs(c[1]) <= kInside * c[3] &&
                       c[2] - c[3] + scale * reachBeyond[2][0] <= -border &&
                       -c[2] - c[3] + scale * reachBeyond[2][1] <= -border) {
                // A corner's offset from the centre in normalised device coordinates is at most
                // (e_k w + |c_k| e_w) / (w (w - e_w)).
                const float denominator = c[3] * nearest, ew = scale * reachW;
                // The bound is (c + e) / (w - ew) - c / w over one denominator. With c = 2, e = 1,
                // w = 10 and ew = 1 it is 12 / 90 = 0.133, or 40 pixels for a half viewport of
                // 300.
                const float halfX = (scale * reachX * c[3] + std::fabs(c[0]) * ew) / denominator * view.halfViewport[0];
                const float halfY = (scale * reachY * c[3] + std::fabs(c[1]) * ew) / denominator * view.halfViewport[1];
                // Points are square, so the larger half counts, plus one pixel on each side:
                // halves of 40 and 30 give 82. If that exceeds the allowed point side, the sprite
                // is drawn as a square.
                const float side = 2.0f * std::max(halfX, halfY) + 2.0f;
                form = side <= kInside * view.maxPointSide ? kSpritePoint : kSpriteSquare;
            }
        }
        spriteForm[q] = form;  // NaN sizes or positions fail every test: squares
    }
}
