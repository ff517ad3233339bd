/*
 * Builds GLSL text by replacing marker comments and rewriting declarations, and also parses
 * geometry parameters and gathers shader messages. ShaderSnippets::Read loads the text that the
 * Apply functions paste in. The sprite fragment shader is derived from the strip's by exact text
 * matches, so the declarations there must keep their spelling and spacing. WithoutSpriteEffects
 * has to run before ApplyFragmentMarkers, because a marker already replaced can no longer be taken
 * out.
 */
#include "viewmodel/ShaderSource.h"

#include <algorithm>
#include <cstdlib>

#include "core/FileUtil.h"
#include "core/TextUtil.h"

namespace {

constexpr int kLayoutVertexLimit = 384;

std::string ReadSnippet(const std::string& baseFolder, const char* name) {
    std::string text;
    ReadTextFileLines(baseFolder + "/GL/" + name, text);
    return text;
}

}  // namespace

void ShaderSnippets::Read(const std::string& baseFolder) {
    smoothClipping = ReadSnippet(baseFolder, "SmoothClipping.txt");
    ensembleDithering = ReadSnippet(baseFolder, "EnsembleDithering.txt");
    fog = ReadSnippet(baseFolder, "FogEffect.txt");
    spot = ReadSnippet(baseFolder, "SpotEffect.txt");
}

std::string ApplyVertexMarkers(const std::string& source, const ShaderSnippets& snippets) {
    // The marker is itself a GLSL comment, so a source still compiles with it in place, provided
    // nothing calls the inserted function.
    return ReplaceAll(source, "//##FUNC_SPOT_EFFECT##", snippets.spot);
}

std::string GeometryLayoutLine(int maxGeometryOutputVertices) {
    // A limit of 256 gives max_vertices = 256, and one of 1024 gives 384.
    const int vertices = std::min(kLayoutVertexLimit, maxGeometryOutputVertices);
    return "layout (triangle_strip, max_vertices = " + std::to_string(vertices) + ") out;";
}

std::string ApplyGeometryMarkers(const std::string& source, int maxGeometryOutputVertices) {
    return ReplaceAll(source, "//##LAYOUT_384##", GeometryLayoutLine(maxGeometryOutputVertices));
}

std::string ApplyFragmentMarkers(const std::string& source, const ShaderSnippets& snippets, bool smoothClipping) {
    std::string text = ReplaceAll(source, "//##FUNC_SPOT_EFFECT##", snippets.spot);
    text = ReplaceAll(text, "//##FUNC_ENSEMBLE_DITHERING##", snippets.ensembleDithering);
    // The inserted call names alpha, so the shader needs a variable of that name in scope at this
    // marker. Function and call go in as a pair, since a call without its definition would not
    // compile.
    text = ReplaceAll(text, "//##APPLY_ENSEMBLE_DITHERING##", "EnsembleDithering(alpha);");
    text = ReplaceAll(text, "//##FUNC_FOG_EFFECT##", snippets.fog);
    text = ReplaceAll(text, "//##APPLY_FOG_EFFECT##", "FogEffect();");
    // When off, both markers stay behind as comments without effect.
    if (smoothClipping) {
        text = ReplaceAll(text, "//##FUNC_SMOOTHCLIPPING##", snippets.smoothClipping);
        text = ReplaceAll(text, "//##APPLY_SMOOTHCLIPPING##", "alpha *= SmoothClipping();");
    }
    return text;
}

namespace {

// How many times `word` occurs in `text`.
std::size_t Occurrences(const std::string& text, const std::string& word) {
    // The search resumes behind each hit, so overlapping hits are not counted. The word must not
    // be empty, or the search would never move on.
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
    return n;
}

// What the vertex stage hands every pixel of a point is the same over the point: flat, so
// it is not interpolated at each pixel.
constexpr const char* kSpritePointInputs = R"(flat in vec3 spriteEyeCentre;
)";
// The atlas cell as its corner and its side (the texture coordinate is corner + st x side);
// the whole image when no sprite takes a cell, where that sum gives st x 0.5 + 0.5 exactly.
constexpr const char* kSpritePointAtlasInput = "flat in vec3 spriteAtlasCell;\n";
constexpr const char* kSpritePointWholeImage = "const vec3 spriteAtlasCell = vec3(0.0, 0.0, 1.0);\n";

