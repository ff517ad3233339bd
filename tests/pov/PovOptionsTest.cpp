// The POV-Ray option objects without their pages: .ini and scene text, templates, focal
// blur samples and cameras, radiosity files, "Calc. Auto", and the round trip of every
// key through a project text.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/PovText.h"
#include "params/TimeLine.h"
#include "pov/PovAdvanced.h"
#include "pov/PovFocalBlur.h"
#include "pov/PovFormat.h"
#include "pov/PovPhotons.h"
#include "pov/PovRadiosity.h"
#include "pov/PovRayCtrl.h"
#include "pov/PovRender.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks the option objects behind the POV-Ray pages without starting the renderer. Most tests set
// values straight on the objects that PovRayCtrl_cls owns, or feed it project lines through
// ReadConfig, and compare the .ini, scene or project text that comes out. OnHook0 stands in for a
// choice or button press on a page. Tables of cases build a new controller per case where earlier
// settings could leak into later ones. The round-trip tests rely on the controller writing its own
// keys before those of the options.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // Text without a final line break gets a mark no expected line has, so a missing line end
    // fails the comparison instead of going unnoticed.
    if (!line.empty()) lines.push_back(line + "<no line end>");
    return lines;
}

TEST(PovFormat, DefaultIniBlockLineForLine) {
    PovRayCtrl_cls ctrl;
    // Of the given path just the base name goes into the text: the folder is dropped and .ini
    // becomes .pov for the input file.
    EXPECT_EQ(Lines(ctrl.format->WriteIni("/home/u/POV/povsnap0001.ini", 0)),
              (std::vector<std::string>{"width=640", "height=480", "DISPLAY=on", "Pause_When_Done=off", "Version=3.7",
                                        "Display_Gamma=1", "File_Gamma=1", "Render_Block_Size=48", "Render_Pattern=3",
                                        "Bounding_Method=2", "Antialias=0", "Jitter=0", "Output_File_Type=N",
                                        "Output_Alpha=0", "Input_File_Name=\"povsnap0001.pov\"",
                                        "Output_File_Name=\"povsnap0001\""}));
}

TEST(PovFormat, FormatsSwitchesAndNames) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture; what a case
        // changes must be reached through the controller passed in.
        void (*set)(PovRayCtrl_cls&);
        const char* path;
        int eye;
        std::vector<std::string> present, absent;
    } cases[] = {
        {"16-bit PNG", [](PovRayCtrl_cls& c) { c.format->PovOutputFomat.value = 2; }, "/p/s.ini", 0,
         {"Bits_Per_Color=16\nOutput_File_Type=N\n"}, {"Compression"}},
        {"system format writes BMP", [](PovRayCtrl_cls& c) { c.format->PovOutputFomat.value = 3; }, "/p/s.ini", 0,
         {"Output_File_Type=B\n"}, {"Bits_Per_Color"}},
        {"JPEG", [](PovRayCtrl_cls& c) { c.format->PovOutputFomat.value = 5; }, "/p/s.ini", 0,
         {"Output_File_Type=J\nCompression=95\n"}, {}},
        {"format out of range", [](PovRayCtrl_cls& c) { c.format->PovOutputFomat.value = 99; }, "/p/s.ini", 0,
         {"Output_File_Type=N\n"}, {}},
        {"anti-aliasing, jitter, pause, alpha, no display",
         [](PovRayCtrl_cls& c) {
             c.format->PovAntialias.value = c.format->PovJitter.value = c.format->PovPauseWhenDone.value = true;
             c.format->PovOutputAlpha.value = true;
             c.format->PovDisplay.value = false;
             // Method 0 leaves the bounding line out altogether, which the case checks through its
             // absent text.
             c.format->PovBoundingMethod.value = 0;
             // Read from a project line, 0.5 must come out with six decimals as 0.500000.
             c.ReadConfig("PovJitterAmount=0.5");
         },
         "/p/s.ini", 0,
         {"DISPLAY=off\nPause_When_Done=on\n", "Antialias=1\nAntialias_Threshold=0.150000\nAntialias_Depth=3\n",
          "Jitter=1\nJitter_Amount=0.500000\n", "Output_Alpha=1\n"},
         {"Bounding_Method"}},
        {"flythrough right eye",
         [](PovRayCtrl_cls& c) { c.render->PovAnimationType.value = 1; }, "/p/POV/povanim0000.ini", 2,
         {"Input_File_Name=\"povanim0000.pov\"\n", "Output_File_Name=\"FlythroughR\"\n"}, {}},
        {"flythrough left eye with folders",
         [](PovRayCtrl_cls& c) {
             // Eye 1 puts an L behind the output name and eye 2 an R; the snapshot cases use eye 0
             // and get no letter.
             c.render->PovAnimationType.value = 1;
             // With absolute names the folder of the .ini path is put before the file name.
             c.format->PovFileAbsolute.value = true;
         },
         "/p/POV/povanim0000.ini", 1, {"Output_File_Name=\"/p/POV/FlythroughL\"\n"}, {}},
        {"folders named x.ini and a.pov keep their names",
         [](PovRayCtrl_cls& c) { c.format->PovFileAbsolute.value = true; }, "/w/x.ini/a.pov/povsnap0001.ini", 0,
         {"Input_File_Name=\"/w/x.ini/a.pov/povsnap0001.pov\"\n",
          "Output_File_Name=\"/w/x.ini/a.pov/povsnap0001\"\n"},
         {}},
    };
    for (const Case& c : cases) {
        PovRayCtrl_cls ctrl;
        c.set(ctrl);
        const std::string ini = ctrl.format->WriteIni(c.path, c.eye);
        // The expected pieces hold line breaks, so they also fix which lines follow each other,
        // not merely that the words occur.
        for (const std::string& text : c.present) EXPECT_NE(ini.find(text), std::string::npos) << c.name << "\n" << ini;
        for (const std::string& text : c.absent) EXPECT_EQ(ini.find(text), std::string::npos) << c.name << "\n" << ini;
    }
}

