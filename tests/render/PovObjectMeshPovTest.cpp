// The POV-Ray text of meshes: the mesh2 lists byte for byte, the material declarations,
// the include of a mesh2 source, and scenes made of that text rendered by the real povray.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/PovObjectMesh.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/PovRender.h"
#include "tests/support/TestSupport.h"

namespace {

MaterialColors Grey() {
    MaterialColors colors;
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 3; ++c) colors.rgba[i][c] = i == 0 ? 0.2f : 0.7f;
        colors.rgba[i][3] = 1.0f;
    }
    return colors;
}

// Four positions and two triangles, with one default material.
PovObjectMesh_cls TwoTriangles() {
    PovObjectMesh_cls mesh;
    mesh.arrays.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    mesh.arrays.vertexIndices = {0, 1, 2, 0, 2, 3};
    mesh.arrays.commands = {3, 3};
    mesh.materialList.EnsureDefault();
    return mesh;
}

std::string After(const std::string& text, const std::string& marker) {
    const std::size_t at = text.find(marker);
    return at == std::string::npos ? std::string() : text.substr(at);
}

TEST(MeshPovTextTest, TwoTrianglesByteForByte) {
    PovObjectMesh_cls mesh = TwoTriangles();
    std::string out;
    mesh.WritePov(out, "Object 00", true, Grey(), "", "", PovSceneContext{});
    EXPECT_EQ(mesh.povName, "MESH_Object_00");
    EXPECT_EQ(out.rfind("#declare MESH_Object_00_Tex0=\n", 0), 0u) << out;
    EXPECT_EQ(After(out, "#declare MESH_Object_00=mesh2{"),
              "#declare MESH_Object_00=mesh2{\n"
              "\tvertex_vectors{\n\t\t4,\n"
              "\t<0.000000,0.000000,0.000000>,<1.000000,0.000000,0.000000>,<0.000000,1.000000,0.000000>,\n"
              "\t<0.000000,0.000000,1.000000>,\t\t}\n"
              "\tface_indices{\n\t\t2,\n"
              "\t<0,1,2>,<0,2,3>,\t\t}\n"
              "\ttexture { MESH_Object_00_Tex0}\n"
              "};\n");
}

TEST(MeshPovTextTest, ListsAndMaterialsTable) {
    // Normals (4 a line), texture coordinates (5 a line), per-corner lists, a hexagon fanned.
    PovObjectMesh_cls mesh = TwoTriangles();
    mesh.arrays.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    mesh.arrays.texCoords = {0, 0, 1, 0, 0, 1, 1, 1, 0.5f, 0.5f, 0.25f, 0.25f};
    mesh.arrays.vertexIndices = {0, 1, 2, 3, 0, 1, 2, 3, 0};
    mesh.arrays.normalIndices = {0, 1, 2, 3, 4, 0, 1, 2, 3};
    mesh.arrays.texIndices = {5, 4, 3, 2, 1, 0, 1, 2, 3};
    mesh.arrays.commands = {-1, 1, 3, -1, 2, 6};
    mesh.materialList.materials.resize(3);
    mesh.materialList.materials[1].diffuse[0] = 1.0f;
    std::string out;
    mesh.WritePov(out, "M", false, Grey(), "", "", PovSceneContext{});
    EXPECT_NE(out.find("\tnormal_vectors{\n\t\t5,\n\t<0.000,0.000,1.000>,<0.000,0.000,1.000>,"
                       "<0.000,0.000,1.000>,<0.000,0.000,1.000>,\n\t<0.000,0.000,1.000>,\t\t}\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\tuv_vectors{\n\t\t6,\n\t<0.000000,0.000000>,"), std::string::npos);
    // Three materials: a texture list before the faces, each face with its material.
    EXPECT_LT(out.find("\ttexture_list {\n\t3,\n\ttexture { MESH_M_Tex0}\n\ttexture { MESH_M_Tex1}\n"
                       "\ttexture { MESH_M_Tex2}\n\t}\n"),
              out.find("\tface_indices{"));
    EXPECT_NE(out.find("\tface_indices{\n\t\t5,\n\t<0,1,2>,1,<3,0,1>,2,<3,1,2>,2,<3,2,3>,2,<3,3,0>,2,\n\t}\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\tnormal_indices{\n\t\t5,\n\t<0,1,2>,<3,4,0>,<3,0,1>,<3,1,2>,<3,2,3>,\n\t}\n"),
              std::string::npos);
    EXPECT_NE(out.find("\tuv_indices{\n\t\t5,\n\t<5,4,3>,<2,1,0>,<2,0,1>,"), std::string::npos);
    EXPECT_EQ(out.find("texture { MESH_M_Tex0}\n};"), std::string::npos);  // no single reference
    // With its own colours the second material is red; with the filter's every one is grey.
    EXPECT_NE(out.find("#declare MESH_M_Tex1="), std::string::npos);
    std::string own;
    mesh.WriteMesh2(own, true, Grey(), "", "");
    EXPECT_NE(own, out.substr(0, own.size()));

    // Without positions: an empty union; without normals no empty normal list.
    PovObjectMesh_cls empty;
    std::string none;
    empty.WritePov(none, "E", false, Grey(), "", "", PovSceneContext{});
    EXPECT_EQ(none, "#declare MESH_E=union{};\n");
    PovObjectMesh_cls bare = TwoTriangles();
    std::string bareText;
    bare.WritePov(bareText, "B", false, Grey(), "", "", PovSceneContext{});
    EXPECT_EQ(bareText.find("normal_vectors"), std::string::npos);
    EXPECT_EQ(bareText.find("uv_vectors"), std::string::npos);
}

