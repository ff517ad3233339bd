/*
 * Reads a mesh of quads from a text file into parallel lists and sets up the orthographic camera
 * for drawing it. ReadObjFile works through one line splitter in two stages, first the vertex
 * lists and then the faces, because a face can be checked only against finished lists. Helpers
 * split each line and parse its corners, and ComputeExtents then derives the sizes that decide
 * whether the mesh counts as loaded.
 */
#include "viewmodel/DistortionMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/CommandPost.h"
#include "core/FileUtil.h"
#include "core/NumberFormat.h"
#include "core/TextUtil.h"

namespace {

// Blank-separated words of a line.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && std::strchr(" \t\r\v\f", line[pos])) ++pos;
        const std::size_t begin = pos;
        while (pos < line.size() && !std::strchr(" \t\r\v\f", line[pos])) ++pos;
        if (pos > begin) words.push_back(line.substr(begin, pos - begin));
    }
    return words;
}

// The n-th number after the word, 0 when the line has none there.
float NumberAt(const std::vector<std::string>& words, std::size_t n) {
    float value = 0;
    if (n < words.size()) numfmt::ParseFloat(words[n].c_str(), value);
    return value;
}

// One corner "v/t/n"; false unless all three integers are there.
bool ParseCorner(const std::string& word, int corner[3]) {
    const char* text = word.c_str();
    for (int k = 0; k < 3; ++k) {
        std::size_t used = 0;
        // The used count moves text past the number, so 7/3/2 is read as 7, 3 and 2 around its two
        // slashes. Whatever follows the third number is ignored.
        if (!numfmt::ParseInt(text, corner[k], &used) || used == 0) return false;
        text += used;
        if (k < 2) {
            if (*text != '/') return false;
            ++text;
        }
    }
    return true;
}

// Indices count from 1: with four entries, 1 to 4 pass while 0 and 5 fail.
bool Within(int index, std::size_t count) {
    return index >= 1 && static_cast<std::size_t>(index) <= count;
}

}  // namespace

void DistortionMesh::ComputeExtents() {
    // Starting from 0 keeps the origin in the range: x values from 2 to 5 give an extent of 5, not
    // 3.
    float maxX = 0, minX = 0, maxZ = 0, minZ = 0;
    for (const float value : x) maxX = std::max(maxX, value), minX = std::min(minX, value);
    for (const float value : z) maxZ = std::max(maxZ, value), minZ = std::min(minZ, value);
    xExtent = maxX - minX;
    zExtent = maxZ - minZ;
    // The ranges start inverted so that the first value in 0..1 sets both ends; with no texture
    // coordinates they stay at 1 and 0.
    minU = 1, maxU = 0, minV = 1, maxV = 0;
    for (const float value : u) minU = std::min(minU, value), maxU = std::max(maxU, value);
    for (const float value : v) minV = std::min(minV, value), maxV = std::max(maxV, value);
}

void ReadObjFile(const std::string& path, DistortionMesh& mesh) {
    std::string text;
    if (!ReadFileToString(text, path)) return;
    if (!text.empty()) text.pop_back();  // the appended zero byte
    LineSplitter lines(text);

    for (int i = 0; i < 3 && !lines.Empty(); ++i) lines.PopLine();

    while (!lines.Empty()) {
        const std::vector<std::string> words = Words(lines.PopLine());
        if (words.empty()) continue;
        const std::string& word = words[0];
        if (word == "v") {
            mesh.x.push_back(NumberAt(words, 1));
            mesh.y.push_back(NumberAt(words, 2));
            mesh.z.push_back(NumberAt(words, 3));
        } else if (word == "vt") {
            mesh.u.push_back(std::clamp(NumberAt(words, 1), 0.0f, 1.0f));
            mesh.v.push_back(std::clamp(NumberAt(words, 2), 0.0f, 1.0f));
        } else if (word == "vn") {
            mesh.normalA.push_back(NumberAt(words, 1));
            mesh.normalB.push_back(NumberAt(words, 2));
        } else if (word == "s") {
            // The s line is already consumed here, so the pop after the loop takes the line that
            // follows it. Without an s line this loop runs to the end and no faces are read.
            break;
        }
    }
    if (!lines.Empty()) lines.PopLine();

    int dropped = 0;
    while (!lines.Empty()) {
        const std::vector<std::string> words = Words(lines.PopLine());
        if (words.empty()) continue;
        int corners[4][3] = {};
        // A face needs its leading word plus four corners. The leading word is not compared with
        // f, and a fifth corner is ignored.
        bool whole = words.size() >= 5;
        for (int k = 0; whole && k < 4; ++k) {
            whole = ParseCorner(words[static_cast<std::size_t>(k) + 1], corners[k]) &&
                    Within(corners[k][0], mesh.x.size()) && Within(corners[k][1], mesh.u.size()) &&
                    Within(corners[k][2], mesh.normalA.size());
        }
        // The composite indexes the lists with these numbers: a face that is not a whole
        // quad within them would read past them.
        if (!whole) {
            ++dropped;
            continue;
        }
        // Stored only once all four corners have passed, so the three index lists stay in step,
        // four entries to a face.
        for (const auto& corner : corners) {
            mesh.vertexIndices.push_back(corner[0]);
            mesh.textureIndices.push_back(corner[1]);
            mesh.normalIndices.push_back(corner[2]);
        }
    }
    if (dropped > 0) {
        commandpost::PostLog("ReadObjFile:: " + path + ": " + std::to_string(dropped) +
                             " faces dropped (fewer than four corners or an index outside the lists)");
    }

    mesh.uCopy = mesh.u;
    mesh.vCopy = mesh.v;
    mesh.ComputeExtents();
    // The composite scales by 1 / extent.
    mesh.loaded = std::isfinite(mesh.xExtent) && std::isfinite(mesh.zExtent) && mesh.xExtent != 0 &&
                  mesh.zExtent != 0;
}

void DistortionMeshPassCamera(int width, int height, ViewProjection& projection, Pose& camera) {
    // Starting from defaults keeps the caller's earlier values out of the fields not set below.
    projection = ViewProjection();
    projection.tiled = false;
    projection.tilesPerSide = 2;
    projection.perspective = false;
    projection.fitWidth = false;
    projection.viewAngle = 35;
    projection.nearClip = 0.03;
    projection.farClip = 5000;
    projection.viewportWidth = projection.outputWidth = width;
    projection.viewportHeight = projection.outputHeight = height;

    // A fresh pose has its angles from the default axes, as the pass wants them.
    camera = Pose();
    // The plane y = 0 lies 10 units ahead of this position, between the clip distances 0.03 and
    // 5000.
    const double position[3] = {0, -10, 0}, direction[3] = {0, 1, 0}, up[3] = {0, 0, 1}, right[3] = {1, 0, 0};
    std::copy(position, position + 3, camera.position);
    std::copy(direction, direction + 3, camera.orientation.direction);
    std::copy(up, up + 3, camera.orientation.up);
    std::copy(right, right + 3, camera.orientation.third);
}
