#pragma once
// The panels of the Object list's filters in the program's frame: the list emptied and the
// edit history cleared after each test, and what a form's row shows.
#include "core/CommandItem.h"
#include "filters/FilterCtrl.h"
#include "tests/app/InProcessCoreTest.h"
#include "widgets/MultiInputPanel.h"

class ObjectFilterPanelTest : public InProcessCoreTest {
protected:
    void TearDown() override {
        ClearEditHistory();
        core_->filterLists[1]->DeleteAll();
        Pump();
    }
    static bool Shown(MultiInputPanel_cls& form, int item) {
        wxWindow* control = form.Item(item).GetControl();
        return control && control->IsShown();
    }
    static bool Enabled(MultiInputPanel_cls& form, int item) {
        wxWindow* control = form.Item(item).GetControl();
        return control && control->IsEnabled();
    }
};
