// The Object filter in OpenGL: sixteen display lists built from the primitive meshes or the
// meshes read from files, the filter's texture and material, the shadow volume, its passes,
// and the mesh service the particle drawer places the lists with.
#include "filters/gui/FilterObjectGL.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cstdint>
#include <vector>

#include "core/CommandPost.h"
#include "core/MainMenuId.h"
#include "core/Preference.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterObject.h"
#include "filters/gui/FilterObjectGUI.h"
#include "params/KeyTiming.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "render/GLAttribute.h"
#include "render/ShadowCylinder.h"
#include "render/ShadowSettings.h"
#include "render/gui/GLAttributeGL.h"
#include "render/gui/ParticleDrawerShared.h"
#include "scene/LightSRCCtrl.h"
#include "view/GLMesh.h"
#include "view/GLInfo.h"
#include "view/GL20Functions.h"
#include "view/GLProcAddress.h"
#include "view/GLTexture.h"
#include "view/ShaderCtrl.h"
#include "view/ShaderSelect.h"

namespace {

// Falls back to one default time line when the filter has no owner or the owner has none. It is
// static, so the returned reference stays valid after the call.
const TimeLine_cls& TimeLineOf(const FilterObject_cls& filter) {
    static const TimeLine_cls defaultTimeLine;
    if (filter.owner && filter.owner->timeLine) return *filter.owner->timeLine;
    return defaultTimeLine;
}

// The image of texture slot 0 for the current frame; "" for none.
std::string CurrentImage(FilterObject_cls& filter) {
    const std::string name = filter.ObjectData()->texture.GetSequenceImage(0, -1, TimeLineOf(filter));
    return name == "NONE" ? std::string() : name;
}

// Each case fills both meshes, so the drawn shape and the one its shadow volume is made from stay
// the same form. Any form without a case of its own becomes a cube.
void BuildPrimitive(GLMesh_cls& mesh, GLMesh_cls& adjacency, std::uint32_t form) {
    const Icosahedron& icosahedron = TheIcosphereCache().icosahedron;
    switch (form) {
    case OBJECT_PLANE: BuildFlatSquareMesh(mesh), BuildFlatSquareAdjacency(adjacency); break;
    case OBJECT_SPHERE: BuildSphereMesh(icosahedron, mesh), BuildSphereAdjacency(icosahedron, adjacency); break;
    case OBJECT_CYLINDER: BuildCylinderMesh(mesh), BuildCylinderAdjacency(adjacency); break;
    case OBJECT_CONE: BuildConeMesh(mesh), BuildConeAdjacency(adjacency); break;
    case OBJECT_TORUS: BuildTorusMesh(mesh), BuildTorusAdjacency(adjacency); break;
    default: BuildCubeMesh(mesh), BuildCubeAdjacency(adjacency); break;
    }
}

// Corners of a mesh drawn between two progress checks: a mesh of millions of faces is drawn
// in pieces, each a small part of a second on a software renderer. A multiple of 6, the
// corners of a triangle with its neighbours.
constexpr GLsizei kPieceCorners = 300000;

// Draws `count` indices of the mesh from index `first` on (all: count -1).
void DrawMeshBuffers(const GLMesh_cls& mesh, int set, GLenum mode, GLsizei first = 0, GLsizei count = -1) {
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    if (!gl.BindBuffer || mesh.positionBuffer == 0 || mesh.indexCount == 0) return;
    // A set of -1, as the shadow volume passes, or one past the last buffer draws without texture
    // coordinates.
    const GLuint texBuffer = set >= 0 && set < GLMesh_cls::kTextureBuffers ? mesh.texCoordBuffers[static_cast<std::size_t>(set)] : 0;
    if (texBuffer != 0) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.BindBuffer(GL_ARRAY_BUFFER, texBuffer);
        glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    }
    // With a buffer bound, the null pointers below mean offset 0 in that buffer, so each bind has
    // to come right before its pointer call. While a display list is being compiled, this array
    // setup runs at once and glDrawElements records the vertices themselves, so the list does not
    // need the buffers later.
    glEnableClientState(GL_VERTEX_ARRAY);
    gl.BindBuffer(GL_ARRAY_BUFFER, mesh.positionBuffer);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    if (mesh.normalBuffer != 0) {
        glEnableClientState(GL_NORMAL_ARRAY);
        gl.BindBuffer(GL_ARRAY_BUFFER, mesh.normalBuffer);
        glNormalPointer(GL_FLOAT, 0, nullptr);
    }
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    // glDrawElements takes a byte offset here because an index buffer is bound: index 300000
    // becomes byte 1200000 with four-byte indices.
    const auto offset = static_cast<std::uintptr_t>(static_cast<std::size_t>(first) * sizeof(GLuint));
    glDrawElements(mode, count < 0 ? mesh.indexCount - first : count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(offset));
    // Left bound, the buffers would make later code's client-memory pointers be read as offsets
    // into them.
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// The program is unbound and the controller's record of it cleared together, so that the record
// does not name a program that is no longer bound.
void LeaveShaderProgram() {
    if (TheShaderCtrl && TheShaderCtrl->available && TheShaderCtrl->currentProgram != 0) {
        UnbindShaderProgram();
        TheShaderCtrl->currentProgram = 0;
    }
}

}  // namespace

