/*
 * Builds meshes, sphere display lists and a ring buffer in a real GL context and checks them from
 * two sides: the sizes and counts held in the buffers and lists, and the pixels or feedback
 * polygons they give when drawn. The fixture's helpers share one 400 x 400 view at 100 pixels per
 * unit, so a unit sphere can be judged by the same disc test whether it comes from a mesh or a
 * list. GL state carries over from step to step within a test, so matrices, culling and lighting
 * have to be set in the order shown.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tests/support/GLTestHarness.h"
#include "tests/view/OwnGLListsTest.h"
#include "view/GLMesh.h"
#include "view/GLProcAddress.h"

namespace {

using tv3test::RGBA8;

class GLMeshTest : public tv3test::OwnGLListsTest {
protected:
    // The size in bytes of a buffer's store. If the query fails, as it does for buffer 0, the
    // result stays -1, which tells a missing buffer from one that exists but is empty (0). The
    // target is left bound to 0.
    static GLint BufferSize(GLenum target, GLuint buffer) {
        glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
        gl.BindBuffer(target, buffer);
        GLint size = -1;
        glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
        gl.BindBuffer(target, 0);
        return size;
    }

    // A 400 x 400 view of -2 .. 2 with a white light from the viewer: a unit sphere is a
    // disc of radius 100 pixels about (200, 200).
    static void LitView() {
        glViewport(0, 0, 400, 400);
        glMatrixMode(GL_PROJECTION);
        // glOrtho multiplies the current projection, so the matrix has to be the identity on
        // entry.
        glOrtho(-2, 2, -2, 2, -2, 2);
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const GLfloat direction[] = {0, 0, 1, 0};
        const GLfloat white[] = {1, 1, 1, 1};
        // The position is transformed by the modelview matrix of this moment. With w = 0 it is a
        // direction, and with an identity modelview it points along +z to the viewer.
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
    }

    // Lit pixels inside radius 97 and none outside radius 103; the share of lit pixels
    // against the disc's area.
    static void ExpectLitDisc() {
        const std::vector<RGBA8> pixels = ReadPixels(0, 0, 400, 400);
        int lit = 0, darkInside = 0, litOutside = 0;
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 400; ++x) {
                // Measured from the pixel's centre. The band between 97 and 103 is left unjudged
                // because the rim of a faceted sphere is not an exact circle.
                const double r = std::hypot(x + 0.5 - 200, y + 0.5 - 200);
                const bool on = pixels[y * 400 + x].r > 20;
                lit += on;
                if (r < 97 && !on) ++darkInside;
                if (r > 103 && on) ++litOutside;
            }
        }
        EXPECT_EQ(darkInside, 0);
        EXPECT_EQ(litOutside, 0);
        EXPECT_NEAR(lit / (M_PI * 100 * 100), 1.0, 0.03);
        // Lit from the front: bright in the middle, darker towards the rim.
        EXPECT_GT(pixels[200 * 400 + 200].r, 240);
        // About 90 of 100 pixels from the centre the normal's z is sqrt(1 - 0.81) = 0.44, so
        // diffuse red is about 111 of 255.
        EXPECT_LT(pixels[200 * 400 + 290].r, 150);
    }

    // Draws from the mesh's buffers. Normals are bound for plain triangles only: the adjacency
    // builders leave the normal buffer empty, and reading from it would run past its end.
    static void DrawMesh(const GLMesh_cls& mesh, GLenum mode) {
        glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
        glEnableClientState(GL_VERTEX_ARRAY);
        gl.BindBuffer(GL_ARRAY_BUFFER, mesh.positionBuffer);
        // The pointer call records the buffer bound now, so binding the normal buffer later does
        // not change it; nullptr means offset 0 in that buffer.
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        if (mode == GL_TRIANGLES) {
            glEnableClientState(GL_NORMAL_ARRAY);
            gl.BindBuffer(GL_ARRAY_BUFFER, mesh.normalBuffer);
            glNormalPointer(GL_FLOAT, 0, nullptr);
        }
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
        glDrawElements(mode, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
    }
};

TEST_F(GLMeshTest, BuildersUploadTheirArrays) {
    GLMesh_cls fresh;
    fresh.DeleteBuffers();  // nothing to delete
    EXPECT_EQ(fresh.positionBuffer, 0u);
    EXPECT_EQ(fresh.shapeBuilt, -1);

    struct Case {
        const char* name;
        std::function<void(GLMesh_cls&)> plain, adjacency;
        int shape, vertices, indices;
    };
    // The sphere lambdas below hold this by reference, so it must outlive the table.
    const Icosahedron ico;
    // Vertices of 0 skips the check of the vertex count. The sphere's 3840 indices are 3 * 20 *
    // 4^3, a level-3 sphere.
    const Case cases[] = {
        {"cube", BuildCubeMesh, BuildCubeAdjacency, 0, 24, 36},
        {"square", BuildFlatSquareMesh, BuildFlatSquareAdjacency, 1, 4, 6},
        {"sphere", [&ico](GLMesh_cls& m) { BuildSphereMesh(ico, m); },
         [&ico](GLMesh_cls& m) { BuildSphereAdjacency(ico, m); }, 2, 0, 3840},
        {"cylinder", BuildCylinderMesh, BuildCylinderAdjacency, 3, 100, 276},
        {"cone", BuildConeMesh, BuildConeAdjacency, 4, 99, 282},
        {"torus", BuildTorusMesh, BuildTorusAdjacency, 5, 1225, 6912},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLMesh_cls plain;
        c.plain(plain);
        EXPECT_EQ(plain.shapeBuilt, c.shape);
        EXPECT_EQ(plain.indexCount, c.indices);
        // Indices are 4 bytes and positions 12 bytes a vertex: the cube has 144 bytes of indices
        // and 288 of positions.
        EXPECT_EQ(BufferSize(GL_ELEMENT_ARRAY_BUFFER, plain.indexBuffer), 4 * c.indices);
        const GLint positions = BufferSize(GL_ARRAY_BUFFER, plain.positionBuffer);
        if (c.vertices) EXPECT_EQ(positions, 12 * c.vertices);
        EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER, plain.normalBuffer), positions);
        // Two floats a vertex instead of three: 288 bytes of cube positions go with 192 of texture
        // coordinates.
        EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER, plain.texCoordBuffers[0]), positions * 2 / 3);
        // For the square the buffer exists but is empty; a missing one would give -1.
        EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER, plain.texCoordBuffers[3]), c.shape == 1 ? 0 : positions * 2 / 3);
        EXPECT_EQ(plain.texCoordBuffers[4], 0u);
        EXPECT_NE(plain.spareBuffer, 0u);

        GLMesh_cls adjacency;
        c.adjacency(adjacency);
        EXPECT_EQ(adjacency.shapeBuilt, c.shape);
        // A triangle with adjacency takes six indices instead of three.
        EXPECT_EQ(adjacency.indexCount, 2 * c.indices);
        EXPECT_EQ(BufferSize(GL_ELEMENT_ARRAY_BUFFER, adjacency.indexBuffer), 8 * c.indices);
        EXPECT_EQ(adjacency.texCoordBuffers[0], 0u);
        EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER, adjacency.normalBuffer), 0);  // made, left empty

        // A rebuild lets the old buffers go.
        const GLuint oldIndex = plain.indexBuffer;
        // The name is copied first because DeleteBuffers sets the field to 0.
        plain.DeleteBuffers();
        EXPECT_EQ(plain.indexBuffer, 0u);
        EXPECT_EQ(plain.indexCount, 0);
        auto isBuffer = glproc::LookupAs<PFNGLISBUFFERPROC>("glIsBuffer");
        EXPECT_FALSE(isBuffer(oldIndex));
    }
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLMeshTest, LitSphereMeshCoversItsDisc) {
    GLMesh_cls sphere;
    BuildSphereMesh(Icosahedron(), sphere);
    LitView();
    DrawMesh(sphere, GL_TRIANGLES);
    glDisable(GL_LIGHTING);
    ExpectLitDisc();
}

TEST_F(GLMeshTest, AdjacencyMeshDrawsWithItsPrimitive) {
    // Drawn as triangles with adjacency, the mesh shows the same disc (fixed function draws
    // the main triangles).
    GLMesh_cls sphere;
    BuildSphereAdjacency(Icosahedron(), sphere);
    glViewport(0, 0, 400, 400);
    glMatrixMode(GL_PROJECTION);
    glOrtho(-2, 2, -2, 2, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glColor3f(1, 1, 1);
    DrawMesh(sphere, GL_TRIANGLES_ADJACENCY);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(PixelAt(200, 200), (RGBA8{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(200, 296), (RGBA8{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(200, 304), (RGBA8{0, 0, 0, 255}));
}

TEST_F(GLMeshTest, IcosphereListsHoldTheirTriangles) {
    IcosphereCache& cache = TheIcosphereCache();
    // List() fills the slots, so the lists array can be read directly afterwards.
    for (int slot = 0; slot < IcosphereCache::kSlots; ++slot) ASSERT_TRUE(glIsList(cache.List(slot)));
    const GLuint level5 = cache.lists[24 + 5];
    EXPECT_EQ(cache.List(24 + 5), level5);  // compiled once only

    auto triangles = [](GLuint list) {
        int count = 0;
        for (const auto& p : CaptureFeedback([list] { glCallList(list); })) count += p.token == GL_POLYGON_TOKEN;
        return count;
    };
    // Half size keeps the sphere clear of the clip planes. The counting comes before LitView,
    // which turns on culling: culled polygons give no feedback.
    glScaled(0.5, 0.5, 0.5);
    EXPECT_EQ(triangles(cache.lists[24]), 20);
    // Textured lists are at 4 * level + variant, untextured ones at 24 + level. Level 5 has 20 *
    // 4^5 = 20480 triangles.
    EXPECT_EQ(triangles(cache.lists[4 * 5 + 3]), 20480);
    // LitView does not reset the modelview matrix; with the scale still in place the disc would
    // have a radius of 50 pixels.
    glLoadIdentity();

    LitView();
    glCallList(level5);
    glDisable(GL_LIGHTING);
    ExpectLitDisc();
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));  // the list turns it on
}

// A list asked for alone is compiled then, once, with the triangles of its level (the count
// of a level-L sphere, 20 * 4^L, with or without texture); the others wait for their use.
TEST_F(GLMeshTest, IcosphereListIsCompiledOnItsFirstUse) {
    // A cache of its own, since the shared one may already hold compiled lists.
    IcosphereCache cache;
    const GLuint lightSphere = cache.List(24 + 3);
    ASSERT_TRUE(glIsList(lightSphere));
    EXPECT_EQ(cache.List(24 + 3), lightSphere);
    // Exactly one slot is filled; the rest are still 0.
    EXPECT_EQ(std::count(cache.lists.begin(), cache.lists.end(), 0u), IcosphereCache::kSlots - 1);

    auto triangles = [](GLuint list) {
        int count = 0;
        for (const auto& p : CaptureFeedback([list] { glCallList(list); })) count += p.token == GL_POLYGON_TOKEN;
        return count;
    };
    glScaled(0.5, 0.5, 0.5);
    EXPECT_EQ(triangles(lightSphere), 1280);
    EXPECT_EQ(triangles(cache.List(4 * 2 + 1)), 320);  // textured, level 2
    EXPECT_EQ(cache.List(24 + 3), lightSphere);
    EXPECT_EQ(triangles(cache.List(24 + 1)), 80);
    for (GLuint list : cache.lists) glDeleteLists(list, 1);
}

TEST_F(GLMeshTest, RingBufferDrawsTheCircle) {
    glproc::GLEntryPoints& gl = glproc::SharedEntryPoints();
    std::vector<float> circle;
    // 73 points, 5 degrees apart; the last repeats the first, so the line strip closes.
    for (int a = 0; a <= 360; a += 5) {
        circle.insert(circle.end(), {std::cos(a * 3.14159f / 180), std::sin(a * 3.14159f / 180), 0.0f});
    }
    std::vector<unsigned short> indices(1024);
    // Index i names vertex i, so a ring of up to 1024 vertices could be drawn from this one
    // buffer.
    for (int i = 0; i < 1024; ++i) indices[i] = static_cast<unsigned short>(i);
    RingBuffer ring;
    ring.vertexCount = 73;
    gl.GenBuffers(1, &ring.arrayBuffer);
    gl.BindBuffer(GL_ARRAY_BUFFER, ring.arrayBuffer);
    gl.BufferData(GL_ARRAY_BUFFER, circle.size() * sizeof(float), circle.data(), GL_STATIC_DRAW);
    gl.GenBuffers(1, &RingIndexBuffer);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, RingIndexBuffer);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * 2, indices.data(), GL_STATIC_DRAW);

    glViewport(0, 0, 400, 400);
    glMatrixMode(GL_PROJECTION);
    glOrtho(-2, 2, -2, 2, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glColor3f(1, 1, 1);
    BindMeshVertexBuffer(ring);
    EXPECT_EQ(RingBufferBound, 1);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    glDrawElements(GL_LINE_STRIP, ring.vertexCount, GL_UNSIGNED_SHORT, nullptr);
    // The circle crosses the axis at x = 300, and its chords run just inside that, in column 299.
    EXPECT_NE(PixelAt(299, 200).r, 0);  // the ring of radius 100 pixels
    EXPECT_NE(PixelAt(200, 299).r, 0);
    EXPECT_EQ(PixelAt(200, 200).r, 0);

    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    // These are globals that outlive the test, so they are put back before the buffers they refer
    // to are gone.
    RingBufferBound = -1;
    gl.DeleteBuffers(1, &ring.arrayBuffer);
    gl.DeleteBuffers(1, &RingIndexBuffer);
    RingIndexBuffer = 0;
}

}  // namespace
