// The head of a scene (global settings, background, camera, the camera path with its two
// templates) as text, and scenes made of these writers rendered by the real povray started
// through the controller in a work folder whose name a shell would misread.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Platform.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "pov/PovCamera.h"
#include "pov/PovFocalBlur.h"
#include "pov/PovFormat.h"
#include "pov/PovParticles.h"
#include "pov/PovPhotons.h"
#include "pov/PovRayCtrl.h"
#include "pov/PovRender.h"
#include "render/GLAttribute.h"
#include "render/SortKeys.h"
#include "scene/CameraPath.h"
#include "tests/data/FrameAttributesFixture.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/PovRender.h"
#include "tests/support/RedParticleScene.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Checks the scene text that PovRayCtrl_cls writes, first as strings and then by rendering it with
// povray. The text tests change option values and look for exact lines in what
// WriteGlobalSettings, WriteCamera and PovCameraPathText return. The render tests share a fixture
// that owns the work folder, the particles and the controller. They write a .pov and an .ini under
// one base name, call StartRender, wait until the renderer thread is idle, and judge the log lines
// and the PNG pixels. The base name has to carry the number held in PovSnapshotNumber, because
// StartRender is given no file name.
const char* const kRenderWorkFolder = "work dir ' ; $(touch x)";
const double kNoAnchor[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};

// A pose at `position` looking along `direction` with `up`.
Pose PoseAt(double px, double py, double pz, double dx, double dy, double dz, double ux, double uy, double uz) {
    Pose pose;
    const double p[3] = {px, py, pz}, d[3] = {dx, dy, dz}, u[3] = {ux, uy, uz};
    for (int i = 0; i < 3; ++i) {
        pose.position[i] = p[i];
        pose.orientation.direction[i] = d[i];
        pose.orientation.up[i] = u[i];
    }
    // Runs after the loop, when direction and up have their three components; inside it, Normalize
    // would work on half-filled vectors.
    pose.orientation.Normalize();
    return pose;
}

// With the defaults this is a perspective camera. The flags go by position, so an orthographic
// call reads `false, true` and an equirectangular one `false, false, true`.
PovCameraInput CameraInput(const Pose& pose, float angle, bool fisheye = false, bool orthographic = false,
                           bool equirectangular = false) {
    return PovCameraInput(CameraView(pose, kNoAnchor, angle, fisheye, orthographic, equirectangular, false));
}

std::string Resources() { return std::string(TV3_SOURCE_DIR) + "/Resource"; }

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(PovGlobalSettings, LinesPhotonsAndBackground) {
    PovRayCtrl_cls ctrl;
    const float black[3] = {0, 0, 0};
    // The whole text is compared, so this also shows that no photons block appears while
    // PovPhotonsType has its default.
    EXPECT_EQ(ctrl.WriteGlobalSettings(black),
              "#include \"functions.inc\"\nglobal_settings {\n\tmax_trace_level 12\n\tcharset utf8\n}\n"
              "background {rgb<0.000,0.000,0.000>}\n");
    ctrl.photons->PovPhotonsType.value = 1;
    // The count is held in thousands: 20 here is written as `count 20000` below.
    ctrl.photons->PovPhotonsCount.value = 20;
    ctrl.photons->PovPhotonsMaxTrace.value = 5;
    const float grey[3] = {0.5f, 0.25f, 1.0f};
    const std::string text = ctrl.WriteGlobalSettings(grey);
    EXPECT_TRUE(Has(text, "\tphotons {\n\t\tcount 20000\t\tautostop 0\t\tjitter 0.4\t\tmax_trace_level 5\n\t}\n")) << text;
    EXPECT_TRUE(Has(text, "background {rgb<0.500,0.250,1.000>}\n"));
}

