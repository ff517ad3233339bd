// The classified path of the particle drawer: every listed particle drawn with the render
// attributes of its class (the classification result or the particle's type; class 0 for
// the Bill+ types of Classify= 0). Consecutive particles of one kind are collected into a
// batch that is flushed when the kind, the class or the blend function changes; GL state is
// switched only when the cached state differs.
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/LongTaskAbort.h"
#include "core/Preference.h"
#include "data/DrawTypes.h"
#include "data/SnapFrame.h"
#include "filters/FilterVisibility.h"
#include "params/TimeLine.h"
#include "render/ClassifiedDrawOrder.h"
#include "render/ColorCurve.h"
#include "render/GLAttribute.h"
#include "render/ParticleDrawer.h"
#include "render/ParticleGeometry.h"
#include "render/ShadowSettings.h"
#include "render/ShadowVolumeBatch.h"
#include "render/gui/ParticleDrawerShared.h"
#include "view/GL20Functions.h"
#include "view/GLInfo.h"
#include "view/GLProcAddress.h"
#include "view/ShaderCtrl.h"
#include "view/ShaderSelect.h"
#include "view/ShadowVolumeGL.h"

namespace {

// BATCH_NONE means nothing is pending. Kind 1 sends its squares into a glBegin that stays open
// between calls, while kinds 2, 3 and 4 only fill the arrays and reach the GL when the batch is
// flushed. A batch holds one kind at a time.
enum BatchKind : int { BATCH_NONE = 0, BATCH_IMMEDIATE_SQUARES = 1, BATCH_SPRITES = 2, BATCH_POINTS = 3, BATCH_SQUARES = 4 };
// 6400 points take as many vertices as 1600 squares of four corners, so the same position and
// colour arrays serve either form. Both are upper limits, and the constructor may lower them.
constexpr std::int32_t kPointCapacity = 6400;
constexpr std::int32_t kSquareCapacity = 1600;

// What the path reads of one class's attributes, once per call.
struct ClassSettings {
    GLAttribute_cls* attribute = nullptr;
    // What each of the ambient, diffuse and specular curves depends on, in that order. The sources
    // beside it hold one value per particle and stay null here; DrawClassified fills them for
    // Sphere and Bill+Sphere only, and a null source makes the curve read 0.
    std::array<std::uint32_t, 3> depend{};
    std::array<const float*, 3> sources{};
    // True while one glColor can serve the whole class. It lets a batch drop its colour array and
    // lets the draw step skip sending the colour again for the next particle of the class.
    bool oneColour = true;
    bool oneMaterial = true;
    bool constantPointSize = true;
    std::uint32_t alphaType = 0;
    float pointSize = 1.0f;
    float alphaBase = 1.0f;
    float alphaMax = 1.0f;
    std::uint32_t drawType = DRAW_HIDE;
    GLuint sphereList = 0;
    // The sphere texture is loaded: spheres are drawn textured (an unloaded one would
    // sample black in the shading programs).
    bool sphereTextured = false;
    std::uint32_t blendType = 0;
    float alphaFactor = 1.0f;
    float alphaRatio = 1.0f;
    float size = 1.0f;
    float shininess = 128.0f;
    // One entry per light: the class casts a shadow from light l only when casting is on at all
    // and that light's own switch is on too. The shadow form indexes it with a light number
    // clamped to 0..6.
    std::array<bool, 7> shadow{};
    bool facing = false;
    bool gas = false;
    bool depthMask = false;
    bool depthMaskPoint = false;
    bool fog = false;
    int dissolve = 0;
    int dissolvePoint = 0;
    float clipping = 0.0f;
    // Cells along one side of the mesh atlas, 0 when the class has no mesh grid. Code that picks
    // an atlas cell or a sub-mesh tests for more than 0 first.
    int gridSide = 0;
    // Object and Bill+Object: the Object filter exists and its lists are ready.
    bool object = false;
    std::string textureKey;
    bool scaledRadius = false;
    // What one particle sends the GL, as the checks between batches count it.
    std::int64_t sendCost = 1;
};


// Copies the settings out of the attribute so that the particle loop reads plain values. A missing
// attribute returns the defaults, whose draw type is DRAW_HIDE, and particles of such a class are
// passed over. Sources and the object flag are left for DrawClassified to fill once it knows it is
// not in the shadow pass.
ClassSettings SettingsOf(GLAttribute_cls* a, int c, const SnapFrame_cls& frame, float sizeFactor) {
    ClassSettings s;
    s.attribute = a;
    if (a == nullptr) return s;
    const SceneObjTexture& t = a->texture;
    // Alpha that depends on the particle, through the alpha type or through a filter with a
    // border, rules out both one colour and one material for the class, whatever the curves say.
    const bool fade = a->AlphaType.value != 0 || AnyBooleanWithBorder();
    s.oneColour = !a->Curve(CURVE_COLOR).UseColorCurve.value && !fade;
    s.oneMaterial = !fade;
    for (int m = 0; m < 3; ++m) {
        const ColorCurve_cls& curve = a->Curve(CURVE_AMBIENT + m);
        s.depend[static_cast<std::size_t>(m)] = curve.DependType.value;
        if (curve.UseColorCurve.value) s.oneMaterial = false;
    }
    // A point size varies only when the point shader is on and the frame carries radii; otherwise
    // one glPointSize covers the class.
    s.constantPointSize = !(t.PointShader.value != 0 && frame.Radius != nullptr);
    s.alphaType = a->AlphaType.value;
    s.pointSize = static_cast<float>(a->PointSize.value);
    s.alphaBase = a->AlphaDependBase.value;
    s.alphaMax = a->AlphaMax.value;
    // A CastShadow of 3 replaces the draw type with DRAW_HIDE. The row looked up next still uses
    // the attribute's own draw type, so the blend type, alpha factor and texture key follow that
    // type, while the cost at the end follows the replaced one.
    s.drawType = t.CastShadow.value == 3 ? static_cast<std::uint32_t>(DRAW_HIDE) : a->DrawType.value;
    const DrawTypeInfo& row = DrawTypeRow(a->DrawType.value);
    const bool solid = row.solid;
    s.blendType = solid ? a->BlendTypeObj.value : a->BlendType.value;
    s.alphaFactor = solid ? a->AlphaFactorObj.value : a->AlphaFactor.value;
    // Turns the billboard alpha factor into the mesh's: with AlphaFactor 0.5 and AlphaFactorObj
    // 0.25 the ratio is 0.5, and 0.5 * 0.5 gives back 0.25. A billboard factor of 0 would divide
    // by zero, so the ratio is then 1.
    s.alphaRatio = a->AlphaFactor.value != 0.0f ? a->AlphaFactorObj.value / a->AlphaFactor.value : 1.0f;
    s.size = RadiusFactorOf(*a) * sizeFactor;
    // Maps the setting onto the GL's shininess range, whose maximum is 128: setting 0 gives 128, 1
    // gives 64 and 3 gives 32. A larger setting therefore means a wider highlight.
    s.shininess = 128.0f / (static_cast<float>(t.Shininess.value) + 1.0f);
    for (std::size_t l = 0; l < s.shadow.size(); ++l) s.shadow[l] = t.CastShadow.value != 0 && t.CastShadowRespective.values[l];
    s.facing = row.classFacing && a->DrawQuality.value != 0;
    s.gas = t.GasShader.value == 1 || t.GasShader.value == 3 || t.GasShader.value == 4;
    s.depthMask = t.UseDepthMask.value != 0;
    s.depthMaskPoint = t.UseDepthMaskPoint.value != 0;
    s.fog = t.FogRecieve.value;
    s.dissolve = static_cast<int>(t.UseDissolve.value);
    s.dissolvePoint = static_cast<int>(t.UseDissolvePoint.value);
    s.clipping = t.AlphaClipping.value;
    s.gridSide = row.meshGrid && a->UsesMeshGrid() ? ObjectGridSide(*a) : 0;
    // The key tells whether two classes can share the bound texture. Classes of the B or S kind
    // share it when they name the same texture, so a switch between them needs no new bind. The
    // others get their class number, such as "#2", which no other class has.
    if (row.textureKey == 'B') {
        s.textureKey = "B" + t.TexFormat0.valueText;
    } else if (row.textureKey == 'S') {
        s.textureKey = "S" + t.TexFormat1.valueText;
    } else {
        s.textureKey = "#" + std::to_string(c);
    }
    // Must be known before the next line, since the sphere list is chosen for textured or
    // untextured drawing.
    s.sphereTextured = a->TextureLoaded(1);
    s.sphereList = SphereList(a->DrawQuality.value, s.sphereTextured);
    // The frame's radii count only when they exist and the radius type is not 1. Code that reads
    // frame.Radius for a size tests this flag first, so a frame without radii is never
    // dereferenced there.
    s.scaledRadius = frame.Radius != nullptr && a->RadiusType.value != 1;
    const DrawTypeInfo& drawn = DrawTypeRow(s.drawType);
    const bool mesh = drawn.fastForm == FastDrawForm::Spheres || drawn.fastForm == FastDrawForm::Meshes;
    const bool point = drawn.fastForm == FastDrawForm::Points;
    // The cost is a square, a point of this size or 1, plus a mesh where one is drawn. A Bill+
    // type counts both its square and its mesh, so its batches reach the progress check after
    // fewer particles than plain billboards do.
    const std::int64_t shape = drawn.square ? kSquareCost : point ? PointCost(s.pointSize) : 1;
    s.sendCost = shape + (mesh || drawn.squareAndMesh ? kMeshCost : 0);
    return s;
}

}  // namespace

