// The Text filter in OpenGL: a texture per label rendered with the filter's font, drawn as
// a quad in the label's frame with its background panel and rim, once per exposure pass.
#include "filters/gui/FilterTextGL.h"

#include <GL/gl.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>

#include "core/CommandPost.h"
#include "core/FileUtil.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterText.h"
#include "filters/gui/FilterKindGUI.h"
#include "params/TimeLine.h"
#include "view/GLProcAddress.h"
#include "view/GLTexture.h"
#include "view/ShaderCtrl.h"
#include "view/ShaderSelect.h"
#include "viewmodel/Pose.h"

namespace {

// A label texture is never larger than this on a side, nor than this many pixels: a list
// of thousands of lines or a line of 10^5 characters is drawn smaller, not refused.
constexpr int kMaxLabelEdge = 8192;
// The product is 8388608 pixels, so a label 8192 wide may be at most 1024 high. It is a double
// because it is compared with sizes computed as doubles, which may exceed the int range.
constexpr double kMaxLabelPixels = 8.0 * 1024 * 1024;
constexpr float kLabelClipThreshold = 0.3f;

// The font of a description; one the toolkit cannot read gives the default GUI face at
// 24 points (older projects name a Windows face with its code page).
wxFont LabelFont(const std::string& description) {
    wxFont font;
    if (!description.empty()) font.SetNativeFontInfoUserDesc(wxString::FromUTF8(description));
    // An empty description leaves the font invalid, so it takes the same fallback as one that
    // cannot be read.
    if (!font.IsOk() || font.GetPointSize() <= 0) {
        font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        font.SetPointSize(24);
    }
    return font;
}

// The largest texture side the context takes, at most kMaxLabelEdge.
int LabelEdgeLimit() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    // The size stays 0 if the query gives nothing, and 1024 is then used instead.
    if (size <= 0) size = 1024;
    return std::min<int>(size, kMaxLabelEdge);
}

// A label's lines measured in pieces: the toolkit's text measures overflow on a line of
// about 10^5 characters, pieces of a thousand never do.
constexpr std::size_t kPieceLength = 1000;

// Positions are in unscaled pixels. lines and offsets run in parallel: offsets[k][p] is the left
// edge of lines[k][p]. An empty line has no pieces but keeps its entry, so it still takes up one
// line height.
struct LabelLayout {
    std::vector<std::vector<wxString>> lines;  // the pieces of every line
    std::vector<std::vector<double>> offsets;  // where each piece starts
    double width = 0;
    double lineHeight = 0;
    double descent = 0;
};

// Splits the text at line breaks and measures each line piece by piece; the width is that of the
// widest line. The font must already be set on dc. Empty text gives one empty line, and "A\nB\n"
// gives three lines, the last one empty.
LabelLayout MeasureLabel(wxDC& dc, const wxString& text) {
    LabelLayout layout;
    wxCoord w = 0, h = 0, descent = 0;
    // One letter sets the height and descent for all lines, so the spacing does not depend on
    // their content.
    dc.GetTextExtent("W", &w, &h, &descent);
    layout.lineHeight = h;
    layout.descent = descent;
    std::size_t from = 0;
    while (true) {
        const std::size_t end = text.find('\n', from);
        const wxString line = text.Mid(from, end == wxString::npos ? wxString::npos : end - from);
        std::vector<wxString> pieces;
        std::vector<double> offsets;
        double x = 0;
        // A line of 2500 characters becomes pieces of 1000, 1000 and 500, the third starting at
        // the summed widths of the first two.
        for (std::size_t at = 0; at < line.length(); at += kPieceLength) {
            pieces.push_back(line.Mid(at, kPieceLength));
            offsets.push_back(x);
            dc.GetTextExtent(pieces.back(), &w, &h);
            x += w;
        }
        layout.width = std::max(layout.width, x);
        layout.lines.push_back(std::move(pieces));
        layout.offsets.push_back(std::move(offsets));
        if (end == wxString::npos) break;
        from = end + 1;
    }
    return layout;
}

// The lines from the top left, one line height apart.
void DrawLabelLines(wxDC& dc, const LabelLayout& layout) {
    // Needs the same font that the layout was measured with, otherwise the pieces overlap or leave
    // gaps. With a line height of 20, the third line starts at y = 40.
    for (std::size_t k = 0; k < layout.lines.size(); ++k) {
        const double y = layout.lineHeight * static_cast<double>(k);
        for (std::size_t p = 0; p < layout.lines[k].size(); ++p) {
            dc.DrawText(layout.lines[k][p], static_cast<wxCoord>(layout.offsets[k][p]), static_cast<wxCoord>(y));
        }
    }
}

