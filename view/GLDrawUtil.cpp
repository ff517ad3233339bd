/*
 * Draws with fixed-function OpenGL the flat and wire pieces the views put on screen: corner
 * buttons, textures as pixel rectangles, grids, camera symbols and a sphere. Flat textures take
 * one path: a rectangle is given or comes from the fit rule, BeginOrtho2D makes one unit a pixel,
 * TexturedRectangle emits the quad and EndOrtho2D puts the matrices back. The Build functions
 * compile a display list and return its name, which the caller must keep to draw or delete it.
 * Calls share the icon array, the list names with their built flag, and the pixel projection's
 * origin.
 */
#include "view/GLDrawUtil.h"

#include <GL/glu.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/ShadowCylinder.h"
#include "view/GLTexture.h"

// After texture, hovered, width and height come corner, xOffset and yOffset. Corner 2 with offset
// 4 keeps all three at the left edge, and the y offsets 4, 28 and 52 stack them in steps of 24
// pixels, so an icon taller than that would overlap the one above it.
std::array<ManipulatorIcon, 3> ManipulatorIcons = {{
    {0, false, 0, 0, 2, 4, 52},  // move
    {0, false, 0, 0, 2, 4, 4},   // scale
    {0, false, 0, 0, 2, 4, 28},  // rotate
}};

GLuint WireCubeList = 0;
GLuint AxisCrossList = 0;
GLuint ArrowHeadList = 0;
GLuint UnitGridList = 0;
GLuint UnitGridAxesList = 0;
// DrawSceneSymbol tests this flag, not the list names. Code that builds the lists elsewhere must
// set it too, or they are compiled again and the earlier names are lost.
bool SymbolListsBuilt = false;

namespace {

// Pi as the symbols have always been drawn with.
constexpr double kSymbolPi = 3.14159;

double Radians(double degrees) { return degrees * kSymbolPi / 180.0; }

// Texture coordinate (0, 0) goes to the lower left corner, so an image stored bottom row first
// stands upright while y points upward. s and t count the repeats across and up: 1 shows the
// texture once, more needs a repeating wrap mode.
void TexturedRectangle(int x, int y, int width, int height, float s, float t) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(x, y);
    glTexCoord2f(s, 0);
    glVertex2i(x + width, y);
    glTexCoord2f(s, t);
    glVertex2i(x + width, y + height);
    glTexCoord2f(0, t);
    glVertex2i(x, y + height);
    glEnd();
}

// Filter and wrap belong to the bound texture object, so the texture must be bound before this
// call. Linear minification also lets a texture without mipmaps be sampled. With culling off, the
// caller's front-face setting cannot drop the rectangle.
void ScreenTextureState(GLenum wrap) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glDisable(GL_CULL_FACE);
}

}  // namespace

// OpenGL returns the matrix column by column, so row 2 of column 3 is element 3 * 4 + 2 = 14.
double EyeDepthOfOrigin() {
    double m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    return m[14];
}