namespace {

// The pending batch of the path and the GL state it caches for one call.
class ClassifiedBatch {
public:
    // Sizes the arrays once per call. The capacity is a quarter of the vertex count the GL info
    // gives for one draw, because a square takes four vertices. With 4096 vertices it is 1024: up
    // to 1024 points, or 1024 squares whose 4096 corners fill the arrays exactly. The lower bound
    // of 1 keeps a tiny reported value from giving empty arrays.
    ClassifiedBatch(ParticleDrawCounters& counters, bool spritesAsPoints)
        : counters_(counters), spritesAsPoints_(spritesAsPoints) {
        const int recommended = TheGLInfo().BatchMaxElementsVertices() / 4;
        pointCapacity_ = std::max(1, std::min(kPointCapacity, recommended));
        squareCapacity_ = std::max(1, std::min(kSquareCapacity, recommended));
        positions_.resize(3 * static_cast<std::size_t>(std::max(pointCapacity_, 4 * squareCapacity_)));
        colours_.resize(4 * static_cast<std::size_t>(std::max(pointCapacity_, 4 * squareCapacity_)));
        normals_.resize(positions_.size());
        rights_.resize(positions_.size());
        texCoords_.resize(2 * static_cast<std::size_t>(4 * squareCapacity_));
        sizes_.resize(static_cast<std::size_t>(pointCapacity_));
        subIndices_.resize(static_cast<std::size_t>(pointCapacity_));
        indices_.resize(static_cast<std::size_t>(std::max(pointCapacity_, 4 * squareCapacity_)));
        // The indices simply count up, since vertices are stored in drawing order. They are built
        // once and each flush uses as many of the first ones as it needs.
        for (std::size_t i = 0; i < indices_.size(); ++i) indices_[i] = static_cast<GLuint>(i);
    }

    int kind() const { return kind_; }

    // A point (kind 2 sprites, kind 3 points) of the particle.
    void AddPoint(int kind, const float p[3], float size, int subIndexCode, const float rgba[4], bool oneColour,
                  bool facing, const float* normal, const float* right) {
        // A full batch or another kind is flushed first, which resets the kind to BATCH_NONE, so
        // the next line begins a new batch. A change of class is not noticed here: the caller must
        // flush before it changes state, because colour use and facing are fixed by the first
        // particle of a batch.
        if (kind_ != kind || count_ >= pointCapacity_) Flush();
        if (kind_ == BATCH_NONE) Begin(kind, oneColour, facing, rgba);
        const std::size_t n = static_cast<std::size_t>(count_);
        std::copy(p, p + 3, positions_.begin() + 3 * n);
        std::copy(rgba, rgba + 4, colours_.begin() + 4 * n);
        sizes_[n] = size;
        subIndices_[n] = subIndexCode;
        // The caller leaves the axes unset when the class is not facing, so they may be read only
        // under this flag. The arrays then keep old values, which DrawSprites does not send
        // because it tests the same flag.
        if (facing && normal && right) {
            std::copy(normal, normal + 3, normals_.begin() + 3 * n);
            std::copy(right, right + 3, rights_.begin() + 3 * n);
        }
        ++count_;
    }

