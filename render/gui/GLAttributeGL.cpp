// The GL services of a particle type's render attributes: blending, the point and
// billboard programs, the two texture slots and the baked pseudo textures. GUI thread only,
// with the views' shared context current.
#include <GL/gl.h>
#include <GL/glu.h>

#include <wx/image.h>
#include <wx/log.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "data/DrawTypes.h"
#include "params/TimeLine.h"
#include "render/GLAttribute.h"
#include "render/gui/GLAttributeGL.h"
#include "scene/LightSRCCtrl.h"
#include "view/FrameBufferObject.h"
#include "view/GLDrawUtil.h"
#include "view/GLProcAddress.h"
#include "view/GLTexture.h"
#include "view/ShaderCtrl.h"
#include "view/ShaderProgram.h"
#include "view/ShaderSelect.h"
#include "view/ViewState.h"
#include "viewmodel/Pose.h"
#include "viewmodel/ViewProjection.h"

// What the GL services keep between frames.
struct GLAttributeResources {
    // GL names by slot, 0 while nothing has been uploaded. DeleteResources frees them, so a name
    // must not be handed on to an owner that would delete it too.
    std::array<GLuint, 2> texture{};
    // Size of the picture now being uploaded. ImageToRGBA sets it and UpdateTexture puts both
    // slots back to 0 afterwards, so it can't be read later as the size of the slot's texture.
    std::array<int, 2> imageWidth{};
    std::array<int, 2> imageHeight{};
    // True when the slot's texture was read from an image file, false for the single white pixel
    // uploaded when no image is named.
    std::array<bool, 2> imageLoaded{};
    std::array<wxImage, 2> images;
    // The name behind the texture now in the slot. UpdateTexture compares it with the wanted name
    // to skip the reload, so it may change only together with the texture.
    std::array<std::string, 2> imageNames;
    std::vector<unsigned char> upload;                        // RGBA rows of the image being uploaded
    // Owned here and null until the first bake that needs the pass. SizedTarget makes them and
    // reuses the same object when the size changes.
    std::array<FrameBufferObject*, 2> baked{};                // colour pass, normal-map pass
    FrameBufferObject* work = nullptr;                        // each bake pass renders here first
};