// A quad from -1 to 1 on both axes, sized by the current matrix. Texture row 0 goes to the top
// edge, y = 1.
void LabelQuad(float z, bool textured) {
    glBegin(GL_QUADS);
    if (textured) glTexCoord2f(0, 0);
    glVertex3f(-1, 1, z);
    if (textured) glTexCoord2f(0, 1);
    glVertex3f(-1, -1, z);
    if (textured) glTexCoord2f(1, 1);
    glVertex3f(1, -1, z);
    if (textured) glTexCoord2f(1, 0);
    glVertex3f(1, 1, z);
    glEnd();
}

// Emits only the four corners, so it has to be called between glBegin(GL_QUADS) and glEnd.
void RimBand(float x0, float y0, float x1, float y1) {
    glVertex3f(x0, y1, 0);
    glVertex3f(x0, y0, 0);
    glVertex3f(x1, y0, 0);
    glVertex3f(x1, y1, 0);
}

void SetBlendForPass(int pass) {
    // The first pass covers the background in proportion to its alpha; later passes add light on
    // top of it.
    glBlendFunc(GL_SRC_ALPHA, pass == 0 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
}

}  // namespace

bool FilterTextGL::Draw(FilterDrawPass pass, const FilterDrawContext& context) {
    if (pass == FilterDrawPass::Handle) {
        const FilterData_cls& data = *filter.GetData();
        // The pass counts as handled even when the eye is off and nothing is drawn.
        if (data.rootGroup && data.rootGroup->eye) DrawHandle();
        return true;
    }
    if (pass == FilterDrawPass::Labels) {
        // Without a pose in the context, a default one stands in for the camera.
        DrawLabels(context.shiftedCopy, context.pose ? *context.pose : Pose(), context.exposureLevel);
        return true;
    }
    return false;
}

void FilterTextGL::UpdateTextures() {
    // A drawing made after the labels were built has no textures of them yet.
    if (filter.NeedsRebuild() || labelTextures.size() != filter.labels.size()) RebuildTextures();
}

// Builds the filter's labels anew and renders one texture for each, index for index. labels is a
// reference, so it shows the new list after BuildLabels(). The filter is marked built only if
// every texture has a name; one failure makes the next UpdateTextures() redo them all.
void FilterTextGL::RebuildTextures() {
    std::vector<TextLabel>& labels = filter.labels;
    const wxFont font = LabelFont(filter.TextData()->TextFontDesc.valueText);
    labelTextures.clear();
    filter.BuildLabels();
    labelTextures.resize(labels.size());
    const int limit = LabelEdgeLimit();
    bool made = true;
    bool reduced = false;
    wxBitmap measureBitmap(1, 1);
    wxMemoryDC measure(measureBitmap);
    measure.SetFont(font);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        TextLabel& label = labels[i];
        GLTexture& texture = labelTextures[i];
        const LabelLayout layout = MeasureLabel(measure, wxString::FromUTF8(label.text));
        // Empty text measures zero wide; the minimum of 1 keeps the divisions below defined.
        const double width = std::max(layout.width, 1.0);
        const double height = std::max(layout.lineHeight * static_cast<double>(layout.lines.size()), 1.0);
        // The smallest factor wins, and 1.0 stops small labels from being enlarged. With a limit
        // of 8192, a 20000 by 30 label gets 8192 / 20000 = 0.4096, which makes its texture about
        // 8192 by 12.
        const double scale = std::min({1.0, limit / width, limit / height, std::sqrt(kMaxLabelPixels / (width * height))});
        reduced = reduced || scale < 1.0;
        const int textureWidth = std::max(1, static_cast<int>(width * scale));
        const int textureHeight = std::max(1, static_cast<int>(height * scale));
        wxMemoryDC& dc = texture.BeginDrawing(textureWidth, textureHeight);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        // The layout is in unscaled pixels, so the DC shrinks the drawing to fit a reduced
        // texture.
        dc.SetUserScale(scale, scale);
        dc.SetTextForeground(*wxWHITE);
        dc.SetFont(font);
        DrawLabelLines(dc, layout);
        texture.FinishDrawing(true);
        // The unscaled size is stored, so the label's aspect does not suffer from rounding in the
        // texture size. The cap at 2e9 keeps the conversion within int.
        label.width = static_cast<int>(std::min(width, 2e9));
        label.height = static_cast<int>(std::min(height, 2e9));
        label.descentRatio = layout.lineHeight > 0 ? static_cast<float>(layout.descent / layout.lineHeight) : 0.0f;
        made = made && texture.Name() != 0;
    }
    if (reduced) {
        commandpost::PostLog("Text: labels larger than " + std::to_string(limit) + " pixels are drawn smaller (" +
                             filter.TextData()->FilterName.valueText + ")");
    }
    // A texture that could not be made is tried again at the next draw.
    if (made) filter.MarkBuilt();
}