FilterObjectGL::~FilterObjectGL() {
    // List names mean something just within a GL context, so they are deleted only while one is
    // current.
    if (glproc::HasCurrentContext()) DeleteLists();
}

void FilterObjectGL::DeleteLists() {
    for (std::size_t k = 0; k < lists.size(); ++k) DeleteSlotLists(k);
}

// Drops the whole list together with the pieces it calls by name. The 0 left behind is what the
// drawing code tests as "not built", so it must be set along with the deletion.
void FilterObjectGL::DeleteSlotLists(std::size_t slot) {
    if (lists[slot] != 0) glDeleteLists(lists[slot], 1);
    lists[slot] = 0;
    for (const GLuint piece : pieces[slot]) glDeleteLists(piece, 1);
    pieces[slot].clear();
}

// The texture editor's thumbnail of slot 0: the image at 64 x 64, or none for an empty
// image; the editor is told when it changed.
void FilterObjectGL::ShowThumbnail(const PixelImage& image, const std::string& name) {
    SceneObjTexture& material = filter.ObjectData()->texture;
    // Remembered even when the image is empty: UpdateTexture runs at every draw and compares this
    // name, so a file that fails to read clears the thumbnail once and not each frame.
    thumbnailFor = name;
    bool changed = false;
    if (image.HasData()) {
        changed = material.MakeThumbnail(0, image, 64, 64, name);
    } else {
        // Clearing counts as a change only if there was something to clear, which keeps an already
        // empty thumbnail from posting a refresh.
        changed = material.thumbnails[0].HasData() || !material.thumbnailNames[0].empty();
        material.thumbnails[0] = PixelImage();
        material.thumbnailNames[0].clear();
    }
    if (changed) commandpost::Post(ID_REFRESH_TEXTURE_EDITOR);
}

// Called in pairs, with 1 before the mesh and 0 after it. A remembered mode of 0, which is no GL
// matrix mode, tells the second call that the first one changed nothing. During list compilation
// glGetIntegerv still runs at once, so the mode recorded for the way back is the one current when
// the list is built.
void FilterObjectGL::ApplyTextureMatrix(int on) {
    const SceneObjTexture& material = filter.ObjectData()->texture;
    if (on == 1) {
        rememberedMatrixMode = 0;
        if (material.TextureMatrix.value == 0) return;
        GLint mode = GL_MODELVIEW;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        rememberedMatrixMode = static_cast<std::uint32_t>(mode);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        const float* s = material.TextureScale.values;
        const float* t = material.TextureTranslate.values;
        // GL reads the array by columns: scale on the diagonal, translation in the last four. With
        // scale 2 and translation 0.25, a coordinate of 0.5 becomes 1.25.
        const float m[16] = {s[0], 0, 0, 0, 0, s[1], 0, 0, 0, 0, s[2], 0, t[0], t[1], t[2], 1};
        glMultMatrixf(m);
        return;
    }
    if (rememberedMatrixMode == 0) return;
    glMatrixMode(GL_TEXTURE);
    // The texture matrix ends as the identity, not as whatever it held before the pair of calls.
    glLoadIdentity();
    glMatrixMode(static_cast<GLenum>(rememberedMatrixMode));
    rememberedMatrixMode = 0;
}

// Returns 0 both for a slot out of range and for one without a built list, so callers need a
// single test.
std::uint32_t FilterObjectGL::DisplayList(int k) const {
    if (k < 0 || k >= FilterObject_cls::kMeshSlots) return 0;
    return lists[static_cast<std::size_t>(k)];
}

// More than a query: when the lists are stale it deletes those of all slots and resets the import
// state before answering. After true no list is left, and the caller either builds them or, as
// DrawDisplayLists does, finds the 0 and builds what it needs.
bool FilterObjectGL::NeedsRebuild(double t) {
    if (!filter.ListsStale(built, t)) {
        filter.CountImportFiles();
        return false;
    }
    DeleteLists();
    filter.importFileCount = -1;
    if (filter.importState != -1) filter.SetImportState(-1);
    filter.CountImportFiles();
    return true;
}

