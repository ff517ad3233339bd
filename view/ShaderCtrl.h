#pragma once
// The shader manager: every GLSL program of the views, built from the sources under GL/
// (completed with the four snippets) when the first view initialises GL, or each on its
// first use (buildOnFirstUse), made current on request, and fed through a registry of
// uniform locations whose per-object values are sent only when they changed. Three custom programs take a fragment text the
// user writes (block "ShaderCtrl"). Without the OpenGL 2.0 functions nothing is built and
// every use leaves fixed-function drawing in place.
//
// GUI thread only, with the views' shared GL context current.
#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "view/ShaderProgram.h"

class wxWindow;

enum ShaderProgramKind : int {
    SHADER_CUSTOM = 0,
    SHADER_GOURAUD = 1,
    SHADER_PHONG = 2,
    SHADER_CARTOON = 3,
    SHADER_OUTLINE = 4,
    SHADER_SCATTER = 5,
    SHADER_SCATTER_TGT = 6,
    SHADER_ALPHA_CLIP = 7,
    SHADER_POINT_SPRITE = 9,
    SHADER_POINT_SPRITE_TARGET = 10,
    SHADER_USE_NORMAL = 11,
    SHADER_USE_NORMAL_PS = 12,
    SHADER_USE_NORMAL_PS_TGT = 13,
    SHADER_BASIC_POINT = 14,
    SHADER_CIRCLE_POINT = 15,
    SHADER_CIRCLE_POINT_HQ = 16,
    SHADER_BASIC_LINE = 17,
    SHADER_BASE_COLOR = 18,
    SHADER_POINT_OBJECT_UNICOLOR = 19,
    SHADER_SHADOW_VOLUME_TRIANGLE_MESH_OPT = 21,
    SHADER_PROJECTED_NORMAL = 22,
};

// The uniform names of the registry.
enum class ShaderUniform : int {
    lightNumber, textureImage, textureImage0, textureImage1, textureMode, fogMode, useTexAlpha,
    dissolveMode, shadowVolumeMode, indexListSize, cullingSide, lightRecieve, indexList,
    ensembleParamA, ensembleParamB, ensembleParamC, projInv11, projInv15, edgeThreshold, boldness,
    scatter, clipThreshold, factorAmb, aspectAngleFactor, pointSize, baseDistance, shadowLength,
    customParam, viewport, gamma, color, customColor, LightSource0Pos, vertex,
    ModelViewProjectionMatrix, ProjectionMatrix, NormalMatrix,
    Count
};
constexpr int kShaderUniformCount = static_cast<int>(ShaderUniform::Count);
const char* ShaderUniformName(ShaderUniform uniform);

// The last values sent to a program (-1 for none yet); every load of the program resets them.
struct ShaderUniformCache {
    int fogMode = -1;
    int dissolveMode = -1;
    int lightNumber = -1;
    std::array<int, 7> lightRecieve{-1, -1, -1, -1, -1, -1, -1};
    float aspectAngleFactor = -1.0f;
    float clipThreshold = -1.0f;
    float scatter = -1.0f;
    float factorAmb = -1.0f;
    float pointSize = -1.0f;
    float baseDistance = -1.0f;

    void Reset() { *this = ShaderUniformCache(); }
};

// One program with its uniform locations (-1 where it has no such uniform) and caches.
struct ShaderProgramSlot {
    ShaderProgram record;
    std::array<GLint, kShaderUniformCount> locations;
    ShaderUniformCache cache;

    ShaderProgramSlot() { locations.fill(-1); }
    GLint Location(ShaderUniform uniform) const { return locations[static_cast<int>(uniform)]; }
};

// Sends a value when it differs from the cached one, then caches it (the rule for every
// per-object uniform, also for the particle and filter drawing).
void SendCachedUniform(GLint location, int value, int& cached);
void SendCachedUniform(GLint location, float value, float& cached);