TEST(PovCamera, ProjectionsAndTheirEdgeCases) {
    PovRayCtrl_cls ctrl;
    const Pose front = PoseAt(0, 0, 10, 0, 0, -1, 0, 1, 0);

    // The angle of 40 has no effect on this projection: the text must declare the full 360
    // degrees. The up vector (0,1,0) is written negated, and its zeros become negative zeros,
    // which print as -0.00000000 and so belong in the expected text.
    std::string text = ctrl.WriteCamera(CameraInput(front, 40.0f, false, false, true));
    EXPECT_TRUE(Has(text, "#declare CameraAngle=360.000000;\n")) << text;
    EXPECT_TRUE(Has(text, "\tspherical\n"));
    EXPECT_TRUE(Has(text, "\tsky<-0.00000000,-1.00000000,-0.00000000>\n")) << text;

    PovCameraInput fisheye = CameraInput(front, 170.0f, true);
    // The offset is no argument of CameraInput, so it is set on the finished input. The other
    // projections declare FisheyeOffset too, as a plain 0.
    fisheye.fisheyeOffset = 0.25f;
    text = ctrl.WriteCamera(fisheye);
    EXPECT_TRUE(Has(text, "#declare CameraAngle=170.000000;\n"));
    EXPECT_TRUE(Has(text, "#declare FisheyeOffset=0.250000;\n"));
    EXPECT_TRUE(Has(text, "\tfisheye\n"));

    text = ctrl.WriteCamera(CameraInput(front, 40.0f));
    // The angle is left as an expression for the renderer, which knows the image size. At 80 by 60
    // pixels, 40 degrees becomes atan(0.839 * 1.333), about 48.2 degrees.
    EXPECT_TRUE(Has(text, "#declare CameraAngle=180 * atan2( tan (pi*40.000000/180) * image_width / image_height, 1) / pi;\n"));
    EXPECT_TRUE(Has(text, "#declare FisheyeOffset=0;\n"));
    // The look-at point lies on the view ray: from z=10 along -z it comes out at z=-10. The
    // negated right vector turns POV-Ray's left-handed axes into right-handed ones; without it the
    // image would be mirrored.
    EXPECT_TRUE(Has(text, "#declare Camera = camera {\n\tperspective\n\tlocation<0.00000,0.00000,10.00000>\n"
                          "\tlook_at<0.00000,0.00000,-10.00000>\n\tsky<0.00000000,1.00000000,0.00000000>\n"
                          "\tangle CameraAngle\n\tright -x*image_width/image_height\n}\n")) << text;

    text = ctrl.WriteCamera(CameraInput(front, 40.0f, false, true));
    EXPECT_TRUE(Has(text, "\torthographic\n"));
    // An orthographic view gets its extent from the lengths of right and up, here 5 units high and
    // 5 times the aspect ratio wide. That is why the angle line must be missing, as the check
    // below demands.
    EXPECT_TRUE(Has(text, "\tright -x*image_width/image_height * 5.000000\n\tup y * 5.000000\n}\n")) << text;
    EXPECT_FALSE(Has(text, "angle CameraAngle"));

    // At the origin the look-at point would be the location, which the renderer refuses.
    text = ctrl.WriteCamera(CameraInput(PoseAt(0, 0, 0, 1, 0, 0, 0, 0, 1), 40.0f));
    EXPECT_TRUE(Has(text, "\tlocation<0.00000,0.00000,0.00000>\n\tlook_at<1.00000,0.00000,0.00000>\n")) << text;
}

