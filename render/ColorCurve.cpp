/*
 * Turns numbers into RGBA colours, taken either from one constant colour or from four key tracks,
 * for drawing, byte tables, previews and POV-Ray text. A data value is first mapped to a track
 * position with scaleMinimum and scaleRange, so UpdateScaleRange must run before GetColor or
 * PrepareColorLookup for a changed range to count. The methods that take a position skip that
 * mapping. The depend script is a separate path with its own state per worker slot.
 */
#include "render/ColorCurve.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <lua.h>
}

#include "core/LuaBase.h"
#include "core/LuaOptimize.h"
#include "core/NumberFormat.h"
#include "core/ThreadCount.h"
#include "data/DataSequenceList.h"
#include "params/CurrentTime.h"
#include "params/KeyTiming.h"
#include "params/ParamGroup.h"
#include "params/PreparedTrack.h"
#include "render/ColorCurveEditorRecord.h"

// May be null, which the curve's destructor checks before it uses the pointer.
ColorCurveEditorState* TheColorCurveEditor = nullptr;

namespace {

// A channel into 0..1 for a byte conversion (NaN gives 0): out of range, the conversion
// would be undefined.
float UnitChannel(double value) {
    // Written as a negated test because every comparison with NaN is false; `value <= 0.0` would
    // let NaN through to the last line and return 1.
    if (!(value > 0.0)) return 0.0f;
    return value < 1.0 ? static_cast<float>(value) : 1.0f;
}

// The conversion truncates and does not round: 0.5 becomes 127.5 and then 127.
std::uint8_t ChannelByte(double value) { return static_cast<std::uint8_t>(UnitChannel(value) * 255.0f); }

// Puts a key on a track without an edit-history step (the curve is being built): a key
// within half the snap width replaces it, as the key setter finds it.
void PutBuildKey(Parameter_cls& track, double position, double value, double width) {
    const int near = track.KeyIndexAt(position, width, false);
    if (near >= 0) {
        ParamKey& key = track.keys[static_cast<std::size_t>(near)];
        key.position = position;
        key.value = value;
        return;
    }
    // Appended and then sorted, because the merge in WritePovColorMap takes each track's keys as
    // ascending.
    ParamKey key;
    key.position = position;
    key.value = value;
    track.keys.push_back(key);
    track.SortKeys();
}

}  // namespace

void ColorCurve_cls::PrepareDependExpression(int slot) const {
    dependStates.Prepare(slot, DependExpression.valueText, true);
}

void ColorCurve_cls::EvalDependExpression(int slot, const DependExpressionBlock& block) const {
    dependStates.Evaluate(slot, block, nullptr, false, "Color Depend::");
}

// The three steps must keep this order and use one slot, the block's worker number, so blocks with
// different worker numbers work on different slots.
void ColorCurve_cls::EvaluateDepend(const DependExpressionBlock& block) const {
    PrepareDependExpression(block.worker);
    EvalDependExpression(block.worker, block);
    dependStates.Close(block.worker);
}

// With the curve off or another depend type chosen the answer is false whatever the script says,
// because leftover script text must not count as time dependence. The default script, `return
// value1`, names none of the three and also gives false.
bool ColorCurve_cls::DependsOnTime() const {
    if (!UseColorCurve.value || DependType.value != DEPEND_EXPRESSION) return false;
    const std::string& text = DependExpression.valueText;
    return ScriptUsesName(text, "nt") || ScriptUsesName(text, "frame") || ScriptUsesName(text, "time");
}

ColorCurve_cls::ColorCurve_cls(std::string prefix, std::string label, std::string constantColor, int keyCount,
                               const ColorCurveKey* keys)
    : Group("", true), prefix_(std::move(prefix)), label_(std::move(label)) {
    // The prefix keeps several curves apart in one text: "BGColor" gives "BGColorUseColorCurve=".
    // These names are part of the saved format, so renaming one changes which lines are
    // recognised.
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
    // A positive count with a null pointer also falls back to the two default keys, green at
    // position 0 and red at 1, both opaque.
    if (keyCount > 0 && keys != nullptr) {
        for (int k = 0; k < keyCount; ++k) putKey(keys[k]);
    } else {
        putKey(ColorCurveKey{0.0, 0.0, 1.0, 0.0, 1.0});
        putKey(ColorCurveKey{1.0, 1.0, 0.0, 0.0, 1.0});
    }
    // PutBuildKey does not ask for slopes, so they are worked out once here, when every key is in
    // place.
    for (Parameter_cls& track : tracks->tracks) track.UpdateAutoSlopes();
}

