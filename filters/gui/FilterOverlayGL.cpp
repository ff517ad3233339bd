// The Overlay filter in OpenGL: the image of the current time, loaded when its path
// changes, drawn blended over the current target.
#include <GL/gl.h>

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>

#include "filters/FilterOverlay.h"
#include "view/GLDrawUtil.h"
#include "view/GLProcAddress.h"
#include "view/GLTexture.h"

namespace {

GLTexture* TextureOf(const std::shared_ptr<void>& holder) { return static_cast<GLTexture*>(holder.get()); }

}  // namespace

void FilterOverlay_cls::Draw(int viewWidth, int viewHeight, bool outputBuffer, bool fit, int squareOffset,
                             bool halfHeight) {
    const FilterOverlayData_cls& overlay = *OverlayData();
    const std::string path = GetTexturePath(-1);
    if (!triedLoad || path != loadedPath) {
        if (overlay.OverlayTecture.valueText != "NONE") {
            wxImage image;
            const wxString file = wxString::FromUTF8(path);
            bool loaded = false;
            if (!file.empty() && wxFileExists(file)) {
                wxLogNull quiet;  // a picture that does not load keeps the old one, silently
                loaded = image.LoadFile(file) && image.IsOk();
            }
            if (loaded) {
                if (!texture) {
                    texture = std::shared_ptr<void>(new GLTexture(), [](void* p) { delete static_cast<GLTexture*>(p); });
                }
                TextureOf(texture)->Upload(image.Mirror(false));
            }
        } else {
            texture.reset();
        }
        loadedPath = path;
        triedLoad = true;
    }
    if (!texture || overlay.OverlayAlpha.value == 0) return;

    const GLTexture& glTexture = *TextureOf(texture);
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glEnable(GL_BLEND);
    glColor4f(1, 1, 1, overlay.OverlayAlpha.value);
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    if (outputBuffer && gl.BlendFuncSeparate) {
        gl.BlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    const OverlayQuad quad =
        QuadFor(viewWidth, viewHeight, fit, squareOffset, halfHeight, glTexture.Width(), glTexture.Height());
    DrawTextureQuad2D(glTexture, viewWidth, viewHeight, quad.width, quad.height, quad.x, quad.y, true);
    glPopAttrib();
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
}
