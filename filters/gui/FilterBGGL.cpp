// The BG filter in OpenGL: the star list, the fisheye dome list, the image and colour
// curve textures, and the drawing of the background behind the scene.
#include "filters/gui/FilterBGGL.h"

#include <GL/gl.h>

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cmath>
#include <cstring>

#include "core/CommandPost.h"
#include "render/ColorCurve.h"
#include "view/GLMesh.h"

namespace {

constexpr float kDomeRadiansPerDegree = 3.14159f / 180.0f;
// The textured unit sphere of the views: subdivision level 5, longitude-latitude coordinates.
constexpr int kSphereMapLevel = 5;
constexpr int kSphereMapTextureType = 3;

// One star quad of size s at p, facing the origin, "up" towards +z as far as it can.
void DrawStarQuad(const float p[3], float s) {
    glPushMatrix();
    glTranslatef(p[0], p[1], p[2]);
    const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (length > 0) {
        const float n[3] = {-p[0] / length, -p[1] / length, -p[2] / length};
        float up[3] = {-n[2] * n[0], -n[2] * n[1], 1 - n[2] * n[2]};
        const float upLength = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
        if (upLength > 1e-6f) {
            for (float& c : up) c /= upLength;
        } else {
            up[0] = 0, up[1] = 1, up[2] = 0;  // at a pole any direction is up
        }
        const float right[3] = {n[1] * up[2] - n[2] * up[1], n[2] * up[0] - n[0] * up[2], n[0] * up[1] - n[1] * up[0]};
        const GLfloat m[16] = {right[0], right[1], right[2], 0, up[0], up[1], up[2], 0,
                               -n[0],    -n[1],    -n[2],    0, 0,     0,     0,     1};
        glMultMatrixf(m);
    }
    glScalef(s, s, s);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 0);
    glTexCoord2f(0, 1);
    glVertex3f(-0.25f, 0.25f, 0);
    glTexCoord2f(1, 1);
    glVertex3f(0.25f, 0.25f, 0);
    glTexCoord2f(1, 0);
    glVertex3f(0.25f, -0.25f, 0);
    glTexCoord2f(0, 0);
    glVertex3f(-0.25f, -0.25f, 0);
    glEnd();
    glPopMatrix();
}

void CompileStarList(GLuint& list, const std::vector<BGStar>& stars) {
    if (list == 0) list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    for (const BGStar& star : stars) {
        glColor4fv(star.rgba);
        DrawStarQuad(star.position, star.size);
    }
    glEndList();
}

// The unit hemisphere around +z of an equidistant fisheye image: the pole at the image's
// centre, the horizon on its inscribed circle.
void BuildDomeList(GLuint& list) {
    list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    for (int i = 0; i < 18; ++i) {
        glBegin(GL_QUAD_STRIP);
        for (int j = 0; j <= 72; ++j) {
            for (int ring = i; ring <= i + 1; ++ring) {
                const float lat = 5.0f * static_cast<float>(ring) * kDomeRadiansPerDegree;
                const float lon = 5.0f * static_cast<float>(j) * kDomeRadiansPerDegree;
                const float r = 0.5f * (1.0f - 5.0f * static_cast<float>(ring) / 90.0f);
                glTexCoord2f(r * std::cos(lon) + 0.5f, 0.5f - r * std::sin(lon));
                glVertex3f(std::cos(lat) * std::cos(lon), std::sin(lon) * std::cos(lat), std::sin(lat));
            }
        }
        glEnd();
    }
    glEndList();
}

// Turns the dome's pole (+z) along the direction.
void RotateDomeToDirection(std::uint32_t direction) {
    switch (direction) {
        case BG_PLUS_X: glRotatef(-90, 0, 0, 1), glRotatef(-90, 1, 0, 0); break;
        case BG_PLUS_Y: glRotatef(-90, 1, 0, 0); break;
        case BG_MINUS_X: glRotatef(90, 0, 0, 1), glRotatef(-90, 1, 0, 0); break;
        case BG_MINUS_Y: glRotatef(180, 0, 0, 1), glRotatef(-90, 1, 0, 0); break;
        case BG_MINUS_Z: glRotatef(180, 0, 1, 0); break;
        default: break;
    }
}

