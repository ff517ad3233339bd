/*
 * Tests the reader that turns OBJ text into the flat vertex, texture, normal and index lists of
 * DistortionMesh, and the orthographic camera set up for its pass. Small meshes are written as
 * text to a temporary file and read back through ReadObjFile, while a recorder collects log lines
 * so that silence can be checked as well as output. The shipped mesh is read straight from the
 * source tree, and the camera test needs no mesh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MainMenuId.h"
#include "tests/support/PostRecorder.h"
#include "tests/support/TestSupport.h"
#include "viewmodel/DistortionMesh.h"

namespace {

const char* const kHeader = "# header one\n# header two\nmtllib none.mtl\n";

DistortionMesh Read(const std::string& body) {
    tv3test::TempDir dir;
    const std::string path = dir.File("mesh.obj");
    // EXPECT rather than ASSERT, because gtest's fatal assertions return void and this helper
    // returns a mesh.
    EXPECT_TRUE(tv3test::WriteAll(path, kHeader + body));
    DistortionMesh mesh;
    ReadObjFile(path, mesh);
    return mesh;
}

TEST(DistortionMesh, ReadsTheSubsetOfTheFormat) {
    tv3test::PostRecorder log;
    const DistortionMesh mesh = Read(
        "v 1.0 0.0 -2.0\n"
        "v 3.0 0.5 2.0\r\n"
        "v 3.0 0.0 -2.0\n"
        "v 1.0 0.0 2.0\n"
        "vt 1.2 -0.1 0.0\n"     // clamped, third number ignored
        "vt 0.25 0.75\n"
        "vn 0.1 -1.0 0.2\n"
        "o ignored 7 7 7\n"
        "\n"
        "s off\n"
        "f 9/9/9 9/9/9 9/9/9 9/9/9\n"   // the line after "s" is never a face
        "f 1/1/1 2/2/1 3/1/1 4/2/1\n"
        "f 4/2/1 3/1/1 2/2/1 1/1/1\n");
    EXPECT_TRUE(mesh.loaded);
    EXPECT_EQ(mesh.x, (std::vector<float>{1, 3, 3, 1}));
    EXPECT_EQ(mesh.y, (std::vector<float>{0, 0.5f, 0, 0}));
    // Clamping works per component: 1.2 becomes 1 and -0.1 becomes 0, while 0.25 and 0.75 pass
    // through unchanged.
    EXPECT_EQ(mesh.u, (std::vector<float>{1, 0.25f}));
    EXPECT_EQ(mesh.v, (std::vector<float>{0, 0.75f}));
    EXPECT_EQ(mesh.uCopy, mesh.u);
    // The normal's first two numbers land in normalA and normalB.
    EXPECT_EQ(mesh.normalA, (std::vector<float>{0.1f}));
    EXPECT_EQ(mesh.normalB, (std::vector<float>{-1.0f}));
    // Indices stay 1-based as in the file, four per face in corner order, so the second face
    // appends 4, 3, 2, 1.
    EXPECT_EQ(mesh.vertexIndices, (std::vector<int>{1, 2, 3, 4, 4, 3, 2, 1}));
    EXPECT_EQ(mesh.textureIndices, (std::vector<int>{1, 2, 1, 2, 2, 1, 2, 1}));
    EXPECT_EQ(mesh.normalIndices, std::vector<int>(8, 1));
    // Extents from 0: positive x only still spans 0..3.
    EXPECT_FLOAT_EQ(mesh.xExtent, 3);
    // z runs from -2 to 2, hence 4.
    EXPECT_FLOAT_EQ(mesh.zExtent, 4);
    EXPECT_FLOAT_EQ(mesh.minU, 0.25f);
    EXPECT_FLOAT_EQ(mesh.maxU, 1);
    EXPECT_FLOAT_EQ(mesh.minV, 0);
    EXPECT_FLOAT_EQ(mesh.maxV, 0.75f);
    // The 9/9/9 face points past every list, so reading it as a face would log a drop; silence
    // shows it was skipped.
    EXPECT_TRUE(log.LogLines().empty());
}

// Faces the composite could not draw within the lists are dropped with one log line.
TEST(DistortionMesh, BadFacesAreDroppedWithOneLine) {
    tv3test::PostRecorder log;
    const DistortionMesh mesh = Read(
        "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nvt 0 0\nvn 0 -1 0\ns 1\nusemtl none\n"
        "f 1/1/1 2/1/1 3/1/1 4/1/1\n"
        "f 1/1/1 2/1/1 3/1/1\n"            // three corners
        "f 0/1/1 2/1/1 3/1/1 4/1/1\n"      // index 0
        "f 1/1/1 2/1/1 3/1/1 5/1/1\n"      // past the vertices
        "f 1/2/1 2/1/1 3/1/1 4/1/1\n"      // past the texture coordinates
        "f 1/1/1 2/1/1 3/1/1 4/1/2\n"      // past the normals
        "f -1/1/1 2/1/1 3/1/1 4/1/1\n"     // negative
        "f 1/1 2/1/1 3/1/1 4/1/1\n"        // a corner without its normal
        "f 1/1/1 2/1/1 3/1/1 4/1/1\n");
    // A bad face leaves none of its corners behind: only the first and last of the nine survive,
    // and the three index lists stay equal in length.
    EXPECT_EQ(mesh.vertexIndices, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4}));
    EXPECT_EQ(mesh.textureIndices.size(), 8u);
    EXPECT_EQ(mesh.normalIndices.size(), 8u);
    const std::vector<std::string> lines = log.LogLines();
    // Fatal, since the next check indexes lines[0].
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("7 faces dropped"), std::string::npos) << lines[0];
    EXPECT_TRUE(mesh.loaded);
}

TEST(DistortionMesh, FlatOrMissingMeshIsNotLoaded) {
    tv3test::PostRecorder log;
    EXPECT_FALSE(Read("v 0 0 0\nv 0 0 1\nvt 0 0\nvn 0 -1 0\ns 1\n\n").loaded);  // no width
    EXPECT_FALSE(Read("v 0 0 0\nv 2 0 0\nvt 0 0\nvn 0 -1 0\ns 1\n\n").loaded);  // no height
    EXPECT_FALSE(Read("").loaded);
    DistortionMesh missing;
    ReadObjFile("/nonexistent/distortion.obj", missing);
    EXPECT_FALSE(missing.loaded);
    // A file that cannot be opened leaves the lists empty and, like a flat mesh, logs nothing.
    EXPECT_TRUE(missing.x.empty());
    EXPECT_TRUE(log.LogLines().empty());
}

TEST(DistortionMesh, ShippedMeshReads) {
    DistortionMesh mesh;
    ReadObjFile(std::string(TV3_SOURCE_DIR) + "/Resource/distortion.obj", mesh);
    ASSERT_TRUE(mesh.loaded);
    EXPECT_GT(mesh.vertexIndices.size(), 100u);
    // Faces are quads, so a remainder would mean a partly stored face.
    EXPECT_EQ(mesh.vertexIndices.size() % 4, 0u);
    EXPECT_FLOAT_EQ(mesh.minU, 0);
    EXPECT_FLOAT_EQ(mesh.maxU, 1);
    EXPECT_FLOAT_EQ(mesh.minV, 0);
    EXPECT_FLOAT_EQ(mesh.maxV, 1);
}

TEST(DistortionMesh, PassCameraLooksAlongYWithZUp) {
    ViewProjection projection;
    Pose camera;
    DistortionMeshPassCamera(1920, 1080, projection, camera);
    const ProjectionBounds b = projection.Bounds(camera, true);
    EXPECT_EQ(b.kind, ProjectionBounds::Ortho);
    // Half the height is 5, and the width follows the aspect ratio: 5 * 1920 / 1080 = 8.8889.
    EXPECT_NEAR(b.right, 8.8889, 1e-4);
    EXPECT_NEAR(b.left, -8.8889, 1e-4);
    EXPECT_NEAR(b.top, 5, 1e-6);
    EXPECT_EQ(b.zNear, -5000);
    EXPECT_EQ(camera.orientation.direction[1], 1);
    EXPECT_EQ(camera.orientation.up[2], 1);
    EXPECT_EQ(camera.orientation.third[0], 1);
}

}  // namespace
