// The scene render pass of a real view under Xvfb: one shown view, its frames rendered in
// the shared context and read back from the back buffer and the eye targets before any
// swap. Covers what a frame shows (background, checkerboard, light marker, grid), the passes
// it runs (per-light shadow pass, line widths, the angle limit, Direct Display Mode, the
// export request) and the selection pass of a click.
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/msgdlg.h>

#include <array>
#include <filesystem>
#include <memory>

#include "core/MainMenuId.h"
#include "filters/FilterBG.h"
#include "filters/FilterCtrl.h"
#include "params/EditRecording.h"
#include "render/GLAttribute.h"
#include "render/gui/GLAttributeGL.h"
#include "tests/support/ScreenCapture.h"
#include "tests/view/RenderPassFixture.h"
#include "view/ImageSaveSettings.h"
#include "view/ImgSequence.h"
#include "view/OverlayDrawer.h"
#include "view/ProjectionPass.h"
#include "viewmodel/OverlaySettings.h"
#include "widgets/FileDialogEX.h"

namespace {

// The three numbers are 0.2, 0.4 and 0.6 of 255. IsBackground in FrameOutputTest repeats them as
// literals, so a change here has to be made there as well.
const PixelRgb kSceneBackground{51, 102, 153};
// The colour expected around a round picture: 0.8, 0.1 and 0.1 of 255, with 25.5 rounded up to 26.
const PixelRgb kOutside{204, 26, 26};

TEST_F(RenderPassTest, BackgroundColourFillsEveryPixelOfTheWindow) {
    const Picture p = Render();
    // A view wider than it is high is a precondition of several tests here: the fisheye margin and
    // the grid's centre row are both worked out from width minus height.
    ASSERT_GT(p.width, p.height);
    for (int y = 0; y < p.height; ++y) {
        // ASSERT rather than EXPECT, so a wrong frame stops at its first bad pixel and does not
        // print a failure for each of them.
        for (int x = 0; x < p.width; ++x) ASSERT_TRUE(Near(p.At(x, y), kSceneBackground)) << x << "," << y;
    }
}

TEST_F(RenderPassTest, TransparentPictureShowsTheCheckerboardRepeatingEverySixteenPixels) {
    TheCanvasSettings->GLRenderType.value = 1;
    // Compares each sample with the pixel 16 to the right and the pixel 16 further in y. The steps
    // 5 and 3 share no factor with 16, so the samples drift through the phases of the pattern and
    // do not keep hitting the same spot of a square.
    auto checkPeriod = [](const Picture& p, int x0, int x1, int y0, int y1) {
        std::set<PixelRgb> colours;
        for (int y = y0; y + 16 < y1; y += 3) {
            for (int x = x0; x + 16 < x1; x += 5) {
                colours.insert(p.At(x, y));
                EXPECT_TRUE(Near(p.At(x, y), p.At(x + 16, y), 2)) << x << "," << y;
                EXPECT_TRUE(Near(p.At(x, y), p.At(x, y + 16), 2)) << x << "," << y;
            }
        }
        // A picture of one flat colour also repeats every 16 pixels, so the period checks alone
        // would pass on it. Two different colours show that there is a pattern.
        EXPECT_GE(colours.size(), 2u);
    };
    const Picture flat = Render();
    checkPeriod(flat, 0, flat.width, 0, flat.height);

    // A round picture: the checkerboard only in the centred square, inside its circle.
    view->SetViewDirection(VIEW_FREE, PROJECTION_FISHEYE);
    const Picture round = Render();
    // The round picture takes a square as high as the window, centred across it. A window of 800 x
    // 600 would give a margin of (800 - 600) / 2 = 100 columns on either side.
    const int left = (round.width - round.height) / 2;
    ASSERT_GT(left, 10);
    for (int y = 0; y < round.height; y += 7) {
        // The column next to the square on either side is left unchecked, because an odd
        // difference of width and height rounds the margin down by half a pixel.
        for (int x = 0; x < left - 1; ++x) ASSERT_TRUE(Near(round.At(x, y), kOutside)) << x << "," << y;
        for (int x = left + round.height + 1; x < round.width; ++x) {
            ASSERT_TRUE(Near(round.At(x, y), kOutside)) << x << "," << y;
        }
    }
    // Inside the fisheye circle (the square's corners keep OutColor).
    const int inset = round.height * 3 / 20;
    // A square inside a circle of diameter 1 needs an inset of at least 0.5 - 0.5 / sqrt(2), about
    // 0.146. The inset of 3/20 = 0.15 is just above that, so the corners of the checked area still
    // lie in the circle.
    checkPeriod(round, left + inset, left + round.height - inset, inset, round.height - inset);
}

TEST_F(RenderPassTest, PointLightAtThePivotWithItsMarkerIsAWhiteDiscAtTheCentre) {
    lights->LightNumber.value = 1;
    LightSRC_cls& light = *lights->lights[0];
    light.Type.value = LIGHT_POINT;
    light.DrawObject.value = true;
    SetValues(*light.translateGroup, 0, 0, 0);
    SetValues(*light.scaleGroup, 0.5, 0.5, 0.5);
    const Picture p = Render();
    const PixelRgb centre = p.At(p.width / 2, p.height / 2);
    EXPECT_TRUE(Near(centre, {255, 255, 255}, 2)) << centre.r << " " << centre.g << " " << centre.b;
    // The corners must keep the background, or a marker that filled the whole window would pass
    // the check of the centre.
    for (const auto& c : {std::pair{0, 0}, std::pair{p.width - 1, 0}, std::pair{0, p.height - 1},
                          std::pair{p.width - 1, p.height - 1}}) {
        EXPECT_TRUE(Near(p.At(c.first, c.second), kSceneBackground)) << c.first << "," << c.second;
    }
    // The light itself stays on and just its marker goes, which shows that the white centre came
    // from the marker and not from the lighting.
    light.DrawObject.value = false;
    EXPECT_TRUE(Near(Render().At(p.width / 2, p.height / 2), kSceneBackground));
}

TEST_F(RenderPassTest, GridOfATopOrthographicViewLiesOnTheExpectedRows) {
    // Black, so that a red value above 20 is enough to tell a grid line from the background
    // further down.
    SetCurve(*TheCanvasSettings->BGColor, 0, 0, 0);
    view->canvasSettings.ShowGrid.value = true;
    view->canvasSettings.GridType.value = 0;
    view->depthSettings.GLOrthoScale.value = 10;  // 10 units to the pivot: grid scale 1
    view->SetViewDirection(VIEW_FROM_PLUS_Z, PROJECTION_ORTHOGRAPHIC);
    const Picture p = Render();
    // The square face (10 x 10 units) fills the window's width, centred on its height.
    const double perUnit = p.width / 10.0;
    // The square face is cut to the window's height, so half the surplus comes off its centre. For
    // 800 x 600 that is -100 + 400 = row 300, with 80 pixels to a unit.
    const double centreRow = -((p.width - p.height) / 2) + p.width / 2.0;
    // One and a half units right of the centre, so the column meets the horizontal lines without
    // running along a vertical one. At 800 pixels wide it is 400 + 120 = 520.
    const int column = static_cast<int>(p.width / 2.0 + 1.5 * perUnit);  // between two unit lines
    std::vector<int> rows;
    for (int y = 0; y < p.height; ++y) {
        // Rows within 1.2 units of the centre are left out; the loop below skips k = -1, 0 and 1
        // to match.
        if (std::fabs(y - centreRow) > 1.2 * perUnit && p.At(column, y).r > 20) rows.push_back(y);
    }
    // Every grey row lies on a whole unit, and every whole unit in the window has one.
    int expected = 0;
    for (int k = -5; k <= 5; ++k) {
        const double row = centreRow + k * perUnit;
        // Lines at the very edge of the window are not demanded. With a centre row of 300 and 80
        // pixels to a unit, k = 2 and 3 give rows 460 and 540, while k = 4 gives 620 and is
        // skipped.
        if (std::abs(k) < 2 || row < 2 || row > p.height - 3) continue;
        ++expected;
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [row](int y) { return std::fabs(y - row) <= 1.5; })) << k;
    }
    // Guards against a window so flat that the loop skipped nearly everything and proved nothing.
    EXPECT_GE(expected, 2);
    for (const int y : rows) {
        // The reverse check: the row is turned back into units and must be near a whole number.
        // Row 141 with centre 300 and 80 pixels to a unit gives -1.9875, which is 0.0125 off and
        // within 1.5 / 80 = 0.01875.
        const double units = (y - centreRow) / perUnit;
        EXPECT_NEAR(units, std::round(units), 1.5 / perUnit) << y;
    }
}