// Parallel to the screen: s, t from the pixel's offset from the centre.
constexpr const char* kSpritePointScreenMain = R"(flat in vec4 spriteWindow;
flat in float spriteHalf;
void main()
{
    vec2 st = (gl_FragCoord.xy - spriteWindow.xy) * spriteWindow.zw;
    if (!(abs(st.x) <= 1.0 && abs(st.y) <= 1.0)) discard;
    gTexCoord = spriteAtlasCell.xy + (st * 0.5 + 0.5) * spriteAtlasCell.z;
    gPosition = spriteEyeCentre + vec3(st * spriteHalf, 0.0);
)";

// Facing the normal: s, t through the square's map from the pixel's offset, and the depth
// of the square at the pixel.
constexpr const char* kSpritePointTargetMain = R"(flat in mat3 spriteFromWindow;
flat in vec3 spriteEyeS;
flat in vec3 spriteEyeT;
flat in vec3 spriteClipZ;
flat in vec3 spriteClipW;
flat in vec2 spriteCentre;
void main()
{
    vec3 h = spriteFromWindow * vec3(gl_FragCoord.xy - spriteCentre, 1.0);
    vec2 st = h.xy / h.z;
    if (!(abs(st.x) <= 1.0 && abs(st.y) <= 1.0)) discard;
    gTexCoord = spriteAtlasCell.xy + (st * 0.5 + 0.5) * spriteAtlasCell.z;
    gPosition = spriteEyeCentre + st.x * spriteEyeS + st.y * spriteEyeT;
    float ndcZ = dot(spriteClipZ, vec3(st, 1.0)) / dot(spriteClipW, vec3(st, 1.0));
    gl_FragDepth = 0.5 * (gl_DepthRange.diff * ndcZ + gl_DepthRange.near + gl_DepthRange.far);
)";

}  // namespace

std::string SpritePointVertexSource(const std::string& source, const SpritePointVariant& variant) {
    std::string defines;
    if (variant.target) defines += "#define SPRITE_TARGET\n";
    if (variant.atlas) defines += "#define SPRITE_ATLAS\n";
    if (variant.colourPerSprite) defines += "#define SPRITE_COLOUR_PER_SPRITE\n";
    // The marker is matched together with its line end, so its whole line goes when no variant is
    // set. Each define brings its own line end, which a preprocessor line needs.
    return ReplaceAll(source, "//##SPRITE_VARIANT##\n", defines);
}

std::string SpritePointFragmentSource(const std::string& stripFragment, const SpritePointVariant& variant) {
    const std::string texCoord = "in vec2 gTexCoord;", position = "in vec3 gPosition;", colour = "in vec4 gColor;",
                      main = "void main()";
    // Each text must occur exactly once, and a hit inside a GLSL comment counts too. With none,
    // the rewrite below would miss a declaration; with several, it would duplicate one. The empty
    // result tells the caller that no sprite shader was made.
    for (const std::string* once : {&texCoord, &position, &colour, &main}) {
        if (Occurrences(stripFragment, *once) != 1) return std::string();
    }
    // Without "in" these become plain globals, which the appended main fills before it calls the
    // strip's code.
    std::string text = ReplaceAll(stripFragment, texCoord, "vec2 gTexCoord;");
    text = ReplaceAll(text, position, "vec3 gPosition;");
    // Without a colour for each sprite, one uniform serves the whole draw, so the caller has to
    // set gColor.
    text = ReplaceAll(text, colour, variant.colourPerSprite ? "flat in vec4 gColor;" : "uniform vec4 gColor;");
    if (variant.target) {
        // The axes are not among the texts counted above: where one is not declared, its
        // replacement simply does nothing.
        for (const char* axis : {"gNormal;", "gRight;", "gUp;"}) {
            text = ReplaceAll(text, std::string("in vec3 ") + axis, std::string("flat in vec3 ") + axis);
        }
    } else {
        // The frame of a square parallel to the screen is the eye's.
        text = ReplaceAll(text, "in vec3 gNormal;", "const vec3 gNormal = vec3(0.0, 0.0, 1.0);");
        text = ReplaceAll(text, "in vec3 gRight;", "const vec3 gRight = vec3(1.0, 0.0, 0.0);");
        text = ReplaceAll(text, "in vec3 gUp;", "const vec3 gUp = vec3(0.0, 1.0, 0.0);");
    }
    // The strip's main lives on as an ordinary function, so its shading runs unchanged on the
    // coordinates the new main works out.
    text = ReplaceAll(text, main, "void SpriteSquareMain()");
    // If the source ends in a line comment without a line end, this keeps the next declaration
    // from being swallowed by it.
    text += "\n";
    text += kSpritePointInputs;
    text += variant.atlas ? kSpritePointAtlasInput : kSpritePointWholeImage;
    text += variant.target ? kSpritePointTargetMain : kSpritePointScreenMain;
    // Both main texts stop before their closing brace, so that this call and the brace can end
    // them. Pixels outside the square were discarded before this point.
    text += "    SpriteSquareMain();\n}\n";
    return text;
}

