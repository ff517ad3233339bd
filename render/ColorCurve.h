#pragma once
// A colour curve: the transfer function from a scalar to RGBA. Off, it gives one constant
// colour; on, the scalar is mapped onto [0, 1] by the scale range and read from four
// key-framed tracks R, G, B and A. It also records which particle quantity feeds it.
//
// This holds what the frame colours need: the nine items with their keys, the colour
// tracks, the scale range (numeric, or a Lua expression of the time), the value lookup and
// the text form. The rendering side adds the colour table, the gradient painter, the
// POV-Ray colour map, the editor hook and the per-worker Lua states of the depend
// expression; until then a depend expression is evaluated through `dependEvaluator`.
//
// Threads: GetColor only reads the tracks and may run on workers while nothing edits the
// curve; EvalScaleExpression and UpdateScaleRange belong to one thread at a time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemArray.h"
#include "core/ConfItemGroup.h"
#include "data/FrameAttributes.h"

class ParamGroup_cls;

// One initial key: position, then R, G, B, A.
struct ColorCurveKey {
    double position = 0.0;
    double r = 0.0, g = 0.0, b = 0.0, a = 0.0;
};

class ColorCurve_cls final : public FrameCurve {
public:
    // Registers the nine items (each key is `prefix` + the item's key) with their defaults,
    // `constantColor` being the default of "ConstantColor=", and keys the tracks: the given
    // keys, or opaque green at 0 and opaque red at 1 when there are none. The curve is off.
    ColorCurve_cls(std::string prefix, std::string label, std::string constantColor, int keyCount = 0,
                   const ColorCurveKey* keys = nullptr);
    ~ColorCurve_cls();
    ColorCurve_cls(const ColorCurve_cls&) = delete;
    ColorCurve_cls& operator=(const ColorCurve_cls&) = delete;

    // The value range at a time: ScalingMin/ScalingMax, or the two results of
    // "function script(nt, frame, time)" around ScaleExpression. On a Lua error the values
    // passed in stay and the error is logged with the label. -1 arguments stand for the
    // drawing pass's values, which the rendering side publishes; here they pass as given.
    void EvalScaleExpression(float& min, float& max, std::int32_t frame, double nt, double time);
    // Scale minimum and range from EvalScaleExpression (0 and 1 kept on failure); an empty
    // range becomes 1 and ScalingMax is rewritten as the minimum + 1.
    void UpdateScaleRange(std::int32_t frame, double nt) override;

    // The colour of a value: ConstantColor when off, else the tracks at
    // (value - scale minimum) / scale range, wrapped into [0, 1) with "Repeat".
    void GetColor(float rgba[4], float value) const override;
    // The tracks at a normalised position (wrapped with "Repeat"); only reads.
    void EvaluateAt(float rgba[4], double position) const;
    // GetColor with the tracks' segments prepared once (params/PreparedTrack.h).
    std::unique_ptr<const FrameColorLookup> PrepareColorLookup() const override;

    bool InUse() const override { return UseColorCurve.value; }
    std::uint32_t Depend() const override { return DependType.value; }
    bool CanEvaluateDepend() const override { return static_cast<bool>(GetDependEvaluator()); }
    void EvaluateDepend(const DependExpressionBlock& block) const override;

    // The item lines followed by the colour tracks' group text.
    std::string ToText() const;

    const std::string& Prefix() const { return prefix_; }
    const std::string& Label() const { return label_; }

    ConfItemGroup Group;
    ConfItemBOOL_cls UseColorCurve;
    ConfItemFLOATARRAY_cls ConstantColor;
    ConfItemFLOAT_cls ScalingMin;
    ConfItemFLOAT_cls ScalingMax;
    ConfItemUINT_cls WrapType;
    ConfItemUINT_cls DependType;
    ConfItemUINT_cls ScalingType;
    ConfItemSTR_cls ScaleExpression;
    ConfItemSTR_cls DependExpression;

    float scaleMinimum = 0.0f;
    float scaleRange = 1.0f;  // never 0
    std::unique_ptr<ParamGroup_cls> tracks;

    // Evaluates DependExpression over a block (one worker's Lua state); installed by the
    // scripting side. Without it a frame leaves the depend values at 0 and logs once.
    using DependEvaluator = std::function<void(const ColorCurve_cls& curve, const DependExpressionBlock& block)>;
    static DependEvaluator SetDependEvaluator(DependEvaluator evaluator);
    static const DependEvaluator& GetDependEvaluator();

private:
    std::string prefix_;
    std::string label_;
};