TEST_F(RenderPassTest, TwoShadowCastingLightsAddThePerLightPassAndOneDoesNot) {
    TheShadowSettings().ShadowType.value = 1;
    lights->LightNumber.value = 1;
    Render();
    // With a single light no per-light pass runs, so the index stays at -1. The scratch target
    // exists as an object, but nothing has been created for it in GL yet.
    EXPECT_EQ(SingleLightIndex, -1);
    ASSERT_NE(view->shadowScratchTarget, nullptr);
    EXPECT_FALSE(view->shadowScratchTarget->IsCreated());

    lights->LightNumber.value = 2;
    Render();
    EXPECT_EQ(SingleLightIndex, 1);  // the pass of the last shadow-casting light
    // The flag has to be down again when the frame ends. While it is up, SetLightUniforms sends
    // the flag of one light and not those of all lights.
    EXPECT_FALSE(SingleLightPass);
    EXPECT_TRUE(view->shadowScratchTarget->IsCreated());

    // Shadows off: no light counts.
    TheShadowSettings().ShadowType.value = 0;
    // The index still holds 1 from the frame before. Setting it back by hand lets the check below
    // show that this frame ran no per-light pass.
    SingleLightIndex = -1;
    Render();
    EXPECT_EQ(SingleLightIndex, -1);
}