TEST(PovCameraPath, DeclarationsStereoAndTemplates) {
    PovRayCtrl_cls ctrl;
    PovCameraPathInput input;
    // The declarations come in as finished text. Camera and anchor carry different values, 1 and
    // 2, so the checks can tell which of the two was copied.
    input.cameraDeclarations = "#declare Camera_Translate_x = 1;\n";
    input.anchorDeclarations = "#declare Anchor_Translate_x = 2;\n";
    input.cameraType = "\tperspective";
    input.resourceFolder = Resources();

    // The last argument picks the eye: 0 gives StereoFactor 0, 1 gives -1 and 2 gives 1. Without
    // stereo the three stereo names are still declared, as 0.
    std::string text = PovCameraPathText(ctrl, input, 0);
    // rfind with position 0 can match at the start of the text and nowhere else, so this is a
    // "starts with" test that also fixes the order of the declarations.
    EXPECT_EQ(text.rfind("#declare t0 = clock;\n#declare Camera_Translate_x = 1;\n"
                         "#declare Stereogram_DistanceOfEye=0;\n#declare StereoToeIn=0;\n#declare StereoFactor=0;\n", 0),
              0u) << text;
    // The anchor text was supplied, but it must stay out while lookAnchor is false.
    EXPECT_FALSE(Has(text, "Anchor_Translate_x = 2"));
    EXPECT_TRUE(Has(text, "#declare Camera = camera {\n\tperspective\n"));
    // CAMERATYPE and FOCALBLUR are words the writer has to replace. FOCALBLUR must go even though
    // focal blur is off here, or the renderer would meet an unknown word.
    EXPECT_FALSE(Has(text, "CAMERATYPE"));
    EXPECT_FALSE(Has(text, "FOCALBLUR"));
    EXPECT_FALSE(Has(text, "Anchor_Translate_y"));  // the template without the anchor

    input.lookAnchor = true;
    input.stereo = true;
    input.stereoDeclarations = "#declare Stereogram_DistanceOfEye = 0.1;\n";
    input.toeInAngle = 1.5;
    text = PovCameraPathText(ctrl, input, 1);
    // Order matters in scene text: the anchor comes first, then the supplied stereo lines in place
    // of the zero for the eye distance, then toe-in and factor.
    EXPECT_TRUE(Has(text, "#declare Anchor_Translate_x = 2;\n#declare Stereogram_DistanceOfEye = 0.1;\n"
                          "#declare StereoToeIn=1.5;\n#declare StereoFactor=-1;\n")) << text;
    EXPECT_TRUE(Has(text, "Anchor_Translate_y"));  // the template with the anchor
    EXPECT_TRUE(Has(PovCameraPathText(ctrl, input, 2), "#declare StereoFactor=1;\n"));

    ctrl.focalBlur->PovFocalBlur.value = 1;
    ctrl.focalBlur->PovFocusLocationType.value = 3;
    ctrl.focalBlur->PovFocusDistance.value = 4.0f;
    text = PovCameraPathText(ctrl, input, 0);
    // The focal point is written with the declared camera names and not with numbers, so it moves
    // along with the camera during an animation. Location type 3 means a distance along the view.
    EXPECT_TRUE(Has(text, "\tfocal_point <Camera_Translate_x,Camera_Translate_y,Camera_Translate_z> + tgt3 * 4.000000\n"))
        << text;
    EXPECT_TRUE(Has(text, "\taperture "));

    // Without its template only the declarations stand.
    input.resourceFolder = "/no/such/folder";
    text = PovCameraPathText(ctrl, input, 0);
    EXPECT_FALSE(Has(text, "#declare Camera = camera"));
    // The input still has stereo switched on, but eye 0 keeps the factor at 0.
    EXPECT_TRUE(Has(text, "#declare StereoFactor=0;\n"));
}

// ---------------------------------------------------------------------------------------
// Rendered by povray

