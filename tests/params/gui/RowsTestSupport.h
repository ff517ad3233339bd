#pragma once
// The parameter list in a shown frame, with the program's icons, a 100-frame time line and
// a clean edit history: the fixture of the row and key strip tests. Groups are listed with
// List(); an owner stands in for a scene object.
#include <gtest/gtest.h>

#include <wx/artprov.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CommandItem.h"
#include "params/EditRecording.h"
#include "params/KeyTiming.h"
#include "params/ParamGroup.h"
#include "params/ParamTimeCache.h"
#include "params/TimeLine.h"
#include "params/gui/ParamGUICtrl.h"
#include "params/gui/ParamGroupGUI.h"
#include "params/gui/ParamTL.h"
#include "params/gui/ParametersPanel.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/MyArtProvider.h"

namespace rowstest {

// A scene object as the rows see it.
class TestOwner : public ParamGroupObject {
public:
    bool IsSelected() const override { return selected; }
    void SetSelected(bool on) override { selected = on; }
    void ClearPickMark() override {}
    std::int32_t ObjectId() const override { return 7; }
    ParamGroup_cls* RootGroup() const override { return root; }
    std::string ParentName() const override { return parent; }
    void SetParentName(const std::string& name) override { parent = name; }
    bool UsesParentScale() const override { return parentScale; }
    void SetUseParentScale(bool on) override { parentScale = on; }
    bool InParentLoop() const override { return loop; }
    int FilterKind() const override { return kind; }
    bool selected = false;
    ParamGroup_cls* root = nullptr;
    std::string parent = "NONE";
    bool parentScale = true;
    bool loop = false;
    int kind = -1;
};

// Keys at the positions with the values, every other key removed.
inline void SetKeys(Parameter_cls& track, const std::vector<std::pair<double, double>>& keys) {
    track.keys.clear();
    for (const auto& [position, value] : keys) {
        ParamKey key;
        key.position = position;
        key.value = value;
        track.keys.push_back(key);
    }
    track.UpdateAutoSlopes();
}

inline wxPoint Centre(wxWindow* window) { return window->GetScreenRect().GetPosition() + window->GetSize() / 2; }

class RowsTest : public ::testing::Test {
protected:
    formtest::InputLock inputLock;  // first member: held from before SetUp to after TearDown

    void SetUp() override {
        ResetEditHistory();
        RecordEditHistory = true;
        art_ = new MyArtProvider(DefaultIconFolder());
        wxArtProvider::Push(art_);
        line.SetSceneLength(100);
        SetFrame(50);
        frame = new formtest::RecordingFrame();
        frame->SetSize(wxSize(900, 400));
        list = new ParamGUICtrl_cls(frame);
        list->timeLine = &line;
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        formtest::Pump();
    }
    void TearDown() override {
        for (ParamGroup_cls* group : listed_) list->RemoveGroup(group);
        frame->Destroy();
        formtest::Pump();
        wxArtProvider::Delete(art_);
        ResetEditHistory();
        CurrentNormalizedTime = 0.0;
    }
    // The current frame, in the time line, the globals and the rows' cache.
    void SetFrame(int frameNumber) {
        line.SetCurrentFrame(frameNumber, 0);
        FillParamTimeCache(line);
        CurrentNormalizedTime = ParamTimeCache.cursorTime;
    }
    // `folded`: listed as the program lists its objects, folded with its rows waiting.
    void List(ParamGroup_cls& group, bool folded = false) {
        if (folded) {
            list->AddFoldedGroup(&group);
        } else {
            list->AddGroup(&group);
        }
        listed_.push_back(&group);
        list->RefreshRows();
        frame->Layout();
        list->Layout();
        formtest::Pump();
    }
    static ParamGroupGUI_cls* RowOf(const ParamGroup_cls& group) {
        return dynamic_cast<ParamGroupGUI_cls*>(group.guiRow);
    }
    static ParametersPanel_cls* TrackRowOf(const ParamGroup_cls& group, int track) {
        return dynamic_cast<ParametersPanel_cls*>(group.trackRows.at(static_cast<std::size_t>(track)));
    }
    static ParamTL_cls* StripOf(const ParamGroup_cls& group, int track) {
        return TrackRowOf(group, track)->keyStrip;
    }
    static void Click(wxWindow* window, const wxPoint& offset = wxPoint(0, 0)) {
        formtest::ClickAt(Centre(window) + offset);
    }

    TimeLine_cls line;
    formtest::RecordingFrame* frame = nullptr;
    ParamGUICtrl_cls* list = nullptr;

private:
    MyArtProvider* art_ = nullptr;
    std::vector<ParamGroup_cls*> listed_;
};

}  // namespace rowstest
