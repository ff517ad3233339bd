// Mesh files read into a PovObjectMesh_cls: OBJ faces and material libraries, mesh2 lists
// with and without their offset comments, face batching, the triangle adjacency against a
// brute-force search, and damaged files of every kind (a table of known faults, then a
// seeded mutation loop) that must give one log line, no crash and no outsized allocation.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/NumberFormat.h"
#include "render/PovObjectMesh.h"
#include "tests/support/AllocationWatch.h"
#include "tests/support/Mutation.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"

namespace {

using Indices = std::vector<std::uint32_t>;

// Fixed costs of a load that any file, however small, may have (a line block, thread records).
constexpr std::size_t kMeshFixedBytes = 160 * 1024;

// What one load leaves behind: the mesh, what Load returned and the lines it logged, so a test can
// check all three after the recorder is gone.
struct LoadedMesh {
    PovObjectMesh_cls mesh;
    bool loaded = false;
    std::vector<std::string> log;
};

// Writes `bytes` as `name` in the folder (and the extra files), then loads it.
LoadedMesh LoadText(const tv3test::TempDir& dir, const std::string& name, const std::string& bytes,
                    const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    // The extra files go in before the load because a mesh opens its library and looks for its
    // textures while it is being read.
    for (const auto& [file, text] : extra) EXPECT_TRUE(tv3test::WriteAll(dir.File(file), text));
    EXPECT_TRUE(tv3test::WriteAll(dir.File(name), bytes));
    LoadedMesh result;
    // The recorder is made after the files are written and read before it goes out of scope, so
    // the log holds what came up around Load alone.
    tv3test::PostRecorder recorder;
    result.loaded = result.mesh.Load(dir.File(name));
    result.log = recorder.LogLines();
    return result;
}

// The eight corners of a unit cube, 1 to 4 going round at z = 0 and 5 to 8 above them at z = 1.
// Face lines count from 1, the arrays from 0, so corner 5 is index 4 at (0,0,1).
const char* const kCube8 =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n";

// Each row gives a small OBJ body and the exact arrays it must become. Polygons of four and five
// corners are cut into triangles: the quad 1 2 3 4 turns into 0,1,2 and 3,0,2, hence two commands
// of 3. From six corners on the polygon stays whole, as one command holding its corner count.
TEST(ObjReaderTest, FacesTable) {
    struct Case {
        const char* name;
        std::string body;
        // Empty normals or texture means the faces name none, and the index array must then stay
        // empty instead of being filled with zeros.
        Indices vertices, normals, texture;
        // The drawing commands: a positive number is one face with that many corners, and -1
        // followed by n switches to material n.
        std::vector<int> commands;
    };
    const std::string three = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const std::string six = three + "v 1 1 0\nv 2 0 0\nv 2 1 0\n";
    // Three of each, so that every index from 1 to 3 in the rows below is within range.
    const std::string attributes = "vt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\n";
    const std::vector<Case> cases = {
        {"quad", three + "v 1 1 0\nf 1 2 3 4\n", {0, 1, 2, 3, 0, 2}, {}, {}, {3, 3}},
        {"pentagon", three + "v 1 1 0\nv 2 2 0\nf 1 2 3 4 5\n", {0, 1, 2, 3, 4, 0, 2, 3, 0}, {}, {}, {3, 3, 3}},
        {"hexagon", six + "f 1 2 3 4 5 6\n", {0, 1, 2, 3, 4, 5}, {}, {}, {6}},
        {"all three indices", three + attributes + "f 1/1/1 2/2/2 3/3/3\n", {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {3}},
        {"vertex and normal", three + attributes + "f 1//1 2//2 3//3\n", {0, 1, 2}, {0, 1, 2}, {}, {3}},
        {"vertex and texture", three + attributes + "f 1/3 2/2 3/1\n", {0, 1, 2}, {}, {2, 1, 0}, {3}},
        {"counted back", three + "f -3 -2 -1\n", {0, 1, 2}, {}, {}, {3}},
        {"CRLF, tabs and no last newline", "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf\t1 2 3\r", {0, 1, 2}, {}, {}, {3}},
        {"material switches", "mtllib none.mtl\n" + three + "usemtl a\nf 1 2 3\n", {0, 1, 2}, {}, {}, {-1, 0, 3}},
    };
    tv3test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row number keeps the file names apart where the first four letters agree, as in
        // "vertex and normal" (vert4.obj) and "vertex and texture" (vert5.obj).
        LoadedMesh m = LoadText(dir, std::string(c.name).substr(0, 4) + std::to_string(&c - cases.data()) + ".obj", c.body);
        ASSERT_TRUE(m.loaded);
        // This holds for the last row too: its library none.mtl does not exist, yet that is not
        // counted as a problem of the mesh itself.
        EXPECT_EQ(m.mesh.loadProblem, "");
        EXPECT_EQ(m.mesh.arrays.vertexIndices, c.vertices);
        EXPECT_EQ(m.mesh.arrays.normalIndices, c.normals);
        EXPECT_EQ(m.mesh.arrays.texIndices, c.texture);
        EXPECT_EQ(m.mesh.arrays.commands, c.commands);
    }
}

// Without usable normal lines the reader makes one normal for each vertex from the faces around
// it. Face 1 5 6 has edges +z and then +x, whose cross product is +y, so vertex 0, shared with the
// +z face, ends up halfway between the two.
TEST(ObjReaderTest, NormalsComputedPerVertexWithoutNormalLines) {
    tv3test::TempDir dir;
    // Two faces of a unit cube's corner: one in the xy plane, one in the xz plane.
    LoadedMesh m = LoadText(dir, "corner.obj", std::string(kCube8) + "f 1 2 3\nf 1 5 6\n");
    ASSERT_TRUE(m.loaded);
    const std::vector<float>& n = m.mesh.arrays.normals;
    // All eight vertices get a normal although the two faces use five of them, because the array
    // is addressed with the vertex index.
    ASSERT_EQ(n.size(), 3u * 8);
    // Vertex 2 (index 2) only in the first face: (p1-p0)x(p2-p1) = +z.
    EXPECT_FLOAT_EQ(n[3 * 2 + 2], 1.0f);
    // Vertex 0 in both: the normalised mean of +z and +y.
    EXPECT_NEAR(n[0], 0.0f, 1e-6);
    EXPECT_NEAR(n[1], std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(n[2], std::sqrt(0.5f), 1e-6);
    // An unused vertex has no direction to normalise: it faces +z.
    EXPECT_EQ(std::vector<float>(n.begin() + 3 * 7, n.end()), (std::vector<float>{0, 0, 1}));
    // Normals lines that do not cover every vertex are not used as per-vertex normals.
    LoadedMesh few = LoadText(dir, "few.obj", std::string(kCube8) + "vn 1 0 0\nf 1 2 3\n");
    // One normal line for eight vertices: the array must hold 24 computed floats, not the 3 that
    // were read, and vertex 2 must point to +z and not along the (1,0,0) of the file.
    ASSERT_EQ(few.mesh.arrays.normals.size(), 3u * 8);
    EXPECT_FLOAT_EQ(few.mesh.arrays.normals[3 * 2 + 2], 1.0f);
}

// Two faces of one triangle wound both ways cancel at every corner: each vertex normal, with
// no length left to normalise, faces +z, in the arrays and in the POV-Ray normal list.
TEST(ObjReaderTest, CancellingFacesLeaveNormalsFacingZ) {
    tv3test::TempDir dir;
    // The first face gives +z and the second -z, so the sum at each corner is zero. Dividing by
    // that length would put NaN into the arrays and into the written scene.
    LoadedMesh m = LoadText(dir, "both.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 3 2\n");
    ASSERT_TRUE(m.loaded);
    EXPECT_EQ(m.mesh.arrays.normals, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1}));
    MaterialColors colors;
    std::string out;
    m.mesh.WritePov(out, "Both", false, colors, "", "", PovSceneContext{});
    EXPECT_NE(out.find("\tnormal_vectors{\n\t\t3,\n\t<0.000,0.000,1.000>,<0.000,0.000,1.000>,<0.000,0.000,1.000>,"),
              std::string::npos)
        << out;
}