void BindClampedTexture(const GLTexture& texture, GLint wrap) {
    glBindTexture(GL_TEXTURE_2D, texture.Name());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Pass i = 0, 1, ... while i < brightness: the first blended over, the others added, each
// with alpha brightness - i (clamped to 1 by GL), so 2.5 gives 1, 1 and 0.5.
void BrightnessPasses(float brightness, float scale, GLuint list, bool scaled) {
    for (int i = 0; static_cast<float>(i) < brightness; ++i) {
        glBlendFunc(GL_SRC_ALPHA, i == 0 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
        glColor4f(1, 1, 1, brightness - static_cast<float>(i));
        glPushMatrix();
        if (scaled) glScalef(scale, scale, scale);
        glCallList(list);
        glPopMatrix();
    }
}

// Loads the image of the resolved path into the texture when the path changed since the
// last try: a failure keeps the old texture (and is not tried again until the path
// changes), "NONE" deletes it.
void UpdateImage(GLTexture& texture, std::string& loadedPath, bool& tried, const std::string& setting,
                 const std::string& path) {
    if (tried && path == loadedPath) return;
    tried = true;
    loadedPath = path;
    if (setting == "NONE") {
        texture.DeleteTexture();
        return;
    }
    wxImage image;
    const wxString file = wxString::FromUTF8(path);
    bool loaded = false;
    if (!file.empty() && wxFileExists(file)) {
        wxLogNull quiet;  // said once below, in the log window
        loaded = image.LoadFile(file) && image.IsOk();
    }
    if (!loaded) {
        commandpost::PostLog("BG: the image " + path + " cannot be read");
        return;
    }
    if (image.HasAlpha()) FillFisheyeRim(image.GetData(), image.GetAlpha(), image.GetWidth(), image.GetHeight());
    texture.Upload(image.Mirror(false));
}

}  // namespace

FilterBGGL::FilterBGGL(FilterBG_cls& drawnFilter) : FilterKindGL(drawnFilter) {
    for (GLTexture* texture : {&imageA, &imageB, &colorCurve}) texture->wrap = GL_CLAMP_TO_EDGE;
}

FilterBGGL::~FilterBGGL() {
    if (starList != 0) glDeleteLists(starList, 1);
    if (domeList != 0) glDeleteLists(domeList, 1);
}

bool FilterBGGL::Draw(FilterDrawPass pass, const FilterDrawContext& context) {
    if (pass != FilterDrawPass::Background || !filter.BGData()->FilterValid.value) return false;
    DrawBackground(context.time);
    return true;
}

void FilterBGGL::DrawBackground(double t) {
    FilterBGData_cls& bg = *filter.BGData();
    const float brightness = bg.BGBrightness.value;

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT |
                 GL_POLYGON_BIT | GL_LIGHTING_BIT);
    // The background lies behind everything: it neither hides nor is hidden by the scene,
    // whatever the scene's size.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    bg.EvaluateWorldTransform(t, 0, {});
    bg.MultGLMatrix();

    if (bg.BGType.value == BG_STAR_FIELD) {
        std::vector<BGStar> stars;
        if (filter.PrepareStars(stars)) CompileStarList(starList, stars);
        if (!starLoaded) {
            star.LoadFile(TextureFilePath("Texture/Star.png"), false);  // missing: plain white quads
            starLoaded = true;
        }
        if (starList != 0) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, star.Name());
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            for (int i = 0; static_cast<float>(i) < brightness; ++i) glCallList(starList);
        }
    } else if (bg.BGType.value == BG_TEXTURE_MAP) {
        switch (bg.BGMappingType.value) {
            case BG_MAP_FISHEYE: DrawFisheyeDome(); break;
            case BG_MAP_EQUIRECTANGULAR: DrawSphereMap(0); break;
            case BG_MAP_DUAL_FISHEYE: DrawDualFisheyeDome(); break;
            default: break;
        }
    } else if (bg.BGType.value == BG_COLOR_CURVE) {
        DrawSphereMap(1);
    }

    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void FilterBGGL::UpdateTextureA() {
    UpdateImage(imageA, loadedPathA, triedA, filter.BGData()->BGTectureA.valueText, filter.GetTexturePathA(-1));
}

void FilterBGGL::UpdateTextureB() {
    UpdateImage(imageB, loadedPathB, triedB, filter.BGData()->BGTectureB.valueText, filter.GetTexturePathB(-1));
}

