/*
 * Turns the sources under GL/, or a fragment text, into linked GLSL programs. Load fills a record
 * and hands it to Build, which reads each stage, completes it from the owner's snippets, compiles,
 * links and leaves the outcome in the built flag. Compile and link messages go to the owner's
 * error log; without an owner, those of a fragment go to ExposureLogText. Build takes the
 * attribute names as they stand at that moment, so AddAttribute has to run first, and building
 * needs the OpenGL 2.0 table filled and the context current.
 */
#include "view/ShaderProgram.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <cstdio>
#include <sstream>

#include "core/FileUtil.h"
#include "view/GL20Functions.h"
#include "view/GLInfo.h"
#include "view/GLProcAddress.h"

namespace {

const GL20EntryPoints& Gl() { return SharedGL20EntryPoints(); }

std::string ResolvePath(const std::string& baseFolder, const std::string& path) {
    return baseFolder.empty() ? path : baseFolder + "/" + path;
}

void SetSource(GLuint shader, const std::string& text) {
    // Sources are ASCII; UTF-8 passes through as bytes.
    const GLchar* pointer = text.c_str();
    // With an explicit length GL reads exactly this many bytes and looks for no terminator. GL
    // keeps its own copy, so the caller may reuse the string for the next stage.
    const GLint length = static_cast<GLint>(text.size());
    Gl().ShaderSource(shader, 1, &pointer, &length);
}

bool Compile(GLuint shader) {
    Gl().CompileShader(shader);
    GLint status = GL_FALSE;
    Gl().GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    return status == GL_TRUE;
}

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        Gl().GetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        Gl().GetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // Zero means the object has no log; the reported length otherwise counts the terminating null.
    if (length <= 0) return std::string();
    std::string log(static_cast<std::size_t>(length), '\0');
    GLsizei written = 0;
    if (isProgram) {
        Gl().GetProgramInfoLog(object, length, &written, log.data());
    } else {
        Gl().GetShaderInfoLog(object, length, &written, log.data());
    }
    // The written count leaves out the terminator, so this cuts it off: a log of 10 characters is
    // fetched with length 11 and shrinks back to 10.
    log.resize(static_cast<std::size_t>(written > 0 ? written : 0));
    return log;
}

// Whether this context runs geometry stages: from its version and extensions, not from
// the GLSL number (a GLSL 1.30 context reads as minor 30 and would never be skipped).
bool ContextHasGeometryShaders() {
    return glproc::GLCapabilities::FromCurrentContext().Has(glproc::GLFeature::GeometryShaders);
}

// A zero name is a stage that was not created. A shader still attached to a program is only marked
// for deletion, so this may also run after linking without harming the program.
void DeleteShaders(GLuint vertex, GLuint geometry, GLuint fragment) {
    if (vertex) Gl().DeleteShader(vertex);
    if (geometry) Gl().DeleteShader(geometry);
    if (fragment) Gl().DeleteShader(fragment);
}

}  // namespace

std::string DefaultShaderBaseFolder() {
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath().utf8_string();
}

// The snippets are read through the member, because the parameter has already been moved from.
ShaderBuilder::ShaderBuilder(std::string folder) : baseFolder(std::move(folder)) { snippets.Read(baseFolder); }

int ShaderBuilder::AddAttribute(const std::string& name) {
    attributeNames.push_back(name);
    // The first name gets 5, the third 7. Build binds by the same sum from the index, so names
    // must keep their order, and a name added later reaches a program only when it is linked
    // again.
    return 5 + static_cast<int>(attributeNames.size()) - 1;
}

void ShaderBuilder::ReportLog(GLint object, const std::string& title) {
    // -1 stands for no object at all: the title is logged without asking GL for a text.
    if (object == -1) {
        errorLog.Append(ShaderLogMessage(title, std::string(), true));
        return;
    }
    ReportLog(static_cast<GLuint>(object), title);
}

void ShaderBuilder::ReportLog(GLuint object, const std::string& title) {
    // The title alone decides which GL query is made, so the title for a shader must not contain
    // this mark.
    const bool isProgram = title.find("Link:") != std::string::npos;
    errorLog.Append(ShaderLogMessage(title, InfoLog(object, isProgram), false));
}

