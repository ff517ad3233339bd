// Wavefront OBJ files and their material libraries, read line by line from a ByteSource.
#include <cmath>
#include <cstring>
#include <filesystem>

#include "core/ByteSource.h"
#include "core/CommandPost.h"
#include "core/FileUtil.h"
#include "core/NumberFormat.h"
#include "render/PovObjectMesh.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

const char* SkipBlanks(const char* p) {
    while (IsBlank(*p)) ++p;
    return p;
}

// The next number of a statement (0 when there is none, as atof gives; a value that is
// not finite is 0 too), the cursor moved past it.
float NextObjNumber(const char*& p) {
    p = SkipBlanks(p);
    float value = 0.0f;
    std::size_t used = 0;
    if (numfmt::ParseFloat(p, value, &used)) p += used;
    return std::isfinite(value) ? value : 0.0f;
}

// The text after the statement word and its blank, trailing blanks dropped.
std::string RestAfterWord(const std::string& line) {
    std::size_t at = 0;
    while (at < line.size() && !IsBlank(line[at])) ++at;
    while (at < line.size() && IsBlank(line[at])) ++at;
    std::size_t end = line.size();
    while (end > at && IsBlank(line[end - 1])) --end;
    return line.substr(at, end - at);
}

// The first word of the line (after leading blanks).
std::string FirstWord(const std::string& line) {
    std::size_t at = 0;
    while (at < line.size() && IsBlank(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    return line.substr(at, end - at);
}

bool IsRegularFile(const std::string& path) { return FileSize(path) >= 0; }

// A name the file gives of another file in `folder` (ending in "/"), as PathToOpen finds it.
std::string NameInFolder(const std::string& folder, const std::string& name) {
    return PathToOpen(name, [&folder](const std::string& candidate) { return PathIsThere(folder + candidate); });
}

// One corner's index of a face: 1-based from the start, or -k counting back from `count`
// (what was read so far). False when it names nothing read.
bool ResolveObjIndex(long long written, std::size_t count, std::uint32_t& index) {
    long long resolved = written > 0 ? written - 1 : static_cast<long long>(count) + written;
    if (written == 0 || resolved < 0 || resolved >= static_cast<long long>(count)) return false;
    index = static_cast<std::uint32_t>(resolved);
    return true;
}

// The form of a corner: which of texture and normal index it carries.
struct CornerForm {
    bool slash = false;
    bool texture = false;
    bool normal = false;
    bool operator==(const CornerForm& o) const {
        return slash == o.slash && texture == o.texture && normal == o.normal;
    }
};

struct ObjCorner {
    std::uint32_t v = 0, t = 0, n = 0;
};

// Reads one corner ("v", "v/t", "v//n" or "v/t/n") at p; false when it is not a corner or
// an index names nothing read.
bool ReadObjCorner(const char*& p, std::size_t positions, std::size_t texCoords, std::size_t normals,
                   CornerForm& form, ObjCorner& corner) {
    auto readIndex = [&p](long long& value) {
        std::size_t used = 0;
        if (!(*p == '-' || *p == '+' || (*p >= '0' && *p <= '9'))) return false;
        if (!numfmt::ParseInt64(p, value, &used)) return false;
        p += used;
        return true;
    };
    form = CornerForm{};
    long long v = 0, t = 0, n = 0;
    if (!readIndex(v)) return false;
    if (*p == '/') {
        form.slash = true;
        ++p;
        if (*p != '/') {
            if (!readIndex(t)) return false;
            form.texture = true;
        }
        if (*p == '/') {
            ++p;
            if (!readIndex(n)) return false;
            form.normal = true;
        }
    }
    if (*p != '\0' && !IsBlank(*p)) return false;
    if (!ResolveObjIndex(v, positions, corner.v)) return false;
    if (form.texture && !ResolveObjIndex(t, texCoords, corner.t)) return false;
    if (form.normal && !ResolveObjIndex(n, normals, corner.n)) return false;
    return true;
}

}  // namespace

void MeshMaterialList::ReadMtl(const std::string& libraryFolder, const std::string& fileName) {
    folder = libraryFolder + "/";
    const std::string path = folder + NameInFolder(folder, fileName);
    ByteSource source;
    if (!source.Open(path, ByteSource::Compression::Plain)) {
        commandpost::PostLog("ReadMtl:: cannot read " + path);
        return;
    }
    ByteLineReader reader(source);
    std::string line;
    MeshMaterial* material = nullptr;
    auto finish = [&material]() {
        if (!material) return;
        material->diffuse[3] = material->ambient[3] = material->specular[3] = material->dissolve;
    };
    auto readColor = [](const std::string& text, float rgb[4]) {
        const char* p = text.c_str();
        while (IsBlank(*p)) ++p;
        while (*p && !IsBlank(*p)) ++p;  // the statement word
        for (int k = 0; k < 3; ++k) rgb[k] = NextObjNumber(p);
    };
    while (reader.Next(line)) {
        const std::string word = FirstWord(line);
        if (word.empty() || word[0] == '#') continue;
        if (word == "newmtl") {
            finish();
            materials.emplace_back();
            material = &materials.back();
            material->name = RestAfterWord(line);
            material->dissolve = 1.0f;
            continue;
        }
        if (!material) continue;  // lines before the first "newmtl"
        if (word == "Kd") {
            readColor(line, material->diffuse);
        } else if (word == "Ka") {
            readColor(line, material->ambient);
        } else if (word == "Ks") {
            readColor(line, material->specular);
        } else if (word == "d" || word == "Tr") {
            const char* p = SkipBlanks(line.c_str()) + word.size();
            material->dissolve = NextObjNumber(p);
        } else if (word == "map_Kd" || word == "map_Ka") {
            // The library's "textures" folder first, then its own, then the name itself.
            const auto place = [this](const std::string& name) {
                for (const std::string& path : {folder + "textures/" + name, folder + name, name}) {
                    if (IsRegularFile(path)) return path;
                }
                return std::string();
            };
            const std::string written = RestAfterWord(line);
            if (written.empty()) continue;
            const std::string file =
                PathToOpen(written, [&place](const std::string& candidate) { return !place(candidate).empty(); });
            const std::string found = place(file);
            material->texturePath = found.empty() ? file : found;
        }
    }
    finish();
}

bool PovObjectMesh_cls::ReadObj(const std::string& path) {
    if (path == sourcePath) return false;
    ByteSource source;
    if (!source.Open(path, ByteSource::Compression::Plain)) {
        Clear();
        sourcePath = path;
        loadProblem = "cannot be read";
        commandpost::PostLog("ReadObj:: cannot read " + path);
        return false;
    }
    Clear();
    const std::size_t bytes = static_cast<std::size_t>(std::max<std::int64_t>(source.StoredBytes(), 0));
    arrays.commands.reserve(bytes / 21);
    arrays.ReserveVertices(bytes / 10);
    arrays.ReserveFaces(bytes / 7);

    // A mesh named without a folder has its library in the current one.
    std::string folder = FolderOfPath(path);
    if (folder.empty()) folder = ".";
    bool libraryNamed = false;
    std::size_t dropped = 0;
    std::vector<ObjCorner> corners;
    std::string line;
    ByteLineReader reader(source);
    while (reader.Next(line)) {
        const char* p = SkipBlanks(line.c_str());
        switch (p[0]) {
        case 'v': {
            const char kind = p[1];
            if (IsBlank(kind)) {
                p += 1;
                for (int k = 0; k < 3; ++k) arrays.positions.push_back(NextObjNumber(p));
            } else if (kind == 'n' && IsBlank(p[2])) {
                p += 2;
                for (int k = 0; k < 3; ++k) arrays.normals.push_back(NextObjNumber(p));
            } else if (kind == 't' && IsBlank(p[2])) {
                p += 2;
                for (int k = 0; k < 2; ++k) arrays.texCoords.push_back(NextObjNumber(p));
            }
            break;
        }
        case 'f': {
            if (!IsBlank(p[1])) break;
            ++p;
            corners.clear();
            CornerForm first, form;
            bool good = true;
            for (p = SkipBlanks(p); *p; p = SkipBlanks(p)) {
                ObjCorner corner;
                if (!ReadObjCorner(p, arrays.VertexCount(), arrays.texCoords.size() / 2, arrays.normals.size() / 3,
                                   form, corner) ||
                    (!corners.empty() && !(form == first))) {
                    good = false;
                    break;
                }
                if (corners.empty()) first = form;
                corners.push_back(corner);
            }
            if (!good || corners.size() < 3) {
                ++dropped;
                break;
            }
            // Quads and pentagons are cut into triangles here; larger polygons stay whole.
            static const int kQuad[] = {0, 1, 2, 3, 0, 2};
            static const int kPentagon[] = {0, 1, 2, 3, 4, 0, 2, 3, 0};
            const std::size_t n = corners.size();
            auto append = [&](std::size_t c) {
                arrays.vertexIndices.push_back(corners[c].v);
                if (first.texture) arrays.texIndices.push_back(corners[c].t);
                if (first.normal) arrays.normalIndices.push_back(corners[c].n);
            };
            if (n == 4 || n == 5) {
                const int* order = n == 4 ? kQuad : kPentagon;
                const std::size_t count = n == 4 ? 6 : 9;
                for (std::size_t c = 0; c < count; ++c) append(static_cast<std::size_t>(order[c]));
                arrays.commands.insert(arrays.commands.end(), count / 3, 3);
            } else {
                for (std::size_t c = 0; c < n; ++c) append(c);
                arrays.commands.push_back(static_cast<int>(n));
            }
            break;
        }
        case 'm': {  // "mtllib"
            const std::string name = RestAfterWord(line);
            libraryNamed = true;
            if (!name.empty()) materialList.ReadMtl(folder, name);
            break;
        }
        case 'u': {
            const std::string name = RestAfterWord(line);
            arrays.commands.push_back(kMeshMaterialCommand);
            arrays.commands.push_back(materialList.IndexOf(name));
            break;
        }
        default:  // comments, groups, objects, smoothing groups and the rest
            break;
        }
    }

    // Per-corner lists only when every corner has one; per-vertex lists only when they
    // cover every vertex.
    const std::size_t cornerCount = arrays.vertexIndices.size();
    if (arrays.normalIndices.size() != cornerCount) std::vector<std::uint32_t>().swap(arrays.normalIndices);
    if (arrays.texIndices.size() != cornerCount) std::vector<std::uint32_t>().swap(arrays.texIndices);
    if (arrays.normalIndices.empty() && arrays.normals.size() / 3 < arrays.VertexCount()) {
        std::vector<float>().swap(arrays.normals);
    }
    if (arrays.texIndices.empty() && arrays.texCoords.size() / 2 < arrays.VertexCount()) {
        std::vector<float>().swap(arrays.texCoords);
    }
    if (dropped > 0) {
        loadProblem = std::to_string(dropped) +
                      " faces dropped (fewer than 3 corners, mixed corner forms or an index outside the file's lists)";
    }
    if (arrays.vertexIndices.empty()) loadProblem += loadProblem.empty() ? "no faces to draw" : "; no faces left to draw";
    if (!loadProblem.empty()) commandpost::PostLog("ReadObj:: " + path + ": " + loadProblem);

    sourcePath = path;
    if (arrays.normals.empty()) ComputeVertexNormals();
    if (!libraryNamed) materialList.EnsureDefault();
    return true;
}