// Builds one slot as a chain of small lists plus one list that calls them all. The import state
// follows the result: -1 after the lists went stale, 1 when an imported mesh has no vertices, 0
// once a slot is built.
void FilterObjectGL::BuildDisplayList(int k, double t) {
    if (k < 0 || k >= FilterObject_cls::kMeshSlots) return;
    FilterObjectData_cls& d = *filter.ObjectData();
    const std::size_t slot = static_cast<std::size_t>(k);
    // Type values beyond the imported mesh are taken as a cube.
    const std::uint32_t form = d.ObjectType.value > OBJECT_IMPORT ? OBJECT_CUBE : d.ObjectType.value;
    const bool ownColors = d.MaterialType.value == 1;
    if (form == OBJECT_IMPORT) {
        filter.LoadMeshSlot(k, k);
        PovObjectMesh_cls& mesh = filter.meshes[slot];
        // This return comes before DeleteSlotLists, so the slot gets no new list. After
        // NeedsRebuild it therefore stays at 0, and the drawing code skips it.
        if (mesh.arrays.positions.empty()) {
            if (filter.importState != 1) filter.SetImportState(1);
            return;
        }
        mesh.currentMaterial = -1;
        mesh.useMaterialColors = ownColors;
        mesh.materialList.textureOverride = CurrentImage(filter);
        mesh.ApplyMaterialTexture(-1, ownColors);
    }
    DeleteSlotLists(slot);
    commandpost::PostLog("NewList meshIndex=" + std::to_string(k));
    // The shadow's adjacency mesh may still hold an imported mesh: both follow the form.
    if (form != OBJECT_IMPORT && (meshes[slot].shapeBuilt != static_cast<int>(form) ||
                                  adjacency[slot].shapeBuilt != static_cast<int>(form))) {
        BuildPrimitive(meshes[slot], adjacency[slot], form);
    }
    // The pieces, drawn in order: the object's place, the mesh in bounded parts, the way
    // back to the frame it is placed in.
    std::vector<GLuint>& slotPieces = pieces[slot];
    // GL compiles one list at a time, so each call must follow the glEndList of the piece before
    // it.
    const auto beginPiece = [&slotPieces] {
        slotPieces.push_back(glGenLists(1));
        glNewList(slotPieces.back(), GL_COMPILE);
    };
    beginPiece();
    filter.RecordBuild(built, k, t);
    d.MultGLMatrix();
    ApplyTextureMatrix(1);
    glEndList();
    beginPiece();
    if (form == OBJECT_IMPORT) {
        meshes[slot].textureSetInUse = 0;
        // The mesh calls back between its parts, and each call closes the current list and opens
        // the next. The glEndList after this branch closes the last one, just as it closes the
        // single mesh piece of a primitive.
        filter.meshes[slot].DrawGL(ownColors, static_cast<std::size_t>(kPieceCorners), [&beginPiece] {
            glEndList();
            beginPiece();
        });
    } else {
        // The plane uses coordinate set 0 whatever the mapping says; for the other forms the
        // mapping picks the set, with values above 3 held at 3.
        const int set = form == OBJECT_PLANE ? 0 : static_cast<int>(std::min<std::uint32_t>(d.texture.Mapping.value, 3));
        meshes[slot].textureSetInUse = set;
        DrawMeshBuffers(meshes[slot], set, GL_TRIANGLES);
    }
    glEndList();
    beginPiece();
    ApplyTextureMatrix(0);
    // Undoes the placement of the first piece, so that calling the list leaves the matrix as it
    // was found. The transform is evaluated again for this slot because the inverse is taken from
    // the data's present state. With the identity flag set there is nothing to undo.
    if (!filter.identity) {
        d.EvaluateWorldTransform(t, k, {});
        d.MultGLInverseMatrix();
    }
    if (filter.importState != 0) filter.SetImportState(0);
    glEndList();
    // Leaves the data at the transform of index 0, so code that reads it after a loop over the
    // slots does not get that of the last one built.
    d.EvaluateWorldTransform(t, 0, {});
    // The whole, for the particles placed with it and the baked textures.
    lists[slot] = glGenLists(1);
    // glCallList inside a list records the call and not the content, so the pieces have to live as
    // long as this list.
    glNewList(lists[slot], GL_COMPILE);
    for (const GLuint piece : slotPieces) glCallList(piece);
    glEndList();
}

