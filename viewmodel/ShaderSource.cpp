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
    return ReplaceAll(source, "//##FUNC_SPOT_EFFECT##", snippets.spot);
}

std::string GeometryLayoutLine(int maxGeometryOutputVertices) {
    const int vertices = std::min(kLayoutVertexLimit, maxGeometryOutputVertices);
    return "layout (triangle_strip, max_vertices = " + std::to_string(vertices) + ") out;";
}

std::string ApplyGeometryMarkers(const std::string& source, int maxGeometryOutputVertices) {
    return ReplaceAll(source, "//##LAYOUT_384##", GeometryLayoutLine(maxGeometryOutputVertices));
}

std::string ApplyFragmentMarkers(const std::string& source, const ShaderSnippets& snippets, bool smoothClipping) {
    std::string text = ReplaceAll(source, "//##FUNC_SPOT_EFFECT##", snippets.spot);
    text = ReplaceAll(text, "//##FUNC_ENSEMBLE_DITHERING##", snippets.ensembleDithering);
    text = ReplaceAll(text, "//##APPLY_ENSEMBLE_DITHERING##", "EnsembleDithering(alpha);");
    text = ReplaceAll(text, "//##FUNC_FOG_EFFECT##", snippets.fog);
    text = ReplaceAll(text, "//##APPLY_FOG_EFFECT##", "FogEffect();");
    if (smoothClipping) {
        text = ReplaceAll(text, "//##FUNC_SMOOTHCLIPPING##", snippets.smoothClipping);
        text = ReplaceAll(text, "//##APPLY_SMOOTHCLIPPING##", "alpha *= SmoothClipping();");
    }
    return text;
}

int ParseGLPrimitiveName(const std::string& name) {
    if (name == "GL_TRIANGLES_ADJACENCY_EXT") return 12;
    if (name == "GL_TRIANGLES") return 4;
    if (name == "GL_TRIANGLE_STRIP") return 5;
    if (name == "GL_POINTS") return 0;
    if (name == "GL_LINES") return 1;
    return 4;
}

void GeometryParameters::ParseLine(const std::string& line) {
    const std::size_t word = line.find("SetParameter");
    if (word == std::string::npos || line.find('=') == std::string::npos) return;
    const std::size_t nameStart = word + 13;
    const std::size_t equals = line.find('=', std::min(nameStart, line.size()));
    if (nameStart > line.size() || equals == std::string::npos) return;
    const std::string name = line.substr(nameStart, equals - nameStart);
    const std::string value = line.substr(equals + 1);
    if (name == "GL_GEOMETRY_INPUT_TYPE_EXT") {
        inputType = ParseGLPrimitiveName(value);
    } else if (name == "GL_GEOMETRY_OUTPUT_TYPE_EXT") {
        outputType = ParseGLPrimitiveName(value);
    } else if (name == "GL_GEOMETRY_VERTICES_OUT_EXT") {
        verticesOut = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
    }
}

void ShaderErrorLog::Append(const std::string& message) {
    if (message.empty()) return;
    if (!entries.empty() && entries.back().size() < kEntryLength) {
        entries.back() += message;
    } else {
        entries.push_back(message);
    }
}

std::string ShaderLogMessage(const std::string& title, const std::string& log, bool invalidObject) {
    if (invalidObject) return "Unrecognized Error" + title + "\n";
    if (log.empty()) return std::string();
    return "Logs in " + title + "\n" + log;
}
