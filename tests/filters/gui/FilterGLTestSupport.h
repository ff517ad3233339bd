#pragma once
// Three filter lists registered as the program's inside the GL test context, for the GL
// tests of the filters.
#include <array>
#include <memory>

#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterDrawing.h"
#include "filters/FilterKind.h"
#include "filters/gui/FilterKindGUI.h"
#include "params/EditRecording.h"
#include "tests/support/GLTestHarness.h"
#include "viewmodel/Pose.h"

namespace filtertest {

class FilterListsGLTest : public tv3test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        RecordEditHistory = false;
        for (int i = 0; i < 3; ++i) lists[i] = std::make_unique<FilterCtrl>(i);
        SetFilterLists({lists[0].get(), lists[1].get(), lists[2].get()});
        InstallFilterKindGUI();  // the filters' drawings, as at start-up
    }
    void TearDown() override {
        SetFilterLists({});
        for (auto& list : lists) list.reset();
        RecordEditHistory = true;
        GLTest::TearDown();
    }

    // A filter of unit scale at the origin.
    FilterBase_cls& Add(int kind) {
        FilterCtrl& list = *FilterCtrlForKind(kind);
        FilterBase_cls& filter = *list.At(list.Create(kind, -1));
        list.InitParamGroup(filter.GetData()->FilterName.valueText, "Filter Scale", {1, 1, 1});
        list.EvaluateAll(0.0);
        return filter;
    }

    std::array<std::unique_ptr<FilterCtrl>, 3> lists;
};

// One pass of the list that holds `kind`, as a view runs it; a context without a pose
// looks from the origin.
inline bool DrawListPass(int kind, FilterDrawPass pass, FilterDrawContext context = {}) {
    static const Pose origin;
    if (!context.pose) context.pose = &origin;
    FilterCtrl* list = FilterCtrlForKind(kind);
    return list && list->DrawPass(pass, context);
}

// The geometry pass of the Object list (0 first, 1 the second, blended one).
inline void DrawGeometryPass(int drawPass, int snapshotIndex = 0, int lightCount = 1) {
    FilterDrawContext context;
    context.snapshotIndex = snapshotIndex;
    context.lightCount = lightCount;
    context.drawPass = drawPass;
    DrawListPass(FILTER_OBJECT, FilterDrawPass::Geometry, context);
}

}  // namespace filtertest