void FilterObjectGL::CallPieces(int k) {
    const std::vector<GLuint>& slotPieces = pieces[static_cast<std::size_t>(k)];
    const std::size_t count = slotPieces.size();
    // The place and the way back are drawn in any case: they keep the matrices whole.
    for (std::size_t i = 0; i < count; ++i) {
        glCallList(slotPieces[i]);
        // True for the mesh pieces except the last, after which just the way back remains. With
        // five pieces the checks come after pieces 1 and 2, out of a total of 3; a primitive has
        // three pieces and is drawn without a check.
        const bool meshPiece = i > 0 && i + 2 < count;
        if (meshPiece && ProgressAbort(static_cast<std::int64_t>(i), static_cast<std::int64_t>(count - 2))) {
            glCallList(slotPieces.back());
            return;
        }
    }
}

// The identity flags come first because BuildDisplayList reads them when it decides on the way
// back. The texture is brought up to date even when no list needs building, since an image
// sequence can change with the frame alone.
void FilterObjectGL::Update() {
    const double t = CurrentNormalizedTime;
    filter.CheckIdentityTransform();
    filter.CheckIdentitySubTransforms(t);
    const bool rebuild = NeedsRebuild(t);
    UpdateTexture();
    if (!rebuild) return;
    for (int k = 0; k < FilterObject_cls::kMeshSlots; ++k) BuildDisplayList(k, t);
}

void FilterObjectGL::UpdateTexture() {
    FilterObjectData_cls& d = *filter.ObjectData();
    const std::string name = CurrentImage(filter);
    if (!name.empty()) {
        const GLenum interpolation = d.texture.TextureInterpolate.value == 1 ? GL_LINEAR : GL_NEAREST;
        texture.minFilter = texture.magFilter = interpolation;
        texture.wrap = d.texture.TextureWrap.value == 1 ? GL_REPEAT : GL_CLAMP;
        wxLogNull quiet;  // a file that does not read leaves the texture white, every frame
        wxImage image;
        // A false result matters only when the name is new to the thumbnail; the same name giving
        // false frame after frame changes nothing and posts nothing.
        if (texture.LoadFile(TextureFilePath(name), true, image)) {
            ShowThumbnail(ToPixelImage(image), name);
        } else if (thumbnailFor != name) {
            ShowThumbnail(PixelImage(), name);  // the file did not read
        }
    } else if (!thumbnailFor.empty()) {
        ShowThumbnail(PixelImage(), name);
    }
    // For an imported mesh texturing is just switched on and no texture bound here, because its
    // materials have their own, which LoadMeshTextures applies.
    if (d.ObjectType.value == OBJECT_IMPORT) {
        glEnable(GL_TEXTURE_2D);
    } else if (!name.empty()) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture.Name());
        // Modulating multiplies the texture with the lit colour, so the material set by
        // SetGLMaterial still shows through.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
}

