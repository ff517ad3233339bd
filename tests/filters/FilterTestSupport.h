#pragma once
// Three filter lists registered as the program's, on a clean edit history, for the
// display-free filter tests.
#include <array>
#include <memory>
#include <sstream>
#include <string>

#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "params/EditRecording.h"
#include "params/KeyTiming.h"
#include "tests/support/EditHistoryFixture.h"

namespace filtertest {

class FilterListsTest : public tv3test::EditHistoryFixture {
protected:
    void SetUp() override {
        EditHistoryFixture::SetUp();
        RecordEditHistory = true;
        CurrentNormalizedTime = 0.0;
        KeySnapWidth = 0.01;
        MakeLists();
    }
    void TearDown() override {
        ResetEditHistory();
        SetFilterLists({});
        for (auto& list : lists) list.reset();
        EditHistoryFixture::TearDown();
        RecordEditHistory = true;
        CurrentNormalizedTime = 0.0;
    }

    void MakeLists() {
        ResetEditHistory();
        for (int i = 0; i < 3; ++i) lists[i] = std::make_unique<FilterCtrl>(i);
        SetFilterLists({lists[0].get(), lists[1].get(), lists[2].get()});
    }

    FilterCtrl& ListOf(int kind) { return *FilterCtrlForKind(kind); }
    // A new filter of the kind at the end of its list.
    FilterBase_cls& Add(int kind) {
        FilterCtrl& list = ListOf(kind);
        return *list.At(list.Create(kind, -1));
    }
    std::string Name(const FilterBase_cls& filter) { return filter.GetData()->FilterName.valueText; }
    std::string ProjectText() {
        std::string text;
        for (auto& list : lists) list->WriteText(text);
        return text;
    }
    // Every line offered to the three lists, as the project reader does.
    void ReadProject(const std::string& text, int mode = 0) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            for (auto& list : lists) {
                if (list->ReadText(in, line, mode)) break;
            }
        }
    }

    std::array<std::unique_ptr<FilterCtrl>, 3> lists;
};

}  // namespace filtertest
