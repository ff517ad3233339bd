/*
 * Holds the user's mouse bindings and display settings, registers them in two groups under their
 * text keys, and reads and writes them as settings text. The constructor fills both groups with
 * defaults; the settings hooks at the end pass sections to ConfigLines and WriteBlocks and hand
 * block headers to ReadBlocks. A block is read into a staging object, clamped there and then
 * copied to the live values. Matches is the consumer of the mouse group: it compares the buttons
 * and modifiers held now with one binding.
 */
#include "core/Preference.h"

#include <algorithm>

#include "core/TextUtil.h"

namespace {

const std::string kBlockBegin = "-BeginConfItem";

// Pointers to members rather than to objects, so one lookup serves whichever Preference_cls
// instance Matches runs on.
struct BindingItems {
    ConfItemUINT_cls Preference_cls::*button;
    ConfItemBOOLARRAY_cls Preference_cls::*modifiers;
    bool ignoresEmulationModifier;
};

BindingItems ItemsOf(MouseBinding binding) {
    switch (binding) {
        case MouseBinding::Gyration:
            return {&Preference_cls::gyrationButton, &Preference_cls::gyrationModifiers, true};
        case MouseBinding::Zoom:
            return {&Preference_cls::zoomButton, &Preference_cls::zoomModifiers, false};
        case MouseBinding::Center:
            return {&Preference_cls::centerButton, &Preference_cls::centerModifiers, true};
        case MouseBinding::Item:
            return {&Preference_cls::itemButton, &Preference_cls::itemModifiers, true};
        case MouseBinding::Menu:
            return {&Preference_cls::menuButton, &Preference_cls::menuModifiers, false};
        case MouseBinding::HitTest:
            return {&Preference_cls::hitTestButton, &Preference_cls::hitTestModifiers, true};
        // Leaves the switch for the return below, which also catches a value outside the
        // enumeration.
        case MouseBinding::Inertia:
            break;
    }
    return {&Preference_cls::inertiaButton, &Preference_cls::inertiaModifiers, true};
}

// Value is deduced from all three arguments, so the bounds must have the item's exact type: 0u for
// an unsigned item, 0 for a signed one. A mix does not compile.
template <typename Value>
void ClampValue(Value& value, Value low, Value high) {
    value = std::min(std::max(value, low), high);
}

}  // namespace

Preference_cls::Preference_cls() {
    SetMouseTemplate(0);
    InitPreferenceParams();
}

// Replaces the whole mouse group with one of the templates, so bindings the user changed are lost.
void Preference_cls::SetMouseTemplate(unsigned templateIndex) {
    // Registering again with defaults is what sets the values: the block applies defaults.
    struct Entry {
        ConfItem_cls* item;
        const char* key;
        const char* values[kMouseTemplateCount];
    };
    const Entry entries[] = {
        {&gyrationButton, "GUI_GYRATION=", {"0", "1"}},
        {&gyrationModifiers, "GUI_GYRATION_MOD=", {"0 0 0", "0 0 0"}},
        {&gyrationInvert, "GUI_GYRATION_INVERT=", {"0", "0"}},
        {&zoomButton, "GUI_ZOOM=", {"1", "1"}},
        {&zoomModifiers, "GUI_ZOOM_MOD=", {"0 0 0", "0 1 0"}},
        {&zoomInvert, "GUI_ZOOM_INVERT=", {"0", "1"}},
        {&centerButton, "GUI_CENTER=", {"0", "1"}},
        {&centerModifiers, "GUI_CENTER_MOD=", {"1 1 0", "1 0 0"}},
        {&itemButton, "GUI_ITEM=", {"0", "0"}},
        {&itemModifiers, "GUI_ITEM_MOD=", {"1 0 0", "0 0 0"}},
        {&menuButton, "GUI_MENU=", {"2", "2"}},
        {&menuModifiers, "GUI_MENU_MOD=", {"0 0 0", "1 0 0"}},
        {&hitTestButton, "GUI_HITTEST=", {"2", "2"}},
        {&hitTestModifiers, "GUI_HITTEST_MOD=", {"1 0 0", "0 0 0"}},
        {&inertiaButton, "GUI_INNERTIA=", {"0", "0"}},
        {&inertiaModifiers, "GUI_INNERTIA_MOD=", {"0 1 0", "0 1 0"}},
        {&emulateModifier, "GUI_MBUTTON_EMULATE=", {"2", "2"}},
    };
    mouseGroup.Clear();
    // The group is already cleared here, so an index out of range leaves it with no items
    // registered.
    if (templateIndex >= kMouseTemplateCount) return;
    for (const Entry& entry : entries) {
        mouseGroup.Add(entry.item, entry.key, entry.values[templateIndex]);
    }
}

