// The BG filter without a display: its items, the generated star field, star list files
// (good, short, missing, malformed and huge), the rebuild rule of the star list and the
// rim filling of fisheye images.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <memory>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Random15.h"
#include "core/ProblemCount.h"
#include "filters/FilterBG.h"
#include "filters/FilterCtrl.h"
#include "render/ColorCurve.h"
#include "tests/filters/FilterTestSupport.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/Mutation.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(FilterBGData, ItemsInOrderWithTheirDefaultsAndTheColourCurve) {
    FilterBGData_cls data;
    const std::string text = data.ItemLinesText();
    const char* const lines[] = {"BGType=0",          "StarType=0",         "BGStarNumber=4000",  "BGStarField=NONE",
                                 "BGScale=1000.000000", "StarScale=3.000000", "BGBrightness=1.000000",     "BGMappingType=0",
                                 "BGDirection=2",     "BGTectureA=NONE",    "BGTectureB=NONE",    "BGUseImgSeq=0",
                                 "BGImgSeqRepeat=0",  "BGImgSeqOffset=0",   "BGImgSeqLength=-1",  "BGFrameBase=0",
                                 "BGColorMap=1"};
    std::size_t at = 0;
    for (const char* line : lines) {
        const std::size_t found = text.find(std::string(line) + "\n", at);
        ASSERT_NE(found, std::string::npos) << line << " in order in\n" << text;
        at = found;
    }
    ASSERT_EQ(data.colorParams.size(), 1u);
    EXPECT_EQ(data.BGColor().Prefix(), "BGColor");
    float rgba[4];
    data.BGColor().GetColor(rgba, 0);
    EXPECT_FLOAT_EQ(rgba[0], 0.1f);
    EXPECT_FLOAT_EQ(rgba[1], 0.3f);
    EXPECT_FLOAT_EQ(rgba[2], 0.5f);
    EXPECT_TRUE(data.TransformIsStatic());
    EXPECT_EQ(data.FilterName.valueText.rfind("BG", 0), 0u);
}

TEST(BGStars, GeneratedFieldIsFixedAndStarScaleOnlySizesIt) {
    const std::vector<BGStar> a = MakeRandomStars(4000, 1000, 3);
    const std::vector<BGStar> b = MakeRandomStars(4000, 1000, 3);
    ASSERT_EQ(a.size(), 4000u);
    ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(BGStar)), 0);
    const std::vector<BGStar> larger = MakeRandomStars(4000, 1000, 6);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const float radius = std::sqrt(a[i].position[0] * a[i].position[0] + a[i].position[1] * a[i].position[1] +
                                       a[i].position[2] * a[i].position[2]);
        ASSERT_NEAR(radius, 1000, 0.5) << i;
        ASSERT_EQ(std::memcmp(a[i].position, larger[i].position, sizeof a[i].position), 0) << i;
        ASSERT_EQ(std::memcmp(a[i].rgba, larger[i].rgba, sizeof a[i].rgba), 0) << i;
        ASSERT_FLOAT_EQ(larger[i].size, 2 * a[i].size) << i;
    }
    // Three draws a star, x, y, z, from a generator seeded with 1.
    Random15 random(1);
    const float x = random.Next() / 32767.0f - 0.5f, y = random.Next() / 32767.0f - 0.5f,
                z = random.Next() / 32767.0f - 0.5f;
    const float length = std::sqrt(x * x + y * y + z * z) + 0.00001f;
    EXPECT_FLOAT_EQ(a[0].position[0], x * 1000 / length);
    EXPECT_FLOAT_EQ(a[0].position[2], z * 1000 / length);
    // The first stars faint (alpha 1 / 3.5) and small, the last opaque and the largest;
    // colours by i mod 6.
    EXPECT_FLOAT_EQ(a[0].rgba[3], 1 / 3.5f);
    EXPECT_FLOAT_EQ(a[0].size, 3 / std::sqrt(1 / 3.5f));
    EXPECT_FLOAT_EQ(a.back().rgba[3], 1);
    EXPECT_NEAR(a.back().size, 3 * std::pow(100.0f, 0.25f), 0.05);
    const float tints[6][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 0.9f, 0.8f}, {0.8f, 0.9f, 1}, {1, 0.7f, 0.6f}};
    for (int i = 0; i < 12; ++i) {
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(a[i].rgba[k], tints[i % 6][k]) << i;
    }
    EXPECT_TRUE(MakeRandomStars(0, 1000, 3).empty());
    EXPECT_TRUE(MakeRandomStars(-5, 1000, 3).empty());
}