// One library with the awkward parts of real ones: a colour before any material, a CRLF ending,
// indented lines, a Windows path, a very long name and a keyword that sets nothing checked here.
// None of it may cause a log line.
TEST(ObjReaderTest, MaterialLibrary) {
    tv3test::TempDir dir;
    const std::string mtl =
        "# made by hand\n"
        "Kd 9 9 9\n"  // before the first material: ignored
        "newmtl red\n"
        "Kd 1 0 0\n"
        "newmtl glass\r\n"
        "  Ka 0.1 0.2 0.3\n"
        "\tKs 1 1 1\n"
        "Tr 0.25\n"
        "map_Kd sub\\wood.png\n"
        "newmtl " + std::string(600, 'n') + "\n"
        "d 0.5\n"
        "illum 2\n";
    // The texture is placed under "textures" and not beside the mesh, so finding it shows both
    // that this folder is searched and that sub\wood.png is read with a slash.
    std::filesystem::create_directories(dir.File("textures/sub"));
    ASSERT_TRUE(tv3test::WriteAll(dir.File("textures/sub/wood.png"), "png"));
    LoadedMesh m = LoadText(dir, "lib.obj",
                            "mtllib lib.mtl\r\n" + std::string(kCube8) +
                                "usemtl glass\nf 1 2 3\nusemtl nothing\nf 1 3 4\nusemtl red\nf 1 4 5\n",
                            {{"lib.mtl", mtl}});
    ASSERT_TRUE(m.loaded);
    EXPECT_TRUE(m.log.empty());
    const auto& materials = m.mesh.materialList.materials;
    // Three and not four: the Kd line ahead of the first newmtl must not start a material of its
    // own.
    ASSERT_EQ(materials.size(), 3u);
    EXPECT_EQ(materials[0].name, "red");
    EXPECT_EQ(std::vector<float>(materials[0].diffuse, materials[0].diffuse + 4), (std::vector<float>{1, 0, 0, 1}));
    // "red" has no Ka line, so its ambient colour shows the default of 0.5 with full alpha.
    EXPECT_EQ(std::vector<float>(materials[0].ambient, materials[0].ambient + 4),
              (std::vector<float>{0.5f, 0.5f, 0.5f, 1}));
    // The name must compare equal without the carriage return that ended its line, or "usemtl
    // glass" would not find it.
    EXPECT_EQ(materials[1].name, "glass");
    EXPECT_FLOAT_EQ(materials[1].ambient[2], 0.3f);
    // The value of Tr is taken as the alpha itself, not as 1 - 0.25, and goes into the fourth
    // component of all three colours, whichever of them the material had set before.
    for (const float* color : {materials[1].diffuse, materials[1].ambient, materials[1].specular}) {
        EXPECT_FLOAT_EQ(color[3], 0.25f);
    }
    EXPECT_EQ(materials[1].texturePath, dir.Path() + "/textures/sub/wood.png");
    EXPECT_EQ(materials[2].name.size(), 600u);
    EXPECT_FLOAT_EQ(materials[2].diffuse[3], 0.5f);
    // "usemtl" selects by name; a name not in the list selects material 0.
    EXPECT_EQ(m.mesh.arrays.commands, (std::vector<int>{-1, 1, 3, -1, 0, 3, -1, 0, 3}));
}

