// The Scene Config dialog on the program's time line, answered through the toolkit's
// modal hook as a user would fill it: the work area held inside the new length, the key
// remap, one undo step for it all, and Calcel.
#include <gtest/gtest.h>

#include <wx/spinctrl.h>

#include <functional>
#include <vector>

#include "app/SceneConfigDialog.h"
#include "app/SceneConfigRecord.h"
#include "core/CommandItem.h"
#include "params/ParamGroup.h"
#include "params/Parameter.h"
#include "params/TimeLine.h"
#include "scene/CameraPath.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/params/ParamTestSupport.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/MultiInputDialog.h"
#include "widgets/MultiInputPanel.h"
#include "tests/widgets/WidgetTestHelpers.h"

namespace {

// What the user enters; a field left at -1 is not touched.
struct Entry {
    // Negative marks an untouched field because 0 is a real entry: the zero length test types it,
    // and 0 also picks "do remap".
    int sceneLength = -1;
    int workStart = -1;
    int workEnd = -1;
    int subStart = -1;
    int subEnd = -1;
    int remap = -1;  // 0 "do remap", 1 "do not remap"
};

// The form's items in the dialog's order.
enum Item { kLength = 0, kWorkRow = 1, kWorkStart = 2, kWorkEnd = 3, kSubRow = 4, kSubStart = 5, kSubEnd = 6, kRemap = 7 };

// Lists one group for the time line's key remap, otherwise stands in for the frame.
class ListingHost : public TimeLineHost {
public:
    // The vector is returned by value, but its pointers are borrowed; the group itself stays owned
    // by the core's camera path.
    std::vector<ParamGroup_cls*> ListedGroups() override { return groups; }
    std::vector<ParamGroup_cls*> groups;
};

// Each test starts from a scene of 100 frames with work area 0 to 100, four sub-frames, remap type
// 0 and an empty edit history. The tests change the core's own time line and camera track, so
// SetUp writes the values they rely on and TearDown removes the keys and the history.
class SceneConfigDialogTest : public InProcessCoreTest {
protected:
    void SetUp() override {
        InProcessCoreTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before core_ is used.
        if (HasFatalFailure()) return;
        line_ = core_->timeLine.get();
        ASSERT_NE(line_, nullptr);
        ResetEditHistory();
        Scene(100, 0, 100);
        // More than one sub-frame keeps the substep fields enabled; the last test sets 1 to see
        // them disabled.
        line_->TimeAnimInterp.value = 4;
        line_->TimeSceneLengthType.value = 0;
        group_ = core_->cameraPath->translateGroup.get();
        ASSERT_NE(group_, nullptr);
        ASSERT_FALSE(group_->tracks.empty());
        host_.groups = {group_};
        line_->SetHost(&host_);
    }
    void TearDown() override {
        // host_ is a member of the fixture and dies with the test, so the time line must be given
        // the frame again before that.
        line_->SetHost(frame_);
        if (group_) group_->tracks[0].keys.clear();
        ResetEditHistory();
    }
    void Scene(int length, int workStart, int workEnd) {
        // The length goes first, since changing it can move a work area that ended on the old
        // length; the two values written afterwards then stand as given.
        line_->SetSceneLength(length);
        line_->TimeWorkAreaMin.value = workStart;
        line_->TimeWorkAreaMax.value = workEnd;
    }
    // Runs the dialog; the stand-in user types the entry and presses the button.
    int Run(const Entry& entry, int button = wxID_OK) {
        // The lambda runs inside ShowSceneConfigDialog, while entry and button are still alive, so
        // capturing them by reference holds.
        widgettest::ModalAnswer answer([&](wxDialog* shown) -> int {
            auto* dialog = dynamic_cast<MultiInputDialog_cls*>(shown);
            if (!dialog) return wxID_CANCEL;
            seenTitle_ = dialog->GetTitle();
            MultiInputPanel_cls& form = *dialog->panel;
            // Read before anything is typed, so it records the state in which the dialog opened.
            substepEnabled_ = form.Item(kSubStart).GetControl()->IsEnabled() &&
                              form.Item(kSubEnd).GetControl()->IsEnabled();
            auto spin = [&form](int item, int value) {
                if (value >= 0) static_cast<wxSpinCtrl*>(form.Item(item).GetControl())->SetValue(value);
            };
            spin(kLength, entry.sceneLength);
            spin(kWorkStart, entry.workStart);
            spin(kWorkEnd, entry.workEnd);
            spin(kSubStart, entry.subStart);
            spin(kSubEnd, entry.subEnd);
            if (entry.remap >= 0) static_cast<AtoiComboCtrl_cls*>(form.Item(kRemap).GetControl())->SetSelection(entry.remap);
            if (button == wxID_OK) {
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                // The handler is called directly because no button is really clicked; it must run
                // before the return, which only supplies the modal result. On cancel it is skipped
                // and the typed values stay in the controls.
                dialog->OnOK(ok);
            }
            return button;
        });
        ShowSceneConfigDialog(*core_->sceneConfig);
        // The number of dialogs answered: 1 shows that the dialog did open, exactly once.
        return answer.calls;
    }
    Parameter_cls& Track() { return group_->tracks[0]; }
    std::vector<int> WorkArea() const {
        return {line_->SceneLength(), line_->TimeWorkAreaMin.value, line_->TimeWorkAreaMax.value};
    }

