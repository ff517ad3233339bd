#pragma once
// The light sources: seven slots of which the first `LightNumber=` are in use. Slot i is
// always OpenGL light GL_LIGHTi. Each light is a scene object: its translate and rotation
// groups place and aim it, a one-track "Strength" group sets its brightness, and its items
// choose type, fading, shadows, an area light and a marker.
//
// Here: the light record, the shared area-light sample table, the controller with its
// undoable adding and removing, the lights' settings section, the position of a light at
// a time and its POV-Ray text. The OpenGL settings and the gizmo are defined with the views
// (view/LightSRCGL.cpp); the editor is a window of its own (LightSRCCtrlHost). GUI
// thread only.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "scene/SceneObj.h"

class LightSRCCtrl_cls;
class ParamGroup_cls;
class TimeLine_cls;

// "Type=".
enum LightType : std::int32_t {
    LIGHT_POINT = 0,
    LIGHT_SPOT = 1,
    LIGHT_CYLINDER = 2,
    LIGHT_PARALLEL = 3,
};

// Refresh flags of light edits: views, time controls, light editor.
constexpr std::uint64_t LIGHT_REFRESH_FLAGS = 262;

// GL_LIGHT0; the display-free code names OpenGL lights without the GL headers.
constexpr std::uint32_t kGLLight0 = 0x4000;
// GL_LIGHT1 to GL_LIGHT6 for 1 to 6, GL_LIGHT0 for every other slot.
std::uint32_t GLLightEnum(int slot);
// GUI-only: ResetGLLights disables GL_LIGHT0 .. GL_LIGHT6 with black ambient, diffuse
// and specular (view/LightSRCGL.cpp).
void ResetGLLights();

// What the views and the scene writer do with the data box's frame beyond reading its
// pose; the DataBox filter fills it in.
class DataBoxFrame {
public:
    // The frame at normalised time t stored as the data object's pose.
    virtual void Evaluate(double t) = 0;
    // A camera pose carried into the frame at t.
    virtual void TransformCamera(Pose& pose, double t) = 0;
    // The POV-Ray move of the particles (and objects) into the frame at t.
    virtual void WritePovMove(std::string& out, double t) = 0;

protected:
    ~DataBoxFrame() = default;
};

// The data box as the light code sees it: the data object of the first valid DataBox
// filter, the pivot of its mapping, and its DataBoxInfluence= (2 maps the lights into
// the box). Callers pass none until that filter exists.
struct LightDataBox {
    SceneObj_cls* object = nullptr;
    ParamGroup_cls* anchor = nullptr;
    std::uint32_t influence = 0;
    DataBoxFrame* frame = nullptr;
};

// The area-light sample table shared by all lights: 256 points of the Halton sequence in
// bases 7, 11 and 13 that lie inside the unit sphere. Entry 0 is never a jitter (sample
// index 0 means none).
class Halton_cls {
public:
    static constexpr int kSampleCount = 256;
    struct Table {
        float hx[kSampleCount];
        float hy[kSampleCount];
        float hz[kSampleCount];
    };
    // Filled once, on first use.
    static const Table& Samples();
    // The base-b digits of n, lowest first, weighted 1/b, 1/b^2, ..., summed in single
    // precision.
    static float RadicalInverse(int n, int base);

protected:
    Halton_cls() = default;
    ~Halton_cls() = default;
};

// One light slot: the scene object "LightSRC<slot>", id slot + 10.
class LightSRC_cls : public SceneObj_cls, public Halton_cls {
public:
    // GUI-only: ApplyAttenuation, ApplySpot, ApplyGL, ApplyGLForPass and DrawGizmo use GL
    // (view/LightSRCGL.cpp).

    // Keys the start placement and strength (slot 1 dim and opposite, the others at
    // (2, 2, 2.83) with strength 1) and registers the items under the light's name.
    LightSRC_cls(LightSRCCtrl_cls* owner, int slot, const std::string& name);
    ~LightSRC_cls() override;

    // Undoable, as the removal of a light moves the ones above down: the base's settings,
    // type, fade and spot angle, then the strength. The other items stay with the slot.
    void CopySettingsFrom(const LightSRC_cls& other);
    // Reads one block: items up to the first group header, then group blocks until the
    // strength group has been read, the block's end line or the stream's end. `line` is
    // the block's first line on entry and the line the reading stopped at on return.
    void FromText(std::istream& in, std::string& line);

    // The OpenGL position or direction at t (w 1 or 0), with the area jitter of sample k
    // (1..255; 0 and indices outside the table: none), mapped into the data box when one
    // is given; `angles` the heading and elevation of the unmapped vector after the
    // turning objects' rotations (null entries skipped).
    void ComputePosition(double t, int k, float position[4], float angles[2], bool useDirection,
                         std::vector<SceneObj_cls*> turning, const LightDataBox* dataBox);
    // (s, s, s, 0) with s the strength at t.
    void GetStrengthColor(double t, float colour[4]);

