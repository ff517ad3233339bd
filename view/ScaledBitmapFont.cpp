/*
 * Draws GLUT bitmap characters enlarged by a whole-number factor, which GLUT itself does not
 * offer. The first enlarged character of a font makes all its glyphs be drawn into an offscreen
 * grid, read back and cut down to their lit boxes. Each new scale then enlarges the whole set into
 * bitmaps, and later characters go from the cache straight to glBitmap. The caches last for the
 * life of the process, hold pixels in main memory and are shared without locking. A GL context
 * must be current, and the caller sets the raster position first.
 */
#include "view/ScaledBitmapFont.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/freeglut.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "view/GL20Functions.h"
#include "view/GLInfo.h"
#include "view/GLProcAddress.h"

namespace {

// One glyph as GLUT draws it: the box of its lit pixels, placed from the raster position.
struct Glyph {
    int left = 0;    // of the raster position's x
    int bottom = 0;  // of the raster position's y
    int width = 0;
    int height = 0;
    // How far the raster position moves after the glyph, in unscaled pixels; blanks have this
    // alone.
    int advance = 0;
    std::vector<bool> lit;  // width x height, bottom row first
};

// One glyph enlarged, as glBitmap takes it: rows bottom first, each a whole number of bytes,
// the leftmost pixel in the highest bit.
struct ScaledGlyph {
    int width = 0;
    int height = 0;
    std::vector<GLubyte> bits;
};

// The cache of one font: its glyphs at original size and, by scale factor, their enlarged bitmaps.
// The flag read marks that an attempt was made, usable that it succeeded. Entry 0 of the arrays
// stays empty.
struct FontGlyphs {
    bool read = false;
    bool usable = false;
    std::array<Glyph, 256> glyphs;
    std::map<int, std::array<ScaledGlyph, 256>> scaled;
};

// Keyed by the GLUT font handle. A std::map does not move its entries on insertion, so the
// pointers GlyphsOf hands out stay valid.
std::map<void*, FontGlyphs>& Fonts() {
    static std::map<void*, FontGlyphs> fonts;
    return fonts;
}

// The framebuffer entry points, fetched when the views' GL start-up has not run yet.
glproc::GLEntryPoints* FramebufferEntryPoints() {
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    if (!gl.GenFramebuffers) {
        const glproc::GLCapabilities caps = glproc::GLCapabilities::FromCurrentContext();
        if (caps.Has(glproc::GLFeature::FramebufferObjects)) gl.Load(caps);
    }
    const bool complete = gl.GenFramebuffers && gl.DeleteFramebuffers && gl.BindFramebuffer && gl.GenRenderbuffers &&
                          gl.DeleteRenderbuffers && gl.BindRenderbuffer && gl.RenderbufferStorage &&
                          gl.FramebufferRenderbuffer && gl.CheckFramebufferStatus;
    return complete ? &gl : nullptr;
}

// Every glyph of the font drawn by GLUT in a cell of a grid of 16 x 16, its raster position
// one line height in from the cell's lower left corner (a glyph reaches at most one line
// height below and left of it), and read back.
bool ReadGlyphs(void* font, FontGlyphs& out) {
    glproc::GLEntryPoints* gl = FramebufferEntryPoints();
    if (!gl) return false;
    InitGlutOnce();
    const int line = std::max(1, glutBitmapHeight(font));
    int widest = 1;
    for (int c = 1; c < 256; ++c) widest = std::max(widest, glutBitmapWidth(font, c));
    // One line height of margin on every side keeps neighbouring glyphs apart. With a line of 13
    // and a widest glyph of 8, a cell is 34 x 39 and the grid 544 x 624.
    const int cellWidth = widest + 2 * line, cellHeight = 3 * line;
    const int gridWidth = 16 * cellWidth, gridHeight = 16 * cellHeight;
    GLint limit = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
    // Checked before any GL state is changed, so there is nothing to restore on this return.
    if (gridWidth > limit || gridHeight > limit) return false;

    // Framebuffer, renderbuffer and program bindings are not part of the attribute stack, so they
    // are saved by hand. Draw and read framebuffers may differ and are kept separately.
    GLint drawFramebuffer = 0, readFramebuffer = 0, renderbuffer = 0, program = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    GL20EntryPoints& gl20 = SharedGL20EntryPoints();
    if (program != 0 && gl20.UseProgram) gl20.UseProgram(0);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);

