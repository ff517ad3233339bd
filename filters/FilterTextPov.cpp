// The Text filter's POV-Ray text: every label a union of text objects in the TrueType file
// of the filter's font, with its background box and rim, placed like the view's label.
#include <string>
#include <vector>

#include "core/FontCatalog.h"
#include "core/PovText.h"
#include "core/TextUtil.h"
#include "filters/FilterText.h"
#include "filters/FilterKind.h"
#include "params/ParamGroup.h"
#include "viewmodel/Pose.h"

namespace {

// The font POV-Ray itself ships, for a catalogue without any font.
constexpr const char* kPovFallbackFont = "timrom.ttf";

// Splits at each "\n" and keeps empty lines, so a blank line still takes up its height in the
// output. "a\n\nb" gives "a", "", "b", and an empty text gives one empty line. The count is
// therefore at least 1 and equals the number of "\n" characters + 1, which the layout in WritePov
// multiplies by.
std::vector<std::string> LabelLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (true) {
        const std::size_t end = text.find('\n', from);
        lines.push_back(TrimRight(text.substr(from, end == std::string::npos ? std::string::npos : end - from)));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return lines;
}

}  // namespace

std::string FilterText_cls::PovName() const { return PovIdentifier(data->EnglishName()); }

std::string FilterText_cls::PovFontFile() const {
    const TextFontFace font = ParseTextFontDesc(TextData()->TextFontDesc.valueText);
    const std::string file = FontCatalog::Lookup(font.face, font.bold, font.italic);
    return file.empty() ? kPovFallbackFont : file;
}

void FilterText_cls::WritePovTextureDeclaration(std::string& out, const std::string& name, const float rgba[4],
                                                const std::string& reflection, const std::string& transform) const {
    // The pigment is declared before the texture because POV-Ray must know an identifier before it
    // is used. With diffuse and specular at 0 the image glows by its emission alone, tinted by the
    // first three components of rgba; the alpha is not written.
    out += "#declare " + name + "_PIGMENT=pigment{";
    AppendPovImageMap(out, TextData()->texture.TexFormat0.ToOpen(), true, false, 0, 1.0f);
    out += "}\n";
    out += "#declare " + name + "_TEXTURE=\n";
    out += "texture {\n";
    out += "\tpigment {" + name + "_PIGMENT}\n";
    out += "\t" + PovVector3f("finish { emission", rgba[0], rgba[1], rgba[2], 8) + " diffuse 0 specular 0 " +
           reflection + "}\n";
    out += "\t" + transform + "\n";
    out += "}\n";
}

void FilterText_cls::WritePovBackgroundDeclaration(std::string& out, const float rgba[4]) const {
    // POV-Ray lays an image map over the unit square from 0 to 1, while the panel box in WritePov
    // spans -0.5 to 0.5. Moving the texture by -0.5 centres the image on the box.
    WritePovTextureDeclaration(out, PovName(), rgba, TextData()->texture.WritePovReflection(false),
                               "translate<-0.5, -0.5, -0.5>");
}

void FilterText_cls::WritePovLayerTexture(std::string& out, int layer) const {
    const FilterTextData_cls& text = *TextData();
    out += "\t\ttexture{\n";
    // This only names the texture, so WritePov must have written the declaration under the same
    // PovName before the first label. Both places test for "NONE" and have to keep agreeing.
    if (layer == 1 && text.texture.TexFormat0.valueText != "NONE") {
        out += "\t\t\t" + PovName() + "_TEXTURE";
        out += "\t\t}\n";
        return;
    }
    float rgba[4];
    text.LayerColor(layer, rgba);
    rgba[3] = 1.0f;
    AppendPovPigmentFinish(out, rgba, 2, "");
}

