// The BG filter as POV-Ray text, byte for byte, with its include file in the work folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "filters/FilterBG.h"
#include "filters/FilterCtrl.h"
#include "params/ParamGroup.h"
#include "render/ColorCurve.h"
#include "tests/filters/FilterTestSupport.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

// Compares the POV-Ray text that a BG filter exports with exact expected strings. The fixture adds
// one filter, WritePov appends its text to a scene string, and for a static background the object
// itself goes into an include file in a temporary work folder, which the tests read back. Star
// fields, fisheye and equirectangular images and colour curves each have their own expected form.
// RestartPovIncludes marks the start of an export: until it is called again, an include file that
// was written is reused. Animated transforms and an unwritable folder put the object straight into
// the scene.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        names.push_back(std::filesystem::relative(entry.path(), folder).string());
    }
    // Directory iteration has no fixed order, so the names are sorted to let tests compare whole
    // lists.
    std::sort(names.begin(), names.end());
    return names;
}

const std::string kMacro =
    "#macro SP(POS, R, RGBT)\n"
    "#local RGBT2 = <RGBT.red, RGBT.green, RGBT.blue, 1 - (1 - RGBT.t) * 0.2>;\n"
    "sphere{ POS, R\n"
    "\tpigment { aoi color_map{[0 rgbt <0,0,0,1>] [0.8 rgbt RGBT2][1 rgbt RGBT]} }"
    "finish { emission 1.00 diffuse 0 specular 0 ambient 0}}\n"
    "#end\n"
    "\n";

// One hemisphere of function F, rotated half a turn about x or not.
std::string Hemisphere(const std::string& F, bool turned) {
    // Each map entry carries one channel of F, and average divides the sum of the four by 4. That
    // is why the colours go up to 4: a red of 0.5 gives 4 * 0.5 / 4 = 0.5. The box keeps the half
    // of the unit sphere with z from 0 up, before the scaling to 1000.
    std::string text =
        "\tintersection {\n"
        "\t\tsphere{ <0,0,0>,1\n"
        "\t\t\tpigment{\n"
        "\t\t\t\taverage\n"
        "\t\t\t\tpigment_map{\n";
    text += "\t\t\t\t\t[1 function {" + F +
            "(x*FE_CONVERT(x,y,z),y*FE_CONVERT(x,y,z),z).red} color_map {[0 rgbt 0][1 rgbt <4,0,0,0>]}]\n";
    text += "\t\t\t\t\t[1 function {" + F +
            "(x*FE_CONVERT(x,y,z),y*FE_CONVERT(x,y,z),z).green} color_map {[0 rgbt 0][1 rgbt <0,4,0,0>]}]\n";
    text += "\t\t\t\t\t[1 function {" + F +
            "(x*FE_CONVERT(x,y,z),y*FE_CONVERT(x,y,z),z).blue} color_map {[0 rgbt 0][1 rgbt <0,0,4,0>]}]\n";
    text += "\t\t\t\t\t[1 function {" + F +
            "(x*FE_CONVERT(x,y,z),y*FE_CONVERT(x,y,z),z).transmit} color_map {[0 rgbt 0][1 rgbt <0,0,0,4>]}]\n";
    text +=
        "\t\t\t\t}\n"
        "\t\t\t}\n"
        "\t\t\tfinish { emission 1.00 diffuse 0 specular 0 ambient 0}\n"
        "\t\t}\n"
        "\t\tbox{ <-1.1,-1.1,0>, <1.1,1.1,1.1> pigment { rgbt <0,0,0,1>}}\n"
        "\t\tscale 1000.00\n"
        "\t\tscale <1,-1,1>\n";
    if (turned) text += "\t\trotate <180, 0, 0>\n";
    text += "\t}\n";
    return text;
}