// A library or texture name holding a backslash (a legal character of a Linux name) is read
// as written where that names a file, even when its slashed form names another; a name
// written on Windows is read by its slashed form.
TEST(ObjReaderTest, NamesWithBackslashesOpenWhatIsThere) {
    tv3test::TempDir dir;
    for (const char* folder : {"my", "tex", "win"}) std::filesystem::create_directory(dir.File(folder));
    // Where both spellings exist, the slashed one is a decoy: my/lib.mtl has a single material
    // called "other", so the count of two and the name "linux" show which library was opened. For
    // win\b.png there is only the slashed file, which forces the second form.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"my\\lib.mtl", "newmtl linux\nmap_Kd tex\\a.png\nnewmtl windows\nmap_Kd win\\b.png\n"},
        {"my/lib.mtl", "newmtl other\n"},
        {"tex\\a.png", "png"},
        {"tex/a.png", "png"},
        {"win/b.png", "png"},
    };
    LoadedMesh m = LoadText(dir, "names.obj", "mtllib my\\lib.mtl\n" + std::string(kCube8) + "f 1 2 3\n", files);
    ASSERT_TRUE(m.loaded);
    EXPECT_TRUE(m.log.empty());
    const auto& materials = m.mesh.materialList.materials;
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0].name, "linux");
    // The stored path keeps the backslash, since it must name the file that was found. Its slashed
    // twin exists as well, so a test for mere existence would not tell them apart.
    EXPECT_EQ(materials[0].texturePath, dir.File("tex\\a.png"));
    EXPECT_EQ(materials[1].texturePath, dir.File("win/b.png"));
}

// Two cases that must stay distinct: a mesh naming no library gets one unnamed default material
// with alpha 0.5, while a mesh whose library is missing gets an empty list. Code that indexes the
// list must therefore allow for it being empty.
TEST(ObjReaderTest, MissingLibraryAndDefaultMaterial) {
    tv3test::TempDir dir;
    LoadedMesh plain = LoadText(dir, "plain.obj", std::string(kCube8) + "f 1 2 3\n");
    ASSERT_EQ(plain.mesh.materialList.materials.size(), 1u);
    EXPECT_FLOAT_EQ(plain.mesh.materialList.materials[0].diffuse[3], 0.5f);
    EXPECT_TRUE(plain.mesh.materialList.materials[0].name.empty());
    // A named library that cannot be read: no materials, one log line.
    LoadedMesh missing = LoadText(dir, "missing.obj", "mtllib gone.mtl\n" + std::string(kCube8) + "f 1 2 3\n");
    EXPECT_TRUE(missing.mesh.materialList.materials.empty());
    EXPECT_EQ(missing.log.size(), 1u);
}

// A mesh named without a folder reads its library, and finds its textures, in the current
// folder; the texture keeps the "./" it was found by.
TEST(ObjReaderTest, BareNameReadsItsLibraryFromTheCurrentFolder) {
    tv3test::TempDir dir;
    ASSERT_TRUE(tv3test::WriteAll(dir.File("bare.mtl"), "newmtl wood\nKd 0 1 0\nmap_Kd wood.png\n"));
    ASSERT_TRUE(tv3test::WriteAll(dir.File("wood.png"), "png"));
    ASSERT_TRUE(tv3test::WriteAll(dir.File("bare.obj"), "mtllib bare.mtl\n" + std::string(kCube8) + "f 1 2 3\n"));
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is changed just for the load.
    std::filesystem::current_path(dir.Path());
    PovObjectMesh_cls mesh;
    tv3test::PostRecorder recorder;
    const bool loaded = mesh.Load("bare.obj");
    // Put back before the first ASSERT: a failing ASSERT leaves the function at once, and later
    // tests would then run in the temporary folder.
    std::filesystem::current_path(before);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(recorder.LogLines().empty());
    ASSERT_EQ(mesh.materialList.materials.size(), 1u);
    EXPECT_EQ(mesh.materialList.materials[0].name, "wood");
    EXPECT_EQ(mesh.materialList.materials[0].texturePath, "./wood.png");
}

