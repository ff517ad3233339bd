// The texture dialog on a real window: attaching and losing a record, undoable edits,
// and the shading pages' rules by draw class and shading type.
#include <gtest/gtest.h>

#include <wx/artprov.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>

#include <memory>

#include "core/CommandItem.h"
#include "core/ConfItemGroup.h"
#include "render/SceneObjTexture.h"
#include "scene/gui/TexPropertyCtrl.h"
#include "scene/gui/TexPropertyGUI.h"
#include "tests/widgets/FormTestSupport.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/CommandEvents.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/MyArtProvider.h"

namespace {

// A drawable owning a record, as render attributes and filters do.
struct TestOwner {
    explicit TestOwner(int drawClass) { texture.InitConfig(group, drawClass, "Attrib2"); }
    ConfItemGroup group{"", true};
    SceneObjTexture texture;
};

using Gui = TexPropertyGUI_cls;

class TextureDialogTest : public ::testing::Test {
protected:
    formtest::InputLock inputLock;  // first member: held from before SetUp to after TearDown

    void SetUp() override {
        ResetEditHistory();
        wxArtProvider::Push(new MyArtProvider());
        frame = new formtest::RecordingFrame();
        previousFrame = TheFrameMain;
        TheFrameMain = frame;
        frame->Show();
        owner.CreateDialog(frame);
        gui = owner.gui;
        owner.ShowDialog();
        ASSERT_TRUE(formtest::PumpUntil([this] { return gui->IsShownOnScreen(); }));
    }
    void TearDown() override {
        TheFrameMain = previousFrame;
        frame->Destroy();
        formtest::Pump();
        EXPECT_EQ(owner.gui, nullptr);
        wxArtProvider::Pop();
        ResetEditHistory();
    }
    MultiInputPanel_cls& Page(Gui::Page page) { return *gui->pages[page]; }
    wxWindow* Control(Gui::Page page, int index) { return Page(page).Item(index).GetControl(); }
    bool Shown(Gui::Page page, int index) {
        const MultiInputItem& item = Page(page).Item(index);
        // A row shows when its first entry does.
        return Control(page, item.kind == KindRow ? index + 1 : index)->IsShown();
    }
    bool Enabled(Gui::Page page, int index) {
        const MultiInputItem& item = Page(page).Item(index);
        return Control(page, item.kind == KindRow ? index + 1 : index)->IsEnabled();
    }
    void Choose(Gui::Page page, int index, int selection) { formtest::SelectChoice(Control(page, index), selection); }
    void Check(Gui::Page page, int index, bool on) { formtest::SetCheckBox(Control(page, index), on); }
    // Every control of every page.
    template <typename Visit>
    void ForEachControl(Visit visit) {
        for (int p = 0; p < Gui::PAGE_COUNT; ++p) {
            MultiInputPanel_cls& form = *gui->pages[static_cast<size_t>(p)];
            for (int i = 0; i < form.ItemCount(); ++i) {
                if (wxWindow* control = form.Item(i).GetControl()) visit(form.Item(i), control);
            }
        }
    }
    void Attach(TestOwner& drawable, const char* title = "Attrib 2") {
        owner.SetTexture(&drawable.texture, title);
        formtest::Pump();
    }

