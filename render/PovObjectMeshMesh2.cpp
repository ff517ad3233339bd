// POV-Ray mesh2 texts as mesh conversion tools write them: the declared name, the vertex
// positions, the normals and the triangles. The whole file is read at once; the two vector
// lists are parsed on workers while the calling thread parses the triangles.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/CommandPost.h"
#include "core/FileUtil.h"
#include "core/NumberFormat.h"
#include "core/ParallelFor.h"
#include "render/PovObjectMesh.h"

namespace {

// The smallest text of one vector or triple: "<0,0,0>".
constexpr std::size_t kMesh2ItemBytes = 7;

bool IsMesh2Separator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '=' || c == ',' || c == '{' || c == '}' ||
           c == '\0';
}

// Words of the text, separated as POV-Ray's mesh2 lists are.
class Mesh2Words {
public:
    Mesh2Words(const char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    // The next word, or false at the end.
    bool Next(std::string& word) {
        while (at_ < size_ && IsMesh2Separator(bytes_[at_])) ++at_;
        if (at_ >= size_) return false;
        const std::size_t start = at_;
        while (at_ < size_ && !IsMesh2Separator(bytes_[at_])) ++at_;
        word.assign(bytes_ + start, at_ - start);
        return true;
    }
    bool NextCount(long long& value) {
        std::string word;
        return Next(word) && numfmt::ParseInt64(word.c_str(), value) && value >= 0;
    }
    // The first place from `from` on where `wanted` stands as a whole word; size when none.
    std::size_t Find(std::size_t from, const std::string& wanted) const {
        while (from < size_) {
            const void* hit = memmem(bytes_ + from, size_ - from, wanted.data(), wanted.size());
            if (!hit) return size_;
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes_);
            const std::size_t after = at + wanted.size();
            if ((at == 0 || IsMesh2Separator(bytes_[at - 1])) && (after >= size_ || IsMesh2Separator(bytes_[after]))) {
                return at;
            }
            from = at + 1;
        }
        return size_;
    }
    // The word at `offset` (separators before it passed over) is `wanted`.
    bool WordAt(std::size_t offset, const std::string& wanted) const {
        if (offset >= size_) return false;
        Mesh2Words probe(bytes_, size_);
        probe.at_ = offset;
        std::string word;
        return probe.Next(word) && word == wanted;
    }

    std::size_t at_ = 0;

private:
    const char* bytes_;
    std::size_t size_;
};

// Up to `count` vectors "<x,y,z>" from [begin, end) appended to `target`; a vector cut off
// by the end is not appended.
void ParseMesh2Vectors(const char* bytes, std::size_t begin, std::size_t end, std::size_t count,
                       std::vector<float>& target) {
    std::size_t at = begin;
    auto skipPast = [&](char c) {
        const void* hit = at < end ? std::memchr(bytes + at, c, end - at) : nullptr;
        if (!hit) return false;
        at = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes) + 1;
        return true;
    };
    auto number = [&](float& value) {
        std::size_t used = 0;
        if (at >= end || !numfmt::ParseFloat(bytes + at, value, &used) || at + used > end) return false;
        at += used;
        if (!std::isfinite(value)) value = 0.0f;
        return true;
    };
    for (std::size_t v = 0; v < count; ++v) {
        float x = 0, y = 0, z = 0;
        if (!skipPast('<') || !number(x) || !skipPast(',') || !number(y) || !skipPast(',') || !number(z)) return;
        target.insert(target.end(), {x, y, z});
        skipPast('>');
    }
}

// Up to `count` triples "<a,b,c>" from [begin, end): indices within `vertexCount` go to
// `indices` (with a command 3 each); the others are counted in `dropped`. Returns the
// triples read.
std::size_t ParseMesh2Triples(const char* bytes, std::size_t begin, std::size_t end, std::size_t count,
                       std::size_t vertexCount, MeshArrays& arrays, std::size_t& dropped) {
    std::size_t at = begin;
    auto skipPast = [&](char c) {
        const void* hit = at < end ? std::memchr(bytes + at, c, end - at) : nullptr;
        if (!hit) return false;
        at = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes) + 1;
        return true;
    };
    auto index = [&](long long& value) {
        while (at < end && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == ',' || bytes[at] == '\n' ||
                            bytes[at] == '\r')) {
            ++at;
        }
        std::size_t used = 0;
        if (at >= end || !numfmt::ParseInt64(bytes + at, value, &used) || at + used > end) return false;
        at += used;
        return true;
    };
    for (std::size_t f = 0; f < count; ++f) {
        long long a = 0, b = 0, c = 0;
        if (!skipPast('<') || !index(a) || !index(b) || !index(c)) return f;
        skipPast('>');
        const long long n = static_cast<long long>(vertexCount);
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            ++dropped;
            continue;
        }
        arrays.vertexIndices.insert(arrays.vertexIndices.end(), {static_cast<std::uint32_t>(a),
                                                                 static_cast<std::uint32_t>(b),
                                                                 static_cast<std::uint32_t>(c)});
        arrays.commands.push_back(3);
    }
    return count;
}

}  // namespace

