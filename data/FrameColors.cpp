// The frame's colour pass and the derived values that feed the colour curves.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/LuaSandbox.h"
#include "data/DrawTypes.h"
#include "data/FrameWorkers.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"

namespace {

constexpr float kFixedOne = 4096.0f;
constexpr float kAlphaLimit = 15.0f;
// The largest channel a 16-bit fixed-point entry holds.
constexpr float kChannelLimit = 65535.0f / kFixedOne;

// Clamped into the entry's range before scaling, so out-of-range curve values and NaN
// never wrap around. Without a branch where the processor offers it: a curve's channels
// swing between 0 and the limit from one particle to the next, and the compiler turns a
// plain clamp back into branches.
std::uint16_t ToFixed(float value, float limit) {
#if defined(__SSE2__)
    // maxss hands on its second operand when the first is NaN.
    const __m128 clamped = _mm_min_ss(_mm_max_ss(_mm_set_ss(value), _mm_setzero_ps()), _mm_set_ss(limit));
    return static_cast<std::uint16_t>(_mm_cvtss_f32(clamped) * kFixedOne);
#else
    if (!(value > 0.0f)) return 0;
    if (value > limit) value = limit;
    return static_cast<std::uint16_t>(value * kFixedOne);
#endif
}

// The colours of `count` particles first, first + stride, ... from their curve colours,
// for a type whose alpha is the curve's times the type's factor (neither by radius nor by
// expression): what colorParticle gives them, in one short loop. Limited before ToFixed
// changes nothing when both cut at the same limit, and a product with 1 is exact.
void PackCurveColors(std::uint16_t* colors, std::int64_t first, std::int64_t stride, const float (*curveColors)[4],
                     std::int64_t count, float factor, float boost) {
#if defined(__SSE2__)
    const __m128 alphaFactor = _mm_set_ps(factor, 1.0f, 1.0f, 1.0f);
    const __m128 alphaBoost = _mm_set_ps(boost, 1.0f, 1.0f, 1.0f);
    const __m128 limits = _mm_set_ps(kAlphaLimit, kChannelLimit, kChannelLimit, kChannelLimit);
    const __m128 fixedOne = _mm_set1_ps(kFixedOne);
    // SSE2 packs signed 16-bit lanes only: the entries (0 to 65535) are shifted down by
    // 32768 for the pack and back up by the sign bit.
    const __m128i half = _mm_set1_epi32(32768);
    const __m128i signBit = _mm_set1_epi16(static_cast<short>(0x8000));
    for (std::int64_t j = 0; j < count; ++j) {
        __m128 c = _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(curveColors[j]), alphaFactor), alphaBoost);
        // As in ToFixed: maxps hands on its second operand when the first is NaN.
        c = _mm_min_ps(_mm_max_ps(c, _mm_setzero_ps()), limits);
        const __m128i entries = _mm_sub_epi32(_mm_cvttps_epi32(_mm_mul_ps(c, fixedOne)), half);
        const __m128i packed = _mm_xor_si128(_mm_packs_epi32(entries, entries), signBit);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(colors + 4 * (first + j * stride)), packed);
    }
#else
    for (std::int64_t j = 0; j < count; ++j) {
        std::uint16_t* out = colors + 4 * (first + j * stride);
        const float* c = curveColors[j];
        out[0] = ToFixed(c[0], kChannelLimit);
        out[1] = ToFixed(c[1], kChannelLimit);
        out[2] = ToFixed(c[2], kChannelLimit);
        out[3] = ToFixed(c[3] * factor * boost, kAlphaLimit);
    }
#endif
}

// A value cut to its limit, NaN first: std::min would hand a NaN on (or the limit, with
// the arguments the other way round), and a damaged radius would draw at full alpha.
float Limited(float value, float limit) {
    if (std::isnan(value)) return 0.0f;
    return value > limit ? limit : value;
}

