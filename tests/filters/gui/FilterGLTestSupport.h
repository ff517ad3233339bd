#pragma once
// Three filter lists registered as the program's inside the GL test context, for the GL
// tests of the filters.
#include <array>
#include <memory>

#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/gui/FilterKindGUI.h"
#include "params/EditRecording.h"
#include "tests/support/GLTestHarness.h"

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

}  // namespace filtertest