// A scene of 1,000 particles: one of radius 3 at the origin in pure red, the rest tiny
// and far out; a light behind the camera; a blue background.
class PovSceneRender : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(platform::FindExecutable("povray").empty()) << "povray is needed";
        // The awkward name is given to a subfolder of the temporary folder, so the clean-up of the
        // temporary folder covers it.
        work = dir.File(kRenderWorkFolder);
        fs::create_directories(work);
        const std::int64_t n = 1000;
        ASSERT_TRUE(particles.Build(n, attributes[0], attributes.pointers));
        // The scene holds pointers into `particles` and `attributes`, so these members must stay
        // alive and unchanged until the scene text is written.
        scene.frame = particles.frame.get();
        scene.attributes = {&attributes[0], &attributes[1], &attributes[2], &attributes[3]};
        scene.classify = 0;
        scene.drawList = particles.drawList.data();
        scene.drawCount = static_cast<std::int32_t>(n);

        ctrl.PathPovRay.valueText = "povray";
        ctrl.PathPovWork.valueText = work;
        ctrl.format->PovDisplay.value = false;
        // Template 0 is the custom size; another template would stand for a size of its own
        // instead of the 80 by 60 set here, on which the pixel index in the snapshot test relies.
        ctrl.format->selected = 0;
        ctrl.format->PovCameraWidth.value = 80;
        ctrl.format->PovCameraHeight.value = 60;
    }

    // The whole scene with the given camera text.
    std::string SceneText(const std::string& camera) {
        const float blue[3] = {0, 0, 1};
        // The order follows the parser, which reads from top to bottom and needs a name declared
        // before its use. The camera text merely declares Camera, and the macros come before the
        // union that uses them. Camera and PARTICLES are put into the scene by the last line;
        // without it the declarations would render nothing.
        std::string text = ctrl.WriteGlobalSettings(blue);
        text += camera;
        text += "light_source { <0, 0, 50> color rgb <1, 1, 1> }\n";
        ctrl.WriteParticleMacros(text, scene);
        WriteParticlesUnion(ctrl, text, scene);
        text += "camera { Camera }\nobject { PARTICLES }\n";
        return text;
    }

    // Polls every 20 ms for at most 120 seconds. The join comes after the idle flag, so the
    // renderer thread has ended before a test looks at its messages and files. A timeout returns
    // before the join, which could otherwise block the test run.
    bool WaitIdle() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!ctrl.RenderIdle) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ctrl.rendererThread->Join();
        return true;
    }

    // The PNG as pixels (converted by ImageMagick).
    bool ReadPng(const std::string& png, tv3test::PpmImage& image) {
        // One file name serves all calls, so a second image overwrites the first; the pixels must
        // be taken into `image` before the next call. The file lies outside the work folder, where
        // the tests list and delete files.
        const std::string ppm = dir.File("read.ppm");
        if (!platform::RunProgram({"/usr/bin/convert", png, ppm}, "").Succeeded()) return false;
        return tv3test::ReadPpm(ppm, image);
    }

    // Members are destroyed in reverse order, so the controller goes before the particle data and
    // the temporary folder that its options and the scene refer to.
    tv3test::TempDir dir;
    std::string work;
    frametest::Attributes attributes;
    tv3test::RedParticleFrame particles;
    PovParticleScene scene;
    PovRayCtrl_cls ctrl;
};

TEST_F(PovSceneRender, SnapshotRendersThroughStartRenderInAHostileFolder) {
    // The recorder must exist before StartRender, or messages posted by the renderer thread would
    // be missed.
    tv3test::PostRecorder posts;
    ctrl.PovSnapshotNumber = 7;
    // With -1 the name takes its number from PovSnapshotNumber, so 7 becomes povsnap0007.
    const std::string base = ctrl.MakeFileName(0, 0, -1);
    ASSERT_EQ(base, work + "/povsnap0007");
    ASSERT_TRUE(tv3test::WriteAll(base + ".pov", SceneText(ctrl.WriteCamera(CameraInput(PoseAt(0, 0, 20, 0, 0, -1, 0, 1, 0), 40.0f)))));
    ASSERT_TRUE(ctrl.WriteIniFile(base + ".ini", 0));
    ASSERT_TRUE(ctrl.StartRender(0, 1));
    ASSERT_TRUE(WaitIdle());
    // The text after << is evaluated on failure alone, when there is at least one log line, so
    // index 0 exists.
    EXPECT_TRUE(posts.LogLines().empty()) << posts.LogLines()[0];
    EXPECT_TRUE(posts.Saw(ID_POV_RENDER_DONE));

    tv3test::PpmImage image;
    ASSERT_TRUE(ReadPng(base + ".png", image));
    EXPECT_EQ(image.width, 80);
    EXPECT_EQ(image.height, 60);
    // Three bytes a pixel, row 30, column 40: 3 * (30 * 80 + 40) = 7320, the red byte at the
    // middle of the image, where the big particle lies.
    const std::size_t centre = 3 * (30 * 80 + 40);
    EXPECT_GT(image.rgb[centre], 150);
    EXPECT_LT(image.rgb[centre + 1], 40);
    EXPECT_LT(image.rgb[centre + 2], 40);
    // The first pixel is a corner no particle covers, so the background must come through
    // unchanged as 0, 0, 255.
    EXPECT_EQ(image.rgb[0], 0);
    EXPECT_EQ(image.rgb[1], 0);
    EXPECT_EQ(image.rgb[2], 255);
    // No shell ran the folder's name.
    EXPECT_FALSE(fs::exists(dir.File("x")));
    EXPECT_FALSE(fs::exists(work + "/x"));
    EXPECT_FALSE(fs::exists("x"));
}