TEST_F(RenderPassTest, LineWidthFollowsTheTargetWidth) {
    TheCanvasSettings->LineWidth.value = 5;
    struct Case {
        int width;
        float lineWidth;
    };
    // Up to a width of 4096 the expected value is 5 * width / 2048, so 1024 gives 2.5 and 4096
    // gives 10. From 8192 on, the setting is used as it is.
    for (const Case c : {Case{256, 0.625f}, Case{512, 1.25f}, Case{1024, 2.5f}, Case{2048, 5}, Case{4096, 10},
                         Case{8192, 5}, Case{16384, 5}}) {
        FrameBufferObject target(c.width, c.width);
        EXPECT_FLOAT_EQ(MainGLCanvas_cls::TargetLineWidth(5, &target), c.lineWidth) << c.width;
    }
    // A null target is a valid argument and gives a third of the setting.
    EXPECT_FLOAT_EQ(MainGLCanvas_cls::TargetLineWidth(5, nullptr), 5.0f / 3);
    // The GL calls below act on whichever context is current, so the view's shared context has to
    // be made current first.
    ASSERT_TRUE(SharedGLContext->SetCurrent(*view));
    FrameBufferObject target(1024, 1024);
    // Takes no width argument, so it has to pick up the LineWidth of 5 set at the start: 5 * 1024
    // / 2048 = 2.5, read back from GL.
    MainGLCanvas_cls::SetTargetLineWidth(&target);
    float width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_FLOAT_EQ(width, 2.5f);
}

TEST_F(RenderPassTest, PerspectiveAngleIsLimitedToOneHundredTwentyButOrthographicIsNot) {
    view->depthSettings.GLPersAngle.value = 150;
    Render();
    // The limit acts on the projection of the frame. The setting keeps its 150, which is why the
    // orthographic frame below can use the full angle without setting it again.
    EXPECT_DOUBLE_EQ(view->eyeProjection.viewAngle, 120);
    EXPECT_NE(view->statusMessage.find("View angle is limited to 120 deg in perspective view.\n"), std::string::npos);
    EXPECT_FLOAT_EQ(view->depthSettings.GLPersAngle.value, 150);  // the setting stays

    view->SetViewDirection(VIEW_FREE, PROJECTION_ORTHOGRAPHIC);
    Render();
    EXPECT_DOUBLE_EQ(view->eyeProjection.viewAngle, 150);
    // The message belongs to one frame: the next frame builds its text afresh, and the line about
    // the limit is gone.
    EXPECT_EQ(view->statusMessage.find("limited"), std::string::npos);
}

TEST_F(RenderPassTest, DirectDisplayModeDrawsOneStereoPassAndSaysItCannotShowTheStereogram) {
    stereo->StereogramType.value = STEREO_OFF_AXIS;
    stereo->StereogramEye.value = STEREO_RED_CYAN;
    Render();  // frame-buffer mode: both eyes
    EXPECT_EQ(EyeCount, 2);
    // CurrentEye keeps the index of the eye drawn last, so 1 after the frame means that the second
    // eye was reached.
    EXPECT_EQ(CurrentEye, 1);
    ASSERT_NE(stereo->eyeImages[1], nullptr);

    prefs->useFbo.value = 0;
    const Picture p = Render();
    // The stereogram type still asks for two eyes, so the count stays at 2. It is CurrentEye, left
    // at 0, that shows the second pass did not run.
    EXPECT_EQ(EyeCount, 2);
    EXPECT_EQ(CurrentEye, 0);  // one pass only
    EXPECT_FALSE(FBOModeActive);
    EXPECT_NE(view->statusMessage.find("Direct Display Mode does not support stereogram.\n"), std::string::npos);
    // The warning does not replace the picture; the one pass still fills the window.
    EXPECT_TRUE(Near(p.At(p.width / 2, p.height / 2), kSceneBackground));

    stereo->StereogramType.value = STEREO_MONOGRAM;
    Render();
    EXPECT_EQ(view->statusMessage.find("stereogram"), std::string::npos);
}