// The extension picks the reader, and the last one counts: a.obj.gz is refused. Its case may be
// all small or all capital letters, but the mixed "a.Obj" is refused too. A refused file leaves
// the arrays empty.
TEST(PovObjectMeshTest, LoadByExtensionAndOnce) {
    tv3test::TempDir dir;
    const std::string obj = std::string(kCube8) + "f 1 2 3\n";
    for (const char* name : {"a.Obj", "a.txt", "a", "a.obj.gz", "a.pov.bak"}) {
        SCOPED_TRACE(name);
        LoadedMesh m = LoadText(dir, name, obj);
        EXPECT_FALSE(m.loaded);
        EXPECT_TRUE(m.mesh.arrays.positions.empty());
    }
    ASSERT_TRUE(tv3test::WriteAll(dir.File("b.OBJ"), obj));
    PovObjectMesh_cls mesh;
    ASSERT_TRUE(mesh.Load(dir.File("b.OBJ")));
    // The stamp tells one load from the next, so an unchanged stamp proves that the arrays were
    // not read anew.
    const std::uint64_t stamp = mesh.arrays.loadStamp;
    EXPECT_FALSE(mesh.Load(dir.File("b.OBJ")));  // the same path is not read again
    EXPECT_EQ(mesh.arrays.loadStamp, stamp);
    // An OBJ that cannot be read is remembered; a mesh2 that cannot be read is not.
    tv3test::PostRecorder recorder;
    EXPECT_FALSE(mesh.Load(dir.File("none.obj")));
    // Keeping the path makes a second Load of the same bad OBJ return early, as for a good one.
    // For the mesh2 below the path is cleared, so the next call tries the file again.
    EXPECT_EQ(mesh.sourcePath, dir.File("none.obj"));
    EXPECT_FALSE(mesh.Load(dir.File("none.pov")));
    EXPECT_TRUE(mesh.sourcePath.empty());
    EXPECT_EQ(recorder.LogLines().size(), 2u);
    // The failed loads in between replaced the remembered path, so b.OBJ is read again and must
    // get a newer stamp.
    ASSERT_TRUE(mesh.Load(dir.File("b.OBJ")));
    EXPECT_GT(mesh.arrays.loadStamp, stamp);
}

// --- batching ---

std::string TriangleFan(int triangles, const std::string& between = "", int at = -1) {
    // Makes a fan around vertex 1, which needs two vertices more than it has triangles: triangle 0
    // is "f 1 2 3", triangle 1 is "f 1 3 4". The text in `between` goes in just before triangle
    // `at`; the default of -1 matches no triangle. The shape does not matter, as the callers
    // compare commands.
    std::string text;
    for (int v = 0; v < triangles + 2; ++v) text += "v " + std::to_string(v) + " " + std::to_string(v % 3) + " 0\n";
    for (int t = 0; t < triangles; ++t) {
        if (t == at) text += between;
        text += "f 1 " + std::to_string(t + 2) + " " + std::to_string(t + 3) + "\n";
    }
    return text;
}

// A run of at least 16 equal faces becomes one batch of three numbers: -2, the OpenGL mode and the
// number of faces, not corners. So 20 triangles give -2, 4 (GL_TRIANGLES), 20, while 15 stay
// fifteen single commands.
TEST(PovObjectMeshTest, BatchingTable) {
    struct Case {
        const char* name;
        std::string body;
        std::vector<int> commands;
    };
    std::vector<int> fifteen(15, 3);
    // A material switch ends a run. The twenty triangles here are more than enough for a batch
    // together, but each side of the switch has only ten, so all stay single.
    std::vector<int> tenTenSplit(10, 3);
    tenTenSplit.push_back(-1);
    tenTenSplit.push_back(0);
    tenTenSplit.insert(tenTenSplit.end(), 10, 3);
    const std::vector<Case> cases = {
        {"20 triangles", TriangleFan(20), {-2, 4, 20}},
        {"16 triangles", TriangleFan(16), {-2, 4, 16}},
        {"15 triangles", TriangleFan(15), fifteen},
        {"switch between 10 and 10", TriangleFan(20, "usemtl x\n", 10), tenTenSplit},
        {"switch then 16", TriangleFan(16, "usemtl x\n", 0), {-1, 0, -2, 4, 16}},
    };
    tv3test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedMesh m = LoadText(dir, "b" + std::to_string(&c - cases.data()) + ".obj", c.body);
        ASSERT_TRUE(m.loaded);
        EXPECT_EQ(m.mesh.arrays.commands, c.commands);
        EXPECT_TRUE(m.mesh.arrays.allTriangles);
    }
    // Quads batch as GL_QUADS; other sizes never batch; per-corner indices keep single faces.
    PovObjectMesh_cls mesh;
    // These commands are set by hand because the OBJ reader cuts quads into triangles, so a run of
    // fours would not come out of a loaded OBJ.
    mesh.arrays.commands.assign(16, 4);
    mesh.arrays.commands.insert(mesh.arrays.commands.end(), 20, 6);
    mesh.BatchFaces();
    std::vector<int> expected = {-2, 7, 16};
    expected.insert(expected.end(), 20, 6);
    EXPECT_EQ(mesh.arrays.commands, expected);
    // Counting must see through the batch: 16 quads are 32 triangles, and each six-cornered face
    // adds 6 - 2 = 4, which makes 112.
    EXPECT_EQ(mesh.TriangleCount(), 32 + 20 * 4);
    mesh.arrays.commands.assign(20, 3);
    // Sixty indices are three for each of the 20 triangles. Their presence alone must stop a run
    // that is otherwise long enough to be batched.
    mesh.arrays.normalIndices.assign(60, 0);
    mesh.BatchFaces();
    EXPECT_EQ(mesh.arrays.commands, std::vector<int>(20, 3));
}

