#pragma once
// The user's preferences: the mouse bindings of the views (block "PREF_MOUSE") and the
// performance, OpenGL and rendering switches (block "PREF_PARAM"). One object, owned by
// the main frame; every subsystem reads the typed values directly when it needs them, so
// a change takes effect at the next read. Values are plain aligned 32-bit or 8-bit fields
// that workers read without a lock.
//
// The preferences dialog is a separate GUI object bound to these items.
//
// In the files: the configuration file and every project carry the five lines of
// ConfigLines (of which only PREF_USE_QUADBUFFER= and PREF_GL_DEPTH_BIT= are read back,
// by ReadPixelFormatLines before the views exist); the two blocks go into project files
// only and come back when a project is opened.
#include <iosfwd>
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemArray.h"
#include "core/ConfItemGroup.h"
#include "core/SettingsOwner.h"

// Button values of the mouse bindings.
enum MouseButtonValue : unsigned {
    MOUSE_BUTTON_LEFT = 0,
    MOUSE_BUTTON_MIDDLE = 1,
    MOUSE_BUTTON_RIGHT = 2,
    MOUSE_BUTTON_NONE = 3,  // never matches
};

// Modifier positions: in the bindings' three-element arrays and as the emulation
// modifier (3 = none).
enum MouseModifierValue : unsigned {
    MOUSE_MOD_SHIFT = 0,
    MOUSE_MOD_CONTROL = 1,
    MOUSE_MOD_ALT = 2,
    MOUSE_MOD_NONE = 3,
};

enum class MouseBinding {
    Gyration,   // trackball rotation
    Zoom,
    Center,     // move the view centre
    Item,       // drag the selected scene item
    Menu,       // context menu
    HitTest,    // pick the item under the mouse
    Inertia,    // rotation that goes on after release
};

// Buttons and modifiers of one mouse event, as the toolkit reports them.
struct MouseInputState {
    bool left = false;
    bool middle = false;
    bool right = false;
    bool shift = false;
    bool control = false;
    bool alt = false;
};

class Preference_cls : public SettingsOwner {
public:
    static constexpr unsigned kMouseTemplateCount = 2;  // 0 "Defalut", 1 "Blender Like"
    static constexpr int kIoThreadMax = 4;              // reader slots of the snapshot store
    static constexpr int kVertexArrayMaxLimit = 1000000;

    // Every preference at its default, the mouse at template 0.
    Preference_cls();
    Preference_cls(const Preference_cls&) = delete;
    Preference_cls& operator=(const Preference_cls&) = delete;

    // Template 0 or 1 registers the 17 mouse items again with that template's values,
    // which sets every mouse value at once. Any other template empties the block's item
    // list and leaves the values alone.
    void SetMouseTemplate(unsigned templateIndex);
    // Registers the 21 "PREF_PARAM" items again with their defaults.
    void InitPreferenceParams();

    // The lines of PREF_USE_FBO=, PREF_USE_QUADBUFFER=, PREF_GL_DEPTH_BIT=,
    // PREF_IO_THREAD= and PREF_FORCE_REFRESH=, in this order.
    std::string ConfigLines() const;

    // Block "PREF_MOUSE" then block "PREF_PARAM".
    void WriteBlocks(std::string& text) const;
    // Reads either block when the line opens it, then brings the values into range.
    bool ReadBlocks(std::istream& in, const std::string& line);

    // Offers every line of a configuration text to PREF_USE_QUADBUFFER= and
    // PREF_GL_DEPTH_BIT= only: the views' pixel format is chosen before the rest of the
    // configuration is read.
    void ReadPixelFormatLines(const std::string& configText);

    // On a remote display: redraw by invalidating, draw without frame-buffer objects.
    void ApplyRemoteSessionOverride();

    // Brings every value that selects a choice, a button, a modifier or a reader slot, or
    // that sizes a buffer, into its range. Files are not trusted; the dialog and the code
    // that index with these values rely on the ranges.
    void ClampToRanges();

    // Whether a mouse event matches a binding, by the rule of the views: with the left
    // button down and the emulation modifier held the press counts as the middle button;
    // the emulation modifier is then ignored. Zoom and Menu compare all three modifier
    // elements as stored, so those two never match when they require the emulation
    // modifier; the others ignore their element at the emulation modifier's position.
    bool Matches(MouseBinding binding, const MouseInputState& input) const;