// Multiplies the current matrix so that the -1 to 1 quad covers the label, and returns its width
// divided by its height. The caller must push the matrix before and pop it after. A bad index
// leaves the matrix alone and returns 1.
float FilterTextGL::ApplyLabelMatrix(int index) {
    const std::vector<TextLabel>& labels = filter.labels;
    if (index < 0 || index >= static_cast<int>(labels.size())) return 1.0f;
    const TextLabel& label = labels[static_cast<std::size_t>(index)];
    // The label's placement is read through the filter's own worldPose, so the pose has to be used
    // before UnplaceLabelPose below.
    filter.PlaceLabelPose(label, cameraPose);
    Pose& pose = filter.GetData()->worldPose;
    double m[16];
    pose.ToMatrix(m);
    glMultMatrixd(m);
    glScaled(pose.scale[0], pose.scale[1], pose.scale[2]);
    filter.UnplaceLabelPose(label);
    const float half = 0.5f * static_cast<float>(label.LineCount());
    const float aspect = label.height > 0 ? static_cast<float>(label.width) / static_cast<float>(label.height) : 1.0f;
    // The quad is 2 units high, so half the line count gives one unit per line. A two-line label
    // of 400 by 100 pixels has aspect 4 and becomes 8 by 2 units before sx and sy.
    glScalef(half * label.sx * aspect, half * label.sy, half * label.sz);
    return aspect;
}

// Outlines each label's panel. It takes no camera of its own and places the labels with the stored
// cameraPose, which DrawLabels sets.
void FilterTextGL::DrawHandle() {
    FilterTextData_cls& text = *filter.TextData();
    UpdateTextures();
    for (int i = 0; i < static_cast<int>(filter.labels.size()); ++i) {
        glPushMatrix();
        ApplyLabelMatrix(i);
        // The same scale and offset as for the panel and rim in DrawLabels; change them together
        // or the outline leaves the panel. The offset is applied inside the scale, so it counts in
        // half panel heights.
        glScalef(text.PaintScaleX.value, text.PaintScaleY.value, 1.0f);
        glTranslatef(0.0f, text.PaintOffsetY.value, 0.0f);
        glBegin(GL_LINE_LOOP);
        glVertex3f(-1, -1, 0);
        glVertex3f(-1, 1, 0);
        glVertex3f(1, 1, 0);
        glVertex3f(1, -1, 0);
        glEnd();
        glPopMatrix();
    }
}

