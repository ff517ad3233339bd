#pragma once
// The render attributes of one particle type of a data sequence: draw type, blending, size
// and alpha rules, the per-particle alpha expression, the four colour curves (Color,
// Ambient, Diffuse, Specular, slots 0 to 3) and the material record, whose items follow
// the sixteen of the attribute in its group and whose image 0 is "Texture/ParticleA.png".
//
// The model side here: settings, text form, change test, material colours and the alpha
// expression's per-worker states. The GL services (blend, programs, texture slots, the
// baked pseudo textures) are defined with the views' GL code in render/gui and run on the
// GUI thread with the shared context current; their GL objects live in `resources`, and
// render/gui/GLAttributeGL.h reads the baked textures.
#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "data/DrawTypes.h"
#include "data/FrameAttributes.h"
#include "render/ColorCurve.h"
#include "render/ParticleExprStates.h"
#include "render/SceneObjTexture.h"

class DataSequence_cls;
class LightSRCCtrl_cls;
class Pose;
class TimeLine_cls;
struct GLAttributeResources;
struct LightDataBox;

// The Object filter named by an attribute's "ObjectIndex=" (its position in the object
// filter list), as the particle drawer draws particles with it. Every call with an index
// that names no Object filter does nothing and says so.
class ObjectMeshService {
public:
    virtual ~ObjectMeshService() = default;
    // Whether the index names an Object filter.
    virtual bool HasObject(int objectIndex) = 0;
    // Meshes per side of its texture atlas (1, 2 or 4); 1 without such a filter.
    virtual int GridSide(int objectIndex) = 0;
    // Its ambient, diffuse and specular at 0; false (rgba unchanged) without such a filter.
    virtual bool MaterialColors(int objectIndex, float rgba[3][4]) = 0;
    // Ready to draw particles: texture, material times `rgba`, identity tests and the
    // lists at normalised time nt (rebuilt when stale). False without such a filter.
    virtual bool BeginParticles(int objectIndex, const float rgba[4], int lightCount, double nt) = 0;
    // The display list of particle i: list 0, or with several meshes the list of its mesh
    // index (the sub-index script at the frame's time and normalised time, clamped to 0..15).
    virtual std::uint32_t ParticleList(int objectIndex, int particle, double time, double nt) = 0;
    // After the particles: the identity flag cleared, the program left.
    virtual void EndParticles(int objectIndex) = 0;

    // The classified drawing: the filter prepared for the frame at nt as its own drawing
    // prepares it (identity tests, every list rebuilt when stale); false without such a
    // filter. Then per class or particle its texture, material times rgba and shading
    // program, and the list of mesh k (0..15; 0 for none).
    virtual bool PrepareLists(int /*objectIndex*/, double /*nt*/) { return false; }
    virtual void UseMaterial(int /*objectIndex*/, const float* /*rgba*/, int /*lightCount*/) {}
    virtual std::uint32_t MeshList(int /*objectIndex*/, int /*k*/) { return 0; }

    // Pseudo Object's bake of the filter's meshes as billboard textures.
    struct BakePlan {
        int passes = 1;             // 2 when its own shading is the normal map
        int gridSide = 1;           // meshes per side of the atlas
        bool multipleMesh = false;  // "MultipleMesh=": the work square is the baked size
    };
    // The plan, after the identity and rebuild tests at nt; false without such a filter.
    virtual bool BeginBake(int /*objectIndex*/, double /*nt*/, BakePlan& /*plan*/) { return false; }
    // Draws mesh j (its list built when missing) with the filter's material and texture:
    // pass 1 with the base-colour program, else its shading program for the light count.
    virtual void DrawBakeTile(int /*objectIndex*/, int /*j*/, int /*pass*/, int /*lightCount*/, double /*nt*/) {}
};

class GLAttribute_cls final : public FrameTypeAttributes {
public:
    // Key prefix "SEQ<sequence>TYPE<type>"; the sequence number is the owner's.
    GLAttribute_cls(DataSequence_cls* owner, int sequenceNumber, int type);
    ~GLAttribute_cls();
    GLAttribute_cls(const GLAttribute_cls&) = delete;
    GLAttribute_cls& operator=(const GLAttribute_cls&) = delete;

    ColorCurve_cls& Curve(int slot) override { return *curves[static_cast<std::size_t>(slot & 3)]; }
    const ColorCurve_cls& Curve(int slot) const override { return *curves[static_cast<std::size_t>(slot & 3)]; }
    // Sphere and Object draw solid: their alpha factor is AlphaFactorObj.
    bool IsSolid() const { return DrawTypeRow(DrawType.value).solid; }

    // FrameTypeAttributes
    std::uint32_t DrawTypeCode() const override { return DrawType.value; }
    std::uint32_t AlphaTypeCode() const override { return AlphaType.value; }
    float AlphaFactorOfDrawType() const override { return IsSolid() ? AlphaFactorObj.value : AlphaFactor.value; }
    float AlphaDependBaseValue() const override { return AlphaDependBase.value; }
    float AlphaMaxValue() const override { return AlphaMax.value; }
    // Prepare, evaluate and close the block's worker slot.
    void EvaluateAlpha(const AlphaExpressionBlock& block) const override;

    // ExpAlpha into the worker's slot, with the read functions of the frame being built
    // (the displayed one, or the next one built ahead).
    void PrepareAlphaExpression(int slot, bool currentFrame) const;
    // The slot's script over the block, each result clamped to [0, 1]; a failure is logged
    // with "Alpha Depend::" and leaves the rest of the block as it was.
    void EvalAlphaExpression(int slot, const AlphaExpressionBlock& block) const;