TEST_F(RenderPassTest, AFrameForTheExporterDrawsNothingAndTheEyeTargetsKeepTheirPicture) {
    Render();
    ASSERT_NE(stereo->eyeImages[0], nullptr);
    ASSERT_TRUE(SharedGLContext->SetCurrent(*view));
    const Picture before = ReadTarget(*stereo->eyeImages[0]);
    EXPECT_TRUE(Near(before.At(10, 10), kSceneBackground));

    // A colour far from the first one, so that anything drawn during the export frame would show
    // in the targets read afterwards.
    SetCurve(*TheCanvasSettings->BGColor, 0.9f, 0.9f, 0.1f);
    view->exportDataRequest = true;
    Render();
    // The test raises and lowers the request itself, so it covers exactly one frame.
    view->exportDataRequest = false;
    const Picture after = ReadTarget(*stereo->eyeImages[0]);
    // Compared byte for byte and without a tolerance: the target must be untouched, not merely
    // drawn again to look the same.
    EXPECT_EQ(after.rgba, before.rgba);
    // The face target is read too, because the eye target alone would not show whether the scene
    // had been drawn into a face and then not composed.
    const Picture face = ReadTarget(*SharedProjectionPass()->faceTargets[0]);
    EXPECT_TRUE(Near(face.At(10, 10), kSceneBackground));
}

TEST_F(RenderPassTest, EachFrameUpdatesTheTextureSlotsAndBakesThePseudoSpheresOfTheFourTypes) {
    tv3test::TempDir dir;
    wxImage image(2, 2);
    ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(dir.File("a.png")), wxBITMAP_TYPE_PNG));
    std::array<std::unique_ptr<GLAttribute_cls>, 4> records;
    // One record for each type, all without a texture file. After the loop, record 1 gets an image
    // and record 2 the pseudo sphere, so each feature is tested against records that lack it.
    for (int type = 0; type < 4; ++type) {
        records[type] = std::make_unique<GLAttribute_cls>(nullptr, 0, type);
        records[type]->texture.TexFormat0.valueText = "NONE";
        records[type]->texture.TexFormat1.valueText = "NONE";
    }
    records[1]->texture.TexFormat0.valueText = dir.File("a.png");
    records[2]->DrawType.value = DRAW_PSEUDO_SPHERE;
    // The lambda holds the local array by reference, so the service has to be cleared again before
    // the records go out of scope.
    services.renderAttribute = [&records](int type) { return records[type].get(); };
    ConnectGLAttributeViews(services);
    int refreshes = 0;
    const auto count = [&refreshes](wxCommandEvent&) { ++refreshes; };
    frame->Bind(wxEVT_MENU, count, ID_REFRESH_TEXTURE_EDITOR);

    Render();
    // The refresh arrives as an event on the frame, so the events have to be handled before the
    // counter is read.
    widgettest::PumpEvents();
    for (int type = 0; type < 4; ++type) {
        // Slots set to NONE have a texture name as well, so a nonzero name does not mean that an
        // image was loaded. TextureLoaded answers that.
        for (int slot = 0; slot < 2; ++slot) EXPECT_NE(records[type]->TextureName(slot), 0u) << type << " " << slot;
    }
    EXPECT_TRUE(records[1]->TextureLoaded(0));
    EXPECT_EQ(refreshes, 1);
    for (const int type : {0, 1, 3}) EXPECT_EQ(BakedTexture(*records[type], 0), nullptr) << type;
    const FrameBufferObject* baked = BakedTexture(*records[2], 0);
    ASSERT_NE(baked, nullptr);
    ASSERT_TRUE(SharedGLContext->SetCurrent(*view));
    const Picture sphere = ReadTarget(*baked);
    // The index is 4 * (row * 128 + column) + 3, the alpha byte of an RGBA pixel in an image 128
    // wide. For row 64 and column 64 that is 33027.
    EXPECT_EQ(sphere.rgba[4 * (64 * 128 + 64) + 3], 255) << "the sphere covers the centre";
    EXPECT_EQ(sphere.rgba[4 * (2 * 128 + 2) + 3], 0) << "and leaves the corners";

    // The same images again: nothing reloaded, no refresh.
    Render();
    widgettest::PumpEvents();
    EXPECT_EQ(refreshes, 1);

    // The handler counts into a local variable, so it must be unbound before the test returns.
    frame->Unbind(wxEVT_MENU, count, ID_REFRESH_TEXTURE_EDITOR);
    // The services outlive this test body while the records do not, so the callbacks are cleared
    // before the records are destroyed below.
    services.renderAttribute = nullptr;
    services.updateTexture = nullptr;
    services.bakePseudoTextures = nullptr;
    ASSERT_TRUE(SharedGLContext->SetCurrent(*view));
    for (auto& record : records) record.reset();  // their GL objects go in the views' context
}