    // A square of four corners (kind 1 sent at once, kind 4 into the arrays).
    void AddSquare(int kind, const float corners[12], const float uv[8], const float rgba[4], bool oneColour,
                   const float normal[3], const float right[3]) {
        if (kind_ != kind || count_ >= squareCapacity_) Flush();
        if (kind_ == BATCH_NONE) Begin(kind, oneColour, true, rgba);
        // These squares go straight into the glBegin that Begin opened. Normal, texture coordinate
        // and colour must precede glVertex, which takes the current values with it. The right axis
        // travels as texture coordinate 1 and is left out when the entry point is missing.
        if (kind == BATCH_IMMEDIATE_SQUARES) {
            if (!oneColour) glColor4fv(rgba);
            glNormal3fv(normal);
            if (MultiTexture()) glproc::SharedEntryPoints().MultiTexCoord3fv(GL_TEXTURE1, right);
            for (int k = 0; k < 4; ++k) {
                glTexCoord2fv(uv + 2 * k);
                glVertex3fv(corners + 3 * k);
            }
        } else {
            // The first of the square's four vertices: square 3 starts at vertex 12, so its
            // positions begin at float 36, its colours at 48 and its texture coordinates at 24.
            const std::size_t v = 4 * static_cast<std::size_t>(count_);
            for (int k = 0; k < 4; ++k) {
                std::copy(corners + 3 * k, corners + 3 * k + 3, positions_.begin() + 3 * (v + k));
                std::copy(rgba, rgba + 4, colours_.begin() + 4 * (v + k));
                std::copy(normal, normal + 3, normals_.begin() + 3 * (v + k));
                std::copy(right, right + 3, rights_.begin() + 3 * (v + k));
                texCoords_[2 * (v + k)] = uv[2 * k];
                texCoords_[2 * (v + k) + 1] = uv[2 * k + 1];
            }
        }
        ++count_;
    }

    // Sends whatever is pending and leaves the batch empty; calling it on an empty batch does
    // nothing. It has to run before a GL state change that pending particles must not see, and
    // before any call that is not allowed between glBegin and glEnd.
    void Flush();
    // Ends the open immediate squares.
    void Pause() {
        if (open_) glEnd();
        open_ = false;
    }

private:
    static bool MultiTexture() { return glproc::SharedEntryPoints().MultiTexCoord3fv != nullptr; }

    // Called only with nothing pending. With one colour the first particle's colour is set here
    // for the whole batch, and it stays in force because the colour array is then disabled. For
    // immediate squares it also opens the glBegin, after the colour.
    void Begin(int kind, bool oneColour, bool facing, const float rgba[4]) {
        kind_ = kind;
        count_ = 0;
        oneColour_ = oneColour;
        facing_ = facing;
        if (oneColour) glColor4fv(rgba);
        if (kind == BATCH_IMMEDIATE_SQUARES) glBegin(GL_QUADS);
        open_ = kind == BATCH_IMMEDIATE_SQUARES;
    }
    void SendPointsImmediately();
    void DrawSprites();
    // The vertex array on the positions, the colour array on the colours unless one colour.
    void PointArrays() {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, positions_.data());
        if (oneColour_) {
            glDisableClientState(GL_COLOR_ARRAY);
        } else {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, 0, colours_.data());
        }
    }

    ParticleDrawCounters& counters_;
    bool spritesAsPoints_ = true;
    int kind_ = BATCH_NONE;
    std::int32_t count_ = 0;
    bool open_ = false;  // between glBegin and glEnd
    bool oneColour_ = true;
    bool facing_ = false;
    std::int32_t pointCapacity_ = kPointCapacity;
    std::int32_t squareCapacity_ = kSquareCapacity;
    std::vector<float> positions_, colours_, normals_, rights_, texCoords_, sizes_;
    std::vector<GLint> subIndices_;
    std::vector<GLuint> indices_;
};

// Used for batches of up to three points. The size goes in as a vertex attribute before glVertex,
// which is what emits the point. Without a size attribute in the program, the size set by
// glPointSize applies.
void ClassifiedBatch::SendPointsImmediately() {
    const int sizeLocation = TheShaderCtrl ? TheShaderCtrl->pointSizeLocation : -1;
    const GL20EntryPoints& gl = SharedGL20EntryPoints();
    glBegin(GL_POINTS);
    for (std::int32_t i = 0; i < count_; ++i) {
        const std::size_t n = static_cast<std::size_t>(i);
        if (!oneColour_) glColor4fv(colours_.data() + 4 * n);
        if (sizeLocation >= 0 && gl.VertexAttrib1f) gl.VertexAttrib1f(static_cast<GLuint>(sizeLocation), sizes_[n]);
        glVertex3fv(positions_.data() + 3 * n);
    }
    glEnd();
}