TEST(PovFormat, SizeTemplatesFollowWidthAndHeight) {
    PovRayCtrl_cls ctrl;
    PovFormat_cls& format = *ctrl.format;
    // The size matches a template once both numbers are in; after the width alone the old height
    // still stands.
    ctrl.ReadConfig("PovCameraWidth=1920");
    ctrl.ReadConfig("PovCameraHeight=1080");
    EXPECT_EQ(format.TemplateLabel(format.selected), "1920x1080");
    EXPECT_FALSE(format.SizeRowShown());
    // No template is 1921 wide, so the choice falls back to 0, the custom size, and the row for
    // typing a size appears.
    ctrl.ReadConfig("PovCameraWidth=1921");
    EXPECT_EQ(format.selected, 0);
    EXPECT_TRUE(format.SizeRowShown());
    // Choosing a template sets the size at once; "Custom" keeps the last one.
    format.selected = 4;
    // Setting `selected` alone changes no size; the hook copies the template's numbers into width
    // and height.
    format.OnHook0(0, nullptr);
    EXPECT_EQ(format.PovCameraWidth.value, 640);
    EXPECT_EQ(format.PovCameraHeight.value, 480);
    format.selected = 0;
    format.OnHook0(0, nullptr);
    EXPECT_EQ(format.PovCameraWidth.value, 640);
}

TEST(PovFocalBlur, BlurSampleLines) {
    // From quality 1 on, the samples are 8 * q * q and the number under the variance is 256 * q *
    // (q - 1) + 128: quality 3 gives 72 and 1664. The confidence is 1 - 1/1664 = 0.999399. Quality
    // 0 stands apart with 3 samples. For 1000000 the results need more than 32 bits, and the
    // confidence rounds to 1.000000.
    struct Case {
        int quality;
        const char* text;
    } cases[] = {
        {0, "\tblur_samples 3\n\tconfidence 0.984375\n\tvariance 1/64\n"},
        {1, "\tblur_samples 8\n\tconfidence 0.992188\n\tvariance 1/128\n"},
        {2, "\tblur_samples 32\n\tconfidence 0.998438\n\tvariance 1/640\n"},
        {3, "\tblur_samples 72\n\tconfidence 0.999399\n\tvariance 1/1664\n"},
        {4, "\tblur_samples 128\n\tconfidence 0.999687\n\tvariance 1/3200\n"},
        {5, "\tblur_samples 200\n\tconfidence 0.999809\n\tvariance 1/5248\n"},
        // A quality read from a file: the counts do not overflow.
        {1000000, "\tblur_samples 8000000000000\n\tconfidence 1.000000\n\tvariance 1/255999744000128\n"},
    };
    PovFocalBlur_cls blur;
    for (const Case& c : cases) {
        blur.PovFocalBlurQuality.value = c.quality;
        // WriteBlurSamples adds to the text it is given, so a new string is needed for each case.
        std::string text;
        blur.WriteBlurSamples(text);
        EXPECT_EQ(text, c.text) << c.quality;
    }
}

