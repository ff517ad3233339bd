// The Overlay filter in OpenGL: the image of the current time, loaded when its path
// changes, drawn blended over the current target.
#include "filters/gui/FilterOverlayGL.h"

#include <GL/gl.h>

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>

#include "view/GLDrawUtil.h"
#include "view/GLProcAddress.h"
#include "view/GLTexture.h"

// Constructor and destructor are defined here rather than in the header, because the header only
// forward-declares GLTexture and the unique_ptr member needs the complete type to delete it.
FilterOverlayGL::FilterOverlayGL(FilterOverlay_cls& drawnFilter) : FilterKindGL(drawnFilter) {}

FilterOverlayGL::~FilterOverlayGL() = default;

bool FilterOverlayGL::Draw(FilterDrawPass pass, const FilterDrawContext& context) {
    if (pass != FilterDrawPass::Overlay) return false;
    DrawOverlay(context.viewWidth, context.viewHeight, context.outputBuffer, context.squareOffset, context.halfHeight);
    return true;
}

// First brings the texture up to date with the resolved path, then draws it. The load comes before
// the alpha test, so a fully transparent overlay still picks up a new image.
void FilterOverlayGL::DrawOverlay(int viewWidth, int viewHeight, bool outputBuffer, int squareOffset,
                                  bool halfHeight) {
    const FilterOverlayData_cls& overlay = *filter.OverlayData();
    const bool fit = overlay.OverlayFit.value;
    const std::string path = filter.GetTexturePath(-1);
    if (!triedLoad || path != loadedPath) {
        // "NONE" drops the texture, while a missing or unreadable file keeps the one already held.
        // Both outcomes record the path below, so the disk is not tried again at each draw.
        if (overlay.OverlayTecture.valueText != "NONE") {
            wxImage image;
            const wxString file = wxString::FromUTF8(path);
            bool loaded = false;
            if (!file.empty() && wxFileExists(file)) {
                wxLogNull quiet;  // a picture that does not load keeps the old one, silently
                loaded = image.LoadFile(file) && image.IsOk();
            }
            if (loaded) {
                if (!texture) texture = std::make_unique<GLTexture>();
                // wxImage keeps its top row first while OpenGL takes the first row as the bottom
                // one, hence the vertical flip.
                texture->Upload(image.Mirror(false));
            }
        } else {
            texture.reset();
        }
        loadedPath = path;
        triedLoad = true;
    }
    if (!texture || overlay.OverlayAlpha.value == 0) return;

    const GLTexture& glTexture = *texture;
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glEnable(GL_BLEND);
    glColor4f(1, 1, 1, overlay.OverlayAlpha.value);
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    if (outputBuffer && gl.BlendFuncSeparate) {
        gl.BlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    } else {
        // With an opaque image and an alpha of 0.25, the result is a quarter image and three
        // quarters of what was there.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    const OverlayQuad quad = FilterOverlay_cls::QuadFor(viewWidth, viewHeight, fit, squareOffset, halfHeight,
                                                        glTexture.Width(), glTexture.Height());
    DrawTextureQuad2D(glTexture, viewWidth, viewHeight, quad.width, quad.height, quad.x, quad.y, true);
    glPopAttrib();
    // Blending ends up off and the colour white whatever the popped attributes held.
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
}