// The derived value of particle i for a DependType (12 is evaluated by blocks elsewhere).
float DerivedValue(const SnapFrame_cls& f, std::uint32_t depend, std::int64_t i) {
    switch (depend) {
    case DEPEND_RADIUS:
        return f.Radius != nullptr ? f.Radius[i] : 1.0f;
    case DEPEND_DISTANCE: {
        const float* p = f.Positions + 3 * i;
        return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    }
    case DEPEND_POSITION_X:
    case DEPEND_POSITION_Y:
    case DEPEND_POSITION_Z:
        return f.Positions[3 * i + (depend - DEPEND_POSITION_X)];
    case DEPEND_VELOCITY: {
        if (f.Velocities == nullptr) return 0.0f;
        const float* v = f.Velocities + 3 * i;
        return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    }
    case DEPEND_VELOCITY_X:
    case DEPEND_VELOCITY_Y:
    case DEPEND_VELOCITY_Z:
        return f.Velocities != nullptr ? f.Velocities[3 * i + (depend - DEPEND_VELOCITY_X)] : 0.0f;
    case DEPEND_ID:
        if (f.LongIds != nullptr) return static_cast<float>(f.LongIds[i]);
        if (f.Ids != nullptr) return static_cast<float>(f.Ids[i]);
        return static_cast<float>(i);
    default:  // VALUE1 and RGBA use no derived value
        return 0.0f;
    }
}

}  // namespace

void FillExpressionBlock(ExpressionBlock& block, const SnapFrame_cls& f, std::int32_t worker, std::int64_t first,
                         std::int64_t end, float* out) {
    block.worker = worker;
    block.first = FirstStrideIndex(first, f.Stride());
    block.end = end;
    block.step = f.Stride();
    block.frame = f.Frame;
    block.nt = f.NormalizedTime;
    block.time = f.Time;
    block.out = out;
    block.positions = f.Positions;
    block.velocities = f.Velocities;
    block.ids = f.Ids;
    block.longIds = f.LongIds;
    block.value1 = f.Value1;
    block.radius = f.Radius;
}

float DownsizeAlphaBoost(std::int32_t stride) {
    const float s = static_cast<float>(std::max<std::int32_t>(1, stride));
    return std::min(5.0f, std::max(0.2f, 0.8f - 0.006f * s) * (s - 1.0f) + 1.0f);
}

bool NeedsInterpolationData(const FrameAttributes& attributes, std::uint32_t classify) {
    if (classify == 2) return true;
    for (const FrameTypeAttributes* attribute : attributes) {
        if (attribute == nullptr) continue;
        if (attribute->AlphaTypeCode() == ALPHA_EXPRESSION) return true;
        if (DrawTypeRow(attribute->DrawTypeCode()).materialColours) {
            for (int slot : {CURVE_AMBIENT, CURVE_DIFFUSE, CURVE_SPECULAR}) {
                if (attribute->Curve(slot).Depend() > DEPEND_RADIUS) return true;
            }
        } else if (attribute->Curve(CURVE_COLOR).Depend() > DEPEND_RADIUS) {
            return true;
        }
    }
    return false;
}

void SnapFrame_cls::ComputeValue1Dash(std::int32_t type, const FrameCurve& curve, int slot) {
    if (Count <= 0 || Positions == nullptr) return;
    const std::size_t k = static_cast<std::size_t>(slot & 3);
    const std::int64_t n = Count;
    if (Derived[k] == nullptr) {
        Derived[k] = NewZeroedOnWorkers<float>(n);
        OwnsDerived[k] = 1;
    }
    const std::uint32_t depend = curve.Depend();
    const bool perType = settings.classify != 0;
    if (!perType) {
        if (DerivedCache[k] == static_cast<std::int32_t>(depend)) return;
    }
    float* out = Derived[k];
    const std::int64_t s = Stride();
    const std::uint8_t* types = Types;
    if (perType && types == nullptr) return;
    // A type that no particle has (AssignTypes counted them) has nothing to fill; an
    // expression still runs, so its errors are logged as before.
    if (perType && depend != DEPEND_EXPRESSION && type >= 0 && type < 4 &&
        TypeCounts[static_cast<std::size_t>(type)] == 0) {
        return;
    }

    if (depend == DEPEND_EXPRESSION) {
        luasandbox::ScriptPass pass;
        RunFrameWorkers(n, [&](std::int64_t first, std::int64_t end, std::int32_t worker) {
            DependExpressionBlock block;
            FillExpressionBlock(block, *this, worker, first, end, out);
            block.pass = &pass;
            block.types = perType ? types : nullptr;
            block.type = perType ? type : -1;
            curve.EvaluateDepend(block);
        });
    } else {
        RunFrameWorkers(n, [&](std::int64_t first, std::int64_t end, std::int32_t) {
            auto fill = [&](auto valueOf) {
                for (std::int64_t i = FirstStrideIndex(first, s); i < end; i += s) {
                    if (!perType || types[i] == type) out[i] = valueOf(i);
                }
            };
            // A coordinate, the commonest input, without choosing it again for every particle.
            if (depend >= DEPEND_POSITION_X && depend <= DEPEND_POSITION_Z) {
                const float* axis = Positions + (depend - DEPEND_POSITION_X);
                fill([axis](std::int64_t i) { return axis[3 * i]; });
            } else {
                fill([&](std::int64_t i) { return DerivedValue(*this, depend, i); });
            }
        });
    }
    if (!perType) DerivedCache[k] = static_cast<std::int32_t>(depend);
}

