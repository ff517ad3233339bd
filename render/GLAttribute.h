#pragma once
// The render attributes of one particle type of a data sequence: draw type, alpha rules,
// the alpha expression and the four colour curves (Color, Ambient, Diffuse, Specular, slots
// 0 to 3).
//
// This holds the sixteen settings items with their keys and defaults, the four curves and
// the material record (its items behind the sixteen, its image "Texture/ParticleA.png").
// The rendering side adds the GL services, the text form and the per-worker Lua states of
// the alpha expression; until then the alpha expression is evaluated through the
// installed AlphaEvaluator.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "data/FrameAttributes.h"
#include "render/ColorCurve.h"
#include "render/SceneObjTexture.h"

class DataSequence_cls;

class GLAttribute_cls final : public FrameTypeAttributes {
public:
    // Key prefix "SEQ<sequence>TYPE<type>"; the sequence number is the owner's.
    GLAttribute_cls(DataSequence_cls* owner, int sequenceNumber, int type);
    ~GLAttribute_cls();
    GLAttribute_cls(const GLAttribute_cls&) = delete;
    GLAttribute_cls& operator=(const GLAttribute_cls&) = delete;

    ColorCurve_cls& Curve(int slot) override { return *curves[static_cast<std::size_t>(slot & 3)]; }
    const ColorCurve_cls& Curve(int slot) const override { return *curves[static_cast<std::size_t>(slot & 3)]; }
    // Sphere and Object draw solid: their alpha factor is AlphaFactorObj.
    bool IsSolid() const { return DrawType.value == DRAW_SPHERE || DrawType.value == DRAW_OBJECT; }

    // FrameTypeAttributes
    std::uint32_t DrawTypeCode() const override { return DrawType.value; }
    std::uint32_t AlphaTypeCode() const override { return AlphaType.value; }
    float AlphaFactorOfDrawType() const override { return IsSolid() ? AlphaFactorObj.value : AlphaFactor.value; }
    float AlphaDependBaseValue() const override { return AlphaDependBase.value; }
    float AlphaMaxValue() const override { return AlphaMax.value; }
    bool CanEvaluateAlpha() const override { return static_cast<bool>(GetAlphaEvaluator()); }
    void EvaluateAlpha(const AlphaExpressionBlock& block) const override;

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
    // The type's material; its items are registered in Group behind the attribute's own.
    SceneObjTexture texture;

    // Evaluates ExpAlpha= over a block (one worker's Lua state); installed by the scripting
    // side. Without it the alpha values stay at their prefill and one line is logged.
    using AlphaEvaluator = std::function<void(const GLAttribute_cls& attribute, const AlphaExpressionBlock& block)>;
    static AlphaEvaluator SetAlphaEvaluator(AlphaEvaluator evaluator);
    static const AlphaEvaluator& GetAlphaEvaluator();

private:
    std::string prefix_;
    int type_ = 0;
};
