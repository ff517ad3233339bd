// The text side of the shader programs: markers, the geometry "SetParameter" lines, the
// snippet files and the error log's entries.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TestSupport.h"
#include "viewmodel/ShaderSource.h"

namespace {

// Every case parses one line into a new GeometryParameters, so a field the line does not set shows
// its default: 4 for the input, 4 for the output, 3 vertices. A refused line therefore reads 4, 4,
// 3.
TEST(ShaderSourceTest, GeometryParameterLines) {
    struct Case {
        const char* line;
        // The numbers are OpenGL's own enum values, such as 0 for GL_POINTS, 1 for GL_LINES, 5 for
        // GL_TRIANGLE_STRIP and 12 for the adjacency triangles.
        int input, output, vertices;
    };
    const Case cases[] = {
        {"//SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_TRIANGLES_ADJACENCY_EXT", 12, 4, 3},
        // The value is not trimmed: a trailing blank makes it an unknown name.
        {"//SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_TRIANGLES_ADJACENCY_EXT ", 4, 4, 3},
        {"//SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_POINTS", 0, 4, 3},
        {"//SetParameter GL_GEOMETRY_OUTPUT_TYPE_EXT=GL_TRIANGLE_STRIP", 4, 5, 3},
        {"//SetParameter GL_GEOMETRY_OUTPUT_TYPE_EXT=GL_LINES", 4, 1, 3},
        {"//SetParameter GL_GEOMETRY_VERTICES_OUT_EXT=18", 4, 4, 18},
        {"// SetParameter:GL_GEOMETRY_VERTICES_OUT_EXT=7", 4, 4, 7},  // any one separator
        {"//SetParameter GL_GEOMETRY_OTHER_EXT=GL_POINTS", 4, 4, 3},
        {"//SetParameter GL_GEOMETRY_INPUT_TYPE_EXT GL_POINTS", 4, 4, 3},  // no "="
        {"layout (points) in;", 4, 4, 3},
        {"SetParameter=", 4, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        GeometryParameters parameters;
        parameters.ParseLine(c.line);
        EXPECT_EQ(parameters.inputType, c.input);
        EXPECT_EQ(parameters.outputType, c.output);
        EXPECT_EQ(parameters.verticesOut, c.vertices);
    }
    // An unknown name also gives 4, the value of GL_TRIANGLES, so the result alone cannot tell the
    // two apart. Names are case-sensitive: "gl_points" gives 4, not the 0 of GL_POINTS.
    EXPECT_EQ(ParseGLPrimitiveName("GL_TRIANGLES"), 4);
    EXPECT_EQ(ParseGLPrimitiveName("gl_points"), 4);
}

TEST(ShaderSourceTest, MarkersTakeTheSnippetsAndTheLayoutLine) {
    ShaderSnippets snippets;
    snippets.spot = "SPOT\n";
    snippets.ensembleDithering = "DITHER\n";
    snippets.smoothClipping = "CLIP\n";
    // A missing fog file: the function marker goes, the call stays.
    const std::string fragment =
        "//##FUNC_SPOT_EFFECT##\n//##FUNC_ENSEMBLE_DITHERING##\n//##FUNC_FOG_EFFECT##\n//##FUNC_SMOOTHCLIPPING##\n"
        "  //##APPLY_SMOOTHCLIPPING##\n  //##APPLY_ENSEMBLE_DITHERING##\n  //##APPLY_FOG_EFFECT##\n";
    // A marker is replaced without its line break, so "SPOT\n" is followed by a blank line and the
    // empty fog snippet leaves only its line break. With the last argument false both smooth
    // clipping markers stay as they are, which GLSL reads as comments.
    EXPECT_EQ(ApplyFragmentMarkers(fragment, snippets, false),
              "SPOT\n\nDITHER\n\n\n//##FUNC_SMOOTHCLIPPING##\n  //##APPLY_SMOOTHCLIPPING##\n"
              "  EnsembleDithering(alpha);\n  FogEffect();\n");
    // With true the clipping function and its call go in together. The two blanks before an APPLY
    // marker are kept as the indentation of the call.
    EXPECT_EQ(ApplyFragmentMarkers(fragment, snippets, true),
              "SPOT\n\nDITHER\n\n\nCLIP\n\n  alpha *= SmoothClipping();\n  EnsembleDithering(alpha);\n  FogEffect();\n");
    // Each occurrence of a marker is replaced, not just the first one.
    EXPECT_EQ(ApplyVertexMarkers("a\n//##FUNC_SPOT_EFFECT##\n//##FUNC_SPOT_EFFECT##\n", snippets), "a\nSPOT\n\nSPOT\n\n");

    // The smaller of the marker's own count and the limit passed in is written: 384 against 256
    // gives 256, and against 1024 stays 384.
    EXPECT_EQ(ApplyGeometryMarkers("//##LAYOUT_384##\n", 256), "layout (triangle_strip, max_vertices = 256) out;\n");
    EXPECT_EQ(ApplyGeometryMarkers("//##LAYOUT_384##\n", 1024), "layout (triangle_strip, max_vertices = 384) out;\n");
}

// Read looks for the snippet files in the "GL" folder below the path it is given. No fog file is
// written here, which makes it the missing one.
TEST(ShaderSourceTest, SnippetFilesAreReadLineByLineAndAMissingOneIsEmpty) {
    tv3test::TempDir folder;
    std::filesystem::create_directory(folder.File("GL"));
    ASSERT_TRUE(tv3test::WriteAll(folder.File("GL/SpotEffect.txt"), "float SpotEffect()\r\n{ return 1.0; }"));
    ASSERT_TRUE(tv3test::WriteAll(folder.File("GL/SmoothClipping.txt"), "a\n"));
    ASSERT_TRUE(tv3test::WriteAll(folder.File("GL/EnsembleDithering.txt"), "b\n"));
    ShaderSnippets snippets;
    // Old text is put in first, so that an empty string afterwards shows that Read cleared the
    // field and did not merely skip it.
    snippets.fog = "stale";
    snippets.Read(folder.Path());
    // CR LF becomes LF, and a blank line ends the snippet whether or not the file's last line had
    // a line break: this file has none, the next two have one, and all end in "\n\n".
    EXPECT_EQ(snippets.spot, "float SpotEffect()\n{ return 1.0; }\n\n");
    EXPECT_EQ(snippets.smoothClipping, "a\n\n");
    EXPECT_EQ(snippets.ensembleDithering, "b\n\n");
    EXPECT_EQ(snippets.fog, "");
}

TEST(ShaderSourceTest, LogMessagesJoinTheLastEntryUntilItReaches1024Characters) {
    // A non-empty log text gets a heading line with the program's name. An empty one gives no
    // message, unless the last argument is true: then a message naming the program is made without
    // any log text.
    EXPECT_EQ(ShaderLogMessage("GL/Phong.frag", "0:3(1): error: syntax error\n", false),
              "Logs in GL/Phong.frag\n0:3(1): error: syntax error\n");
    EXPECT_EQ(ShaderLogMessage("GL/Phong.frag", "", false), "");
    EXPECT_EQ(ShaderLogMessage("Link:GL/Phong.vertAnd Other", "", true), "Unrecognized ErrorLink:GL/Phong.vertAnd Other\n");

    ShaderErrorLog log;
    // An empty message creates no entry, so the log stays empty.
    log.Append("");
    EXPECT_TRUE(log.Empty());
    log.Append(std::string(500, 'a'));
    log.Append(std::string(500, 'b'));
    ASSERT_EQ(log.entries.size(), 1u);  // several short messages share one box
    log.Append(std::string(100, 'c'));  // 1000 < 1024: still joins
    ASSERT_EQ(log.entries.size(), 1u);
    // The length is compared before the new text is added, so an entry may grow past the limit:
    // 1000 + 100 = 1100. Only the next message, finding 1100, starts a second entry.
    EXPECT_EQ(log.entries[0].size(), 1100u);
    log.Append("d");
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[1], "d");
}


// The point form of a sprite program keeps the strip's fragment code as a function the new
// main calls; a fragment source that does not read the square's texture coordinate, position
// and colour, or has no single main, has none. Only the target variant writes the depth; the
// atlas cell and the colour come from each sprite only in the variants that say so.
TEST(ShaderSourceTest, SpritePointFormsWrapTheStripFragment) {
    const std::string strip =
        "in vec4 gColor;\nin vec2 gTexCoord;\nin vec3 gPosition;\nvoid main()\n{\n    gl_FragColor = gColor;\n}\n";
    for (const bool target : {false, true}) {
        for (const bool perSprite : {false, true}) {
            // The fields are the target, the atlas cell and the colour, in that order. The last
            // two are switched together here, which gives four variants.
            const SpritePointVariant variant{target, perSprite, perSprite};
            const std::string what = std::string(target ? "target" : "screen") + (perSprite ? " per sprite" : " one");
            const std::string point = SpritePointFragmentSource(strip, variant);
            EXPECT_EQ(point.find("in vec2 gTexCoord;"), std::string::npos) << what;
            // The inputs turn into plain globals because a GLSL fragment input cannot be written,
            // and the old main is renamed to leave the name free. The leading line break makes
            // sure that no "in" is left before the declaration.
            const std::string wrapped =
                "\nvec2 gTexCoord;\nvec3 gPosition;\nvoid SpriteSquareMain()\n{\n    gl_FragColor = gColor;";
            EXPECT_NE(point.find(wrapped), std::string::npos) << what;
            EXPECT_NE(point.find("discard;"), std::string::npos) << what;
            EXPECT_EQ(point.find("gl_FragDepth") != std::string::npos, target) << what;
            // The colour's declaration has to open the source, hence position 0 and not just any
            // match.
            EXPECT_EQ(point.find(perSprite ? "flat in vec4 gColor;" : "uniform vec4 gColor;"), 0u) << what;
            const char* cell =
                perSprite ? "flat in vec3 spriteAtlasCell;" : "const vec3 spriteAtlasCell = vec3(0.0, 0.0, 1.0);";
            EXPECT_NE(point.find(cell), std::string::npos) << what;
            // The last 26 characters are the call and the closing brace, so the strip's code runs
            // as the last statement of the new main.
            EXPECT_EQ(point.substr(point.size() - 26), "    SpriteSquareMain();\n}\n") << what;
        }
    }
    const std::string inputs = "in vec4 gColor;\nin vec2 gTexCoord;\nin vec3 gPosition;\n";
    // In turn: no position and colour, no main, no colour, and two mains. Each is refused with an
    // empty string.
    for (const std::string& odd : {std::string("in vec2 gTexCoord;\nvoid main() {}\n"), inputs,
                                   std::string("in vec2 gTexCoord;\nin vec3 gPosition;\nvoid main() {}\n"),
                                   inputs + "void main() {}\nvoid main() {}\n"}) {
        EXPECT_EQ(SpritePointFragmentSource(odd, SpritePointVariant{}), "") << odd;
    }
    const std::string vertex = "a\n//##SPRITE_VARIANT##\nb\n";
    // The marker's whole line, with its line break, gives way to one define for each field that is
    // set. With none set the line vanishes, and "a" and "b" become neighbours.
    EXPECT_EQ(SpritePointVertexSource(vertex, SpritePointVariant{true, true, true}),
              "a\n#define SPRITE_TARGET\n#define SPRITE_ATLAS\n#define SPRITE_COLOUR_PER_SPRITE\nb\n");
    EXPECT_EQ(SpritePointVertexSource(vertex, SpritePointVariant{false, true, false}), "a\n#define SPRITE_ATLAS\nb\n");
    EXPECT_EQ(SpritePointVertexSource(vertex, SpritePointVariant{false, false, false}), "a\nb\n");
}

}  // namespace