// The batch's sprites from its arrays, those that fit as points drawn as points.
void ClassifiedBatch::DrawSprites() {
    const int sizeLocation = TheShaderCtrl ? TheShaderCtrl->pointSizeLocation : -1;
    const int subLocation = TheShaderCtrl ? TheShaderCtrl->subIndexLocation : -1;
    const int rightLocation = TheShaderCtrl ? TheShaderCtrl->tangentLocation : -1;
    const GL20EntryPoints& gl = SharedGL20EntryPoints();
    const auto attribIPointer = glproc::SharedEntryPoints().VertexAttribIPointer;
    PointArrays();
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // An attribute is used only if the program has it (a location of 0 or more) and the entry
    // point was found. Both are decided once here, so enabling an array and pointing it at data
    // cannot disagree.
    const bool sizes = sizeLocation >= 0 && gl.VertexAttribPointer;
    const bool subIndices = subLocation >= 0 && attribIPointer;
    const bool rights = facing_ && rightLocation >= 0 && gl.VertexAttribPointer;
    EnableAttributeArray(sizeLocation, sizes);
    if (sizes) gl.VertexAttribPointer(static_cast<GLuint>(sizeLocation), 1, GL_FLOAT, GL_FALSE, 0, sizes_.data());
    EnableAttributeArray(subLocation, subIndices);
    if (subIndices) attribIPointer(static_cast<GLuint>(subLocation), 1, GL_INT, 0, subIndices_.data());
    EnableAttributeArray(rightLocation, rights);
    if (rights) gl.VertexAttribPointer(static_cast<GLuint>(rightLocation), 3, GL_FLOAT, GL_FALSE, 0, rights_.data());
    if (facing_) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, normals_.data());
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    // A sub-index code of AtlasCode(1) or more names an atlas cell.
    const bool atlas = std::any_of(subIndices_.begin(), subIndices_.begin() + count_,
                                   [](GLint code) { return code >= AtlasCode(1); });
    static SpritePointForms forms;
    PrepareSpritePoints(forms, facing_, spritesAsPoints_, atlas);
    DrawSpriteRuns(forms, count_, positions_.data(), sizes_.data(), facing_ ? rights_.data() : nullptr);
    FinishSpriteRuns(forms);
    counters_.spritePoints += forms.points;
    counters_.spriteSquares += forms.squares;
    // Switched off again so that a later draw with another program or a shorter batch does not
    // read these arrays. The vertex and colour arrays stay on; each array draw sets them anew and
    // DrawClassified disables them at its end.
    glDisableClientState(GL_NORMAL_ARRAY);
    EnableAttributeArray(sizeLocation, false);
    EnableAttributeArray(subLocation, false);
    EnableAttributeArray(rightLocation, false);
}

void ClassifiedBatch::Flush() {
    if (kind_ == BATCH_NONE) return;
    const int sizeLocation = TheShaderCtrl ? TheShaderCtrl->pointSizeLocation : -1;
    switch (kind_) {
    case BATCH_IMMEDIATE_SQUARES:
        Pause();
        break;
    case BATCH_SPRITES:
        DrawSprites();
        ++counters_.classifiedElementFlushes;
        break;
    case BATCH_POINTS:
        // Small batches are sent vertex by vertex and larger ones from the arrays: three points go
        // immediately, four by glDrawElements. The two counters record which way was taken.
        if (count_ > 3) {
            PointArrays();
            EnableAttributeArray(sizeLocation, true);
            if (sizeLocation >= 0) {
                SharedGL20EntryPoints().VertexAttribPointer(static_cast<GLuint>(sizeLocation), 1, GL_FLOAT, GL_FALSE,
                                                            0, sizes_.data());
            }
            EnableAttributeArray(TheShaderCtrl ? TheShaderCtrl->subIndexLocation : -1, false);
            EnableAttributeArray(TheShaderCtrl ? TheShaderCtrl->tangentLocation : -1, false);
            glDisableClientState(GL_NORMAL_ARRAY);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDrawElements(GL_POINTS, count_, GL_UNSIGNED_INT, indices_.data());
            EnableAttributeArray(sizeLocation, false);
            ++counters_.classifiedElementFlushes;
        } else {
            SendPointsImmediately();
            ++counters_.classifiedImmediateFlushes;
        }
        break;
    case BATCH_SQUARES:
        // The same choice for squares: four squares make one draw of 16 indices, while three are
        // sent as 12 single vertices.
        if (count_ >= 4) {
            PointArrays();
            EnableAttributeArray(sizeLocation, false);
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, 0, normals_.data());
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, texCoords_.data());
            glDrawElements(GL_QUADS, 4 * count_, GL_UNSIGNED_INT, indices_.data());
            ++counters_.classifiedElementFlushes;
        } else {
            glBegin(GL_QUADS);
            for (std::int32_t v = 0; v < 4 * count_; ++v) {
                const std::size_t n = static_cast<std::size_t>(v);
                if (!oneColour_) glColor4fv(colours_.data() + 4 * n);
                glNormal3fv(normals_.data() + 3 * n);
                glTexCoord2fv(texCoords_.data() + 2 * n);
                glVertex3fv(positions_.data() + 3 * n);
            }
            glEnd();
            ++counters_.classifiedImmediateFlushes;
        }
        break;
    default:
        break;
    }
    kind_ = BATCH_NONE;
    count_ = 0;
}

// Changes a GL capability only when the cached state differs.
void SetCached(GLenum capability, bool on, int& cache) {
    if (cache == (on ? 1 : 0)) return;
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
    cache = on ? 1 : 0;
}
void SetDepthMaskCached(bool on, int& cache) {
    if (cache == (on ? 1 : 0)) return;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
    cache = on ? 1 : 0;
}

// The particle's colour (RGBA x 2^-12).
void ParticleColour(const SnapFrame_cls& frame, std::int32_t i, float rgba[4]) {
    if (frame.Colors == nullptr) {
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 1.0f;
        return;
    }
    // The index is widened before the multiplication: for particle 600,000,000 the offset is
    // 2,400,000,000, which no longer fits 32 signed bits.
    const std::uint16_t* c = frame.Colors + 4 * static_cast<std::int64_t>(i);
    for (int k = 0; k < 4; ++k) rgba[k] = c[k] * kColorScale;
}

// Ambient, diffuse and specular of one particle for Sphere and Bill+Sphere.
void SendParticleMaterial(const ClassSettings& s, const SnapFrame_cls& frame, std::int32_t i, float w,
                          float opacity, bool billSphere) {
    static const GLenum kFaces[3] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR};
    float own[4];
    ParticleColour(frame, i, own);
    for (int m = 0; m < 3; ++m) {
        float rgba[4];
        // A curve that depends on RGBA takes the particle's own colour unchanged. Any other
        // dependence looks the colour up in the curve from the particle's source value.
        if (s.depend[static_cast<std::size_t>(m)] == DEPEND_RGBA) {
            std::copy(own, own + 4, rgba);
        } else {
            const float* source = s.sources[static_cast<std::size_t>(m)];
            s.attribute->Curve(CURVE_AMBIENT + m).GetColor(rgba, source != nullptr ? source[i] : 0.0f);
        }
        float alpha = rgba[3];
        // Type 0 scales the colour's alpha by the factor. Type 1 multiplies it by the squared base
        // and caps it: base 2 and alpha 0.1 give 0.4, which a maximum of 0.3 cuts to 0.3. Other
        // types take the particle's own alpha, dropping the curve's. Weight and opacity come
        // afterwards, and the result is held to at most 1.
        switch (s.alphaType) {
        case 0: alpha *= s.alphaFactor * (billSphere ? s.alphaRatio : 1.0f); break;
        case 1: alpha = std::min(s.alphaMax, s.alphaBase * s.alphaBase * alpha); break;
        default: alpha = own[3]; break;
        }
        rgba[3] = std::min(1.0f, alpha * w * opacity);
        glMaterialfv(GL_FRONT_AND_BACK, kFaces[m], rgba);
    }
}

