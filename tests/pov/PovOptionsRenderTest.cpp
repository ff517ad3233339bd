// The option objects' texts read by the real renderer: a scene with radiosity, photons
// and focal blur, started with the .ini text of the format and radiosity options.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/Platform.h"
#include "pov/PovFocalBlur.h"
#include "pov/PovFormat.h"
#include "pov/PovPhotons.h"
#include "pov/PovRadiosity.h"
#include "pov/PovRayCtrl.h"
#include "tests/support/TestSupport.h"

namespace {

// Feeds the texts of the format, radiosity, photon and focal blur options to povray itself,
// without going through StartRender. A test sets the options, joins the two .ini parts, writes
// them beside the scene from OptionsScene and runs povray in the work folder, so relative names
// resolve there. The results are judged by the exit status, the size read from the image header by
// the two byte readers, and the radiosity file left on disk.
unsigned BigEndian32(const std::string& bytes, std::size_t at) {
    unsigned v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

unsigned LittleEndian32(const std::string& bytes, std::size_t at) {
    // Goes from the highest byte down; the test `i-- > 0` lets the unsigned index run 3, 2, 1, 0
    // and stop without wrapping. The bytes A0 00 00 00 give 160.
    unsigned v = 0;
    for (std::size_t i = 4; i-- > 0;) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// The scene of the options: focal blur in the camera, radiosity in the global settings,
// a photons block and a glass sphere that is a photon target over a plane.
std::string OptionsScene(const PovRayCtrl_cls& ctrl) {
    // This pose must agree with the location written as text below, because the focal point is
    // worked out from the pose. From (0,1,6) with the test's distance of 6 it falls on the
    // sphere's centre.
    Pose camera;
    camera.position[1] = 1;
    camera.position[2] = 6;
    const double anchor[3] = {0, 0, 0};
    // The photon count is held in thousands, so the test's 2 becomes `count 2000`.
    std::string scene = "global_settings {\n\tassumed_gamma 1\n" + ctrl.radiosity->WriteGlobalRadiosity() +
                        "\tphotons { count " + std::to_string(ctrl.photons->PovPhotonsCount.value * 1000) +
                        " max_trace_level " + std::to_string(ctrl.photons->PovPhotonsMaxTrace.value) + " }\n}\n";
    scene += "camera {\n\tlocation <0,1,6>\n\tlook_at <0,1,0>\n" + ctrl.focalBlur->WriteCameraBlur(camera, anchor, 1) +
             "}\n";
    scene += "light_source { <4, 8, 6> rgb 1 }\n";
    scene += "sphere { <0,1,0>, 1\n\tpigment { rgbt <1,1,1,0.8> }\n\tfinish { reflection 0.3 }\n"
             "\tinterior { ior 1.5 }\n";
    // Appends its line inside the block that is still open, so the closing brace must follow. The
    // last two flags are target and collect: the sphere is the target, and the plane below
    // collects.
    ctrl.photons->WriteObjectPhotons(scene, 0.2f, 0.3f, 0.3f, true, false);
    scene += "}\n";
    scene += "plane { y, 0 pigment { checker rgb 1 rgb 0.2 }\n";
    ctrl.photons->WriteObjectPhotons(scene, 1, 0, 0, false, true);
    scene += "}\n";
    return scene;
}

TEST(PovOptionsRender, RadiosityPhotonsAndFocalBlurThroughTheIni) {
    // Format 0 is read back as PNG and 3 as BMP. Controller and folder are new in each pass, so
    // files of the first cannot pass for those of the second.
    for (unsigned format : {0u, 3u}) {
        PovRayCtrl_cls ctrl;
        tv3test::TempDir work;
        ctrl.PathPovWork.valueText = work.Path();
        ctrl.format->PovCameraWidth.value = 160;
        ctrl.format->PovCameraHeight.value = 120;
        ctrl.format->PovDisplay.value = false;
        ctrl.format->PovOutputFomat.value = format;
        ctrl.radiosity->PovRadiosityType.value = 1;
        // Reuse 1 saves the radiosity data, which makes the renderer write the file checked at the
        // end.
        ctrl.radiosity->PovRadiosityReuse.value = 1;
        ctrl.radiosity->PovRadiosityPathDir.valueText = work.File("scene.rad");
        ctrl.photons->PovPhotonsType.value = 1;
        ctrl.photons->PovPhotonsCount.value = 2;
        ctrl.focalBlur->PovFocalBlur.value = 1;
        ctrl.focalBlur->PovFocalBlurScale.value = 2;
        ctrl.focalBlur->PovFocusLocationType.value = 3;
        ctrl.focalBlur->PovFocusDistance.value = 6;
        const std::string ini = ctrl.format->WriteIni(work.File("scene.ini"), 0) + ctrl.radiosity->WriteIni();
        // The absolute path lies in the work folder and must come out relative to it.
        ASSERT_NE(ini.find("Radiosity_File_Name=\"./scene.rad\""), std::string::npos) << ini;
        ASSERT_TRUE(tv3test::WriteAll(work.File("scene.ini"), ini));
        ASSERT_TRUE(tv3test::WriteAll(work.File("scene.pov"), OptionsScene(ctrl)));

        // -D keeps the renderer from opening a window and +WT1 holds it to one worker thread;
        // given after the .ini, they win over its settings.
        const platform::ProgramResult result = platform::RunProgram({"povray", "scene.ini", "-D", "+WT1"}, work.Path());
        ASSERT_TRUE(result.Succeeded()) << "format " << format << ": exit " << result.exitCode << "\n" << ini;
        if (format == 0) {
            const std::string png = tv3test::ReadAll(work.File("scene.png"));
            // In a PNG the width is at byte 16 and the height at byte 20, big-endian, so 24 bytes
            // must be there before they are read.
            ASSERT_GE(png.size(), 24u);
            EXPECT_EQ(png.substr(1, 3), "PNG");
            EXPECT_EQ(BigEndian32(png, 16), 160u);
            EXPECT_EQ(BigEndian32(png, 20), 120u);
        } else {
            const std::string bmp = tv3test::ReadAll(work.File("scene.bmp"));
            // A BMP holds width and height little-endian at bytes 18 and 22, so 26 bytes are
            // needed.
            ASSERT_GE(bmp.size(), 26u);
            EXPECT_EQ(bmp.substr(0, 2), "BM");
            EXPECT_EQ(LittleEndian32(bmp, 18), 160u);
            EXPECT_EQ(LittleEndian32(bmp, 22), 120u);
        }
        // The pretrace went where the .ini named it.
        EXPECT_FALSE(tv3test::ReadAll(work.File("scene.rad")).empty()) << format;
    }
}

// A project made on Windows names its pretrace file "rad\scene.rad": the renderer writes it
// into the work folder's rad/, where a Windows renderer would.
TEST(PovOptionsRender, WindowsRadiosityFileGoesIntoItsFolder) {
    PovRayCtrl_cls ctrl;
    tv3test::TempDir work;
    // The folder must exist before WriteIni runs: the backslash is turned into a slash when the
    // folder so named is there, and otherwise the name is left as written.
    ASSERT_TRUE(std::filesystem::create_directory(work.File("rad")));
    ctrl.PathPovWork.valueText = work.Path();
    ctrl.format->PovCameraWidth.value = 32;
    ctrl.format->PovCameraHeight.value = 24;
    ctrl.format->PovDisplay.value = false;
    ctrl.radiosity->PovRadiosityType.value = 1;
    ctrl.radiosity->PovRadiosityReuse.value = 1;
    ctrl.radiosity->PovRadiosityPathDir.valueText = "rad\\scene.rad";
    const std::string ini = ctrl.format->WriteIni(work.File("scene.ini"), 0) + ctrl.radiosity->WriteIni();
    ASSERT_TRUE(tv3test::WriteAll(work.File("scene.ini"), ini));
    ASSERT_TRUE(tv3test::WriteAll(work.File("scene.pov"), OptionsScene(ctrl)));

    const platform::ProgramResult result = platform::RunProgram({"povray", "scene.ini", "-D", "+WT1"}, work.Path());
    ASSERT_TRUE(result.Succeeded()) << "exit " << result.exitCode << "\n" << ini;
    EXPECT_FALSE(tv3test::ReadAll(work.File("rad/scene.rad")).empty()) << ini;
    // On Linux a backslash is an ordinary character in a file name, so an unconverted path would
    // show up as one file with this odd name in the work folder.
    EXPECT_FALSE(std::filesystem::exists(work.File("rad\\scene.rad")));
}

}  // namespace
