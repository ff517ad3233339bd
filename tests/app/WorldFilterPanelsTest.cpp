// The World filters' panels in the program's frame: their rows, the Fog rows that follow
// the type, and the steps their edits record.
#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include "core/CommandItem.h"
#include "filters/FilterCopy.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterDataBox.h"
#include "filters/FilterFog.h"
#include "filters/FilterOverlay.h"
#include "filters/gui/FilterCopyGUI.h"
#include "filters/gui/FilterFogGUI.h"
#include "params/ParamGroup.h"
#include "render/ParticleDrawer.h"
#include "render/SequenceAttributes.h"
#include "tests/app/InProcessCoreTest.h"
#include "widgets/MultiInputPanel.h"

namespace {

class WorldFilterPanelsTest : public InProcessCoreTest {
protected:
    void TearDown() override {
        ClearEditHistory();
        core_->filterLists[2]->DeleteAll();
        Pump();
    }
    FilterBase_cls& AddWorld(int kind) {
        frame_->AddFilter(2, kind);
        FilterCtrl& world = *core_->filterLists[2];
        return *world.At(world.Count() - 1);
    }
    template <typename Panel>
    Panel& PanelOf(FilterBase_cls& filter) {
        return *dynamic_cast<Panel*>(filter.panel.get());
    }
    static bool Shown(MultiInputPanel_cls& form, int item) {
        wxWindow* control = form.Item(item).GetControl();
        return control && control->IsShown();
    }
};

TEST_F(WorldFilterPanelsTest, EveryKindBuildsItsRows) {
    for (const int kind : {FILTER_DATABOX, FILTER_FOG, FILTER_COPY, FILTER_OVERLAY, FILTER_ANALYTICS}) {
        FilterBase_cls& filter = AddWorld(kind);
        auto& panel = PanelOf<FilterGUI_cls>(filter);
        ASSERT_NE(panel.form, nullptr) << kind;
        EXPECT_GT(panel.form->ItemCount(), FilterGUI_cls::kFirstKindItem + 3) << kind;
    }
    // The DataBox's anchor row edits the anchor's current value.
    auto& box = static_cast<FilterDataBox_cls&>(*core_->filterLists[2]->At(0));
    auto& form = *PanelOf<FilterGUI_cls>(box).form;
    bool anchorBound = false;
    for (int i = 0; i < form.ItemCount(); ++i) {
        anchorBound = anchorBound || form.Item(i).variable == &box.BoxData()->anchorGroup->tracks[0].currentValue;
    }
    EXPECT_TRUE(anchorBound);
}

TEST_F(WorldFilterPanelsTest, FogRowsFollowTheType) {
    auto& fog = static_cast<FilterFog_cls&>(AddWorld(FILTER_FOG));
    auto& panel = PanelOf<FilterFogGUI_cls>(fog);
    Pump();
    EXPECT_TRUE(Shown(*panel.form, panel.densityRow));
    EXPECT_FALSE(Shown(*panel.form, panel.nearFarRow + 1));
    fog.FogData()->FogType.value = 2;
    panel.OnHook6(0, nullptr);
    EXPECT_FALSE(Shown(*panel.form, panel.densityRow));
    EXPECT_TRUE(Shown(*panel.form, panel.nearFarRow + 1));
    // Folded: neither.
    panel.OnHook7(FilterGUI_cls::kFoldButtonId, nullptr);
    EXPECT_FALSE(Shown(*panel.form, panel.densityRow));
    EXPECT_FALSE(Shown(*panel.form, panel.nearFarRow + 1));
}

TEST_F(WorldFilterPanelsTest, CopyUseExpressionIsAFilterValueStep) {
    auto& copy = static_cast<FilterCopy_cls&>(AddWorld(FILTER_COPY));
    ClearEditHistory();
    auto& form = *PanelOf<FilterCopyGUI_cls>(copy).form;
    int item = -1;
    for (int i = 0; i < form.ItemCount(); ++i) {
        if (form.Item(i).variable == &copy.CopyData()->UseExpression.value) item = i;
    }
    ASSERT_GE(item, 0);
    auto* box = dynamic_cast<wxCheckBox*>(form.Item(item).control);
    ASSERT_NE(box, nullptr);
    box->SetValue(true);
    form.ApplyItem(item, false);
    EXPECT_TRUE(copy.CopyData()->UseExpression.value);
    ASSERT_TRUE(CanUndoCommand());
    UndoCommand();
    EXPECT_FALSE(copy.CopyData()->UseExpression.value);
}

TEST_F(WorldFilterPanelsTest, TheDrawerTakesTheDataBoxScaleForItsInverseScale) {
    ParticleDrawer_cls* drawer = core_->renderAttributes ? core_->renderAttributes->Drawer() : nullptr;
    ASSERT_NE(drawer, nullptr);
    drawer->UpdateInverseScale();
    EXPECT_FALSE(drawer->inverseScale.scaled);
    auto& box = static_cast<FilterDataBox_cls&>(AddWorld(FILTER_DATABOX));
    box.BoxData()->scaleGroup->SetKeyFrame({2, 1, 4}, 0.0, -1);
    box.BoxData()->Evaluate(0.0);
    drawer->UpdateInverseScale();
    EXPECT_TRUE(drawer->inverseScale.scaled);
    EXPECT_FLOAT_EQ(drawer->inverseScale.diagonal[0], 0.5f);
    EXPECT_FLOAT_EQ(drawer->inverseScale.diagonal[1], 1.0f);
    EXPECT_FLOAT_EQ(drawer->inverseScale.diagonal[2], 0.25f);
    box.GetData()->FilterValid.value = false;
    drawer->UpdateInverseScale();
    EXPECT_FALSE(drawer->inverseScale.scaled);
}

}  // namespace