class BGStarListTest : public ::testing::Test {
protected:
    std::string List(const std::string& name, const std::string& text) {
        const std::string path = dir.File(name);
        EXPECT_TRUE(tv3test::WriteAll(path, text));
        return path;
    }
    tv3test::TempDir dir;
};

TEST_F(BGStarListTest, LinesCommentsAndShortLines) {
    const std::string path = List("stars.txt",
                                  "# lon lat magnitude B R\n"
                                  "\n"
                                  "10 20 1.5 0.3 0.2\r\n"
                                  "30\n"
                                  "-45.5 -10 8 -1 1 trailing words\n"
                                  "   \n"
                                  "no numbers here\n");
    const StarList list = ReadStarList(path, 100, 3);
    ASSERT_EQ(list.state, StarListState::Read);
    ASSERT_EQ(list.stars.size(), 3u);
    const float rad = 3.14159f / 180;
    struct Expected {
        float lon, lat, r, g, b, alpha;
    };
    const float faint = 1 / ((0.25f - 4 * std::pow(10.0f, -8 / 5.0f)) * 10 + 1);
    const Expected expected[] = {
        {10, 20, 0.72f, 0.7f, 0.67f, 1},
        {30, 20, 0.72f, 0.7f, 0.67f, 1},  // the rest kept from the line before
        {-45.5f, -10, 0.8f, 0.7f, 0.8f, faint},
    };
    // A line without any number is no star.
    for (std::size_t i = 0; i < 3; ++i) {
        const BGStar& star = list.stars[i];
        const Expected& e = expected[i];
        EXPECT_NEAR(star.position[0], 100 * std::cos(e.lon * rad) * std::cos(e.lat * rad), 1e-3) << i;
        EXPECT_NEAR(star.position[1], 100 * std::sin(e.lon * rad) * std::cos(e.lat * rad), 1e-3) << i;
        EXPECT_NEAR(star.position[2], 100 * std::sin(e.lat * rad), 1e-3) << i;
        EXPECT_NEAR(star.rgba[0], e.r, 1e-6) << i;
        EXPECT_NEAR(star.rgba[1], e.g, 1e-6) << i;
        EXPECT_NEAR(star.rgba[2], e.b, 1e-6) << i;
        EXPECT_NEAR(star.rgba[3], e.alpha, 1e-6) << i;
    }
    // Magnitude 1.5: f = 4 * 10^-0.3, opaque; size (99 f^2 + 1)^(1/4) * 2 * StarScale.
    const float f = 4 * std::pow(10.0f, -0.3f);
    EXPECT_NEAR(list.stars[0].size, std::pow(99 * f * f + 1, 0.25f) * 6, 1e-3);
    // Numbers missing from the first line read as 0.
    const StarList first = ReadStarList(List("first.txt", "90\n"), 10, 1);
    ASSERT_EQ(first.stars.size(), 1u);
    EXPECT_NEAR(first.stars[0].position[1], 10, 1e-3);
    EXPECT_NEAR(first.stars[0].rgba[0], 0.7f, 1e-6);
    EXPECT_NEAR(first.stars[0].rgba[3], 1.0f, 1e-6);  // magnitude 0: f = 4
}

TEST_F(BGStarListTest, NumbersReadInTheCConventionUnderACommaLocale) {
    tv3test::CommaLocale comma;
    const StarList list = ReadStarList(List("c.txt", "0 30.5 0 0 0\n"), 1, 1);
    ASSERT_EQ(list.stars.size(), 1u);
    EXPECT_NEAR(list.stars[0].position[2], std::sin(30.5f * 3.14159f / 180), 1e-5);
}

TEST_F(BGStarListTest, NoneMissingAndUnreadableFiles) {
    EXPECT_EQ(ReadStarList("NONE", 1, 1).state, StarListState::None);
    EXPECT_EQ(ReadStarList(dir.File("absent.txt"), 1, 1).state, StarListState::Missing);
    EXPECT_EQ(ReadStarList(dir.Path(), 1, 1).state, StarListState::Unreadable);  // a folder
}

