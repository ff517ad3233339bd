// The scene files of a frame without a display: the parts in their order, the names of
// every eye, the common files of a one-snapshot data set, what an empty snapshot, a scene
// without light and a missing work folder write, the object statements of copies and of a
// data box, the tube macros, and a snapshot rendered by the real povray from the files the
// writer made.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
#include "filters/FilterCopy.h"
#include "filters/FilterDataBox.h"
#include "filters/FilterFog.h"
#include "filters/FilterGrid.h"
#include "filters/FilterKind.h"
#include "filters/FilterLocus.h"
#include "filters/FilterObject.h"
#include "filters/FilterStick.h"
#include "filters/FilterText.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "pov/PovAdvanced.h"
#include "pov/PovFormat.h"
#include "pov/PovRayCtrl.h"
#include "pov/PovScene.h"
#include "render/ColorCurve.h"
#include "render/GLAttribute.h"
#include "render/SortKeys.h"
#include "scene/LightSRCCtrl.h"
#include "tests/data/FrameAttributesFixture.h"
#include "tests/filters/FilterTestSupport.h"
#include "tests/filters/LocusTestSupport.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/PovRender.h"
#include "tests/support/RedParticleScene.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Counts matches that do not overlap, going on after the end of each one: "aa" is found twice in
// "aaaa". The part must not be empty, because the search would then never move forward.
int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// A scene of n particles (particle 0 of radius 3 at the origin in red, the rest small and
// far out), two lights, the three filter lists and a controller whose work folder exists.
class PovSceneTest : public filtertest::FilterListsTest {
protected:
    // The base class goes first because it makes the filter lists that Source() hands out. The
    // frame is built last, from the attributes that the fixture holds.
    void SetUp() override {
        FilterListsTest::SetUp();
        RecordEditHistory = false;
        work = dir.File("work");
        fs::create_directories(work);
        ctrl = std::make_unique<PovRayCtrl_cls>();
        ctrl->PathPovWork.valueText = work;
        ctrl->format->PovDisplay.value = false;
        ctrl->format->selected = 0;
        // The rendered snapshot test relies on this size of 80 by 60, both for its size checks and
        // for the index of the centre pixel.
        ctrl->format->PovCameraWidth.value = 80;
        ctrl->format->PovCameraHeight.value = 60;
        lights = std::make_unique<LightSRCCtrl_cls>();
        BuildFrame(1000);
    }
    // The controller, the lights and the particles are released before the base class takes down
    // what it set up.
    void TearDown() override {
        ctrl.reset();
        lights.reset();
        particles.Clear();
        FilterListsTest::TearDown();
    }

    // n particles; none: no frame at all.
    void BuildFrame(std::int64_t n) {
        if (n == 0) {
            particles.Clear();
            return;
        }
        // A failed ASSERT leaves BuildFrame alone; SetUp or the test that called it carries on.
        ASSERT_TRUE(particles.Build(n, attributes[0], attributes.pointers));
    }

