#pragma once
// The text side of the GLSL programs: the four snippet files shared by the sources, the
// marker lines they are pasted at, the primitive settings a geometry source states in its
// "SetParameter" lines, and the error log the compile and link messages are collected in.
// No GL here; the shader manager (view/ShaderCtrl.h) compiles what this produces.
#include <string>
#include <vector>

// Contents of "GL/SmoothClipping.txt", "GL/EnsembleDithering.txt", "GL/FogEffect.txt" and
// "GL/SpotEffect.txt"; a missing file leaves its text empty.
struct ShaderSnippets {
    std::string smoothClipping;
    std::string ensembleDithering;
    std::string fog;
    std::string spot;

    // Reads the four files, in that order, from the GL/ folder under `baseFolder`.
    void Read(const std::string& baseFolder);
};

// "//##FUNC_SPOT_EFFECT##" replaced by the spot snippet (vertex sources, and fragment
// sources through ApplyFragmentMarkers).
std::string ApplyVertexMarkers(const std::string& source, const ShaderSnippets& snippets);

// "//##LAYOUT_384##" replaced by the output layout line with the smaller of 384 and the
// GL's most geometry output vertices.
std::string ApplyGeometryMarkers(const std::string& source, int maxGeometryOutputVertices);
std::string GeometryLayoutLine(int maxGeometryOutputVertices);

// The dithering, fog and spot markers, then (with smoothClipping) the two smooth
// clipping markers, each at every occurrence.
std::string ApplyFragmentMarkers(const std::string& source, const ShaderSnippets& snippets, bool smoothClipping);

// Which point form of a sprite program: facing each particle's normal (target), reading each
// sprite's atlas cell (atlas: a mesh grid's tiles) and each sprite's colour (colourPerSprite:
// the colour array is on). Without the last two the cell is the whole image and the colour
// the draw's one colour, a uniform: each value a sprite hands its pixels costs the software
// GL setup work per sprite and reading per block of pixels.
struct SpritePointVariant {
    bool target = false;
    bool atlas = true;
    bool colourPerSprite = true;
};

// The point form of a sprite program (GL/SpritePoint.vert with a sprite program's fragment
// source): the vertex source with "//##SPRITE_VARIANT##" made the defines of the variant
// (SPRITE_TARGET, SPRITE_ATLAS, SPRITE_COLOUR_PER_SPRITE), and the fragment source, already
// completed at its markers, whose main becomes the body of a new main that maps the pixel
// onto the square, drops it outside, sets gTexCoord and gPosition (inputs of the strip's
// fragment stage, made globals here) and, facing the normal, the depth of the square at the
// pixel; gColor becomes the uniform "gColor" without colourPerSprite. Empty when the fragment
// source does not read gTexCoord, gPosition and gColor, each declared once, in one
// "void main()".
std::string SpritePointVertexSource(const std::string& source, const SpritePointVariant& variant);
std::string SpritePointFragmentSource(const std::string& stripFragment, const SpritePointVariant& variant);
// A sprite fragment source, before its markers are completed, without the fog (fog false)
// or the dithering (dissolve false) that the strip program has switched off by its
// uniforms: the software GL runs both sides of a branch on a uniform, so the point form
// leaves out what is off rather than testing it at every pixel.
std::string WithoutSpriteEffects(const std::string& source, bool fog, bool dissolve);

// GL primitive of a name as geometry sources state them: "GL_TRIANGLES_ADJACENCY_EXT" 12,
// "GL_TRIANGLES" 4, "GL_TRIANGLE_STRIP" 5, "GL_POINTS" 0, "GL_LINES" 1, anything else 4.
int ParseGLPrimitiveName(const std::string& name);

// The primitive settings of a geometry stage (input and output primitive, most vertices
// emitted); the defaults hold until a "SetParameter" line says otherwise.
struct GeometryParameters {
    int inputType = 4;
    int outputType = 4;
    int verticesOut = 3;

    // A line holding "SetParameter" and "=": the name from the 13th character after the
    // start of "SetParameter" up to the first "=", the value everything after it
    // (untrimmed, so a trailing blank makes a name unknown to ParseGLPrimitiveName).
    // Other lines and names change nothing.
    void ParseLine(const std::string& line);
};

// Compile and link messages: a message joins the last entry while that entry is shorter
// than 1024 characters, else it starts a new one; one message box shows each entry.
struct ShaderErrorLog {
    static constexpr std::size_t kEntryLength = 1024;
    std::vector<std::string> entries;

    void Append(const std::string& message);
    void Clear() { entries.clear(); }
    bool Empty() const { return entries.empty(); }
};

// The message of one info log: "Logs in " + title + "\n" + log, or, for an object name of
// -1, "Unrecognized Error" + title + "\n"; empty when there is nothing to say.
std::string ShaderLogMessage(const std::string& title, const std::string& log, bool invalidObject);
