/*
 * Keeps one particle type's drawing settings, writes and reads them as text, and decides when its
 * particles must be rebuilt. The settings text doubles as the change signature, so an item written
 * by ToText also takes part in that test. Scripts and curves that name the time are tested
 * separately, because their results move while their text stays the same. Alpha scripts run in
 * per-worker slots, and material colours come from the curves or from an Object filter.
 */
#include "render/GLAttribute.h"

#include <istream>

#include "core/LuaOptimize.h"
#include "data/DrawTypes.h"
#include "params/ParamGroup.h"

std::function<bool(int objectIndex)> GLAttribute_cls::objectUsesMeshGrid;
ObjectMeshService* GLAttribute_cls::objectMeshes = nullptr;

namespace {

const char* const kTypeColors[4] = {"0.7 0.7 0.7 1", "0.8 0.5 0.5 1", "0.5 0.8 0.5 1", "0.5 0.5 0.8 1"};

bool NamesTime(const std::string& text) {
    return ScriptUsesName(text, "nt") || ScriptUsesName(text, "time") || ScriptUsesName(text, "frame");
}

}  // namespace

void GLAttribute_cls::PrepareAlphaExpression(int slot, bool currentFrame) const {
    alphaStates.Prepare(slot, ExpAlpha.valueText, currentFrame);
}

void GLAttribute_cls::EvalAlphaExpression(int slot, const AlphaExpressionBlock& block) const {
    alphaStates.Evaluate(slot, block, &block.alpha, true, "Alpha Depend::");
}

void GLAttribute_cls::EvaluateAlpha(const AlphaExpressionBlock& block) const {
    // All three calls use the block's own worker slot, so blocks with different worker numbers do
    // not share a script state.
    PrepareAlphaExpression(block.worker, block.currentFrame);
    EvalAlphaExpression(block.worker, block);
    alphaStates.Close(block.worker);
}

GLAttribute_cls::GLAttribute_cls(DataSequence_cls* ownerSequence, int sequenceNumber, int type)
    : owner(ownerSequence), Group("", true), type_(type) {
    // Set before any item, texture or curve is registered, since their keys are built from it:
    // sequence 0, type 2 gives "SEQ0TYPE2DrawType=".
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
    // Has to follow InitConfig, so that registering the material's items cannot replace this image
    // name.
    texture.TexFormat0.valueText = "Texture/ParticleA.png";

    const std::string typeText = std::to_string(type);
    // The mask keeps the index inside the four rows: type 5 would take row 1.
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

bool GLAttribute_cls::UsesMeshGrid() const {
    if (!DrawTypeRow(DrawType.value).meshGrid) return false;
    // The callback is tested first because calling an empty std::function throws; with none
    // installed the answer is false.
    return objectUsesMeshGrid && objectUsesMeshGrid(ObjectIndex.value);
}

std::string GLAttribute_cls::SignatureText() const {
    std::string text;
    ToText(text);
    // The mesh grid belongs to the Object filter, not to this attribute's text. Without the digit,
    // a grid switched on there would leave the signature equal and the particles stale.
    text += UsesMeshGrid() ? '1' : '0';
    return text;
}

bool GLAttribute_cls::NeedsRefresh(const std::string& currentSignature) const {
    const DrawTypeInfo& row = DrawTypeRow(DrawType.value);
    // Only curves that the draw type rebuilds for are asked, so a time-dependent Diffuse curve
    // forces nothing under a type without materialRebuild.
    if (row.materialRebuild) {
        for (int slot : {CURVE_AMBIENT, CURVE_DIFFUSE, CURVE_SPECULAR}) {
            if (Curve(slot).DependsOnTime()) return true;
        }
    }
    if (row.colourRebuild && Curve(CURVE_COLOR).DependsOnTime()) return true;
    if (AlphaType.value == ALPHA_EXPRESSION && NamesTime(ExpAlpha.valueText)) return true;
    // The kept signature is not updated here; until the caller stores the new text, a difference
    // is reported on every call.
    return currentSignature != signature;
}

void GLAttribute_cls::GetMaterialColors(float rgba[3][4], float alphaScale) const {
    // Pseudo Object takes the Object filter's material; without one the colours stay.
    if (DrawType.value == DRAW_PSEUDO_OBJECT) {
        // The array may come back untouched, so the caller must fill it beforehand. AlphaFactorObj
        // and alphaScale are not applied on this path.
        if (objectMeshes) objectMeshes->MaterialColors(ObjectIndex.value, rgba);
        return;
    }
    const int slots[3] = {CURVE_AMBIENT, CURVE_DIFFUSE, CURVE_SPECULAR};
    for (int i = 0; i < 3; ++i) {
        Curve(slots[i]).GetColor(rgba[i], 0.0f);
        // The factors multiply without a clamp: curve alpha 1, AlphaFactorObj 0.5 and alphaScale
        // 0.5 give 0.25.
        rgba[i][3] *= AlphaFactorObj.value * alphaScale;
    }
}

void GLAttribute_cls::ToText(std::string& text) const {
    for (int slot : {CURVE_AMBIENT, CURVE_DIFFUSE, CURVE_SPECULAR, CURVE_COLOR}) text += Curve(slot).ToText();
    texture.WriteColorCurves(text);
    Group.WriteBlock(text);
}

void GLAttribute_cls::FromText(std::istream& in, const std::string& line) {
    // The line goes to every curve with no early exit, and a track group also gets the stream so
    // that it can read on past this line.
    for (int slot : {CURVE_AMBIENT, CURVE_DIFFUSE, CURVE_SPECULAR, CURVE_COLOR}) {
        ColorCurve_cls& curve = Curve(slot);
        curve.Group.ReadLine(line);
        curve.tracks->FromText(in, line);
    }
    texture.ReadColorCurves(in, line);
    // A line that the group does not accept as its block is still tried as a single item.
    if (!Group.ReadBlock(in, line)) Group.ReadLine(line);
}