class BGPovTest : public filtertest::FilterListsTest {
protected:
    void SetUp() override {
        FilterListsTest::SetUp();
        bg = &static_cast<FilterBG_cls&>(Add(FILTER_BG));
        data = bg->BGData();
        // The group is set up under the filter's name, so a test that renames the filter and then
        // needs a group has to pass the new name.
        ListOf(FILTER_BG).InitParamGroup(data->FilterName.valueText, "Filter Scale", {1, 1, 1});
    }
    // The scene text and the include file of one export into the work folder.
    std::string Export(FilterBG_cls& filter, double t = 0) {
        // WritePov gets a fresh string on each call, so the result holds the text of this one
        // export step alone.
        std::string scene;
        filter.WritePov(scene, t, work.Path());
        return scene;
    }
    // The path follows the filter's current name. A file that does not exist reads as an empty
    // string.
    std::string Include(const FilterBG_cls& filter) { return ReadFile(work.File(filter.IncludeFileName())); }

    FilterBG_cls* bg = nullptr;
    FilterBGData_cls* data = nullptr;
    tv3test::TempDir work;
};

TEST_F(BGPovTest, StarFieldOfFourStarsGoesIntoTheIncludeFile) {
    // The name is fixed because it becomes part of the include file's name, CommonBG00.pov.
    data->FilterName.valueText = "BG00";
    data->BGStarNumber.value = 4;
    EXPECT_EQ(Export(*bg), kMacro + "#include \"CommonBG00.pov\"\n");
    // Stars lie on a sphere of radius BGScale: for the first, the root of 846.8² + 108.0² + 520.7²
    // is about 1000. The last colour component is transmit, so 0.00 is an opaque star.
    EXPECT_EQ(Include(*bg),
              "union{\n"
              "SP(<-846.8,108.0,-520.7>,0.92,<1.00,1.00,1.00,0.83>)\n"
              "SP(<962.2,264.9,-62.7>,1.58,<1.00,1.00,1.00,0.71>)\n"
              "SP(<-281.2,743.8,606.4>,1.00,<1.00,0.90,0.80,0.00>)\n"
              "SP(<453.4,-599.1,659.9>,1.10,<0.80,0.90,1.00,0.00>)\n"
              "\tno_shadow\n"
              "}\n");
}

TEST_F(BGPovTest, StarPositionsOfTheViewAndOfTheSceneAgree) {
    data->BGStarNumber.value = 500;
    data->BGScale.value = 750;
    const std::string text = bg->WritePovRandomStars();
    // The 3 stands for StarScale, which changes sizes but not positions, so it has no part in the
    // comparison below.
    const std::vector<BGStar> stars = MakeRandomStars(500, 750, 3);
    std::istringstream lines(text);
    std::string line;
    std::size_t i = 0;
    for (; std::getline(lines, line); ++i) {
        // Stops the test before stars[i] could be read past the end if the text has more lines
        // than the list has stars.
        ASSERT_LT(i, stars.size());
        float x = 0, y = 0, z = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "SP(<%f,%f,%f>", &x, &y, &z), 3) << line;
        // Coordinates are written with one decimal, so rounding may shift them by up to 0.05; the
        // rest allows for float error.
        EXPECT_NEAR(x, stars[i].position[0], 0.05f + 1e-4f) << i;
        EXPECT_NEAR(y, stars[i].position[1], 0.05f + 1e-4f) << i;
        EXPECT_NEAR(z, stars[i].position[2], 0.05f + 1e-4f) << i;
    }
    // The counter is declared outside the loop so that missing lines are caught too.
    EXPECT_EQ(i, stars.size());
}