void FilterObjectGL::SetGLMaterial(const float* rgba) {
    MaterialColors colors;
    filter.GetMaterialColors(colors, 0.0);
    // The given colour scales ambient, diffuse and specular alike, alpha included: a diffuse red
    // of 0.8 with a factor of 0.5 gives 0.4. Null keeps the filter's own colours.
    if (rgba) {
        for (auto& color : colors.rgba) {
            for (int c = 0; c < 4; ++c) color[c] *= rgba[c];
        }
    }
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, colors.rgba[0]);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colors.rgba[1]);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, colors.rgba[2]);
    // The shading programs light the current colour.
    glColor4fv(colors.rgba[1]);
    const FilterObjectData_cls& d = *filter.ObjectData();
    // The setting works inversely: 0 gives 128, the largest exponent GL accepts, 1 gives 64 and
    // 127 gives 1. The added 1 also keeps a setting of 0 from dividing by zero.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 128.0f / static_cast<float>(d.texture.Shininess.value + 1));
    if (d.CullFace.value) {
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

void FilterObjectGL::LoadMeshTextures(int k) {
    if (k < 0 || k >= FilterObject_cls::kMeshSlots) return;
    const FilterObjectData_cls& d = *filter.ObjectData();
    PovObjectMesh_cls& mesh = filter.meshes[static_cast<std::size_t>(k)];
    const bool repeat = d.texture.TextureWrap.value == 1;
    // The wrap flag goes into the materials before their textures are applied below, and it is set
    // even when the form is a primitive and the method then returns.
    for (MeshMaterial& material : mesh.materialList.materials) material.repeatTexture = repeat;
    if (d.ObjectType.value != OBJECT_IMPORT) return;
    mesh.materialList.textureOverride = CurrentImage(filter);
    mesh.ApplyMaterialTexture(-1, d.MaterialType.value == 1);
}

void FilterObjectGL::DrawDisplayLists(double t, int lightCount, bool inCopy, int pass) {
    FilterObjectData_cls& d = *filter.ObjectData();
    // A CastShadow of 3 means the object shows by its shadow alone: it is skipped here while
    // DrawStencilPass still draws its volume. A world-fixed object is not repeated in copies.
    if (!d.FilterValid.value || d.texture.CastShadow.value == 3 || (d.WorldCoord.value && inCopy)) return;
    // Pass 0 draws the objects not marked DrawLater and pass 1 the marked ones; any other pass
    // number draws both kinds.
    if ((pass == 0 && d.DrawLater.value) || (pass == 1 && !d.DrawLater.value)) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    SetGLMaterial();
    // The result is not needed: if the lists were stale they are now 0, and the test further down
    // builds them again.
    NeedsRebuild(t);
    UpdateTexture();
    UseShadingProgram(&d.texture, lightCount, false);
    glEnable(GL_BLEND);
    glEnable(GL_NORMALIZE);
    const int k = filter.ObjectMeshIndex();
    float linear[16];
    d.AffineMatrix(linear);
    glMultMatrixf(linear);
    if (lists[static_cast<std::size_t>(k)] == 0) {
        filter.CheckIdentityTransform();
        // Without MultipleMesh just slot 0 is built; with it all slots are, since the index may
        // pick another one at the next draw.
        for (int m = 0; m < (d.MultipleMesh.value ? FilterObject_cls::kMeshSlots : 1); ++m) BuildDisplayList(m, t);
    }
    if (lists[static_cast<std::size_t>(k)] != 0) {
        LoadMeshTextures(k);
        CallPieces(k);
    }
    // The bound program is not part of what glPopAttrib restores, so it has to be left by hand.
    LeaveShaderProgram();
    if (TheShaderCtrl) TheShaderCtrl->fogModeCache = -1;
    glPopMatrix();
    glPopAttrib();
}

// Draws the volume into the stencil buffer and returns the mesh slot it used. A slot whose list
// was never built has no mesh to rely on and is left out. The caller sets up the remaining GL
// state and restores it.
int FilterObjectGL::DrawMeshShadowVolume() {
    FilterObjectData_cls& d = *filter.ObjectData();
    const int k = filter.ObjectMeshIndex();
    const std::size_t slot = static_cast<std::size_t>(k);
    if (lists[slot] == 0) return k;
    GLMesh_cls& volume = adjacency[slot];
    if (d.ObjectType.value == OBJECT_IMPORT) {
        const PovObjectMesh_cls& mesh = filter.meshes[slot];
        // Primitives got their adjacency mesh in BuildDisplayList. An imported one is uploaded
        // here on first use, and again when the load stamp shows that other data was read or the
        // buffers last held a primitive.
        if (adjacencyStamps[slot] != mesh.arrays.loadStamp || volume.shapeBuilt != OBJECT_IMPORT) {
            volume.DeleteBuffers();
            volume.GenBuffers(1);
            const std::vector<std::uint32_t>& list = mesh.arrays.adjacency;
            // Six indices make one triangle with its neighbours, so a list of 12000 entries is
            // passed as 2000 triangles.
            volume.UploadAdjacency(mesh.arrays.positions.data(), static_cast<int>(mesh.arrays.VertexCount()),
                                   list.data(), static_cast<int>(list.size() / 6));
            glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
            if (gl.BindBuffer) {
                gl.BindBuffer(GL_ARRAY_BUFFER, 0);
                gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            }
            volume.shapeBuilt = OBJECT_IMPORT;
            adjacencyStamps[slot] = mesh.arrays.loadStamp;
        }
    }
    const float length = d.texture.ShadowLength.value;
    glPushMatrix();
    d.MultGLMatrix();
    ShaderProgramSlot* program = nullptr;
    if (TheShaderCtrl && TheShaderCtrl->available && TheShaderCtrl->inUse) {
        program = TheShaderCtrl->Program(SHADER_SHADOW_VOLUME_TRIANGLE_MESH_OPT);
        if (program && program->record.built) {
            TheShaderCtrl->UseProgram(*program);
        } else {
            program = nullptr;
            LeaveShaderProgram();
        }
    }
    glDisable(GL_CULL_FACE);
    struct Pass {
        int side;
        GLenum op;
        bool depth;
    };
    // Together the passes leave, per pixel, the side 1 faces behind the scene minus the side 0
    // faces behind it. Take a volume with side 0 in front and side 1 at the back. A surface inside
    // it gets +1, +1, -1, 0, which is 1 and means shadow. A surface before the volume gets +1, 0,
    // -1, 0, and one beyond it +1, +1, -1, -1, both 0. Dropping or changing one pass breaks this
    // balance.
    const Pass passes[4] = {{1, GL_INCR_WRAP, false}, {0, GL_INCR, true}, {0, GL_DECR_WRAP, false}, {1, GL_DECR, true}};
    // A large mesh's volume in batches, with a progress check between them.
    const std::int64_t total = 4 * static_cast<std::int64_t>(volume.indexCount);
    std::int64_t done = 0;
    bool going = true;
    for (const Pass& p : passes) {
        if (program) SetShadowVolumeUniforms(length, p.side);
        glStencilOp(GL_KEEP, GL_KEEP, p.op);
        if (p.depth) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        // With 720000 indices each pass draws 300000, 300000 and 120000, and the total is 2880000.
        // Once a check asks to stop, going stays false and the remaining passes draw nothing.
        // After the very last batch the check is skipped, as nothing is left to stop.
        for (GLsizei first = 0; going && first < volume.indexCount; first += kPieceCorners) {
            const GLsizei count = std::min<GLsizei>(kPieceCorners, volume.indexCount - first);
            DrawMeshBuffers(volume, -1, GL_TRIANGLES_ADJACENCY, first, count);
            done += count;
            going = done == total || !ProgressAbort(done, total);
        }
    }
    LeaveShaderProgram();
    glPopMatrix();
    return k;
}

// Changes GL state, and in the point branch the matrix, without restoring them; DrawStencil
// brackets the call with the pushes and pops that do.
void FilterObjectGL::DrawStencilPass(bool inCopy, int filterIndex, int sampleIndex, const TimeLine_cls* line,
                                     const float* randomTable, const Preference_cls* preferences) {
    FilterObjectData_cls& d = *filter.ObjectData();
    const std::uint32_t cast = d.texture.CastShadow.value;
    if (!d.FilterValid.value || cast == 0 || (d.WorldCoord.value && inCopy)) return;
    if (!filter.CastsShadowInSample(line, randomTable, filterIndex, sampleIndex)) return;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_NORMALIZE);
    // The volume must not write depth, because its passes are compared with the depth of the scene
    // already drawn.
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    if (cast == 2 || cast == 3) {
        DrawMeshShadowVolume();
        return;
    }
    d.MultGLMatrix();
    if (TheShaderCtrl) TheShaderCtrl->UsePointObjectUnicolor();
    const GL20EntryPoints& gl = SharedGL20EntryPoints();
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    // Stays -1 without a program or when the program has no such attribute, and the lambda below
    // then leaves the attribute alone.
    const GLint side = program != 0 && gl.GetAttribLocation ? gl.GetAttribLocation(static_cast<GLuint>(program), "side") : -1;
    // Sends one vertex at the object's origin with the given stencil operation and side. The side
    // has to be set before glVertex3f, which takes the attribute values current at that moment.
    auto point = [&](GLenum op, bool depth, float s) {
        glStencilOp(GL_KEEP, GL_KEEP, op);
        if (depth) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        if (gl.VertexAttrib1f && side >= 0) gl.VertexAttrib1f(static_cast<GLuint>(side), s);
        glBegin(GL_POINTS);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glEnd();
    };
    if (CurrentShadowType() == SHADOW_ONLY) {
        // The volume itself is what the view shows: drawn once, the stencil untouched.
        point(GL_KEEP, true, 1.0f);
    } else if (preferences && preferences->shadowVolumeType.value == 0) {
        // The same four steps as in DrawMeshShadowVolume, with -1 in the place of side 1 and 1 in
        // the place of side 0.
        point(GL_INCR_WRAP, false, -1.0f);
        point(GL_INCR, true, 1.0f);
        point(GL_DECR_WRAP, false, 1.0f);
        point(GL_DECR, true, -1.0f);
    } else {
        // The shorter count uses visible faces alone: a surface between the two sides gets +1 from
        // the near one and keeps it, while one beyond both gets +1 and -1 and ends at 0.
        point(GL_INCR, true, 1.0f);
        point(GL_DECR, true, -1.0f);
    }
    CheckShaderErrorOnce();
}

