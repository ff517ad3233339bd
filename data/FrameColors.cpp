// The frame's colour pass and the derived values that feed the colour curves.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>

#include "core/CommandPost.h"
#include "data/FrameWorkers.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"

namespace {

constexpr float kFixedOne = 4096.0f;
constexpr float kAlphaLimit = 15.0f;
// The largest channel a 16-bit fixed-point entry holds.
constexpr float kChannelLimit = 65535.0f / kFixedOne;

// Clamped into the entry's range before scaling, so out-of-range curve values and NaN
// never wrap around.
std::uint16_t ToFixed(float value, float limit) {
    if (!(value > 0.0f)) return 0;
    if (value > limit) value = limit;
    return static_cast<std::uint16_t>(value * kFixedOne);
}

void LogOnce(std::atomic<bool>& said, const std::string& text) {
    if (!said.exchange(true)) commandpost::PostLog(text);
}

std::atomic<bool> dependMissingSaid{false};
std::atomic<bool> alphaMissingSaid{false};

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

float DownsizeAlphaBoost(std::int32_t stride) {
    const float s = static_cast<float>(std::max<std::int32_t>(1, stride));
    return std::min(5.0f, std::max(0.2f, 0.8f - 0.006f * s) * (s - 1.0f) + 1.0f);
}

bool NeedsInterpolationData(const FrameAttributes& attributes, std::uint32_t classify) {
    if (classify == 2) return true;
    for (const FrameTypeAttributes* attribute : attributes) {
        if (attribute == nullptr) continue;
        if (attribute->AlphaTypeCode() == ALPHA_EXPRESSION) return true;
        if (attribute->DrawTypeCode() == DRAW_SPHERE) {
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
        Derived[k] = new float[static_cast<std::size_t>(n)]();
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

    if (depend == DEPEND_EXPRESSION) {
        if (!curve.CanEvaluateDepend()) {
            LogOnce(dependMissingSaid, "Color Depend:: no expression evaluator; values are 0");
            RunFrameWorkers(n, [&](std::int64_t first, std::int64_t end, std::int32_t) {
                for (std::int64_t i = FirstStrideIndex(first, s); i < end; i += s) {
                    if (!perType || types[i] == type) out[i] = 0.0f;
                }
            });
        } else {
            RunFrameWorkers(n, [&](std::int64_t first, std::int64_t end, std::int32_t worker) {
                DependExpressionBlock block;
                block.worker = worker;
                block.first = FirstStrideIndex(first, s);
                block.end = end;
                block.step = s;
                block.frame = Frame;
                block.nt = NormalizedTime;
                block.time = Time;
                block.out = out;
                block.positions = Positions;
                block.velocities = Velocities;
                block.ids = Ids;
                block.longIds = LongIds;
                block.value1 = Value1;
                block.radius = Radius;
                block.types = perType ? types : nullptr;
                block.type = perType ? type : -1;
                curve.EvaluateDepend(block);
            });
        }
    } else {
        RunFrameWorkers(n, [&](std::int64_t first, std::int64_t end, std::int32_t) {
            for (std::int64_t i = FirstStrideIndex(first, s); i < end; i += s) {
                if (!perType || types[i] == type) out[i] = DerivedValue(*this, depend, i);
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

namespace {

// One type's colour settings for a pass.
struct TypeColorSettings {
    const FrameCurve* curve = nullptr;
    const float* values = nullptr;
    float factor = 1.0f;
    float base = 1.0f;
    float max = 1.0f;
    std::uint32_t mode = 0;
    bool fileColors = false;  // the curve takes each particle's own RGBA
};

}  // namespace

void SnapFrame_cls::ComputeColors(const FrameAttributes& attributes) {
    if (Count <= 0 || Colors == nullptr) return;
    for (const FrameTypeAttributes* attribute : attributes) {
        if (attribute == nullptr) return;
    }
    const std::int64_t n = Count;
    const bool byType = settings.classify != 0;
    const std::uint8_t* sourceColors = Source != nullptr ? Source->Colors.get() : nullptr;

    std::array<TypeColorSettings, 4> types;
    for (std::int32_t t = 0; t < 4; ++t) {
        FrameTypeAttributes& attribute = *attributes[static_cast<std::size_t>(t)];
        TypeColorSettings& settingsOfType = types[static_cast<std::size_t>(t)];
        settingsOfType.curve = &attribute.Curve(CURVE_COLOR);
        settingsOfType.factor = attribute.AlphaFactorOfDrawType();
        settingsOfType.base = attribute.AlphaDependBaseValue();
        settingsOfType.max = attribute.AlphaMaxValue();
        settingsOfType.mode = attribute.AlphaTypeCode();
        settingsOfType.fileColors =
            sourceColors != nullptr && settingsOfType.curve->InUse() && settingsOfType.curve->Depend() == DEPEND_RGBA;
        // With Classify= 0 only type 0's settings colour the particles: the other types'
        // sources would only overwrite the shared derived slot.
        if (byType || t == 0) settingsOfType.values = GetColorSource(attribute, t, CURVE_COLOR);
    }

    const std::int64_t s = Stride();
    const std::uint8_t* typeOf = Types;
    if (byType && typeOf == nullptr) return;

    std::unique_ptr<float[]> alpha;
    for (std::int32_t t = 0; t < 4; ++t) {
        if (types[static_cast<std::size_t>(t)].mode != ALPHA_EXPRESSION) continue;
        if (!alpha) {
            alpha.reset(new float[static_cast<std::size_t>(n)]);
            std::fill(alpha.get(), alpha.get() + n, 0.5f);
        }
        const FrameTypeAttributes& attribute = *attributes[static_cast<std::size_t>(t)];
        if (!attribute.CanEvaluateAlpha()) {
            LogOnce(alphaMissingSaid, "Alpha Depend:: no expression evaluator; alpha stays 0.5");
            continue;
        }
        float* out = alpha.get();
        const float factor = types[static_cast<std::size_t>(t)].factor;
        RunFrameWorkers(n, [&](std::int64_t first, std::int64_t end, std::int32_t worker) {
            AlphaExpressionBlock block;
            block.worker = worker;
            block.currentFrame = IsCurrent != 0;
            block.first = FirstStrideIndex(first, s);
            block.end = end;
            block.step = s;
            block.frame = Frame;
            block.nt = NormalizedTime;
            block.time = Time;
            block.alpha = factor;
            block.out = out;
            block.positions = Positions;
            block.velocities = Velocities;
            block.ids = Ids;
            block.longIds = LongIds;
            block.value1 = Value1;
            block.radius = Radius;
            block.types = typeOf;
            block.type = t;
            attribute.EvaluateAlpha(block);
        });
    }

    const float boost = DownsizeAlphaBoost(static_cast<std::int32_t>(s));
    const float* alphaValues = alpha.get();
    const float* radius = Radius;
    std::uint16_t* colors = Colors;

    RunFrameWorkers(n, [&](std::int64_t first, std::int64_t end, std::int32_t) {
        // The one colour of a type without a value array.
        std::array<std::array<float, 4>, 4> fixedColor{};
        for (std::size_t t = 0; t < 4; ++t) {
            if (types[t].values == nullptr) types[t].curve->GetColor(fixedColor[t].data(), 0.0f);
        }
        // A type whose curve is off and whose alpha does not vary per particle has one
        // fixed-point colour.
        std::array<std::array<std::uint16_t, 4>, 4> fixedOut{};
        std::array<bool, 4> isFixed{};
        for (std::size_t t = 0; t < 4; ++t) {
            const TypeColorSettings& ts = types[t];
            if (ts.fileColors || ts.curve->InUse() || ts.mode != ALPHA_CONSTANT) continue;
            isFixed[t] = true;
            float k[4];
            ts.curve->GetColor(k, 0.0f);
            const float a = std::min(kAlphaLimit, k[3] * ts.factor * boost);
            fixedOut[t] = {ToFixed(k[0], kChannelLimit), ToFixed(k[1], kChannelLimit), ToFixed(k[2], kChannelLimit),
                           ToFixed(a, kAlphaLimit)};
        }
        for (std::int64_t i = FirstStrideIndex(first, s); i < end; i += s) {
            std::uint16_t* out = colors + 4 * i;
            const std::uint8_t t = byType ? typeOf[i] : 0;
            if (t > 3) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            if (isFixed[t]) {
                std::copy(fixedOut[t].begin(), fixedOut[t].end(), out);
                continue;
            }
            const TypeColorSettings& ts = types[t];
            float c[4];
            if (ts.fileColors) {
                const std::uint8_t* file = sourceColors + 4 * i;
                if (!byType) {
                    // File bytes straight into fixed point (255 becomes 4080).
                    out[0] = static_cast<std::uint16_t>(16 * file[0]);
                    out[1] = static_cast<std::uint16_t>(16 * file[1]);
                    out[2] = static_cast<std::uint16_t>(16 * file[2]);
                    out[3] = ToFixed(std::min(kAlphaLimit, file[3] / 256.0f * ts.factor * boost), kAlphaLimit);
                    continue;
                }
                for (int ch = 0; ch < 4; ++ch) c[ch] = file[ch] / 256.0f;
            } else if (ts.values != nullptr) {
                ts.curve->GetColor(c, ts.values[i]);
            } else {
                std::copy(fixedColor[t].begin(), fixedColor[t].end(), c);
            }
            float a = c[3];
            if (ts.mode == ALPHA_EXPRESSION) {
                a *= alphaValues != nullptr ? alphaValues[i] : 0.5f;
                if (byType) a *= ts.factor;
            } else if (ts.mode == ALPHA_DEPEND_ON_R) {
                const float base2 = ts.base * ts.base;
                // A zero radius takes the no-radius rule instead of dividing by 0.
                if (radius != nullptr && radius[i] != 0.0f) {
                    a = std::min(a * base2 / (radius[i] * radius[i]), ts.max);
                } else {
                    a *= base2;
                }
            } else {
                a *= ts.factor;
            }
            a = std::min(kAlphaLimit, a * boost);
            out[0] = ToFixed(c[0], kChannelLimit);
            out[1] = ToFixed(c[1], kChannelLimit);
            out[2] = ToFixed(c[2], kChannelLimit);
            out[3] = ToFixed(a, kAlphaLimit);
        }
    });
}
