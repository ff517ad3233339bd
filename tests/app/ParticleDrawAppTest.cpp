// The particles as the program draws them: a five-particle file loaded through the real
// loader, Classify= 0, view 0 orthographic in Direct Display Mode, saved as a still image
// through the view's own save and decoded. Each particle's centre pixel is projected here
// from the camera matrices the view drew with.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/glcanvas.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <GL/glu.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/TopHalfPanel.h"
#include "core/CommandItem.h"
#include "core/LongTaskAbort.h"
#include "core/LuaSandbox.h"
#include "core/StatusBarText.h"
#include "core/Preference.h"
#include "data/DataLoader.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/GrammerBase.h"
#include "data/SnapData.h"
#include "filters/FilterBase.h"
#include "filters/FilterBoolean.h"
#include "filters/FilterCopy.h"
#include "filters/FilterCtrl.h"
#include "filters/FilterFiltering.h"
#include "filters/FilterKind.h"
#include "filters/gui/FilterGUI.h"
#include "params/gui/PlayCtrlGUI.h"
#include "widgets/StatusGauge.h"
#include "widgets/wxButtonEX.h"
#include "render/CanvasSettings.h"
#include "render/ColorCurve.h"
#include "render/ColorCurveEditorRecord.h"
#include "render/DrawOptionSettings.h"
#include "render/GLAttribute.h"
#include "render/ParticleDrawer.h"
#include "render/SequenceAttributes.h"
#include "render/gui/ColorCurveBtn.h"
#include "render/gui/ColorCurvePanel.h"
#include "render/gui/ColorCurveTemplate.h"
#include "render/gui/GLAttributeGUI.h"
#include "render/ShadowSettings.h"
#include "scene/LightSRCCtrl.h"
#include "scripting/LuaTable.h"
#include "scripting/gui/LuaTableGUI.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "tests/app/FiveParticleFile.h"
#include "tests/app/InProcessCoreTest.h"
#include "tests/app/ShadowLight.h"
#include "tests/support/ColourItem.h"
#include "tests/support/ScreenCapture.h"
#include "tests/widgets/FormTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/GLCanvasCtrl.h"
#include "view/ImageSaveSettings.h"
#include "view/MainGLCanvas.h"
#include "view/ManipulatorState.h"
#include "view/GL20Functions.h"
#include "view/ShaderCtrl.h"
#include "view/ViewState.h"
#include "widgets/EventForward.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MultiInputPanel.h"

