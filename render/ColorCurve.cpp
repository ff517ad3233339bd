#include "render/ColorCurve.h"

#include <cmath>
#include <mutex>

extern "C" {
#include <lua.h>
}

#include "core/LuaBase.h"
#include "params/KeyTiming.h"
#include "params/ParamGroup.h"
#include "params/PreparedTrack.h"

namespace {

std::mutex& EvaluatorMutex() {
    static std::mutex mutex;
    return mutex;
}

ColorCurve_cls::DependEvaluator& EvaluatorSlot() {
    static ColorCurve_cls::DependEvaluator evaluator;
    return evaluator;
}

// Puts a key on a track without an edit-history step (the curve is being built): a key
// closer than half the snap width to an existing one replaces it.
void PutBuildKey(Parameter_cls& track, double position, double value, double width) {
    for (ParamKey& key : track.keys) {
        if (std::fabs(key.position - position) < width * 0.5) {
            key.position = position;
            key.value = value;
            return;
        }
    }
    ParamKey key;
    key.position = position;
    key.value = value;
    track.keys.push_back(key);
    track.SortKeys();
}

}  // namespace

ColorCurve_cls::DependEvaluator ColorCurve_cls::SetDependEvaluator(DependEvaluator evaluator) {
    std::lock_guard<std::mutex> lock(EvaluatorMutex());
    DependEvaluator previous = std::move(EvaluatorSlot());
    EvaluatorSlot() = std::move(evaluator);
    return previous;
}

const ColorCurve_cls::DependEvaluator& ColorCurve_cls::GetDependEvaluator() { return EvaluatorSlot(); }

void ColorCurve_cls::EvaluateDepend(const DependExpressionBlock& block) const {
    if (const DependEvaluator& evaluator = GetDependEvaluator()) evaluator(*this, block);
}

ColorCurve_cls::ColorCurve_cls(std::string prefix, std::string label, std::string constantColor, int keyCount,
                               const ColorCurveKey* keys)
    : Group("", true), prefix_(std::move(prefix)), label_(std::move(label)) {
    Group.Add(UseColorCurve, prefix_ + "UseColorCurve=", "0");
    Group.Add(ConstantColor, prefix_ + "ConstantColor=", constantColor);
    Group.Add(ScalingMin, prefix_ + "ScalingMin=", "0");
    Group.Add(ScalingMax, prefix_ + "ScalingMax=", "1");
    Group.Add(WrapType, prefix_ + "WrapType=", "0");
    Group.Add(DependType, prefix_ + "DependType=", "0");
    Group.Add(ScalingType, prefix_ + "ScalingType=", "0");
    Group.Add(ScaleExpression, prefix_ + "ScaleExpression=", "return 0, 1");
    Group.Add(DependExpression, prefix_ + "DependExpression=", "return value1");

    tracks = std::make_unique<ParamGroup_cls>(prefix_ + " ColorCurve", 4, std::vector<std::string>{"R", "G", "B", "A"},
                                              PARAM_GROUP_PASTE_REFRESH_FLAGS, true);
    tracks->link.value = false;
    const double width = KeySnapWidth;
    auto putKey = [&](const ColorCurveKey& key) {
        const double values[4] = {key.r, key.g, key.b, key.a};
        for (int c = 0; c < tracks->TrackCount() && c < 4; ++c) {
            PutBuildKey(tracks->tracks[static_cast<std::size_t>(c)], key.position, values[c], width);
        }
    };
    if (keyCount > 0 && keys != nullptr) {
        for (int k = 0; k < keyCount; ++k) putKey(keys[k]);
    } else {
        putKey(ColorCurveKey{0.0, 0.0, 1.0, 0.0, 1.0});
        putKey(ColorCurveKey{1.0, 1.0, 0.0, 0.0, 1.0});
    }
    for (Parameter_cls& track : tracks->tracks) track.UpdateAutoSlopes();
}

ColorCurve_cls::~ColorCurve_cls() = default;

void ColorCurve_cls::EvalScaleExpression(float& min, float& max, std::int32_t frame, double nt, double time) {
    if (ScalingType.value == 0) {
        min = ScalingMin.value;
        max = ScalingMax.value;
        return;
    }
    LuaBase_cls lua;
    if (lua.CompileScript(ScaleExpression.valueText, "nt, frame, time", nullptr) != 0) {
        if (lua.State() != nullptr) LogLuaError(lua.State(), label_);
        return;
    }
    lua_State* L = lua.State();
    lua_getglobal(L, "script");
    lua_pushnumber(L, nt);
    lua_pushnumber(L, static_cast<lua_Number>(frame));
    lua_pushnumber(L, time);
    if (lua_pcall(L, 3, 2, 0) != LUA_OK) {
        LogLuaError(L, label_);
        return;
    }
    min = static_cast<float>(lua_tonumberx(L, -2, nullptr));
    max = static_cast<float>(lua_tonumberx(L, -1, nullptr));
    lua_settop(L, 0);
}

void ColorCurve_cls::UpdateScaleRange(std::int32_t frame, double nt) {
    float min = 0.0f, max = 1.0f;
    EvalScaleExpression(min, max, frame, nt, -1.0);
    scaleMinimum = min;
    scaleRange = max - min;
    if (scaleRange == 0.0f) {
        scaleRange = 1.0f;
        ScalingMax.value = min + 1.0f;
    }
}

void ColorCurve_cls::EvaluateAt(float rgba[4], double position) const {
    tracks->EvaluateRGBA(rgba, position, WrapType.value == 1);
}

void ColorCurve_cls::GetColor(float rgba[4], float value) const {
    if (!UseColorCurve.value) {
        for (int c = 0; c < 4; ++c) rgba[c] = ConstantColor.values[c];
        return;
    }
    const float t = (value - scaleMinimum) / scaleRange;
    EvaluateAt(rgba, static_cast<double>(t));
}

namespace {

// GetColor and EvaluateAt over prepared tracks, in the same operations.
class PreparedColorCurve final : public FrameColorLookup {
public:
    explicit PreparedColorCurve(const ColorCurve_cls& curve)
        : on_(curve.UseColorCurve.value),
          wrap_(curve.WrapType.value == 1),
          scaleMinimum_(curve.scaleMinimum),
          scaleRange_(curve.scaleRange),
          tracks_(curve.tracks->tracks) {
        for (int c = 0; c < 4; ++c) constant_[c] = curve.ConstantColor.values[c];
    }

    void GetColor(float rgba[4], float value) const override {
        if (!on_) {
            for (int c = 0; c < 4; ++c) rgba[c] = constant_[c];
            return;
        }
        const float t = (value - scaleMinimum_) / scaleRange_;
        tracks_.Evaluate(rgba, static_cast<double>(t), wrap_);
    }

private:
    bool on_;
    bool wrap_;
    float scaleMinimum_;
    float scaleRange_;
    float constant_[4] = {};
    PreparedRGBA tracks_;
};

}  // namespace

std::unique_ptr<const FrameColorLookup> ColorCurve_cls::PrepareColorLookup() const {
    return std::make_unique<PreparedColorCurve>(*this);
}

std::string ColorCurve_cls::ToText() const { return Group.ItemsText() + tracks->ToText(); }