// Draws every label once per exposure pass, in the order panel, rim, text.
void FilterTextGL::DrawLabels(bool shiftedCopy, const Pose& camera, double exposureLevel) {
    if (shiftedCopy) return;
    cameraPose = camera;
    FilterTextData_cls& text = *filter.TextData();
    if (!text.FilterValid.value) return;
    UpdateTextures();
    const std::vector<TextLabel>& labels = filter.labels;
    // All early returns come before the attribute and matrix pushes, which keeps those paired with
    // the pops at the end.
    if (labels.empty() || labelTextures.size() != labels.size()) return;

    glPushAttrib(0xfffff);
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glproc::GLEntryPoints& entry = glproc::SharedEntryPoints();
    if (entry.BlendFuncSeparate) {
        entry.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (!text.texture.FogRecieve.value) glDisable(GL_FOG);
    if (TheShaderCtrl) {
        if (ShaderProgramSlot* slot = UseBuiltProgram(SHADER_ALPHA_CLIP)) {
            SendCachedUniform(slot->Location(ShaderUniform::fogMode), TheShaderCtrl->GetFogMode(), slot->cache.fogMode);
            SendCachedUniform(slot->Location(ShaderUniform::dissolveMode), 0, slot->cache.dissolveMode);
            SendCachedUniform(slot->Location(ShaderUniform::clipThreshold), kLabelClipThreshold,
                              slot->cache.clipThreshold);
        }
    }
    float colours[3][4];
    for (int layer = 0; layer < 3; ++layer) text.LayerColor(layer, colours[layer]);
    float exposure = static_cast<float>(exposureLevel);
    // A level of zero or less draws nothing, unless the filter is drawn without exposure, which
    // then gives one full pass.
    if (exposure <= 0.0f && filter.drawnWithoutExposure) exposure = 1.0f;
    // Panel, rim and text lie almost in one plane; without depth writes they cannot hide one
    // another.
    glDepthMask(GL_FALSE);
    const std::string& image = text.texture.TexFormat0.valueText;
    // An exposure of 2.5 gives three passes with alpha 1, 1 and 0.5, the last two additive. An
    // exposure of 0.4 gives a single pass with alpha 0.4.
    for (int pass = 0; static_cast<float>(pass) < exposure; ++pass) {
        SetBlendForPass(pass);
        const float alpha = std::min(exposure - static_cast<float>(pass), 1.0f);
        for (auto& colour : colours) colour[3] = alpha;
        for (int i = 0; i < static_cast<int>(labels.size()); ++i) {
            glPushMatrix();
            const float aspect = ApplyLabelMatrix(i);
            GLdouble modelView[16];
            glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
            // Element 14 is the label origin's z in eye space, so this is its distance along the
            // view axis.
            const float depth = static_cast<float>(std::fabs(modelView[14]));
            // Growing with the distance cancels the perspective shrinking. The square root below
            // does so in part: at depth 9 the label is scaled by 3.
            if (text.TextAdjustType.value == TEXT_ADJUST_CONSTANT) glScalef(depth, depth, depth);
            if (text.TextAdjustType.value == TEXT_ADJUST_SQRT) {
                const float root = std::sqrt(depth);
                glScalef(root, root, root);
            }
            if (text.PaintBG.value) {
                glColor4fv(colours[1]);
                if (image != "NONE") {
                    const FilterCtrl* owner = filter.owner;
                    const std::string file = owner && owner->timeLine
                                                 ? text.texture.GetSequenceImage(0, 0, *owner->timeLine)
                                                 : PathToOpen(image);
                    if (!file.empty()) background.LoadFile(wxString::FromUTF8(file), false);
                    glEnable(GL_TEXTURE_2D);
                    glBindTexture(GL_TEXTURE_2D, background.Name());
                } else {
                    // A white texture leaves the panel in its plain layer colour.
                    glBindTexture(GL_TEXTURE_2D, WhiteTexture.Name());
                }
                glPushMatrix();
                glScalef(text.PaintScaleX.value, text.PaintScaleY.value, 1.0f);
                glTranslatef(0.0f, text.PaintOffsetY.value, 0.0f);
                // Slightly behind the text, which is drawn at z = 0.
                LabelQuad(-0.001f, true);
                glPopMatrix();
            }
            if (text.PaintRim.value) {
                glColor4fv(colours[2]);
                glBindTexture(GL_TEXTURE_2D, WhiteTexture.Name());
                glPushMatrix();
                glScalef(text.PaintScaleX.value, text.PaintScaleY.value, 1.0f);
                glTranslatef(0.0f, text.PaintOffsetY.value, 0.0f);
                const float across = text.PaintScaleX.value * aspect / text.PaintScaleY.value;
                // Side bands are narrowed by the panel's aspect to look as thick as the top and
                // bottom ones, provided sx equals sy. With both paint scales 1 and aspect 4, w is
                // 0.0125, and 0.0125 * 4 = 0.05.
                const float w = across != 0 ? 0.05f / across : 0.05f;
                glBegin(GL_QUADS);
                RimBand(-1, -1, 1, -0.95f);
                RimBand(-1, 0.95f, 1, 1);
                RimBand(-1, -1, w - 1, 1);
                RimBand(1 - w, -1, 1, 1);
                glEnd();
                glPopMatrix();
            }
            glColor4fv(colours[0]);
            glBindTexture(GL_TEXTURE_2D, labelTextures[static_cast<std::size_t>(i)].Name());
            LabelQuad(0.0f, true);
            glPopMatrix();
        }
    }
    glPopMatrix();
    // glPopAttrib does not restore the bound shader program, so it is released separately.
    if (TheShaderCtrl && TheShaderCtrl->currentProgram != 0) {
        TheShaderCtrl->ReleaseProgram();
        TheShaderCtrl->fogModeCache = -1;
    }
    glPopAttrib();
}

std::unique_ptr<FilterDrawing> MakeTextDrawing(FilterBase_cls& filter) {
    return std::make_unique<FilterTextGL>(static_cast<FilterText_cls&>(filter));
}
