#pragma once
// The render attributes of one particle type of a data sequence: draw type, alpha rules,
// the alpha expression and the four colour curves (Color, Ambient, Diffuse, Specular, slots
// 0 to 3).
//
// This holds the sixteen settings items with their keys and defaults and the four curves.
// The rendering side adds the texture property and its items, the GL services, the text
// form and the per-worker Lua states of the alpha expression; until then the alpha
// expression is evaluated through the installed AlphaEvaluator.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "render/ColorCurve.h"

class DataSequence_cls;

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

// The per-particle inputs of an alpha expression over one block of a frame.
struct AlphaExpressionBlock {
    std::int32_t worker = 0;
    bool currentFrame = true;
    std::int64_t first = 0, end = 0, step = 1;
    std::int32_t frame = 0;
    double nt = 0.0, time = 0.0;
    float alpha = 1.0f;  // the type's alpha factor, the script's "alpha"
    float* out = nullptr;
    const float* positions = nullptr;
    const float* velocities = nullptr;
    const std::int32_t* ids = nullptr;
    const std::int64_t* longIds = nullptr;
    const float* value1 = nullptr;
    const float* radius = nullptr;
    const std::uint8_t* types = nullptr;
    std::int32_t type = 0;
};

class GLAttribute_cls {
public:
    // Key prefix "SEQ<sequence>TYPE<type>"; the sequence number is the owner's.
    GLAttribute_cls(DataSequence_cls* owner, int sequenceNumber, int type);
    ~GLAttribute_cls();
    GLAttribute_cls(const GLAttribute_cls&) = delete;
    GLAttribute_cls& operator=(const GLAttribute_cls&) = delete;

    ColorCurve_cls& Curve(int slot) { return *curves[static_cast<std::size_t>(slot & 3)]; }
    const ColorCurve_cls& Curve(int slot) const { return *curves[static_cast<std::size_t>(slot & 3)]; }
    // Sphere and Object draw solid: their alpha factor is AlphaFactorObj.
    bool IsSolid() const { return DrawType.value == DRAW_SPHERE || DrawType.value == DRAW_OBJECT; }

    const std::string& Prefix() const { return prefix_; }
    int Type() const { return type_; }

    DataSequence_cls* owner = nullptr;
    ConfItemGroup Group;
    ConfItemUINT_cls DrawType;
    ConfItemUINT_cls DrawQuality;
    ConfItemUINT_cls BlendType;
    ConfItemUINT_cls BlendTypeObj;
    ConfItemUINT_cls RadiusType;
    ConfItemFLOAT_cls RadiusFactor;
    ConfItemFLOAT_cls RadiusFactorForConst;
    ConfItemINT_cls PointSize;
    ConfItemINT_cls ObjectIndex;
    ConfItemUINT_cls AlphaType;
    ConfItemFLOAT_cls AlphaFactor;
    ConfItemFLOAT_cls AlphaFactorObj;
    ConfItemFLOAT_cls AlphaDependBase;
    ConfItemFLOAT_cls AlphaMax;
    ConfItemFLOAT_cls GasScattering;
    ConfItemSTR_cls ExpAlpha;
    std::array<std::unique_ptr<ColorCurve_cls>, 4> curves;  // Color, Ambient, Diffuse, Specular

    // Evaluates ExpAlpha= over a block (one worker's Lua state); installed by the scripting
    // side. Without it the alpha values stay at their prefill and one line is logged.
    using AlphaEvaluator = std::function<void(const GLAttribute_cls& attribute, const AlphaExpressionBlock& block)>;
    static AlphaEvaluator SetAlphaEvaluator(AlphaEvaluator evaluator);
    static const AlphaEvaluator& GetAlphaEvaluator();

private:
    std::string prefix_;
    int type_ = 0;
};