void ManipulatorIcon::Load(const wxString& path) {
    // The name is made once and kept, so a second Load replaces the picture under the same
    // texture.
    if (texture == 0) glGenTextures(1, &texture);
    wxImage image;
    {
        // wxWidgets would otherwise log a message for an unreadable icon. The failure shows only
        // in the zero size, which leaves Draw an empty rectangle and makes Hits false for every
        // point.
        wxLogNull quiet;
        if (!image.LoadFile(path, wxBITMAP_TYPE_ANY)) {
            width = height = 0;  // nothing to draw
            return;
        }
    }
    if (image.HasMask() && !image.HasAlpha()) image.InitAlpha();
    // Mirror(false) flips top to bottom, because wxImage holds the top row first and OpenGL takes
    // the first row as the bottom one.
    image = image.Mirror(false);
    width = image.GetWidth();
    height = image.GetHeight();
    const std::vector<unsigned char> rgba = ImageToRGBA(image);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

// With corner 3 the offset runs from the view's right edge to the icon's left side, so it has to
// include the icon's width to keep the button in view. At scale 2, offsets 4 and 28 become 8 and
// 56. A scale below 1 counts as 1.
ManipulatorIcon::Rect ManipulatorIcon::Place(int viewWidth, int scale) const {
    scale = std::max(1, scale);
    Rect r{0, 0, width * scale, height * scale};
    if (corner == 2) {
        r.x = xOffset * scale;
        r.y = yOffset * scale;
    } else if (corner == 3) {
        r.x = viewWidth - xOffset * scale;
        r.y = yOffset * scale;
    }
    return r;
}

// Place has y upward and the mouse has it downward, so the vertical range is turned over: in a
// view 600 high, a button at y 28 and 24 high is hit for 548 < y < 572. The comparisons are
// strict, so points exactly on the limits do not count.
bool ManipulatorIcon::Hits(int x, int y, int viewWidth, int viewHeight, int scale) const {
    const Rect r = Place(viewWidth, scale);
    return r.x < x && x < r.x + r.width && viewHeight - r.y - r.height < y && y < viewHeight - r.y;
}

// The caller must already have set the pixel projection, for a view as wide as viewWidth. Pushing
// the attributes keeps colour, line width, blending and texture binding from reaching what is
// drawn next.
void ManipulatorIcon::Draw(int viewWidth, bool active, int scale) const {
    const Rect r = Place(viewWidth, scale);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    if (hovered) {
        // With texturing left on, whatever texture is bound would tint the plate behind the icon.
        glDisable(GL_TEXTURE_2D);
        glColor4f(0.2f, 0.2f, 0.3f, 1);
        glRecti(r.x, r.y, r.x + r.width, r.y + r.height);
        glColor4f(0.3f, 0.3f, 0.5f, 1);
        if (scale > 1) glLineWidth(static_cast<GLfloat>(scale));
        glBegin(GL_LINE_LOOP);
        glVertex2i(r.x, r.y);
        glVertex2i(r.x + r.width, r.y);
        glVertex2i(r.x + r.width, r.y + r.height);
        glVertex2i(r.x, r.y + r.height);
        glEnd();
    }
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Modulate multiplies the icon by the current colour, so one picture serves both states:
    // factors near 0.9 leave it almost as loaded, 0.3 dims it.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (active) {
        glColor4f(0.9f, 0.9f, 1, 1);
    } else {
        glColor4f(0.3f, 0.3f, 0.28f, 1);
    }
    TexturedRectangle(r.x, r.y, r.width, r.height, 1, 1);
    glPopAttrib();
}

namespace {
int Ortho2DOriginX = 0, Ortho2DOriginY = 0;
}  // namespace

// The origin stays in force for later BeginOrtho2D calls until it is set again, so code drawing a
// tile must put (0, 0) back. For a tile that starts at x = 512 of a larger picture, the origin
// (-512, 0) moves that part to the target's left edge.
void SetOrtho2DOrigin(int x, int y) {
    Ortho2DOriginX = x;
    Ortho2DOriginY = y;
}