// Push, translate, uniform scale (the inverse data-box scale around the list), pop.
// The Object mesh of particle i: its sub-index byte with a mesh grid, else 0.
int SubIndexOf(const SnapFrame_cls& frame, const ClassSettings& s, std::int32_t i) {
    return s.gridSide > 0 && frame.SubIndex != nullptr ? frame.SubIndex[i] : 0;
}

// The GL applies these to a vertex in reverse order: the inverse box scale first, then the size,
// then the move to p. With an inverse of 0.5 in y and size 2, a vertex at y = 1 goes to 0.5, then
// to 1, then to p's y plus 1. The pushed matrix is restored, so one mesh does not shift the next.
void DrawMeshAt(GLuint list, const float p[3], float size, const InverseScale& inverse) {
    glPushMatrix();
    glTranslatef(p[0], p[1], p[2]);
    glScalef(size, size, size);
    if (inverse.scaled) glScalef(inverse.diagonal[0], inverse.diagonal[1], inverse.diagonal[2]);
    glCallList(list);
    glPopMatrix();
}

// The shadow form: every listed particle whose class casts a shadow from the record's
// light adds its volume (points and hidden classes do not); with the ensemble only the
// particles at least as opaque as the random table's value.
void DrawClassifiedShadowForm(ParticleDrawer_cls& d, const std::array<ClassSettings, 4>& classes,
                              const std::uint8_t* classOf, std::int32_t sample, std::int32_t count) {
    SnapFrame_cls& frame = *DisplayedFrame;
    const SortKey* keys = DisplayedSortKeys.get();
    ShadowVolumeBatch& record = d.ShadowRecord();
    ShadowClassSizes sizes;
    // Classes without an attribute get DRAW_HIDE and radius type 1, so the record has valid
    // entries for all four classes.
    for (int c = 0; c < 4; ++c) {
        const ClassSettings& s = classes[static_cast<std::size_t>(c)];
        sizes.drawType[static_cast<std::size_t>(c)] = s.attribute != nullptr ? s.drawType : static_cast<std::uint32_t>(DRAW_HIDE);
        sizes.radiusFactor[static_cast<std::size_t>(c)] = s.size;
        sizes.radiusType[static_cast<std::size_t>(c)] = s.attribute != nullptr ? s.attribute->RadiusType.value : 1u;
    }
    double azimuth = 0, elevation = 0;
    ShadowVolumeBatch::AnglesAwayFromLight(d.shadowLightDirection, azimuth, elevation);
    record.MarkEyeInsideParallel(count, keys, sizes, classOf, frame.Positions, frame.Radius, d.eyeInCopy,
                                 d.shadowLightDirection, azimuth, elevation, d.inverseScale.diagonal);
    // One program serves the volumes of all classes, set from class 0's texture settings. It is
    // released after the last flush below.
    if (classes[0].attribute != nullptr) UseShadingProgram(&classes[0].attribute->texture, d.lightCount, true);
    const int light = std::clamp(d.shadowLightIndex, 0, 6);
    const bool ensemble = d.services.timeLine != nullptr && d.services.timeLine->TimeUseEnsemble.value;
    std::array<ShadowParticleInput, 4> inputs;
    for (int c = 0; c < 4; ++c) {
        const ClassSettings& s = classes[static_cast<std::size_t>(c)];
        ShadowParticleInput& in = inputs[static_cast<std::size_t>(c)];
        // The entry keeps its defaults for a missing attribute. The particle loop tests the
        // attribute before it reads the entry.
        if (s.attribute == nullptr) continue;
        in.radii = frame.Radius;
        in.sourceValues = frame.GetColorSource(*s.attribute, s.attribute->Type(), CURVE_AMBIENT);
        in.size = s.size;
        in.alphaFactor = s.alphaFactor;
        in.sampleIndex = sample;
        in.oneColour = false;
        in.colours = frame.Colors;
        in.attribute = s.attribute;
        in.ensemble = ensemble;
        in.randomTable = d.services.randomTable;
    }
    glPushMatrix();
    for (std::int32_t k = 0; k < count; ++k) {
        // At most a batch of the record's and as many volumes drawn at once since the last check.
        if (k > 0 && k % ShadowVolumeBatch::kCapacity == 0 && ProgressAbort(k, count)) break;
        // k is the place in the draw order and i the particle. Frame data is read with i, while
        // the record is given k.
        const std::int32_t i = keys[k].index;
        const std::int32_t c = classOf != nullptr ? classOf[i] : 0;
        if (c > 3) continue;
        const ClassSettings& s = classes[static_cast<std::size_t>(c)];
        if (s.attribute == nullptr || !s.shadow[static_cast<std::size_t>(light)]) continue;
        if (!DrawTypeRow(s.drawType).shadowVolume) continue;
        if (!ShadowVolumeBatch::EnsembleKeeps(inputs[static_cast<std::size_t>(c)], i)) continue;
        const float r = s.scaledRadius ? s.size * frame.Radius[i] : s.size;
        record.AddParticle(frame.Positions + 3 * static_cast<std::int64_t>(i), r, k, false);
    }
    // The last volumes are still in the record here, also after an abort. They are sent before the
    // matrix is popped and the program released, so they are drawn under the same state as the
    // earlier ones.
    record.Flush();
    glPopMatrix();
    if (TheShaderCtrl) TheShaderCtrl->ReleaseProgram();
}

}  // namespace

