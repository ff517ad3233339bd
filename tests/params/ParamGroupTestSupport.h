#pragma once
// Shared set-up of the parameter group tests: the track test fixture (clean edit history,
// recorded posts, key timing at its start values) plus a clipboard held in memory, and
// groups built from key lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MainMenuId.h"
#include "params/CurrentTime.h"
#include "params/ParamGroup.h"
#include "params/ParamGroupLinks.h"
#include "params/TextClipboard.h"
#include "tests/params/ParamTestSupport.h"

namespace grouptest {

using paramtest::KeySpec;

using paramtest::SetKeys;

inline std::vector<std::string> XYZ() { return {"x", "y", "z"}; }

// A scene object as a recorder of what the groups do to it.
class FakeObject : public ParamGroupObject {
public:
    explicit FakeObject(int objectId) : id(objectId) {}
    bool IsSelected() const override { return selected; }
    void SetSelected(bool on) override { selected = on; }
    void ClearPickMark() override { pickMark = false; }
    std::int32_t ObjectId() const override { return id; }
    ParamGroup_cls* RootGroup() const override { return root; }
    int id;
    bool selected = false;
    bool pickMark = true;
    ParamGroup_cls* root = nullptr;
};

class FakeRow : public ParamGroupView {
public:
    void UpdateIcons() override { ++icons; }
    void UpdateColour() override { ++colours; }
    int Level() const override { return level; }
    bool IsFolded() const override { return folded; }
    void SetFolded(bool on) override { folded = on; }
    void ShowControls(bool show) override { controlsShown = show; }
    void ShowRow(bool show) override { shown = show; }
    void UpdateListScrollRange() override { ++scrollUpdates; }
    int icons = 0;
    int colours = 0;
    int level = 0;
    bool folded = false;
    bool controlsShown = true;
    bool shown = true;
    int scrollUpdates = 0;
};

class GroupTest : public paramtest::TrackEditTest {
protected:
    void SetUp() override {
        TrackEditTest::SetUp();
        CurrentTime = 0.0;
        clipboard.clear();
        hasClipboard = true;
        textclipboard::Install(
            [this](std::string& text) {
                if (!hasClipboard) return false;
                text = clipboard;
                return true;
            },
            [this](const std::string& text) {
                clipboard = text;
                return true;
            });
    }

    void TearDown() override {
        textclipboard::Install(nullptr, nullptr);
        CurrentTime = 0.0;
        TrackEditTest::TearDown();
    }

    std::vector<std::string> LogLines() { return posts.LogLines(); }

    std::string clipboard;
    bool hasClipboard = true;
};

}  // namespace grouptest
