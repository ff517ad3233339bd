#include "scene/LightSRCCtrl.h"

LightSRCCtrl_cls::LightSRCCtrl_cls() : Group("", true) {
    Group.Add(LightNumber, "LightNumber=", "2");
    for (int i = 0; i < kSlotCount; ++i) lights[i] = new LightSRC_cls(i);
}

LightSRCCtrl_cls::~LightSRCCtrl_cls() {
    for (LightSRC_cls*& light : lights) {
        delete light;
        light = nullptr;
    }
}
