#pragma once
// The light sources: seven slots and the count in use (`LightNumber=`, written as a bare
// line). Still missing: the lights' settings and groups, lighting, the editor and the text
// section.
#include <array>
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "scene/SceneObj.h"

// One light slot, the scene object "LightSRC<slot>". Still missing: its type, items and
// "Strength" group.
class LightSRC_cls : public SceneObj_cls {
public:
    explicit LightSRC_cls(int slotIndex)
        : SceneObj_cls("LightSRC" + std::to_string(slotIndex), true), slot(slotIndex) {
        id = 10 + slotIndex;
    }
    int slot = 0;
};

class LightSRCCtrl_cls {
public:
    static constexpr int kSlotCount = 7;

    LightSRCCtrl_cls();
    ~LightSRCCtrl_cls();
    LightSRCCtrl_cls(const LightSRCCtrl_cls&) = delete;
    LightSRCCtrl_cls& operator=(const LightSRCCtrl_cls&) = delete;

    ConfItemGroup Group;
    ConfItemINT_cls LightNumber;
    std::array<LightSRC_cls*, kSlotCount> lights{};
    int selectedLight = 0;
};