// An editor showing this curve is detached first; otherwise its target would point to a destroyed
// object.
ColorCurve_cls::~ColorCurve_cls() {
    // While the program closes the editor's page may already be gone.
    if (!AppQuitting && TheColorCurveEditor != nullptr && TheColorCurveEditor->target == this) {
        TheColorCurveEditor->SetTarget(nullptr);
    }
}

// Gives the fixed limits for scaling type 0 and otherwise runs the script. When the script fails
// to compile or run, the error is logged and `min` and `max` keep what the caller put in, so
// callers must set them beforehand, as UpdateScaleRange does with 0 and 1.
void ColorCurve_cls::EvalScaleExpression(float& min, float& max, std::int32_t frame, double nt, double time) {
    if (ScalingType.value == 0) {
        min = ScalingMin.value;
        max = ScalingMax.value;
        return;
    }
    // -1 means "take it from the current draw pass", for each argument on its own: frame 12 with
    // nt -1 combines the given frame with the pass's normalized time.
    if (frame == -1) frame = DrawPassTimeValues.frame;
    if (nt == -1.0) nt = DrawPassTimeValues.normalizedTime;
    if (time == -1.0) time = DrawPassTimeValues.dataTime;
    LuaBase_cls lua;
    if (lua.CompileScript(ScaleExpression.valueText, "nt, frame, time", nullptr) != 0) {
        if (lua.State() != nullptr) LogLuaError(lua.State(), label_);
        return;
    }
    lua_State* L = lua.State();
    // The arguments are pushed in the order of the names given to CompileScript; changing one list
    // without the other would swap their meaning.
    lua_getglobal(L, "script");
    lua_pushnumber(L, nt);
    lua_pushnumber(L, static_cast<lua_Number>(frame));
    lua_pushnumber(L, time);
    if (lua_pcall(L, 3, 2, 0) != LUA_OK) {
        LogLuaError(L, label_);
        return;
    }
    // The call asks for exactly two results, so the first is at -2. Lua fills a missing one with
    // nil, which reads as 0: `return 5` gives min 5 and max 0.
    min = static_cast<float>(lua_tonumberx(L, -2, nullptr));
    max = static_cast<float>(lua_tonumberx(L, -1, nullptr));
    lua_settop(L, 0);
}

// Stores the minimum and the width that GetColor uses. A maximum below the minimum is kept and
// turns the curve round: with min 1 and max 0 the width is -1, and the value 0.25 lands at
// position 0.75.
void ColorCurve_cls::UpdateScaleRange(std::int32_t frame, double nt, double time) {
    float min = 0.0f, max = 1.0f;
    EvalScaleExpression(min, max, frame, nt, time);
    scaleMinimum = min;
    scaleRange = max - min;
    // GetColor divides by the width, so an empty range becomes 1 wide: with both limits at 3,
    // value 3 maps to position 0 and 4 to 1.
    if (scaleRange == 0.0f) {
        scaleRange = 1.0f;
        // The stored maximum follows only for fixed limits, since a script does not use it, and
        // only on the GUI thread; other threads leave the setting alone and just use the width of
        // 1.
        if (ScalingType.value == 0 && IsGuiThread()) ScalingMax.value = min + 1.0f;
    }
}

// Reads the tracks without looking at UseColorCurve, so callers have to handle the constant colour
// themselves.
void ColorCurve_cls::EvaluateAt(float rgba[4], double position) const {
    tracks->EvaluateRGBA(rgba, position, WrapType.value == 1);
}

void ColorCurve_cls::ColorAtPosition(float rgba[4], double position) const {
    if (UseColorCurve.value) {
        EvaluateAt(rgba, position);
    } else {
        for (int c = 0; c < 4; ++c) rgba[c] = ConstantColor.values[c];
    }
}

void ColorCurve_cls::GetColor(float rgba[4], float value) const {
    if (!UseColorCurve.value) {
        for (int c = 0; c < 4; ++c) rgba[c] = ConstantColor.values[c];
        return;
    }
    // With minimum 10 and width 20, value 15 gives position 0.25. The arithmetic is done in float
    // and widened afterwards; PreparedColorCurve::ScaledValue repeats it in the same way, and both
    // must change together or their colours drift apart.
    const float t = (value - scaleMinimum) / scaleRange;
    EvaluateAt(rgba, static_cast<double>(t));
}

