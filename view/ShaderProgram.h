#pragma once
// One GLSL program built from the files under GL/ (or, for the custom shaders, from text),
// and the builder whose snippets, attribute names and error log a program uses.
//
// GL calls go through the OpenGL 2.0 table; everything runs on the GUI thread with the
// views' context current.
#include <GL/gl.h>

#include <string>
#include <vector>

#include "viewmodel/ShaderSource.h"

// The folder holding GL/ next to the executable.
std::string DefaultShaderBaseFolder();

class ShaderBuilder {
public:
    // Reads the four snippets from `baseFolder`/GL.
    explicit ShaderBuilder(std::string baseFolder = DefaultShaderBaseFolder());
    virtual ~ShaderBuilder() = default;

    // Appends a vertex attribute name; its location, 5 + the number of names before it.
    int AddAttribute(const std::string& name);

    // Appends the info log of a shader, or of a program when the title holds "Link:", to
    // the error log under the title.
    void ReportLog(GLuint object, const std::string& title);
    void ReportLog(GLint object, const std::string& title);

    bool available = false;  // all OpenGL 2.0 entry points were obtained
    bool inUse = false;      // shaders are used for the frame being drawn
    ShaderErrorLog errorLog;
    ShaderSnippets snippets;
    std::vector<std::string> attributeNames;
    std::string baseFolder;
};

// What fragment errors of programs without a builder (the exposure program) left; shown
// once in the box "ShaderLog" after registration. Only grows.
std::string& ExposureLogText();

struct ShaderProgram {
    int kind = 0;
    std::string vertexPath;      // "GL/" + file name
    std::string geometryPath;    // empty: no geometry stage
    std::string fragmentSource;  // "GL/" + file name, or the GLSL text itself
    ShaderBuilder* owner = nullptr;  // not owned; none: no substitution, no error log
    GLuint program = 0;
    bool built = false;
    int geometryInputType = 4;
    int geometryOutputType = 4;
    int geometryVerticesOut = 3;
    bool smoothClipping = false;
    // The point form of a sprite program, built from GL/SpritePoint.vert and the sprite
    // program's fragment file as spritePointVariant says.
    bool spritePointForm = false;
    SpritePointVariant spritePointVariant;
    // The point form's fog and dithering, left out when false (WithoutSpriteEffects).
    bool spritePointFog = true;
    bool spritePointDissolve = true;

    // Fills the record and builds it. Empty file names leave their path empty. The old
    // program is not deleted here: callers delete it first.
    static void Load(ShaderProgram& record, ShaderBuilder* owner, int kind, const std::string& vertexFile,
                     const std::string& geometryFile, const std::string& fragment, bool smoothClipping,
                     bool fragmentFromFile);
    // Reads, substitutes, compiles and links; built tells how it went.
    static void Build(ShaderProgram& record, bool fragmentFromFile);

    // One line of the geometry source; see GeometryParameters::ParseLine.
    void ParseGeometryParameter(const std::string& line);

    // Deletes the GL program (if any) and clears its name and built flag.
    void DeleteProgram();
};