void FilterBGGL::UpdateColorCurveTexture() {
    const FilterBGData_cls& bg = *filter.BGData();
    const std::unique_ptr<std::uint8_t[]> table = bg.BGColor().MakeColorTable(static_cast<int>(bg.BGColorMap.value));
    const std::size_t bytes = 256 * 4;
    // Rebuilt exactly when the table changes: keys, on flag, mode or constant colour.
    if (colorCurve.Name() != 0 && colorTable.size() == bytes &&
        std::memcmp(colorTable.data(), table.get(), bytes) == 0) {
        return;
    }
    colorTable.assign(table.get(), table.get() + bytes);
    // One texel wide, 256 high: row i (t = (i + 0.5) / 256) is entry i.
    wxImage image(1, 256, false);
    image.SetAlpha();
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t* entry = table.get() + 4 * i;
        image.SetRGB(0, i, entry[0], entry[1], entry[2]);
        image.SetAlpha(0, i, entry[3]);
    }
    colorCurve.Upload(image);
}

void FilterBGGL::DrawFisheyeDome() {
    const FilterBGData_cls& bg = *filter.BGData();
    UpdateTextureA();
    UpdateTextureB();
    if (domeList == 0) BuildDomeList(domeList);
    RotateDomeToDirection(bg.BGDirection.value);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    if (imageA.Name() != 0) {
        BindClampedTexture(imageA, GL_CLAMP_TO_EDGE);
        BrightnessPasses(bg.BGBrightness.value, bg.BGScale.value, domeList, true);
    }
    if (imageB.Name() != 0) {
        BindClampedTexture(imageB, GL_CLAMP_TO_EDGE);
        glPushMatrix();
        glRotatef(180, 1, 0, 0);
        BrightnessPasses(bg.BGBrightness.value, bg.BGScale.value, domeList, true);
        glPopMatrix();
    }
}

void FilterBGGL::DrawDualFisheyeDome() {
    const FilterBGData_cls& bg = *filter.BGData();
    UpdateTextureA();
    if (domeList == 0) BuildDomeList(domeList);
    RotateDomeToDirection(bg.BGDirection.value);
    if (imageA.Name() == 0) return;
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    BindClampedTexture(imageA, GL_CLAMP_TO_EDGE);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glScalef(0.5f, 1, 1);  // the left half
    glMatrixMode(GL_MODELVIEW);
    BrightnessPasses(bg.BGBrightness.value, bg.BGScale.value, domeList, true);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // The right half, turned by half a turn, on the opposite hemisphere.
    glTranslatef(0.5f, 0.5f, 0);
    glRotatef(180, 0, 0, 1);
    glTranslatef(-0.5f, -0.5f, 0);
    glScalef(0.5f, 1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glRotatef(180, 1, 0, 0);
    BrightnessPasses(bg.BGBrightness.value, bg.BGScale.value, domeList, true);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void FilterBGGL::DrawSphereMap(int mode) {
    const FilterBGData_cls& bg = *filter.BGData();
    const GLTexture* texture = nullptr;
    if (mode == 0) {
        UpdateTextureA();
        texture = &imageA;
    } else {
        UpdateColorCurveTexture();
        texture = &colorCurve;
    }
    const std::uint32_t direction = bg.BGDirection.value;
    // s' = -0.5 - s - k: the image's centre column faces the direction.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTranslatef(-0.5f, 0, 0);
    glScalef(-1, 1, 1);
    const float k = direction == BG_PLUS_Y ? 0.75f : direction == BG_MINUS_X ? 0.5f : direction == BG_MINUS_Y ? 0.25f : 0;
    if (k != 0) glTranslatef(k, 0, 0);
    glMatrixMode(GL_MODELVIEW);
    if (direction == BG_PLUS_Z) glRotatef(-90, 0, 1, 0);
    if (direction == BG_MINUS_Z) glRotatef(90, 0, 1, 0);

    if (texture->Name() != 0) {
        glEnable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glPushMatrix();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glScalef(bg.BGScale.value, bg.BGScale.value, bg.BGScale.value);
        // Seen from inside: the outward faces are culled.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        BindClampedTexture(*texture, mode == 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        const GLuint sphere = TheIcosphereCache().List(4 * kSphereMapLevel + kSphereMapTextureType);
        BrightnessPasses(bg.BGBrightness.value, 1, sphere, false);
        glPopAttrib();
        glPopMatrix();
    }
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}
