#pragma once
// What a frame build reads of the render attributes of the particle types: the codes of
// "DrawType=", "AlphaType=" and "DependType=", the colour curves' values and the two
// per-particle expressions. The renderer sits above the snapshot model, so the model sees
// its attributes (GLAttribute_cls) and colour curves (ColorCurve_cls) only through these
// two interfaces, which they implement.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

// "DrawType=".
enum ParticleDrawType : std::uint32_t {
    DRAW_POINT = 0,
    DRAW_BILLBOARD = 1,
    DRAW_SPHERE = 2,
    DRAW_OBJECT = 3,
    DRAW_PSEUDO_SPHERE = 4,
    DRAW_PSEUDO_OBJECT = 5,
    DRAW_BILL_SPHERE = 6,
    DRAW_BILL_OBJECT = 7,
    DRAW_HIDE = 8,
};

// "AlphaType=".
enum ParticleAlphaType : std::uint32_t {
    ALPHA_CONSTANT = 0,        // "Constant (unity)"
    ALPHA_DEPEND_ON_R = 1,     // "Depend on R (power -2)"
    ALPHA_EXPRESSION = 2,      // "Expression"
};

// Colour-curve slots of an attribute.
enum ColorCurveSlot : int {
    CURVE_COLOR = 0,
    CURVE_AMBIENT = 1,
    CURVE_DIFFUSE = 2,
    CURVE_SPECULAR = 3,
};

// "DependType=": the particle quantity a curve is fed with.
enum ColorDependType : std::uint32_t {
    DEPEND_VALUE1 = 0,
    DEPEND_RADIUS = 1,
    DEPEND_DISTANCE = 2,
    DEPEND_POSITION_X = 3,
    DEPEND_POSITION_Y = 4,
    DEPEND_POSITION_Z = 5,
    DEPEND_VELOCITY = 6,
    DEPEND_VELOCITY_X = 7,
    DEPEND_VELOCITY_Y = 8,
    DEPEND_VELOCITY_Z = 9,
    DEPEND_ID = 10,
    DEPEND_RGBA = 11,
    DEPEND_EXPRESSION = 12,
};

namespace luasandbox {
struct ScriptPass;
}

// The per-particle inputs of an expression over one block of a frame: the particles
// first, first + step, ... before end, of one type (or every one, see below).
struct ExpressionBlock {
    std::int32_t worker = 0;
    std::int64_t first = 0, end = 0, step = 1;
    std::int32_t frame = 0;
    double nt = 0.0, time = 0.0;
    float* out = nullptr;
    const float* positions = nullptr;
    const float* velocities = nullptr;
    const std::int32_t* ids = nullptr;
    const std::int64_t* longIds = nullptr;
    const float* value1 = nullptr;
    const float* radius = nullptr;
    const std::uint8_t* types = nullptr;
    std::int32_t type = 0;
    // The pass the block's worker belongs to (its abort start and its one log line); null:
    // the worker's own.
    luasandbox::ScriptPass* pass = nullptr;
};

// A depend expression: types null with type -1 takes every particle.
struct DependExpressionBlock : ExpressionBlock {
    DependExpressionBlock() { type = -1; }
};

// An alpha expression.
struct AlphaExpressionBlock : ExpressionBlock {
    bool currentFrame = true;
    float alpha = 1.0f;  // the type's alpha factor, the script's "alpha"
};

// The colours of a curve prepared for one colour pass: GetColor's colours, bit for bit,
// while the curve is not edited, at less cost per particle.
class FrameColorLookup {
public:
    virtual ~FrameColorLookup() = default;
    virtual void GetColor(float rgba[4], float value) const = 0;
    // GetColor of each value, one call for a block of particles.
    virtual void GetColors(float (*rgba)[4], const float* values, std::size_t count) const {
        for (std::size_t i = 0; i < count; ++i) GetColor(rgba[i], values[i]);
    }
};

// A colour curve as a frame reads it. GetColor may run on workers while nothing edits
// the curve; UpdateScaleRange belongs to the building thread.
class FrameCurve {
public:
    virtual ~FrameCurve() = default;
    virtual bool InUse() const = 0;
    virtual std::uint32_t Depend() const = 0;
    virtual void GetColor(float rgba[4], float value) const = 0;
    // The lookup a colour pass uses for every particle; by default GetColor itself.
    virtual std::unique_ptr<const FrameColorLookup> PrepareColorLookup() const {
        struct Direct final : FrameColorLookup {
            explicit Direct(const FrameCurve& curve) : curve(curve) {}
            void GetColor(float rgba[4], float value) const override { curve.GetColor(rgba, value); }
            const FrameCurve& curve;
        };
        return std::make_unique<Direct>(*this);
    }
    // The scale range at the frame's own frame number, normalised time and data time (a
    // frame built ahead of its pass must not take the pass's time).
    virtual void UpdateScaleRange(std::int32_t frame, double nt, double time) = 0;
    // The depend expression over one block, by the block's worker (its slot).
    virtual void EvaluateDepend(const DependExpressionBlock& block) const = 0;
};

// The render attributes of one particle type as a frame reads them.
class FrameTypeAttributes {
public:
    virtual ~FrameTypeAttributes() = default;
    virtual FrameCurve& Curve(int slot) = 0;
    virtual const FrameCurve& Curve(int slot) const = 0;
    virtual std::uint32_t DrawTypeCode() const = 0;
    virtual std::uint32_t AlphaTypeCode() const = 0;
    // The alpha factor of the type's draw type (solid draw types have their own).
    virtual float AlphaFactorOfDrawType() const = 0;
    virtual float AlphaDependBaseValue() const = 0;
    virtual float AlphaMaxValue() const = 0;
    // The alpha expression over one block, by the block's worker (its slot).
    virtual void EvaluateAlpha(const AlphaExpressionBlock& block) const = 0;
};

// The render attributes of particle types 0..3.
using FrameAttributes = std::array<FrameTypeAttributes*, 4>;