TEST_F(PovSceneRender, ParseErrorIsLoggedWithItsStatusAndTheControllerIsIdleAgain) {
    tv3test::PostRecorder posts;
    // The number is passed outright here, and PovSnapshotNumber is set to the same 1 before
    // StartRender, so that both mean the same files.
    const std::string base = ctrl.MakeFileName(0, 0, 1);
    // The sphere's block is not closed, so the parser reaches the end of the file inside it and
    // povray stops with status 1.
    ASSERT_TRUE(tv3test::WriteAll(base + ".pov", "camera { location <0,0,0> look_at <0,0,0> }\nsphere { <0,0,1>, 1 pigment { rgb 1 } \n"));
    ctrl.PovSnapshotNumber = 1;
    ASSERT_TRUE(ctrl.WriteIniFile(base + ".ini", 0));
    ASSERT_TRUE(ctrl.StartRender(0, 1));
    ASSERT_TRUE(WaitIdle());
    const std::vector<std::string> lines = posts.LogLines();
    // Exactly one line is wanted. An assertion is used because the checks below read lines[0].
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(Has(lines[0], base + ".ini")) << lines[0];
    EXPECT_TRUE(Has(lines[0], "status 1")) << lines[0];
    EXPECT_TRUE(ctrl.RenderIdle);
    EXPECT_FALSE(fs::exists(base + ".png"));
}

// Where the red pixels are on average (x, y); -1 without any.
std::pair<double, double> RedCentre(const tv3test::PpmImage& image) {
    // Averages the coordinates of the pixels that count as red. A real average cannot be negative,
    // so -1 is free to mean "none found", and callers must test for it before using the result.
    double sumX = 0, sumY = 0;
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::size_t at = 3 * (static_cast<std::size_t>(y) * image.width + x);
            // The limits leave room for shading and blurred edges, yet turn away the blue
            // background and dark pixels.
            if (image.rgb[at] > 120 && image.rgb[at + 1] < 60 && image.rgb[at + 2] < 60) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    if (count == 0) return {-1.0, -1.0};
    return {sumX / count, sumY / count};
}