TEST_F(BGPovTest, FisheyeWithBothImagesTowardsPlusX) {
    data->FilterName.valueText = "BG00";
    data->BGType.value = BG_TEXTURE_MAP;
    data->BGMappingType.value = BG_MAP_FISHEYE;
    data->BGDirection.value = BG_PLUS_X;
    data->BGTectureA.valueText = "/images/front.png";
    data->BGTectureB.valueText = "/images/back.jpg";
    ListOf(FILTER_BG).InitParamGroup(data->FilterName.valueText, "Filter Translate", {1, 2, 3});
    // FE_CONVERT turns the angle from the z axis into an image radius: at 45 degrees r is 0.707
    // and the factor 0.5 / 0.707, so the point lands at radius 0.5, and at the rim it lands at 1.
    // The translate and scale move the image from 0..1 to -1..1 to match. The keyword png or jpeg
    // follows the file extension.
    EXPECT_EQ(Export(*bg),
              "#declare FE_CONVERT = function {\n"
              "\tatan2(sqrt(x*x+y*y),z+0.0015)*2/pi/sqrt(x*x+y*y)\n"
              "}\n"
              "\n"
              "#declare DOMEA = function {\n"
              "\tpigment{\n"
              "\t\timage_map { png \"/images/front.png\" gamma 1.00 interpolate 2}\n"
              "\t\ttranslate <-0.5, -0.5, 0>\n"
              "\t\tscale 2\n"
              "\t}\n"
              "}\n"
              "#declare DOMEB = function {\n"
              "\tpigment{\n"
              "\t\timage_map { jpeg \"/images/back.jpg\" gamma 1.00 interpolate 2}\n"
              "\t\ttranslate <-0.5, -0.5, 0>\n"
              "\t\tscale 2\n"
              "\t}\n"
              "}\n"
              "#include \"CommonBG00.pov\"\n");
    // The direction's rotation comes before the translation, so the filter's offset of (1, 2, 3)
    // is not itself turned.
    EXPECT_EQ(Include(*bg), "union{\n" + Hemisphere("DOMEA", false) + Hemisphere("DOMEB", true) +
                                "\trotate<-90, 0, -90>\ttranslate<1.0000,2.0000,3.0000>\n"
                                "\tno_shadow\n"
                                "}\n");
}

TEST_F(BGPovTest, DualFisheyeTakesBothHalvesFromImageA) {
    data->BGType.value = BG_TEXTURE_MAP;
    data->BGMappingType.value = BG_MAP_DUAL_FISHEYE;
    data->BGTectureA.valueText = "/images/dual.png";
    const std::string map = "\t\timage_map { png \"/images/dual.png\" gamma 1.00 interpolate 2}\n";
    // Scaling x by 2 spreads the image over 0..2, one unit for each disc. A shift of -0.5 centres
    // the left disc for DOMEA, and -1.5 centres the right one for DOMEB, which is then turned half
    // a turn about z.
    EXPECT_EQ(Export(*bg),
              "#declare FE_CONVERT = function {\n"
              "\tatan2(sqrt(x*x+y*y),z)*2/pi/sqrt(x*x+y*y)\n"
              "}\n"
              "\n"
              "#declare DOMEA = function {\n"
              "\tpigment{\n" +
                  map +
                  "\t\tscale <2, 1, 1>\n"
                  "\t\ttranslate <-0.5, -0.5, 0>\n"
                  "\t\tscale 2\n"
                  "\t}\n"
                  "}\n"
                  "#declare DOMEB = function {\n"
                  "\tpigment{\n" +
                  map +
                  "\t\tscale <2, 1, 1>\n"
                  "\t\ttranslate <-1.5, -0.5, 0>\n"
                  "\t\trotate <0, 0, 180>\n"
                  "\t\tscale 2\n"
                  "\t}\n"
                  "}\n"
                  "#include \"" +
                  bg->IncludeFileName() + "\"\n");
    // +Z: no direction rotation.
    EXPECT_EQ(Include(*bg), "union{\n" + Hemisphere("DOMEA", false) + Hemisphere("DOMEB", true) +
                                "\tno_shadow\n"
                                "}\n");
}