// --- adjacency ---

// What the search over the depth order must find, by trying every triangle in that order.
Indices BruteForceAdjacency(const std::vector<float>& positions, const Indices& triangles) {
    // The result has six indices a triangle, with triangles in depth order: each corner is
    // followed by the far corner of the neighbour across the edge that starts there. This is the
    // layout of GL_TRIANGLES_ADJACENCY.
    const std::size_t count = triangles.size() / 3;
    std::vector<float> key(count);
    for (std::size_t t = 0; t < count; ++t) {
        key[t] = 0;
        // The key is the mean z of the corners. Adding thirds can round differently from dividing
        // the sum by 3, which could swap triangles of nearly equal depth and change the expected
        // result.
        for (int k = 0; k < 3; ++k) key[t] += positions[3 * triangles[3 * t + k] + 2] / 3;
    }
    std::vector<std::size_t> order(count);
    for (std::size_t t = 0; t < count; ++t) order[t] = t;
    // A stable sort keeps file order among equal keys. The tetrahedron below depends on it: three
    // of its four faces have the same key of 1/3.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key[a] < key[b]; });
    Indices out;
    for (std::size_t j = 0; j < count; ++j) {
        const std::uint32_t* c = &triangles[3 * order[j]];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = c[k], b = c[(k + 1) % 3], far = c[(k + 2) % 3];
            // With no neighbour the triangle's own far corner stays in the slot. The same value
            // serves as "not found yet" in the loop below, which therefore stops at the first
            // match in depth order.
            std::uint32_t found = far;
            for (std::size_t i = 0; i < count && found == far; ++i) {
                if (i == j) continue;
                const std::uint32_t* o = &triangles[3 * order[i]];
                for (int m = 0; m < 3; ++m) {
                    // A neighbour wound the same way walks the shared edge backwards, from b to a.
                    // Its third corner must differ from `far`, or the same triangle wound the
                    // other way would count as its own neighbour.
                    if (o[m] == b && o[(m + 1) % 3] == a && o[(m + 2) % 3] != far) {
                        found = o[(m + 2) % 3];
                        break;
                    }
                }
            }
            out.push_back(a);
            out.push_back(found);
        }
    }
    return out;
}