std::string& ExposureLogText() {
    static std::string text;
    return text;
}

void ShaderProgram::Load(ShaderProgram& record, ShaderBuilder* owner, int kind, const std::string& vertexFile,
                         const std::string& geometryFile, const std::string& fragment, bool smoothClipping,
                         bool fragmentFromFile) {
    // The sprite point fields are not set here although Build reads them, so a caller that wants
    // the point form sets them before Load.
    record.kind = kind;
    record.owner = owner;
    record.vertexPath = vertexFile.empty() ? std::string() : "GL/" + vertexFile;
    record.geometryPath = geometryFile.empty() ? std::string() : "GL/" + geometryFile;
    record.fragmentSource = fragmentFromFile && !fragment.empty() ? "GL/" + fragment : fragment;
    record.smoothClipping = smoothClipping;
    Build(record, fragmentFromFile);
}

void ShaderProgram::ParseGeometryParameter(const std::string& line) {
    // Starting from the record's values carries what earlier lines set over to the next line.
    GeometryParameters parameters{geometryInputType, geometryOutputType, geometryVerticesOut};
    parameters.ParseLine(line);
    geometryInputType = parameters.inputType;
    geometryOutputType = parameters.outputType;
    geometryVerticesOut = parameters.verticesOut;
}

void ShaderProgram::DeleteProgram() {
    // The entry point is tested too, so this may be called when the OpenGL 2.0 functions were not
    // obtained. A second call finds zero and deletes nothing.
    if (program && Gl().DeleteProgram) Gl().DeleteProgram(program);
    program = 0;
    built = false;
}