// The drawing is made on first use and owned by the filter. The cast is unchecked, so an Object
// filter's drawing must not be set to another type.
FilterObjectGL& ObjectDrawingOf(FilterObject_cls& filter) {
    if (!filter.drawing) filter.drawing = std::make_unique<FilterObjectGL>(filter);
    return static_cast<FilterObjectGL&>(*filter.drawing);
}

// The result says whether this kind handles the pass, not whether something was drawn: a hidden
// handle still gives true.
bool FilterObjectGL::Draw(FilterDrawPass pass, const FilterDrawContext& context) {
    switch (pass) {
    case FilterDrawPass::Handle: DrawHandle(context); return true;
    case FilterDrawPass::ObjectStencil: DrawStencil(context); return true;
    case FilterDrawPass::Geometry: DrawGeometry(context); return true;
    default: return false;
    }
}

// The solid's gizmo by form, in the data box's frame when the object is placed there.
void FilterObjectGL::DrawHandle(const FilterDrawContext& context) {
    FilterObjectData_cls& data = *filter.ObjectData();
    const bool shown = IsHandleShown(data);
    glPushMatrix();
    MultDataBoxFrameFor(context.dataBox, data.DataBoxCoord.value);
    if (shown) {
        switch (data.ObjectType.value) {
        case OBJECT_PLANE: data.DrawGizmo(GIZMO_SQUARE, 2.0f); break;
        case OBJECT_SPHERE: data.DrawGizmo(GIZMO_SPHERE, 1.0f); break;
        default: data.DrawGizmo(GIZMO_BOX, 2.0f); break;
        }
    }
    glPopMatrix();
}