TEST(PovObjectMeshTest, AdjacencyOfSmallMeshes) {
    tv3test::TempDir dir;
    LoadedMesh tetra =
        LoadText(dir, "tetra.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n");
    ASSERT_TRUE(tetra.loaded);
    const Indices& adjacency = tetra.mesh.arrays.adjacency;
    ASSERT_EQ(adjacency.size(), 24u);
    // Closed: every edge has a neighbour, which is never the triangle's own opposite corner.
    for (std::size_t t = 0; t < 4; ++t) {
        for (int k = 0; k < 3; ++k) {
            // The corner opposite edge k sits in slot (2k + 4) % 6: slot 4 for k = 0, slot 0 for k
            // = 1 and slot 2 for k = 2. Finding it in the neighbour slot would mean that the edge
            // was taken as open.
            EXPECT_NE(adjacency[6 * t + 2 * k + 1], adjacency[6 * t + (2 * k + 4) % 6]) << t << " " << k;
        }
    }
    EXPECT_EQ(adjacency, BruteForceAdjacency(tetra.mesh.arrays.positions, tetra.mesh.arrays.vertexIndices));
    LoadedMesh open = LoadText(dir, "open.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // A lone triangle has only open edges, so each slot repeats its own opposite corner: edge 0-1
    // gets 2, edge 1-2 gets 0 and edge 2-0 gets 1.
    EXPECT_EQ(open.mesh.arrays.adjacency, (Indices{0, 2, 1, 0, 2, 1}));
    // A polygon of more than five corners: not all triangles, no adjacency.
    LoadedMesh hexagon = LoadText(dir, "hex.obj",
                                  "v 0 0 0\nv 1 0 0\nv 2 1 0\nv 1 2 0\nv 0 2 0\nv -1 1 0\nf 1 2 3\nf 1 2 3 4 5 6\n");
    EXPECT_FALSE(hexagon.mesh.arrays.allTriangles);
    EXPECT_TRUE(hexagon.mesh.arrays.adjacency.empty());
}

TEST(PovObjectMeshTest, AdjacencyEqualsBruteForceOnLargeRandomMeshes) {
    for (std::uint32_t seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> depth(-1.0f, 1.0f);
        // A 71 x 71 grid cut into triangles (shared edges everywhere, some flipped, some
        // doubled with another far corner), shuffled, with random depths.
        const std::uint32_t side = 71;
        // The arrays are filled directly, without a file, so the test reaches BuildAdjacency alone
        // and no reader can reorder or drop a triangle.
        PovObjectMesh_cls mesh;
        for (std::uint32_t v = 0; v < side * side; ++v) {
            mesh.arrays.positions.insert(mesh.arrays.positions.end(),
                                         {static_cast<float>(v % side), static_cast<float>(v / side), depth(random)});
        }
        std::vector<std::array<std::uint32_t, 3>> triangles;
        for (std::uint32_t y = 0; y + 1 < side; ++y) {
            for (std::uint32_t x = 0; x + 1 < side; ++x) {
                const std::uint32_t a = y * side + x, b = a + 1, c = a + side, d = c + 1;
                triangles.push_back({a, b, d});
                triangles.push_back(random() % 7 == 0 ? std::array<std::uint32_t, 3>{d, c, a}
                                                      : std::array<std::uint32_t, 3>{a, d, c});
                // The extra triangle walks d to b and c to d, edges on which the cell's two
                // triangles can already have a neighbour in the next cell. Two candidates then
                // compete, and the one that comes first in depth order must win.
                if (random() % 13 == 0) triangles.push_back({d, b, c});
            }
        }
        // Shuffling breaks the link between a triangle's place in the list and its place in the
        // grid, so neighbours cannot be found by looking nearby.
        std::shuffle(triangles.begin(), triangles.end(), random);
        for (const auto& t : triangles) {
            mesh.arrays.vertexIndices.insert(mesh.arrays.vertexIndices.end(), t.begin(), t.end());
            mesh.arrays.commands.push_back(3);
        }
        // The 70 x 70 cells give 9800 triangles, and about one cell in 13 adds another, roughly
        // 377 more. The check makes sure the mesh really is large.
        ASSERT_GE(triangles.size(), 10000u);
        mesh.arrays.BuildAdjacency();
        ASSERT_TRUE(mesh.arrays.allTriangles);
        EXPECT_EQ(mesh.arrays.adjacency, BruteForceAdjacency(mesh.arrays.positions, mesh.arrays.vertexIndices));
    }
}

// --- mesh2 ---

// A mesh2 file as conversion tools write it, one vector a line; with the offset comments
// when asked (the offsets written with a fixed width, so the header's length is known).
std::string Mesh2Text(bool offsets, bool normals, const std::string& layoutBreak = "\n") {
    std::string body = "#declare Tetra = mesh2 {\nvertex_vectors {\n4,\n";
    const char* const positions[] = {"<0,0,0>", "<1,0,0>", "<0,1,0>", "<0,0,1.5>"};
    for (int i = 0; i < 4; ++i) body += std::string(positions[i]) + (i < 3 ? "," : "") + layoutBreak;
    body += "}\n";
    // Where the normals list will start, counted from the start of the body; without normals this
    // is also where the face list starts.
    const std::size_t normalsAt = body.size();
    if (normals) {
        body += "normal_vectors {\n4,\n";
        for (int i = 0; i < 4; ++i) body += std::string("<0,0,1>") + (i < 3 ? "," : "") + layoutBreak;
        body += "}\n";
    }
    const std::size_t indicesAt = body.size();
    body += "face_indices {\n4,\n<0,2,1>,\n<0,1,3>,\n<0,3,2>,\n<1,2,3>\n}\n}\n";
    if (!offsets) return "// converted\n" + body;
    // Used only for its length, 57 bytes. The real header has the same length because %010zu pads
    // each offset to ten digits, so the offsets can be worked out before they are written. With
    // one vector a line, 84 bytes come before the normals, which gives 57 + 84 = 141.
    const std::string header = "//normal_start_at 0000000000\n//index_start_at 0000000000\n";
    return numfmt::Format("//normal_start_at %010zu\n//index_start_at %010zu\n", header.size() + normalsAt,
                          header.size() + indicesAt) +
           body;
}

// The same tetrahedron in three layouts must give equal arrays, whether the lists are found
// through the offsets or by searching for their keywords.
TEST(Mesh2ReaderTest, OffsetsOrNotTheSameArrays) {
    tv3test::TempDir dir;
    LoadedMesh with = LoadText(dir, "with.pov", Mesh2Text(true, true));
    LoadedMesh without = LoadText(dir, "without.pov", Mesh2Text(false, true));
    // Several vectors a line: the offsets find the lists whatever the layout.
    LoadedMesh packed = LoadText(dir, "packed.pov", Mesh2Text(true, true, " "));
    for (LoadedMesh* m : {&with, &without, &packed}) {
        ASSERT_TRUE(m->loaded);
        EXPECT_TRUE(m->log.empty());
        EXPECT_EQ(m->mesh.declaredName, "Tetra");
        EXPECT_EQ(m->mesh.arrays.positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1.5f}));
        EXPECT_EQ(m->mesh.arrays.normals.size(), 12u);
        EXPECT_EQ(m->mesh.arrays.vertexIndices, (Indices{0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3}));
        EXPECT_EQ(m->mesh.arrays.adjacency.size(), 24u);
        ASSERT_EQ(m->mesh.materialList.materials.size(), 1u);
    }
    LoadedMesh bare = LoadText(dir, "bare.pov", Mesh2Text(false, false));
    EXPECT_TRUE(bare.loaded);
    // Unlike an OBJ, a mesh2 without normals keeps the array empty; no normals are computed for
    // it.
    EXPECT_TRUE(bare.mesh.arrays.normals.empty());
    EXPECT_EQ(bare.mesh.arrays.vertexIndices.size(), 12u);
    // A count of 0 is a valid list, and the missing face list is accepted here too: the load
    // succeeds with nothing in it.
    LoadedMesh empty = LoadText(dir, "empty.pov", "#declare E = mesh2 { vertex_vectors { 0 } }\n");
    EXPECT_TRUE(empty.loaded);
    EXPECT_TRUE(empty.mesh.arrays.positions.empty());
}