TEST_F(RenderPassTest, BackgroundFilterFillsTheSkyOfFlatDirectAndFisheyeViews) {
    SkyFilterLists lists(*view);
    const PixelRgb sky = SkyFilterLists::kSky;

    // The same sky is checked along three routes: through the face targets, drawn directly, and on
    // the faces of a fisheye view.
    const Picture faces = Render();
    EXPECT_TRUE(Near(faces.At(faces.width / 2, faces.height / 2), sky, 2)) << "through the face targets";
    EXPECT_TRUE(Near(faces.At(3, 3), sky, 2));
    prefs->useFbo.value = 0;
    const Picture direct = Render();
    // Put back before the checks, because the fisheye frame below has to go through the face
    // targets again.
    prefs->useFbo.value = 1;
    EXPECT_TRUE(Near(direct.At(direct.width / 2, direct.height / 2), sky, 2)) << "drawn directly";
    view->SetViewDirection(VIEW_FREE, PROJECTION_FISHEYE);
    const Picture round = Render();
    EXPECT_TRUE(Near(round.At(round.width / 2, round.height / 2), sky, 2)) << "on the faces of a fisheye view";
    // A fifth of the height from the edge is 0.3 of the height from the centre, well inside the
    // circle, whose radius is 0.5 of the height.
    EXPECT_TRUE(Near(round.At(round.width / 2, round.height / 5), sky, 2));
    // The filter fills the picture and not the surround, which keeps its own colour.
    EXPECT_TRUE(Near(round.At(2, 2), kOutside));
    // Switched off, the view's own background comes back.
    lists.sky().GetData()->FilterValid.value = false;
    const Picture without = Render();
    EXPECT_TRUE(Near(without.At(without.width / 2, without.height / 2), kSceneBackground));
}

// Finds an object by clicking and not by working out its place on the screen, so the tests do not
// depend on the exact shape of a gizmo.
class PickTest : public RenderPassTest {
protected:
    // Clicks along the centre row from the centre to the right until something is picked;
    // the object picked first, or none.
    SceneObj_cls* SweepFromCentre(int reach) {
        // Each position costs a whole rendered frame. A reach of 90 means up to 46 columns with
        // three rows each, 138 frames if nothing is hit.
        for (int dx = 0; dx <= reach; dx += 2) {
            for (const int dy : {0, -3, 3}) {
                // Cleared before each click, so that a target left by an earlier one cannot be
                // taken for a hit.
                TheManipulatorState.target = nullptr;
                view->mouseX = static_cast<float>(view->GetClientSize().x / 2 + dx);
                view->mouseY = static_cast<float>(view->GetClientSize().y / 2 + dy);
                view->pickItemRequest = true;
                Render();
                // One frame serves the request and lowers it again. If it stayed up, later frames
                // would go on picking.
                EXPECT_FALSE(view->pickItemRequest);
                if (TheManipulatorState.target) return TheManipulatorState.target;
            }
        }
        return nullptr;
    }
};

TEST_F(PickTest, ClickOnTheLightGizmoMakesTheLightTheTargetAndEmptySpaceChangesNothing) {
    view->canvasSettings.ShowItems.value = true;
    lights->LightNumber.value = 1;
    LightSRC_cls& light = *lights->lights[0];
    SetValues(*light.translateGroup, 0, 0, 0);
    int deselections = 0;
    // The callback holds a local counter by reference, so it is removed at the end of the test.
    services.deselectFilters = [&deselections] { ++deselections; };
    EXPECT_EQ(SweepFromCentre(90), &light);
    // Picking also loads the manipulator with the place of the object, here the origin.
    EXPECT_EQ(TheManipulatorState.translation[0], 0);
    EXPECT_EQ(deselections, 1) << "the picked light takes the filter selection's place";

    // Empty space: nothing is picked, the target and the filter selection stay.
    deselections = 0;
    TheManipulatorState.target = nullptr;
    view->mouseX = 3;
    view->mouseY = 3;
    view->pickItemRequest = true;
    Render();
    // The list of hits is checked as well as the target, since an unchanged target alone would not
    // show that the click met nothing.
    EXPECT_TRUE(ThePickState.hits.empty());
    EXPECT_EQ(TheManipulatorState.target, nullptr);
    // The same click with a target already set: a miss must leave it in place and not clear it.
    TheManipulatorState.target = &light;
    view->pickItemRequest = true;
    Render();
    EXPECT_EQ(TheManipulatorState.target, &light);
    EXPECT_EQ(deselections, 0);
    services.deselectFilters = nullptr;
}