// The viewport is not on the matrix stacks, so EndOrtho2D does not bring it back; the callers here
// wrap the pair in glPushAttrib and glPopAttrib for that. OpenGL guarantees only two entries on
// the projection stack, so pairs should not be nested.
void BeginOrtho2D(int width, int height) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glViewport(Ortho2DOriginX, Ortho2DOriginY, width, height);
    glLoadIdentity();
    gluOrtho2D(0, width, 0, height);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void EndOrtho2D() {
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void DrawTextureQuad2D(const GLTexture& texture, int viewWidth, int viewHeight, int quadWidth, int quadHeight, int x,
                       int y, bool opaque) {
    DrawTextureNameQuad2D(texture.Name(), viewWidth, viewHeight, quadWidth, quadHeight, x, y, opaque);
}

// When opaque, the texture is still multiplied by the current colour, so the caller sets white to
// show it unchanged. Turning the depth test off also stops depth writes, which keeps the scene's
// depth values. The final pop restores the viewport as well.
void DrawTextureNameQuad2D(GLuint texture, int viewWidth, int viewHeight, int quadWidth, int quadHeight, int x, int y,
                           bool opaque) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);  // a picture on the screen, not a lit surface
    glEnable(GL_TEXTURE_2D);
    if (!opaque) {
        glColor4f(1, 1, 1, 1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    BeginOrtho2D(viewWidth, viewHeight);
    ScreenTextureState(GL_CLAMP_TO_EDGE);
    TexturedRectangle(x, y, quadWidth, quadHeight, 1, 1);
    EndOrtho2D();
    glPopAttrib();
}

// An 800 x 600 view gives d = 100: mode 0 returns (0, -100, 800, 800), cut off above and below,
// and mode 1 returns (100, 0, 600, 600), with free strips at the sides. In a view taller than wide
// d is negative and the two effects swap.
FitRectangle FitRect(int viewWidth, int viewHeight, int mode) {
    const int d = (viewWidth - viewHeight) / 2;
    switch (mode) {
        case 0: return {0, -d, viewWidth, viewWidth};
        case 1: return {d, 0, viewHeight, viewHeight};
        default: return {0, 0, viewWidth, viewHeight};
    }
}

void DrawTextureFitted(const GLTexture& texture, int viewWidth, int viewHeight, int mode, bool opaque) {
    DrawTextureNameFitted(texture.Name(), viewWidth, viewHeight, mode, opaque);
}

void DrawTextureNameFitted(GLuint texture, int viewWidth, int viewHeight, int mode, bool opaque) {
    const FitRectangle r = FitRect(viewWidth, viewHeight, mode);
    DrawTextureNameQuad2D(texture, viewWidth, viewHeight, r.width, r.height, r.x, r.y, opaque);
}

void DrawCheckerboard(int viewWidth, int viewHeight, int mode) {
    const FitRectangle r = FitRect(viewWidth, viewHeight, mode);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    glBindTexture(GL_TEXTURE_2D, CheckerboardTexture.Name());
    BeginOrtho2D(viewWidth, viewHeight);
    // The coordinates run past 1, so the texture has to repeat: 800 pixels give 800 * 0.0625 = 50
    // repeats.
    ScreenTextureState(GL_REPEAT);
    // One repeat of the texture every 16 pixels.
    TexturedRectangle(r.x, r.y, r.width, r.height, r.width * 0.0625f, r.height * 0.0625f);
    EndOrtho2D();
    glPopAttrib();
}

GLuint BuildSymbolList(int kind) {
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    if (kind == 0) {
        const float corners[4][2] = {{-0.1f, -0.1f}, {0.1f, -0.1f}, {0.1f, 0.1f}, {-0.1f, 0.1f}};
        glBegin(GL_LINES);
        // The squares at x = 0.1 and x = -0.1 supply eight edges; the loop after them joins their
        // corners with the other four.
        for (const float x : {0.1f, -0.1f}) {
            for (int k = 0; k < 4; ++k) {
                glVertex3f(x, corners[k][0], corners[k][1]);
                glVertex3f(x, corners[(k + 1) % 4][0], corners[(k + 1) % 4][1]);
            }
        }
        for (const auto& c : corners) {
            glVertex3f(-0.1f, c[0], c[1]);
            glVertex3f(0.1f, c[0], c[1]);
        }
        glEnd();
    } else if (kind == 2) {
        glBegin(GL_LINES);
        glVertex3f(-0.5f, 0, 0);
        glVertex3f(0.5f, 0, 0);
        glVertex3f(0, -0.5f, 0);
        glVertex3f(0, 0.5f, 0);
        glVertex3f(0, 0, -0.5f);
        glVertex3f(0, 0, 0.5f);
        glEnd();
    } else if (kind == 3) {
        glBegin(GL_LINES);
        // GL_LINES takes the 36 points in pairs, which gives 18 dashes of 10 degrees with equal
        // gaps. The inner strip runs on to 360 so that it closes.
        for (int t = 0; t < 360; t += 10) glVertex3d(std::cos(Radians(t)), std::sin(Radians(t)), 0);
        glEnd();
        glBegin(GL_LINE_STRIP);
        for (int t = 0; t <= 360; t += 10) glVertex3d(0.7 * std::cos(Radians(t)), 0.7 * std::sin(Radians(t)), 0);
        glEnd();
    }
    glEndList();
    return list;
}

// The side rises 0.3 over a length of 1, so its normal is (0.3, 1) divided by sqrt(0.09 + 1). The
// strip starts at angle 0 and comes back to it at n = 0, which closes the cone. Descending angles
// keep the counter-clockwise faces outward, on the side and on the base.
GLuint BuildArrowHeadList() {
    const float radius = 0.3f;
    const float s = std::sqrt(1.09f);
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUAD_STRIP);
    glNormal3f(0.3f / s, 1 / s, 0);
    glVertex3f(0, radius, 0);
    glVertex3f(1, 0, 0);
    for (int n = 15; n >= 0; --n) {
        const float a = static_cast<float>(n * M_PI / 8);
        glNormal3f(0.3f / s, std::cos(a) / s, std::sin(a) / s);
        glVertex3f(0, radius * std::cos(a), radius * std::sin(a));
        glVertex3f(1, 0, 0);
    }
    glEnd();
    glBegin(GL_POLYGON);
    glNormal3f(-1, 0, 0);
    for (int n = 15; n >= 0; --n) {
        const float a = static_cast<float>(n * M_PI / 8);
        glVertex3f(0, radius * std::cos(a), radius * std::sin(a));
    }
    glEnd();
    glEndList();
    return list;
}

