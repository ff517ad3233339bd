// The Stick filter as POV-Ray text: its cylinder macro and the engine's lines of sticks.
#include <string>

#include "core/NumberFormat.h"
#include "core/PovText.h"
#include "core/TextPieces.h"
#include "filters/FilterKind.h"
#include "filters/FilterStick.h"
#include "render/ColorCurve.h"

// Returns the macro text and also resets the pair list's povFormFlag, so a call changes state and
// should come before the sticks are written.
std::string FilterStick_cls::WritePov(const std::string& suffix) {
    FilterStickData_cls& stick = *StickData();
    const std::string reflection = stick.texture.WritePovReflection(false);
    const std::string normal = stick.texture.WritePovNormal(1);
    stick.sticks->povFormFlag = 0;
    MaterialColors colors;
    stick.GetMaterialColors(colors, stick.texture);
    std::string text = "#macro CY" + suffix + "(VPos0,VPos1,FilterAlpha)\n";
    // "open" leaves off the cylinder's end caps.
    text += "cylinder{ VPos0,VPos1," + numfmt::Float(stick.StickRadius.value) + " open\n";
    AppendPovTexture(text, "\t", ThePovTextOptions().FastColoring() ? 1 : 0, colors, 0.024336f, normal, reflection, "",
                     "", true, false);
    stick.texture.WritePovInterior(text);
    // Object modifiers such as this must stand before the closing brace of the cylinder.
    if (stick.texture.CastShadow.value == 0) text += "\tno_shadow\n";
    text += "}\n#end\n\n";
    return text;
}

void WriteStickPovSticks(FilterBase_cls& filter, TextPieces& text, const SnapFrame_cls* frame, const SortKey* drawList,
                         std::int32_t drawCount, const std::string& suffix) {
    // The cast is unchecked: the filter must be of the Stick kind, which holds when called through
    // StickKindJobs' row.
    auto& stick = static_cast<FilterStick_cls&>(filter);
    // The macro goes first, since POV-Ray must know it before the stick lines call it; both get
    // the same suffix.
    text += stick.WritePov(suffix);
    stick.StickData()->sticks->WritePovSticks(text, FilterStick_cls::FrameInput(frame, drawList, drawCount), suffix);
}