namespace {

// GetColor and EvaluateAt over prepared tracks, in the same operations.
class PreparedColorCurve final : public FrameColorLookup {
public:
    // The switches, the range and the constant colour are copied here, so a later UpdateScaleRange
    // does not reach a lookup already made; prepare a new one after it.
    explicit PreparedColorCurve(const ColorCurve_cls& curve)
        : on_(curve.UseColorCurve.value),
          wrap_(curve.WrapType.value == 1),
          scaleMinimum_(curve.scaleMinimum),
          scaleRange_(curve.scaleRange),
          tracks_(curve.tracks->tracks) {
        for (int c = 0; c < 4; ++c) constant_[c] = curve.ConstantColor.values[c];
    }

    void GetColor(float rgba[4], float value) const override { ColorOf(rgba, value); }
    void GetColors(float (*rgba)[4], const float* values, std::size_t count) const override {
        if (!on_) {
            for (std::size_t i = 0; i < count; ++i) ColorOf(rgba[i], values[i]);
            return;
        }
        // Positions are gathered in a fixed stack buffer, so no memory is allocated here for them
        // whatever the count: 600 values go through as 256, 256 and 88.
        constexpr std::size_t kBlock = 256;
        double ts[kBlock];
        for (std::size_t first = 0; first < count; first += kBlock) {
            const std::size_t m = std::min(kBlock, count - first);
            for (std::size_t j = 0; j < m; ++j) ts[j] = static_cast<double>(ScaledValue(values[first + j]));
            tracks_.EvaluateMany(rgba + first, ts, m, wrap_);
        }
    }

private:
    void ColorOf(float rgba[4], float value) const {
        if (!on_) {
            for (int c = 0; c < 4; ++c) rgba[c] = constant_[c];
            return;
        }
        tracks_.Evaluate(rgba, static_cast<double>(ScaledValue(value)), wrap_);
    }
    float ScaledValue(float value) const { return (value - scaleMinimum_) / scaleRange_; }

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

// Makes 256 entries of four bytes, R, G, B and A. The entries stand for track positions, so the
// scale range plays no part.
std::unique_ptr<std::uint8_t[]> ColorCurve_cls::MakeColorTable(int mode) const {
    std::unique_ptr<std::uint8_t[]> table(new std::uint8_t[1024]);
    for (int i = 0; i < 256; ++i) {
        std::uint8_t* entry = table.get() + 4 * i;
        float rgba[4];
        if (!UseColorCurve.value) {
            for (int c = 0; c < 3; ++c) entry[c] = ChannelByte(ConstantColor.values[c]);
            // A constant colour is written fully opaque here, although GetColor hands out its
            // stored alpha.
            entry[3] = 255;
            continue;
        }
        // Mode 1 runs the curve down and up again: entry 0 is at position 1, entry 128 at 0 and
        // entry 255 at 0.9921875. Other modes run from 0 to exactly 1.
        const double t = mode == 1 ? std::fabs(i * 0.0078125 - 1.0) : i / 255.0;
        EvaluateAt(rgba, t);
        for (int c = 0; c < 4; ++c) entry[c] = ChannelByte(rgba[c]);
    }
    return table;
}

// Gives the colour as seen on screen, blended over `background` by the curve's alpha. A constant
// colour ignores both its alpha and the background.
DisplayRGB ColorCurve_cls::GetDisplayColour(double t, DisplayRGB background, bool opaque) {
    if (!UseColorCurve.value) {
        return {ChannelByte(ConstantColor.values[0]), ChannelByte(ConstantColor.values[1]),
                ChannelByte(ConstantColor.values[2])};
    }
    std::vector<double> v = tracks->EvaluateTracks(t, 0.0, WrapType.value == 1);
    // Missing channels count as 0, so without an alpha track the blend shows just the background.
    v.resize(4, 0.0);
    if (opaque) return {ChannelByte(v[0]), ChannelByte(v[1]), ChannelByte(v[2])};
    const double a = UnitChannel(v[3]);
    auto over = [a](double c, std::uint8_t b) {
        // Channel 1.0 over background 64 at alpha 0.5 gives (255 - 64) * 0.5 + 64 = 159.5, cut to
        // 159.
        return static_cast<std::uint8_t>(static_cast<int>((UnitChannel(c) * 255.0 - b) * a + b));
    };
    return {over(v[0], background.r), over(v[1], background.g), over(v[2], background.b)};
}

void ColorCurve_cls::DrawGradient(GradientCanvas& canvas, bool withIcon, const PixelRect& rect, int startX,
                                  bool opaque) {
    const int right = rect.x + rect.width;
    int bottom = rect.y + rect.height - 1;
    if (withIcon) {
        const int iconHeight = canvas.IconHeight();
        // Limits the strip to the icon's height: with a rectangle at y 0 of height 20 and an icon
        // 16 high, `bottom` goes from 19 to 15. The upper half then fills rows 1 to 7 and the
        // lower half rows 8 to 14, leaving rows 0 and 15 to the frame.
        if (iconHeight > 0 && iconHeight < bottom) bottom = iconHeight - 1;
    }
    canvas.Clear();
    if (!UseColorCurve.value) {
        const DisplayRGB constant = GetDisplayColour(0.0, DisplayRGB{}, false);
        canvas.DrawRectangle({0, 0, right, bottom + 1}, &constant, true);
        if (withIcon) canvas.DrawIcon(false);
        return;
    }
    const DisplayRGB dark{64, 64, 64}, light{192, 192, 192}, black{0, 0, 0};
    const int half = bottom / 2;
    for (int x = startX; x <= right - 2; ++x) {
        // The loop condition keeps the divisor at 1 or more, so a strip too narrow for a column
        // draws none and never divides by zero.
        const float s = static_cast<float>(static_cast<double>(x - startX) / (right - startX - 1));
        // The gradient limits are track positions and are not passed through the scale range.
        const float value = gradientMinimum + (gradientMaximum - gradientMinimum) * s;
        // A checkerboard of 11 and 9 columns shows through the curve's alpha.
        DisplayRGB upper = black, lower = black;
        if (!opaque) {
            const bool first = x % 20 <= 10;
            upper = first ? dark : light;
            lower = first ? light : dark;
        }
        const DisplayRGB upperColour = GetDisplayColour(value, upper, opaque);
        canvas.DrawRectangle({x, 1, 1, half}, &upperColour, false);
        const DisplayRGB lowerColour = GetDisplayColour(value, lower, opaque);
        canvas.DrawRectangle({x, half + 1, 1, half}, &lowerColour, false);
    }
    // Drawn after the columns so that they cannot paint over the frame.
    canvas.DrawRectangle({0, 0, right, bottom + 1}, nullptr, true);
    if (withIcon) canvas.DrawIcon(true);
}

// Writes one map entry for each distinct key position. With the curve off the positions still come
// from the tracks, and each entry carries the constant colour.
void ColorCurve_cls::WritePovColorMap(std::string& out, std::string indent, bool filterAlpha, float alphaScale,
                                      bool clrMod) const {
    out += indent + "color_map{\n";
    // The key positions of the four tracks merged in ascending order; on equal positions
    // the earlier track is taken first, and a position is written once. An exhausted track
    // takes no further part, whatever positions the others hold (a key read from a file
    // may lie anywhere), so every step consumes one key and the merge ends.
    std::size_t next[4] = {0, 0, 0, 0};
    const int trackCount = std::min(4, tracks->TrackCount());
    double last = -1.0;
    for (;;) {
        int winner = -1;
        double position = 0.0;
        for (int c = 0; c < trackCount; ++c) {
            const std::vector<ParamKey>& keys = tracks->tracks[static_cast<std::size_t>(c)].keys;
            if (next[c] >= keys.size()) continue;
            const double candidate = keys[next[c]].position;
            if (winner < 0 || candidate < position) {
                winner = c;
                position = candidate;
            }
        }
        if (winner < 0) break;
        ++next[winner];
        // With keys at 0 and 1 on one track and at 0, 0.5 and 1 on another, five keys are consumed
        // and three entries written.
        if (position == last) continue;
        last = position;
        float rgba[4];
        if (UseColorCurve.value) {
            EvaluateAt(rgba, static_cast<double>(static_cast<float>(position)));
        } else {
            for (int c = 0; c < 4; ++c) rgba[c] = ConstantColor.values[c];
        }
        rgba[3] *= alphaScale;
        out += indent + "\t[" + numfmt::Format("%g", position) + " " + PovColor(rgba, 3, true, filterAlpha);
        // Only the name is written, so the POV-Ray scene has to declare clrMod before this map.
        if (clrMod) out += "*clrMod";
        out += "]\n";
    }
    out += indent + "}\n";
}

// Items come before tracks, the order in which ReadCurve in CanvasSettings.cpp offers a line to
// them.
std::string ColorCurve_cls::ToText() const { return Group.ItemsText() + tracks->ToText(); }