// The single-colour shape PointObjectUnicolor builds around each point: 128 positions, 128
// indices of strips separated by -1, and the count used.
struct ShadowCylinderTemplate;
struct PointObjectShape {
    static constexpr int kCapacity = 128;
    std::array<float, kCapacity * 3> vertex{};
    std::array<int, kCapacity> indexList{};
    int indexCount = 0;

    // The eight-sided prism along +x of radius 0.98 from x = 0.03 to x = 25.
    void SetDefault();
    // The shadow pass's cylinder template (as much of it as fits).
    void SetFrom(const ShadowCylinderTemplate& shape);
};

// The per-light shadow passes of the view: while set, the programs receive only light
// SingleLightIndex's reception flag (in slot 0).
extern bool SingleLightPass;
extern int SingleLightIndex;

class ShaderCtrl_cls : public ShaderBuilder {
public:
    static constexpr int kCustomSlots = 3;
    static constexpr int kBuiltInRecords = 21;

    explicit ShaderCtrl_cls(std::string baseFolder = DefaultShaderBaseFolder());
    ~ShaderCtrl_cls() override;
    ShaderCtrl_cls(const ShaderCtrl_cls&) = delete;
    ShaderCtrl_cls& operator=(const ShaderCtrl_cls&) = delete;

    // Builds every program; once, by the first view's GL initialisation, with whether all
    // OpenGL 2.0 functions were obtained. Errors are shown in boxes over `view`. With
    // buildOnFirstUse set the built-in programs are built when Program first asks for them.
    void RegisterPrograms(wxWindow* view, bool glAvailable);
    // Rebuilds a program of kind 1 to 7 or 9 to 17 with the current smooth clipping option.
    void LoadProgram(int kind);

    // Makes the program current (rebuilding it first when its smooth clipping differs).
    void UseProgram(ShaderProgramSlot& slot);
    // Back to fixed-function drawing.
    void ReleaseProgram();
    // The fixed-function fog as the programs' fogMode: 0 off, 1 GL_EXP, 2 GL_EXP2, 3 linear.
    int GetFogMode();
    // Looks up the uniforms of every built-in program.
    void LookUpUniforms();
    // textureMode of the GL's current program, when it is Gouraud, Phong, Cartoon, Outline
    // or BaseColor.
    void SetTextureEnabled(bool on);

    // The per-frame setters of the views; nothing unless available and in use.
    void SetViewportUniforms(const int viewport[4], float projInv11, float projInv15);
    void SetSamplerUniforms(int useTextureAlpha);
    void SetEnsembleUniforms(int sampleIndex);

    // The custom slots 0 to 2: the editor (true when confirmed with OK) and the compiler.
    bool EditCustomShader(wxWindow* parent, int slot);
    void CompileCustomShader(wxWindow* parent, int slot);

    // PointObjectUnicolor with the shape and the shadow colour.
    void UsePointObjectUnicolor();

    // The point form of the sprite program `stripProgram` (a GL program name), built on first
    // use and whenever its smooth clipping differs from the strip's, with every uniform value
    // of the strip program copied to it and spriteViewport set; the strip program stays
    // current. `atlas`: some sprite takes an atlas cell (its sub-index code is 256 or more);
    // `oneColour`: the colour of every sprite (the colour array is off), null when each has
    // its own. 0 when the program is no sprite program or its point form cannot be built.
    GLuint PrepareSpritePointForm(GLuint stripProgram, const int viewport[4], bool atlas, const float* oneColour);

    // The built-in program of a kind; null for a kind that has none. A program left to its
    // first use is built here (its errors shown as registration shows them), with what the
    // per-frame setters last sent; the program in use stays current.
    ShaderProgramSlot* Program(int kind);
    ShaderProgramSlot& Custom(int slot) { return customPrograms[static_cast<std::size_t>(slot)]; }

    // File stem of a kind's sources ("Phong" for "GL/Phong.vert"), whether it has a
    // geometry stage; "" for a kind that has none.
    static const char* SourceName(int kind);
    static bool HasGeometryStage(int kind);