const float* SnapFrame_cls::GetColorSource(FrameTypeAttributes& attribute, std::int32_t type, int slot) {
    const FrameCurve& curve = attribute.Curve(slot);
    const std::uint32_t depend = curve.Depend();
    const std::size_t k = static_cast<std::size_t>(slot & 3);
    const float* result = nullptr;
    if (depend == DEPEND_VALUE1) {
        result = Value1;
    } else if (depend == DEPEND_RADIUS) {
        result = Radius;
    } else if (depend != DEPEND_RGBA) {
        if (type != -1 && curve.InUse()) ComputeValue1Dash(type, curve, slot);
        result = Derived[k];
    }
    if (result == nullptr && depend != DEPEND_VALUE1 && depend != DEPEND_RGBA) {
        if (type != -1) ComputeValue1Dash(type, curve, slot);
        result = Derived[k];
    }
    return result;
}

float ParticleAlpha(const TypeColorRule& rule, float a, float expressionAlpha, const float* radius, std::int64_t i,
                    bool byType) {
    if (rule.mode == ALPHA_EXPRESSION) {
        a *= expressionAlpha;
        if (byType) a *= rule.factor;
    } else if (rule.mode == ALPHA_DEPEND_ON_R) {
        const float base2 = rule.base * rule.base;
        if (radius != nullptr) {
            const float scaled = a * base2;
            const float r2 = radius[i] * radius[i];
            // As the radius shrinks the alpha grows to the cap: a radius of 0 (or one whose
            // square is 0) takes that limit instead of dividing by 0.
            a = Limited(r2 == 0.0f ? (scaled > 0.0f ? rule.max : 0.0f) : scaled / r2, rule.max);
        } else {
            a *= base2;
        }
    } else {
        a *= rule.factor;
    }
    return a;
}