namespace {

// Runs as the deleter of the attribute's resources, so the last owner has to let go while the GL
// context that made the names is current.
void DeleteResources(GLAttributeResources* resources) {
    for (GLuint& name : resources->texture) {
        if (name != 0) glDeleteTextures(1, &name);
    }
    for (FrameBufferObject* target : resources->baked) FrameBufferObject::Delete(target);
    FrameBufferObject::Delete(resources->work);
    delete resources;
}

// Makes the record on first use, so an attribute that never reaches GL holds none. The deleter
// travels with the pointer, because the struct is defined only in this source.
GLAttributeResources& ResourcesOf(GLAttribute_cls& attribute) {
    if (!attribute.resources) attribute.resources = {new GLAttributeResources, &DeleteResources};
    return *attribute.resources;
}

// The const form creates nothing and gives null before the first upload or bake; callers have to
// test for that.
const GLAttributeResources* ResourcesOf(const GLAttribute_cls& attribute) { return attribute.resources.get(); }

// The factors of BlendType 0 (alpha blend) or 1 (additive); other values leave the state.
void ApplyBlendFactors(std::uint32_t blendType) {
    if (blendType > 1) return;
    // With source 0.8 at alpha 0.25 over 0.4, alpha blending gives 0.2 + 0.3 = 0.5 and additive
    // gives 0.2 + 0.4 = 0.6.
    const GLenum destination = blendType == 0 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE;
    const PFNGLBLENDFUNCSEPARATEPROC separate = glproc::SharedEntryPoints().BlendFuncSeparate;
    // Separate factors let the target's alpha build up as coverage: 0.5 drawn over 0.5 gives 0.5 *
    // 0.5 + 0.5 = 0.75. Plain alpha blending would give 0.25 + 0.25 = 0.5 and leave the target too
    // transparent. The entry point may be null, hence the test.
    if (separate != nullptr && FrameBlendType == 0) {
        separate(GL_SRC_ALPHA, destination, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    } else {
        glBlendFunc(GL_SRC_ALPHA, destination);
    }
}

// Turns the optional array of seven switches into bytes for the light uniforms; a null array means
// that no light is received. The result is a value, so a caller using data() must keep it in a
// local for the length of the call.
std::array<std::uint8_t, 7> ReceiveFlags(const bool* receive) {
    std::array<std::uint8_t, 7> flags{};
    for (int i = 0; i < 7; ++i) flags[static_cast<std::size_t>(i)] = receive != nullptr && receive[i] ? 1 : 0;
    return flags;
}

// Baked texture sizes by "TextureSize=".
int BakedSize(std::uint32_t textureSize) {
    static const int kSizes[6] = {128, 256, 512, 1024, 1536, 2048};
    // An index past the table gives 0, which BakePseudoTextures takes as nothing to bake. Index 3,
    // for example, gives 1024.
    return textureSize < 6 ? kSizes[textureSize] : 0;
}

// A frame-buffer target of c x c with 8-bit channels, made on first use.
FrameBufferObject* SizedTarget(FrameBufferObject*& target, int size) {
    // The pointer comes in by reference so that a new object lands in the resources, which own it.
    // The wanted size is written before Make is called, on the first use and on each later one.
    if (target == nullptr) target = new FrameBufferObject(size, size);
    target->width = size;
    target->height = size;
    target->channelBits = 8;
    target->Make(true, false);
    return target;
}

// The projection and camera of a bake pass: 2 degrees, so that a unit sphere at the origin
// just fills the square when seen from -1 / tan(1 degree) along the view's direction. The
// scene's lights at the frame time light it; without a light controller the lights stay as
// they are.
void SetupBakeView(int size, const Pose& viewCamera, LightSRCCtrl_cls* lights, double normalizedTime,
                   const LightDataBox* dataBox) {
    // Replaces both the projection and the modelview matrix and changes the enables and the
    // viewport. The callers push both matrices before this and pop them when the pass is drawn.
    if (TheShaderCtrl) TheShaderCtrl->ReleaseProgram();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    Pose camera = viewCamera;
    // About 57.29. Half the picture's height at the origin is then 57.29 * tan(1 degree) = 1, the
    // sphere's radius. The sphere lies between depths of about 56.3 and 58.3, well inside the clip
    // range of 1 to 100.
    const double distance = 1.0 / std::tan(3.14159 / 180.0);
    // Only the position is replaced. The orientation stays that of the view, so the baked picture
    // shows the side that faces the viewer.
    for (int i = 0; i < 3; ++i) camera.position[i] = -distance * camera.orientation.direction[i];
    ViewProjection projection;
    projection.viewAngle = 2.0;
    projection.nearClip = 1.0;
    projection.farClip = 100.0;
    // A square viewport keeps the aspect at 1; otherwise the sphere would come out as an ellipse
    // in the square texture.
    projection.viewportWidth = projection.viewportHeight = size;
    projection.outputWidth = projection.outputHeight = size;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    projection.Apply(camera, false);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    camera.LoadViewMatrix();
    // After the camera: GL places the lights through the modelview current at the call, and
    // the sphere must be lit from where the scene's lights are, as the view sees them.
    if (lights) lights->ApplyGLLights(normalizedTime, 0, dataBox);
    glViewport(0, 0, size, size);
}

// The GL lights switched on, for the shading programs.
int ActiveLightCount() {
    // Counts the enabled lights among the first seven: with lights 0 and 2 on the result is 2. The
    // bake passes ask after SetupBakeView, when the scene's lights have been applied.
    int count = 0;
    for (int i = 0; i < 7; ++i) count += glIsEnabled(GL_LIGHT0 + i) ? 1 : 0;
    return count;
}

// The work buffer's picture drawn into the square of side e at (x, y) of a target of c x c:
// the whole target without blending (cleared first), or one atlas tile alpha-blended.
void CopyWorkInto(FrameBufferObject& target, const FrameBufferObject& work, int c, int x = 0, int y = 0, int e = 0,
                  bool tile = false, bool clear = true) {
    // A side of 0 stands for the full target, so the call for a whole picture can leave out the
    // position and the side.
    if (e == 0) e = c;
    target.Bind(clear, false);
    // Covers the enables, blend factors, texture binding and current colour changed below. Pushed
    // after Bind and popped before Unbind, so the two kinds of state stay nested.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // A tile is blended so that its transparent pixels leave the atlas as it is. A whole picture
    // is copied with blending off, which carries the alpha over unchanged instead of multiplying
    // the colour by it.
    if (tile) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, work.ColorTexture());
    // White leaves the texels unchanged under GL's default modulate mode; a colour left over from
    // earlier drawing would tint the copy.
    glColor4f(1, 1, 1, 1);
    BeginOrtho2D(c, c);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(x, y);
    glTexCoord2f(1, 0);
    glVertex2i(x + e, y);
    glTexCoord2f(1, 1);
    glVertex2i(x + e, y + e);
    glTexCoord2f(0, 1);
    glVertex2i(x, y + e);
    glEnd();
    EndOrtho2D();
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
    FrameBufferObject::Unbind();
}

}  // namespace

