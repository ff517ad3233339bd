// Meshes read from files, drawn in OpenGL: batches with glDrawElements from client arrays,
// single faces in immediate mode, material switches binding the materials' textures; in
// pieces of bounded size when asked.
#include <GL/gl.h>

#include <algorithm>
#include <functional>

#include "render/PovObjectMesh.h"
#include "view/GLTexture.h"
#include "view/ShaderCtrl.h"

namespace {

// A material's texture: a GLTexture record, copied by its settings and path only.
class MeshGLTexture : public MeshTextureRecord {
public:
    std::unique_ptr<MeshTextureRecord> CopySettings() const override {
        auto copy = std::make_unique<MeshGLTexture>();
        copy->texture = texture;  // GLTexture's copy takes no GL name
        return copy;
    }
    GLTexture texture;
};

// The cast holds only while each record stored in a material is a MeshGLTexture, as those made
// here and by CopySettings are; another kind would be undefined behaviour.
GLTexture& TextureOf(MeshMaterial& material) {
    if (!material.texture) material.texture = std::make_unique<MeshGLTexture>();
    return static_cast<MeshGLTexture&>(*material.texture).texture;
}

// The override path goes before the material's own texture; with neither, the white texture is
// bound, so that modulating by it leaves the colour unchanged.
void ApplyMeshMaterial(MeshMaterial& material, bool useColors) {
    // The filter's image is named as every texture setting names one; the library's own
    // is a path beside the library.
    const bool own = material.overridePath.empty();
    if (!own || !material.texturePath.empty()) {
        GLTexture& texture = TextureOf(material);
        texture.wrap = material.repeatTexture ? GL_REPEAT : GL_CLAMP;
        texture.LoadFile(own ? wxString::FromUTF8(material.texturePath) : TextureFilePath(material.overridePath), true);
        glBindTexture(GL_TEXTURE_2D, texture.Name());
    } else {
        glBindTexture(GL_TEXTURE_2D, WhiteTexture.Name());
    }
    // Without colours the caller's current colour and material stay in force.
    if (!useColors) return;
    glColor4fv(material.diffuse);  // what the shading programs light
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material.ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material.diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material.specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 20.0f);
}

GLenum FaceMode(int corners) { return corners == 3 ? GL_TRIANGLES : corners == 4 ? GL_QUADS : GL_POLYGON; }

}  // namespace

void PovObjectMesh_cls::ApplyMaterialTexture(int index, bool useColors) {
    const int count = static_cast<int>(materialList.materials.size());
    if (index < -1 || index >= count) return;
    // An index of -1 stands for all materials: of three, it runs through 0, 1 and 2, and the last
    // one's state remains; 1 runs through itself alone.
    for (int i = index < 0 ? 0 : index; i < (index < 0 ? count : index + 1); ++i) {
        MeshMaterial& material = materialList.materials[static_cast<std::size_t>(i)];
        material.overridePath = materialList.textureOverride;
        ApplyMeshMaterial(material, useColors);
    }
}

void PovObjectMesh_cls::ApplyMaterial(int index) {
    // Skips a switch to the material already in force. DrawGL resets currentMaterial to -1, so the
    // first command with an index from 0 up gets through, while a -1 at that point is skipped.
    if (index == currentMaterial) return;
    ApplyMaterialTexture(index, useMaterialColors);
    currentMaterial = index;
}