// The key strings are part of the stored text. Keep their spelling as it stands, or values saved
// under the old key are no longer found.
void Preference_cls::InitPreferenceParams() {
    paramGroup.Clear();
    paramGroup.Add(sortType, "PREF_SORT_TYPE=", "0");
    paramGroup.Add(gzQuality, "PREF_GZ_QUALITY=", "0");
    paramGroup.Add(downsizeType, "PREF_DOWNSIZE_TYPE=", "0");
    paramGroup.Add(cachedSort, "PREF_CACHED_SORT=", "0");
    paramGroup.Add(shadowVolumeType, "PREF_SHADOW_VOLUME_TYPE=", "1");
    paramGroup.Add(updateOrderType, "PREF_UPDATE_OREDER_TYPE=", "0");
    paramGroup.Add(useFbo, "PREF_USE_FBO=", "1");
    paramGroup.Add(useQuadBuffer, "PREF_USE_QUADBUFFER=", "1");
    paramGroup.Add(glDepthBit, "PREF_GL_DEPTH_BIT=", "0");
    paramGroup.Add(forceRefresh, "PREF_FORCE_REFRESH=", "0");
    paramGroup.Add(blendType, "PREF_BELND_TYPE=", "0");
    paramGroup.Add(ioThread, "PREF_IO_THREAD=", "1");
    paramGroup.Add(useShader, "PREF_USE_SHADER=", "1");
    paramGroup.Add(useTextureAlpha, "PREF_USE_TEXTURE_ALPHA=", "1");
    paramGroup.Add(useDisplayList, "PREF_USE_DISPLAYLIST=", "0");
    paramGroup.Add(displayListMax, "PREF_DISPLAYLIST_MAX=", "10000000");
    paramGroup.Add(beforeInterp, "PREF_BEFORE_INTERP=", "1");
    paramGroup.Add(billboardMulti, "PREF_BILLBOARD_MULTI=", "0");
    paramGroup.Add(billboardBufferMax, "PREF_BILLBOARD_BUFFER_MAX=", "400000");
    paramGroup.Add(vertexArrayMax, "PREF_VERTEX_ARRAY_MAX=", "20000");
    paramGroup.Add(switchForDebug, "PREF_SWITCH_FOR_DEBUG=", "0");
}

// These five items are also registered in paramGroup, so they are written both as loose lines here
// and inside the block. ReadPixelFormatLines picks two of them out of the loose lines.
std::string Preference_cls::ConfigLines() const {
    return useFbo.WriteLine() + useQuadBuffer.WriteLine() + glDepthBit.WriteLine() +
           ioThread.WriteLine() + forceRefresh.WriteLine();
}

void Preference_cls::WriteBlocks(std::string& text) const {
    mouseGroup.WriteBlock(text);
    paramGroup.WriteBlock(text);
}

// Takes either block, in whatever order they come. On false the stream has not been touched, so
// the caller can offer the same line to another reader.
bool Preference_cls::ReadBlocks(std::istream& in, const std::string& line) {
    std::string header = line;
    // Works on a copy, so a header from a file with CRLF line ends still compares equal, while
    // ReadBlock gets the line as it came.
    StripTrailingCR(header);
    const bool mouse = header == kBlockBegin + mouseGroup.name;
    if (!mouse && header != kBlockBegin + paramGroup.name) return false;

    // Workers read these values without a lock: read the block into a copy and publish
    // only values that are in range.
    Preference_cls staging;
    ConfItemGroup& target = mouse ? mouseGroup : paramGroup;
    ConfItemGroup& copy = mouse ? staging.mouseGroup : staging.paramGroup;
    // Must come before ReadBlock: staging starts with the defaults, and without this copy a key
    // absent from the block would reset its setting instead of keeping the current value.
    copy.CopyValues(target);
    copy.ReadBlock(in, line);
    // Clamps both groups of staging, but only the group that was read is copied back, so the other
    // one's live values stay as they are.
    staging.ClampToRanges();
    target.CopyValues(copy);
    return true;
}

// Goes through the whole text and offers each line to both items.
void Preference_cls::ReadPixelFormatLines(const std::string& configText) {
    LineSplitter lines(configText);
    while (!lines.Empty()) {
        const std::string line = lines.PopLine();
        useQuadBuffer.ReadLine(line);
        glDepthBit.ReadLine(line);
    }
    // These lines bypass ReadBlocks and its clamping, so the range is enforced here: a stored 5
    // becomes 1.
    ClampValue(useQuadBuffer.value, 0u, 1u);
    ClampValue(glDepthBit.value, 0u, 1u);
}