TEST_F(PovSceneRender, FlythroughMovesTheCameraOverTheSubsetFramesWithBothTemplates) {
    TimeLine_cls line;
    line.SetSceneLength(10);
    ctrl.timeLine = &line;
    ctrl.render->PovAnimationType.value = 1;
    // Region 2 takes the custom bounds, so 2 to 4 must yield exactly three images out of the
    // animation.
    ctrl.render->PovRenderRegion.value = 2;
    ctrl.render->PovRegionCustomMin.value = 2;
    ctrl.render->PovRegionCustomMax.value = 4;
    ctrl.focalBlur->PovFocalBlur.value = 1;
    ctrl.focalBlur->PovFocusLocationType.value = 3;
    // The camera stands 20 above the particle, so the particle is in focus and the blur does not
    // smear the red spot that is measured.
    ctrl.focalBlur->PovFocusDistance.value = 20.0f;
    ctrl.focalBlur->PovFocalBlurFactor.value = 1.0f;
    ctrl.focalBlur->PovFocalBlurScale.value = 0.2f;
    for (bool lookAnchor : {false, true}) {
        SCOPED_TRACE(lookAnchor ? "cameratemplate.pov" : "cameratemplateNA.pov");
        // Empties the folder for the second pass; images left from the first would otherwise
        // satisfy the file list below.
        for (const auto& entry : fs::directory_iterator(work)) fs::remove(entry.path());
        CameraPath_cls camera;
        AnchorPath_cls anchor;
        // Looking down -z from 20 above the particle; the camera (or, for the anchor's
        // template, the anchor it looks at) moves along x over the animation.
        for (auto* group : {camera.translateGroup.get(), anchor.translateGroup.get()}) {
            for (auto& track : group->tracks) track.timeDepend.value = true;
        }
        // One key at time 0 gives a fixed direction, so movement in the images comes from the
        // translate keys.
        camera.rotationGroup->SetKeyFrame({0, 90, 0}, 0.0);
        if (lookAnchor) {
            camera.translateGroup->SetKeyFrame({0, 0, 20}, 0.0);
            // Times run from 0 to 1 over the whole animation. Frames 2 to 4 cover just a part of
            // the way from -4 to 4, which is why the final check asks for a shift of no more than
            // 3 pixels.
            anchor.translateGroup->SetKeyFrame({-4, 0, 0}, 0.0);
            anchor.translateGroup->SetKeyFrame({4, 0, 0}, 1.0);
        } else {
            camera.translateGroup->SetKeyFrame({-4, 0, 20}, 0.0);
            camera.translateGroup->SetKeyFrame({4, 0, 20}, 1.0);
        }
        // This pose stands still. The movement comes from the declarations put into input.path,
        // and the check for Camera_Translate_x makes sure the path text was really used.
        PovCameraInput input = CameraInput(PoseAt(0, 0, 20, 0, 0, -1, 0, 1, 0), 40.0f);
        input.path.cameraDeclarations = camera.translateGroup->ExportPovRay() + camera.rotationGroup->ExportPovRay();
        input.path.anchorDeclarations = anchor.translateGroup->ExportPovRay();
        input.path.lookAnchor = lookAnchor;
        input.path.cameraType = "\tperspective";
        input.path.resourceFolder = Resources();
        const std::string cameraText = ctrl.WriteCamera(input);
        ASSERT_TRUE(Has(cameraText, "Camera_Translate_x")) << cameraText;

        const std::string base = ctrl.MakeFileName(0, 0, 3);
        ASSERT_TRUE(tv3test::WriteAll(base + ".pov", SceneText(cameraText)));
        ASSERT_TRUE(ctrl.WriteIniFile(base + ".ini", 0));
        ctrl.PovSnapshotNumber = 3;
        tv3test::PostRecorder posts;
        ASSERT_TRUE(ctrl.StartRender(0, 1));
        ASSERT_TRUE(WaitIdle());
        ASSERT_TRUE(posts.LogLines().empty()) << posts.LogLines()[0] << "\n" << cameraText;

        std::vector<std::string> images;
        for (const auto& entry : fs::directory_iterator(work)) {
            if (entry.path().extension() == ".png") images.push_back(entry.path().filename().string());
        }
        // A directory lists its files in no fixed order. With zero-padded numbers, sorting by name
        // is sorting by frame, so front and back are the first and last frame.
        std::sort(images.begin(), images.end());
        ASSERT_EQ(images, (std::vector<std::string>{"Flythrough02.png", "Flythrough03.png", "Flythrough04.png"}));
        tv3test::PpmImage first, last;
        ASSERT_TRUE(ReadPng(work + "/" + images.front(), first));
        ASSERT_TRUE(ReadPng(work + "/" + images.back(), last));
        const auto [firstX, firstY] = RedCentre(first);
        const auto [lastX, lastY] = RedCentre(last);
        // An image without red would give -1 and could look like a large shift, so both centres
        // are checked before the distance.
        ASSERT_GE(firstX, 0);
        ASSERT_GE(lastX, 0);
        EXPECT_GT(std::hypot(firstX - lastX, firstY - lastY), 3.0) << firstX << "," << firstY << " " << lastX << ","
                                                                   << lastY << "\n" << cameraText;
    }
}

}  // namespace
