// The Object filter in OpenGL: its display lists drawn through the filter list in a known
// orthographic view, read back as pixels (the lit diffuse colour where the solid is, the
// mesh file's own material colours, "Shadow Only", the lists kept or rebuilt, the mesh
// index of several meshes, and particles placed with its lists).
#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <string>
#include <vector>

#include "filters/FilterCtrl.h"
#include "filters/FilterObject.h"
#include "filters/gui/FilterObjectGL.h"
#include "filters/gui/FilterObjectGUI.h"
#include "render/ColorCurve.h"
#include "render/GLAttribute.h"
#include "tests/filters/gui/FilterGLTestSupport.h"
#include "tests/support/AbortState.h"
#include "tests/support/EventPump.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

class ObjectGLTest : public filtertest::FilterListsGLTest {
protected:
    void SetUp() override {
        FilterListsGLTest::SetUp();
        object = &static_cast<FilterObject_cls&>(Add(FILTER_OBJECT));
        // 100 pixels a unit, the origin in the middle; a white light from +z.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-4, 4, -3, 3, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const float noAmbient[4] = {0, 0, 0, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, noAmbient);
        // The diffuse colour alone lights what faces the light.
        SetColor(0, 0, 0, 0);
        SetColor(1, 0.2f, 0.6f, 0.9f);
        SetColor(2, 0, 0, 0);
    }
    void TearDown() override {
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        const float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glDisable(GL_DEPTH_TEST);
        FilterListsGLTest::TearDown();
    }
    void SetColor(int curve, float r, float g, float b) {
        float* c = Data().colorParams[static_cast<std::size_t>(curve)]->ConstantColor.values;
        c[0] = r, c[1] = g, c[2] = b, c[3] = 1;
    }
    FilterObjectData_cls& Data() { return *object->ObjectData(); }
    void Draw() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        filtertest::DrawGeometryPass(0);
    }
    // The pixel at scene coordinates.
    static tv3test::RGBA8 At(float x, float y) {
        return PixelAt(static_cast<int>(400 + 100 * x), static_cast<int>(300 + 100 * y));
    }
    static bool Near(const tv3test::RGBA8& c, int r, int g, int b) {
        return tv3test::ChannelDistance(c, tv3test::RGBA8{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                                          static_cast<std::uint8_t>(b), 255}) <= 3;
    }

    FilterObject_cls* object = nullptr;
};

const tv3test::RGBA8 kObjectBlack{0, 0, 0, 255};

TEST_F(ObjectGLTest, CubeCoversItsSquareInItsLitDiffuseColour) {
    Draw();
    // The cube spans -1 .. 1: pixels 300 .. 500 across and 200 .. 400 up.
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{0, 0}, {-0.95f, -0.95f}, {0.95f, 0.95f}}) {
        EXPECT_TRUE(Near(At(x, y), 51, 153, 230)) << x << " " << y << ": " << At(x, y);
    }
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{-1.05f, 0}, {1.05f, 0}, {0, 1.05f}, {0, -1.05f}}) {
        EXPECT_EQ(At(x, y), kObjectBlack) << x << " " << y;
    }
    // Moved and scaled by its transform, stretched by its linear map.
    Data().translateGroup->SetKeyFrame({2.0, 0.0, 0.0}, 0.0, -1);
    Data().scaleGroup->SetKeyFrame({0.5, 0.5, 0.5}, 0.0, -1);
    lists[1]->EvaluateAll(0.0);
    Draw();
    EXPECT_EQ(At(0, 0), kObjectBlack);
    EXPECT_TRUE(Near(At(2.4f, 0.4f), 51, 153, 230)) << At(2.4f, 0.4f);
    EXPECT_EQ(At(2.6f, 0), kObjectBlack);
    Data().ArrayVector[0].values[0] = 2.0f;  // x doubled after the transform: 3 .. 5
    Draw();
    EXPECT_EQ(At(2.4f, 0), kObjectBlack);
    EXPECT_TRUE(Near(At(3.1f, 0), 51, 153, 230)) << At(3.1f, 0);
    EXPECT_EQ(GLTest::TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ObjectGLTest, ShadowOnlyAndSwitchedOffDrawNothing) {
    Data().texture.CastShadow.value = 3;
    Draw();
    EXPECT_EQ(At(0, 0), kObjectBlack);
    Data().texture.CastShadow.value = 1;
    Data().FilterValid.value = false;
    Draw();
    EXPECT_EQ(At(0, 0), kObjectBlack);
    Data().FilterValid.value = true;
    Data().DrawLater.value = true;
    Draw();  // pass 0 draws only the objects that are not drawn later
    EXPECT_EQ(At(0, 0), kObjectBlack);
    filtertest::DrawGeometryPass(1);
    EXPECT_TRUE(Near(At(0, 0), 51, 153, 230));
}