    bool registered = false;
    // Set before registration by the views: a first frame uses a few of the built-in
    // programs, and compiling all of them costs the first paint a noticeable time.
    bool buildOnFirstUse = false;
    const std::string defaultCustomText = "//Custum Shader. Template is GL/CustomBase.frag";
    GLuint currentProgram = 0;
    int fogModeCache = -1;
    bool smoothClippingOption = false;

    ConfItemGroup Group;
    std::array<ConfItemSTR_cls, kCustomSlots> CustomShaderString;

    std::array<ShaderProgramSlot, kBuiltInRecords> programs;  // record 13 is never loaded
    std::array<ShaderProgramSlot, kCustomSlots> customPrograms;
    int pointSizeLocation = -1;
    int subIndexLocation = -1;
    int tangentLocation = -1;

    PointObjectShape pointObjectShape;

    // The point forms of the six sprite programs (Scatter, ScatterTgt, PointSprite,
    // PointSpriteTarget, UseNormalPS, UseNormalPSTgt), in that order, sixteen for each: with
    // and without fog (8), dithering (4), atlas cells (2) and a colour per sprite (1).
    static constexpr int kSpriteKinds = 6;
    static constexpr int kSpritePointVariants = 16;
    struct SpritePointSlot {
        ShaderProgram record;
        bool tried = false;
        GLuint copiedFrom = 0;  // the strip program the copy list was made for
        std::uint64_t copiedBuild = 0;
        std::vector<std::array<GLint, 3>> copies;  // strip location, point location, GL type
        GLint viewportLocation = -1;
        GLint colourLocation = -1;  // the one colour of the forms without a colour per sprite
    };
    std::array<SpritePointSlot, kSpriteKinds * kSpritePointVariants> spritePointSlots;

private:
    void LoadRecord(ShaderProgramSlot& slot, int kind);
    // The slot of a kind without building it.
    ShaderProgramSlot* Slot(int kind);
    void BuildOnFirstUse(ShaderProgramSlot& slot, int kind);
    void ShowNewErrors();
    // What the per-frame setters send to one program, which is current.
    void FeedViewport(ShaderProgramSlot& slot, int kind);
    void FeedSamplers(ShaderProgramSlot& slot, int kind);
    void FeedEnsemble(ShaderProgramSlot& slot);

    std::array<bool, kBuiltInRecords> awaitingFirstUse{};
    wxWindow* registeredView = nullptr;
    std::size_t shownErrors = 0;  // error log entries shown so far
    bool viewportSent = false, samplersSent = false, ensembleSent = false;
    int lastViewport[4] = {0, 0, 0, 0};
    float lastProjInv11 = 0.0f, lastProjInv15 = 0.0f;
    int lastUseTextureAlpha = 0;
    int lastSample = 0;
    std::uint64_t programBuilds = 0;  // counts every build, so copy lists know when to be redone
    void LookUpSlot(ShaderProgramSlot& slot);
};

// After a project was read: the custom slots 0, 1, 2 compiled with the views' shared
// context made current (none is current outside a paint).
void CompileCustomShadersAfterProjectRead(wxWindow* parent);

// The process-wide shader manager; null until start-up makes it.
extern ShaderCtrl_cls* TheShaderCtrl;

// Leaves shader drawing on the process-wide manager when it is available.
void CheckShaderErrorOnce();

// The seven reception flags as sent: during a single-light pass the flag of light
// SingleLightIndex followed by six zeros, otherwise the seven flags (0 or 1).
std::array<int, 7> LightReceiveFlags(const std::uint8_t receive[7]);

// Sends the light count and the seven reception flags of the current program when they
// differ from the caches (during a single-light pass only that light's flag, in slot 0).
void SetLightUniforms(int lightNumber, int& cachedNumber, GLint numberLocation, const std::uint8_t receive[7],
                      std::array<int, 7>& cachedReceive, GLint receiveLocation);
