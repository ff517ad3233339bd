// The Object filter's panel in the program's frame: the rows that follow the form and the
// fold control, and the steps that "Array Vector" and the mesh file record.
#include <gtest/gtest.h>

#include "core/CommandItem.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterObject.h"
#include "filters/gui/FilterObjectGUI.h"
#include "tests/app/FilterPanelTest.h"
#include "widgets/BitmapPanel.h"
#include "widgets/MultiInputPanel.h"

namespace {

// Puts an Object filter into filter list 1 of the real frame and tests its panel. SetUp keeps the
// filter and its panel for the tests; they change the data or the fold control, call the panel's
// own methods, then check the shown rows, the stored values and the undo history.
class ObjectPanelTest : public ObjectFilterPanelTest {
protected:
    void SetUp() override {
        ObjectFilterPanelTest::SetUp();
        frame_->AddFilter(1, FILTER_OBJECT);
        FilterCtrl& objects = *core_->filterLists[1];
        object = static_cast<FilterObject_cls*>(objects.At(objects.Count() - 1));
        panel = dynamic_cast<FilterObjectGUI_cls*>(object->panel.get());
        ASSERT_NE(panel, nullptr);
        Pump();
        // Adding the filter may itself record a step. An empty history lets the tests read
        // CanUndoCommand as the result of their own edit alone.
        ClearEditHistory();
    }
    FilterObjectData_cls& Data() { return *object->ObjectData(); }
    // Flattens the vectors one after another, so component c of vector v lands at index v * 3 + c.
    std::vector<float> Vectors() {
        std::vector<float> values;
        for (const auto& vector : Data().ArrayVector) values.insert(values.end(), vector.values, vector.values + 3);
        return values;
    }

    FilterObject_cls* object = nullptr;
    FilterObjectGUI_cls* panel = nullptr;
};

TEST_F(ObjectPanelTest, RowsFollowTheFormAndTheFoldControl) {
    MultiInputPanel_cls& form = *panel->form;
    struct Rows {
        bool import, multiple, materialChoice, transform, material;
    };
    const auto expect = [&](const char* what, Rows want) {
        EXPECT_EQ(Shown(form, panel->importEntry), want.import) << what;
        EXPECT_EQ(Shown(form, panel->editorButton), want.multiple) << what;
        EXPECT_EQ(Shown(form, panel->materialChoice), want.materialChoice) << what;
        EXPECT_EQ(Shown(form, panel->transformRows[0] + 1), want.transform) << what;
        EXPECT_EQ(Shown(form, panel->materialRow + 2), want.material) << what;  // the Ambient button
    };
    expect("a new cube", {false, false, false, true, true});
    Data().ObjectType.value = OBJECT_IMPORT;
    // The test writes the form straight into the data, which bypasses the control, so the panel
    // has to be told to work out its rows again.
    panel->OnHook6(0, nullptr);
    expect("import", {true, true, true, true, true});
    panel->fold->state = 1;
    panel->OnHook6(0, nullptr);
    expect("fold control closed", {true, true, false, false, false});
    // Folding may only hide rows; the chosen form has to stay in the data.
    EXPECT_EQ(Data().ObjectType.value, static_cast<std::uint32_t>(OBJECT_IMPORT));
    panel->fold->state = 0;
    Data().ObjectType.value = OBJECT_TORUS;
    // One call has to take in both changes, the reopened fold and the new form.
    panel->OnHook6(0, nullptr);
    expect("torus", {false, false, false, true, true});
}

TEST_F(ObjectPanelTest, ArrayVectorIsOneBlockOrNothing) {
    const std::vector<float> identity = Vectors();
    float edited[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    panel->ApplyArrayVectors(edited);
    EXPECT_FALSE(CanUndoCommand()) << "OK without a change adds no step";

    edited[1][2] = 0.5f;
    panel->ApplyArrayVectors(edited);
    std::vector<float> want = identity;
    // edited[1][2] is vector 1, component 2, so it is element 1 * 3 + 2 = 5 here.
    want[5] = 0.5f;
    EXPECT_EQ(Vectors(), want);
    ASSERT_TRUE(CanUndoCommand());
    UndoCommand();
    EXPECT_EQ(Vectors(), identity) << "the nine steps undone as one";
    // A second step left here would mean that the vectors were not recorded as a single block.
    EXPECT_FALSE(CanUndoCommand());
    RedoCommand();
    EXPECT_EQ(Vectors(), want);

    // A NaN counts as a change.
    ClearEditHistory();
    edited[1][2] = 0.5f;
    // The other eight values equal the stored ones after the redo, so this is the only difference.
    // NaN compares unequal even to itself, so a test for inequality reports it.
    edited[0][0] = std::nanf("");
    panel->ApplyArrayVectors(edited);
    EXPECT_TRUE(CanUndoCommand());
}

TEST_F(ObjectPanelTest, MeshFileIsOneUndoableStep) {
    // The test creates no file at this path; it checks just the recorded text and its undo step.
    panel->ApplyMeshFile("/data/meshes/part.obj");
    EXPECT_EQ(Data().ImportPath.valueText, "/data/meshes/part.obj");
    ASSERT_TRUE(CanUndoCommand());
    UndoCommand();
    EXPECT_EQ(Data().ImportPath.valueText, "NONE");
    EXPECT_FALSE(CanUndoCommand());
}

}  // namespace