void ParticleDrawer_cls::DrawClassified(const ParticleAttributeSet& attributes, std::int32_t sample) {
    SnapFrame_cls* shown = DisplayedFrame;
    const SortKey* keys = DisplayedSortKeys.get();
    if (shown == nullptr || keys == nullptr || drawCount <= 0) return;
    SnapFrame_cls& frame = *shown;
    const std::int32_t count = drawCount;
    const DownsizeFactorPair factors = DownsizeFactors(frame.DownSizing);
    const bool classifyAll = CurrentSortSettings().classify != 0;

    // Set-up: the curves' scale ranges, the screen-aligned square, the per-class settings.
    for (GLAttribute_cls* a : attributes) {
        if (a == nullptr) continue;
        for (int m = 0; m < 3; ++m) {
            a->Curve(CURVE_AMBIENT + m).UpdateScaleRange(frame.Frame, frame.NormalizedTime, frame.Time);
        }
    }
    float modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    float fixedCorners[12];
    // The corners of a screen-aligned square are the same for every particle, so they are worked
    // out once and later only scaled and moved to the particle.
    ComputeFixedQuad(modelview, inverseScale, fixedCorners);
    std::array<ClassSettings, 4> classes;
    for (int c = 0; c < 4; ++c) {
        classes[static_cast<std::size_t>(c)] = SettingsOf(attributes[static_cast<std::size_t>(c)], c, frame, factors.size);
    }
    // A null class list puts every particle in class 0, both here and in the shadow form.
    const std::uint8_t* classOf = classifyAll ? frame.Types : nullptr;
    // BoxCulling: particles whose sub-box the view cannot see are skipped.
    const std::uint16_t* boxMarks = nullptr;
    const std::uint8_t* boxVisible = nullptr;
    std::int32_t boxCount = 0;
    const BoxCullingView culling = services.boxCulling ? services.boxCulling() : BoxCullingView{};
    // The marks are used only when they were made for the same number of boxes as the visibility
    // table. Otherwise they would index another subdivision, and culling is left off for this
    // call.
    if (culling.visible != nullptr && frame.BoxMarks != nullptr && frame.BoxMarkCount == culling.boxCount) {
        boxMarks = frame.BoxMarks;
        boxVisible = culling.visible;
        boxCount = culling.boxCount;
    }
    const EnsembleSampling sampling = SamplingFor(sample);

    // Leaves before the blending and depth set-up below, which belongs to the colour pass. The
    // settings above are needed by both.
    if (shadowPass) {
        DrawClassifiedShadowForm(*this, classes, classOf, sample, count);
        return;
    }

    // GL: blending on, class 0's billboard texture, depth test on, depth mask off, texturing
    // on, lighting off.
    int lighting = -1, texturing = -1, depthMask = -1;
    glEnable(GL_BLEND);
    if (attributes[0] != nullptr) attributes[0]->BindTexture(DRAW_BILLBOARD);
    glEnable(GL_DEPTH_TEST);
    SetDepthMaskCached(false, depthMask);
    SetCached(GL_TEXTURE_2D, true, texturing);
    SetCached(GL_LIGHTING, false, lighting);
    // The mesh scales also stretch the normals, so the GL has to bring them back to unit length
    // for the lighting.
    glEnable(GL_NORMALIZE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    ObjectMeshService* objects = GLAttribute_cls::objectMeshes;
    for (ClassSettings& s : classes) {
        if (s.attribute == nullptr) continue;
        if ((s.drawType == DRAW_OBJECT || s.drawType == DRAW_BILL_OBJECT) && objects != nullptr) {
            // Once per class, before any particle is drawn. Only a class whose lists are ready
            // draws its meshes, and only such a class gets the closing EndParticles call after the
            // walk.
            s.object = objects->PrepareLists(s.attribute->ObjectIndex.value, frame.NormalizedTime);
        }
        if (s.drawType == DRAW_SPHERE || s.drawType == DRAW_BILL_SPHERE) {
            for (int m = 0; m < 3; ++m) {
                s.sources[static_cast<std::size_t>(m)] =
                    frame.GetColorSource(*s.attribute, s.attribute->Type(), CURVE_AMBIENT + m);
            }
        }
    }

    ClassifiedBatch batch(counters, spritesAsPoints);
    const bool squaresFromArrays =
        services.preferences != nullptr && services.preferences->switchForDebug.value != 0;
    const bool holdBack = services.preferences != nullptr && services.preferences->cachedSort.value == 1;
    std::int32_t drawnClass = -1;
    // Class -1, this draw type and blend -1 stand for nothing drawn yet, so the first particle
    // sets up its whole state.
    std::uint32_t drawnType = DRAW_HIDE + 1;
    std::int32_t blendInForce = -1;
    const ClassSettings* previous = nullptr;
    // The longest stretch without a check: 3,000,000 particles give steps of 150,000 and 500,000
    // give 100,000. At 2,000,000 a twentieth is 100,000 as well, so the two rules meet there.
    const std::int64_t progressStep = count > 2000000 ? count / 20 : 100000;
    std::int64_t visited = 0;
    std::int64_t sent = 0;  // since the last check
    float up[3] = {billboardUp[0], billboardUp[1], billboardUp[2]};

    // Picks out a listed particle without touching the GL. For an unknown class, a missing
    // attribute, a hidden class or an unseen box it returns early, with drawClass left at its
    // default; the class is filled in only once the particle has passed all tests.
    auto next = [&](std::int32_t k) {
        ClassifiedParticle p;
        const SortKey& key = keys[k];
        p.index = key.index;
        p.weight = key.weight * kColorScale;
        const std::int32_t c = classOf != nullptr ? classOf[key.index] : 0;
        if (c > 3 || classes[static_cast<std::size_t>(c)].attribute == nullptr ||
            classes[static_cast<std::size_t>(c)].drawType == DRAW_HIDE) {
            return p;
        }
        if (boxMarks != nullptr) {
            const std::uint16_t box = boxMarks[key.index];
            // The box number is compared with the count before it indexes the visibility table, so
            // a mark outside the table drops the particle instead of reading past the end.
            if (box >= boxCount || boxVisible[box] == 0) return p;
        }
        p.drawClass = c;
        return p;
    };
    // A check after a batch's worth was added (or a stretch of particles drawn or not): the
    // pending batch goes to the GL first, so the check waits for what was added and sizes the
    // next batch by its drawing. Within a class of one colour every particle has the same
    // colour, so where a batch ends changes no pixel.
    DrawBatches batches = UnsizedBatches(kBatchCost);
    auto stop = [&] {
        // visited grows on every call, because it stands on the left of the condition. Particles
        // that were not drawn add nothing to sent, so a long run of them is caught by the step
        // instead.
        if (++visited % progressStep != 0 && sent < batches.Size()) return false;
        sent = 0;
        batch.Flush();
        return batches.Check(visited, count);
    };

    auto draw = [&](const ClassifiedParticle& particle) -> bool {
        const std::int32_t i = particle.index;
        const std::int32_t c = particle.drawClass;
        const ClassSettings& s = classes[static_cast<std::size_t>(c)];
        GLAttribute_cls& a = *s.attribute;
        const bool classChanged = c != drawnClass;
        // The blend function, flushing first.
        if (static_cast<std::int32_t>(s.blendType) != blendInForce) {
            batch.Flush();
            if (DrawTypeRow(s.drawType).solid) {
                a.ApplyBlendTypeObj();
            } else {
                a.ApplyBlendType();
            }
            blendInForce = static_cast<std::int32_t>(s.blendType);
        } else if (classChanged) {
            batch.Flush();
        }
        const float* p = frame.Positions + 3 * static_cast<std::int64_t>(i);
        // With a size of 2 and a particle radius of 1.5 this is 3; without scaled radii it is the
        // class size, 2, for every particle.
        const float R = s.scaledRadius ? s.size * frame.Radius[i] : s.size;
        float rgba[4];
        ParticleColour(frame, i, rgba);
        bool forget = false;
        switch (s.drawType) {
        case DRAW_POINT: {
            if (sampling.on && i % sampling.stride != sampling.start) break;
            if (classChanged || !s.oneColour) {
                if (classChanged) {
                    a.UsePointShader(s.facing, s.fog, s.dissolvePoint);
                    SetCached(GL_LIGHTING, false, lighting);
                    SetCached(GL_TEXTURE_2D, false, texturing);
                    SetDepthMaskCached(s.depthMaskPoint, depthMask);
                }
                glColor4fv(rgba);
            }
            const float pointSize = s.pointSize * factors.size * sampling.pointSizeFactor;
            float size = pointSize;
            if (s.constantPointSize) {
                if (classChanged) glPointSize(pointSize);
            } else if (a.RadiusType.value != 1 && frame.Radius != nullptr) {
                size = pointSize * frame.Radius[i];
            }
            float normal[3], right[3];
            if (s.facing) ComputeFacingAxes(p, eyeInCopy, up, inverseScale, normal, right);
            batch.AddPoint(BATCH_POINTS, p, size, 0, rgba, s.oneColour, s.facing, normal, right);
            if (classRecorder) classRecorder(i, c);
            break;
        }
        case DRAW_BILLBOARD:
        case DRAW_PSEUDO_SPHERE:
        case DRAW_PSEUDO_OBJECT:
        case DRAW_BILL_SPHERE:
        case DRAW_BILL_OBJECT: {
            const bool billPlus = DrawTypeRow(s.drawType).squareAndMesh;
            // R remains the mesh's scale, while the square around a Bill+ particle is twice that:
            // for R = 1.5 the square is scaled by 3.
            const float square = billPlus ? 2.0f * R : R;
            if (classChanged) {
                // After another square type the lighting is already off and texturing on, so only
                // a change from a different form needs these calls.
                if (!DrawTypeRow(drawnType).square) {
                    SetCached(GL_LIGHTING, false, lighting);
                    SetCached(GL_TEXTURE_2D, true, texturing);
                }
                SetDepthMaskCached(s.depthMask, depthMask);
                // Its own draw type's texture: Pseudo Sphere and Pseudo Object their baked one.
                if (previous == nullptr || previous->textureKey != s.textureKey) {
                    a.BindTexture(static_cast<int>(s.drawType));
                }
                a.UseSpriteShader(s.facing, lightCount, a.texture.LightRecieve.values, s.fog, s.clipping, s.dissolve);
            }
            float colour[4] = {rgba[0], rgba[1], rgba[2], rgba[3] * particle.weight * factors.opacity};
            // True when the class changed, the colours vary or the alpha type is not 0. It may run
            // while immediate squares are open: glColor and glMaterial are among the calls the GL
            // allows between glBegin and glEnd.
            if (!(!classChanged && s.oneColour && s.alphaType == 0)) {
                glColor4fv(colour);
                if (s.drawType == DRAW_PSEUDO_SPHERE || s.drawType == DRAW_PSEUDO_OBJECT) {
                    float material[3][4] = {{0.2f, 0.2f, 0.2f, 1}, {0.8f, 0.8f, 0.8f, 1}, {0, 0, 0, 1}};
                    a.GetMaterialColors(material, factors.opacity);
                    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material[0]);
                    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material[1]);
                    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material[2]);
                }
            }
            if (s.gas) {
                float normal[3], right[3];
                if (s.facing) ComputeFacingAxes(p, eyeInCopy, up, inverseScale, normal, right);
                // Packs the cell and the grid side into one number: sub-index 5 in a grid of side
                // 4 gives 5 + 1024 = 1029. Without a grid the code is 0, so a grid is recognisable
                // even for cell 0.
                const int code =
                    s.gridSide > 0 ? (frame.SubIndex != nullptr ? frame.SubIndex[i] : 0) + 256 * s.gridSide : 0;
                batch.AddPoint(BATCH_SPRITES, p, square, code, colour, s.oneColour, s.facing, normal, right);
            } else {
                float corners[12], normal[3] = {0, 0, 1}, right[3] = {1, 0, 0};
                if (s.facing) {
                    ComputeFacingQuad(p, eyeInCopy, up, inverseScale, corners, normal, right);
                    for (int k = 0; k < 12; ++k) corners[k] = p[k % 3] + corners[k] * square;
                } else {
                    // k % 3 picks x, y or z in turn. A fixed corner x of -0.5 with a square of 3
                    // lies 1.5 to the left of the particle's x.
                    for (int k = 0; k < 12; ++k) corners[k] = p[k % 3] + fixedCorners[k] * square;
                }
                // The whole texture, counter-clockwise from its origin. With a mesh grid it is
                // replaced by the particle's own cell of the atlas.
                float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
                if (s.gridSide > 0) {
                    AtlasCell(frame.SubIndex != nullptr ? frame.SubIndex[i] : 0u, s.gridSide, uv);
                }
                batch.AddSquare(squaresFromArrays ? BATCH_SQUARES : BATCH_IMMEDIATE_SQUARES, corners, uv, colour,
                                s.oneColour, normal, right);
            }
            if (classRecorder) classRecorder(i, c);
            if (s.drawType == DRAW_BILL_SPHERE) {
                // The square of this particle has to be drawn before its mesh, and the state calls
                // that follow are not allowed while its glBegin is open.
                batch.Flush();
                if (static_cast<std::int32_t>(a.BlendTypeObj.value) != blendInForce) {
                    a.ApplyBlendTypeObj();
                    blendInForce = static_cast<std::int32_t>(a.BlendTypeObj.value);
                }
                SendParticleMaterial(s, frame, i, particle.weight, factors.opacity, true);
                SetCached(GL_LIGHTING, true, lighting);
                SetCached(GL_TEXTURE_2D, s.sphereTextured, texturing);
                SetDepthMaskCached(true, depthMask);
                if (s.sphereTextured) a.BindTexture(DRAW_SPHERE);
                UseShadingProgram(&a.texture, lightCount, false);
                DrawMeshAt(s.sphereList, p, R, inverseScale);
            }
            if (s.drawType == DRAW_BILL_OBJECT && s.object) {
                batch.Flush();
                if (static_cast<std::int32_t>(a.BlendTypeObj.value) != blendInForce) {
                    a.ApplyBlendTypeObj();
                    blendInForce = static_cast<std::int32_t>(a.BlendTypeObj.value);
                }
                // The square's alpha times the ratio of the two factors: 0.8 with weight 0.5,
                // opacity 1 and ratio 0.5 gives 0.2 for the mesh, against 0.4 for the square.
                const float meshColour[4] = {rgba[0], rgba[1], rgba[2],
                                             rgba[3] * particle.weight * factors.opacity * s.alphaRatio};
                objects->UseMaterial(a.ObjectIndex.value, meshColour, lightCount);
                texturing = -1;  // the filter's texture switched texturing itself
                SetCached(GL_LIGHTING, true, lighting);
                SetDepthMaskCached(true, depthMask);
                DrawMeshAt(objects->MeshList(a.ObjectIndex.value, SubIndexOf(frame, s, i)), p, R, inverseScale);
                SetCached(GL_TEXTURE_2D, true, texturing);
            }
            // The mesh changed the material, lighting and depth mask after the square was set up.
            // Forgetting what was drawn makes the next particle set its state again, even when it
            // is of the same class.
            if (billPlus) forget = true;
            break;
        }
        case DRAW_OBJECT: {
            if (!s.object) break;
            // Material calls are saved while class, colour and alpha rule stay the same. The
            // texturing cache is reset with each one, because the material may switch texturing
            // itself.
            if (classChanged || s.alphaType != 0 || !s.oneColour) {
                const float meshColour[4] = {rgba[0], rgba[1], rgba[2], rgba[3] * particle.weight * factors.opacity};
                objects->UseMaterial(a.ObjectIndex.value, meshColour, lightCount);
                texturing = -1;
            }
            if (drawnType != DRAW_OBJECT || classChanged) {
                SetCached(GL_LIGHTING, true, lighting);
                SetDepthMaskCached(true, depthMask);
            }
            DrawMeshAt(objects->MeshList(a.ObjectIndex.value, SubIndexOf(frame, s, i)), p, R, inverseScale);
            if (classRecorder) classRecorder(i, c);
            break;
        }
        case DRAW_SPHERE: {
            if (classChanged || !s.oneMaterial || s.alphaType != 0) {
                SendParticleMaterial(s, frame, i, particle.weight, factors.opacity, false);
                glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, s.shininess);
            }
            if (drawnType != DRAW_SPHERE || classChanged) {
                SetCached(GL_LIGHTING, true, lighting);
                SetCached(GL_TEXTURE_2D, s.sphereTextured, texturing);
                SetDepthMaskCached(true, depthMask);
            }
            if (classChanged) {
                // The texture of the class drawn just before is still bound, so an equal key saves
                // the bind. The program is chosen again in either case, as it depends on the
                // class's own settings.
                const bool shared = previous != nullptr && previous->textureKey == s.textureKey;
                if (s.sphereTextured && !shared) a.BindTexture(DRAW_SPHERE);
                UseShadingProgram(&a.texture, lightCount, false);
            }
            DrawMeshAt(s.sphereList, p, R, inverseScale);
            if (classRecorder) classRecorder(i, c);
            break;
        }
        default:
            break;
        }
        sent += s.sendCost;
        // Resets all four memories together. Keeping one of them, such as the blend type, would
        // let the next particle skip a call it needs.
        if (forget) {
            drawnClass = -1;
            drawnType = DRAW_HIDE + 1;
            blendInForce = -1;
            previous = nullptr;
        } else {
            drawnClass = c;
            drawnType = s.drawType;
            previous = &s;
        }
        return forget;
    };
    // The walk drives the three steps above: next picks a particle, draw sends or collects it, and
    // stop decides whether to end early.
    WalkClassifiedOrder(count, holdBack, next, draw, stop);
    // The last particles are still waiting here, and immediate squares may still be open. Without
    // this they would be lost, and the calls below would fall between glBegin and glEnd.
    batch.Flush();
    for (const ClassSettings& s : classes) {
        if (s.object) objects->EndParticles(s.attribute->ObjectIndex.value);
    }

    // These go straight to the GL without the caches, which end with this call. The flushes leave
    // the vertex and colour arrays enabled, so a later draw elsewhere could otherwise read from
    // arrays that are freed with the batch.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    CheckShaderErrorOnce();
}
