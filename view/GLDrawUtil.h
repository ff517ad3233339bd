#pragma once
// Small immediate-mode routines shared by the views and other drawing code: the manipulator
// mode buttons, a 2-D pixel projection, textures drawn as screen rectangles (plain, fitted,
// or as the transparency checkerboard), the display lists of the symbols the views draw,
// the camera symbol and a wire sphere.
//
// GUI thread only, with the views' GL context current.
#include <GL/gl.h>

#include <wx/string.h>

#include <array>

class GLTexture;

// One manipulator mode button of a view's corner.
struct ManipulatorIcon {
    GLuint texture = 0;
    bool hovered = false;  // set by the view's mouse handling
    int width = 0;
    int height = 0;
    int corner = 2;  // 2: from the left edge; 3: from the right edge; other: at the origin
    int xOffset = 0;
    int yOffset = 0;  // from the bottom edge

    // Loads the icon (bottom row first); an image without alpha is opaque.
    void Load(const wxString& path);
    // The button's rectangle in a view of that width, in pixels with y upward: its offsets
    // and size `scale` times their pixels (2 on a desktop scaled by two).
    struct Rect {
        int x, y, width, height;
    };
    Rect Place(int viewWidth, int scale = 1) const;
    // Draws the button in a pixel projection with y upward: bright when active.
    void Draw(int viewWidth, bool active, int scale = 1) const;
    // Whether the point (x, y) of a w x h view, in its pixels with y downward (a mouse
    // event's), lies inside the button drawn at that scale.
    bool Hits(int x, int y, int viewWidth, int viewHeight, int scale = 1) const;
};

// The three buttons in ManipulatorMode order: move, scale, rotate; a column at the lower
// left of each view, scale lowest.
extern std::array<ManipulatorIcon, 3> ManipulatorIcons;

// Row 2, column 3 of the current model-view matrix: the eye-space depth of its origin
// (negative in front of the eye). Gizmos scale by it to keep their size on screen.
double EyeDepthOfOrigin();

// Pushes the projection and model-view matrices and sets a pixel projection of w x h with
// its viewport; EndOrtho2D pops both.
void BeginOrtho2D(int width, int height);
// Where BeginOrtho2D puts the viewport's lower left corner: (0, 0), but while one tile of a
// larger picture is drawn, whose overlays are laid out for the whole picture and shifted so
// that the tile's part lands in the target.
void SetOrtho2DOrigin(int x, int y);
// Pops the two matrices BeginOrtho2D pushed and leaves the model-view matrix selected.
void EndOrtho2D();

// A texture as the screen rectangle (x, y, quadWidth, quadHeight) of a w x h view; not
// opaque: white and alpha-blended, opaque: with the current colour and blending. Restores
// the matrices and attributes.
void DrawTextureQuad2D(const GLTexture& texture, int viewWidth, int viewHeight, int quadWidth, int quadHeight, int x,
                       int y, bool opaque);
// The same for a texture name (a frame-buffer target's colour or depth texture).
void DrawTextureNameQuad2D(GLuint texture, int viewWidth, int viewHeight, int quadWidth, int quadHeight, int x, int y,
                           bool opaque);

// The rectangle of the fit rule in a w x h view: mode 0 a square of side w centred
// vertically, mode 1 a square of side h centred horizontally, other modes the view.
struct FitRectangle {
    int x, y, width, height;
};
FitRectangle FitRect(int viewWidth, int viewHeight, int mode);

void DrawTextureFitted(const GLTexture& texture, int viewWidth, int viewHeight, int mode, bool opaque);
void DrawTextureNameFitted(GLuint texture, int viewWidth, int viewHeight, int mode, bool opaque);
// The checkerboard texture over the fit rule's rectangle, repeating every 16 pixels.
void DrawCheckerboard(int viewWidth, int viewHeight, int mode);

// Display lists, compiled and not executed: kind 0 the wire cube (edge 0.2), 2 the axis
// cross (-0.5 .. 0.5), 3 a dashed unit circle with a solid circle of radius 0.7; other kinds
// an empty list.
GLuint BuildSymbolList(int kind);
// A cone along +x: base radius 0.3 at x = 0, apex at x = 1.
GLuint BuildArrowHeadList();
// The grid of the square -1 .. 1 in the x-y layer with arrow marks; with axes also the
// border and three axis lines.
GLuint BuildUnitGridList(bool withAxes);
void DrawLineStripX(float y, int n);
void DrawLineStripY(float x, int n);

// The shared list names (0 until built). The views' GL start-up builds the symbols and sets
// SymbolListsBuilt; the grid drawing builds the grids on first use.
extern GLuint WireCubeList;
extern GLuint AxisCrossList;
extern GLuint ArrowHeadList;
extern GLuint UnitGridList;
extern GLuint UnitGridAxesList;
extern bool SymbolListsBuilt;

// The camera symbol: kind 0 a camera, 1 a wide camera, 2 the axis cross; angle in degrees.
void DrawSceneSymbol(int kind, double scale, double angle);
void DrawWireSphere(double radius);
// A vertex on a sphere (angles in radians).
void SphereVertex(float radius, float latitude, float longitude);
// The shadow tube from client vertex arrays (for compiling into a display list).
void DrawShadowCylinderArrays(bool reversed, float a1, float a2, float length);