TEST(PovFocalBlur, CameraLinesAndFocalPoints) {
    PovFocalBlur_cls blur;
    Pose camera;
    camera.position[2] = 10;  // looking down -z
    const double anchor[3] = {1, 2, 3};
    // With focal blur off nothing is written, whatever the camera and anchor.
    EXPECT_EQ(blur.WriteCameraBlur(camera, anchor, 4), "");
    blur.PovFocalBlur.value = 1;
    blur.PovFocusLocationType.value = 3;
    blur.PovFocusDistance.value = 2;
    // The scale is still at its default, so the aperture is 0, yet the block is written in full.
    // The focal point lies 2 along the view from z=10, at z=8.
    EXPECT_EQ(blur.WriteCameraBlur(camera, anchor, 4),
              "\taperture 0.000000\n\tblur_samples 8\n\tconfidence 0.992188\n\tvariance 1/128\n"
              "\tfocal_point <0.0000,0.0000,8.0000>\n");
    // Type 0 focuses on the origin, 1 on the anchor, 2 at the distance given as the last argument
    // (10 - 4 = 6), and 4 on the stored location. The unknown type 9 falls back to the origin.
    struct Case {
        unsigned type;
        const char* point;
    } cases[] = {{0, "<0.0000,0.0000,0.0000>"}, {1, "<1.0000,2.0000,3.0000>"}, {2, "<0.0000,0.0000,6.0000>"},
                 {4, "<-1.5000,0.2500,7.0000>"}, {9, "<0.0000,0.0000,0.0000>"}};
    blur.PovFocusLocation.values[0] = -1.5f;
    blur.PovFocusLocation.values[1] = 0.25f;
    blur.PovFocusLocation.values[2] = 7;
    // A scale of 2 gives the aperture of 0.2 that the loop expects in every case.
    blur.PovFocalBlurScale.value = 2;
    for (const Case& c : cases) {
        blur.PovFocusLocationType.value = c.type;
        const std::string text = blur.WriteCameraBlur(camera, anchor, 4);
        EXPECT_NE(text.find("\taperture 0.200000\n"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("\tfocal_point ") + c.point + "\n"), std::string::npos) << c.type << text;
    }
}

double Distance(const double a[3], const double b[3]) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