// --- damaged files ---

struct BadFile {
    const char* name;
    std::string file;  // its extension picks the reader
    std::string bytes;
    bool loads;        // read (what could be kept) or refused
};

std::vector<BadFile> BadFiles() {
    const std::string three = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    std::string withNul = three + "f 1 2 3\nf 1 2 3\n";
    // Twelve bytes from the end is the "2" of the first of the two face lines. That face is
    // spoilt, while the second one is whole and must be kept.
    withNul[withNul.size() - 12] = '\0';
    const std::string good = Mesh2Text(false, true);
    std::string cut = Mesh2Text(false, true);
    // The text ends after "<0," inside the third of four vectors. A cut vertex list makes the file
    // refused, whereas the cut in the last face below leaves three whole faces to keep.
    cut = cut.substr(0, cut.find("<0,1,0>") + 3);
    std::string cutTriple = good.substr(0, good.find("<1,2,3>") + 4);
    std::string tooFewNormals = good;
    tooFewNormals.replace(tooFewNormals.find("normal_vectors {\n4"), 18, "normal_vectors {\n2");
    std::string huge = good;
    // 2147483648 is one more than a signed 32-bit integer can hold. The face count below is the
    // largest that fits, but three indices for each would overflow, and the file is far too short
    // for either.
    huge.replace(huge.find("vertex_vectors {\n4"), 18, "vertex_vectors {\n2147483648");
    std::string hugeFaces = good;
    hugeFaces.replace(hugeFaces.find("face_indices {\n4"), 16, "face_indices {\n2147483647");
    std::string badIndex = good;
    // Indices in a mesh2 count from 0, so with four vertices 4 is the first one out of range.
    badIndex.replace(badIndex.find("<1,2,3>"), 7, "<1,2,4>");
    std::string negative = good;
    // Counting back with a negative index belongs to OBJ; in a mesh2 it is a fault.
    negative.replace(negative.find("<1,2,3>"), 7, "<1,-2,3>");
    // Each OBJ row pairs a damaged face with a good one, so something usable remains and the load
    // succeeds. A mesh2 is refused when its name or vertices are missing or a count is impossible,
    // but loads when just a face or the normals are bad.
    return {
        {"index 0", "zero.obj", three + "f 0 1 2\nf 1 2 3\n", true},
        {"index beyond", "beyond.obj", three + "f 1 2 4\nf 1 2 3\n", true},
        {"counted back past the start", "back.obj", three + "f -4 -2 -1\nf 1 2 3\n", true},
        {"two corners", "two.obj", three + "f 1 2\nf 1 2 3\n", true},
        {"mixed corners", "mixed.obj", three + "vt 0 0\nvn 0 0 1\nf 1/1/1 2//1 3/1\nf 1 2 3\n", true},
        {"texture index beyond", "tex.obj", three + "vt 0 0\nf 1/1 2/2 3/1\nf 1 2 3\n", true},
        {"garbage corner", "garbage.obj", three + "f 1 2 x\nf 1 2 3\n", true},
        {"NUL byte", "nul.obj", withNul, true},
        {"huge index", "hugeindex.obj", three + "f 1 2 99999999999999999999\nf 1 2 3\n", true},
        {"count 2^31", "huge.pov", huge, false},
        {"face count beyond the file", "hugefaces.pov", hugeFaces, false},
        {"cut vector", "cut.pov", cut, false},
        {"cut triple", "cuttriple.pov", cutTriple, true},
        {"no #declare", "nodeclare.pov", "vertex_vectors { 1, <0,0,0> }\n", false},
        {"no vertex_vectors", "novertex.pov", "#declare M = mesh2 { face_indices { 1, <0,0,0> } }\n", false},
        {"too few normals", "fewnormals.pov", tooFewNormals, true},
        {"face index beyond", "badindex.pov", badIndex, true},
        {"negative face index", "negative.pov", negative, true},
    };
}