TEST_F(PickTest, ClickOnTheCameraSymbolMakesTheCameraTheTarget) {
    view->canvasSettings.ShowItems.value = true;
    // Fills worldPose, which the next line reads, so the order matters.
    camera->EvaluateWorldTransform(0, 0, {});
    // Moving the pivot onto the camera brings its symbol to the centre of the window, where the
    // sweep begins.
    for (int i = 0; i < 3; ++i) PivotBlock[i] = camera->worldPose.position[i];
    SceneObj_cls* picked = SweepFromCentre(90);
    EXPECT_EQ(picked, camera);
    // Without items the camera is neither drawn nor picked.
    view->canvasSettings.ShowItems.value = false;
    EXPECT_EQ(SweepFromCentre(20), nullptr);
}

// The output steps of a painted frame: status text, navigator, still image, clipboard copy,
// sequence frames and the overlay target handed to the saves.
class FrameOutputTest : public RenderPassTest {
protected:
    void SetUp() override {
        RenderPassTest::SetUp();
        ImageSaveSettings& settings = TheImageSaveSettings();
        // Kept so that TearDown can put it back; the settings object is shared by the whole
        // process.
        multiThread = settings.ImageMultiThrad.value;
        settings.ImageMultiThrad.value = 0;  // each file there when its request returns
        view->canvasSettings.ShowMessage.value = false;
        // The view holds a bare pointer to this fixture's string, so TearDown takes it away before
        // the string is destroyed.
        view->lastImagePath = &lastImagePath;
        MainView = nullptr;
    }
    void TearDown() override {
        ImageSaveSettings& settings = TheImageSaveSettings();
        // Waits for writers still at work, because the temporary folder they write to goes away
        // with the fixture.
        settings.imageRing.WaitAll();
        settings.exrRing.WaitAll();
        settings.ImageMultiThrad.value = multiThread;
        // The tests point this at a sequence on their own stack, so the pointer must not last
        // beyond them.
        CurrentImgSequence = nullptr;
        view->saveImageRequest = view->copyToClipboardRequest = view->imageSequenceRunning = false;
        view->lastImagePath = nullptr;
        view->canvasSettings.ShowMessage.value = true;
        view->depthSettings.GLPersAngle.value = 35;
    }

    // One frame painted as the toolkit paints it.
    void Paint() {
        // The counter is read before the redraw is asked for. Read afterwards, it might already
        // include the paint that the loop waits for, and the wait would go on.
        const int before = view->paintCounter;
        view->Redraw(true);
        widgettest::PumpUntil([&] { return view->paintCounter > before; });
        widgettest::PumpEvents();
    }
    static bool IsBackground(const wxImage& image, int x, int y) {
        return std::abs(image.GetRed(x, y) - 51) <= 1 && std::abs(image.GetGreen(x, y) - 102) <= 1 &&
               std::abs(image.GetBlue(x, y) - 153) <= 1;
    }
    // Pixels of the rectangle (y downward) that are not the background.
    static int Marked(const wxImage& image, int x0, int y0, int x1, int y1) {
        int count = 0;
        // The right and bottom bounds are exclusive, so (0, 0, width, height) covers a whole image
        // without reading past its end.
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) count += IsBackground(image, x, y) ? 0 : 1;
        }
        return count;
    }

    std::string lastImagePath = "None";
    tv3test::TempDir dir;
    std::uint32_t multiThread = 1;
};