    // --- the change test of the frame builder ---
    // The settings text and the mesh-grid digit the frame builder keeps in `signature`.
    std::string SignatureText() const;
    // True when the particles must be rebuilt: a time-dependent curve or alpha expression
    // of the draw type, else a signature that differs from the one kept.
    bool NeedsRefresh() const { return NeedsRefresh(SignatureText()); }
    // The same with the current SignatureText already made.
    bool NeedsRefresh(const std::string& currentSignature) const;
    // Object or Pseudo Object drawn from an Object filter with a mesh grid other than 1.
    bool UsesMeshGrid() const;

    // Ambient, diffuse and specular as the curves give them at value 0, alpha times
    // AlphaFactorObj and alphaScale. Pseudo Object takes the Object filter's colours; without
    // that filter the array is left as it is.
    void GetMaterialColors(float rgba[3][4], float alphaScale) const;

    // --- text form, inside the owner's section ---
    // The four curves (ambient, diffuse, specular, colour), the material's curves, then the
    // settings group as one block.
    void ToText(std::string& text) const;
    // Offers a line (and the stream, for blocks that start with it) to the curves, the
    // material's curves and the settings group.
    void FromText(std::istream& in, const std::string& line);

    // GUI-only: ApplyBlend, ApplyBlendType, ApplyBlendTypeObj, UsePointShader,
    // UseSpriteShader, UpdateTexture, ImageToRGBA, BindTexture, BakePseudoTextures,
    // BakePseudoSphere, BakePseudoObject, TextureName and TextureLoaded are the GL services, defined in
    // render/gui/GLAttributeGL.cpp; they run on the GUI thread with the shared context current.
    void ApplyBlend() const;
    void ApplyBlendType() const;
    void ApplyBlendTypeObj() const;
    void UsePointShader(bool highQuality, bool fogReceive, int dissolve) const;
    void UseSpriteShader(bool highQuality, int lightCount, const bool* lightReceive, bool fogReceive,
                         float alphaClipping, int dissolve) const;
    // Reloads texture slot 0 (billboards) or 1 (spheres) when its image name for the
    // current frame changed; true when the slot's thumbnail changed. An image that cannot
    // be read, or is larger than the context's textures, keeps the slot as it was and is
    // tried again on the next call.
    bool UpdateTexture(int slot);
    // The upload buffer filled with the image's RGBA rows, and the slot's size.
    void ImageToRGBA(int slot, const PixelImage& image);
    // Binds what the draw type draws with (-1: the current DrawType).
    void BindTexture(int drawType = -1) const;
    // Renders the textures Pseudo Sphere and Pseudo Object particles are drawn with, as
    // seen along the view's direction; nothing for the other draw types.
    void BakePseudoTextures(const Pose& viewCamera, LightSRCCtrl_cls* lights, double normalizedTime,
                            const LightDataBox* dataBox);
    // What the GL services hold (0 or false before their first use).
    unsigned TextureName(int slot) const;
    bool TextureLoaded(int slot) const;

    const std::string& Prefix() const { return prefix_; }
    int Type() const { return type_; }

    // Set by the views before each draw: the view's projection kind (1 Orthographic), its
    // field of view in degrees and its width / height.
    int viewProjectionType = 0;
    float viewAngle = 45.0f;
    float viewAspect = 1.0f;

    DataSequence_cls* owner = nullptr;
    ConfItemGroup Group;
    ConfItemUINT_cls DrawType;
    ConfItemUINT_cls DrawQuality;
    ConfItemUINT_cls BlendType;
    ConfItemUINT_cls BlendTypeObj;
    ConfItemUINT_cls RadiusType;
    ConfItemFLOAT_cls RadiusFactor;
    ConfItemFLOAT_cls RadiusFactorForConst;
    ConfItemINT_cls PointSize;
    ConfItemINT_cls ObjectIndex;
    ConfItemUINT_cls AlphaType;
    ConfItemFLOAT_cls AlphaFactor;
    ConfItemFLOAT_cls AlphaFactorObj;
    ConfItemFLOAT_cls AlphaDependBase;
    ConfItemFLOAT_cls AlphaMax;
    ConfItemFLOAT_cls GasScattering;
    ConfItemSTR_cls ExpAlpha;
    std::array<std::unique_ptr<ColorCurve_cls>, 4> curves;  // Color, Ambient, Diffuse, Specular
    // The type's material; its items are registered in Group behind the attribute's own.
    SceneObjTexture texture;

    // The settings text as the frame builder last saw it (empty: never).
    std::string signature;

    // The alpha expression's per-worker states (used by const evaluations).
    mutable ParticleExprStates alphaStates{this};

    // The time line whose frame picks a texture slot's image (the program's); without one,
    // frame 0 of a default time line.
    const TimeLine_cls* timeLine = nullptr;

    // GL textures, images and frame buffers of the GL services, made by them on first use
    // (render/gui) with their own deleter.
    std::unique_ptr<GLAttributeResources, void (*)(GLAttributeResources*)> resources{nullptr, nullptr};

    // Whether the object filter list holds an Object filter at an index whose mesh grid is
    // other than 1 (MultipleMesh set): installed by the filter lists; without it, none.
    static std::function<bool(int objectIndex)> objectUsesMeshGrid;
    // The Object filters as the particle drawer and the attributes use them (installed by
    // filters/gui; without it no particle is drawn as an object).
    static class ObjectMeshService* objectMeshes;

private:
    void BakePseudoSphere(int c, int d, int passes, const Pose& viewCamera, LightSRCCtrl_cls* lights,
                          double normalizedTime, const LightDataBox* dataBox);
    void BakePseudoObject(const ObjectMeshService::BakePlan& plan, int c, int d, const Pose& viewCamera,
                          LightSRCCtrl_cls* lights, double normalizedTime, const LightDataBox* dataBox);

    std::string prefix_;
    int type_ = 0;
};
