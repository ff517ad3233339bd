#include "render/GLAttribute.h"

#include <mutex>

namespace {

GLAttribute_cls::AlphaEvaluator& EvaluatorSlot() {
    static GLAttribute_cls::AlphaEvaluator evaluator;
    return evaluator;
}

std::mutex& EvaluatorMutex() {
    static std::mutex mutex;
    return mutex;
}

const char* const kTypeColors[4] = {"0.7 0.7 0.7 1", "0.8 0.5 0.5 1", "0.5 0.8 0.5 1", "0.5 0.5 0.8 1"};

}  // namespace

GLAttribute_cls::AlphaEvaluator GLAttribute_cls::SetAlphaEvaluator(AlphaEvaluator evaluator) {
    std::lock_guard<std::mutex> lock(EvaluatorMutex());
    AlphaEvaluator previous = std::move(EvaluatorSlot());
    EvaluatorSlot() = std::move(evaluator);
    return previous;
}

const GLAttribute_cls::AlphaEvaluator& GLAttribute_cls::GetAlphaEvaluator() { return EvaluatorSlot(); }

void GLAttribute_cls::EvaluateAlpha(const AlphaExpressionBlock& block) const {
    if (const AlphaEvaluator& evaluator = GetAlphaEvaluator()) evaluator(*this, block);
}

GLAttribute_cls::GLAttribute_cls(DataSequence_cls* ownerSequence, int sequenceNumber, int type)
    : owner(ownerSequence), Group("", true), type_(type) {
    prefix_ = "SEQ" + std::to_string(sequenceNumber) + "TYPE" + std::to_string(type);
    Group.name = prefix_ + "GLAttrib";
    Group.Add(DrawType, prefix_ + "DrawType=", "0");
    Group.Add(DrawQuality, prefix_ + "DrawQuality=", "0");
    Group.Add(BlendType, prefix_ + "BlendType=", "0");
    Group.Add(BlendTypeObj, prefix_ + "BlendTypeObj=", "0");
    Group.Add(RadiusType, prefix_ + "RadiusType=", "0");
    Group.Add(RadiusFactor, prefix_ + "RadiusFactor=", "1");
    Group.Add(RadiusFactorForConst, prefix_ + "RadiusFactorForConst=", "0.001");
    Group.Add(PointSize, prefix_ + "PointSize=", "10");
    Group.Add(ObjectIndex, prefix_ + "ObjectIndex=", "0");
    Group.Add(AlphaType, prefix_ + "AlphaType=", "0");
    Group.Add(AlphaFactor, prefix_ + "AlphaFactor=", "1");
    Group.Add(AlphaFactorObj, prefix_ + "AlphaFactorObj=", "1");
    Group.Add(AlphaDependBase, prefix_ + "AlphaDependBase=", "1");
    Group.Add(AlphaMax, prefix_ + "AlphaMax=", "1");
    Group.Add(GasScattering, prefix_ + "GasScattering=", "1");
    Group.Add(ExpAlpha, prefix_ + "ExpAlpha=", "return alpha");
    texture.InitConfig(Group, TEXTURE_PARTICLES, prefix_);
    texture.TexFormat0.valueText = "Texture/ParticleA.png";

    const std::string typeText = std::to_string(type);
    const std::string typeColor = kTypeColors[type & 3];
    curves[CURVE_COLOR] = std::make_unique<ColorCurve_cls>(prefix_ + "Col", "Attrib " + typeText + " : Color", typeColor);
    curves[CURVE_AMBIENT] =
        std::make_unique<ColorCurve_cls>(prefix_ + "Ambient", "Attrib " + typeText + " : Ambient", "0.2 0.2 0.2 1");
    curves[CURVE_DIFFUSE] =
        std::make_unique<ColorCurve_cls>(prefix_ + "Diffuse", "Attrib " + typeText + " : Diffuse", typeColor);
    curves[CURVE_SPECULAR] =
        std::make_unique<ColorCurve_cls>(prefix_ + "Specular", "Attrib " + typeText + " : Specular", "0.7 0.7 0.7 1");
}

GLAttribute_cls::~GLAttribute_cls() = default;