    TimeLine_cls* line_ = nullptr;
    ParamGroup_cls* group_ = nullptr;
    ListingHost host_;
    wxString seenTitle_;
    bool substepEnabled_ = false;
};

// The first case pulls the end from 200 back to 100 and leaves the start at 10; the second pulls
// both 10 and 200 to 5; the third types 80 and 20, which come back swapped as 20 and 80.
TEST_F(SceneConfigDialogTest, WorkAreaIsHeldInsideTheNewLengthAndKeptInOrder) {
    const struct {
        int length, workStart, workEnd;  // before
        Entry entry;
        std::vector<int> expected;       // length, work start, work end after OK
    } cases[] = {
        {300, 10, 200, {100, -1, -1, -1, -1, 1}, {100, 10, 100}},
        {300, 10, 200, {5, -1, -1, -1, -1, 1}, {5, 5, 5}},
        {100, 0, 100, {-1, 80, 20, -1, -1, 1}, {100, 20, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.sceneLength);
        Scene(c.length, c.workStart, c.workEnd);
        EXPECT_EQ(Run(c.entry), 1);
        EXPECT_EQ(WorkArea(), c.expected);
    }
    EXPECT_EQ(seenTitle_, "Scene Config");
}

TEST_F(SceneConfigDialogTest, DoRemapKeepsKeysOnTheirFramesAndUndoesAsOneStep) {
    // Key positions are fractions of the scene length: 0.5 of 100 frames is frame 50, and after
    // the change 50 / 200 gives 0.25.
    paramtest::SetKeys(Track(), {{0.0, 1.0}, {0.5, 2.0}});
    Run({200, -1, -1, -1, -1, 0});
    // A work area that ended on the old length follows it (the time line's rule).
    EXPECT_EQ(WorkArea(), (std::vector<int>{200, 0, 200}));
    EXPECT_EQ(paramtest::Positions(Track()), (std::vector<double>{0.0, 0.25}));  // frame 50 stays frame 50
    EXPECT_EQ(line_->TimeSceneLengthType.value, 0u);

    ASSERT_TRUE(CanUndoCommand());
    UndoCommand();
    EXPECT_EQ(WorkArea(), (std::vector<int>{100, 0, 100}));
    EXPECT_EQ(paramtest::Positions(Track()), (std::vector<double>{0.0, 0.5}));
    // One undo has restored length, work area and keys together; a step left here would mean that
    // the dialog had recorded them separately.
    EXPECT_FALSE(CanUndoCommand());
    RedoCommand();
    EXPECT_EQ(WorkArea(), (std::vector<int>{200, 0, 200}));
    EXPECT_EQ(paramtest::Positions(Track()), (std::vector<double>{0.0, 0.25}));
}

TEST_F(SceneConfigDialogTest, DoNotRemapLeavesKeysWhereTheyAre) {
    paramtest::SetKeys(Track(), {{0.5, 2.0}});
    Run({200, -1, -1, -1, -1, 1});
    EXPECT_EQ(line_->SceneLength(), 200);
    EXPECT_EQ(paramtest::Positions(Track()), std::vector<double>{0.5});  // now frame 100
    // SetUp stored 0, so the 1 here shows that the dialog wrote the chosen remap entry to the time
    // line.
    EXPECT_EQ(line_->TimeSceneLengthType.value, 1u);
}

TEST_F(SceneConfigDialogTest, ALengthOfZeroOnEitherSideNeverRemaps) {
    paramtest::SetKeys(Track(), {{0.5, 2.0}});
    // "Do remap" is chosen, but the factor would be 100 / 0, so the key has to keep its 0.5. The
    // scene stays at length 0 as the starting point of the next run.
    Run({0, -1, -1, -1, -1, 0});
    EXPECT_EQ(line_->SceneLength(), 0);
    EXPECT_EQ(paramtest::Positions(Track()), std::vector<double>{0.5});
    // From 0 the factor would be 0 and pile every key on the start.
    Run({100, -1, -1, -1, -1, 0});
    EXPECT_EQ(line_->SceneLength(), 100);
    EXPECT_EQ(paramtest::Positions(Track()), std::vector<double>{0.5});
}

TEST_F(SceneConfigDialogTest, CalcelChangesNothing) {
    paramtest::SetKeys(Track(), {{0.5, 2.0}});
    line_->TimeWorkAreaSubMin.value = 1;
    // All six fields are filled with values that OK would have applied, and the returned 1 rules
    // out a dialog that never appeared.
    EXPECT_EQ(Run({300, 40, 20, 2, 3, 1}, wxID_CANCEL), 1);
    EXPECT_EQ(WorkArea(), (std::vector<int>{100, 0, 100}));
    EXPECT_EQ(line_->TimeWorkAreaSubMin.value, 1);
    EXPECT_EQ(line_->TimeSceneLengthType.value, 0u);
    EXPECT_EQ(paramtest::Positions(Track()), std::vector<double>{0.5});
    EXPECT_FALSE(CanUndoCommand());
}

TEST_F(SceneConfigDialogTest, SubstepIsDisabledWithOneSubFrameAndComesBackUnchanged) {
    line_->TimeWorkAreaSubMin.value = 2;
    line_->TimeWorkAreaSubMax.value = 3;
    Run({-1, -1, -1, 1, 1, -1});
    EXPECT_TRUE(substepEnabled_);
    EXPECT_EQ(line_->TimeWorkAreaSubMin.value, 1);
    EXPECT_EQ(line_->TimeWorkAreaSubMax.value, 1);

    line_->TimeAnimInterp.value = 1;
    line_->TimeWorkAreaSubMin.value = 2;
    line_->TimeWorkAreaSubMax.value = 3;
    // The new length of 50 proves that OK was applied, so the 2 and 3 checked below came through
    // the disabled fields and were not merely left alone by a cancelled dialog.
    Run({50, -1, -1, -1, -1, -1});
    EXPECT_FALSE(substepEnabled_);
    EXPECT_EQ(line_->SceneLength(), 50);
    EXPECT_EQ(line_->TimeWorkAreaSubMin.value, 2);
    EXPECT_EQ(line_->TimeWorkAreaSubMax.value, 3);
}

}  // namespace