TEST_F(BGStarListTest, MalformedListsNeitherCrashNorGrowWithoutEnd) {
    // A line longer than a screen, NUL bytes, bytes outside ASCII, non-numbers, numbers
    // out of every range.
    std::string awkward = std::string(100000, '7') + "\n";
    awkward += std::string("12\0 34 1 0 0\n", 13);
    awkward += "\xEF\xBB\xBF" "5 5 5 5 5\n";
    awkward += "nan inf -inf 1e308 1e308\n";
    awkward += "1e308 1e308 -1e308 1e308 1e308\n";
    awkward += "x y z\n";
    const StarList list = ReadStarList(List("awkward.txt", awkward), 1000, 3);
    ASSERT_EQ(list.state, StarListState::Read);
    for (const BGStar& star : list.stars) {
        for (const float v : star.position) ASSERT_TRUE(std::isfinite(v));
        ASSERT_TRUE(std::isfinite(star.size));
    }
    // The NUL byte dropped: 12 34 reads (UTF-16 text of digits reads the same way).
    bool found = false;
    for (const BGStar& star : list.stars) found = found || std::fabs(star.position[2] - 1000 * std::sin(34 * 3.14159f / 180)) < 0.01f;
    EXPECT_TRUE(found);

    // Mutants of a good list.
    std::string good;
    for (int i = 0; i < 40; ++i) good += std::to_string(i * 9) + " " + std::to_string(i - 20) + " 3.5 0.4 -0.2\n";
    tv3test::Mutator mutator(61);
    const std::string mutantPath = dir.File("mutant.txt");
    for (int k = 0; k < 300; ++k) {
        ASSERT_TRUE(tv3test::WriteAll(mutantPath, mutator.Damage(good, {}, true)));
        const StarList mutant = ReadStarList(mutantPath, 1000, 3);
        ASSERT_EQ(mutant.state, StarListState::Read) << k;
        ASSERT_LE(mutant.stars.size(), 100u) << k;
        for (const BGStar& star : mutant.stars) ASSERT_TRUE(std::isfinite(star.size) && std::isfinite(star.position[0])) << k;
    }
}

TEST_F(BGStarListTest, HugeFilesAreCapped) {
    // 1 GB without a line break (sparse): one line, cut, read once.
    const std::string sparse = dir.File("huge.txt");
    ASSERT_EQ(::truncate(List("huge.txt", "").c_str(), 1LL << 30), 0);
    const StarList huge = ReadStarList(sparse, 1000, 3);
    EXPECT_EQ(huge.state, StarListState::Read);
    EXPECT_LE(huge.stars.size(), 1u);

    // One star more than the cap: the cap, flagged.
    std::string many;
    many.reserve((kMaxStarListStars + 1) * 4);
    for (std::size_t i = 0; i <= kMaxStarListStars; ++i) many += "1 2\n";
    const StarList capped = ReadStarList(List("many.txt", many), 1000, 3);
    EXPECT_EQ(capped.stars.size(), kMaxStarListStars);
    EXPECT_TRUE(capped.capped);
}