    // SettingsOwner: sections PreferenceLines and PreferenceBlocks, place PreferenceBlocks.
    void WriteSettingsSection(SettingsSection section, SettingsFileKind kind,
                              std::string& text) override;
    bool ReadSettingsLine(SettingsReadPlace place, SettingsFileKind kind, std::istream& in,
                          const std::string& line) override;

    // "PREF_MOUSE", in registration order.
    ConfItemUINT_cls gyrationButton;          // GUI_GYRATION=
    ConfItemBOOLARRAY_cls gyrationModifiers;  // GUI_GYRATION_MOD= shift control alt
    ConfItemBOOL_cls gyrationInvert;          // GUI_GYRATION_INVERT=
    ConfItemUINT_cls zoomButton;              // GUI_ZOOM=
    ConfItemBOOLARRAY_cls zoomModifiers;      // GUI_ZOOM_MOD=
    ConfItemBOOL_cls zoomInvert;              // GUI_ZOOM_INVERT=
    ConfItemUINT_cls centerButton;            // GUI_CENTER=
    ConfItemBOOLARRAY_cls centerModifiers;    // GUI_CENTER_MOD=
    ConfItemUINT_cls itemButton;              // GUI_ITEM=
    ConfItemBOOLARRAY_cls itemModifiers;      // GUI_ITEM_MOD=
    ConfItemUINT_cls menuButton;              // GUI_MENU=
    ConfItemBOOLARRAY_cls menuModifiers;      // GUI_MENU_MOD=
    ConfItemUINT_cls hitTestButton;           // GUI_HITTEST=
    ConfItemBOOLARRAY_cls hitTestModifiers;   // GUI_HITTEST_MOD=
    ConfItemUINT_cls inertiaButton;           // GUI_INNERTIA=
    ConfItemBOOLARRAY_cls inertiaModifiers;   // GUI_INNERTIA_MOD=
    ConfItemUINT_cls emulateModifier;         // GUI_MBUTTON_EMULATE=

    // "PREF_PARAM", in registration order.
    ConfItemUINT_cls sortType;             // PREF_SORT_TYPE= step 1, 10, 100, 1000
    ConfItemUINT_cls gzQuality;            // PREF_GZ_QUALITY= 1 level 1, else level 9
    ConfItemUINT_cls downsizeType;         // PREF_DOWNSIZE_TYPE= index / identifier
    ConfItemUINT_cls cachedSort;           // PREF_CACHED_SORT= precise / fast
    ConfItemUINT_cls shadowVolumeType;     // PREF_SHADOW_VOLUME_TYPE= precise / fast
    ConfItemUINT_cls updateOrderType;      // PREF_UPDATE_OREDER_TYPE= particles first / after
    ConfItemUINT_cls useFbo;               // PREF_USE_FBO=
    ConfItemUINT_cls useQuadBuffer;        // PREF_USE_QUADBUFFER= 0 asks for quad buffering
    ConfItemUINT_cls glDepthBit;           // PREF_GL_DEPTH_BIT= 1: 32 bits, else 24
    ConfItemUINT_cls forceRefresh;         // PREF_FORCE_REFRESH= 0 queue paint, 1 invalidate
    ConfItemUINT_cls blendType;            // PREF_BELND_TYPE= 0 separate factors
    ConfItemINT_cls ioThread;              // PREF_IO_THREAD= reader slots, 1..4
    ConfItemINT_cls useShader;             // PREF_USE_SHADER=
    ConfItemUINT_cls useTextureAlpha;      // PREF_USE_TEXTURE_ALPHA=
    ConfItemUINT_cls useDisplayList;       // PREF_USE_DISPLAYLIST= 0 no, 1 list, 2 VBO
    ConfItemINT_cls displayListMax;        // PREF_DISPLAYLIST_MAX=
    ConfItemUINT_cls beforeInterp;         // PREF_BEFORE_INTERP=
    ConfItemUINT_cls billboardMulti;       // PREF_BILLBOARD_MULTI=
    ConfItemINT_cls billboardBufferMax;    // PREF_BILLBOARD_BUFFER_MAX=
    ConfItemINT_cls vertexArrayMax;        // PREF_VERTEX_ARRAY_MAX= quads per draw call
    ConfItemINT_cls switchForDebug;        // PREF_SWITCH_FOR_DEBUG= 0, 1, 2

    ConfItemGroup mouseGroup{"PREF_MOUSE", true};
    ConfItemGroup paramGroup{"PREF_PARAM", true};
};