// Solid draw types take their blending from BlendTypeObj and the others from BlendType, so each
// group keeps its own choice when the draw type is switched.
void GLAttribute_cls::ApplyBlend() const {
    const DrawTypeInfo& row = DrawTypeRow(DrawType.value);
    if (!row.blended) return;  // Hide draws nothing
    if (row.solid) {
        ApplyBlendTypeObj();
    } else {
        ApplyBlendType();
    }
}

void GLAttribute_cls::ApplyBlendType() const { ApplyBlendFactors(BlendType.value); }

void GLAttribute_cls::ApplyBlendTypeObj() const { ApplyBlendFactors(BlendTypeObj.value); }

// Chooses the point program by PointShader: 1 is the basic one, 2 the circle, and any other value
// goes back to the fixed pipeline. Uniforms go to the program in use, so they are sent only after
// UseBuiltProgram has returned a slot.
void GLAttribute_cls::UsePointShader(bool highQuality, bool fogReceive, int dissolve) const {
    const std::uint32_t kind = texture.PointShader.value;
    if (kind != 1 && kind != 2) {
        if (TheShaderCtrl) TheShaderCtrl->ReleaseProgram();
        return;
    }
    // The high quality switch matters for circles only; kind 1 has a single program.
    const int program = kind == 1 ? SHADER_BASIC_POINT : (highQuality ? SHADER_CIRCLE_POINT_HQ : SHADER_CIRCLE_POINT);
    ShaderProgramSlot* slot = UseBuiltProgram(program);
    if (slot == nullptr) return;
    ShaderUniformCache& cache = slot->cache;
    // The size comes with each point (the drawer's size attribute: PointSize=, times the
    // radius with "Use Data").
    SendCachedUniform(slot->Location(ShaderUniform::fogMode), fogReceive ? TheShaderCtrl->GetFogMode() : 0,
                      cache.fogMode);
    SendCachedUniform(slot->Location(ShaderUniform::dissolveMode), dissolve, cache.dissolveMode);
    // Only the circle programs get a base distance. With DistantDependent off 0 is sent, so a
    // distance sent earlier doesn't stay in the program.
    if (kind == 2) {
        const float base = texture.DistantDependent.value ? texture.BaseDistance.value : 0.0f;
        SendCachedUniform(slot->Location(ShaderUniform::baseDistance), base, cache.baseDistance);
    }
}