TEST(PovFocalBlur, PreviewSamplesTurnAboutTheFocalPoint) {
    PovFocalBlur_cls blur;
    EXPECT_FLOAT_EQ(blur.sampleX[0], -0.3f);
    EXPECT_NEAR(blur.sampleY[0], -0.357143, 1e-6);
    for (int i = 0; i < PovFocalBlur_cls::kSampleCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // The samples lie in a disc of radius 0.5, so the squares must sum to 0.25 at most. The
        // first gives 0.09 + 0.1276, about 0.218.
        EXPECT_LE(blur.sampleX[at] * blur.sampleX[at] + blur.sampleY[at] * blur.sampleY[at], 0.25f) << i;
    }
    Pose camera;
    camera.position[2] = 10;
    const double pivot[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    // Compares exactly, without a tolerance, because a camera that is not to be moved must come
    // back with the same numbers. The up vector is left out.
    const auto same = [](const Pose& a, const Pose& b) {
        for (int i = 0; i < 3; ++i) {
            if (a.position[i] != b.position[i] || a.orientation.direction[i] != b.orientation.direction[i]) return false;
        }
        return true;
    };
    // Off, or on with scale 0: the camera itself.
    EXPECT_TRUE(same(blur.OffsetCamera(camera.orientation, camera, pivot, 5, 1), camera));
    blur.PovFocalBlur.value = 1;
    EXPECT_TRUE(same(blur.OffsetCamera(camera.orientation, camera, pivot, 5, 1), camera));
    blur.PovFocalBlurScale.value = 5;
    blur.PovFocusLocationType.value = 3;
    blur.PovFocusDistance.value = 4;
    // Samples outside the table leave the camera as it is.
    for (int sample : {-1, 256, 1 << 30}) EXPECT_TRUE(same(blur.OffsetCamera(camera.orientation, camera, pivot, sample, 1), camera)) << sample;
    // Distance 4 along the view from z=10 puts the focal point at z=6.
    const double focus[3] = {0, 0, 6};
    for (int sample : {0, 17, 255}) {
        const Pose moved = blur.OffsetCamera(camera.orientation, camera, pivot, sample, 1);
        EXPECT_FALSE(same(moved, camera)) << sample;
        // The camera turns about the focal point, so its distance from it stays 4; a sideways
        // shift would lengthen it.
        EXPECT_NEAR(Distance(moved.position, focus), 4.0, 1e-6) << sample;
        // Still looking at the focal point.
        double toFocus[3];
        // Dividing by the distance of 4 makes this a unit vector that can be compared with the
        // direction.
        for (int i = 0; i < 3; ++i) toFocus[i] = (focus[i] - moved.position[i]) / 4.0;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(moved.orientation.direction[i], toFocus[i], 1e-3) << sample;
    }
    // The turn is limited to 0.2 a component: a larger scale turns no further.
    blur.PovFocalBlurScale.value = 1000;
    // Both components of sample 0 are well away from zero, so a scale of 1000 already reaches the
    // limit in both, and 100000 must give exactly the same pose.
    const Pose limited = blur.OffsetCamera(camera.orientation, camera, pivot, 0, 1);
    blur.PovFocalBlurScale.value = 100000;
    EXPECT_TRUE(same(blur.OffsetCamera(camera.orientation, camera, pivot, 0, 1), limited));
}

TEST(PovPhotons, ObjectLinesFollowTheSwitch) {
    PovPhotons_cls photons;
    std::string text;
    // While the photon type is at its default the call must leave the text untouched, even with
    // the target and collect flags set.
    photons.WriteObjectPhotons(text, 0.5f, 1, 1, true, true);
    EXPECT_EQ(text, "");
    EXPECT_FALSE(photons.DependentRowsShown());
    photons.PovPhotonsType.value = 1;
    EXPECT_TRUE(photons.DependentRowsShown());
    // Two objects go into one text. With 1 as the first number refraction is off, and with 0.05 as
    // the second reflection is off; 0.9 and 0.1 switch them on. The first object asks to be a
    // target, but with neither reflection nor refraction it is written as `target off`.
    photons.WriteObjectPhotons(text, 1, 0.05f, 0.15f, true, false);
    photons.WriteObjectPhotons(text, 0.9f, 0.1f, 0, false, true);
    EXPECT_EQ(text,
              "\tphotons{ target off reflection off refraction off collect off }\n"
              "\tphotons{ target off reflection on refraction on collect on }\n");
}

TEST(PovRadiosity, GlobalBlockAndRows) {
    PovRayCtrl_cls ctrl;
    PovRadiosity_cls& radiosity = *ctrl.radiosity;
    // Radiosity is off by default, and then neither the scene nor the .ini gets a single line.
    EXPECT_EQ(radiosity.WriteGlobalRadiosity(), "");
    EXPECT_EQ(radiosity.WriteIni(), "");
    EXPECT_FALSE(radiosity.MainRowsShown());
    radiosity.PovRadiosityType.value = 1;
    EXPECT_EQ(radiosity.WriteGlobalRadiosity(),
              "\tradiosity {\n\t\talways_sample off\n\t\tpretrace_start 0.080000\n\t\tpretrace_end 0.040000\n"
              "\t\tcount 35\n\t\tnearest_count 5\n\t\terror_bound 1.800000\n\t\tminimum_reuse 0.015000\n"
              "\t\trecursion_limit 3\n\t\tnormal on\n\t}\n\tambient_light 0\n");
    // Type 2 differs from type 1 in writing `always_sample on`.
    radiosity.PovRadiosityType.value = 2;
    radiosity.PovRadiosityMedia.value = true;
    radiosity.PovRadiosityNormal.value = false;
    radiosity.PovRadiosityZeroAmbient.value = false;
    const std::string full = radiosity.WriteGlobalRadiosity();
    EXPECT_NE(full.find("\t\talways_sample on\n"), std::string::npos);
    // The media line must be the last in the block, directly before the closing brace.
    EXPECT_NE(full.find("\t\tmedia on\n\t}\n"), std::string::npos);
    EXPECT_EQ(full.find("ambient_light"), std::string::npos);
    EXPECT_TRUE(radiosity.MainRowsShown());
    EXPECT_FALSE(radiosity.TweakRowsShown());
    // The tweak rows need more than radiosity being on: the switch for them sits in the
    // controller, not in the radiosity object.
    ctrl.PovTweaks.value = 1;
    EXPECT_TRUE(radiosity.TweakRowsShown());
}

TEST(PovRadiosity, DataFileStaysInTheWorkFolder) {
    // Two separate folders, so that a path in the second is truly outside the work folder.
    tv3test::TempDir work;
    tv3test::TempDir elsewhere;
    // WriteIni looks at the disk, so the files and folders must exist before the cases run:
    // saved.rad and rad/old.rad to be loaded, rad and rad/a to be saved into.
    ASSERT_TRUE(tv3test::WriteAll(work.File("saved.rad"), "x"));
    ASSERT_TRUE(std::filesystem::create_directories(work.File("rad/a")));
    ASSERT_TRUE(tv3test::WriteAll(work.File("rad/old.rad"), "x"));
    const std::string tail = "Radiosity_Vain_Pretrace=off\nHigh_Reproducibility=off\n";
    // Reuse 1 saves, 2 loads and 0 does neither. A path outside the work folder, or with a quote
    // or line break, loses its name line and logs one message. A missing folder or file loses the
    // name line without a message. In either case the switch line To_File or From_File is still
    // written.
    struct Case {
        const char* name;
        unsigned reuse;
        std::string path;
        std::string ini;
        int logLines;
    } cases[] = {
        {"save, empty path", 1, "", "Radiosity_To_File=on\n" + tail, 0},
        {"save, NONE", 1, "NONE", "Radiosity_To_File=on\n" + tail, 0},
        {"save inside the work folder", 1, work.File("new.rad"),
         "Radiosity_File_Name=\"./new.rad\"\nRadiosity_To_File=on\n" + tail, 0},
        {"save, relative to the work folder", 1, "new.rad",
         "Radiosity_File_Name=\"new.rad\"\nRadiosity_To_File=on\n" + tail, 0},
        {"save outside the work folder", 1, elsewhere.File("new.rad"), "Radiosity_To_File=on\n" + tail, 1},
        {"save escaping the work folder", 1, work.File("../escape.rad"), "Radiosity_To_File=on\n" + tail, 1},
        {"save into a missing folder", 1, work.File("missing/new.rad"), "Radiosity_To_File=on\n" + tail, 0},
        // A file to be written goes as written where the folder it names is there, else
        // into the folder its slashed form names (a project made on Windows).
        {"save, Windows name of a folder there", 1, "rad\\new.rad",
         "Radiosity_File_Name=\"rad/new.rad\"\nRadiosity_To_File=on\n" + tail, 0},
        {"save, Windows name of a missing folder", 1, "gone\\new.rad",
         "Radiosity_File_Name=\"gone\\new.rad\"\nRadiosity_To_File=on\n" + tail, 0},
        {"save, name with a backslash in a folder there", 1, work.File("rad/a\\new.rad"),
         "Radiosity_File_Name=\"./rad/a\\new.rad\"\nRadiosity_To_File=on\n" + tail, 0},
        {"load, Windows name of a file there", 2, "rad\\old.rad",
         "Radiosity_File_Name=\"rad/old.rad\"\nRadiosity_From_File=on\n" + tail, 0},
        {"save, quote in the path", 1, work.File("a\"b.rad"), "Radiosity_To_File=on\n" + tail, 1},
        {"save, line break in the path", 1, work.File("a\nb.rad"), "Radiosity_To_File=on\n" + tail, 1},
        {"load an existing file", 2, work.File("saved.rad"),
         "Radiosity_File_Name=\"./saved.rad\"\nRadiosity_From_File=on\n" + tail, 0},
        {"load a missing file", 2, work.File("none.rad"), "Radiosity_From_File=on\n" + tail, 0},
        {"no reuse", 0, work.File("saved.rad"), tail, 0},
    };
    for (const Case& c : cases) {
        PovRayCtrl_cls ctrl;
        ctrl.PathPovWork.valueText = work.Path();
        PovRadiosity_cls& radiosity = *ctrl.radiosity;
        radiosity.PovRadiosityType.value = 1;
        radiosity.PovRadiosityReuse.value = c.reuse;
        radiosity.PovRadiosityPathDir.valueText = c.path;
        // Made anew for each case, so that the count of log lines belongs to this case alone.
        tv3test::PostRecorder posts;
        EXPECT_EQ(radiosity.WriteIni(), c.ini) << c.name;
        EXPECT_EQ(static_cast<int>(posts.LogLines().size()), c.logLines) << c.name;
    }
    // Kept as it stands on request; "High_Reproducibility=" clamps a large value to "on".
    PovRayCtrl_cls ctrl;
    ctrl.PathPovWork.valueText = work.Path();
    // With this switch the absolute path must appear unchanged, where the case above for the same
    // file has ./saved.rad.
    ctrl.KeepRadiosityPath = true;
    ctrl.radiosity->PovRadiosityType.value = 2;
    ctrl.radiosity->PovRadiosityReuse.value = 2;
    ctrl.radiosity->PovRadiosityPathDir.valueText = work.File("saved.rad");
    ctrl.radiosity->PovRadHighReproduce.value = 7;
    EXPECT_EQ(ctrl.radiosity->WriteIni(), "Radiosity_File_Name=\"" + work.File("saved.rad") +
                                              "\"\nRadiosity_From_File=on\nRadiosity_Vain_Pretrace=off\n"
                                              "High_Reproducibility=on\n");
}

TEST(PovRender, CalcAutoCountsTheSubFramesBeforeTheRange) {
    // The result is the whole steps before the start times the sub-frames, plus the start's own
    // sub-frame. Start 10, sub-frame 2 of 4 and step 1 give 10 * 4 + 2 = 42. Custom start 7 with
    // step 2 and 3 sub-frames gives 3 * 3 = 9, as 7 / 2 is rounded down first. A sub-frame of 4
    // out of 4 is out of range and adds nothing, hence 40 and not 44. Region 1 starts at 0.
    struct Case {
        unsigned region;
        int workMin, workSub, step, subFrames, customMin;
        int expected;
    } cases[] = {
        {0, 10, 2, 1, 4, 0, 42},
        {0, 10, 4, 1, 4, 0, 40},
        {2, 0, 0, 2, 3, 7, 9},
        {1, 10, 2, 1, 4, 7, 0},
        {0, 10, 0, 0, 4, 0, 40},    // interval 0 counts as 1
        {2, 0, 0, 1, 0, 7, 7},      // no sub-frames count as 1
        {5, 10, 2, 1, 4, 7, -123},  // unknown region: unchanged
        {0, 2000000000, 0, 1, 2000000000, 0, 2147483647},  // held in range
    };
    for (const Case& c : cases) {
        PovRayCtrl_cls ctrl;
        TimeLine_cls timeLine;
        ctrl.timeLine = &timeLine;
        timeLine.TimeWorkAreaMin.value = c.workMin;
        timeLine.TimeWorkAreaSubMin.value = c.workSub;
        timeLine.TimeAnimStep.value = c.step;
        timeLine.TimeAnimInterp.value = c.subFrames;
        ctrl.render->PovRenderRegion.value = c.region;
        ctrl.render->PovRegionCustomMin.value = c.customMin;
        // A start value no known region yields, so the case of the unknown region can show that
        // the field was left alone.
        ctrl.render->PovRenderAnimNinit.value = -123;
        // The hook with this id does what pressing "Calc. Auto" does, without a page.
        ctrl.render->OnHook0(PovRender_cls::kCalcAutoId, nullptr);
        EXPECT_EQ(ctrl.render->PovRenderAnimNinit.value, c.expected) << c.region << " " << c.workSub;
    }
}

// Every option key with a value other than its default, in the order the controller
// writes them.
const char* const kChangedLines[] = {
    "PovRadiosityType=2", "PovRadiosityReuse=1", "PovRadiosityPathDir=/w/POV/r.rad", "PovRadiosityCount=100",
    "PovRadiosityError=0.250000", "PovRadiosityMinimumReuse=0.020000", "PovRadiosityRecursionLimit=4",
    "PovRadiosityNearestCount=7", "PovRadiosityTraceStrat=0.125000", "PovRadiosityTraceEnd=0.062500",
    "PovRadiosityZeroAmbient=0", "PovRadiosityMedia=1", "PovRadiosityNormal=0", "PovRadHighReproduce=1",
    "PovAnimationType=1", "PovRenderRegion=2", "PovRegionCustomMin=-5", "PovRegionCustomMax=250",
    "PovRenderAnimNinit=12", "PovPhotonsType=1", "PovPhotonsCount=250", "PovPhotonsMaxTrace=8", "PovFocalBlur=1",
    "PovFocalBlurScale=1.500000", "PovFocalBlurFactor=0.300000", "PovFocalBlurQuality=4", "PovFocusLocationType=4",
    "PovFocusDistance=2.500000", "PovFocusLocation=1.500000 -2.250000 3.000000", "PovOutputFomat=6",
    "PovCameraWidth=1921", "PovCameraHeight=1081", "PovAntialias=1", "PovDisplay=0", "PovPauseWhenDone=1",
    "PovJitter=1", "PovOutputAlpha=1", "PovAntiAliasThreshold=0.300000", "PovAntiAliasDepth=4",
    "PovJitterAmount=0.750000", "PovFastColoring=0", "PovLineUnicolor=0", "PovFileAbsolute=1",
    "PovBoundingMethod=0", "PovMaxTraceLevel=20", "PovTextureGamma=2.200000", "PovLineWidthBase=0.002000",
    "PovLineType=1",
};

std::string OptionLines(const PovRayCtrl_cls& ctrl) {
    std::string text;
    ctrl.WriteConfig(text);
    // The lines after the two groups of the controller itself.
    const std::size_t from = text.find("PovRadiosityType=");
    return from == std::string::npos ? text : text.substr(from);
}

void ExpectRoundTrip(const char* localeName) {
    PovRayCtrl_cls ctrl;
    // ReadConfig returns true for a key it knows, so a renamed or dropped key is reported here by
    // its own line.
    for (const char* line : kChangedLines) EXPECT_TRUE(ctrl.ReadConfig(line)) << line;
    // Built in table order and compared as one text. A new option key therefore needs an entry at
    // the place where the controller writes it, with floats spelled to six decimals.
    std::string expected;
    for (const char* line : kChangedLines) expected += std::string(line) + "\n";
    const std::string written = OptionLines(ctrl);
    EXPECT_EQ(written, expected) << localeName;
    // The second half reads the complete text, with the controller's own keys, into an untouched
    // controller. A value that is written but not read back would show its default in `rewritten`.
    PovRayCtrl_cls again;
    std::string whole;
    ctrl.WriteConfig(whole);
    std::string line;
    // A line is handed over at its line break, so text after the last break is not read; a missing
    // final line end would thus lose the last key.
    for (char c : whole) {
        if (c != '\n') {
            line += c;
            continue;
        }
        again.ReadConfig(line);
        line.clear();
    }
    std::string rewritten;
    again.WriteConfig(rewritten);
    EXPECT_EQ(rewritten, whole) << localeName;
}

TEST(PovRayCtrl, EveryOptionKeyRoundTrips) {
    ExpectRoundTrip("C");
    // From here to the end of the test numbers may be formatted with a decimal comma. The pass
    // before ran without it, so the second shows that project files keep the point: 0.25 must not
    // become 0,25.
    const tv3test::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale installed";
    ExpectRoundTrip(comma.Name().c_str());
}

// A project of the time before the option objects: its lines read as before, and every
// option keeps its default.
TEST(PovRayCtrl, OlderProjectsReadUnchanged) {
    PovRayCtrl_cls fresh;
    // Taken from a controller that has read nothing, as the measure for the one that reads the old
    // lines.
    const std::string defaults = OptionLines(fresh);
    PovRayCtrl_cls ctrl;
    // The names with %04d are patterns and must be stored as they are, without a number put in.
    for (const char* line : {"PathPovRay=/opt/povray", "PathPovWork=/w/POV", "FilePovSnap=snap%04d",
                             "FilePovAnim=anim%04d", "PovTweaks=1", "UseCommonSceneFile=0"}) {
        EXPECT_TRUE(ctrl.ReadConfig(line)) << line;
    }
    std::string text;
    ctrl.WriteConfig(text);
    // The part before the first option key holds the controller's own lines, which must come back
    // in the same order and form.
    EXPECT_EQ(text.substr(0, text.find("PovRadiosityType=")),
              "PathPovRay=/opt/povray\nPathPovWork=/w/POV\nFilePovSnap=snap%04d\nFilePovAnim=anim%04d\n"
              "PovTweaks=1\nUseCommonSceneFile=0\n");
    EXPECT_EQ(OptionLines(ctrl), defaults);
    EXPECT_EQ(ctrl.format->TemplateLabel(ctrl.format->selected), "640x480");
}

TEST(PovAdvanced, SevenValuesMoveTogether) {
    PovRayCtrl_cls ctrl;
    // Values() must hand 5 on as it was read, without forcing it into a range.
    ctrl.ReadConfig("PovLineType=5");
    AdvancedValues values = ctrl.advanced->Values();
    EXPECT_EQ(values.maxTraceLevel, 12);
    EXPECT_FLOAT_EQ(values.antiAliasThreshold, 0.15f);
    EXPECT_EQ(values.antiAliasDepth, 3);
    EXPECT_EQ(values.boundingMethod, 1u);
    EXPECT_EQ(values.lineType, 5u);
    // The seven values are matched by position, so changing the order of the fields in
    // AdvancedValues would quietly mix them up here.
    values = AdvancedValues{20, 2.2f, 0.3f, 5, 0.002f, 1, 0};
    ctrl.advanced->StoreValues(values);
    EXPECT_EQ(ctrl.advanced->PovMaxTraceLevel.value, 20);
    // StoreValues spreads the values over two objects: depth and bounding method belong to the
    // format options, trace level and line type to the advanced ones.
    EXPECT_EQ(ctrl.format->PovAntiAliasDepth.value, 5);
    EXPECT_EQ(ctrl.format->PovBoundingMethod.value, 0u);
    EXPECT_EQ(ctrl.advanced->PovLineType.value, 1u);
}

// The scene writers read the texture gamma and fast colouring of the application's
// controller.
TEST(PovRayCtrl, ServesTheSceneWritersOptions) {
    PovRayCtrl_cls ctrl;
    // Creating a controller makes it the one the scene writers reach through the global pointer.
    // This is asserted first, because the calls below are not handed a controller.
    ASSERT_EQ(ThePovRayCtrl, &ctrl);
    ctrl.ReadConfig("PovTextureGamma=2.2");
    ctrl.ReadConfig("PovFastColoring=0");
    std::string text;
    // The gamma of 2.20 is no argument here; it can come just from the controller, and is written
    // with two decimals.
    AppendPovImageMap(text, "w.png", false, false, 0, 1.0f);
    EXPECT_EQ(text, "image_map { png \"w.png\" gamma 2.20}");
    EXPECT_FALSE(ThePovTextOptions().FastColoring());
}

}  // namespace
