#pragma once
// Small GL services shared by the drawing code: the record of the implementation's versions
// and limits (and the text of the "About Open GL" box), the GL error line every stage
// prints, the way back from a GLSL program to fixed-function drawing, and bitmap text.
//
// Everything needs the views' GL context current and runs on the GUI thread.
#include <GL/gl.h>

#include <string>

struct GLInfo {
    std::string versionText;
    std::string extensionsText;
    std::string glslVersionText;  // "0.0" below GL 2
    int glMajor = 0, glMinor = 0;
    int glslMajor = 0, glslMinor = 0;
    int maxElementsVertices = 0;
    int maxElementsIndices = 0;
    int maxTextureSize = 0;
    int maxLights = 0;
    int stencilBits = 0;
    int depthBits = 0;
    int maxGeometryOutputVertices = 0;
    bool nvxMemoryInfo = false;

    // Fills the record from the current context; called once by the views' GL start-up.
    void Collect();

    // The versions from the two texts as the context states them (GLSL "0.0" below GL 2).
    void SetVersionTexts(const std::string& version, const std::string& glsl);

    // The element counts the drawing code sizes its batches by. The driver's figures are
    // only recommendations, and Mesa's 3000 would cut large point sets into tiny calls, so
    // they are raised to at least 1,048,576 here; the record keeps what the driver said.
    int BatchMaxElementsVertices() const;
    int BatchMaxElementsIndices() const;
};

// The process-wide record.
GLInfo& TheGLInfo();

// Appends the lines of the "About Open GL" box, each ending in a newline.
void ComposeGLInfoText(std::string& out, const GLInfo& info);
void ComposeGLInfoText(std::string& out);

// When a GL error is pending, prints "error=%d at %s\n" with the code and the stage label on
// standard output and flushes it. Returns the error read (GL_NO_ERROR when none).
GLenum ReportGLError(const char* stage);

// Reports a pending error under "glUseProgram(0)", switches to fixed-function drawing and
// returns the GL error after the switch (0 when none).
GLenum UnbindShaderProgram();

// Initialises GLUT once per process (bitmap text needs it; GLUT ends the process when its
// fonts are used before). Safe to call any number of times.
void InitGlutOnce();

// Draws 8-bit text in window pixels with a GLUT bitmap font (GLUT_BITMAP_8_BY_13 and kin).
// With fromTop 1, y counts from the top edge (the first baseline lies at height - y - 12)
// and each newline moves 24 pixels down; otherwise y is the baseline from the bottom and
// each newline moves 24 pixels up. Leaves the model-view matrix selected.
// At a scale above 1 (a view on a desktop scaled by two) the glyphs, the 12 and the 24 are
// that many times larger; x and y stay the window pixels the caller gives.
void DrawBitmapText(int width, int height, void* font, const std::string& text, int x, int y, int fromTop,
                    int scale = 1);