TEST_F(FrameOutputTest, StatusTextAndNavigatorDrawOverThePictureAndSwitchedOffNothingDoes) {
    view->canvasSettings.ShowMessage.value = true;
    view->canvasSettings.ShowNavigator.value = true;
    // 150 is above the perspective limit of 120, so the frame has something to report.
    view->depthSettings.GLPersAngle.value = 150;  // a status message
    Paint();
    const wxImage shown = tv3test::CaptureWindow(view);
    const int h = shown.GetHeight();
    EXPECT_GT(Marked(shown, 5, 0, 200, 14), 20) << "the information line below the top edge";
    // The message in (1, 0.5, 0.5) from x 100, 10 above the bottom edge.
    int messagePixels = 0;
    for (int y = h - 24; y < h; ++y) {
        for (int x = 100; x < shown.GetWidth(); ++x) {
            // The message colour is about (255, 128, 128). The ranges leave room for smoothed
            // edges, and the background fails at once with its red of 51.
            messagePixels += shown.GetRed(x, y) > 200 && std::abs(shown.GetGreen(x, y) - 128) < 30 ? 1 : 0;
        }
    }
    EXPECT_GT(messagePixels, 20);
    // The navigator's gizmo: 64 x 64 at x 32 on the bottom edge, red and green axes.
    int red = 0, green = 0;
    for (int y = h - 64; y < h; ++y) {
        for (int x = 32; x < 96; ++x) {
            // The background has red 51 and green 102, so it passes neither this test nor the one
            // for green.
            red += shown.GetRed(x, y) > 200 && shown.GetGreen(x, y) < 80 ? 1 : 0;
            green += shown.GetGreen(x, y) > 200 && shown.GetRed(x, y) < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 5);
    EXPECT_GT(green, 5);

    view->canvasSettings.ShowMessage.value = false;
    view->canvasSettings.ShowNavigator.value = false;
    Paint();
    // The angle is still 150, so a message does arise; with the display off it must be dropped and
    // not kept for a later frame.
    EXPECT_EQ(view->shownStatusMessage, "") << "discarded";
    const wxImage plain = tv3test::CaptureWindow(view);
    EXPECT_EQ(Marked(plain, 0, 0, plain.GetWidth(), plain.GetHeight()), 0);
}

// With quad buffers each output step (overlays, navigator, status text) goes into the left
// and then the right back buffer, after the clear of both; without them no buffer is
// chosen. The buffers are recorded, not drawn: a software visual has no right buffer.
TEST_F(FrameOutputTest, WithQuadBuffersEachOutputStepGoesIntoBothEyes) {
    // Static, so that the replacement below can reach it without a capture.
    static std::vector<unsigned> selected;
    const auto select = SelectFrameDrawBuffer;
    SelectFrameDrawBuffer = [](unsigned buffer) {
        selected.push_back(buffer);
        // Drawing goes on into the ordinary back buffer, so the picture can still be captured and
        // checked.
        glDrawBuffer(GL_BACK);
    };
    prefs->useFbo.value = 0;  // the composite would look for the buffers itself
    view->canvasSettings.ShowMessage.value = true;
    view->canvasSettings.ShowNavigator.value = true;
    const std::vector<unsigned> eachStep = {GL_BACK_LEFT, GL_BACK_RIGHT, GL_BACK_LEFT, GL_BACK_RIGHT,
                                            GL_BACK_LEFT, GL_BACK_RIGHT, GL_BACK_LEFT, GL_BACK_RIGHT};
    stereo->quadBufferAvailable = true;
    selected.clear();
    Paint();
    EXPECT_EQ(selected, eachStep) << "the clear, the overlays, the navigator, the status text";
    const wxImage shown = tv3test::CaptureWindow(view);
    EXPECT_GT(Marked(shown, 5, 0, 200, 14), 20) << "the information line, drawn";

    stereo->quadBufferAvailable = false;
    selected.clear();
    Paint();
    EXPECT_TRUE(selected.empty());
    // The checks above are EXPECT, which carry on after a failure, so this line is reached and
    // later tests get the real function back.
    SelectFrameDrawBuffer = select;
    view->canvasSettings.ShowNavigator.value = false;
}

TEST_F(FrameOutputTest, AStillImageGoesWhereTheDialogSaysAndACancelSavesNothing) {
    FileDialogEX::Create(frame);
    const std::string path = dir.File("still.png");
    // The hook below reads this by reference, so one hook can cancel the first dialog and accept
    // the second.
    int answer = wxID_CANCEL;
    widgettest::ModalAnswer dialog([&](wxDialog* shown) {
        // The path is filled in even when the answer is cancel, so a save that ignored the answer
        // would leave a file behind and be noticed.
        if (auto* files = dynamic_cast<wxFileDialog*>(shown)) files->SetPath(wxString::FromUTF8(path));
        return answer;
    });
    view->saveImageRequest = true;
    Paint();
    EXPECT_EQ(dialog.calls, 1);
    // A cancel uses up the request as well. Otherwise the dialog would open again on the next
    // paint.
    EXPECT_FALSE(view->saveImageRequest);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(lastImagePath, "None");

    answer = wxID_OK;
    view->saveImageRequest = true;
    Paint();
    TheImageSaveSettings().imageRing.WaitAll();  // a still image never waits for its writer
    EXPECT_EQ(lastImagePath, path);
    wxImage image;
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(path)));
    EXPECT_EQ(image.GetWidth(), view->GetClientSize().x);
    EXPECT_EQ(Marked(image, 0, 0, image.GetWidth(), image.GetHeight()), 0);
}

TEST_F(FrameOutputTest, AClipboardCopyOfA1023PixelWideViewHolds1016Columns) {
    const wxSize size = frame->GetClientSize();
    frame->SetClientSize(1023, size.y);
    widgettest::PumpUntil([this] { return view->GetClientSize().x == 1023; });
    // Checked on its own, because a window that did not take the new size would make the expected
    // 1016 columns meaningless.
    ASSERT_EQ(view->GetClientSize().x, 1023);
    view->saveImageRequest = view->copyToClipboardRequest = true;
    Paint();
    EXPECT_FALSE(view->saveImageRequest);
    EXPECT_FALSE(view->copyToClipboardRequest);
    wxBitmapDataObject data;
    ASSERT_TRUE(wxTheClipboard->Open());
    // The result is kept and tested further down, so that a failure cannot return while the
    // clipboard is open or the window has the odd size.
    const bool got = wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    frame->SetClientSize(size);
    widgettest::PumpUntil([this, size] { return frame->GetClientSize() == size; });
    ASSERT_TRUE(got);
    const wxImage image = data.GetBitmap().ConvertToImage();
    // 1016 is 127 * 8, the largest multiple of 8 that fits into 1023; the last seven columns are
    // dropped.
    EXPECT_EQ(image.GetWidth(), 1016);
    EXPECT_EQ(image.GetHeight(), view->GetClientSize().y);
    EXPECT_EQ(Marked(image, 0, 0, image.GetWidth(), image.GetHeight()), 0);
}