void FilterObjectGL::DrawStencil(const FilterDrawContext& context) {
    const LightDataBox* dataBox = context.dataBox;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    FilterObjectData_cls& data = *filter.ObjectData();
    const bool inBox = dataBox && data.DataBoxCoord.value;
    MultDataBoxFrameFor(dataBox, data.DataBoxCoord.value);
    if (LightSRC_cls* light = context.light) {
        // The spherical volume points away from the light as the object's own frame
        // (and the data box's, when it turns the geometry) sees it.
        std::vector<SceneObj_cls*> turning;
        // The box's object goes in before the filter's own data, from the outer frame to the
        // inner. With influence 2 the box is handed to ComputePosition as the last argument
        // instead.
        if (inBox && dataBox->influence == 1) turning.push_back(dataBox->object);
        turning.push_back(&data);
        float place[4], angles[2];
        light->ComputePosition(context.time, context.sampleIndex, place, angles, true, turning,
                               inBox && dataBox->influence == 2 ? dataBox : nullptr);
        const ShadowSettings& shadows = TheShadowSettings();
        // The angles are in degrees and are turned into radians here, the first with its sign
        // reversed: 90 becomes about -1.5708.
        BuildShadowCylinderArrays(-angles[0] * 3.14159f / 180.0f, angles[1] * 3.14159f / 180.0f,
                                  shadows.ShadowQuality.value, shadows.ShadowLength.value, 1.0f, 1.0f, 1.0f);
    }
    DrawStencilPass(context.inCopy, context.listPosition, context.sampleIndex, context.timeLine, context.randomTable,
                    context.preferences);
    glPopMatrix();
    glPopAttrib();
}

void FilterObjectGL::DrawGeometry(const FilterDrawContext& context) {
    glPushMatrix();
    MultDataBoxFrameFor(context.dataBox, filter.ObjectData()->DataBoxCoord.value);
    DrawDisplayLists(context.time, context.lightCount, context.shiftedCopy, context.drawPass);
    glPopMatrix();
}

namespace {

// Gives null when there is no Object filter list or the entry is not an Object filter, which is
// why the service methods below test the result.
FilterObject_cls* ObjectAt(int objectIndex) {
    FilterCtrl* list = FilterCtrlForKind(FILTER_OBJECT);
    return list ? dynamic_cast<FilterObject_cls*>(list->At(objectIndex)) : nullptr;
}

// The drawing of the Object filter at the index, or null.
FilterObjectGL* DrawingAt(int objectIndex) {
    FilterObject_cls* object = ObjectAt(objectIndex);
    return object ? &ObjectDrawingOf(*object) : nullptr;
}

// Serves the particle drawer by object index and looks the filter up again at each call, so no
// pointer is held between calls. A particle run has an order: BeginParticles stores whether
// several meshes are in use, ParticleList reads that for each particle, and EndParticles leaves
// the shader program.
class ObjectMeshes : public ObjectMeshService {
public:
    bool HasObject(int objectIndex) override { return ObjectAt(objectIndex) != nullptr; }
    int GridSide(int objectIndex) override {
        FilterObject_cls* object = ObjectAt(objectIndex);
        return object ? object->GetMeshGridSize() : 1;
    }
    // The method's name hides the global type of the same name, hence the leading colons below.
    bool MaterialColors(int objectIndex, float rgba[3][4]) override {
        FilterObject_cls* object = ObjectAt(objectIndex);
        if (!object) return false;
        ::MaterialColors colors;
        object->GetMaterialColors(colors, 0.0);
        for (int i = 0; i < 3; ++i) std::copy_n(colors.rgba[i], 4, rgba[i]);
        return true;
    }
    bool BeginParticles(int objectIndex, const float rgba[4], int lightCount, double nt) override {
        FilterObject_cls* object = ObjectAt(objectIndex);
        if (!object) return false;
        UseMaterial(objectIndex, rgba, lightCount);
        PrepareLists(objectIndex, nt);
        // UseMaterial has done this already, but lists may have been built since, and the filter's
        // texture setup should be the last one made before the particles.
        ObjectDrawingOf(*object).UpdateTexture();
        multiple = object->ObjectData()->MultipleMesh.value;
        return true;
    }
    std::uint32_t ParticleList(int objectIndex, int particle, double time, double nt) override {
        FilterObject_cls* object = ObjectAt(objectIndex);
        if (!object) return 0;
        // Without multiple meshes every particle uses slot 0 and the index expression is not
        // evaluated at all.
        const int k = multiple ? FilterObject_cls::ClampMeshIndex(object->EvalSubIndex(particle, time, nt)) : 0;
        return ObjectDrawingOf(*object).DisplayList(k);
    }
    void EndParticles(int objectIndex) override {
        // BuildDisplayList reads this flag: at 0, a list built later records its way back again.
        if (FilterObject_cls* object = ObjectAt(objectIndex)) object->identity = 0;
        LeaveShaderProgram();
        if (TheShaderCtrl) TheShaderCtrl->fogModeCache = -1;
    }