// n is the number of steps on each side of zero: 10 gives 21 vertices, one every 0.1. It must be
// positive, since it is the divisor.
void DrawLineStripX(float y, int n) {
    glBegin(GL_LINE_STRIP);
    for (int k = 0; k <= 2 * n; ++k) glVertex3f(static_cast<float>(k - n) / n, y, 0);
    glEnd();
}

void DrawLineStripY(float x, int n) {
    glBegin(GL_LINE_STRIP);
    for (int k = 0; k <= 2 * n; ++k) glVertex3f(x, static_cast<float>(k - n) / n, 0);
    glEnd();
}

GLuint BuildUnitGridList(bool withAxes) {
    const int reach = withAxes ? 10 : 9;
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    for (int i = -reach; i <= reach; ++i) {
        if (i == 0) continue;
        DrawLineStripY(i / 10.0f, 10);
        DrawLineStripX(i / 10.0f, 10);
    }
    glBegin(GL_LINES);
    const float marks[8][2] = {{1.05f, 0.05f}, {1.1f, 0}, {1.05f, -0.05f}, {1.1f, 0},
                               {0.05f, 1.05f}, {0, 1.1f}, {-0.05f, 1.05f}, {0, 1.1f}};
    // Taken in pairs, the points make four short strokes: arrow tips at x = 1.1 and y = 1.1, just
    // outside the square.
    for (const auto& m : marks) glVertex3f(m[0], m[1], 0);
    glEnd();
    if (withAxes) {
        for (int axis = 0; axis < 3; ++axis) {
            glBegin(GL_LINE_STRIP);
            for (int k = 0; k <= 200; ++k) {
                float p[3] = {0, 0, 0};
                p[axis] = -1 + k * 0.01f;
                glVertex3fv(p);
            }
            glEnd();
        }
    }
    glEndList();
    return list;
}

