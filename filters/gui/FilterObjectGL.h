#pragma once
// The Object filter's drawing: its sixteen display lists (each in pieces of bounded size),
// the GL meshes they are built from (and the shadow's adjacency meshes), the filter's
// texture, and what the lists were built with. Passes: the pick handle, the shadow-volume
// stencil and the solid among the particles; the particle drawer places the lists through
// the Object mesh service.
#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "filters/FilterObject.h"
#include "filters/gui/FilterGL.h"
#include "view/GLMesh.h"
#include "view/GLTexture.h"

class Preference_cls;
class TimeLine_cls;

class FilterObjectGL : public FilterKindGL<FilterObject_cls> {
public:
    using FilterKindGL::FilterKindGL;
    ~FilterObjectGL() override;

    bool Draw(FilterDrawPass pass, const FilterDrawContext& context) override;

    // Identity tests, every list rebuilt when stale, the texture brought up to date.
    void Update();
    // Deletes the lists when they are stale (and counts the import files again); true then.
    bool NeedsRebuild(double t);
    // List k and its pieces built anew for time t.
    void BuildDisplayList(int k, double t);
    void UpdateTexture();
    void SetGLMaterial(const float* rgba = nullptr);
    void LoadMeshTextures(int k);
    void DrawDisplayLists(double t, int lightCount, bool inCopy, int pass);
    // The shadow volume of ensemble sample `sampleIndex` into the stencil (CastsShadowInSample
    // with the view's time line and random table; the stencil operations by the preferences'
    // shadow volume type).
    void DrawStencilPass(bool inCopy, int filterIndex, int sampleIndex, const TimeLine_cls* line,
                         const float* randomTable, const Preference_cls* preferences);
    int DrawMeshShadowVolume();
    // The GL name of list k (0: none).
    std::uint32_t DisplayList(int k) const;
    // With 1 and "TextureMatrix=" set: the texture matrix becomes the texture's scale and
    // translate; with 0 the identity comes back.
    void ApplyTextureMatrix(int on);

private:
    void DeleteLists();
    void DeleteSlotLists(std::size_t slot);
    // Draws list k piece by piece, with a progress check between the mesh's pieces; an
    // abort ends it at the next one.
    void CallPieces(int k);
    void DrawHandle(const FilterDrawContext& context);
    void DrawStencil(const FilterDrawContext& context);
    void DrawGeometry(const FilterDrawContext& context);
    // The texture editor's thumbnail of slot 0 made for `name` (none for an empty image).
    void ShowThumbnail(const PixelImage& image, const std::string& name);

    // List k calls the pieces of slot k in order: the object's place, the mesh in parts of
    // bounded size, the way back.
    std::array<GLuint, FilterObject_cls::kMeshSlots> lists{};
    std::array<std::vector<GLuint>, FilterObject_cls::kMeshSlots> pieces;
    std::array<GLMesh_cls, FilterObject_cls::kMeshSlots> meshes;
    std::array<GLMesh_cls, FilterObject_cls::kMeshSlots> adjacency;
    std::array<std::uint64_t, FilterObject_cls::kMeshSlots> adjacencyStamps{};
    GLTexture texture;
    // The image name the texture editor's thumbnail of slot 0 was last made for.
    std::string thumbnailFor;
    FilterObject_cls::ListBuild built;
    // The matrix mode ApplyTextureMatrix(1) left (0: none).
    std::uint32_t rememberedMatrixMode = 0;
};

// The filter's drawing, made now when it has none yet (also without the installed maker).
FilterObjectGL& ObjectDrawingOf(FilterObject_cls& filter);