namespace {

using TypeColorRules = std::array<TypeColorRule, 4>;

// The colour rules of the four types, with the curves' inputs computed.
TypeColorRules ColorRulesOf(SnapFrame_cls& frame, const FrameAttributes& attributes, bool byType,
                            const std::uint8_t* sourceColors) {
    TypeColorRules rules;
    for (std::int32_t t = 0; t < 4; ++t) {
        FrameTypeAttributes& attribute = *attributes[static_cast<std::size_t>(t)];
        TypeColorRule& rule = rules[static_cast<std::size_t>(t)];
        rule.curve = &attribute.Curve(CURVE_COLOR);
        rule.lookup = rule.curve->PrepareColorLookup();
        rule.factor = attribute.AlphaFactorOfDrawType();
        rule.base = attribute.AlphaDependBaseValue();
        rule.max = attribute.AlphaMaxValue();
        rule.mode = attribute.AlphaTypeCode();
        rule.fileColors = sourceColors != nullptr && rule.curve->InUse() && rule.curve->Depend() == DEPEND_RGBA;
        // With Classify= 0 only type 0's settings colour the particles: the other types'
        // sources would only overwrite the shared derived slot.
        if (byType || t == 0) rule.values = frame.GetColorSource(attribute, t, CURVE_COLOR);
    }
    return rules;
}

// Each particle's alpha expression value (0.5 where none applies), or null when no type's
// alpha is an expression.
std::unique_ptr<float[]> ExpressionAlpha(const SnapFrame_cls& f, const FrameAttributes& attributes,
                                         const TypeColorRules& rules) {
    const std::int64_t n = f.Count;
    std::unique_ptr<float[]> alpha;
    for (std::int32_t t = 0; t < 4; ++t) {
        if (rules[static_cast<std::size_t>(t)].mode != ALPHA_EXPRESSION) continue;
        if (!alpha) {
            alpha = NewFilledOnWorkers(n, 0.5f);
        }
        const FrameTypeAttributes& attribute = *attributes[static_cast<std::size_t>(t)];
        float* out = alpha.get();
        const float factor = rules[static_cast<std::size_t>(t)].factor;
        luasandbox::ScriptPass pass;
        RunFrameWorkers(n, [&](std::int64_t first, std::int64_t end, std::int32_t worker) {
            AlphaExpressionBlock block;
            FillExpressionBlock(block, f, worker, first, end, out);
            block.pass = &pass;
            block.currentFrame = f.IsCurrent != 0;
            block.alpha = factor;
            block.types = f.Types;
            block.type = t;
            attribute.EvaluateAlpha(block);
        });
    }
    return alpha;
}

// The colours that do not vary within a type: the one colour of a type without a value
// array, and the whole fixed-point colour of a type whose curve is off and whose alpha is
// constant.
struct ConstantTypeColors {
    std::array<std::array<float, 4>, 4> curve{};
    std::array<std::array<std::uint16_t, 4>, 4> fixed{};
    std::array<bool, 4> isFixed{};
};

ConstantTypeColors ConstantColorsOf(const TypeColorRules& rules, float boost) {
    ConstantTypeColors constant;
    for (std::size_t t = 0; t < 4; ++t) {
        const TypeColorRule& rule = rules[t];
        if (rule.values == nullptr) rule.curve->GetColor(constant.curve[t].data(), 0.0f);
        if (rule.fileColors || rule.curve->InUse() || rule.mode != ALPHA_CONSTANT) continue;
        constant.isFixed[t] = true;
        float k[4];
        rule.curve->GetColor(k, 0.0f);
        const float a = Limited(k[3] * rule.factor * boost, kAlphaLimit);
        constant.fixed[t] = {ToFixed(k[0], kChannelLimit), ToFixed(k[1], kChannelLimit), ToFixed(k[2], kChannelLimit),
                             ToFixed(a, kAlphaLimit)};
    }
    return constant;
}

}  // namespace