TEST_F(FrameOutputTest, ASequenceRunSavesEachPaintedFrameAndAMissingFolderStopsIt) {
    ImgSequence_cls sequence(nullptr);
    sequence.SetFileName(dir.File("Preview%04d.png"));
    sequence.outputWidth = 64;
    sequence.outputHeight = 48;
    CurrentImgSequence = &sequence;
    sequence.BeginRun();
    view->imageSequenceRunning = true;
    line->TimeWorkAreaMin.value = 0;
    for (int f = 0; f < 5; ++f) {
        line->currentFrame = f;
        line->currentSubFrame = 0;
        // Each frame gets its own red, 51 * f in bytes, so frame 3 must read 153. A file holding
        // the picture of another frame would be caught.
        SetCurve(*TheCanvasSettings->BGColor, 0.2f * f, 0.5f, 1.0f);
        view->saveImageRequest = true;
        Paint();
        const std::string path = dir.File("Preview000" + std::to_string(f) + ".png");
        wxImage image;
        // Loaded right after the paint without waiting for the writer, which works because SetUp
        // turned the multi-threaded saving off.
        ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(path))) << path;
        EXPECT_EQ(image.GetWidth(), 64);
        EXPECT_NEAR(image.GetRed(32, 24), 51 * f, 1) << f;
        EXPECT_NEAR(image.GetGreen(32, 24), 128, 1) << f;
        EXPECT_TRUE(view->imageSequenceRunning);
    }
    EXPECT_EQ(sequence.EndRun(), 0);
    line->currentFrame = 0;

    // A folder that is not there: the box, and the run ends.
    sequence.SetFileName(dir.File("gone/Preview%04d.png"));
    // EndRun closed the first run, so the failing case needs a new one. The view's own running
    // flag is still up from before.
    sequence.BeginRun();
    tv3test::PostRecorder posts;
    std::vector<wxString> boxes;
    widgettest::ModalAnswer answer([&](wxDialog* shown) {
        if (auto* box = dynamic_cast<wxMessageDialog*>(shown)) boxes.push_back(box->GetMessage() + "|" + box->GetTitle());
        return wxID_OK;
    });
    view->saveImageRequest = true;
    Paint();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Image Saving Failed.|Error");
    EXPECT_FALSE(view->imageSequenceRunning);
    EXPECT_FALSE(view->saveImageRequest);
    const std::vector<int> ids = posts.Ids();
    // The stop is checked as a posted command as well as in the view's flag, since whoever listens
    // for it learns of the end through the command.
    EXPECT_NE(std::find(ids.begin(), ids.end(), ID_STOP_OUTPUT), ids.end());
    EXPECT_FALSE(std::filesystem::exists(dir.File("gone")));
}

TEST_F(FrameOutputTest, TheOutputOverlayTargetIsMadeAtTheOutputSizeOnlyWithATimeLabelOrALegend) {
    OverlaySettings overlay;
    // The drawers keep a pointer to this local object, which is why the test ends by handing them
    // a null pointer.
    InitOverlayDrawers(&overlay);
    ImgSequence_cls sequence(nullptr);
    sequence.outputWidth = 96;
    sequence.outputHeight = 64;
    CurrentImgSequence = &sequence;
    overlay.OverLayTimePos.value = 0;
    view->saveImageRequest = view->copyToClipboardRequest = true;
    Paint();
    ASSERT_NE(view->outputOverlay, nullptr);
    // The target follows the sequence's output size and not the size of the window.
    EXPECT_EQ(view->outputOverlay->CreatedWidth(), 96);
    EXPECT_EQ(view->outputOverlay->CreatedHeight(), 64);

    // At 4 there is no time label, unlike at 0 above. With the four legends off as well, nothing
    // is left to draw and no target is kept.
    overlay.OverLayTimePos.value = 4;
    for (int type = 0; type < 4; ++type) overlay.OverLayShowLegend.values[type] = false;
    view->saveImageRequest = view->copyToClipboardRequest = true;
    Paint();
    EXPECT_EQ(view->outputOverlay, nullptr);
    InitOverlayDrawers(nullptr);
}

}  // namespace