TEST_F(ObjectGLTest, ImportedQuadTakesItsOwnMaterialOnlyWhenAsked) {
    tv3test::TempDir dir;
    ASSERT_TRUE(tv3test::WriteAll(dir.File("q.mtl"), "newmtl red\nKd 1 0 0\nKa 0 0 0\nKs 0 0 0\n"));
    ASSERT_TRUE(tv3test::WriteAll(dir.File("q.obj"),
                                  "mtllib q.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nusemtl red\nf 1 2 3 4\n"));
    Data().ObjectType.value = OBJECT_IMPORT;
    Data().ImportPath.valueText = dir.File("q.obj");
    Data().MaterialType.value = 1;
    Draw();
    EXPECT_TRUE(Near(At(0.5f, 0.5f), 255, 0, 0)) << At(0.5f, 0.5f);
    EXPECT_EQ(object->importState, 0);
    Data().MaterialType.value = 0;
    Draw();
    EXPECT_TRUE(Near(At(0.5f, 0.5f), 51, 153, 230)) << At(0.5f, 0.5f);
    // A path naming no file: marked failed, nothing drawn.
    std::vector<int> states;
    object->importStateChanged = [&states](int state) { states.push_back(state); };
    Data().ImportPath.valueText = dir.File("gone.obj");
    Draw();
    EXPECT_EQ(At(0.5f, 0.5f), kObjectBlack);
    EXPECT_EQ(object->importState, 1);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), 1);
    Data().ImportPath.valueText = dir.File("q.obj");
    Draw();
    EXPECT_EQ(object->importState, 0);
}

// A mesh file the Import form cannot use in whole: after the paint that read it, one message
// box names the file and what was dropped (however often the view paints), and the log says
// it too; a whole file gives none. The boxes are answered by the stand-in user.
TEST_F(ObjectGLTest, AMeshFileNotUsedInWholeIsToldInAMessageBox) {
    InstallMeshProblemBoxes();
    tv3test::TempDir dir;
    const std::string corners = "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n";
    struct Case {
        const char* name;
        std::string text;
        const char* told;  // nullptr: no box
        bool drawn;
    };
    const Case cases[] = {
        {"garbage.obj", corners + "f 1 2\nf 1 9 3\nf 1/1 2 3\nf a b c\n",
         "4 faces dropped (fewer than 3 corners, mixed corner forms or an index outside the file's lists); "
         "no faces left to draw",
         false},
        {"partly.obj", corners + "f 1 2 3 4\nf 1 2 7\n", "1 faces dropped", true},
        {"noise.obj", std::string("\x7f""ELF\x02\x01\x01\0\0\0", 10) + "\n#\x80\xff\n", "no faces to draw", false},
        {"material only.obj", "mtllib none.mtl\n" + corners + "usemtl a\n", "no faces to draw", false},
        {"whole.obj", corners + "f 1 2 3 4\n", nullptr, true},
    };
    Data().ObjectType.value = OBJECT_IMPORT;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tv3test::WriteAll(dir.File(c.name), c.text));
        Data().ImportPath.valueText = dir.File(c.name);
        tv3test::PostRecorder recorder;
        const std::vector<std::string> boxes = tv3test::AnsweringBoxes(wxID_OK, [&] {
            for (int paint = 0; paint < 3; ++paint) {
                Draw();
                tv3test::PumpEvents(2);
            }
        });
        EXPECT_EQ(At(0.5f, 0.5f) != kObjectBlack, c.drawn) << At(0.5f, 0.5f);
        if (c.told == nullptr) {
            EXPECT_TRUE(boxes.empty()) << boxes.front();
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind(dir.File(c.name) + "\n", 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find(c.told), std::string::npos) << boxes[0];
        const std::vector<std::string> log = recorder.LogLines();
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(dir.File(c.name)) != std::string::npos;
        })) << "a log line names the file";
    }
    SetMeshProblemReporter(nullptr);
}