    // --- OpenGL (view/LightSRCGL.cpp); `light` is GL_LIGHT0 .. GL_LIGHT6 ---
    // Constant, linear and quadratic attenuation from Fade= and FadeDistance=; a Fade=
    // outside 0..2 leaves them as they are.
    void ApplyAttenuation(std::uint32_t light);
    // The spot cone: cut-off 180 unless a spot light.
    void ApplySpot(std::uint32_t light, double t);
    // GL_LIGHT<slot> completely (nothing while the light is off): the first light that
    // shines carries the scene's white ambient term.
    void ApplyGL(int slot, double t, int k, bool whiteAmbient, bool diffuseOn, const LightDataBox* dataBox);
    // The light of its own slot in a shadow pass: shining without ambient, or off.
    void ApplyGLForPass(double t, int k, bool shine, int pass, const LightDataBox* dataBox);
    // The marker lines in the current matrix, and unless picking its drop line, direction
    // line and path (over the time line's work area).
    using SceneObj_cls::DrawGizmo;
    void DrawGizmo(bool picking, const TimeLine_cls* timeLine);

    // The "light_source" block at t, or "" when the light is off. The data box counts only
    // when its influence is 2.
    std::string WritePov(double t, const LightDataBox* dataBox);
    // The fade_distance and fade_power lines (none for cylinder and parallel lights).
    std::string PovFadeText() const;
    // The area_light lines; a parallel light's size is multiplied by `sizeFactor`.
    std::string PovAreaLightText(float sizeFactor) const;

    std::int32_t number = 0;                          // the slot
    std::uint64_t refreshFlags = LIGHT_REFRESH_FLAGS;
    std::unique_ptr<ParamGroup_cls> strengthGroup;    // "LightSRC<n> Strength"
    LightSRCCtrl_cls* controller = nullptr;

    // Keys are the light's name followed by the key shown; the twelfth item, "Target=",
    // is the base's target mode.
    ConfItemINT_cls Type;              // "Type=": LightType
    ConfItemINT_cls SpotAngle;         // "SpotAngle=": cone angle, degrees
    ConfItemINT_cls Fade;              // "Fade=": 0 none, 1 linear, 2 quadratic
    ConfItemFLOAT_cls FadeDistance;    // "FadeDistance="
    ConfItemBOOL_cls Enable;           // "Enable="
    ConfItemBOOL_cls CastShadow;       // "CastShadow="
    ConfItemBOOL_cls LightArea;        // "LightArea="
    ConfItemBOOL_cls DrawObject;       // "DrawObject=": marker at point and spot lights
    ConfItemUINT_cls ObjectType;       // "ObjectType=": 0 sphere, 1 billboard
    ConfItemFLOAT_cls LightAreaSize;   // "LightAreaSize="
    ConfItemUINT_cls LightAreaQuality; // "LightAreaQuality=": POV-Ray samples per edge
};

// What the controller needs of the windows; the GUI installs it (without one nothing is
// refreshed).
class LightSRCCtrlHost {
public:
    virtual ~LightSRCCtrlHost() = default;
    // The light editor shows the selected light again.
    virtual void BindSelectedLight() {}
    // The parameter list re-evaluates which rows are shown.
    virtual void RefreshParameterRows() {}
};

class LightSRCCtrl_cls {
public:
    // GUI-only: ApplyGLLights and ApplyGLLightsForPass set the GL lights (view/LightSRCGL.cpp).

    static constexpr int kSlotCount = 7;

    LightSRCCtrl_cls();
    ~LightSRCCtrl_cls();
    LightSRCCtrl_cls(const LightSRCCtrl_cls&) = delete;
    LightSRCCtrl_cls& operator=(const LightSRCCtrl_cls&) = delete;

    void SetHost(LightSRCCtrlHost* newHost) { host = newHost; }

    // The count in use, held to 0..7.
    int Count() const;
    // The lowest slot in use whose Enable= is on; -1 when none.
    int FirstEnabledLight() const;

    // --- OpenGL (view/LightSRCGL.cpp) ---
    // The lighting of a normal pass: every light in use, the first shining one with the
    // ambient term.
    void ApplyGLLights(double t, int k, const LightDataBox* dataBox);
    // The lighting of a stencil-shadow pass: the first shining light gives the ambient term
    // (and its light when it casts no shadow), the others only when they cast no shadow.
    void ApplyGLLightsForPass(double t, int k, int pass, const LightDataBox* dataBox);

    // Shows the groups of the slots in use in the parameter rows, hides the others.
    void UpdateParamGroupVisibility();
    // One undo block each. Adding selects the new slot (nothing changes at seven);
    // removing moves the lights above the selected one down by one slot and keeps the
    // selection inside the count (-1 when none is left); it acts only on a selected slot
    // in use.
    void AddLight();
    void DeleteSelectedLight();

    // "---AllLightSource", "LightNumber=", one block per light in use, the end line.
    std::string ToText() const;
    // Reads the section when `line` is its marker: the n-th block goes to slot n - 1
    // whatever number it carries; blocks past the seventh are skipped and the count is
    // held to 0..7. Every call refreshes the icons of the lights' rows. Returns whether
    // the section was read.
    bool FromText(std::istream& in, const std::string& line);

    std::uint64_t refreshFlags = LIGHT_REFRESH_FLAGS;
    std::int32_t selectedLight = 0;   // the slot the editor shows; -1 with no light
    ConfItemGroup Group;
    ConfItemINT_cls LightNumber;      // "LightNumber=": lights in use
    std::array<ParamGroup_cls*, kSlotCount> rootGroups{};
    std::array<LightSRC_cls*, kSlotCount> lights{};  // owned

private:
    // The selection inside 0..count - 1, -1 when no light is in use.
    void ClampSelectedLight();
    void SetCountUndoable(int count);
    void SetSelectedUndoable(int slot);
    void AfterCountChange();

    LightSRCCtrlHost* host = nullptr;
};