std::string WithoutSpriteEffects(const std::string& source, bool fog, bool dissolve) {
    std::string text = source;
    // Only the call is taken out; the effect's function may still be inserted and then stays
    // unused.
    if (!fog) text = ReplaceAll(text, "//##APPLY_FOG_EFFECT##", "");
    if (!dissolve) text = ReplaceAll(text, "//##APPLY_ENSEMBLE_DITHERING##", "");
    return text;
}

int ParseGLPrimitiveName(const std::string& name) {
    if (name == "GL_TRIANGLES_ADJACENCY_EXT") return 12;
    if (name == "GL_TRIANGLES") return 4;
    if (name == "GL_TRIANGLE_STRIP") return 5;
    if (name == "GL_POINTS") return 0;
    if (name == "GL_LINES") return 1;
    // Names must match exactly: "GL_TRIANGLE_STRIP" with a trailing blank also lands here and
    // gives triangles, not 5.
    return 4;
}

void GeometryParameters::ParseLine(const std::string& line) {
    const std::size_t word = line.find("SetParameter");
    if (word == std::string::npos || line.find('=') == std::string::npos) return;
    // Twelve characters of the word and one separator. "SetParameter
    // GL_GEOMETRY_VERTICES_OUT_EXT=6" has its name at 13 and sets verticesOut to 6. Blanks around
    // the equals sign would become part of name or value.
    const std::size_t nameStart = word + 13;
    // Searching from the name on skips an equals sign that stands before the word; a line with no
    // other one is ignored.
    const std::size_t equals = line.find('=', std::min(nameStart, line.size()));
    if (nameStart > line.size() || equals == std::string::npos) return;
    const std::string name = line.substr(nameStart, equals - nameStart);
    const std::string value = line.substr(equals + 1);
    if (name == "GL_GEOMETRY_INPUT_TYPE_EXT") {
        inputType = ParseGLPrimitiveName(value);
    } else if (name == "GL_GEOMETRY_OUTPUT_TYPE_EXT") {
        outputType = ParseGLPrimitiveName(value);
    } else if (name == "GL_GEOMETRY_VERTICES_OUT_EXT") {
        // strtol stops at the first character that is no digit, so "6;" gives 6, and text without
        // a number gives 0.
        verticesOut = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
    }
}

void ShaderErrorLog::Append(const std::string& message) {
    if (message.empty()) return;
    // The size is tested before the message is added, so an entry can grow past kEntryLength, but
    // a message is never split.
    if (!entries.empty() && entries.back().size() < kEntryLength) {
        entries.back() += message;
    } else {
        entries.push_back(message);
    }
}

std::string ShaderLogMessage(const std::string& title, const std::string& log, bool invalidObject) {
    if (invalidObject) return "Unrecognized Error" + title + "\n";
    // An empty log gives an empty string, which Append ignores, so a shader without messages
    // leaves no entry. An invalid object is reported first, whatever the log holds.
    if (log.empty()) return std::string();
    return "Logs in " + title + "\n" + log;
}
