/*
 * Labels wait in a list with their scene points, get window positions from the GL matrices, and
 * are then drawn as bitmap text. ProjectTags must run while the matrices of the labels' own pass
 * are still loaded, and before DrawTags, which reads only the stored window positions. The `first`
 * index lets a caller handle just the labels added since an earlier pass.
 */
#include "view/TagRenderer.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdint>

#include "render/CanvasSettings.h"
#include "render/ColorCurve.h"
#include "view/DrawProgressCheck.h"
#include "view/GLInfo.h"

void* TagRenderer::FontOfIndex(unsigned index) {
    switch (index) {
        case 1: return GLUT_BITMAP_HELVETICA_12;
        case 2: return GLUT_BITMAP_HELVETICA_18;
        case 3: return GLUT_BITMAP_TIMES_ROMAN_10;
        case 4: return GLUT_BITMAP_TIMES_ROMAN_24;
        default: return GLUT_BITMAP_HELVETICA_10;
    }
}

std::string TagRenderer::ToAscii(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else if ((byte & 0xC0) != 0x80) {
            // For example, the bytes C3 A9 of one accented letter give a single "_": C3 passes
            // this test, A9 masks to 80 and is dropped.
            out.push_back('_');  // the lead byte of one character; its continuation bytes go
        }
    }
    return out;
}

void TagRenderer::AddTag(const std::string& text, float x, float y, float z) { tags.push_back({text, x, y, z}); }

void TagRenderer::ProjectTags(std::size_t first) {
    if (first >= tags.size()) return;
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (std::size_t i = first; i < tags.size(); ++i) {
        Tag& tag = tags[i];
        gluProject(tag.x, tag.y, tag.z, modelview, projection, viewport, &tag.windowX, &tag.windowY, &tag.windowZ);
    }
}

bool TagRenderer::DrawTags(int width, int height, std::size_t first) {
    void* font = FontOfIndex(TheCanvasSettings ? TheCanvasSettings->TagFontIndex.value : 0);
    // With lighting on, glColor would not set the text colour; it is left off on return.
    glDisable(GL_LIGHTING);
    const float* colour = TheCanvasSettings ? TheCanvasSettings->TagColor->ConstantColor.values : nullptr;
    if (colour) {
        glColor4f(colour[0], colour[1], colour[2], 1);
    } else {
        glColor4f(1, 1, 1, 1);
    }
    for (std::size_t begin = first; begin < tags.size();) {
        const std::size_t end = std::min(tags.size(), begin + kTagsPerBatch);
        for (std::size_t i = begin; i < end; ++i) {
            const Tag& tag = tags[i];
            DrawBitmapText(width, height, font, ToAscii(tag.text), static_cast<int>(tag.windowX),
                           static_cast<int>(tag.windowY), 0);
        }
        // Counted before the check, so a stopped drawing still includes its last batch in `drawn`.
        drawn += end - begin;
        begin = end;
        if (ProgressAbort(static_cast<std::int64_t>(end), static_cast<std::int64_t>(tags.size()))) return false;
    }
    return true;
}