bool PovObjectMesh_cls::ReadMesh2(const std::string& path) {
    if (path == sourcePath) return false;
    FileBytes file;
    auto fail = [this, &path](const std::string& why) {
        Clear();  // empties the source path too: the next load tries again
        loadProblem = why;
        commandpost::PostLog("ReadMesh2:: " + path + ": " + why);
        return false;
    };
    if (!ReadFileBytes(file, path)) return fail("cannot read the file");
    Clear();
    const char* bytes = file.data.get();
    const std::size_t size = static_cast<std::size_t>(file.size);
    Mesh2Words words(bytes, size);

    // The name is the last one declared before the vertex list (a file this program wrote
    // declares its textures first).
    long long normalOffset = -1, indexOffset = -1;
    std::string word;
    bool declared = false, vertexList = false;
    while (words.Next(word)) {
        if (word == "#declare") {
            declared = words.Next(declaredName);
        } else if (word == "vertex_vectors") {
            vertexList = true;
            break;
        } else if (word == "//normal_start_at" || word == "//index_start_at") {
            long long offset = -1;
            std::string number;
            if (words.Next(number) && numfmt::ParseInt64(number.c_str(), offset)) {
                (word == "//normal_start_at" ? normalOffset : indexOffset) = offset;
            }
        }
    }
    if (!declared) return fail("no \"#declare\"");
    if (!vertexList) return fail("no \"vertex_vectors\"");

    // A list's count against the bytes that are left for it.
    auto checkedCount = [&](long long& count) {
        if (!words.NextCount(count)) return false;
        const std::size_t left = size > words.at_ ? size - words.at_ : 0;
        return static_cast<unsigned long long>(count) <= left / kMesh2ItemBytes;
    };
    long long vertexCount = 0;
    if (!checkedCount(vertexCount)) return fail("the \"vertex_vectors\" count does not fit the file");
    const std::size_t positionsBegin = words.at_;

    // The next list: at the recorded offset when the expected word stands there, else the
    // first whole word of that name after this list.
    auto nextList = [&](long long offset, const std::string& wanted, std::size_t from) {
        if (offset >= 0 && static_cast<unsigned long long>(offset) < size &&
            words.WordAt(static_cast<std::size_t>(offset), wanted)) {
            return static_cast<std::size_t>(offset);
        }
        return words.Find(from, wanted);
    };
    std::size_t normalsAt = nextList(normalOffset, "normal_vectors", positionsBegin);
    std::size_t facesAt = nextList(indexOffset, "face_indices", positionsBegin);
    if (normalsAt > facesAt) normalsAt = size;  // a normal list comes before the triangles

    long long normalCount = 0;
    std::size_t normalsBegin = size;
    if (normalsAt < size) {
        words.at_ = normalsAt;
        words.Next(word);
        if (!checkedCount(normalCount)) {
            return fail("the \"normal_vectors\" count does not fit the file");
        }
        normalsBegin = words.at_;
        if (facesAt < normalsBegin) facesAt = words.Find(normalsBegin, "face_indices");
    }
    long long faceCount = 0;
    std::size_t facesBegin = size;
    if (facesAt < size) {
        words.at_ = facesAt;
        words.Next(word);
        if (!checkedCount(faceCount)) return fail("the \"face_indices\" count does not fit the file");
        facesBegin = words.at_;
    }

    const std::size_t positionsEnd = std::min({normalsAt, facesAt, size});
    const std::size_t normalsEnd = std::min(facesAt >= normalsBegin ? facesAt : size, size);
    arrays.positions.reserve(3 * static_cast<std::size_t>(vertexCount));
    arrays.normals.reserve(3 * static_cast<std::size_t>(normalCount));
    arrays.vertexIndices.reserve(3 * static_cast<std::size_t>(faceCount));
    arrays.commands.reserve(static_cast<std::size_t>(faceCount));

    // The triangles are checked against the positions once those are read.
    RunWorkers(2, [&](int worker) {
        if (worker == 1) {
            ParseMesh2Vectors(bytes, positionsBegin, positionsEnd, static_cast<std::size_t>(vertexCount),
                              arrays.positions);
        } else if (normalsBegin < size) {
            ParseMesh2Vectors(bytes, normalsBegin, normalsEnd, static_cast<std::size_t>(normalCount), arrays.normals);
        }
    });
    std::size_t dropped = 0, triples = 0;
    if (facesBegin < size) {
        triples = ParseMesh2Triples(bytes, facesBegin, size, static_cast<std::size_t>(faceCount), arrays.VertexCount(),
                                    arrays, dropped);
    }
    std::string notes;
    auto note = [&notes](const std::string& text) { notes += (notes.empty() ? "" : "; ") + text; };
    if (arrays.VertexCount() < static_cast<std::size_t>(vertexCount)) note("the vertex list ends before its count");
    if (triples < static_cast<std::size_t>(faceCount)) note("the triangle list ends before its count");
    if (dropped > 0) note(numfmt::Count(static_cast<long long>(dropped), "triangle", "triangles") + " with an index outside the positions dropped");
    if (!arrays.normals.empty() && arrays.normals.size() != arrays.positions.size()) {
        std::vector<float>().swap(arrays.normals);
        note("a normal list not as long as the positions dropped");
    } else if (normalsBegin < size && arrays.normals.size() / 3 < static_cast<std::size_t>(normalCount)) {
        note("the normal list ends before its count");
    }
    if (!notes.empty()) commandpost::PostLog("ReadMesh2:: " + path + ": " + notes);
    loadProblem = notes;

    sourcePath = path;
    materialList.EnsureDefault();
    return true;
}