// Each label is laid out around the origin in units of one line height, then scaled, then moved to
// its place by the matrix. Keep that order: scaling after the placement would also scale the
// label's distance from the origin. The function is not const because placing a label changes the
// filter's own pose for a moment.
void FilterText_cls::WritePov(std::string& out, double t, bool shiftedCopy, const Pose& camera) {
    FilterTextData_cls& text = *TextData();
    if (shiftedCopy || !text.FilterValid.value) return;
    const std::vector<double> scale = text.scaleGroup ? text.scaleGroup->GetValues(t) : std::vector<double>{1, 1, 1};
    if (scale.size() < 3 || scale[0] == 0 || scale[1] == 0 || scale[2] == 0) return;
    const std::string font = PovString(PovFontFile());
    const bool image = text.texture.TexFormat0.valueText != "NONE";
    // Written once ahead of the loop, since every label's panel refers to the same declaration.
    if (text.PaintBG.value && image) {
        float background[4];
        text.LayerColor(1, background);
        WritePovBackgroundDeclaration(out, background);
    }
    for (const TextLabel& label : labels) {
        // The size is 0 until a label's texture has been rendered, so the textures must exist
        // before the export or the label is left out. The test also keeps the aspect below from
        // dividing by 0.
        if (label.width <= 0 || label.height <= 0) continue;
        const std::vector<std::string> lines = LabelLines(label.text);
        const float count = static_cast<float>(lines.size());
        const float aspect = static_cast<float>(label.width) / static_cast<float>(label.height);
        const float u = label.descentRatio;
        out += "union {\n";
        out += "\tunion {\n";
        for (std::size_t k = 0; k < lines.size(); ++k) {
            // Line k has its baseline at u - k, and shrinking the glyphs by 1 - u leaves room for
            // the descent within the line's unit of height. With one line and u = 0.2 the baseline
            // is at 0.2, and the translate after the loop lowers it by 0.5 to -0.3, so the line
            // fills -0.5 to 0.5.
            out += "\ttext { ttf " + font + " " + PovString(lines[k]) + " 0.01, 0 scale " + PovFloat(1.0f - u, 4) +
                   " translate <0," + PovFloat(u - static_cast<float>(k), 4) + ",0>}\n";
        }
        WritePovLayerTexture(out, 0);
        // Centres the block. The aspect is that of the whole label, so its width is aspect *
        // count: a texture of 200 x 100 pixels with two lines gives 2 * 2 = 4 units, starting at x
        // = -2.
        out += "\t\t" + PovVector3f("translate ", -0.5f * aspect * count, count * 0.5f - 1.0f, 0.0f, 4) + "\n";
        out += "\t}\n";
        const float v = text.PaintScaleX.value * aspect;
        const float panelScale[3] = {v * count, count * text.PaintScaleY.value, 1.0f};
        // The panel box is one unit high where the view's quad is two: its offset, given in
        // half label heights, is halved to move it as far as in the view.
        const std::string move = PovVector3f("", 0.0f, 0.5f * text.PaintOffsetY.value, 0.0f, 4);
        const std::string scaled = PovVector3f("", panelScale[0], panelScale[1], panelScale[2], 4);
        if (text.PaintBG.value) {
            // Panel, rim and text have depth ranges of their own: -0.002 to -0.001, -0.001 to 0,
            // and from 0 upwards. The z scale of the panel stays 1 so that these ranges remain
            // apart.
            out += "\tbox { <-0.5,-0.5,-0.002>, <0.5,0.5,-0.001>\n";
            WritePovLayerTexture(out, 1);
            // The move comes before the scale and so grows with the panel. An offset of 1 on a
            // two-line label with PaintScaleY 1 is written as 0.5 and becomes 1 unit, half the
            // label's height of 2.
            out += "\t\ttranslate " + move + "\n";
            out += "\t\tscale " + scaled + "\n";
            out += "\t}\n";
        }
        if (text.PaintRim.value && v != 0 && text.PaintScaleY.value != 0) {
            // Makes the rim equally thick on all sides after the uneven scale below. With v = 4,
            // PaintScaleY 1 and one line, the inset is 0.00625, which the x scale of 4 turns into
            // 0.025, the same as at top and bottom. The test above keeps both divisions from
            // having a zero divisor.
            const float inset = 0.025f / (v / text.PaintScaleY.value);
            out += "\tdifference {\n";
            out += "\t\tbox { <-0.5,-0.5,-0.001>, <0.5,0.5,0> }\n";
            // The inner box reaches 0.001 beyond the outer one at front and back, so the
            // difference cuts a clear hole with no coinciding faces.
            out += "\t\tbox { " + PovVector3f("", inset - 0.5f, -0.475f, -0.002f, 8) + "," +
                   PovVector3f("", 0.5f - inset, 0.475f, 0.001f, 8) + "}\n";
            out += "\t\ttranslate " + move + "\n";
            out += "\t\tscale " + scaled + "\n";
            WritePovLayerTexture(out, 2);
            out += "\t}\n";
        }
        out += "\t" + PovVector3d("scale ", label.sx * scale[0], label.sy * scale[1], label.sz * scale[2]) + "\n";
        // The offset is added to the shared pose, so the matrix must be written between these two
        // calls. Without the second call the next label's offset would add to this one's.
        PlaceLabelPose(label, camera);
        text.WritePovMatrix(out);
        UnplaceLabelPose(label);
        if (!text.TextCastShadow.value) out += "\tno_shadow\n";
        out += "}\n";
    }
}

void WriteTextPovObjects(FilterBase_cls& filter, std::string& out, const FilterPovObjectsRequest& request) {
    // The cast is unchecked: this may only be called for a Text filter, and the request must carry
    // a camera.
    static_cast<FilterText_cls&>(filter).WritePov(out, request.time, request.shifted, *request.camera);
}