TEST_F(BGPovTest, EquirectangularSphereTurnsByDirection) {
    data->BGType.value = BG_TEXTURE_MAP;
    data->BGMappingType.value = BG_MAP_EQUIRECTANGULAR;
    data->BGTectureA.valueText = "/images/pano.png";
    const auto sphere = [](const std::string& rotateLine) {
        return "union{\n"
               "\tsphere { <0,0,0>,1\n"
               "\t\ttexture { pigment { rgbt <0,0,0,1> } }\n"
               "\t\tinterior_texture {\n"
               "\t\t\tpigment {image_map { png \"/images/pano.png\" gamma 1.00 interpolate 2 map_type 1}}\n" +
               rotateLine +
               "\t\t\tfinish { emission 1.00 diffuse 0 specular 0 ambient 0}\n"
               "\t\t}\n"
               "\t\tscale 1000.00\n"
               "\t\trotate <90, 0, 0>\n"
               "\t}\n"
               "\tno_shadow\n"
               "}\n";
    };
    // Indexed by the BGDirection value; null means that no rotate line is written. The sphere
    // carries its own rotate <90, 0, 0>, so the direction without a line is 3 here, while the
    // fisheye form has none for +Z.
    const char* const rotations[6] = {"rotate <0, 180, 0>", "rotate <0, -90, 0>", "rotate <0, 180, 90>",
                                      nullptr,              "rotate <0, 90, 0>",  "rotate <0, 180, -90>"};
    for (std::uint32_t direction = 0; direction < 6; ++direction) {
        data->BGDirection.value = direction;
        const std::string line = rotations[direction] ? std::string("\t\t\t") + rotations[direction] + "\n" : "";
        // The object writer is called directly, which leaves the include file and its
        // once-per-export rule out of this test.
        EXPECT_EQ(bg->WritePovBackgroundObject(0), sphere(line)) << direction;
    }
    // "NONE": the union holds only what it always holds.
    data->BGTectureA.valueText = "NONE";
    EXPECT_EQ(bg->WritePovBackgroundObject(0), "union{\n\tno_shadow\n}\n");
}

TEST_F(BGPovTest, ColorCurveWritesOnlyTheSkySphere) {
    data->BGType.value = BG_COLOR_CURVE;
    data->BGColorMap.value = 0;
    ColorCurve_cls& curve = data->BGColor();
    curve.UseColorCurve.value = true;
    // With this mapping the curve runs from pole to pole: z = -1 gives 0, the horizon 0.5 and z =
    // 1 gives 1.
    EXPECT_EQ(Export(*bg),
              "sky_sphere{\n"
              "\tpigment{\n"
              "\t\tfunction{asin(z)/3.14159 + 0.5}\n"
              "\t\t\tcolor_map{\n"
              "\t\t\t\t[0 rgb <0.000,1.000,0.000>]\n"
              "\t\t\t\t[1 rgb <1.000,0.000,0.000>]\n"
              "\t\t\t}\n"
              "\t}\n"
              "\temission rgb <1, 1, 1>\n"
              "}\n");
    EXPECT_TRUE(FilesIn(work.Path()).empty());
    EXPECT_FALSE(bg->backgroundIncludeWritten);
    data->BGColorMap.value = 1;
    // The other mapping mirrors the curve at the horizon: z = 0 gives 0 and both poles give 1.
    EXPECT_NE(Export(*bg).find("\t\tfunction{abs(asin(z)*2/3.14159)}\n"), std::string::npos);
}

TEST_F(BGPovTest, StaticBackgroundsWriteTheirOwnIncludeFileOncePerExport) {
    auto& second = static_cast<FilterBG_cls&>(Add(FILTER_BG));
    ListOf(FILTER_BG).InitParamGroup(second.GetData()->FilterName.valueText, "Filter Scale", {1, 1, 1});
    second.BGData()->BGStarNumber.value = 2;
    data->BGStarNumber.value = 3;
    RestartPovIncludes();
    Export(*bg);
    Export(second);
    // FilesIn sorts, so this also relies on the first filter's file name sorting before the
    // second's.
    ASSERT_EQ(FilesIn(work.Path()), (std::vector<std::string>{bg->IncludeFileName(), second.IncludeFileName()}));
    EXPECT_NE(bg->IncludeFileName(), second.IncludeFileName());
    EXPECT_NE(Include(*bg), Include(second));
    // The next frame of the same export includes the file without writing it again.
    ASSERT_TRUE(tv3test::WriteAll(work.File(bg->IncludeFileName()), "kept"));
    // The scene text still names the file, while the marker text "kept" inside it would be lost if
    // the file were written again.
    EXPECT_EQ(Export(*bg), kMacro + "#include \"" + bg->IncludeFileName() + "\"\n");
    EXPECT_EQ(Include(*bg), "kept");
    // A new export writes it again.
    RestartPovIncludes();
    Export(*bg);
    // rfind with position 0 matches at the start alone, so this checks the prefix without fixing
    // the star values.
    EXPECT_EQ(Include(*bg).rfind("union{\nSP(", 0), 0u);
}