// The symbol sits at the origin and looks along +x with z up. h is half the opening angle in
// radians, and the front lies at x = c: at 90 degrees c and s are both about 0.707. A kind other
// than 0, 1 or 2 draws nothing.
void DrawSceneSymbol(int kind, double scale, double angle) {
    if (!SymbolListsBuilt) {
        WireCubeList = BuildSymbolList(0);
        AxisCrossList = BuildSymbolList(2);
        SymbolListsBuilt = true;
    }
    glPushMatrix();
    glScaled(scale, scale, scale);
    const double h = angle * kSymbolPi / 180 * 0.5;
    const double c = std::cos(h), s = std::sin(h);
    if (kind == 0) {
        glCallList(WireCubeList);
        // The frame reaches s to each side of the axis at distance c, so the angle is measured
        // between opposite sides, not between corners.
        const double corners[4][3] = {{c, -s, -s}, {c, s, -s}, {c, s, s}, {c, -s, s}};
        glBegin(GL_LINE_LOOP);
        for (const auto& p : corners) glVertex3dv(p);
        glEnd();
        glBegin(GL_LINES);
        for (const auto& p : corners) {
            glVertex3d(0, 0, 0);
            glVertex3dv(p);
        }
        glEnd();
        glBegin(GL_LINE_STRIP);  // the top mark
        glVertex3d(c, -0.4 * s, s);
        glVertex3d(c, 0, 1.6 * s);
        glVertex3d(c, 0.4 * s, s);
        glEnd();
    } else if (kind == 1) {
        glCallList(WireCubeList);
        glBegin(GL_LINE_LOOP);
        // Since c * c + s * s = 1, the rim lies on the unit sphere, where the ends of both arcs
        // below meet it.
        for (int t = 0; t < 360; t += 10) glVertex3d(c, s * std::cos(Radians(t)), s * std::sin(Radians(t)));
        glEnd();
        for (int arc = 0; arc < 2; ++arc) {
            glBegin(GL_LINE_STRIP);
            for (int o = -90; o <= 90; o += 10) {
                // o / 180 runs from -0.5 to 0.5, so an angle of 120 draws the arc from -60 to 60
                // degrees, in 19 points whatever the angle.
                const double u = Radians(o * angle / 180);
                if (arc == 0) {
                    glVertex3d(std::cos(u), std::sin(u), 0);
                } else {
                    glVertex3d(std::cos(u), 0, std::sin(u));
                }
            }
            glEnd();
        }
        glBegin(GL_LINES);
        if (angle < 90) {
            for (const auto& p : {std::array<double, 3>{c, -s, 0}, {c, s, 0}, {c, 0, s}, {c, 0, -s}}) {
                glVertex3d(0, 0, 0);
                glVertex3dv(p.data());
            }
        } else {
            glVertex3d(0, 0, 0);
            glVertex3d(1, 0, 0);
        }
        glEnd();
    } else if (kind == 2) {
        glCallList(AxisCrossList);
    }
    glPopMatrix();
}

void SphereVertex(float radius, float latitude, float longitude) {
    glVertex3f(radius * std::cos(latitude) * std::cos(longitude), radius * std::cos(latitude) * std::sin(longitude),
               radius * std::sin(latitude));
}

// Twelve meridians and five parallels are drawn on the unit sphere and sized by the matrix. The
// parallels stop at 60 degrees because at the poles they would shrink to points.
void DrawWireSphere(double radius) {
    glPushMatrix();
    glScaled(radius, radius, radius);
    for (int lon = 0; lon < 360; lon += 30) {
        glBegin(GL_LINE_STRIP);
        for (int lat = -90; lat <= 90; lat += 5) {
            SphereVertex(1, static_cast<float>(Radians(lat)), static_cast<float>(Radians(lon)));
        }
        glEnd();
    }
    for (int lat = -60; lat <= 60; lat += 30) {
        glBegin(GL_LINE_STRIP);
        for (int lon = 0; lon <= 360; lon += 5) {
            SphereVertex(1, static_cast<float>(Radians(lat)), static_cast<float>(Radians(lon)));
        }
        glEnd();
    }
    glPopMatrix();
}

// The arrays are local, which works because glDrawElements reads them during the call, even while
// a display list is being compiled. No array buffer may be bound, or the pointers would be taken
// as offsets into it.
void DrawShadowCylinderArrays(bool reversed, float a1, float a2, float length) {
    const ShadowCylinderGeometry tube = MakeShadowCylinder(reversed, a1, a2, length);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, tube.vertices.data());
    glDrawElements(GL_QUADS, static_cast<GLsizei>(tube.quads.size()), GL_UNSIGNED_INT, tube.quads.data());
    glDrawElements(GL_TRIANGLE_FAN, static_cast<GLsizei>(tube.firstFan.size()), GL_UNSIGNED_INT,
                   tube.firstFan.data());
    glDrawElements(GL_TRIANGLE_FAN, static_cast<GLsizei>(tube.secondFan.size()), GL_UNSIGNED_INT,
                   tube.secondFan.data());
    glDisableClientState(GL_VERTEX_ARRAY);
}