// Overwrites the live values, so it belongs after the settings are read: a parameter block read
// later can replace them. Text written afterwards carries the forced values.
void Preference_cls::ApplyRemoteSessionOverride() {
    forceRefresh.value = 1;
    useFbo.value = 0;
}

void Preference_cls::ClampToRanges() {
    for (ConfItemUINT_cls* button : {&gyrationButton, &zoomButton, &centerButton, &itemButton,
                                     &menuButton, &hitTestButton, &inertiaButton}) {
        // MOUSE_BUTTON_NONE is itself allowed, as the way to switch a binding off; larger numbers
        // fall back to it.
        ClampValue(button->value, 0u, static_cast<unsigned>(MOUSE_BUTTON_NONE));
    }
    ClampValue(emulateModifier.value, 0u, static_cast<unsigned>(MOUSE_MOD_NONE));

    // Choices: the largest index each list offers.
    ClampValue(sortType.value, 0u, 3u);
    ClampValue(gzQuality.value, 0u, 1u);
    ClampValue(downsizeType.value, 0u, 1u);
    ClampValue(cachedSort.value, 0u, 1u);
    ClampValue(shadowVolumeType.value, 0u, 1u);
    ClampValue(updateOrderType.value, 0u, 1u);
    ClampValue(useQuadBuffer.value, 0u, 1u);
    ClampValue(glDepthBit.value, 0u, 1u);
    ClampValue(forceRefresh.value, 0u, 1u);
    // A signed item, so the lower bound matters too: -1 becomes 0.
    ClampValue(useShader.value, 0, 1);
    ClampValue(useTextureAlpha.value, 0u, 1u);
    ClampValue(useDisplayList.value, 0u, 2u);
    ClampValue(beforeInterp.value, 0u, 1u);
    ClampValue(billboardMulti.value, 0u, 1u);
    ClampValue(switchForDebug.value, 0, 2);

    ClampValue(ioThread.value, 1, kIoThreadMax);
    // Quads per draw call: the shared index and texture-coordinate buffers are sized by
    // it, and a draw loop needs at least one quad per call.
    ClampValue(vertexArrayMax.value, 1, kVertexArrayMaxLimit);
}

bool Preference_cls::Matches(MouseBinding binding, const MouseInputState& input) const {
    bool held[3] = {input.shift, input.control, input.alt};
    bool left = input.left;
    bool middle = input.middle;
    const unsigned emulate = emulateModifier.value;
    // Emulation turns the left button into the middle one while the chosen modifier is held. With
    // emulate 2 that is alt, so alt and left count as a bare middle button, which matches zoom in
    // template 0. MOUSE_MOD_NONE switches this off.
    if (emulate < MOUSE_MOD_NONE) {
        if (left && held[emulate]) {
            left = false;
            middle = true;
        }
        // Cleared even when left is not down, so the emulation modifier never counts as a modifier
        // of its own: alt and right match a plain right-button binding.
        held[emulate] = false;
    }

    const BindingItems items = ItemsOf(binding);
    const unsigned button = (this->*items.button).value;
    const bool down[3] = {left, middle, input.right};
    // The test for no button comes first, so that such a value is not used as an index into down.
    if (button >= MOUSE_BUTTON_NONE || !down[button]) return false;

    const ConfItemBOOLARRAY_cls& modifiers = this->*items.modifiers;
    for (unsigned i = 0; i < 3; ++i) {
        bool wanted = modifiers.values[i];
        // Drops a demand that could not be met, since held was cleared for this modifier. Zoom and
        // Menu do not have the flag, so when they ask for the emulation modifier they do not
        // match.
        if (items.ignoresEmulationModifier && i == emulate) wanted = false;
        // The modifiers must agree exactly, in the order shift, control, alt: shift and left do
        // not match a binding of left alone.
        if (wanted != held[i]) return false;
    }
    return true;
}

void Preference_cls::WriteSettingsSection(SettingsSection section, SettingsFileKind kind,
                                          std::string& text) {
    // Sections other than the two tested here leave the text unchanged.
    if (section == SettingsSection::PreferenceLines) text += ConfigLines();
    if (section == SettingsSection::PreferenceBlocks) WriteBlocks(text);
}

bool Preference_cls::ReadSettingsLine(SettingsReadPlace place, SettingsFileKind kind,
                                      std::istream& in, const std::string& line) {
    // False tells the caller that the line was not taken. The loose lines of ConfigLines are not
    // read through this hook.
    if (place != SettingsReadPlace::PreferenceBlocks) return false;
    return ReadBlocks(in, line);
}