void ShaderProgram::Build(ShaderProgram& record, bool fragmentFromFile) {
    const GL20EntryPoints& gl = Gl();
    ShaderBuilder* owner = record.owner;
    const std::string base = owner ? owner->baseFolder : DefaultShaderBaseFolder();
    GLInfo& info = TheGLInfo();
    // A major version of 0 marks the information as not collected yet; the geometry vertex limit
    // used below comes from it.
    if (info.glMajor == 0) info.Collect();

    // 1-4: the sources, each read from its file and completed at its markers.
    const GLuint vertex = gl.CreateShader(GL_VERTEX_SHADER);
    const GLuint fragment = gl.CreateShader(GL_FRAGMENT_SHADER);
    GLuint geometry = 0;
    // Starts as true and is cleared by any source that cannot be read. Reading goes on after a
    // failure, and the verdict falls once all stages are through.
    record.built = true;

    std::string text;
    const bool vertexRead = ReadTextFileLines(ResolvePath(base, record.vertexPath), text);
    record.built = record.built && vertexRead;
    if (vertexRead) {
        if (owner) text = ApplyVertexMarkers(text, owner->snippets);
        if (record.spritePointForm) text = SpritePointVertexSource(text, record.spritePointVariant);
        SetSource(vertex, text);
    }

    if (!record.geometryPath.empty()) {
        geometry = gl.CreateShader(GL_GEOMETRY_SHADER);
        text.clear();
        const bool read = ReadTextFileLines(ResolvePath(base, record.geometryPath), text);
        record.built = record.built && read;
        if (read) SetSource(geometry, owner ? ApplyGeometryMarkers(text, info.maxGeometryOutputVertices) : text);
    }

    if (fragmentFromFile) {
        text.clear();
        const bool read = ReadTextFileLines(ResolvePath(base, record.fragmentSource), text);
        record.built = record.built && read;
        if (read) {
            // Order matters for the point form: fog and dithering are taken out of the raw file,
            // the markers are filled next, and the rewrite for points works on the completed text.
            if (record.spritePointForm) {
                text = WithoutSpriteEffects(text, record.spritePointFog, record.spritePointDissolve);
            }
            if (owner) text = ApplyFragmentMarkers(text, owner->snippets, record.smoothClipping);
            if (record.spritePointForm) {
                text = SpritePointFragmentSource(text, record.spritePointVariant);
                // An empty result means that this fragment has no point form, which counts like a
                // missing file.
                record.built = record.built && !text.empty();
            }
            SetSource(fragment, text);
        }
    } else {
        // Text given directly gets no snippets, so the smooth clipping flag has no effect on it.
        SetSource(fragment, record.fragmentSource);
    }

    // 5: a missing file leaves the program unbuilt without a message.
    if (!record.built) {
        DeleteShaders(vertex, geometry, fragment);
        return;
    }

    // 6: a context without geometry stages skips the programs that need one.
    if (geometry && !ContextHasGeometryShaders()) {
        record.built = false;
        DeleteShaders(vertex, geometry, fragment);
        std::printf("geom skip %s\n", record.vertexPath.c_str());
        std::fflush(stdout);
        return;
    }

    // 7-9: compile.
    if (!Compile(vertex)) {
        // The first stage that fails ends the build, so later stages are not compiled and one
        // build logs at most one message.
        if (owner) owner->ReportLog(vertex, record.vertexPath);
        record.built = false;
        DeleteShaders(vertex, geometry, fragment);
        return;
    }
    if (geometry && !Compile(geometry)) {
        if (owner) owner->ReportLog(geometry, record.geometryPath);
        record.built = false;
        DeleteShaders(vertex, geometry, fragment);
        return;
    }
    if (!Compile(fragment)) {
        std::printf("Fragment Error\n");
        if (!owner) {
            std::printf("Fragment Error !!\n");
            // A temporary builder serves only to format the log, whose entries are then added to
            // the shared text.
            ShaderBuilder exposure(base);
            exposure.ReportLog(fragment, "Exposure");
            for (const std::string& entry : exposure.errorLog.entries) ExposureLogText() += entry;
        } else {
            owner->ReportLog(fragment, fragmentFromFile ? record.fragmentSource : std::string("Fragment Shader"));
        }
        std::fflush(stdout);
        record.built = false;
        DeleteShaders(vertex, geometry, fragment);
        return;
    }

    // 10-12: link, with the builder's attribute names at 5, 6, 7, ...
    record.program = gl.CreateProgram();
    if (owner) {
        for (std::size_t i = 0; i < owner->attributeNames.size(); ++i) {
            // Bindings take effect at link time, so they have to come before LinkProgram.
            gl.BindAttribLocation(record.program, static_cast<GLuint>(5 + i), owner->attributeNames[i].c_str());
        }
    }
    gl.AttachShader(record.program, vertex);
    if (geometry) {
        // Reset first, so that values parsed in an earlier build do not survive when the source no
        // longer states them.
        record.geometryInputType = 4;
        record.geometryOutputType = 4;
        record.geometryVerticesOut = 3;
        std::string lines;
        if (ReadTextFileLines(ResolvePath(base, record.geometryPath), lines)) {
            std::istringstream in(lines);
            for (std::string line; std::getline(in, line);) record.ParseGeometryParameter(line);
        }
        gl.AttachShader(record.program, geometry);
        if (const auto programParameteri = glproc::SharedEntryPoints().ProgramParameteri) {
            glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
            // A source asking for 1024 vertices on a context that allows 256 is cut to 256.
            if (record.geometryVerticesOut > info.maxGeometryOutputVertices) {
                record.geometryVerticesOut = info.maxGeometryOutputVertices;
            }
            // Core GL takes these from the source's layout lines and refuses the names.
            programParameteri(record.program, GL_GEOMETRY_VERTICES_OUT_EXT, record.geometryVerticesOut);
            programParameteri(record.program, GL_GEOMETRY_INPUT_TYPE_EXT, record.geometryInputType);
            programParameteri(record.program, GL_GEOMETRY_OUTPUT_TYPE_EXT, record.geometryOutputType);
            // Clears the errors of refused names so that later checks do not see them. The bound
            // ends the loop even if GL keeps reporting an error.
            for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
            }
        }
    }
    gl.AttachShader(record.program, fragment);
    gl.LinkProgram(record.program);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(record.program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) {
        DeleteShaders(vertex, geometry, fragment);
    } else {
        // The "Link:" in the title makes ReportLog read the program's log. The program name stays
        // in the record after a failed link, so users test built, not the name.
        if (owner) owner->ReportLog(record.program, "Link:" + record.vertexPath + "And Other");
        record.built = false;
        DeleteShaders(vertex, geometry, fragment);
    }
}