TEST(MeshReaderDamageTest, KnownFaultsTable) {
    tv3test::TempDir dir;
    for (const BadFile& bad : BadFiles()) {
        SCOPED_TRACE(bad.name);
        tv3test::AllocationWatch watch;
        LoadedMesh m = LoadText(dir, bad.file, bad.bytes);
        EXPECT_EQ(m.loaded, bad.loads);
        // Exactly one line, however many items a fault touches, so a badly damaged file cannot
        // flood the log.
        EXPECT_EQ(m.log.size(), 1u) << (m.log.empty() ? "" : m.log[0]);
        EXPECT_FALSE(m.mesh.loadProblem.empty()) << "what was not used is kept for the user";
        // The limit grows with the real size of the file and not with the counts written in it.
        // Reserving 2^31 vertices of three floats would take 24 GiB and fail here at once.
        EXPECT_LE(watch.LargestBytes(), kMeshFixedBytes + 16 * bad.bytes.size());
        const MeshArrays& arrays = m.mesh.arrays;
        // The indices are used to address the arrays, so a single one out of range would read
        // beyond their end. A face with a bad index must therefore not reach them.
        for (std::uint32_t index : arrays.vertexIndices) EXPECT_LT(index, arrays.VertexCount());
        for (std::uint32_t index : arrays.texIndices) EXPECT_LT(index, arrays.texCoords.size() / 2);
        for (std::uint32_t index : arrays.normalIndices) EXPECT_LT(index, arrays.normals.size() / 3);
        if (bad.loads) EXPECT_FALSE(arrays.vertexIndices.empty());
        // Normals must be absent, match the vertices one for one, or have indices of their own.
        // With any other size a vertex index would pick the wrong normal or none.
        EXPECT_TRUE(arrays.normals.empty() || arrays.normals.size() == arrays.positions.size() ||
                    !arrays.normalIndices.empty());
    }
}

TEST(MeshReaderDamageTest, SeededMutants) {
    // A fixed seed makes the same mutants on each run, so the number in the trace is enough to
    // find a failing one again.
    constexpr std::uint64_t kSeed = 29;
    constexpr int kMutants = 300;
    const std::string mtl = "newmtl a\nKd 1 0 0\nd 0.5\nmap_Kd t.png\nnewmtl b\nKs 1 1 1\nTr 0.2\n";
    // The undamaged OBJ uses many features at once: a library, two material switches, all three
    // kinds of index, a quad and a face counted back. Damage can thus land in each of these paths.
    std::string obj = "mtllib m.mtl\n" + std::string(kCube8) + "vt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\nvn 1 0 0\n";
    obj += "usemtl a\nf 1/1/1 2/2/1 3/3/1\nf 1/1/2 3/2/2 4/3/2\nusemtl b\nf 5/1/1 6/2/1 7/3/1 8/1/1\n";
    obj += "f -3/-1/-1 -2/-2/-2 -1/-3/-1\n";
    const std::vector<std::pair<std::string, std::string>> goods = {
        {"m.obj", obj}, {"m.mtl", mtl}, {"m.pov", Mesh2Text(true, true)}, {"n.pov", Mesh2Text(false, true)}};
    tv3test::TempDir dir(tv3test::MutantBase());
    tv3test::Mutator mutator(kSeed);
    for (int m = 0; m < kMutants; ++m) {
        // The four good files take turns, so each is damaged 75 times in the 300 rounds.
        const auto& [name, good] = goods[static_cast<std::size_t>(m) % goods.size()];
        const std::string bytes = mutator.Damage(good, {}, true);
        SCOPED_TRACE("mutant " + std::to_string(m) + " of seed " + std::to_string(kSeed) + ", " + name);
        const bool library = name == "m.mtl";
        ASSERT_TRUE(tv3test::WriteAll(dir.File(name), bytes));
        // An earlier round left a damaged m.obj in the folder. The good one is written back so
        // that a library mutant is reached through a sound mesh.
        if (library) ASSERT_TRUE(tv3test::WriteAll(dir.File("m.obj"), obj));
        tv3test::PostRecorder log;
        tv3test::AllocationWatch watch;
        // A new mesh for each mutant, since one that remembers its path would refuse to read the
        // same name a second time.
        PovObjectMesh_cls mesh;
        // The result is not checked, as a mutant may be loaded or refused; the checks below must
        // hold either way.
        mesh.Load(dir.File(library ? "m.obj" : name));
        EXPECT_LE(watch.LargestBytes(), kMeshFixedBytes + 16 * (bytes.size() + obj.size()));
        // Two lines and not one, because the mesh and the library it names can each have a fault
        // to report.
        EXPECT_LE(log.LogLines().size(), 2u);
        const MeshArrays& arrays = mesh.arrays;
        for (std::uint32_t index : arrays.vertexIndices) ASSERT_LT(index, arrays.VertexCount());
        for (std::uint32_t index : arrays.texIndices) ASSERT_LT(index, arrays.texCoords.size() / 2);
        for (std::uint32_t index : arrays.normalIndices) ASSERT_LT(index, arrays.normals.size() / 3);
        // Indices for normals and textures run alongside the vertex indices, so they are either
        // absent or of the same length. A face dropped from one list but not from another would
        // show here.
        EXPECT_TRUE(arrays.normalIndices.empty() || arrays.normalIndices.size() == arrays.vertexIndices.size());
        EXPECT_TRUE(arrays.texIndices.empty() || arrays.texIndices.size() == arrays.vertexIndices.size());
        // Damaged digits can spell a number too large for a float, and an infinity or NaN among
        // the positions would spread into everything computed from them.
        for (float value : arrays.positions) ASSERT_TRUE(std::isfinite(value));
        // The good library goes back so that later rounds with m.obj test the damage to the mesh
        // alone.
        if (library) ASSERT_TRUE(tv3test::WriteAll(dir.File("m.mtl"), mtl));
    }
}

}  // namespace