// An image material's transmit follows the ambient alpha of the colours it is written with:
// the filter's when given (0.75 gives sqrt(1 - 0.75) = 0.5), else the material's own.
TEST(MeshPovTextTest, ImageTransmitTakesTheAmbientAlphaOfTheColoursWritten) {
    struct Case {
        const char* what;
        bool filterColours;
        float filterAmbientAlpha;
        float ownAmbientAlpha;
        const char* transmit;  // nullptr: none written
    };
    const Case cases[] = {
        {"filter colours, ambient alpha 0.75", true, 0.75f, 1.0f, " transmit all 0.500"},
        {"filter colours, opaque", true, 1.0f, 0.75f, nullptr},
        {"own colours, ambient alpha 0.75", false, 1.0f, 0.75f, " transmit all 0.500"},
        {"own colours, ambient alpha 0.19", false, 0.75f, 0.19f, " transmit all 0.900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshMaterialList list;
        list.materials.resize(1);
        list.materials[0].texturePath = "wood.png";
        list.materials[0].ambient[3] = c.ownAmbientAlpha;
        MaterialColors colors = Grey();
        colors.rgba[0][3] = c.filterAmbientAlpha;
        std::string out;
        list.WritePovMaterials(out, "MESH_W", c.filterColours ? &colors : nullptr, "", "");
        const std::string pigment = out.substr(0, out.find('\n'));
        ASSERT_EQ(pigment.rfind("#declare MESH_W_Tex0_PIGMENT=pigment{", 0), 0u) << out;
        if (c.transmit == nullptr) {
            EXPECT_EQ(pigment.find("transmit"), std::string::npos) << pigment;
        } else {
            EXPECT_NE(pigment.find(c.transmit), std::string::npos) << pigment;
        }
    }
}

// The filter's image that replaces a mesh's own goes into the scene as the view finds it: as
// written when that names a file, else the slashed form of a name made on Windows.
TEST(MeshPovTextTest, FilterImageIsNamedAsTheViewFindsIt) {
    tv3test::TempDir dir;
    std::filesystem::create_directories(dir.File("tex"));
    ASSERT_TRUE(tv3test::WriteAll(dir.File("tex/wood.png"), "png"));
    ASSERT_TRUE(tv3test::WriteAll(dir.File("tex\\oak.png"), "png"));
    const struct {
        std::string overridePath;
        std::string named;
    } cases[] = {
        {dir.File("tex\\wood.png"), dir.File("tex/wood.png")},
        {dir.File("tex\\oak.png"), dir.File("tex\\\\oak.png")},  // escaped in the scene text
        {dir.File("tex\\gone.png"), dir.File("tex\\\\gone.png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.overridePath);
        MeshMaterialList list;
        list.materials.resize(1);
        list.materials[0].texturePath = "own.png";
        list.materials[0].overridePath = c.overridePath;
        std::string out;
        list.WritePovMaterials(out, "MESH_W", nullptr, "", "");
        EXPECT_NE(out.find("image_map { png \"" + c.named + "\""), std::string::npos) << out;
    }
}

TEST(MeshPovTextTest, Mesh2SourceIsIncluded) {
    tv3test::TempDir dir;
    std::filesystem::create_directories(dir.File("meshes"));
    ASSERT_TRUE(tv3test::WriteAll(dir.File("meshes/tet \"x\".pov"),
                                  "#declare Tet = mesh2 { vertex_vectors { 3, <0,0,0>, <1,0,0>, <0,1,0> }\n"
                                  "face_indices { 1, <0,1,2> } }\n"));
    PovObjectMesh_cls mesh;
    ASSERT_TRUE(mesh.Load(dir.File("meshes/tet \"x\".pov")));
    std::string out;
    mesh.WritePov(out, "Obj", false, Grey(), "", "", PovSceneContext{false, dir.Path(), false});
    EXPECT_NE(out.find("#include \"meshes/tet \\\"x\\\".pov\"\n#declare MESH_Obj=object{\n\tTet\n"
                       "\ttexture { MESH_Obj_Tex0}\n};\n"),
              std::string::npos)
        << out;
    std::string absolute;
    mesh.WritePov(absolute, "Obj", false, Grey(), "", "", PovSceneContext{false, dir.Path(), true});
    EXPECT_NE(absolute.find("#include \"" + dir.Path() + "/meshes/"), std::string::npos);
}

// A scene with a camera and a light looking at the origin from +z.
std::string Stage() {
    return "camera { orthographic location <0,0,10> look_at <0,0,0> right x*4 up y*4 }\n"
           "light_source { <0,0,20> color rgb 1 }\n"
           "background { color rgb 0 }\n";
}

TEST(MeshPovRenderTest, ThreeMaterialObjAndMesh2IncludeRender) {
    tv3test::TempDir dir;
    // Three quads side by side in the xy plane, red, green and blue.
    const std::string mtl = "newmtl r\nKd 1 0 0\nKa 0 0 0\nKs 0 0 0\nnewmtl g\nKd 0 1 0\nKa 0 0 0\nKs 0 0 0\n"
                            "newmtl b\nKd 0 0 1\nKa 0 0 0\nKs 0 0 0\n";
    std::string obj = "mtllib m.mtl\n";
    for (int q = 0; q < 3; ++q) {
        const float x0 = -1.5f + q, x1 = x0 + 1.0f;
        obj += "v " + std::to_string(x0) + " -1 0\nv " + std::to_string(x1) + " -1 0\nv " + std::to_string(x1) +
               " 1 0\nv " + std::to_string(x0) + " 1 0\n";
    }
    obj += "usemtl r\nf 1 2 3 4\nusemtl g\nf 5 6 7 8\nusemtl b\nf 9 10 11 12\n";
    ASSERT_TRUE(tv3test::WriteAll(dir.File("m.mtl"), mtl));
    ASSERT_TRUE(tv3test::WriteAll(dir.File("m.obj"), obj));
    PovObjectMesh_cls mesh;
    ASSERT_TRUE(mesh.Load(dir.File("m.obj")));
    ASSERT_EQ(mesh.materialList.materials.size(), 3u);
    std::string scene = Stage();
    mesh.WritePov(scene, "Quads", true, Grey(), "", "", PovSceneContext{});
    scene += "object { MESH_Quads }\n";
    tv3test::PpmImage image;
    ASSERT_EQ(tv3test::RenderPovScene(scene, 80, 80, image), "") << scene;
    // x = -1.5 .. 1.5 at 20 pixels a unit; seen from +z, +x is on the image's left.
    const int y = 40;
    for (int third = 0; third < 3; ++third) {
        const int x = 60 - 20 * third;
        const std::size_t at = 3 * (static_cast<std::size_t>(y) * 80 + x);
        SCOPED_TRACE(third);
        EXPECT_GT(image.rgb[at + third], 100);
        EXPECT_LT(image.rgb[at + (third + 1) % 3], 30);
        EXPECT_LT(image.rgb[at + (third + 2) % 3], 30);
    }
    EXPECT_EQ(image.Sum(75, 40), 0);  // past the quads: background

    // The same mesh written as mesh2 text, read back as a mesh2 source and included.
    std::string declaration;
    PovObjectMesh_cls copy = mesh;
    copy.WritePov(declaration, "Src", false, Grey(), "", "", PovSceneContext{});
    ASSERT_TRUE(tv3test::WriteAll(dir.File("src.pov"), declaration));
    PovObjectMesh_cls included;
    tv3test::PostRecorder log;
    ASSERT_TRUE(included.Load(dir.File("src.pov")));
    EXPECT_EQ(included.arrays.positions, mesh.arrays.positions);
    EXPECT_EQ(included.arrays.vertexIndices, mesh.arrays.vertexIndices);
    std::string includeScene = Stage();
    included.WritePov(includeScene, "Inc", false, Grey(), "", "", PovSceneContext{});
    includeScene += "object { MESH_Inc }\n";
    ASSERT_EQ(tv3test::RenderPovScene(includeScene, 80, 80, image), "") << includeScene;
    EXPECT_GT(image.Sum(40, 40), 200);  // lit grey
}

}  // namespace