TEST_F(BGPovTest, AnimatedTransformAndInvalidFilter) {
    data->BGStarNumber.value = 1;
    ParamGroup_cls& translate = *data->translateGroup;
    translate.SetKeyFrame({0, 0, 0}, 0.0, -1);
    translate.SetKeyFrame({0, 0, 10}, 1.0, -1);
    // The keys take effect over time through timeDepend, which is set on each track so that the
    // transform no longer counts as static.
    for (Parameter_cls& track : translate.tracks) track.timeDepend.value = true;
    ASSERT_FALSE(data->TransformIsStatic());
    const std::string scene = Export(*bg, 0.5);
    // An include file is written once per export and could not follow a moving object, so the
    // union must stand in the scene of each frame.
    EXPECT_EQ(scene.find("#include"), std::string::npos);
    EXPECT_NE(scene.find(kMacro + "union{\nSP("), std::string::npos);
    // The z value is left open because the test does not fix how the keys are interpolated; x and
    // y are 0 at both keys.
    EXPECT_NE(scene.find("\ttranslate<0.0000,0.0000,"), std::string::npos) << scene;
    EXPECT_TRUE(FilesIn(work.Path()).empty());

    data->FilterValid.value = false;
    EXPECT_EQ(Export(*bg), "");
}

TEST_F(BGPovTest, IncludeFileStaysInTheWorkFolderWhateverTheName) {
    data->BGStarNumber.value = 1;
    for (const char* name : {"../../escape", "a/b\\c", "..", "\"quoted\" name"}) {
        // Without a restart, a name that maps to an already written file would not be written
        // again.
        RestartPovIncludes();
        data->FilterName.valueText = name;
        const std::string fileName = bg->IncludeFileName();
        EXPECT_EQ(fileName.find('/'), std::string::npos) << name;
        EXPECT_EQ(fileName.find(".."), std::string::npos) << name;
        EXPECT_EQ(Export(*bg), kMacro + "#include \"" + fileName + "\"\n") << name;
        const std::vector<std::string> files = FilesIn(work.Path());
        // Files of earlier names stay in the folder, so the new one is searched for rather than
        // compared with the whole list.
        EXPECT_NE(std::find(files.begin(), files.end(), fileName), files.end()) << name;
        // Paths are relative to the work folder, so a slash would mean that a name had created a
        // subfolder.
        for (const std::string& file : files) EXPECT_EQ(file.find('/'), std::string::npos) << file;
    }
    // FilesIn sees nothing above the work folder, so the parent is checked separately.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(work.Path()).parent_path() / "escape.pov"));
}

TEST_F(BGPovTest, UnwritableWorkFolderPutsTheObjectIntoTheScene) {
    tv3test::PostRecorder log;
    data->BGStarNumber.value = 1;
    std::string scene;
    bg->WritePov(scene, 0, work.File("no such folder"));
    EXPECT_EQ(scene.find("#include"), std::string::npos);
    EXPECT_NE(scene.find("union{\nSP("), std::string::npos);
    EXPECT_FALSE(bg->backgroundIncludeWritten);
    // The failure is reported in a single line that names the folder.
    ASSERT_EQ(log.LogLines().size(), 1u);
    EXPECT_NE(log.LogLines()[0].find("no such folder"), std::string::npos);
    // Once the folder is there, the next frame writes the file.
    std::filesystem::create_directory(work.File("no such folder"));
    // WritePov appends, so the first frame's text has to go before the second is searched.
    scene.clear();
    // No RestartPovIncludes comes before this call: a failed write does not count as done, so the
    // next frame tries again.
    bg->WritePov(scene, 0, work.File("no such folder"));
    EXPECT_NE(scene.find("#include"), std::string::npos);
    EXPECT_TRUE(bg->backgroundIncludeWritten);
}

}  // namespace