    formtest::RecordingFrame* frame = nullptr;
    wxWindow* previousFrame = nullptr;
    TexPropertyCtrl_cls owner;
    Gui* gui = nullptr;
};

TEST_F(TextureDialogTest, StartsNotSelectedWithEveryEntryDisabledAndNotebooksFitted) {
    EXPECT_EQ(gui->GetTitle(), "Texture::Not selected");
    int controls = 0;
    ForEachControl([&](const MultiInputItem& item, wxWindow* control) {
        ++controls;
        EXPECT_FALSE(control->IsEnabled()) << item.label;
    });
    EXPECT_GT(controls, 20);
    const char* const titles[] = {"Object", "Billboard", "Point", "Line", "Texture", "Bump Map",
                                  "Mirror", "Interior", "Photons", "Recieve", "Cast"};
    int p = 0;
    for (int n = 0; n < 3; ++n) {
        wxNotebook* notebook = gui->notebooks[static_cast<size_t>(n)];
        EXPECT_EQ(notebook->GetId(), 9008 + n);
        for (size_t i = 0; i < notebook->GetPageCount(); ++i, ++p) {
            EXPECT_EQ(notebook->GetPageText(i), titles[p]);
            EXPECT_GE(notebook->GetMinSize().y, notebook->GetPage(i)->GetBestSize().y + 30);
        }
    }
    EXPECT_EQ(p, 11);
}

TEST_F(TextureDialogTest, DestroyedRecordLeavesOnlyPlaceholdersBound) {
    auto drawable = std::make_unique<TestOwner>(TEXTURE_PARTICLES);
    Attach(*drawable);
    EXPECT_EQ(gui->GetTitle(), "Texture::Attrib 2");
    EXPECT_EQ(drawable->texture.dialog, gui);
    EXPECT_TRUE(Enabled(Gui::PAGE_OBJECT, gui->object.shaderType));

    const auto* recordStart = reinterpret_cast<const char*>(&drawable->texture);
    const auto* recordEnd = recordStart + sizeof(SceneObjTexture);
    drawable.reset();
    EXPECT_EQ(gui->GetTitle(), "Texture::Not selected");
    EXPECT_EQ(gui->record, nullptr);
    ForEachControl([&](const MultiInputItem& item, wxWindow* control) {
        EXPECT_FALSE(control->IsEnabled()) << item.label;
        const auto* at = static_cast<const char*>(item.variable);
        EXPECT_FALSE(at >= recordStart && at < recordEnd) << item.label << " still points into the freed record";
    });
    // Reads placeholders only (the sanitizer build would see a freed record read).
    gui->RefreshFromRecord();
}

TEST_F(TextureDialogTest, ShadingTypeChangeIsUndoneAndShownAfterTheRefresh) {
    TestOwner drawable(TEXTURE_SURFACES);
    Attach(drawable);
    ASSERT_EQ(drawable.texture.ShaderType.value, 2u);
    Choose(Gui::PAGE_OBJECT, gui->object.shaderType, 1);
    EXPECT_EQ(drawable.texture.ShaderType.value, 1u);
    EXPECT_EQ(EditHistoryCount(), 1u);

    UndoCommand();
    EXPECT_EQ(drawable.texture.ShaderType.value, 2u);
    gui->RefreshFromRecord();
    EXPECT_EQ(static_cast<AtoiComboCtrl_cls*>(Control(Gui::PAGE_OBJECT, gui->object.shaderType))->GetSelectionIndex(),
              2);
}

TEST_F(TextureDialogTest, LineChoiceRerunsNoRules) {
    TestOwner drawable(TEXTURE_STICKS);
    Attach(drawable);
    // Changed behind the dialog: only a rerun of the Object rules would show the toon rows.
    drawable.texture.ShaderType.value = 3;
    Choose(Gui::PAGE_LINE, gui->line.dissolve, 1);
    EXPECT_EQ(drawable.texture.UseDissolveLine.value, 1u);
    EXPECT_FALSE(Shown(Gui::PAGE_OBJECT, gui->object.edgeRow));
    Choose(Gui::PAGE_OBJECT, gui->object.dissolve, 1);
    EXPECT_TRUE(Shown(Gui::PAGE_OBJECT, gui->object.edgeRow));
}

TEST_F(TextureDialogTest, ShadingRulesByDrawClass) {
    struct Case {
        int drawClass;
        bool objectShader, lineEnabled, billboardAndPointEnabled;
    };
    const Case cases[] = {
        {TEXTURE_PARTICLES, true, false, true},
        {TEXTURE_SURFACES, true, false, false},
        {TEXTURE_LINES, false, true, false},
        {TEXTURE_STICKS, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawClass);
        TestOwner drawable(c.drawClass);
        // Values that show every governed Object row where the class lets them.
        drawable.texture.ShaderType.value = 3;
        drawable.texture.TransmitType.value = 1;
        Attach(drawable);
        const auto& o = gui->object;
        EXPECT_EQ(Enabled(Gui::PAGE_OBJECT, o.shaderType), c.objectShader);
        EXPECT_EQ(Enabled(Gui::PAGE_OBJECT, o.dissolve), c.objectShader);
        for (int governed : {o.edgeRow, o.outlineRow, o.alphaRow, o.smoothClip}) {
            EXPECT_EQ(Shown(Gui::PAGE_OBJECT, governed), c.objectShader) << Page(Gui::PAGE_OBJECT).Item(governed).label;
        }
        EXPECT_FALSE(Shown(Gui::PAGE_OBJECT, o.customRow));
        for (int item : {gui->line.dissolve, gui->line.width, gui->line.smoothClip, gui->line.depthMask}) {
            EXPECT_EQ(Enabled(Gui::PAGE_LINE, item), c.lineEnabled);
        }
        for (int item : {gui->billboard.gasShader, gui->billboard.dissolve, gui->billboard.depthMask}) {
            EXPECT_EQ(Enabled(Gui::PAGE_BILLBOARD, item), c.billboardAndPointEnabled);
        }
        for (int item : {gui->point.pointShader, gui->point.depthMask}) {
            EXPECT_EQ(Enabled(Gui::PAGE_POINT, item), c.billboardAndPointEnabled);
        }
        owner.SetTexture(nullptr, "");
    }
}

TEST_F(TextureDialogTest, ShadingTypesShowTheirRows) {
    TestOwner drawable(TEXTURE_PARTICLES);
    Attach(drawable);
    const auto& b = gui->billboard;
    Choose(Gui::PAGE_BILLBOARD, b.gasShader, 1);  // Scatter
    EXPECT_TRUE(Shown(Gui::PAGE_BILLBOARD, b.alphaClipRow));
    EXPECT_TRUE(Shown(Gui::PAGE_BILLBOARD, b.ambientRow));
    Choose(Gui::PAGE_BILLBOARD, b.gasShader, 2);  // Alpha Clip
    EXPECT_TRUE(Shown(Gui::PAGE_BILLBOARD, b.alphaClipRow));
    EXPECT_FALSE(Shown(Gui::PAGE_BILLBOARD, b.ambientRow));

    const auto& o = gui->object;
    Choose(Gui::PAGE_OBJECT, o.shaderType, 3);  // Toon
    EXPECT_TRUE(Shown(Gui::PAGE_OBJECT, o.edgeRow));
    EXPECT_TRUE(Shown(Gui::PAGE_OBJECT, o.outlineRow));
    EXPECT_FALSE(Shown(Gui::PAGE_OBJECT, o.customRow));

    auto* choice = static_cast<AtoiComboCtrl_cls*>(Control(Gui::PAGE_OBJECT, o.shaderType));
    EXPECT_EQ(choice->GetString(5), "Custom 0");
    EXPECT_EQ(choice->GetString(7), "Custom 2");
    Choose(Gui::PAGE_OBJECT, o.shaderType, 6);
    EXPECT_TRUE(Shown(Gui::PAGE_OBJECT, o.customRow));
    EXPECT_FALSE(Shown(Gui::PAGE_OBJECT, o.edgeRow));
    EXPECT_EQ(Page(Gui::PAGE_OBJECT).Item(o.customParam).variable, &drawable.texture.CustomParam[1].value);
    Choose(Gui::PAGE_OBJECT, o.shaderType, 7);
    EXPECT_EQ(Page(Gui::PAGE_OBJECT).Item(o.customParam).variable, &drawable.texture.CustomParam[2].value);
    EXPECT_EQ(gui->record, &drawable.texture) << "rebound without reattaching";
}

TEST_F(TextureDialogTest, SmoothClipIsTheOneOptionAndUndoable) {
    TestOwner drawable(TEXTURE_PARTICLES);
    Attach(drawable);
    const auto& pt = gui->point;
    auto* option = static_cast<bool*>(Page(Gui::PAGE_POINT).Item(pt.smoothClip).variable);
    ASSERT_NE(option, nullptr);
    for (Gui::Page page : {Gui::PAGE_OBJECT, Gui::PAGE_BILLBOARD, Gui::PAGE_LINE}) {
        const int item = page == Gui::PAGE_OBJECT ? gui->object.smoothClip
                         : page == Gui::PAGE_BILLBOARD ? gui->billboard.smoothClip
                                                       : gui->line.smoothClip;
        EXPECT_EQ(Page(page).Item(item).variable, option);
    }
    *option = true;
    Choose(Gui::PAGE_POINT, pt.pointShader, 1);
    ASSERT_TRUE(Shown(Gui::PAGE_POINT, pt.smoothClip));
    const size_t before = EditHistoryCount();
    Check(Gui::PAGE_POINT, pt.smoothClip, false);
    EXPECT_FALSE(*option);
    EXPECT_EQ(EditHistoryCount(), before + 1);
    UndoCommand();
    EXPECT_TRUE(*option);

    // A record going away never rebinds the option.
    owner.SetTexture(nullptr, "");
    EXPECT_EQ(Page(Gui::PAGE_POINT).Item(pt.smoothClip).variable, option);
}

}  // namespace