// An image file as PNG: left half `left`, right half `right`.
std::string WriteTwoColourPng(const tv3test::TempDir& dir, const std::string& name, const tv3test::RGBA8& left,
                              const tv3test::RGBA8& right) {
    wxImage image(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const tv3test::RGBA8& c = x < 4 ? left : right;
            image.SetRGB(x, y, c.r, c.g, c.b);
        }
    }
    const std::string path = dir.File(name);
    EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    return path;
}

// The material library's image reaches the drawing, through the lists built for the object
// drawn once and for the particles; the filter's own image replaces it.
TEST_F(ObjectGLTest, ImportedMeshDrawsItsMaterialImage) {
    tv3test::TempDir dir;
    WriteTwoColourPng(dir, "stripes.png", {0, 255, 0, 255}, {0, 0, 255, 255});
    const std::string other = WriteTwoColourPng(dir, "other.png", {255, 255, 0, 255}, {255, 255, 0, 255});
    ASSERT_TRUE(tv3test::WriteAll(dir.File("t.mtl"), "newmtl tex\nKd 1 1 1\nKa 0 0 0\nKs 0 0 0\nmap_Kd stripes.png\n"));
    ASSERT_TRUE(tv3test::WriteAll(dir.File("t.obj"), "mtllib t.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
                                                     "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl tex\nf 1/1 2/2 3/3 4/4\n"));
    Data().ObjectType.value = OBJECT_IMPORT;
    Data().ImportPath.valueText = dir.File("t.obj");
    Data().MaterialType.value = 1;
    SetColor(1, 1, 1, 1);
    for (int round = 0; round < 2; ++round) {  // built and drawn, then drawn from the list
        SCOPED_TRACE(round);
        Draw();
        EXPECT_TRUE(Near(At(-0.5f, 0), 0, 255, 0)) << At(-0.5f, 0);
        EXPECT_TRUE(Near(At(0.5f, 0), 0, 0, 255)) << At(0.5f, 0);
    }
    // Lists compiled without drawing (as for the particles), then called.
    Data().texture.Mapping.value ^= 1;
    ObjectDrawingOf(*object).Update();
    Draw();
    EXPECT_TRUE(Near(At(-0.5f, 0), 0, 255, 0)) << At(-0.5f, 0);
    EXPECT_TRUE(Near(At(0.5f, 0), 0, 0, 255)) << At(0.5f, 0);
    Data().texture.TexFormat0.valueText = other;
    Draw();
    EXPECT_TRUE(Near(At(0.5f, 0), 255, 255, 0)) << At(0.5f, 0);
    Data().texture.TexFormat0.valueText = "NONE";
    Draw();
    EXPECT_TRUE(Near(At(0.5f, 0), 0, 0, 255)) << "the file's own image again: " << At(0.5f, 0);
    EXPECT_EQ(GLTest::TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A mesh of 190,000 quads (rows of 1000 from y = -2 up to y = 2, x from -3 to 3; the reader
// makes two triangles of each) is drawn in four pieces with a progress check between them:
// the Abort button held at the first check leaves the rows of the later pieces undrawn, and
// the object's place is put back all the same. Unpressed, every row is drawn.
TEST_F(ObjectGLTest, AnAbortBetweenTheMeshsPiecesEndsItsDrawing) {
    constexpr int kRows = 190, kColumns = 1000;
    std::string text;
    text.reserve(12000000);
    for (int r = 0; r <= kRows; ++r) {
        for (int c = 0; c <= kColumns; ++c) {
            const double x = -3.0 + 6.0 * c / kColumns, y = -2.0 + 4.0 * r / kRows;
            text += "v " + std::to_string(x) + " " + std::to_string(y) + " 0\n";
        }
    }
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int corner = r * (kColumns + 1) + c + 1;
            text += "f " + std::to_string(corner) + " " + std::to_string(corner + 1) + " " +
                    std::to_string(corner + kColumns + 2) + " " + std::to_string(corner + kColumns + 1) + "\n";
        }
    }
    tv3test::TempDir dir;
    ASSERT_TRUE(tv3test::WriteAll(dir.File("rows.obj"), text));
    Data().ObjectType.value = OBJECT_IMPORT;
    Data().ImportPath.valueText = dir.File("rows.obj");
    Data().MaterialType.value = 0;
    for (const int pressAt : {1, 0}) {
        SCOPED_TRACE(pressAt);
        tv3test::ScopedAbortState abortState;
        tv3test::ScriptedAbortButton button(pressAt);
        GLdouble before[16], after[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, before);
        Draw();
        glGetDoublev(GL_MODELVIEW_MATRIX, after);
        EXPECT_TRUE(std::equal(before, before + 16, after));
        EXPECT_EQ(button.polls, pressAt == 0 ? 3 : pressAt);
        EXPECT_TRUE(Near(At(0, -1.5f), 51, 153, 230)) << At(0, -1.5f);
        // The first piece holds 50 rows, up to y = -0.95.
        EXPECT_EQ(At(0, 1.5f) == kObjectBlack, pressAt != 0) << At(0, 1.5f);
        EXPECT_EQ(GLTest::TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(ObjectGLTest, ColourEditsKeepTheListsMappingRebuildsThem) {
    tv3test::PostRecorder log;
    Draw();
    const auto newLists = [&log] {
        int count = 0;
        for (const std::string& line : log.TakeLogLines()) count += line.rfind("NewList meshIndex=", 0) == 0;
        return count;
    };
    EXPECT_EQ(newLists(), 1);  // one mesh: list 0 built when drawn
    SetColor(1, 1, 1, 0);
    Data().CullFace.value = false;
    Draw();
    EXPECT_EQ(newLists(), 0);
    EXPECT_TRUE(Near(At(0, 0), 255, 255, 0)) << At(0, 0);
    Data().texture.Mapping.value = 1;
    Draw();
    EXPECT_EQ(newLists(), 1);
    Data().ObjectType.value = OBJECT_SPHERE;
    Draw();
    EXPECT_EQ(newLists(), 1);
    EXPECT_EQ(At(0.9f, 0.9f), kObjectBlack) << "a sphere leaves the corners";
}

// Several meshes read from numbered files, each a square in its own place (slots without a
// file take file 0's): the square drawn shows which list the sub-index chose, when the lists
// are built and when they are called again.
TEST_F(ObjectGLTest, MeshIndexOfSeveralMeshesIsClamped) {
    tv3test::TempDir dir;
    const auto square = [](float x0, float y0) {
        std::string text;
        for (const auto& [dx, dy] : std::vector<std::pair<float, float>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
            text += "v " + std::to_string(x0 + dx) + " " + std::to_string(y0 + dy) + " 0\n";
        }
        return text + "f 1 2 3 4\n";
    };
    ASSERT_TRUE(tv3test::WriteAll(dir.File("m00.obj"), square(0.5f, -0.5f)));   // right
    ASSERT_TRUE(tv3test::WriteAll(dir.File("m07.obj"), square(-0.5f, 0.5f)));   // top
    ASSERT_TRUE(tv3test::WriteAll(dir.File("m15.obj"), square(-1.5f, -0.5f)));  // left
    Data().ObjectType.value = OBJECT_IMPORT;
    Data().ImportPath.valueText = dir.File("m%02d.obj");
    Data().MultipleMesh.value = true;
    Data().CullFace.value = false;
    tv3test::PostRecorder log;
    const struct {
        const char* script;
        int index;
        float x, y;  // the middle of the square of that file
    } cases[] = {{"return 20", 15, -1, 0}, {"return -3", 0, 1, 0}, {"return 7", 7, 0, 1}, {"return 0/0", 0, 1, 0}};
    const std::pair<float, float> places[] = {{-1, 0}, {1, 0}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Data().SubIndexExpression.valueText = c.script;
        object->CompileScript();
        Data().texture.Mapping.value ^= 1;  // stale lists: all sixteen built again
        log.Clear();
        for (int round = 0; round < 2; ++round) {  // built and drawn, then called
            SCOPED_TRACE(round);
            Draw();
            for (const auto& [x, y] : places) {
                const bool chosen = x == c.x && y == c.y;
                EXPECT_EQ(Near(At(x, y), 51, 153, 230), chosen) << x << "," << y << " " << At(x, y);
                if (!chosen) EXPECT_EQ(At(x, y), kObjectBlack) << x << "," << y;
            }
        }
        object->CloseScript();
        std::vector<std::string> built;
        for (const std::string& line : log.LogLines()) {
            if (line.rfind("NewList meshIndex=", 0) == 0) built.push_back(line);
        }
        EXPECT_EQ(built.size(), 16u) << "all sixteen built once";
        EXPECT_NE(ObjectDrawingOf(*object).DisplayList(c.index), 0u);
    }
}

TEST_F(ObjectGLTest, ParticlesPlacedWithTheListsLandAtTheirPositions) {
    InstallObjectFilterServices();
    ObjectMeshService* service = GLAttribute_cls::objectMeshes;
    ASSERT_NE(service, nullptr);
    EXPECT_FALSE(service->BeginParticles(5, nullptr, 1, 0.0)) << "no Object filter at 5";
    EXPECT_EQ(service->GridSide(5), 1);
    const float white[4] = {1, 1, 1, 1};
    glEnable(GL_NORMALIZE);  // as the particle drawer has it: the particles are scaled
    ASSERT_TRUE(service->BeginParticles(0, white, 1, 0.0));
    const float positions[2][3] = {{-2.5f, 1.5f, 0}, {2.5f, -1.5f, 0}};
    for (int i = 0; i < 2; ++i) {
        glPushMatrix();
        glTranslatef(positions[i][0], positions[i][1], positions[i][2]);
        glScalef(0.25f, 0.25f, 0.25f);
        const GLuint list = service->ParticleList(0, i, 0.0, 0.0);
        ASSERT_NE(list, 0u);
        glCallList(list);
        glPopMatrix();
    }
    service->EndParticles(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_NORMALIZE);
    for (const auto& p : positions) EXPECT_TRUE(Near(At(p[0], p[1]), 51, 153, 230)) << At(p[0], p[1]);
    EXPECT_EQ(At(0, 0), kObjectBlack);
    EXPECT_EQ(At(-2.5f + 0.35f, 1.5f), kObjectBlack);
    float colors[3][4] = {};
    EXPECT_TRUE(service->MaterialColors(0, colors));
    EXPECT_FLOAT_EQ(colors[1][1], 0.6f);
    GLAttribute_cls::objectMeshes = nullptr;
    GLAttribute_cls::objectUsesMeshGrid = nullptr;
}

}  // namespace