namespace {

using apptest::kFiveParticles;
constexpr unsigned char kBackground[3] = {51, 102, 153};

// The view's window as the user sees it after the edit's refresh commands ran: no time
// step, no forced paint.
wxImage ViewAfterEdit(MainGLCanvas_cls* view, int paintsBefore) {
    widgettest::PumpUntil([&] { return view->paintCounter > paintsBefore; }, std::chrono::seconds(3));
    widgettest::PumpEvents();
    return tv3test::CaptureWindow(view);
}

bool SamePixels(const wxImage& a, const wxImage& b) {
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

using formtest::ItemOf;

// An edit as the user makes it: a choice picked, a number typed and committed, a slider
// moved.
void EditItem(MultiInputPanel_cls& form, int index, const wxString& value) {
    MultiInputItem& item = form.Item(index);
    if (auto* choice = wxDynamicCast(item.control, wxComboBox)) {
        long selection = 0;
        value.ToLong(&selection);
        formtest::SelectChoice(choice, static_cast<int>(selection));
    } else if (auto* slider = wxDynamicCast(item.control, wxSlider)) {
        long position = 0;
        value.ToLong(&position);
        slider->SetValue(static_cast<int>(position));
        wxScrollEvent changed(wxEVT_SCROLL_CHANGED, slider->GetId(), slider->GetValue(), wxHORIZONTAL);
        changed.SetEventObject(slider);
        slider->GetEventHandler()->ProcessEvent(changed);
    } else if (wxDynamicCast(item.control, wxCheckBox)) {
        formtest::SetCheckBox(item.control, value == "1");
    } else if (auto* entry = wxDynamicCast(item.control, wxTextCtrl)) {
        entry->ChangeValue(value);
        PostEnterToParent(entry);  // what Enter in a bound entry does
        widgettest::PumpEvents();
    } else {
        ADD_FAILURE() << "no way to edit item " << index;
    }
}

class ParticleDrawAppTest : public InProcessCoreTest {
protected:
    void SetUp() override {
        InProcessCoreTest::SetUp();
        if (HasFatalFailure()) return;
        view = frame_->topHalf->AllViews()[0]->view;
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(apptest::LoadFiveParticleFile(*core_, dir, saved));
        ASSERT_EQ(core_->dataSequences->Current()->Slot(0).Snapshot->Count, 5);

        core_->drawOptions->Classify.value = 0;
        core_->drawOptions->SortOrder.value = 0;
        frame_->preferences->useFbo.value = 0;  // Direct Display Mode: the window is the picture
        view->canvasSettings.ShowItems.value = false;
        view->canvasSettings.ShowGrid.value = false;
        view->canvasSettings.ShowNavigator.value = false;
        view->canvasSettings.ShowMessage.value = false;
        for (ColorCurve_cls* curve : {TheCanvasSettings->OutColor.get(), TheCanvasSettings->BGColor.get()}) {
            savedColours.push_back(tv3test::SwapColour(
                curve->ConstantColor, {kBackground[0] / 255.0f, kBackground[1] / 255.0f, kBackground[2] / 255.0f, 1}));
        }
        view->SetViewDirection(VIEW_FREE, PROJECTION_ORTHOGRAPHIC);
        // A last path in the test's folder, so the dialog opens there.
        lastPath = dir.File("start.png");
        view->lastImagePath = &lastPath;
        multiThread = TheImageSaveSettings().ImageMultiThrad.value;
        TheImageSaveSettings().ImageMultiThrad.value = 0;
        FileDialogEX::Create(frame_);
        GLAttribute_cls& a = Attribute();
        tv3test::SwapColour(a.Curve(CURVE_COLOR).ConstantColor, {1.0f, 0.8f, 0.0f, 1.0f});
        a.PointSize.value = 7;
        // A first frame with a cancelled save: the view's first paint and the shared file
        // dialog's first showing (which names no file yet) go their own ways.
        widgettest::ModalAnswer cancel([](wxDialog*) { return wxID_CANCEL; });
        view->saveImageRequest = true;
        const int before = view->paintCounter;
        view->Redraw(true);
        widgettest::PumpUntil([&] { return view->paintCounter > before && !view->saveImageRequest; });
        widgettest::PumpEvents();
    }
    void TearDown() override {
        std::size_t k = 0;
        for (ColorCurve_cls* curve : {TheCanvasSettings->OutColor.get(), TheCanvasSettings->BGColor.get()}) {
            if (k < savedColours.size()) tv3test::SwapColour(curve->ConstantColor, savedColours[k]);
            ++k;
        }
        view->canvasSettings.ShowMessage.value = true;
        view->SetViewDirection(VIEW_FREE, PROJECTION_PERSPECTIVE);
        TheImageSaveSettings().imageRing.WaitAll();
        TheImageSaveSettings().ImageMultiThrad.value = multiThread;
        view->lastImagePath = nullptr;
        frame_->preferences->useFbo.value = 1;
        core_->drawOptions->Classify.value = 1;
        core_->CloseParticleData();
        core_->dataLoader->Working = saved;
        while (CanUndoCommand()) UndoCommand();
        ResetEditHistory();
    }

    GLAttribute_cls& Attribute() { return (*core_->renderAttributes)[0]; }

    // View 0's window after a paint of a rebuilt frame.
    wxImage PaintAndCapture() {
        FrameRebuildPending = true;
        const int before = view->paintCounter;
        view->Redraw(true);
        widgettest::PumpUntil([&] { return view->paintCounter > before; });
        widgettest::PumpEvents();
        return tv3test::CaptureWindow(view);
    }

    // Loads the file with the loader's grammar; its first snapshot once read, or null.
    const SnapData_cls* Load(const std::string& file) {
        core_->dataLoader->CopyToWorkingSettings();
        core_->LoadParticleData(file);
        DataSequenceList_cls* store = core_->dataSequences;
        const bool ready = widgettest::PumpUntil([&] {
            store->Current()->PrepareSnap(0, 0.0, false, true);
            return store->IsSnapReady(0, 0.0, false);
        });
        EXPECT_TRUE(ready) << file;
        return ready ? store->Current()->Slot(0).Snapshot.get() : nullptr;
    }

    // Paints view 0 with a still-image request and returns the decoded file.
    wxImage SaveStill(const std::string& name) {
        const std::string path = dir.File(name);
        widgettest::ModalAnswer dialog([&](wxDialog* shown) {
            if (auto* files = dynamic_cast<wxFileDialog*>(shown)) files->SetPath(wxString::FromUTF8(path));
            return wxID_OK;
        });
        FrameRebuildPending = true;
        view->saveImageRequest = true;
        const int before = view->paintCounter;
        view->Redraw(true);
        widgettest::PumpUntil([&] { return view->paintCounter > before && !view->saveImageRequest; });
        TheImageSaveSettings().imageRing.WaitAll();
        wxImage image;
        EXPECT_EQ(dialog.calls, 1) << name;
        EXPECT_TRUE(image.LoadFile(wxString::FromUTF8(path))) << name << " last " << lastPath;
        return image;
    }
    // The window pixel (y downward) of a particle through the camera the view drew with.
    static std::array<int, 2> Project(const std::array<float, 3>& p, int height) {
        double x = 0, y = 0, z = 0;
        gluProject(p[0], p[1], p[2], TheManipulatorState.modelview, TheManipulatorState.projection,
                   TheManipulatorState.viewport, &x, &y, &z);
        return {static_cast<int>(x), height - 1 - static_cast<int>(y)};
    }
    static bool IsBackground(const wxImage& image, int x, int y) {
        return std::abs(image.GetRed(x, y) - kBackground[0]) <= 2 &&
               std::abs(image.GetGreen(x, y) - kBackground[1]) <= 2 &&
               std::abs(image.GetBlue(x, y) - kBackground[2]) <= 2;
    }
    // Every centre drawn (in the colour, when given) and the corner left as background.
    void ExpectParticles(const wxImage& image, const char* what, const unsigned char* colour) {
        ASSERT_TRUE(image.IsOk()) << what;
        EXPECT_TRUE(IsBackground(image, 2, 2)) << what;
        for (const auto& p : kFiveParticles) {
            const std::array<int, 2> at = Project(p, image.GetHeight());
            ASSERT_TRUE(at[0] > 0 && at[0] < image.GetWidth() && at[1] > 0 && at[1] < image.GetHeight()) << what;
            EXPECT_FALSE(IsBackground(image, at[0], at[1])) << what << " at " << at[0] << "," << at[1];
            if (colour != nullptr) {
                EXPECT_NEAR(image.GetRed(at[0], at[1]), colour[0], 3) << what;
                EXPECT_NEAR(image.GetGreen(at[0], at[1]), colour[1], 3) << what;
                EXPECT_NEAR(image.GetBlue(at[0], at[1]), colour[2], 3) << what;
            }
        }
    }
    void ExpectNothing(const wxImage& image, const char* what) {
        ASSERT_TRUE(image.IsOk()) << what;
        for (const auto& p : kFiveParticles) {
            const std::array<int, 2> at = Project(p, image.GetHeight());
            EXPECT_TRUE(IsBackground(image, at[0], at[1])) << what;
        }
    }

    // A grid of `count` particles drawn as large points of a colour each, sent one by one:
    // a draw of seconds on a software rasteriser, reporting every 100,000 points.
    bool LoadLongPointDraw(std::int32_t count) {
        const std::string file = dir.File("large.bin");
        if (!apptest::WritePointGrid(file, count)) return false;
        const SnapData_cls* snapshot = Load(file);
        if (snapshot == nullptr || snapshot->Count != count) return false;
        GLAttribute_cls& a = Attribute();
        a.DrawType.value = DRAW_POINT;
        a.PointSize.value = 16;
        a.AlphaType.value = 1;
        return true;
    }

    // What the status bar showed on the screen at a poll of a draw: the view's paints
    // finished before, the phase text, the gauge and the bar's pixels.
    struct StatusSeen {
        int paint;
        wxString text;
        int gauge;
        wxImage screen;
    };
    // Installs hooks that record the status bar at each poll after its refresh, until
    // StopRecordingStatus.
    void RecordStatus(std::vector<StatusSeen>& seen) {
        savedHooks = SetLongTaskAbortHooks({});
        LongTaskAbortHooks recording = savedHooks;
        wxStatusBar* bar = frame_->GetStatusBar();
        recording.refreshStatus = [this, bar, &seen] {
            savedHooks.refreshStatus();
            seen.push_back({view->paintCounter, bar->GetStatusText(2), frame_->gauge1->GetValue(),
                            tv3test::CaptureWindow(bar)});
        };
        SetLongTaskAbortHooks(recording);
    }
    void StopRecordingStatus() { SetLongTaskAbortHooks(savedHooks); }

    MainGLCanvas_cls* view = nullptr;
    LongTaskAbortHooks savedHooks;  // the frame's own, while a test records the status
    tv3test::TempDir dir;
    LoaderWorkingSettings saved;
    std::string lastPath = "None";
    std::uint32_t multiThread = 1;
    std::vector<std::array<float, 4>> savedColours;
};

TEST_F(ParticleDrawAppTest, EachDrawTypeAtTheProjectedCentres) {
    const unsigned char yellow[3] = {255, 204, 0};
    GLAttribute_cls& a = Attribute();
    // Points of PointSize= pixels: "Constant (unity)" (with "Use Data" each point program
    // draws PointSize= times the particle's radius).
    a.RadiusType.value = 1;
    for (const std::uint32_t shader : {0u, 1u, 2u}) {
        a.DrawType.value = DRAW_POINT;
        a.texture.PointShader.value = shader;
        const std::string name = "point" + std::to_string(shader) + ".png";
        ExpectParticles(SaveStill(name), name.c_str(), yellow);
    }
    a.texture.PointShader.value = 0;
    a.RadiusType.value = 0;
    a.RadiusFactor.value = 1.0f;
    for (const std::uint32_t quality : {0u, 1u}) {
        a.DrawType.value = DRAW_BILLBOARD;
        a.DrawQuality.value = quality;
        ExpectParticles(SaveStill("bill" + std::to_string(quality) + ".png"), "billboard", nullptr);
    }
    a.DrawQuality.value = 0;
    a.DrawType.value = DRAW_SPHERE;
    ExpectParticles(SaveStill("sphere.png"), "sphere", nullptr);
    a.DrawType.value = DRAW_PSEUDO_SPHERE;
    ExpectParticles(SaveStill("pseudo.png"), "pseudo sphere", nullptr);
    a.DrawType.value = DRAW_HIDE;
    ExpectNothing(SaveStill("hide.png"), "hide");
    a.DrawType.value = DRAW_OBJECT;
    ExpectNothing(SaveStill("object.png"), "object without an Object filter");
    a.DrawType.value = DRAW_POINT;
    a.texture.CastShadow.value = 3;
    ExpectNothing(SaveStill("shadowonly.png"), "shadow only");
    a.texture.CastShadow.value = 0;
    EXPECT_EQ(lastPath, dir.File("shadowonly.png"));
}

// Each painted frame with shaders on gives the programs their samplers and the texture
// alpha preference.
TEST_F(ParticleDrawAppTest, EachPaintSendsTheSamplerUniforms) {
    Preference_cls& prefs = *frame_->preferences;
    const int useShader = prefs.useShader.value;
    const std::uint32_t textureAlpha = prefs.useTextureAlpha.value;
    prefs.useShader.value = 1;
    auto paintAndRead = [&](std::uint32_t alpha) {
        prefs.useTextureAlpha.value = alpha;
        for (int i = 0; i < 2; ++i) {
            const int before = view->paintCounter;
            view->Redraw(true);
            widgettest::PumpUntil([&] { return view->paintCounter > before; });
        }
        EXPECT_TRUE(SharedGLContext && SharedGLContext->SetCurrent(*view));
        const ShaderProgramSlot& gouraud = *TheShaderCtrl->Program(SHADER_GOURAUD);
        GLint value = -1;
        SharedGL20EntryPoints().GetUniformiv(gouraud.record.program, gouraud.Location(ShaderUniform::useTexAlpha),
                                              &value);
        return value;
    };
    ASSERT_TRUE(TheShaderCtrl && TheShaderCtrl->registered);
    EXPECT_EQ(paintAndRead(1), 1);
    EXPECT_EQ(paintAndRead(0), 0);
    prefs.useShader.value = useShader;
    prefs.useTextureAlpha.value = textureAlpha;
}

TEST_F(ParticleDrawAppTest, ClassificationExpressionReadsTableCAndDrawsTwoColours) {
    // The five particles again, now with value1 0, 1, 0, 1, 0.
    const std::array<float, 5> value1 = {0, 1, 0, 1, 0};
    std::string bytes;
    tv3test::AppendBytes(bytes, 0.0f);
    tv3test::AppendBytes(bytes, static_cast<std::int32_t>(kFiveParticles.size()));
    for (std::size_t k = 0; k < kFiveParticles.size(); ++k) {
        for (const float v : kFiveParticles[k]) tv3test::AppendBytes(bytes, v);
        tv3test::AppendBytes(bytes, 0.04f);
        tv3test::AppendBytes(bytes, value1[k]);
    }
    const std::string file = dir.File("five-value1.bin");
    ASSERT_TRUE(tv3test::WriteAll(file, bytes));
    DataLoader_cls* loader = core_->dataLoader;
    loader->BodyCodes.count = 3;
    loader->BodyCodes.values[2] = GRAMMAR_ITEM_VALUE1;
    const SnapData_cls* snapshot = Load(file);
    ASSERT_NE(snapshot, nullptr);
    ASSERT_NE(snapshot->Value1, nullptr);

    GLAttribute_cls& second = (*core_->renderAttributes)[1];
    const std::array<float, 4> secondColour = {second.Curve(CURVE_COLOR).ConstantColor.values[0],
                                               second.Curve(CURVE_COLOR).ConstantColor.values[1],
                                               second.Curve(CURVE_COLOR).ConstantColor.values[2],
                                               second.Curve(CURVE_COLOR).ConstantColor.values[3]};
    const auto secondSize = second.PointSize.value;
    second.Curve(CURVE_COLOR).ConstantColor.values[0] = 0.0f;
    second.Curve(CURVE_COLOR).ConstantColor.values[1] = 0.4f;
    second.Curve(CURVE_COLOR).ConstantColor.values[2] = 1.0f;
    second.Curve(CURVE_COLOR).ConstantColor.values[3] = 1.0f;
    second.PointSize.value = 7;
    const std::string savedExpression = core_->drawOptions->ClassifyExpression.valueText;
    core_->drawOptions->ClassifyExpression.valueText = "return C.GetDataValue1(index) > 0.5 and 1 or 0";
    core_->drawOptions->Classify.value = 2;

    const wxImage image = SaveStill("classified.png");
    core_->drawOptions->ClassifyExpression.valueText = savedExpression;
    for (int c = 0; c < 4; ++c) second.Curve(CURVE_COLOR).ConstantColor.values[c] = secondColour[static_cast<std::size_t>(c)];
    second.PointSize.value = secondSize;

    ASSERT_TRUE(image.IsOk());
    const unsigned char first[3] = {255, 204, 0};
    const unsigned char other[3] = {0, 102, 255};
    for (std::size_t k = 0; k < kFiveParticles.size(); ++k) {
        const std::array<int, 2> at = Project(kFiveParticles[k], image.GetHeight());
        const unsigned char* colour = value1[k] > 0.5f ? other : first;
        EXPECT_NEAR(image.GetRed(at[0], at[1]), colour[0], 3) << k;
        EXPECT_NEAR(image.GetGreen(at[0], at[1]), colour[1], 3) << k;
        EXPECT_NEAR(image.GetBlue(at[0], at[1]), colour[2], 3) << k;
    }
}

// A classification that reads a Lua table draws the table's new values as soon as the
// "Tables for Lua" dialog changed them: a file chosen with "..", the file edited, the row
// cleared. No time step, no forced paint.
TEST_F(ParticleDrawAppTest, ATableChangedInItsDialogReclassifiesAtOnce) {
    GLAttribute_cls& second = (*core_->renderAttributes)[1];
    const std::array<float, 4> secondColour =
        tv3test::SwapColour(second.Curve(CURVE_COLOR).ConstantColor, {0.0f, 0.4f, 1.0f, 1.0f});
    const auto secondSize = second.PointSize.value;
    second.PointSize.value = 7;
    const std::string savedExpression = core_->drawOptions->ClassifyExpression.valueText;
    core_->drawOptions->ClassifyExpression.valueText = "return C.GetTableValue(0, 0)";
    core_->drawOptions->Classify.value = 2;
    const std::string tableFile = dir.File("classes.txt");
    ASSERT_TRUE(tv3test::WriteAll(tableFile, "1\n"));
    wxString editedText;
    widgettest::ModalAnswer modal([&](wxDialog* shown) {
        if (auto* files = dynamic_cast<wxFileDialog*>(shown)) {
            // The toolkit's open dialog selects a file once it has read the file's folder.
            const wxString path = wxString::FromUTF8(tableFile);
            files->SetPath(path);
            widgettest::PumpUntil([&] { return files->GetPath() == path; });
        }
        if (auto* editor = dynamic_cast<TextEntryDialogEX_cls*>(shown)) editor->Editor()->SetValue(editedText);
        return wxID_OK;
    });
    // The dialog's buttons as the user presses them; the dialog itself stays hidden, off
    // the view's pixels.
    ASSERT_NE(core_->luaTableDialog->EnsureDialog(), nullptr);
    LuaTableGUI_cls& tables = *core_->luaTableDialog->Gui();
    auto press = [&tables](int item) {
        wxWindow* button = tables.form->Item(item).GetControl();
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    };
    const LuaTableGUI_cls::Row& row = tables.rows[0];
    const unsigned char first[3] = {255, 204, 0};
    const unsigned char other[3] = {0, 102, 255};
    ExpectParticles(PaintAndCapture(), "no table", first);
    const struct {
        const char* what;
        int button;
        const char* edited;
        const unsigned char* colour;
    } steps[] = {
        {"file chosen", row.browse, "", other},
        {"file edited", row.edit, "0", first},
        {"edited back", row.edit, "1", other},
        {"row cleared", row.clear, "", first},
    };
    for (const auto& step : steps) {
        editedText = step.edited;
        const int paints = view->paintCounter;
        press(step.button);
        ExpectParticles(ViewAfterEdit(view, paints), step.what, step.colour);
    }

    core_->luaTables->LuaTable[0].valueText = "None";
    ReloadLuaTables(*core_->luaTables, false);
    core_->drawOptions->ClassifyExpression.valueText = savedExpression;
    tv3test::SwapColour(second.Curve(CURVE_COLOR).ConstantColor, secondColour);
    second.PointSize.value = secondSize;
}

TEST_F(ParticleDrawAppTest, EachShadowPassTellsTheDrawerItsLight) {
    LightSRCCtrl_cls& lights = *core_->lightSources;
    const int savedCount = lights.LightNumber.value;
    std::vector<std::array<bool, 2>> savedFlags;
    for (LightSRC_cls* light : lights.lights) savedFlags.push_back({light->Enable.value, light->CastShadow.value});
    const auto setLight = [&](int slot, bool enable, bool castShadow) {
        lights.lights[static_cast<std::size_t>(slot)]->Enable.value = enable;
        lights.lights[static_cast<std::size_t>(slot)]->CastShadow.value = castShadow;
    };
    lights.LightNumber.value = 3;
    setLight(0, true, false);
    setLight(1, true, true);
    setLight(2, true, true);
    TheShadowSettings().ShadowType.value = 1;

    ParticleDrawer_cls* drawer = core_->renderAttributes->Drawer();
    ASSERT_NE(drawer, nullptr);
    std::vector<int> sent, received;
    const std::function<void(const ParticlePassCall&)> program = DrawParticlePass;
    ASSERT_TRUE(program);
    DrawParticlePass = [&](const ParticlePassCall& call) {
        program(call);
        if (!call.shadowPass) return;
        sent.push_back(call.shadowLightIndex);
        received.push_back(drawer->shadowLightIndex);
    };
    // The scene passes of a face, on the view's context after its first frame (SetUp).
    ASSERT_TRUE(SharedGLContext && SharedGLContext->SetCurrent(*view));
    // The face pass casts from the first shining shadow caster, not from light 0.
    setLight(1, false, true);
    view->DrawDataAndItems(0, 1, 0);
    EXPECT_EQ(sent, std::vector<int>{2});
    // With two casters: the face pass from the first, each per-light pass from its own.
    setLight(1, true, true);
    sent.clear();
    received.clear();
    view->DrawDataAndItems(0, 2, 0);
    view->DrawDataAndItemsForLight(0, 0, 1);
    view->DrawDataAndItemsForLight(0, 0, 2);
    EXPECT_EQ(sent, (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(received, sent);
    SingleLightPass = false;

    DrawParticlePass = program;
    TheShadowSettings().ShadowType.value = 0;
    lights.LightNumber.value = savedCount;
    for (std::size_t i = 0; i < savedFlags.size(); ++i) setLight(static_cast<int>(i), savedFlags[i][0], savedFlags[i][1]);
}

// The status bar names the pass each particle draw belongs to with stencil shadows: the lit
// scene "Drawing ", the shadow volumes "Shadow ", the shadowed scene drawn again
// "Drawing LH"; the per-light pass the same.
TEST_F(ParticleDrawAppTest, TheStatusBarNamesEachShadowPass) {
    const apptest::StencilShadowLight shadows(*core_->lightSources);
    std::vector<std::string> phases;
    const std::function<void(const ParticlePassCall&)> program = DrawParticlePass;
    DrawParticlePass = [&](const ParticlePassCall& call) {
        program(call);
        phases.push_back(statusbar::PhaseText(RenderProgress.phase.load(), 0, 0, 1, 1, 0, BlurSampleProgress{}));
    };
    ASSERT_TRUE(SharedGLContext && SharedGLContext->SetCurrent(*view));
    view->DrawDataAndItems(0, 1, 0);
    EXPECT_EQ(phases, (std::vector<std::string>{"Drawing 0%", "Shadow 0%", "Drawing LH0%"}));
    phases.clear();
    view->DrawDataAndItemsForLight(0, 0, 0);
    EXPECT_EQ(phases, (std::vector<std::string>{"Drawing 0%", "Shadow 0%", "Drawing LH0%"}));
    SingleLightPass = false;
    // The next frame's first draw is a plain one again.
    phases.clear();
    TheShadowSettings().ShadowType.value = 0;
    view->DrawDataAndItems(0, 0, 0);
    EXPECT_EQ(phases, std::vector<std::string>{"Drawing 0%"});

    DrawParticlePass = program;
    RenderProgress.phase = 0;
}

// A long draw shows its progress in the status bar as it goes, and the bar is repainted
// on the screen meanwhile (the paint keeps the event loop from running); the frame ends
// with the idle text and a full gauge.
TEST_F(ParticleDrawAppTest, ALongDrawShowsItsProgressInTheStatusBarAsItGoes) {
    ASSERT_TRUE(LoadLongPointDraw(3000000));
    GLAttribute_cls& a = Attribute();
    const std::uint32_t displayList = frame_->preferences->useDisplayList.value;
    frame_->preferences->useDisplayList.value = 0;

    wxStatusBar* bar = frame_->GetStatusBar();
    std::vector<StatusSeen> seen;
    RecordStatus(seen);
    const bool autoAbort = AutoAbortEnabled;
    AutoAbortEnabled = false;
    frame_->UpdateStatusBar();
    widgettest::PumpEvents();
    const wxImage idle = tv3test::CaptureWindow(bar);
    PaintAndCapture();
    StopRecordingStatus();
    AutoAbortEnabled = autoAbort;

    frame_->preferences->useDisplayList.value = displayList;
    a.AlphaType.value = 0;
    ASSERT_FALSE(seen.empty()) << "progress reports during the draw";
    // The gauge's fill as the screen showed it: the share of its middle row in the colour
    // the idle, full gauge shows at its middle.
    const wxRect gauge = frame_->gauge1->GetRect();
    const int row = gauge.y + gauge.height / 2;
    ASSERT_TRUE(idle.IsOk() && gauge.width > 20 && row < idle.GetHeight());
    const int fillColour[3] = {idle.GetRed(gauge.x + gauge.width / 2, row),
                               idle.GetGreen(gauge.x + gauge.width / 2, row),
                               idle.GetBlue(gauge.x + gauge.width / 2, row)};
    const auto filledPercent = [&](const wxImage& screen) {
        int filled = 0;
        for (int x = gauge.x; x < gauge.x + gauge.width; ++x) {
            const int channel[3] = {screen.GetRed(x, row), screen.GetGreen(x, row), screen.GetBlue(x, row)};
            bool same = true;
            for (int c = 0; c < 3; ++c) same = same && std::abs(channel[c] - fillColour[c]) <= 24;
            filled += same;
        }
        return 100 * filled / gauge.width;
    };
    EXPECT_GE(filledPercent(idle), 90) << "the idle gauge is full";
    // Each report of a draw a step further than the one before (the rebuilt frame may be
    // painted more than once).
    int previous = -1;
    int paint = seen.front().paint;
    for (const StatusSeen& s : seen) {
        long percent = -1;
        ASSERT_TRUE(s.text.StartsWith("Drawing ") && s.text.EndsWith("%")) << s.text;
        ASSERT_TRUE(s.text.Mid(8, s.text.length() - 9).ToLong(&percent)) << s.text;
        if (s.paint != paint) previous = -1;
        paint = s.paint;
        EXPECT_GT(percent, previous) << s.text;
        EXPECT_LT(percent, 100) << s.text;
        EXPECT_EQ(s.gauge, percent) << s.text;
        previous = static_cast<int>(percent);
        // What the screen showed then: the bar repainted with this text.
        ASSERT_TRUE(s.screen.IsOk() && idle.IsOk());
        EXPECT_FALSE(SamePixels(s.screen, idle)) << s.text;
        EXPECT_NEAR(filledPercent(s.screen), percent, 8) << "the gauge drawn beside " << s.text;
    }
    // The frame ends at the idle text, the gauge full.
    EXPECT_EQ(bar->GetStatusText(2), "");
    EXPECT_EQ(frame_->gauge1->GetValue(), 100);
}

// A long fisheye draw chosen from the view's projection list, with the mouse as a user
// does: the list closes over the view, and the toolkit's repaint of the window it uncovers
// would paint the view within it, where the status bar cannot be repainted. The draw shows
// its progress on the screen from its first frame on.
TEST_F(ParticleDrawAppTest, AProjectionPickedFromTheListShowsTheFirstDrawsProgress) {
    ASSERT_TRUE(LoadLongPointDraw(3000000));
    GLAttribute_cls& a = Attribute();
    const std::uint32_t displayList = frame_->preferences->useDisplayList.value;
    frame_->preferences->useDisplayList.value = 0;
    frame_->preferences->useFbo.value = 1;  // the faces of a non-planar view
    const std::uint32_t faceEdge = TheCanvasSettings->FBOBufferSize.value;
    const std::uint32_t fisheyeEdge = TheCanvasSettings->FBOBufferFishEye.value;
    TheCanvasSettings->FBOBufferSize.value = 1;
    TheCanvasSettings->FBOBufferFishEye.value = 0;
    const bool autoAbort = AutoAbortEnabled;
    AutoAbortEnabled = false;
    PaintAndCapture();  // the view as the list will uncover it

    wxStatusBar* bar = frame_->GetStatusBar();
    frame_->UpdateStatusBar();
    widgettest::PumpEvents();
    const wxImage idle = tv3test::CaptureWindow(bar);
    std::vector<StatusSeen> seen;
    RecordStatus(seen);

    wxComboBox* choice = frame_->topHalf->AllViews()[0]->projectionChoice;
    const wxRect list = choice->GetScreenRect();
    ASSERT_EQ(choice->GetValue(), "Orthographic");
    const int before = view->paintCounter;
    std::thread user([&] {
        const auto xdotool = [](const std::string& arguments) {
            EXPECT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
        };
        // Its arrow opens the list over the view; Fisheye follows Orthographic.
        xdotool("mousemove " + std::to_string(list.GetRight() - 6) + " " + std::to_string(list.y + list.height / 2) +
                " click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        xdotool("key Down");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        xdotool("key Return");
    });
    widgettest::PumpUntil([&] { return view->paintCounter > before; }, std::chrono::seconds(60));
    user.join();
    widgettest::PumpEvents();
    StopRecordingStatus();
    AutoAbortEnabled = autoAbort;

    EXPECT_EQ(view->canvasSettings.GLGeometry.value, PROJECTION_FISHEYE);
    int polls = 0, shown = 0;
    for (const StatusSeen& s : seen) {
        if (s.paint != before) continue;  // a later frame
        ++polls;
        ASSERT_TRUE(s.screen.IsOk());
        if (!SamePixels(s.screen, idle)) ++shown;
    }
    EXPECT_GT(polls, 1) << "the first fisheye frame polled as it drew";
    EXPECT_GE(shown, polls - 1) << "the status bar on the screen showed the draw going on";

    TheCanvasSettings->FBOBufferSize.value = faceEdge;
    TheCanvasSettings->FBOBufferFishEye.value = fisheyeEdge;
    frame_->preferences->useDisplayList.value = displayList;
    a.AlphaType.value = 0;
}

// A light's own pass of the stencil shadows still lights the Object list's meshes when the
// data is hidden; with no Object filter and no data it draws nothing.
TEST_F(ParticleDrawAppTest, APerLightPassDrawsTheObjectFiltersWhileTheDataIsHidden) {
    LightSRCCtrl_cls& lights = *core_->lightSources;
    LightSRC_cls& light = *lights.lights[0];
    const bool savedEnable = light.Enable.value;
    light.Enable.value = true;
    TheShadowSettings().ShadowType.value = 1;
    view->canvasSettings.ShowData.value = false;
    const wxSize size = view->GetClientSize();
    // The light's pass into the back buffer, looking at the origin along -z.
    const auto centreAfterPass = [&] {
        EXPECT_TRUE(SharedGLContext && SharedGLContext->SetCurrent(*view));
        glViewport(0, 0, size.x, size.y);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-4, 4, -4, 4, -20, 20);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        view->DrawDataAndItemsForLight(0, 0, 0);
        SingleLightPass = false;
        unsigned char pixel[4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(size.x / 2, size.y / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return std::array<int, 3>{pixel[0], pixel[1], pixel[2]};
    };
    EXPECT_EQ(centreAfterPass(), (std::array<int, 3>{0, 0, 0})) << "nothing to light";

    frame_->AddFilter(1, FILTER_OBJECT);  // a cube at the origin
    Pump();
    const std::array<int, 3> cube = centreAfterPass();
    EXPECT_GT(cube[0] + cube[1] + cube[2], 30) << cube[0] << " " << cube[1] << " " << cube[2];

    core_->filterLists[1]->DeleteAll();
    Pump();
    view->canvasSettings.ShowData.value = true;
    TheShadowSettings().ShadowType.value = 0;
    light.Enable.value = savedEnable;
}

// Each edit of an attribute page reaches the picture at once: the page's command carries
// the refresh the views need, with no time step and no paint asked for by the test. The
// picture it leaves is the one a full rebuild draws.
TEST_F(ParticleDrawAppTest, EachAttributePageEditRedrawsTheViewAtOnce) {
    GLAttributeGUI_cls& page = *frame_->topHalf->attribPages[0];
    MultiInputPanel_cls& form = *page.form;
    GLAttribute_cls& a = Attribute();
    struct Case {
        const char* what;
        std::function<void()> modes;
        void* variable;
        bool slider;
        const char* value;
    };
    // The modes a case is shown in: draw type, radius and alpha types, and sizes that
    // make the edited setting visible.
    auto modes = [&](std::uint32_t drawType, std::uint32_t radiusType = 0, std::uint32_t alphaType = 0,
                     int pointSize = 7, float radiusFactor = 1.0f) {
        return [&a, drawType, radiusType, alphaType, pointSize, radiusFactor] {
            a.DrawType.value = drawType;
            a.RadiusType.value = radiusType;
            a.AlphaType.value = alphaType;
            a.PointSize.value = pointSize;
            a.RadiusFactor.value = radiusFactor;
        };
    };
    const Case cases[] = {
        {"draw type", modes(DRAW_POINT), &a.DrawType.value, false, "1"},
        {"point size", modes(DRAW_POINT), &a.PointSize.value, false, "20"},
        {"point size slider", modes(DRAW_POINT), &a.PointSize.value, true, "30"},
        {"point shader", modes(DRAW_POINT, 0, 0, 30), &a.texture.PointShader.value, false, "2"},
        {"blend type", modes(DRAW_POINT), &a.BlendType.value, false, "1"},
        {"alpha type", modes(DRAW_POINT), &a.AlphaType.value, false, "1"},
        {"alpha factor", modes(DRAW_POINT), &a.AlphaFactor.value, false, "0.3"},
        {"alpha factor slider", modes(DRAW_POINT), &a.AlphaFactor.value, true, "40"},
        {"alpha base", modes(DRAW_POINT, 0, 1), &a.AlphaDependBase.value, false, "0.01"},
        {"alpha max", modes(DRAW_POINT, 0, 1), &a.AlphaMax.value, false, "0.2"},
        {"radius type", modes(DRAW_BILLBOARD), &a.RadiusType.value, false, "1"},
        {"radius factor", modes(DRAW_BILLBOARD), &a.RadiusFactor.value, false, "3"},
        {"constant radius factor", modes(DRAW_BILLBOARD, 1), &a.RadiusFactorForConst.value, false, "0.1"},
        {"draw quality", modes(DRAW_SPHERE, 0, 0, 7, 4.0f), &a.DrawQuality.value, false, "2"},
        {"object blend type", modes(DRAW_SPHERE), &a.BlendTypeObj.value, false, "1"},
        {"object alpha factor", modes(DRAW_SPHERE), &a.AlphaFactorObj.value, false, "0.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The attribute as the test starts each case; the page follows it.
        a.texture.PointShader.value = 0;
        a.texture.GasShader.value = 0;
        a.texture.ShaderType.value = 0;
        a.BlendType.value = a.BlendTypeObj.value = 0;
        a.AlphaFactor.value = a.AlphaFactorObj.value = 1.0f;
        a.AlphaDependBase.value = 0.02f;
        a.AlphaMax.value = 1.0f;
        a.RadiusFactorForConst.value = 1.0f;
        a.DrawQuality.value = 0;
        c.modes();
        page.UpdateRows();
        page.RefreshForm();
        const wxImage before = PaintAndCapture();
        const int item = ItemOf(form, c.variable, c.slider);
        ASSERT_GE(item, 0);
        ASSERT_TRUE(form.Item(item).control && form.Item(item).control->IsShown());
        const int paints = view->paintCounter;
        EditItem(form, item, c.value);
        const wxImage after = ViewAfterEdit(view, paints);
        EXPECT_FALSE(SamePixels(before, after)) << "the picture did not change";
        EXPECT_TRUE(SamePixels(after, PaintAndCapture())) << "a full rebuild draws another picture";
    }
}

// A colour-curve template chosen in the editor recolours the particles at once: the
// editor opened from the attribute page's "Color" swatch with a click past its on/off
// icon, then each template clicked in turn, each leaving the colours a rebuild draws.
// The particles' centres are compared: the editor stands below them, over the view.
TEST_F(ParticleDrawAppTest, EachColourCurveTemplateRecoloursTheViewAtOnce) {
    formtest::InputLock inputLock;
    ColorCurve_cls& curve = Attribute().Curve(CURVE_COLOR);
    curve.UseColorCurve.value = true;
    curve.DependType.value = 3;  // Position(X): the five particles take five places on the curve
    curve.ScalingMin.value = -0.7f;
    curve.ScalingMax.value = 0.7f;
    frame_->topHalf->attribNotebook->SetSelection(0);
    frame_->Raise();
    ColorCurveBtn_cls* swatch = frame_->topHalf->attribPages[0]->curveButtons[CURVE_COLOR];
    ASSERT_TRUE(widgettest::PumpUntil([&] { return swatch->IsShownOnScreen(); }));
    const auto centres = [](const wxImage& image) {
        std::vector<int> colours;
        for (const auto& p : kFiveParticles) {
            const std::array<int, 2> at = Project(p, image.GetHeight());
            for (int c = 0; c < 3; ++c) colours.push_back(image.GetData()[(at[1] * image.GetWidth() + at[0]) * 3 + c]);
        }
        return colours;
    };
    std::vector<int> previous = centres(PaintAndCapture());

    formtest::ClickAt(swatch->ClientToScreen(wxPoint(swatch->GetSize().x - 10, swatch->GetSize().y / 2)));
    ColorCurveEditorState& editor = *core_->colorCurveEditor;
    ASSERT_TRUE(widgettest::PumpUntil([&] { return editor.target == &curve && editor.page != nullptr; }));
    auto* page = dynamic_cast<ColorCurvePanel_cls*>(editor.page);
    ASSERT_NE(page, nullptr);
    wxWindow* dialog = wxGetTopLevelParent(page);
    dialog->Move(dialog->GetPosition().x, wxGetDisplaySize().y - dialog->GetSize().y);
    ColorCurveTemplate_cls& templates = *page->templates;
    ASSERT_TRUE(widgettest::PumpUntil([&] { return templates.swatches[0]->IsShownOnScreen(); }));
    for (int i = 0; i < ColorCurveTemplate_cls::kCount; ++i) {
        SCOPED_TRACE(templates.names[i]->GetLabel().ToStdString());
        ColorCurveBtn_cls* choice = templates.swatches[i];
        const int paints = view->paintCounter;
        formtest::ClickAt(choice->ClientToScreen(wxPoint(choice->GetSize().x / 2, choice->GetSize().y / 2)));
        const std::vector<int> after = centres(ViewAfterEdit(view, paints));
        EXPECT_NE(previous, after) << "the colours did not change";
        EXPECT_EQ(after, centres(PaintAndCapture())) << "a full rebuild draws other colours";
        previous = after;
    }
    dialog->Hide();
    curve.UseColorCurve.value = false;
    curve.DependType.value = 0;
    curve.ScalingMin.value = 0.0f;
    curve.ScalingMax.value = 1.0f;
}

// A filter's first control edited on its page redraws the views at once as well (the kinds
// whose first control changes what this scene shows).
TEST_F(ParticleDrawAppTest, AFiltersFirstControlRedrawsTheViewAtOnce) {
    struct Case {
        int kind;
        // The item of the kind's first control that changes the picture, and its new value.
        std::function<void*(FilterData_cls&)> variable;
        const char* value;
    };
    const Case cases[] = {
        {FILTER_BOOLEAN, [](FilterData_cls& d) -> void* { return &static_cast<FilterBooleanData_cls&>(d).OperatorType.value; }, "1"},
        {FILTER_FILTERING, [](FilterData_cls& d) -> void* { return &static_cast<FilterFilteringData_cls&>(d).FilteringType.value; }, "1"},
        {FILTER_COPY, [](FilterData_cls& d) -> void* { return &static_cast<FilterCopyData_cls&>(d).CopyArrayMax[0].value; }, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const int list = FilterListOfKind(c.kind);
        frame_->AddFilter(list, c.kind);
        FilterCtrl& filters = *core_->filterLists[list];
        FilterBase_cls& filter = *filters.At(filters.Count() - 1);
        auto* panel = dynamic_cast<FilterGUI_cls*>(filter.panel.get());
        ASSERT_NE(panel, nullptr);
        MultiInputPanel_cls& form = *panel->form;
        const wxImage before = PaintAndCapture();
        const int item = ItemOf(form, c.variable(*filter.GetData()));
        ASSERT_GE(item, 0);
        const int paints = view->paintCounter;
        EditItem(form, item, c.value);
        const wxImage after = ViewAfterEdit(view, paints);
        EXPECT_FALSE(SamePixels(before, after)) << "the picture did not change";
        EXPECT_TRUE(SamePixels(after, PaintAndCapture())) << "a full rebuild draws another picture";
        filters.DeleteAll();
        Pump();
    }
}

// The information line counts the frame's particles by type and the snapshot's, and after
// them the DownSizing= setting, the Copy filter's visible copies and the particles drawn
// times the copies.
TEST_F(ParticleDrawAppTest, TheStatusLineCountsWhatIsDrawn) {
    view->canvasSettings.ShowMessage.value = true;
    DrawOptionSettings& options = *core_->drawOptions;
    // A plain repaint: a frame built with every particle serves any downsizing.
    const auto counts = [&] {
        const int before = view->paintCounter;
        view->Redraw(true);
        widgettest::PumpUntil([&] { return view->paintCounter > before; });
        // From the snapshot's count to the paint time.
        const std::string& line = view->statusLine;
        const std::size_t start = line.find(":N=[");
        const std::size_t end = line.find("ms:");
        if (start == std::string::npos || end == std::string::npos) return line;
        return line.substr(start, line.rfind(':', end) - start);
    };
    EXPECT_EQ(counts(), ":N=[5:0:0:0:]5");
    options.DownSizing.value = 2;
    EXPECT_EQ(counts(), ":N=[5:0:0:0:]5/2=3");
    options.DownSizing.value = 1;
    const int list = FilterListOfKind(FILTER_COPY);
    frame_->AddFilter(list, FILTER_COPY);
    FilterCtrl& filters = *core_->filterLists[list];
    auto& copy = static_cast<FilterCopyData_cls&>(*filters.At(filters.Count() - 1)->GetData());
    copy.CopyArrayMax[0].value = 3;
    EXPECT_EQ(counts(), ":N=[5:0:0:0:]5*3=15");
    options.DownSizing.value = 2;
    EXPECT_EQ(counts(), ":N=[5:0:0:0:]5/2*3=9");
    options.DownSizing.value = 1;
    filters.DeleteAll();
    Pump();
    view->canvasSettings.ShowMessage.value = false;
}

// A classification that never ends freezes the paint until Abort is clicked: one real
// click, its press and release between two polls of the button, stops it, and counts as
// one abort once the event loop has run its click too. The repaints of the same frame after
// it do not start it again (the view's message line says why); stepping a frame with the
// play control's button, or another text, runs it again. The project can be saved
// meanwhile. Should a click be missed, the test presses Abort itself after 6 s and fails.
TEST_F(ParticleDrawAppTest, AClickOnAbortStopsALoopingClassificationUntilANewFrame) {
    wxWindow* abortButton = frame_->playControl->abortButton;
    ASSERT_TRUE(abortButton->IsShownOnScreen());
    const auto clickOn = [](wxWindow* button) {
        const wxRect rect = button->GetScreenRect();
        return "xdotool mousemove " + std::to_string(rect.x + rect.width / 2) + " " +
               std::to_string(rect.y + rect.height / 2) + " mousedown 1 mouseup 1";
    };
    const std::string click = clickOn(abortButton);
    view->canvasSettings.ShowMessage.value = true;
    DrawOptionSettings& options = *core_->drawOptions;
    const std::string savedExpression = options.ClassifyExpression.valueText;
    options.Classify.value = 2;
    options.ClassifyExpression.valueText = "while true do end return 1";

    // Starts a paint with `start` (a plain rebuild of the frame by default), with a click on
    // Abort after `clickAfterMs` (none when negative); true when the paint ended before the
    // rescue.
    const auto rebuild = [&] {
        FrameRebuildPending = true;
        view->Redraw(true);
    };
    const auto paint = [&](int clickAfterMs, const std::function<void()>& start) {
        std::atomic<bool> painted{false};
        std::atomic<bool> rescued{false};
        std::thread helper([&] {
            const auto begun = std::chrono::steady_clock::now();
            if (clickAfterMs >= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(clickAfterMs));
                EXPECT_EQ(std::system(click.c_str()), 0);
            }
            while (!painted && std::chrono::steady_clock::now() - begun < std::chrono::seconds(6)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (!painted) {
                rescued = true;
                RequestHandAbort();
            }
        });
        const int before = view->paintCounter;
        start();
        widgettest::PumpUntil([&] { return view->paintCounter > before; }, std::chrono::seconds(10));
        painted = true;
        helper.join();
        widgettest::PumpEvents();
        return !rescued;
    };

    const std::uint64_t handAborts = HandAbortCount.load();
    EXPECT_TRUE(paint(500, rebuild)) << "the click on Abort was missed";
    EXPECT_NE(view->shownStatusMessage.find("Forced Abort."), std::string::npos) << view->shownStatusMessage;
    EXPECT_EQ(HandAbortCount.load() - handAborts, 1u) << "the click after the paint counted again";

    // The next repaints of the frame: the stopped script does not run, and the message line
    // says so.
    for (int repaint = 0; repaint < 2; ++repaint) {
        EXPECT_TRUE(paint(-1, rebuild)) << "the stopped script ran again";
        EXPECT_NE(view->shownStatusMessage.find(kStoppedScriptNote), std::string::npos) << view->shownStatusMessage;
    }
    // The program answers: the project, the looping text in it, is saved.
    const std::string project = dir.File("after-abort.tv3");
    ASSERT_TRUE(core_->WriteProject(project));
    EXPECT_NE(tv3test::ReadAll(project).find("ClassifyExpression=while true do end return 1"), std::string::npos);

    // A step to the next frame runs it again, and one click stops it again.
    const std::string step = clickOn(frame_->playControl->stepForwardButton);
    EXPECT_TRUE(paint(1000, [&] { EXPECT_EQ(std::system(step.c_str()), 0); })) << "the click on Abort was missed";
    EXPECT_EQ(core_->timeLine->currentFrame, 1);
    EXPECT_NE(view->shownStatusMessage.find("Forced Abort."), std::string::npos) << view->shownStatusMessage;
    EXPECT_EQ(view->shownStatusMessage.find(kStoppedScriptNote), std::string::npos) << view->shownStatusMessage;

    // A changed text runs again.
    options.ClassifyExpression.valueText = "return 1";
    EXPECT_TRUE(paint(-1, rebuild));
    EXPECT_EQ(view->shownStatusMessage.find(kStoppedScriptNote), std::string::npos) << view->shownStatusMessage;

    options.ClassifyExpression.valueText = savedExpression;
    options.Classify.value = 0;
    view->canvasSettings.ShowMessage.value = false;
    luasandbox::ForgetStoppedScripts();
}

// One ordinary click on Abort, at any moment of a long particle draw, stops that draw at
// its next progress check and no other. The draw starts as a user's does, by resizing the
// window (which paints twice); the click comes from another program, while the draw
// repaints the status bar on the screen.
TEST_F(ParticleDrawAppTest, OneClickOnAbortStopsALongDrawAtAnyMoment) {
    ASSERT_TRUE(LoadLongPointDraw(8000000));
    GLAttribute_cls& a = Attribute();
    const std::uint32_t displayList = frame_->preferences->useDisplayList.value;
    frame_->preferences->useDisplayList.value = 0;
    const bool autoAbort = AutoAbortEnabled;
    AutoAbortEnabled = false;
    wxWindow* abortButton = frame_->playControl->abortButton;
    ASSERT_TRUE(abortButton->IsShownOnScreen());

    // What the polls saw, on the GUI thread: where the button is (a resize may move it),
    // which paint is drawing, the paint and percentage of each poll that took a click, and
    // the highest percentage reported after it within the same paint (AbortRequested stays
    // set until the paint ends).
    std::atomic<int> buttonX{-1};
    std::atomic<int> buttonY{-1};
    std::atomic<int> drawingPaint{-1};
    struct Press {
        int paint;
        int percent;
    };
    std::vector<Press> presses;
    std::vector<int> pollPaints;  // the paint of each poll, in order
    std::atomic<int> polls{0};
    int laterPercent = -1;
    const LongTaskAbortHooks frameHooks = SetLongTaskAbortHooks({});
    LongTaskAbortHooks watching = frameHooks;
    watching.refreshStatus = [&] {
        if (AbortRequested) laterPercent = std::max(laterPercent, RenderProgress.percent.load());
        frameHooks.refreshStatus();
        const wxRect rect = abortButton->GetScreenRect();
        buttonX = rect.x + rect.width / 2;
        buttonY = rect.y + rect.height / 2;
        drawingPaint = view->paintCounter;  // counted once the scene is drawn
        pollPaints.push_back(view->paintCounter);
        ++polls;
    };
    watching.abortButtonPressed = [&] {
        const bool pressed = frameHooks.abortButtonPressed();
        if (pressed) presses.push_back({view->paintCounter, RenderProgress.percent.load()});
        return pressed;
    };
    SetLongTaskAbortHooks(watching);

    // The moments: the percentage the status bar shows when the button goes down.
    int unchecked = 0;
    for (const int moment : {5, 25, 45, 65}) {
        buttonX = -1;
        drawingPaint = -1;
        presses.clear();
        pollPaints.clear();
        polls = 0;
        laterPercent = -1;
        std::atomic<bool> painted{false};
        std::atomic<int> pressedInPaint{-1};
        std::atomic<int> pollsBeforePress{0};
        std::thread user([&] {
            const auto xdotool = [](const std::string& arguments) {
                EXPECT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
            };
            // The percentage is -1 between paints.
            const auto drawAt = [&](int percent) {
                const int now = RenderProgress.percent.load();
                return now >= percent && now < 100;
            };
            const auto waitFor = [&](const std::function<bool()>& ready) {
                while (!painted && !ready()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return !painted;
            };
            // Over the button once the draw has placed it, pressed at the moment.
            if (!waitFor([&] { return drawAt(0) && buttonX >= 0; })) return;
            xdotool("mousemove " + std::to_string(buttonX.load()) + " " + std::to_string(buttonY.load()));
            if (!waitFor([&] { return drawAt(moment); })) return;
            const int paint = drawingPaint;
            xdotool("mousedown 1");
            pollsBeforePress = polls.load();
            if (drawAt(moment) && drawingPaint == paint) pressedInPaint = paint;
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
            xdotool("mouseup 1");
        });
        FrameRebuildPending = true;
        const int before = view->paintCounter;
        frame_->SetSize(frame_->GetSize() + wxSize(0, moment / 20 % 2 == 0 ? -16 : 16));
        widgettest::PumpUntil([&] { return view->paintCounter > before; }, std::chrono::seconds(60));
        painted = true;
        user.join();
        widgettest::PumpEvents();
        ASSERT_LE(presses.size(), 1u) << "one click is one abort, at " << moment << "%";
        // A press after the draw's last check cannot stop it (the draw was ending anyway).
        const auto checksAfter = std::count(pollPaints.begin() + std::min<std::size_t>(pollsBeforePress, pollPaints.size()),
                                            pollPaints.end(), pressedInPaint.load());
        const bool seenInItsPaint = !presses.empty() && presses[0].paint == pressedInPaint;
        if (pressedInPaint < 0 || (checksAfter == 0 && !seenInItsPaint)) {
            ++unchecked;
            continue;
        }
        ASSERT_EQ(presses.size(), 1u) << "the click at " << moment << "% was missed";
        EXPECT_EQ(presses[0].paint, pressedInPaint) << "the click at " << moment << "% reached a later paint";
        EXPECT_GE(presses[0].percent, moment);
        EXPECT_LE(laterPercent, presses[0].percent) << "the draw went on after the click at " << moment << "%";
    }

    EXPECT_LE(unchecked, 1) << "presses after which the draw made no check";

    SetLongTaskAbortHooks(frameHooks);
    AutoAbortEnabled = autoAbort;
    frame_->preferences->useDisplayList.value = displayList;
    a.AlphaType.value = 0;
}

}  // namespace