// What the panel's box says of a chosen star list, read quietly (no Log line, no problem
// counted: the draw reports its own).
TEST_F(BGStarListTest, AChosenStarListIsDescribedWithWhatIsDropped) {
    tv3test::PostRecorder posts;
    problemcount::LogShown();
    std::string many;
    many.reserve((kMaxStarListStars + 1) * 4);
    for (std::size_t i = 0; i <= kMaxStarListStars; ++i) many += "1 2\n";
    struct Case {
        std::string path;
        std::vector<const char*> said;  // empty: nothing to say
    };
    const Case cases[] = {
        {"NONE", {}},
        {dir.File("absent.txt"), {}},  // its entry turns pink instead
        {List("good.txt", "# lon lat mag B R\n10 20 1 0 0\n"), {}},
        {List("partly.txt", "10 20 1 0 0\nnan 20 1 0 0\n30 inf 1 0 0\n"),
         {"partly.txt", "2 lines whose numbers are not finite", "1 star is shown"}},
        {List("none-finite.txt", "nan nan nan nan nan\n"), {"1 line whose", "0 stars are shown"}},
        {dir.Path(), {"cannot be read", "not drawn"}},  // a folder
        {List("many.txt", many), {"many.txt", "too long", "1000000 stars are shown"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string text = StarListProblem(c.path);
        if (c.said.empty()) EXPECT_EQ(text, "");
        if (!c.said.empty()) EXPECT_NE(text.find(c.path), std::string::npos) << text;
        for (const char* part : c.said) EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    }
    EXPECT_TRUE(posts.LogLines().empty());
    EXPECT_EQ(problemcount::Count(), 0u);
}

class BGFilterModelTest : public filtertest::FilterListsTest {
protected:
    void SetUp() override {
        FilterListsTest::SetUp();
        bg = &static_cast<FilterBG_cls&>(Add(FILTER_BG));
        data = bg->BGData();
    }
    FilterBG_cls* bg = nullptr;
    FilterBGData_cls* data = nullptr;
    tv3test::TempDir dir;
};

TEST_F(BGFilterModelTest, GeneratedStarsAreBuiltOnlyWhenAValueTheyComeFromChanges) {
    std::vector<BGStar> stars;
    data->BGStarNumber.value = 10;
    ASSERT_TRUE(bg->PrepareStars(stars));
    EXPECT_EQ(stars.size(), 10u);
    EXPECT_FALSE(bg->PrepareStars(stars));
    // The star file does not matter to a generated field.
    data->BGStarField.valueText = dir.File("stars.txt");
    EXPECT_FALSE(bg->PrepareStars(stars));
    for (ConfItemFLOAT_cls* item : {&data->BGScale, &data->StarScale}) {
        item->value += 1;
        EXPECT_TRUE(bg->PrepareStars(stars)) << item->key;
        EXPECT_FALSE(bg->PrepareStars(stars)) << item->key;
    }
    data->BGStarNumber.value = 11;
    EXPECT_TRUE(bg->PrepareStars(stars));
    EXPECT_EQ(stars.size(), 11u);
}

TEST_F(BGFilterModelTest, StarListFileIsRetriedWhileMissingAndReadOnce) {
    tv3test::PostRecorder log;
    std::vector<BGStar> stars;
    data->StarType.value = 1;
    ASSERT_TRUE(bg->PrepareStars(stars));  // "NONE"
    EXPECT_TRUE(stars.empty());
    EXPECT_EQ(bg->starFileState, -1);
    const std::string path = dir.File("stars.txt");
    data->BGStarField.valueText = path;
    stars.assign(3, BGStar());
    EXPECT_TRUE(bg->PrepareStars(stars));
    EXPECT_TRUE(stars.empty());
    EXPECT_EQ(bg->starFileState, 1);
    EXPECT_TRUE(bg->PrepareStars(stars));  // tried again at the next paint
    ASSERT_TRUE(tv3test::WriteAll(path, "10 20 1.5 0.3 0.2\n"));
    EXPECT_TRUE(bg->PrepareStars(stars));
    EXPECT_EQ(stars.size(), 1u);
    EXPECT_EQ(bg->starFileState, 0);
    EXPECT_FALSE(bg->PrepareStars(stars));  // read: not again
    // A folder under the name: the list stays, said once.
    data->BGStarField.valueText = dir.Path();
    EXPECT_FALSE(bg->PrepareStars(stars));
    EXPECT_FALSE(bg->PrepareStars(stars));
    EXPECT_EQ(bg->starFileState, 2);
    EXPECT_EQ(log.LogLines().size(), 1u);
}

// The images and the star list a project names open as written when that names a file (a
// backslash is a legal character of a Linux name), else by the slashed form when that does
// (a project made on Windows); the names save back as they were read.
TEST_F(BGFilterModelTest, ImagesAndTheStarListReadFromAProjectOpenWhatIsThere) {
    tv3test::InFolder inside(dir.Path());
    ASSERT_TRUE(std::filesystem::create_directory("sky"));
    ASSERT_TRUE(std::filesystem::create_directory("win"));
    for (const char* image : {"sky\\front.png", "sky/front.png", "win/back.png"}) {
        ASSERT_TRUE(tv3test::WriteAll(image, "x")) << image;
    }
    ASSERT_TRUE(tv3test::WriteAll("win/stars.txt", "10 20 1.5 0.3 0.2\n"));
    const std::string lines = "StarType=1\nBGStarField=win\\stars.txt\nBGTectureA=sky\\\\front.png\n"
                              "BGTectureB=win\\back.png\n";
    std::istringstream block(lines + "-ConstParamEnd\n-FilterEnd\n");
    data->FromText(block);
    EXPECT_EQ(bg->GetTexturePathA(-1), "sky\\front.png");
    EXPECT_EQ(bg->GetTexturePathB(-1), "win/back.png");
    std::vector<BGStar> stars;
    EXPECT_TRUE(bg->PrepareStars(stars));
    EXPECT_EQ(stars.size(), 1u);
    const std::string saved = data->ItemLinesText();
    for (const char* line : {"BGStarField=win\\\\stars.txt\n", "BGTectureA=sky\\\\front.png\n", "BGTectureB=win\\\\back.png\n"}) {
        EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
    }
}

// Lines whose numbers make no star are dropped, and the user sees it on the status line
// (and in the Log) once for the file; a list of nothing but such lines included.
TEST_F(BGFilterModelTest, StarListLinesThatAreNotNumbersToDrawAreAProblemTheUserSees) {
    tv3test::PostRecorder log;
    problemcount::LogShown();
    std::vector<BGStar> stars;
    data->StarType.value = 1;
    struct Case {
        const char* text;
        std::size_t stars;
        const char* said;  // in the one line; null: nothing said
    };
    const Case cases[] = {
        {"10 20 1 0 0\nnan 20 1 0 0\n30 inf 1 0 0\n", 1, "2 lines"},
        {"nan nan nan nan nan\n", 0, "0 stars are shown"},
        {"10 20 1 0 0\n", 1, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = dir.File("stars" + std::to_string(n++) + ".txt");
        ASSERT_TRUE(tv3test::WriteAll(path, c.text));
        data->BGStarField.valueText = path;
        ASSERT_TRUE(bg->PrepareStars(stars));
        EXPECT_FALSE(bg->PrepareStars(stars));  // read once: said once
        EXPECT_EQ(stars.size(), c.stars);
        const std::vector<std::string> lines = log.TakeLogLines();
        if (!c.said) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
        EXPECT_EQ(problemcount::LastText(), lines[0]);
    }
    EXPECT_EQ(problemcount::Count(), 2u);
    problemcount::LogShown();
}

TEST(FillFisheyeRim, CopiesTheDiscEdgeOutwardsAndStaysInsideSmallImages) {
    const int W = 32;
    std::vector<unsigned char> rgb(3 * W * W, 0), alpha(W * W, 0);
    // A disc of radius 15 (red, opaque) on black: the last pixel of the inscribed circle empty.
    for (int y = 0; y < W; ++y) {
        for (int x = 0; x < W; ++x) {
            const double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
            if (dx * dx + dy * dy < 15 * 15) rgb[3 * (y * W + x)] = 255, alpha[y * W + x] = 255;
        }
    }
    FillFisheyeRim(rgb.data(), alpha.data(), W, W);
    // On the inscribed circle's edge the disc's colour arrived.
    for (const auto& p : {std::pair<int, int>{31, 16}, {16, 31}, {0, 16}, {16, 0}}) {
        EXPECT_EQ(rgb[3 * (p.second * W + p.first)], 255) << p.first << "," << p.second;
        EXPECT_EQ(alpha[p.second * W + p.first], 255) << p.first << "," << p.second;
    }
    // The corners stay as they were.
    EXPECT_EQ(alpha[0], 0);
    // Non-square images and images without alpha are left alone.
    std::vector<unsigned char> wide(3 * 8 * 4, 7), wideAlpha(8 * 4, 0);
    FillFisheyeRim(wide.data(), wideAlpha.data(), 8, 4);
    EXPECT_EQ(wideAlpha, std::vector<unsigned char>(8 * 4, 0));
    FillFisheyeRim(wide.data(), nullptr, 4, 4);
    // One and two pixels: the source pixel stays inside (under ASan a read past the end fails).
    for (const int w : {1, 2, 3}) {
        std::vector<unsigned char> small(3 * w * w, 9), smallAlpha(w * w, 9);
        FillFisheyeRim(small.data(), smallAlpha.data(), w, w);
        EXPECT_EQ(small, std::vector<unsigned char>(3 * w * w, 9)) << w;
    }
}

}  // namespace
