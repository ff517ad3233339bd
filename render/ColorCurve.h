#pragma once
// A colour curve: the transfer function from a scalar to RGBA. Off, it gives one constant
// colour; on, the scalar is mapped onto [0, 1] by the scale range and read from four
// key-framed tracks R, G, B and A. It also records which particle quantity feeds it.
//
// Besides the value lookup it gives a 256-entry byte colour table, the colours a painter
// shows, the gradient a painter paints (through GradientCanvas, which render/gui gives over a
// window's device context), a POV-Ray colour_map and its text form.
//
// Threads: GetColor and MakeColorTable only read the tracks and may run on workers while
// nothing edits the curve; EvalScaleExpression and UpdateScaleRange belong to one thread
// at a time; GetDisplayColour and DrawGradient store the tracks' current values and run on
// the GUI thread. Depend-expression worker i uses only slot i of the expression states.
#include <cstdint>
#include <memory>
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemArray.h"
#include "core/ConfItemGroup.h"
#include "core/PovText.h"
#include "data/FrameAttributes.h"
#include "render/ParticleExprStates.h"

class ParamGroup_cls;

// A colour as a painter shows it, 0..255 a channel.
struct DisplayRGB {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const DisplayRGB& other) const { return r == other.r && g == other.g && b == other.b; }
};

// A rectangle in pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// What DrawGradient paints on: a device context, seen through the few calls a gradient makes.
class GradientCanvas {
public:
    virtual void Clear() = 0;
    // A rectangle filled with `fill` (null: hollow), with a one-pixel black outline or none.
    virtual void DrawRectangle(const PixelRect& rect, const DisplayRGB* fill, bool outline) = 0;
    // The icon of a curve that is on (or off), at the top left corner.
    virtual void DrawIcon(bool curveOn) = 0;
    // The height of the icons (0: none).
    virtual int IconHeight() const = 0;

protected:
    ~GradientCanvas() = default;
};

// One initial key: position, then R, G, B, A.
struct ColorCurveKey {
    double position = 0.0;
    double r = 0.0, g = 0.0, b = 0.0, a = 0.0;
};

class ColorCurve_cls final : public PovSerialize_cls, public FrameCurve {
public:
    // Registers the nine items (each key is `prefix` + the item's key) with their defaults,
    // `constantColor` being the default of "ConstantColor=", and keys the tracks: the given
    // keys, or opaque green at 0 and opaque red at 1 when there are none. The curve is off.
    ColorCurve_cls(std::string prefix, std::string label, std::string constantColor, int keyCount = 0,
                   const ColorCurveKey* keys = nullptr);
    // Unless the program is closing, an editor showing this curve is pointed at none.
    ~ColorCurve_cls();
    ColorCurve_cls(const ColorCurve_cls&) = delete;
    ColorCurve_cls& operator=(const ColorCurve_cls&) = delete;

    // The value range at a time: ScalingMin/ScalingMax, or the two results of
    // "function script(nt, frame, time)" around ScaleExpression. On a Lua error the values
    // passed in stay and the error is logged with the label. -1 arguments stand for the
    // drawing pass's values, which the view publishes (DrawPassTimeValues).
    void EvalScaleExpression(float& min, float& max, std::int32_t frame, double nt, double time);
    // Scale minimum and range from EvalScaleExpression (0 and 1 kept on failure). An empty
    // range is drawn as a range of 1. Under Numeric scaling on the GUI thread ScalingMax is
    // also rewritten as the minimum + 1, so the page shows the range drawn; an expression's
    // text is never touched, and a frame built ahead on its own thread writes no setting.
    // -1 arguments stand for the drawing pass's values, as above.
    void UpdateScaleRange(std::int32_t frame, double nt, double time) override;

    // The colour of a value: ConstantColor when off, else the tracks at
    // (value - scale minimum) / scale range, wrapped into [0, 1) with "Repeat".
    void GetColor(float rgba[4], float value) const override;
    // The tracks at a normalised position (wrapped with "Repeat"); only reads.
    void EvaluateAt(float rgba[4], double position) const;
    // ConstantColor when off, else EvaluateAt: the colour along a line or trail.
    void ColorAtPosition(float rgba[4], double position) const;
    // GetColor with the tracks' segments prepared once (params/PreparedTrack.h).
    std::unique_ptr<const FrameColorLookup> PrepareColorLookup() const override;

    bool InUse() const override { return UseColorCurve.value; }
    std::uint32_t Depend() const override { return DependType.value; }
    // Prepare, evaluate and close the block's worker slot.
    void EvaluateDepend(const DependExpressionBlock& block) const override;

    // DependExpression into the worker's slot, with the current frame's read functions.
    void PrepareDependExpression(int slot) const;
    // The slot's script over the block; results stored unclamped. A failure is logged
    // with "Color Depend::" and leaves the rest of the block as it was.
    void EvalDependExpression(int slot, const DependExpressionBlock& block) const;

    // On, fed by DependExpression, and that expression names "nt", "frame" or "time".
    bool DependsOnTime() const;

    // 256 entries of R, G, B, A bytes: the constant colour (alpha 255) when off; else the
    // tracks at i / 255 (mode 0) or at |i / 128 - 1| (mode 1, symmetric about the middle;
    // any other mode reads as 0). Channels are clamped into 0..1 first.
    std::unique_ptr<std::uint8_t[]> MakeColorTable(int mode) const;
    // The colour at normalised position t for painting: the tracks (evaluated as the
    // current values) or the constant colour; unless opaque, the tracks' colour is laid
    // over the background by its alpha. Channels are clamped into 0..1 first.
    DisplayRGB GetDisplayColour(double t, DisplayRGB background, bool opaque);
    // Paints the curve over [gradientMinimum, gradientMaximum] into rect on the canvas, from
    // column startX; a checkerboard shows through the alpha unless opaque.
    void DrawGradient(GradientCanvas& canvas, bool withIcon, const PixelRect& rect, int startX, bool opaque);
    // Appends a POV-Ray color_map: one entry per distinct key position of the four tracks.
    void WritePovColorMap(std::string& out, std::string indent, bool filterAlpha, float alphaScale, bool clrMod) const;

    // The item lines followed by the colour tracks' group text.
    std::string ToText() const;

    const std::string& Prefix() const { return prefix_; }
    const std::string& Label() const { return label_; }
    // Owners that are renamed (filters) relabel their curves.
    void SetLabel(std::string label) { label_ = std::move(label); }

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

    // The value range DrawGradient paints; painters set it around one call.
    float gradientMinimum = 0.0f;
    float gradientMaximum = 1.0f;

    // The depend expression's per-worker states (used by const evaluations).
    mutable ParticleExprStates dependStates{this};

private:
    std::string prefix_;
    std::string label_;
};