    // The pointers and the two counts are copied when this is called, so a test has to change
    // fileCount, snapshotCount or timeLine before it makes a writer. The callbacks look at the
    // fixture when they are called, and so see a later BuildFrame or noLightAnswer.
    PovSceneSource Source() {
        PovSceneSource source;
        source.ctrl = ctrl.get();
        source.filterLists = {lists[0].get(), lists[1].get(), lists[2].get()};
        source.lights = lights.get();
        source.timeLine = timeLine;
        source.fileCount = fileCount;
        source.snapshotCount = snapshotCount;
        source.snapshotTime = [](int i) { return static_cast<double>(i); };
        // Lends raw pointers into the fixture's frame and draw list. They hold until the next
        // BuildFrame, and after BuildFrame(0) there is no frame to point to.
        source.particles = [this] {
            PovParticleScene scene;
            scene.frame = particles.frame.get();
            scene.attributes = {&attributes[0], &attributes[1], &attributes[2], &attributes[3]};
            scene.classify = 0;
            scene.drawList = particles.drawList.data();
            scene.drawCount = static_cast<std::int32_t>(particles.drawList.size());
            return scene;
        };
        // Notes each eye it is asked for, so that tests can check which eyes were written. The
        // view itself is the same for each eye: 20 units out along z, with a blue background.
        source.view = [this](int eye) {
            eyesAsked.push_back(eye);
            Pose pose;
            pose.position[2] = 20;
            const double block[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
            PovViewShot shot(CameraView(pose, block, 40.0f, false, false, false, false));
            shot.background[2] = 1;  // blue
            return shot;
        };
        source.confirmNoLight = [this] {
            ++noLightQuestions;
            return noLightAnswer;
        };
        source.report = [this](const std::string& text) { reports.push_back(text); };
        return source;
    }
    // Makes a new writer each time, so the source reflects the fixture's present values and
    // nothing carries over from an earlier writer except what the controller keeps.
    bool Snapshot(bool render) {
        PovSceneWriter writer(Source());
        return writer.ExportPovSnapshot(render);
    }
    std::string Read(const std::string& name) { return tv3test::ReadAll(work + "/" + name); }
    // A directory iterator gives its entries in no fixed order, so the names are sorted before
    // they are compared with a list.
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(work)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A Stick filter with one stick, between particles 0 and 1.
    FilterStick_cls& AddStickFilter() {
        // The four lists run in parallel, one entry for each stick, and have to stay the same
        // length. Here they describe a single stick from particle 0 to particle 1.
        auto& stick = static_cast<FilterStick_cls&>(Add(FILTER_STICK));
        StickList_cls& list = *stick.StickData()->sticks;
        list.Clear();
        list.first = {0};
        list.second = {1};
        list.shift = {0};
        list.value = {1};
        return stick;
    }

    tv3test::TempDir dir;
    std::string work;
    std::unique_ptr<PovRayCtrl_cls> ctrl;
    std::unique_ptr<LightSRCCtrl_cls> lights;
    frametest::Attributes attributes;
    tv3test::RedParticleFrame particles;
    // Null unless a test sets it. A test that points it at a local time line has to clear it
    // before that local goes.
    TimeLine_cls* timeLine = nullptr;
    // Three files and three snapshots keep the usual tests away from the common files, which need
    // both counts to be 1.
    int fileCount = 3;
    int snapshotCount = 3;
    std::vector<int> eyesAsked;
    int noLightQuestions = 0;
    bool noLightAnswer = false;
    std::vector<std::string> reports;
};

TEST_F(PovSceneTest, SnapshotWritesItsPartsInOrder) {
    auto& fog = static_cast<FilterFog_cls&>(Add(FILTER_FOG));
    fog.FogData()->FogType.value = 2;
    AddStickFilter();
    // The second Stick filter checks that names do not clash: its macro and its unions carry the
    // suffix _1, as in CY_1 and STICKS0_1.
    AddStickFilter();
    ASSERT_TRUE(Snapshot(false));
    EXPECT_EQ(Files(), (std::vector<std::string>{"povsnap0000.ini", "povsnap0000.pov"}));
    EXPECT_EQ(Read("povsnap0000.ini"), ctrl->IniText(work + "/povsnap0000.ini", 0));
    const std::string scene = Read("povsnap0000.pov");
    const std::vector<std::string> order = {
        "global_settings {",  "background {rgb<0.000,0.000,1.000>}", "#declare Camera = camera {",
        "camera { Camera }\n", "light_source",                      "fog {",
        "#macro SP0(",        "#declare PARTICLES=\nunion{\n",      "#macro CY(VPos0",
        "#declare STICKS0=",  "#declare STICKS7=",                   "#macro CY_1(VPos0",
        "#declare STICKS0_1=", "#declare STICKS7_1=",                "object {\n\tPARTICLES\n}\n",
        "object {\n\tSTICKS0\n}\n", "object {\n\tSTICKS0_1\n}\n"};
    // Each part is searched for from the place of the one before, so a part that exists but comes
    // too early counts as missing. POV-Ray needs this order: macros and declared unions must stand
    // before the objects that use them.
    std::size_t at = 0;
    for (const std::string& part : order) {
        const std::size_t found = scene.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << " after " << at << "\n" << scene.substr(0, 3000);
        at = found;
    }
    EXPECT_EQ(CountOf(scene, "light_source"), 2) << "both default lights";
    EXPECT_EQ(CountOf(scene, "#declare PARTICLES="), 1);
    EXPECT_FALSE(Contains(scene, "#include \"Common"));
    EXPECT_FALSE(Contains(scene, "#macro TUBE")) << "no Grid or trail filter";
    // Without a stereo hook the view is asked for once, for eye 0, and the files carry no eye
    // letter.
    EXPECT_EQ(eyesAsked, (std::vector<int>{0}));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(noLightQuestions, 0);
}

TEST_F(PovSceneTest, EmptySnapshotWritesNoParticlesButItsSticks) {
    // Leaves no frame at all, yet the stick filter still names particles 0 and 1. The writer has
    // to notice that these do not exist and write a note in place of the stick.
    BuildFrame(0);
    AddStickFilter();
    ASSERT_TRUE(Snapshot(false));
    const std::string scene = Read("povsnap0000.pov");
    EXPECT_FALSE(Contains(scene, "PARTICLES")) << scene;
    EXPECT_TRUE(Contains(scene, "#macro CY(")) << scene;
    EXPECT_TRUE(Contains(scene, "// PNumValidity Fails")) << "sticks to particles the frame lacks";
    // Searches for the placed form, the name followed by a closing brace, because the declaration
    // of the union may well be in the file.
    EXPECT_FALSE(Contains(scene, "STICKS0\n}")) << "nothing placed without particles";
}

TEST_F(PovSceneTest, WithoutLightTheAnswerDecides) {
    // Switches every light off, which is the condition under which the writer asks its question.
    for (int i = 0; i < lights->Count(); ++i) lights->lights[static_cast<std::size_t>(i)]->Enable.value = false;
    noLightAnswer = false;
    EXPECT_FALSE(Snapshot(false));
    EXPECT_EQ(noLightQuestions, 1);
    EXPECT_TRUE(Files().empty());
    {
        PovSceneWriter writer(Source());
        // Kept for comparison: a refusal because of the light must not use up a frame number. The
        // missing work folder test shows the other case, where the number does move on.
        const int number = ctrl->PovAnimationNumber;
        EXPECT_FALSE(writer.ExportPovAnimationFrame());
        EXPECT_EQ(ctrl->PovAnimationNumber, number) << "a refused frame keeps its number";
        EXPECT_TRUE(Files().empty());
    }
    noLightAnswer = true;
    EXPECT_TRUE(Snapshot(false));
    // The count over the whole test: the refused snapshot, the refused animation frame and this
    // accepted snapshot asked once each.
    EXPECT_EQ(noLightQuestions, 3);
    EXPECT_EQ(Files(), (std::vector<std::string>{"povsnap0000.ini", "povsnap0000.pov"}));
    EXPECT_FALSE(Contains(Read("povsnap0000.pov"), "light_source"));
}

TEST_F(PovSceneTest, StereoEyesWriteLeftAndRightFiles) {
    // The range is half-open, so {1, 3} means eyes 1 and 2, and number 12 then gives povsnapL0012
    // and povsnapR0012, each with an .ini and a scene file.
    ctrl->hooks.stereoEyes = [] { return PovEyeRange{1, 3}; };
    ctrl->PovSnapshotNumber = 12;
    ASSERT_TRUE(Snapshot(false));
    EXPECT_EQ(Files(), (std::vector<std::string>{"povsnapL0012.ini", "povsnapL0012.pov", "povsnapR0012.ini",
                                                 "povsnapR0012.pov"}));
    EXPECT_EQ(eyesAsked, (std::vector<int>{1, 2}));
    // The .ini text is made for the eye as well as the path, so each file is compared with the
    // text for its own eye.
    EXPECT_EQ(Read("povsnapL0012.ini"), ctrl->IniText(work + "/povsnapL0012.ini", 1));
    EXPECT_EQ(Read("povsnapR0012.ini"), ctrl->IniText(work + "/povsnapR0012.ini", 2));
}

TEST_F(PovSceneTest, OneSnapshotOfOneFileSharesTheCommonFiles) {
    AddStickFilter();
    // Both counts have to be 1 for the common files to be used; the end of this test tries pairs
    // where one or both are larger.
    fileCount = 1;
    snapshotCount = 1;
    ASSERT_TRUE(Snapshot(false));
    EXPECT_EQ(Files(), (std::vector<std::string>{"CommonDefine.pov", "CommonScene.pov", "povsnap0000.ini",
                                                 "povsnap0000.pov"}));
    std::string scene = Read("povsnap0000.pov");
    const std::size_t define = scene.find("#include \"CommonDefine.pov\"\n");
    const std::size_t macros = scene.find("#macro SP0(");
    const std::size_t common = scene.find("#include \"CommonScene.pov\"\n");
    ASSERT_NE(define, std::string::npos) << scene;
    ASSERT_NE(common, std::string::npos) << scene;
    // The order matters to the parser: the common scene calls macros such as SP0, so its include
    // must come after their definition, while the common definitions come ahead of the macros.
    EXPECT_LT(define, macros);
    EXPECT_LT(macros, common);
    // The declaration has moved to the common file, but the object that places it stays in the
    // frame's own file.
    EXPECT_FALSE(Contains(scene, "#declare PARTICLES="));
    EXPECT_TRUE(Contains(scene, "object {\n\tPARTICLES\n}\n"));
    EXPECT_TRUE(Contains(scene, "object {\n\tSTICKS0\n}\n"));
    const std::string commonText = Read("CommonScene.pov");
    EXPECT_EQ(commonText.rfind("#declare PARTICLES=\nunion{\n", 0), 0u);
    EXPECT_TRUE(Contains(commonText, "#declare STICKS7="));

    // Rendering includes them by their whole path (the renderer may run elsewhere).
    ASSERT_TRUE(Snapshot(true));
    scene = Read("povsnap0000.pov");
    EXPECT_TRUE(Contains(scene, "#include " + PovString(work + "/CommonDefine.pov") + "\n")) << scene;
    EXPECT_TRUE(Contains(scene, "#include " + PovString(work + "/CommonScene.pov") + "\n")) << scene;
    // With rendering asked for, absolute names are used for this export alone; the user's option
    // must read the same afterwards as before.
    EXPECT_FALSE(ctrl->format->PovFileAbsolute.value) << "the setting comes back";

    // An animation run writes them once: later frames include what the first one wrote.
    for (const std::string& name : Files()) fs::remove(work + "/" + name);
    // Starts the animation from a clean state: the files are gone, and the mark that says the
    // common scene was already written is cleared with them. Left set, it would tell the first
    // frame to include files that are no longer there.
    ctrl->CommonSceneWritten = 0;
    ctrl->PovAnimationNumber = 0;
    struct stat first {};
    for (int f = 0; f < 3; ++f) {
        // There is a new writer for every frame, so the knowledge that the common files exist
        // cannot live in the writer; it is kept in the controller's CommonSceneWritten.
        PovSceneWriter writer(Source());
        ASSERT_TRUE(writer.ExportPovAnimationFrame());
        struct stat now {};
        ASSERT_EQ(stat((work + "/CommonScene.pov").c_str(), &now), 0);
        if (f == 0) {
            first = now;
            // A later write would show in the modification time.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The inode and the modification time together cover both ways of writing again: a file
        // replaced by a new one changes its inode, and one overwritten in place changes its time.
        EXPECT_EQ(now.st_ino, first.st_ino);
        EXPECT_EQ(now.st_mtim.tv_sec, first.st_mtim.tv_sec);
        EXPECT_EQ(now.st_mtim.tv_nsec, first.st_mtim.tv_nsec);
    }
    EXPECT_EQ(ctrl->PovAnimationNumber, 3);
    for (const char* name : {"povanim0000.pov", "povanim0001.pov", "povanim0002.pov"}) {
        EXPECT_TRUE(Contains(Read(name), "#include \"CommonScene.pov\"\n")) << name;
    }

    // Several files, or several snapshots of one file, are no common scene.
    for (const auto& counts : {std::pair<int, int>{2, 2}, std::pair<int, int>{1, 4}}) {
        for (const std::string& name : Files()) fs::remove(work + "/" + name);
        fileCount = counts.first;
        snapshotCount = counts.second;
        ASSERT_TRUE(Snapshot(false));
        EXPECT_EQ(Files(), (std::vector<std::string>{"povsnap0000.ini", "povsnap0000.pov"})) << fileCount;
        EXPECT_TRUE(Contains(Read("povsnap0000.pov"), "#declare PARTICLES="));
    }
}

TEST_F(PovSceneTest, MissingWorkFolderIsNamedAndNothingIsWritten) {
    const std::string missing = dir.File("no such folder");
    ctrl->PathPovWork.valueText = missing;
    {
        // This recorder is limited to the block, so the log lines of the snapshot do not mix with
        // those of the animation frame below.
        tv3test::PostRecorder posts;
        EXPECT_FALSE(Snapshot(true));
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_TRUE(Contains(reports[0], "\"" + missing + "\"")) << reports[0];
        ASSERT_EQ(posts.LogLines().size(), 1u) << "shown and logged";
        EXPECT_TRUE(Contains(posts.LogLines()[0], missing));
    }
    EXPECT_FALSE(fs::exists(missing));

    // An animation frame logs it and goes on counting.
    tv3test::PostRecorder posts;
    PovSceneWriter writer(Source());
    EXPECT_FALSE(writer.ExportPovAnimationFrame());
    ASSERT_EQ(posts.LogLines().size(), 1u);
    EXPECT_TRUE(Contains(posts.LogLines()[0], missing));
    EXPECT_EQ(ctrl->PovAnimationNumber, 1);

    // The default folder is the program's own: made when missing.
    const fs::path before = fs::current_path();
    // The default folder is relative, so the test moves into the temporary folder first and the
    // new POV folder is made there. The current folder belongs to the whole process and is put
    // back before the checks.
    fs::current_path(dir.Path());
    ctrl->PathPovWork.valueText = PovRayCtrl_cls::DefaultPovWorkFolder();
    const bool ok = Snapshot(false);
    fs::current_path(before);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(fs::exists(dir.File("POV/povsnap0000.pov")));
}

TEST_F(PovSceneTest, FileThatCannotBeWrittenIsReported) {
    // A folder where the scene file should go.
    fs::create_directories(work + "/povsnap0000.pov");
    // A folder cannot be opened for writing as a file, whatever rights the test runs with, so this
    // makes the write fail reliably.
    EXPECT_FALSE(Snapshot(false));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(Contains(reports[0], work + "/povsnap0000.pov")) << reports[0];
}

TEST_F(PovSceneTest, CopiesPlaceParticlesAndTheStickUnionsOfTheirEdges) {
    AddStickFilter();
    auto& copy = static_cast<FilterCopy_cls&>(Add(FILTER_COPY));
    FilterCopyData_cls& data = *copy.CopyData();
    // Counting from 0 up to but not including these values gives 2 x 2 x 1 = 4 copies, the number
    // of PARTICLES objects expected below.
    const int max[3] = {2, 2, 1};
    for (int a = 0; a < 3; ++a) {
        data.CopyArrayMin[a].value = 0;
        data.CopyArrayMax[a].value = max[a];
    }
    // Guards the list of unions expected further down: with mask 3 the first copy gets STICKS0 to
    // STICKS3, and STICKS4 must not occur anywhere.
    ASSERT_EQ(copy.GetEdgeMask(0), 3);
    PovSceneWriter writer(Source());
    std::string body;
    writer.WritePovParticleObjects(body, 0, 1);
    EXPECT_EQ(CountOf(body, "\tPARTICLES\n"), 4);
    EXPECT_EQ(body.rfind("object {\n\tPARTICLES\n", 0), 0u) << body;
    std::vector<std::string> firstCopy;
    std::size_t at = 0;
    // Reads five objects one after the other. The name starts behind the first line break and tab
    // and runs to the end of its line; the search then continues after the closing brace. The
    // first copy is its particles followed by four stick unions.
    for (int k = 0; k < 5; ++k) {
        const std::size_t start = body.find("\n\t", at) + 2;
        const std::size_t end = body.find('\n', start);
        firstCopy.push_back(body.substr(start, end - start));
        at = body.find("}\n", end) + 2;
    }
    EXPECT_EQ(firstCopy, (std::vector<std::string>{"PARTICLES", "STICKS0", "STICKS1", "STICKS2", "STICKS3"})) << body;
    EXPECT_FALSE(Contains(body, "STICKS4"));

    // Ranges that give no copy place nothing.
    data.CopyArrayMax[0].value = 0;
    body.clear();
    writer.WritePovParticleObjects(body, 0, 1);
    EXPECT_EQ(body, "");
}

TEST_F(PovSceneTest, DataBoxWrapsParticlesAndObjectsInUnionsOfTheirOwn) {
    auto& box = static_cast<FilterDataBox_cls&>(Add(FILTER_DATABOX));
    box.BoxData()->translateGroup->SetKeyFrame({3, -1, 2}, 0.0, -1);
    auto& fog = static_cast<FilterFog_cls&>(Add(FILTER_FOG));
    (void)fog;
    Add(FILTER_LOCUS);  // an object of the Object list: the objects' union
    // The particles are shifted under both settings, while the union of the other objects gets the
    // same shift under influence 1 alone.
    for (const unsigned influence : {0u, 1u}) {
        box.BoxData()->DataBoxInfluence.value = influence;
        ASSERT_TRUE(Snapshot(false));
        const std::string scene = Read("povsnap0000.pov");
        const std::string particles = "union {\n\tobject {\n\t\tPARTICLES\n\t}\n\ttranslate<3.0000,-1.0000,2.0000>\n}\n";
        EXPECT_TRUE(Contains(scene, particles)) << scene.substr(scene.find("#declare PARTICLES"));
        // The search starts behind the union of the particles. Otherwise its translate line would
        // be taken for that of the objects, and the check for influence 0 would fail.
        const std::size_t objects = scene.find("union {\n", scene.find(particles) + particles.size());
        ASSERT_NE(objects, std::string::npos) << influence;
        const std::string objectUnion = scene.substr(objects);
        EXPECT_EQ(Contains(objectUnion, "translate<3.0000,-1.0000,2.0000>"), influence != 0) << objectUnion;
        EXPECT_TRUE(Contains(objectUnion, "#macro TUBE(P0, P1, R)")) << "a trail calls the tube macros";
    }
}

TEST(PovTubeMacros, JointedAndOpenAsTheTrailsAndGridsCallThem) {
    // TUBEFIN is the same for both line types, a cylinder with a ball at either end, so its text
    // is shared by both expected results.
    const std::string fin = "#macro TUBEFIN(P0, P1, R)\nunion{\n\tcylinder{P0, P1, R}\n\tsphere{P0, R}\n"
                            "\tsphere{P1, R}\n}\n#end\n";
    // A jointed tube has a ball at its start only. In a chain, the next tube's ball covers the
    // joint, and the FIN forms add the ball at P1 that closes the last piece.
    const std::string jointed =
        fin +
        "#macro TUBE(P0, P1, R)\nunion{\n\tcylinder{P0, P1, R}\n\tsphere{P0, R}\n}\n#end\n"
        "#macro TUBECLR(P0, P1, R, CLR, F_tmp)\nunion{\n\tcylinder{P0, P1, R}\n\tsphere{P0, R}\n"
        "\tfinish {F_tmp}\n\tpigment { CLR }\n}\n#end\n"
        "#macro TUBECLRN(P0, P1, R, CLR, F_tmp, N_tmp)\nunion{\n\tcylinder{P0, P1, R}\n\tsphere{P0, R}\n"
        "\tfinish {F_tmp}\n\tnormal {N_tmp}\n\tpigment { CLR }\n}\n#end\n"
        "#macro TUBEFINCLR(P0, P1, R, CLR, F_tmp)\nunion{\n\tcylinder{P0, P1, R}\n\tsphere{P0, R}\n"
        "\tsphere{P1, R}\n\tfinish {F_tmp}\n\tpigment { CLR }\n}\n#end\n"
        "#macro TUBEFINCLRN(P0, P1, R, CLR, F_tmp, N_tmp)\nunion{\n\tcylinder{P0, P1, R}\n\tsphere{P0, R}\n"
        "\tsphere{P1, R}\n\tfinish {F_tmp}\n\tnormal {N_tmp}\n\tpigment { CLR }\n}\n#end\n";
    // Open tubes are bare cylinders without end caps or balls. The FIN forms with a colour are
    // then the same as the plain ones, and TUBEFIN alone keeps its balls.
    const std::string open =
        fin +
        "#macro TUBE(P0, P1, R)\ncylinder{P0, P1, R open\n}\n#end\n"
        "#macro TUBECLR(P0, P1, R, CLR, F_tmp)\ncylinder{P0, P1, R open\n\tfinish {F_tmp}\n\tpigment { CLR }\n}\n"
        "#end\n"
        "#macro TUBECLRN(P0, P1, R, CLR, F_tmp, N_tmp)\ncylinder{P0, P1, R open\n\tfinish {F_tmp}\n"
        "\tnormal {N_tmp}\n\tpigment { CLR }\n}\n#end\n"
        "#macro TUBEFINCLR(P0, P1, R, CLR, F_tmp)\ncylinder{P0, P1, R open\n\tfinish {F_tmp}\n"
        "\tpigment { CLR }\n}\n#end\n"
        "#macro TUBEFINCLRN(P0, P1, R, CLR, F_tmp, N_tmp)\ncylinder{P0, P1, R open\n\tfinish {F_tmp}\n"
        "\tnormal {N_tmp}\n\tpigment { CLR }\n}\n#end\n";
    EXPECT_EQ(PovTubeMacros(0), jointed);
    EXPECT_EQ(PovTubeMacros(1), open);
    // Any type other than 0 is expected to be treated like 1, so a value outside the known ones
    // still gives macros that can be used.
    EXPECT_EQ(PovTubeMacros(5), open) << "the advanced settings show it as Open";

    // Every macro parses and draws.
    for (const unsigned type : {0u, 1u}) {
        const std::string scene =
            "camera { location <0, 0, -10> look_at <0, 0, 0> }\nlight_source { <0, 0, -100> color rgb 1 }\n" +
            PovTubeMacros(type) +
            "#declare F_tmp=finish{ambient 1}\n#declare N_tmp=normal{bumps 0.1}\n"
            "object { TUBE(<-3,0,0>, <3,0,0>, 0.5) pigment { rgb 1 } }\n"
            "object { TUBEFIN(<-3,1,0>, <3,1,0>, 0.2) pigment { rgb 1 } }\n"
            "object { TUBECLR(<-3,-1,0>, <3,-1,0>, 0.2, rgb 1, F_tmp) }\n"
            "object { TUBECLRN(<-3,-2,0>, <3,-2,0>, 0.2, rgb 1, F_tmp, N_tmp) }\n"
            "object { TUBEFINCLR(<-3,2,0>, <3,2,0>, 0.2, rgb 1, F_tmp) }\n"
            "object { TUBEFINCLRN(<-3,3,0>, <3,3,0>, 0.2, rgb 1, F_tmp, N_tmp) }\n";
        tv3test::PpmImage image;
        ASSERT_EQ(tv3test::RenderPovScene(scene, 40, 30, image), "") << scene;
        // Pixel (20, 15) is the middle of the 40 x 30 picture, where the camera looks at the
        // origin and the first tube passes through it. The sum runs over three channels and can
        // reach 765, so more than 300 means the tube is plainly lit.
        EXPECT_GT(image.Sum(20, 15), 300) << type;
    }
}

// A Locus trail with a particle that rests between its last two snapshots and a Grid whose
// range is a single level, written with the scene's own tube macros of either line type:
// the trail leaves the resting segment out and povray renders the scene.
using PovTrailSceneTest = filtertest::FilterListsTest;

TEST_F(PovTrailSceneTest, ARestingTrailAndASingleLevelGridRenderWithEitherLineType) {
    locustest::SnapChain chain(3);
    // The first particle moves along x from 0 to 1 to 2. The second goes from y = 1 to y = 2 and
    // then stays there, so its last segment has no length. POV-Ray rejects a cylinder whose two
    // ends are the same point.
    chain.Fill(0, {{0, 0, 0, 1, 1, 0, 0}, {0, 1, 0, 2, 0, 0, 0}});
    chain.Fill(1, {{1, 0, 0, 1, 1, 0, 0}, {0, 2, 0, 2, 0, 0, 0}});
    chain.Fill(2, {{2, 0, 0, 1, 1, 0, 0}, {0, 2, 0, 2, 0, 0, 0}});
    auto& locus = static_cast<FilterLocus_cls&>(Add(FILTER_LOCUS));
    locus.LocusData()->LocusString.valueText = "0-1";
    locus.LocusData()->texture.WidthLine.value = 50;
    // The trail is gathered one snapshot at a time, so the updates have to run through the chain
    // in order before anything is written.
    for (int i = 0; i < 3; ++i) locus.UpdateForFrame(chain[i], 0.0, 0.0f);
    auto& grid = static_cast<FilterGrid_cls&>(Add(FILTER_GRID));
    grid.GridData()->GridUseString.value = true;
    // A single value gives the grid one level and so a range without extent, the second edge case
    // of this test.
    grid.GridData()->GridString.valueText = "0.5";
    for (const unsigned lineType : {0u, 1u}) {
        SCOPED_TRACE(lineType);
        std::string scene =
            "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n"
            "camera { location <1,1,-6> look_at <1,1,0> }\nlight_source { <0,5,-10> color rgb 1 }\n" +
            PovTubeMacros(lineType);
        std::string trail;
        locus.WritePov(trail, 2, 0.0f);
        std::size_t tubes = 0;
        // Counts in the trail's text alone, before it joins the scene, where the macro definitions
        // would be counted too. The moving particle gives two segments and the resting one gives
        // one: three tubes.
        for (std::size_t at = trail.find("TUBE("); at != std::string::npos; at = trail.find("TUBE(", at + 1)) ++tubes;
        EXPECT_EQ(tubes, 3u) << trail;
        scene += trail;
        lists[1]->WritePovObjects(scene, 0.0, false, 0, Pose());
        ASSERT_NE(scene.find("object {\t\nLOCUS_"), std::string::npos) << scene;
        tv3test::PpmImage image;
        ASSERT_EQ(tv3test::RenderPovScene(scene, 64, 64, image), "") << scene;
        int lit = 0;
        for (int y = 0; y < image.height; ++y) {
            // The scene sets no background, so untouched pixels are black. A channel sum over 60
            // marks a pixel that a tube has covered.
            for (int x = 0; x < image.width; ++x) lit += image.Sum(x, y) > 60 ? 1 : 0;
        }
        EXPECT_GT(lit, 10) << "the tubes show against the black background";
    }
}

// A project with a filter of every kind and an Object filter of every form, the particles
// drawn as the first object: the kinds are switched off one after the other, the trail
// and the Grid first and the Object filters last, and every scene the export reports as
// written parses and renders (8 x 8 pixels; a text already rendered is not rendered again).
TEST_F(PovSceneTest, EverySceneWrittenRendersWhileTheKindsAreSwitchedOffInTurn) {
    // A trail of two particles over three snapshots; the scene shows the last one.
    locustest::SnapChain chain(3);
    for (int i = 0; i < 3; ++i) {
        const float x = static_cast<float>(i);
        chain.Fill(i, {{x, 0, 0, 1, 1, 0, 0}, {0, 1 + x, 0, 2, 0, 1, 0}});
    }
    TimeLine_cls line;
    line.currentFrame = 2;
    // The source takes this pointer to a local variable, so it is cleared at the end of the test,
    // before the fixture is taken down.
    timeLine = &line;
    BuildFrame(20);
    ASSERT_TRUE(tv3test::WriteAll(dir.File("tri.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));

    std::vector<std::vector<FilterBase_cls*>> byKind(kFilterKindCount);
    for (int kind = 0; kind < kFilterKindCount; ++kind) {
        // The Stick filter is made by its own helper so that it really has a stick to write; an
        // empty one would test nothing.
        byKind[kind].push_back(kind == FILTER_STICK ? &AddStickFilter() : &Add(kind));
    }
    while (byKind[FILTER_OBJECT].size() <= OBJECT_IMPORT) byKind[FILTER_OBJECT].push_back(&Add(FILTER_OBJECT));
    for (std::size_t i = 0; i < byKind[FILTER_OBJECT].size(); ++i) {
        FilterObjectData_cls& object = *static_cast<FilterObject_cls&>(*byKind[FILTER_OBJECT][i]).ObjectData();
        // One Object filter already exists, and the loop above adds more until there is one for
        // each type from 0 to OBJECT_IMPORT. The index then serves as the type, and the imported
        // form reads the triangle written above.
        object.ObjectType.value = static_cast<std::uint32_t>(i);
        object.ImportPath.valueText = dir.File("tri.obj");
    }
    lists[1]->EvaluateAll(0.0);
    attributes[0].DrawType.value = DRAW_OBJECT;
    // The attribute refers to the object by its place in the list, so it is looked up after every
    // filter has been added.
    attributes[0].ObjectIndex.value = lists[1]->PositionOf(byKind[FILTER_OBJECT][0]);
    auto& locus = static_cast<FilterLocus_cls&>(*byKind[FILTER_LOCUS][0]);
    locus.LocusData()->LocusString.valueText = "0-1";
    for (int i = 0; i < 3; ++i) locus.UpdateForFrame(chain[i], 0.0, 0.0f);
    // A label as its rendered texture leaves it.
    TextLabel label("label");
    // No texture is rendered without a display, so the size is filled in by hand.
    label.width = 40;
    label.height = 10;
    static_cast<FilterText_cls&>(*byKind[FILTER_TEXT][0]).labels = {label};

    std::vector<int> order = {FILTER_LOCUS, FILTER_GRID};
    for (int kind = 0; kind < kFilterKindCount; ++kind) {
        // These four kinds are left out here because they already have their fixed places, two at
        // the front of the order and two at the end.
        const bool placed = kind == FILTER_LOCUS || kind == FILTER_GRID || kind == FILTER_TEXT || kind == FILTER_OBJECT;
        if (!placed) order.push_back(kind);
    }
    order.push_back(FILTER_TEXT);
    order.push_back(FILTER_OBJECT);
    std::string rendered;
    // Turn 0 has everything on, and turn n switches off entry n - 1 as well; nothing is switched
    // on again. The limit is inclusive, so the last turn runs with every kind off.
    for (std::size_t off = 0; off <= order.size(); ++off) {
        if (off > 0) {
            for (FilterBase_cls* filter : byKind[order[off - 1]]) filter->GetData()->FilterValid.value = false;
        }
        SCOPED_TRACE(off == 0 ? std::string("all on") : "off up to kind " + std::to_string(order[off - 1]));
        ASSERT_TRUE(Snapshot(false));
        const std::string scene = Read("povsnap0000.pov");
        if (off == 0) {
            EXPECT_TRUE(Contains(scene, "TUBE")) << "the trail is in the scene";
            EXPECT_TRUE(Contains(scene, "ttf")) << "the label is in the scene";
        }
        // A kind that writes nothing leaves the scene text as it was. The earlier render already
        // covers that text, so the slow run of povray is skipped.
        if (scene == rendered) continue;
        tv3test::PpmImage image;
        EXPECT_EQ(tv3test::RenderPovFile(work, "povsnap0000.pov", 8, 8, image), "") << scene;
        rendered = scene;
    }
    timeLine = nullptr;
}

// The files of a snapshot export rendered by the real renderer through the controller.
TEST_F(PovSceneTest, RenderedSnapshotShowsTheParticleInTheCentre) {
    ASSERT_FALSE(platform::FindExecutable("povray").empty()) << "povray is needed";
    ctrl->PathPovRay.valueText = "povray";
    ASSERT_TRUE(Snapshot(true));
    // Writing the files does not start a renderer, even with rendering asked for; that takes this
    // separate call, which picks up the files under the same snapshot number.
    ASSERT_TRUE(ctrl->StartRender(0, 1));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!ctrl->RenderIdle && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Checked before the join, so a renderer that hangs fails the test after the 120 s instead of
    // blocking it in Join().
    ASSERT_TRUE(ctrl->RenderIdle);
    ctrl->rendererThread->Join();
    const std::string ppm = dir.File("read.ppm");
    ASSERT_TRUE(platform::RunProgram({"/usr/bin/convert", work + "/povsnap0000.png", ppm}, "").Succeeded());
    tv3test::PpmImage image;
    ASSERT_TRUE(tv3test::ReadPpm(ppm, image));
    EXPECT_EQ(image.width, 80);
    EXPECT_EQ(image.height, 60);
    // Three bytes for each pixel, row by row: row 30 and column 40 give 3 * (30 * 80 + 40) = 7320.
    // Red is at that index, with green and blue right after it. Particle 0, red and of radius 3 at
    // the origin, covers this pixel.
    const std::size_t centre = 3 * (30 * 80 + 40);
    EXPECT_GT(image.rgb[centre], 150);
    EXPECT_LT(image.rgb[centre + 1], 40);
    EXPECT_LT(image.rgb[centre + 2], 40);
    // Index 0 is the red byte of the top left pixel and index 2 its blue byte.
    EXPECT_LT(image.rgb[0], 40) << "a corner shows the blue background";
    EXPECT_GT(image.rgb[2], 200);
}

}  // namespace