    GLuint framebuffer = 0, colour = 0;
    gl->GenFramebuffers(1, &framebuffer);
    gl->GenRenderbuffers(1, &colour);
    gl->BindRenderbuffer(GL_RENDERBUFFER, colour);
    gl->RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, gridWidth, gridHeight);
    gl->BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    const bool complete = gl->CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    std::vector<GLubyte> red;
    if (complete) {
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        // Bitmap fragments are textured, lit by the raster position, blended and tested like
        // any other: none of that here.
        for (const GLenum cap : {GL_LIGHTING, GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP, GL_FOG,
                                 GL_BLEND, GL_ALPHA_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST,
                                 GL_COLOR_LOGIC_OP}) {
            glDisable(cap);
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glViewport(0, 0, gridWidth, gridHeight);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0, gridWidth, 0, gridHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glColor4f(1, 1, 1, 1);
        for (int c = 1; c < 256; ++c) {
            // Character 65 goes to column 1, row 4: with the cell above, its raster position is
            // (47, 169). glRasterPos takes over the current colour, so white has to be set before
            // it.
            glRasterPos2i((c % 16) * cellWidth + line, (c / 16) * cellHeight + line);
            glutBitmapCharacter(font, c);
        }
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        red.resize(static_cast<std::size_t>(gridWidth) * static_cast<std::size_t>(gridHeight));
        // Rows are packed without gaps, so that row x gridWidth + column finds a pixel in the
        // lookup below.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        glReadPixels(0, 0, gridWidth, gridHeight, GL_RED, GL_UNSIGNED_BYTE, red.data());
    }
    // The caller's framebuffers come back before glPopAttrib, because the draw and read buffers it
    // restores apply to the framebuffer bound at that moment.
    gl->BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    gl->BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    gl->BindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbuffer));
    gl->DeleteRenderbuffers(1, &colour);
    gl->DeleteFramebuffers(1, &framebuffer);
    glPopClientAttrib();
    glPopAttrib();
    if (program != 0 && gl20.UseProgram) gl20.UseProgram(static_cast<GLuint>(program));
    if (!complete) return false;

    for (int c = 1; c < 256; ++c) {
        Glyph& glyph = out.glyphs[static_cast<std::size_t>(c)];
        glyph.advance = glutBitmapWidth(font, c);
        const int x0 = (c % 16) * cellWidth, y0 = (c / 16) * cellHeight;
        const auto lit = [&](int x, int y) {
            return red[static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(gridWidth) +
                       static_cast<std::size_t>(x0 + x)] >= 128;
        };
        // Starts as an inverted box that the first lit pixel corrects; right stays -1 when the
        // cell is empty.
        int left = cellWidth, right = -1, bottom = cellHeight, top = -1;
        for (int y = 0; y < cellHeight; ++y) {
            for (int x = 0; x < cellWidth; ++x) {
                if (!lit(x, y)) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
        }
        if (right < 0) continue;  // a blank: only its advance
        // The raster position sits at column and row 13 of the example cell. Lit columns 14 to 20
        // give left 1 and width 7; lit rows 11 to 21 give bottom -2 and height 11.
        glyph.left = left - line;
        glyph.bottom = bottom - line;
        glyph.width = right - left + 1;
        glyph.height = top - bottom + 1;
        glyph.lit.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                glyph.lit[static_cast<std::size_t>(y) * static_cast<std::size_t>(glyph.width) +
                          static_cast<std::size_t>(x)] = lit(left + x, bottom + y);
            }
        }
    }
    return true;
}

// Each source pixel becomes a block of scale x scale bits. A blank glyph has width 0 and yields an
// empty bit array.
ScaledGlyph Enlarge(const Glyph& glyph, int scale) {
    ScaledGlyph out;
    out.width = glyph.width * scale;
    out.height = glyph.height * scale;
    // Rounded up to whole bytes: 7 pixels at scale 3 are 21 bits, so 3 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(out.width) + 7) / 8;
    out.bits.assign(rowBytes * static_cast<std::size_t>(out.height), 0);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            if (!glyph.lit[static_cast<std::size_t>(y / scale) * static_cast<std::size_t>(glyph.width) +
                           static_cast<std::size_t>(x / scale)]) {
                continue;
            }
            // Column 10 lands in byte 1 as 0x80 >> 2 = 0x20 and comes from source column 10 / 3 =
            // 3.
            out.bits[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x / 8)] |=
                static_cast<GLubyte>(0x80u >> (x % 8));
        }
    }
    return out;
}

FontGlyphs* GlyphsOf(void* font) {
    FontGlyphs& glyphs = Fonts()[font];
    if (!glyphs.read) {
        // Set before the attempt, so a font that could not be read is not tried again for every
        // character.
        glyphs.read = true;
        glyphs.usable = ReadGlyphs(font, glyphs);
    }
    return glyphs.usable ? &glyphs : nullptr;
}

}  // namespace

// Returns false, with nothing drawn and the raster position unmoved, when an enlarged glyph is
// wanted but the font could not be read. Scales of 1 and below go straight to GLUT and need no
// readback.
bool ScaledBitmapCharacter(void* font, unsigned char c, int scale) {
    if (scale <= 1) {
        InitGlutOnce();
        glutBitmapCharacter(font, c);
        return true;
    }
    FontGlyphs* glyphs = GlyphsOf(font);
    if (!glyphs) return false;
    if (c == 0) return true;  // GLUT draws nothing for it either
    auto found = glyphs->scaled.find(scale);
    // The first character at a new scale pays for enlarging the whole font; later ones are a
    // lookup.
    if (found == glyphs->scaled.end()) {
        std::array<ScaledGlyph, 256> enlarged;
        for (std::size_t i = 1; i < 256; ++i) enlarged[i] = Enlarge(glyphs->glyphs[i], scale);
        found = glyphs->scaled.emplace(scale, std::move(enlarged)).first;
    }
    const Glyph& glyph = glyphs->glyphs[c];
    const ScaledGlyph& big = found->second[c];
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    // The highest bit is the leftmost pixel, matching how Enlarge sets the bits.
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    // Rows are whole bytes without padding. An alignment of 4 would make GL skip a byte after each
    // 3-byte row and shear the glyph.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // glBitmap subtracts its origin from the raster position, hence the minus signs. At scale 3,
    // left 1 and bottom -2 give origins -3 and 6: the picture starts 3 pixels right and 6 below.
    // An advance of 8 moves the position by 24, and a blank just moves it.
    glBitmap(big.width, big.height, static_cast<GLfloat>(-glyph.left * scale),
             static_cast<GLfloat>(-glyph.bottom * scale), static_cast<GLfloat>(glyph.advance * scale), 0,
             big.bits.empty() ? nullptr : big.bits.data());
    glPopClientAttrib();
    return true;
}