// Chooses the billboard program by GasShader and hands it the light, fog, clipping and dissolve
// settings. The horizontal projection scale is worked out first, because several of the programs
// need it.
void GLAttribute_cls::UseSpriteShader(bool highQuality, int lightCount, const bool* lightReceive, bool fogReceive,
                                      float alphaClipping, int dissolve) const {
    float scale = 1.0f;
    if (viewProjectionType == 1) {
        float projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        // The first diagonal element of the projection matrix, its horizontal scale, taken from GL
        // because in this mode it isn't derived from the view angle.
        scale = projection[0];
    } else if (FrameUseFBO != 0) {
        // The same element for a perspective view: dividing degrees by 360 and multiplying by pi
        // gives half the angle in radians. For 60 degrees and an aspect of 1.5 it is 1.732 / 1.5 =
        // 1.155. Without a frame buffer the scale stays 1.
        scale = static_cast<float>(1.0 / std::tan(viewAngle * 3.14159 / 360.0) / viewAspect);
    }
    const std::array<std::uint8_t, 7> receive = ReceiveFlags(lightReceive);
    const int fog = fogReceive && TheShaderCtrl ? TheShaderCtrl->GetFogMode() : 0;
    switch (texture.GasShader.value) {
    case 0:
        UseShadingProgram(nullptr, lightCount, false);
        break;
    case 1:
        UseScatterShader(fogReceive, &texture, lightCount, receive.data(), GasScattering.value, alphaClipping,
                         dissolve, highQuality, scale);
        break;
    case 2:
        if (ShaderProgramSlot* slot = UseBuiltProgram(SHADER_ALPHA_CLIP)) {
            // This program takes fog and the clip threshold from the texture record, not from the
            // arguments the other cases use.
            const int ownFog = texture.FogRecieve.value && TheShaderCtrl ? TheShaderCtrl->GetFogMode() : 0;
            SendCachedUniform(slot->Location(ShaderUniform::fogMode), ownFog, slot->cache.fogMode);
            SendCachedUniform(slot->Location(ShaderUniform::dissolveMode), dissolve, slot->cache.dissolveMode);
            SendCachedUniform(slot->Location(ShaderUniform::clipThreshold), texture.AlphaClipping.value,
                              slot->cache.clipThreshold);
        }
        break;
    case 3:
        // Both variants draw with the normals that BindTexture puts on texture unit 1. Only the
        // lower quality one is sent the projection scale here.
        if (highQuality) {
            if (UseBuiltProgram(SHADER_USE_NORMAL_PS_TGT)) {
                SetUseNormalPSTgtUniforms(lightCount, fog, alphaClipping, dissolve, receive.data());
            }
        } else if (ShaderProgramSlot* slot = UseBuiltProgram(SHADER_USE_NORMAL_PS)) {
            ShaderUniformCache& cache = slot->cache;
            SendCachedUniform(slot->Location(ShaderUniform::fogMode), fog, cache.fogMode);
            SendCachedUniform(slot->Location(ShaderUniform::dissolveMode), dissolve, cache.dissolveMode);
            SetLightUniforms(lightCount, cache.lightNumber, slot->Location(ShaderUniform::lightNumber), receive.data(),
                             cache.lightRecieve, slot->Location(ShaderUniform::lightRecieve));
            SendCachedUniform(slot->Location(ShaderUniform::clipThreshold), alphaClipping, cache.clipThreshold);
            SendCachedUniform(slot->Location(ShaderUniform::aspectAngleFactor), scale, cache.aspectAngleFactor);
        }
        break;
    case 4:
        UsePointSpriteShader(fogReceive, alphaClipping, dissolve, highQuality, scale);
        break;
    // An unknown value leaves whatever program is in use.
    default:
        break;
    }
}

// Weaves the separate colour and alpha planes into RGBA in the shared upload buffer and notes the
// size for glTexImage2D. Pixel 2 is read from rgb bytes 6 to 8 and written to bytes 8 to 11. The
// slot must be 0 or 1; it isn't tested here.
void GLAttribute_cls::ImageToRGBA(int slot, const PixelImage& image) {
    GLAttributeResources& r = ResourcesOf(*this);
    const int width = image.width, height = image.height;
    // Widened before the multiplication, so that a large picture can't overflow int.
    const std::size_t count = static_cast<std::size_t>(width) * height;
    r.upload.resize(4 * count);
    const unsigned char* rgb = image.rgb.data();
    const unsigned char* alpha = image.HasAlpha() ? image.alpha.data() : nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        r.upload[4 * i] = rgb[3 * i];
        r.upload[4 * i + 1] = rgb[3 * i + 1];
        r.upload[4 * i + 2] = rgb[3 * i + 2];
        // A picture without an alpha plane is uploaded as fully opaque.
        r.upload[4 * i + 3] = alpha != nullptr ? alpha[i] : 255;
    }
    r.imageWidth[static_cast<std::size_t>(slot)] = width;
    r.imageHeight[static_cast<std::size_t>(slot)] = height;
}

// wxImage keeps packed RGB, three bytes a pixel, and alpha in a plane of its own. Both are copied,
// so the result doesn't depend on the image's lifetime. The image must be valid; alpha stays empty
// if it has none.
PixelImage ToPixelImage(const wxImage& image) {
    PixelImage pixels;
    pixels.width = image.GetWidth();
    pixels.height = image.GetHeight();
    const std::size_t count = static_cast<std::size_t>(pixels.width) * pixels.height;
    pixels.rgb.assign(image.GetData(), image.GetData() + 3 * count);
    if (image.HasAlpha()) pixels.alpha.assign(image.GetAlpha(), image.GetAlpha() + count);
    return pixels;
}

