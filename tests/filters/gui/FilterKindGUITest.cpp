// The GUI library's rows of the kind table: each kind's panel on its list's page, and the
// drawing of each kind that draws.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <array>
#include <memory>
#include <set>

#include "filters/FilterBase.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterKind.h"
#include "filters/gui/FilterGUI.h"
#include "filters/gui/FilterKindGUI.h"
#include "filters/gui/FilterPanelPain.h"
#include "params/EditRecording.h"
#include "widgets/MultiInputPanel.h"

namespace {

// Checks the kind table's GUI jobs against live filters. Three filter lists are registered
// globally and each gets a page in one frame. Then one filter of each kind is created in the list
// that serves its kind, and its panel, form and drawing are compared with the table. The filters
// are deleted while the frame stands, and the lists are unregistered before they are freed.
TEST(FilterKindGUI, EveryKindGetsItsPanelAndEachDrawingKindItsDrawing) {
    InstallFilterKindGUI();
    RecordEditHistory = false;
    std::array<std::unique_ptr<FilterCtrl>, 3> lists;
    for (int i = 0; i < 3; ++i) lists[i] = std::make_unique<FilterCtrl>(i);
    SetFilterLists({lists[0].get(), lists[1].get(), lists[2].get()});
    {
        wxFrame frame(nullptr, wxID_ANY, "kinds");
        // The frame, as parent window, owns the pages and deletes them with itself, so the plain
        // new needs no delete.
        for (auto& list : lists) (new FilterPanelPain_cls(&frame, list.get()))->SetSize(0, 0, 400, 800);
        // The kinds that draw; Filtering, Analytics and Info draw nothing.
        const std::set<int> drawingKinds = {FILTER_BOOLEAN, FILTER_DATABOX, FILTER_OBJECT, FILTER_GRID,
                                            FILTER_TEXT,    FILTER_FOG,     FILTER_COPY,   FILTER_STICK,
                                            FILTER_BG,      FILTER_PERIODIC, FILTER_BOX_CULLING, FILTER_LOCUS,
                                            FILTER_OVERLAY};
        for (int kind = 0; kind < kFilterKindCount; ++kind) {
            ASSERT_NE(KindGUIJobs(kind).makePanel, nullptr) << kind;
            FilterCtrl& list = *FilterCtrlForKind(kind);
            FilterBase_cls& filter = *list.At(list.Create(kind, -1));
            // The cast gives null for a missing panel as well as for one of another type, so the
            // next assertion covers both.
            auto* panel = dynamic_cast<FilterGUI_cls*>(filter.panel.get());
            ASSERT_NE(panel, nullptr) << kind;
            EXPECT_EQ(panel->filter, &filter) << kind;
            ASSERT_NE(panel->form, nullptr) << kind;
            EXPECT_EQ(panel->form->GetParent(), dynamic_cast<FilterPanelPain_cls*>(list.host)) << kind;
            // Comparing two truth values fails on a surplus drawing as well as on a missing one.
            EXPECT_EQ(filter.Drawing() != nullptr, drawingKinds.count(kind) == 1) << kind;
            EXPECT_EQ(KindGUIJobs(kind).makeDrawing != nullptr, drawingKinds.count(kind) == 1) << kind;
            // The views draw these roles' filters through their drawings.
            for (FilterRole drawn : {FILTER_ROLE_STICKS, FILTER_ROLE_FOG, FILTER_ROLE_OVERLAY}) {
                if (KindPlays(kind, drawn)) EXPECT_NE(filter.Drawing(), nullptr) << kind;
            }
        }
        for (auto& list : lists) list->DeleteAll();
    }
    // The indices just outside the table, below 0 and one past the last kind, must give empty
    // jobs.
    for (int kind : {-1, kFilterKindCount}) {
        EXPECT_EQ(KindGUIJobs(kind).makePanel, nullptr) << kind;
        EXPECT_EQ(KindGUIJobs(kind).makeDrawing, nullptr) << kind;
    }
    // The registered pointers are raw, so they are dropped before the lists they point to.
    SetFilterLists({});
    for (auto& list : lists) list.reset();
    RecordEditHistory = true;
}

}  // namespace