    bool PrepareLists(int objectIndex, double nt) override {
        FilterObject_cls* object = ObjectAt(objectIndex);
        if (!object) return false;
        // Same order as in Update: the identity flags must be settled before a list is built from
        // them.
        object->CheckIdentityTransform();
        object->CheckIdentitySubTransforms(nt);
        FilterObjectGL& drawing = ObjectDrawingOf(*object);
        if (drawing.NeedsRebuild(nt)) {
            for (int k = 0; k < FilterObject_cls::kMeshSlots; ++k) drawing.BuildDisplayList(k, nt);
        }
        return true;
    }
    void UseMaterial(int objectIndex, const float* rgba, int lightCount) override {
        FilterObject_cls* object = ObjectAt(objectIndex);
        if (!object) return;
        FilterObjectGL& drawing = ObjectDrawingOf(*object);
        drawing.UpdateTexture();
        drawing.SetGLMaterial(rgba);
        UseShadingProgram(&object->ObjectData()->texture, lightCount, false);
    }
    std::uint32_t MeshList(int objectIndex, int k) override {
        FilterObjectGL* drawing = DrawingAt(objectIndex);
        return drawing ? drawing->DisplayList(FilterObject_cls::ClampMeshIndex(k)) : 0;
    }
    bool BeginBake(int objectIndex, double nt, BakePlan& plan) override {
        FilterObject_cls* object = ObjectAt(objectIndex);
        if (!object) return false;
        const FilterObjectData_cls& d = *object->ObjectData();
        // Shader type 4 needs a second pass, which DrawBakeTile draws with the base colour shader.
        plan.passes = d.texture.ShaderType.value == 4 ? 2 : 1;
        plan.gridSide = object->GetMeshGridSize();
        plan.multipleMesh = d.MultipleMesh.value;
        object->CheckIdentityTransform();
        object->CheckIdentitySubTransforms(nt);
        // Stale lists are just dropped here; DrawBakeTile builds each slot when its tile comes up.
        ObjectDrawingOf(*object).NeedsRebuild(nt);
        return true;
    }
    void DrawBakeTile(int objectIndex, int j, int pass, int lightCount, double nt) override {
        FilterObject_cls* object = ObjectAt(objectIndex);
        if (!object || j < 0 || j >= FilterObject_cls::kMeshSlots) return;
        FilterObjectGL& drawing = ObjectDrawingOf(*object);
        if (drawing.DisplayList(j) == 0) drawing.BuildDisplayList(j, nt);
        drawing.SetGLMaterial();
        drawing.UpdateTexture();
        if (pass == 1) {
            UseBaseColorShader();
        } else {
            UseShadingProgram(&object->ObjectData()->texture, lightCount, false);
        }
        // The list can still be 0 after the build, when an imported mesh has no vertices; the tile
        // then stays empty. The whole list is called, so a tile is drawn without progress checks.
        if (const GLuint list = drawing.DisplayList(j)) {
            drawing.LoadMeshTextures(j);
            glCallList(list);
        }
    }

private:
    bool multiple = false;
};

}  // namespace

void InstallObjectFilterServices() {
    // GLAttribute_cls keeps a plain pointer to the service, so the object is static and stays
    // alive after this function returns.
    static ObjectMeshes meshes;
    GLAttribute_cls::objectMeshes = &meshes;
    InstallObjectFilterPasses();
}