// Brings one slot up to date with the image its settings name at the current time. An unchanged
// name, a bad slot or a failed load gives false; otherwise the result is that of MakeThumbnail.
// Nothing in the slot changes until the new image has passed every check.
bool GLAttribute_cls::UpdateTexture(int slot) {
    if (slot != 0 && slot != 1) return false;
    const std::size_t s = static_cast<std::size_t>(slot);
    GLAttributeResources& r = ResourcesOf(*this);
    // The Object filter's mesh textures come with the Object filter kind.
    static const TimeLine_cls defaultTimeLine;
    const std::string name = texture.GetSequenceImage(slot, -1, timeLine != nullptr ? *timeLine : defaultTimeLine);
    // A new slot's stored name is empty and would match an empty setting at once. The test of the
    // texture makes the first call go on and upload the white pixel.
    if (name == r.imageNames[s] && r.texture[s] != 0) return false;

    wxImage image;
    bool loaded = false;
    if (!name.empty() && name != "NONE") {
        // Retried on every frame until it reads: no message box for each try.
        wxLogNull quiet;
        image.LoadFile(TextureFilePath(name));
        // Set before it is known whether the file could be read; it reaches the resources only
        // after the image has passed the checks below.
        loaded = true;
    } else {
        // With no image a single white pixel is used, which leaves colours unchanged when
        // multiplied in, so drawing code can bind the slot either way.
        image.Create(1, 1);
        image.SetRGB(0, 0, 255, 255, 255);
    }
    // An unreadable image, or one larger than the context can hold, keeps the slot as it
    // was; the load is tried again on the next call.
    GLint maxSize = 0;
    // If the query leaves maxSize at 0 the size test is skipped, rather than refusing every image.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (!image.IsOk() || (maxSize > 0 && (image.GetWidth() > maxSize || image.GetHeight() > maxSize))) return false;

    r.images[s] = image;
    r.imageLoaded[s] = loaded;
    r.imageNames[s] = name;
    if (r.texture[s] != 0) glDeleteTextures(1, &r.texture[s]);
    glGenTextures(1, &r.texture[s]);
    glBindTexture(GL_TEXTURE_2D, r.texture[s]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Without mipmaps the minifying filter must be set: GL's default expects them, and a texture
    // with level 0 alone would count as incomplete and not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // GL's rows start at the bottom.
    ImageToRGBA(slot, ToPixelImage(image.Mirror(false)));
    // The rows are packed without gaps. With an alignment of 8 left by other code, GL would read a
    // 3 pixel row of 12 bytes as 16 and shear the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, r.imageWidth[s], r.imageHeight[s], 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 r.upload.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // Swapping with an empty vector gives the memory back, which clear() would not; a 2048 x 2048
    // image takes 16 MB here.
    std::vector<unsigned char>().swap(r.upload);
    r.imageWidth = {0, 0};
    r.imageHeight = {0, 0};
    // The thumbnail is made from the unflipped image, since Mirror returned a copy for GL.
    return texture.MakeThumbnail(slot, ToPixelImage(image), 64, 64, name);
}

// Gives 0 for a slot out of range or before any upload, and binding 0 simply unbinds.
unsigned GLAttribute_cls::TextureName(int slot) const {
    const GLAttributeResources* r = ResourcesOf(*this);
    return r != nullptr && (slot == 0 || slot == 1) ? r->texture[static_cast<std::size_t>(slot)] : 0;
}

// Tells a real image from the white pixel, for which TextureName also gives a valid name.
bool GLAttribute_cls::TextureLoaded(int slot) const {
    const GLAttributeResources* r = ResourcesOf(*this);
    return r != nullptr && (slot == 0 || slot == 1) && r->imageLoaded[static_cast<std::size_t>(slot)];
}

const FrameBufferObject* BakedTexture(const GLAttribute_cls& attribute, int pass) {
    const GLAttributeResources* r = ResourcesOf(attribute);
    return r != nullptr && (pass == 0 || pass == 1) ? r->baked[static_cast<std::size_t>(pass)] : nullptr;
}

const FrameBufferObject* BakeWorkBuffer(const GLAttribute_cls& attribute) {
    const GLAttributeResources* r = ResourcesOf(attribute);
    return r != nullptr ? r->work : nullptr;
}

// Binds what the draw type samples. A negative argument means the attribute's own type; another
// value binds as if that type were set.
void GLAttribute_cls::BindTexture(int drawType) const {
    const std::uint32_t d = drawType < 0 ? DrawType.value : static_cast<std::uint32_t>(drawType);
    switch (DrawTypeRow(d).texture) {
    case DrawTexture::Slot0:
        glBindTexture(GL_TEXTURE_2D, TextureName(0));
        break;
    case DrawTexture::Slot1:
        glBindTexture(GL_TEXTURE_2D, TextureName(1));
        break;
    case DrawTexture::Baked: {
        const FrameBufferObject* colour = BakedTexture(*this, 0);
        const FrameBufferObject* normals = BakedTexture(*this, 1);
        const PFNGLACTIVETEXTUREPROC active = glproc::SharedEntryPoints().ActiveTexture;
        // The normal map goes to unit 1 and the colour to unit 0. Unit 0 must be made active
        // again, or the colour bind below would replace the normals.
        if (texture.GasShader.value == 3 && normals != nullptr && active != nullptr) {
            active(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, normals->ColorTexture());
            active(GL_TEXTURE0);
        }
        glBindTexture(GL_TEXTURE_2D, colour != nullptr ? colour->ColorTexture() : 0);
        break;
    }
    case DrawTexture::None:  // Point, Object and Hide bind nothing of this record
        break;
    }
}

// Works out the number of passes and the sizes, prepares the targets, then hands over to the
// sphere or the object bake. All targets are sized before any drawing, and an unusable work buffer
// ends the bake before anything is drawn.
void GLAttribute_cls::BakePseudoTextures(const Pose& viewCamera, LightSRCCtrl_cls* lights, double normalizedTime,
                                         const LightDataBox* dataBox) {
    ObjectMeshService::BakePlan plan;
    if (DrawType.value == DRAW_PSEUDO_SPHERE) {
        // The second pass is made only when something reads normals: shading type 4 or billboard
        // shader 3.
        plan.passes = texture.ShaderType.value == 4 || texture.GasShader.value == 3 ? 2 : 1;
    } else if (DrawType.value != DRAW_PSEUDO_OBJECT || !objectMeshes ||
               !objectMeshes->BeginBake(ObjectIndex.value, normalizedTime, plan)) {
        return;  // Pseudo Object without an Object filter bakes nothing
    }
    const int c = BakedSize(texture.TextureSize.value);
    if (c == 0) return;
    const bool object = DrawType.value == DRAW_PSEUDO_OBJECT;
    // The work buffer has twice the side of the final picture, so the copy shrinks it and smooths
    // edges: 512 is rendered at 1024. With several meshes the side is c; in a 2 x 2 atlas of 512
    // each tile is 256, so that is again twice the tile.
    const int d = object && plan.multipleMesh ? c : 2 * c;
    GLAttributeResources& r = ResourcesOf(*this);
    // There are two baked targets, so a plan must not ask for more than two passes.
    for (int k = 0; k < plan.passes; ++k) SizedTarget(r.baked[static_cast<std::size_t>(k)], c);
    FrameBufferObject& work = *SizedTarget(r.work, d);
    if (!work.IsUsable()) return;
    if (object) {
        BakePseudoObject(plan, c, d, viewCamera, lights, normalizedTime, dataBox);
    } else {
        BakePseudoSphere(c, d, plan.passes, viewCamera, lights, normalizedTime, dataBox);
    }
}

// Renders the meshes one tile at a time into the work buffer and copies each into its square of
// the atlas, for every pass of the plan.
void GLAttribute_cls::BakePseudoObject(const ObjectMeshService::BakePlan& plan, int c, int d, const Pose& viewCamera,
                                       LightSRCCtrl_cls* lights, double normalizedTime, const LightDataBox* dataBox) {
    GLAttributeResources& r = ResourcesOf(*this);
    // Any grid side other than 2 or 4 counts as a single tile that fills the texture.
    const int g = plan.gridSide == 2 || plan.gridSide == 4 ? plan.gridSide : 1;
    const int e = c / g;
    for (int k = 0; k < plan.passes; ++k) {
        FrameBufferObject* target = r.baked[static_cast<std::size_t>(k)];
        if (target == nullptr || !target->IsUsable()) continue;
        for (int j = 0; j < g * g; ++j) {
            // Cleared for each tile, or the mesh before would show through in the next square.
            r.work->Bind(true, false);
            glMatrixMode(GL_PROJECTION);
            glPushMatrix();
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            SetupBakeView(d, viewCamera, lights, normalizedTime, dataBox);
            glEnable(GL_BLEND);
            const PFNGLBLENDFUNCSEPARATEPROC separate = glproc::SharedEntryPoints().BlendFuncSeparate;
            if (separate != nullptr) {
                // The tile's alpha must build up as coverage, because CopyWorkInto blends the tile
                // into the atlas by that alpha.
                separate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
            } else {
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
            objectMeshes->DrawBakeTile(ObjectIndex.value, j, k, ActiveLightCount(), normalizedTime);
            // The copy below is drawn with the fixed pipeline, so the mesh's program must be out
            // of use by then.
            if (TheShaderCtrl) TheShaderCtrl->ReleaseProgram();
            glBindTexture(GL_TEXTURE_2D, 0);
            glPopAttrib();
            glMatrixMode(GL_PROJECTION);
            glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
            glPopMatrix();
            FrameBufferObject::Unbind();
            // Tiles run along rows from (0, 0). With c = 1024 and g = 4 a tile is 256 wide, and
            // tile 6 goes to column 2, row 1, at (512, 256). Only tile 0 clears the atlas; a later
            // clear would wipe the tiles already there.
            CopyWorkInto(*target, *r.work, c, e * (j % g), e * (j / g), e, true, j == 0);
        }
    }
}

// Draws a unit sphere with the attribute's material once per pass and shrinks it into the pass's
// texture. One quadric serves all passes and is freed after the loop, so the loop must not return
// early.
void GLAttribute_cls::BakePseudoSphere(int c, int d, int passes, const Pose& viewCamera, LightSRCCtrl_cls* lights,
                                       double normalizedTime, const LightDataBox* dataBox) {
    GLAttributeResources& r = ResourcesOf(*this);
    GLUquadric* sphere = gluNewQuadric();
    // Lighting needs the normals and the slot 1 image needs the texture coordinates; a quadric
    // makes coordinates only when asked.
    gluQuadricNormals(sphere, GLU_SMOOTH);
    gluQuadricTexture(sphere, GL_TRUE);
    for (int k = 0; k < passes; ++k) {
        FrameBufferObject* target = r.baked[static_cast<std::size_t>(k)];
        if (target == nullptr || !target->IsUsable()) continue;
        r.work->Bind(true, false);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        SetupBakeView(d, viewCamera, lights, normalizedTime, dataBox);
        float rgba[3][4];
        GetMaterialColors(rgba, 1.0f);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, rgba[0]);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, rgba[1]);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, rgba[2]);
        // A larger setting gives a broader highlight: 0 gives 128, the most GL accepts, and 3
        // gives 32.
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 128.0f / (texture.Shininess.value + 1));
        // Only the colour pass wears the image of slot 1, and only one read from a file. The
        // second pass is drawn untextured.
        if (k == 0 && r.imageLoaded[1] && r.texture[1] != 0) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, r.texture[1]);
        } else {
            glDisable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        if (k == 1) {
            UseBaseColorShader();
        } else {
            UseShadingProgram(&texture, ActiveLightCount(), false);
        }
        gluSphere(sphere, 1.0, 64, 32);
        // Released before CopyWorkInto, whose textured quad relies on the fixed pipeline.
        if (TheShaderCtrl) TheShaderCtrl->ReleaseProgram();
        glBindTexture(GL_TEXTURE_2D, 0);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        FrameBufferObject::Unbind();
        // The defaults cover the whole target, clear it and copy without blending, so the
        // background's alpha arrives unchanged.
        CopyWorkInto(*target, *r.work, c);
    }
    gluDeleteQuadric(sphere);
}

// The lambdas capture nothing and get the attribute with each call, so the services stay valid
// whichever attributes come and go.
void ConnectGLAttributeViews(ViewServices& services) {
    services.updateTexture = [](GLAttribute_cls& attribute, int slot) { return attribute.UpdateTexture(slot); };
    services.bakePseudoTextures = [](GLAttribute_cls& attribute, const Pose& viewCamera, LightSRCCtrl_cls* lights,
                                     double normalizedTime, const LightDataBox* dataBox) {
        attribute.BakePseudoTextures(viewCamera, lights, normalizedTime, dataBox);
    };
}