// Walks the command list while offset counts the vertex indices used so far. A material marker is
// followed by an index, a batch marker by mode and face count, and any other number is the corner
// count of a single face: 4, 3 draws a quad from indices 0 to 3 and a triangle from 4 to 6.
// nextPiece runs between draws, and not after a last piece that stays short of pieceCorners.
void PovObjectMesh_cls::DrawGL(bool useColors, std::size_t pieceCorners, const std::function<void()>& nextPiece) {
    MeshArrays& a = arrays;
    if (a.positions.empty()) return;
    currentMaterial = -1;
    useMaterialColors = useColors;
    const bool textured = !a.texCoords.empty();
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    if (TheShaderCtrl) TheShaderCtrl->SetTextureEnabled(textured);
    const bool normals = !a.normals.empty();
    // Per-corner lists default to the vertex list; the copies stay for the export.
    if (normals && a.normalIndices.empty()) a.normalIndices = a.vertexIndices;
    if (normals && textured && a.texIndices.empty()) a.texIndices = a.vertexIndices;
    const std::vector<std::uint32_t>& vi = a.vertexIndices;
    std::size_t offset = 0;
    const std::size_t corners = vi.size();
    const std::size_t vertexCount = a.VertexCount();
    const std::size_t normalCount = a.normals.size() / 3;
    const std::size_t texCount = a.texCoords.size() / 2;
    // glVertex sends the corner with the current normal and texture coordinate, so it comes last.
    // An index out of range skips that one call: the earlier normal or coordinate stays, or the
    // corner is left out.
    auto corner = [&](std::size_t at) {
        const std::uint32_t v = vi[at];
        if (textured) {
            const std::uint32_t t = a.texIndices.empty() ? v : a.texIndices[at];
            if (t < texCount) glTexCoord2fv(&a.texCoords[2 * t]);
        }
        if (normals) {
            const std::uint32_t n = a.normalIndices.empty() ? v : a.normalIndices[at];
            if (n < normalCount) glNormal3fv(&a.normals[3 * n]);
        }
        if (v < vertexCount) glVertex3fv(&a.positions[3 * v]);
    };
    // Corners drawn since the current piece began.
    std::size_t inPiece = 0;
    const bool pieces = nextPiece && pieceCorners > 0;
    auto drawn = [&](std::size_t count) {
        inPiece += count;
        if (pieces && inPiece >= pieceCorners) {
            nextPiece();
            inPiece = 0;
        }
    };
    for (std::size_t i = 0; i < a.commands.size();) {
        const int command = a.commands[i];
        if (command == kMeshMaterialCommand) {
            if (i + 1 < a.commands.size()) ApplyMaterial(a.commands[i + 1]);
            i += 2;
            continue;
        }
        if (command == kMeshBatchCommand) {
            const int mode = i + 1 < a.commands.size() ? a.commands[i + 1] : kMeshTriangles;
            const std::size_t count = i + 2 < a.commands.size() ? static_cast<std::size_t>(a.commands[i + 2]) : 0;
            const std::size_t perFace = mode == kMeshQuads ? 4 : 3;
            const std::size_t used = count * perFace;
            i += 3;
            // Too few indices left ends the whole drawing, before anything past the list is read.
            if (offset + used > corners) break;
            // Batches exist only without per-corner lists: every array by the vertex index.
            for (std::size_t done = 0; done < used;) {
                std::size_t part = used - done;
                // Cuts at whole faces. Five triangles with pieceCorners 10 are drawn as 9 corners,
                // then 3, which brings the piece to 12 and calls nextPiece, then 3. The max with
                // perFace matters in the second step, where (10 - 9) / 3 * 3 is 0 and the loop
                // would not advance.
                if (pieces) part = std::min(part, std::max(perFace, (pieceCorners - inPiece) / perFace * perFace));
                glEnableClientState(GL_VERTEX_ARRAY);
                glVertexPointer(3, GL_FLOAT, 0, a.positions.data());
                // glDrawElements reads each enabled array at the vertex index, so an array shorter
                // than the positions is switched off rather than read past its end.
                if (normals && normalCount >= vertexCount) {
                    glEnableClientState(GL_NORMAL_ARRAY);
                    glNormalPointer(GL_FLOAT, 0, a.normals.data());
                } else {
                    glDisableClientState(GL_NORMAL_ARRAY);
                }
                if (textured && texCount >= vertexCount) {
                    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                    glTexCoordPointer(2, GL_FLOAT, 0, a.texCoords.data());
                } else {
                    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
                }
                glDisableClientState(GL_COLOR_ARRAY);
                glDrawElements(mode == kMeshQuads ? GL_QUADS : GL_TRIANGLES, static_cast<GLsizei>(part),
                               GL_UNSIGNED_INT, vi.data() + offset + done);
                // Client state outlasts the call; left on, later array draws would still read from
                // these pointers.
                glDisableClientState(GL_VERTEX_ARRAY);
                glDisableClientState(GL_NORMAL_ARRAY);
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
                done += part;
                drawn(part);
            }
            offset += used;
            continue;
        }
        ++i;
        // A negative count is taken as 0 corners, so offset does not move back.
        const std::size_t n = static_cast<std::size_t>(std::max(command, 0));
        if (offset + n > corners) break;
        glBegin(FaceMode(command));
        for (std::size_t c = 0; c < n; ++c) corner(offset + c);
        glEnd();
        offset += n;
        drawn(n);
    }
}
