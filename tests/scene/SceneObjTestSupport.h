#pragma once
// Scene objects for the tests: a clean edit history, a recorded main frame, the objects of
// the test as the scene's object list, and constant transform values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "core/CommandPost.h"
#include "params/ParamGroup.h"
#include "scene/SceneObj.h"
#include "tests/support/EditHistoryFixture.h"

namespace scenetest {

// Every track of the group holds one value.
inline void SetValues(ParamGroup_cls& group, double x, double y, double z) {
    const double values[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        group.tracks[i].keys.resize(1);
        group.tracks[i].keys[0].value = values[i];
        group.tracks[i].currentValue = values[i];
    }
}

class SceneTest : public tv3test::EditHistoryFixture {
protected:
    void SetUp() override {
        EditHistoryFixture::SetUp();
        previousList_ = SetSceneObjectList([this] {
            std::vector<SceneObj_cls*> list;
            for (auto& object : objects) list.push_back(object.get());
            return list;
        });
    }
    void TearDown() override {
        SetSceneObjectList(std::move(previousList_));
        EditHistoryFixture::TearDown();
    }

    // A listed object with translate 0, rotation 0 and scale 1.
    SceneObj_cls& Add(const std::string& name, const std::string& parent = "NONE") {
        objects.push_back(std::make_unique<SceneObj_cls>(name, true));
        SceneObj_cls& object = *objects.back();
        SetValues(*object.scaleGroup, 1, 1, 1);
        object.ParentObjectName.valueText = parent;
        return object;
    }

    std::vector<std::unique_ptr<SceneObj_cls>> objects;

private:
    SceneObjectList previousList_;
};

}  // namespace scenetest
