#include "scene/LightSRCCtrl.h"

#include <algorithm>
#include <istream>
#include <memory>

#include "core/CommandItem.h"
#include "core/CommandSetValue.h"
#include "core/TextUtil.h"
#include "params/ParamGroup.h"
#include "params/ParamGroupLinks.h"

namespace {

const char* const kSectionMarker = "---AllLightSource";
const char* const kSectionEnd = "---AllLightSourceEnd";
// Each light's block begins with it, followed by the light's number.
const char* const kBlockMarker = "---LightSRC";

}  // namespace

LightSRCCtrl_cls::LightSRCCtrl_cls() : Group("", true) {
    Group.Add(LightNumber, "LightNumber=", "2");
    for (int i = 0; i < kSlotCount; ++i) {
        const std::string name = "LightSRC" + std::to_string(i);
        lights[i] = new LightSRC_cls(this, i, name);
        ParamGroup_cls* root = lights[i]->rootGroup.get();
        rootGroups[i] = root;
        // The scale is edited in the light editor only: not a row, not saved.
        root->childGroups.pop_back();
        root->childGroups.push_back(lights[i]->strengthGroup.get());
        if (i >= Count()) root->visible = 0;
    }
}

LightSRCCtrl_cls::~LightSRCCtrl_cls() {
    for (LightSRC_cls*& light : lights) {
        delete light;
        light = nullptr;
    }
}

int LightSRCCtrl_cls::Count() const { return std::clamp(LightNumber.value, 0, kSlotCount); }

int LightSRCCtrl_cls::FirstEnabledLight() const {
    for (int i = 0; i < Count(); ++i) {
        if (lights[i]->Enable.value) return i;
    }
    return -1;
}

void LightSRCCtrl_cls::UpdateParamGroupVisibility() {
    for (int i = 0; i < kSlotCount; ++i) rootGroups[i]->SetVisibleRecursive(i < Count());
    if (host) host->RefreshParameterRows();
}

void LightSRCCtrl_cls::SetCountUndoable(int count) {
    const auto flags = static_cast<std::int32_t>(refreshFlags);
    PushCommand(std::make_unique<CommandSetValue_cls>(&LightNumber.value, count, flags),
                std::make_unique<CommandSetValue_cls>(&LightNumber.value, LightNumber.value, flags));
    RedoCommand();
}

void LightSRCCtrl_cls::SetSelectedUndoable(int slot) {
    const auto flags = static_cast<std::int32_t>(refreshFlags);
    PushCommand(std::make_unique<CommandSetValue_cls>(&selectedLight, slot, flags),
                std::make_unique<CommandSetValue_cls>(&selectedLight, selectedLight, flags));
    RedoCommand();
}

void LightSRCCtrl_cls::AfterCountChange() {
    if (host) host->BindSelectedLight();
    UpdateParamGroupVisibility();
}

void LightSRCCtrl_cls::AddLight() {
    const int count = Count();
    if (count < kSlotCount) {
        OpenComBlock("");
        SetCountUndoable(count + 1);
        SetSelectedUndoable(count);
        CloseComBlock("");
    }
    AfterCountChange();
}

void LightSRCCtrl_cls::DeleteSelectedLight() {
    const int count = Count();
    const int selected = selectedLight;
    if (selected < 0 || selected >= count) return;
    OpenComBlock("");
    for (int j = selected; j < kSlotCount - 1; ++j) lights[j]->CopySettingsFrom(*lights[j + 1]);
    SetCountUndoable(count - 1);
    if (selected == count - 1) SetSelectedUndoable(selected - 1);
    CloseComBlock("");
    AfterCountChange();
}

void LightSRCCtrl_cls::ClampSelectedLight() {
    const int count = Count();
    if (count == 0) {
        selectedLight = -1;
    } else {
        selectedLight = std::clamp(selectedLight, 0, count - 1);
    }
}

std::string LightSRCCtrl_cls::ToText() const {
    std::string text = std::string(kSectionMarker) + "\n";
    text += Group.ItemsText();
    for (int i = 0; i < Count(); ++i) {
        const LightSRC_cls& light = *lights[i];
        text += std::string(kBlockMarker) + " " + std::to_string(light.number) + "\n";
        text += light.config.ItemsText();
        // The root group's text holds the strength group as its last child; the format writes
        // it once more, and reading passes that copy over up to the next marker line.
        text += light.rootGroup->ToText();
        text += light.strengthGroup->ToText();
        text += "--LightSRCEnd\n";
    }
    text += std::string(kSectionEnd) + "\n";
    return text;
}

bool LightSRCCtrl_cls::FromText(std::istream& in, const std::string& line) {
    const bool section = line == kSectionMarker;
    if (section) {
        // Markers count only at a line's start, where they are written: a script or a name
        // that mentions one (a Strength expression's "-- ---LightSRC") is a value's text.
        std::string current;
        bool more = ReadTextLine(in, current);
        while (more && !LineStartsWithMarker(current, "---")) {
            Group.ReadLine(current);
            more = ReadTextLine(in, current);
        }
        int next = 0;
        while (more && current != kSectionEnd) {
            if (LineStartsWithMarker(current, kBlockMarker)) {
                // Blocks past the seventh have no slot: their lines are passed over.
                if (next < kSlotCount) {
                    lights[next]->FromText(in, current);
                    // A block cut short may have run into the section's end.
                    if (current == kSectionEnd) break;
                }
                ++next;
            }
            more = ReadTextLine(in, current);
        }
        LightNumber.value = Count();
        ClampSelectedLight();
    }
    for (ParamGroup_cls* root : rootGroups) {
        if (root && root->guiRow) root->guiRow->UpdateIcons();
    }
    return section;
}