void SnapFrame_cls::ComputeColors(const FrameAttributes& attributes) {
    if (Count <= 0 || Colors == nullptr) return;
    for (const FrameTypeAttributes* attribute : attributes) {
        if (attribute == nullptr) return;
    }
    const std::int64_t n = Count;
    const bool byType = settings.classify != 0;
    const std::uint8_t* sourceColors = Source != nullptr ? Source->Colors.get() : nullptr;
    const TypeColorRules rules = ColorRulesOf(*this, attributes, byType, sourceColors);

    const std::int64_t s = Stride();
    const std::uint8_t* typeOf = Types;
    if (byType && typeOf == nullptr) return;

    const std::unique_ptr<float[]> alpha = ExpressionAlpha(*this, attributes, rules);
    const float boost = DownsizeAlphaBoost(static_cast<std::int32_t>(s));
    const float* alphaValues = alpha.get();
    const float* radius = Radius;
    std::uint16_t* colors = Colors;

    RunFrameWorkers(n, [&](std::int64_t first, std::int64_t end, std::int32_t) {
        const ConstantTypeColors constant = ConstantColorsOf(rules, boost);
        // The types whose colours come from their curve's lookup: read a block of particles
        // per call (curveColors) before the particles are coloured one by one.
        std::array<bool, 4> looksUp{};
        for (std::size_t t = 0; t < 4; ++t) {
            const TypeColorRule& rule = rules[t];
            looksUp[t] = (byType || t == 0) && !constant.isFixed[t] && !rule.fileColors && rule.values != nullptr;
        }
        auto colorParticle = [&](std::int64_t i, const float* curveColor) {
            std::uint16_t* out = colors + 4 * i;
            const std::uint8_t t = byType ? typeOf[i] : 0;
            if (t > 3) {
                out[0] = out[1] = out[2] = out[3] = 0;
                return;
            }
            if (constant.isFixed[t]) {
                std::copy(constant.fixed[t].begin(), constant.fixed[t].end(), out);
                return;
            }
            const TypeColorRule& rule = rules[t];
            float c[4];
            if (rule.fileColors) {
                const std::uint8_t* file = sourceColors + 4 * i;
                if (!byType) {
                    // File bytes straight into fixed point (255 becomes 4080).
                    out[0] = static_cast<std::uint16_t>(16 * file[0]);
                    out[1] = static_cast<std::uint16_t>(16 * file[1]);
                    out[2] = static_cast<std::uint16_t>(16 * file[2]);
                    out[3] = ToFixed(Limited(file[3] / 256.0f * rule.factor * boost, kAlphaLimit), kAlphaLimit);
                    return;
                }
                for (int ch = 0; ch < 4; ++ch) c[ch] = file[ch] / 256.0f;
            } else if (looksUp[t]) {
                std::copy(curveColor, curveColor + 4, c);
            } else {
                std::copy(constant.curve[t].begin(), constant.curve[t].end(), c);
            }
            const float expression = alphaValues != nullptr ? alphaValues[i] : 0.5f;
            const float a = Limited(ParticleAlpha(rule, c[3], expression, radius, i, byType) * boost, kAlphaLimit);
            out[0] = ToFixed(c[0], kChannelLimit);
            out[1] = ToFixed(c[1], kChannelLimit);
            out[2] = ToFixed(c[2], kChannelLimit);
            out[3] = ToFixed(a, kAlphaLimit);
        };
        if (std::none_of(looksUp.begin(), looksUp.end(), [](bool on) { return on; })) {
            for (std::int64_t i = FirstStrideIndex(first, s); i < end; i += s) colorParticle(i, nullptr);
            return;
        }
        // The types whose looked-up colours PackCurveColors can finish.
        std::array<bool, 4> packs{};
        for (std::size_t t = 0; t < 4; ++t) {
            const std::uint32_t mode = rules[t].mode;
            packs[t] = looksUp[t] && mode != ALPHA_EXPRESSION && mode != ALPHA_DEPEND_ON_R;
        }
        constexpr std::int64_t kBlock = 256;
        float curveColors[kBlock][4];
        float inputs[kBlock];
        float gathered[kBlock][4];
        std::int32_t slots[5][kBlock];
        for (std::int64_t blockFirst = FirstStrideIndex(first, s); blockFirst < end; blockFirst += kBlock * s) {
            const std::int64_t count = std::min(kBlock, (end - blockFirst + s - 1) / s);
            // The type of every particle of the block when they share one (always 0 when not
            // by type), 4 when they do not.
            std::size_t blockType = 0;
            if (byType) {
                const std::uint8_t firstType = typeOf[blockFirst];
                unsigned differs = 0;
                for (std::int64_t j = 1; j < count; ++j) differs |= typeOf[blockFirst + j * s] ^ firstType;
                blockType = differs == 0 && firstType < 4 ? firstType : 4;
            }
            if (blockType < 4) {
                // One rule for every particle: the block's values as they lie, or gathered.
                if (looksUp[blockType]) {
                    const TypeColorRule& rule = rules[blockType];
                    const float* values = rule.values + blockFirst;
                    if (s != 1) {
                        for (std::int64_t j = 0; j < count; ++j) inputs[j] = values[j * s];
                        values = inputs;
                    }
                    rule.lookup->GetColors(curveColors, values, static_cast<std::size_t>(count));
                    if (packs[blockType]) {
                        PackCurveColors(colors, blockFirst, s, curveColors, count, rule.factor, boost);
                        continue;
                    }
                }
            } else {
                // The block's particles listed by type in one pass (a type beyond 3, or one
                // without a lookup, goes to list 4, which is not read), then each type's
                // values gathered, coloured, and put back in place.
                std::array<std::int32_t, 5> listed{};
                for (std::int64_t j = 0; j < count; ++j) {
                    const std::uint8_t type = typeOf[blockFirst + j * s];
                    const std::size_t list = type < 4 && looksUp[type] ? type : 4;
                    slots[list][listed[list]++] = static_cast<std::int32_t>(j);
                }
                for (std::size_t t = 0; t < 4; ++t) {
                    const std::int32_t m = listed[t];
                    if (m == 0) continue;
                    const float* values = rules[t].values;
                    const std::int32_t* slot = slots[t];
                    for (std::int32_t k = 0; k < m; ++k) inputs[k] = values[blockFirst + slot[k] * s];
                    rules[t].lookup->GetColors(gathered, inputs, static_cast<std::size_t>(m));
                    for (std::int32_t k = 0; k < m; ++k) std::copy(gathered[k], gathered[k] + 4, curveColors[slot[k]]);
                }
            }
            for (std::int64_t j = 0; j < count; ++j) colorParticle(blockFirst + j * s, curveColors[j]);
        }
    });
}
