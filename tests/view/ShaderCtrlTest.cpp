// The shader manager on Mesa: every program of GL/ compiles and links, the attribute
// bindings, a broken GL folder reported in boxes, program use and the uniform caches.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tests/view/ShaderTestSupport.h"
#include "view/GL20Functions.h"
#include "view/GLInfo.h"
#include "view/ShaderCtrl.h"
#include "view/ShaderSelect.h"

namespace {

// The loops below run over this list, so a kind missing from it goes unchecked. The numbers 0, 8
// and 20 are not in it.
constexpr int kAllKinds[] = {14, 15, 16, 17, 1, 2, 3, 4, 5, 6, 9, 10, 19, 21, 22, 11, 12, 13, 18, 7};

// Which of the three per-vertex extras a program reads. The point programs have a uniform
// `pointSize`, so no attribute of that name; the shadow programs take none.
struct ReadsExtras {
    bool pointSize, subIndex, tangent;
};
// The expected side of the attribute checks. A kind not named here falls to the default and must
// then read pointSize and subIndex but not tangent.
ReadsExtras ExtrasRead(int kind) {
    switch (kind) {
        case SHADER_BASIC_POINT:
        case SHADER_CIRCLE_POINT:
        case SHADER_CIRCLE_POINT_HQ: return {true, false, false};
        case SHADER_POINT_OBJECT_UNICOLOR:
        case SHADER_SHADOW_VOLUME_TRIANGLE_MESH_OPT: return {false, false, false};
        case SHADER_BASIC_LINE: return {true, false, false};
        case SHADER_SCATTER_TGT:
        case SHADER_POINT_SPRITE_TARGET:
        case SHADER_USE_NORMAL:
        case SHADER_USE_NORMAL_PS_TGT: return {true, true, true};
        default: return {true, true, false};
    }
}

class ShaderCtrlTest : public tv3test::ShaderTest {
protected:
    // A copy of GL/ in `folder` whose BasicLine fragment has a syntax error and whose
    // Gouraud vertex file is missing (unbuilt, no message).
    static void MakeBrokenGLFolder(const tv3test::TempDir& folder) {
        // The damage is done to a copy, so the folder that the other tests load from stays whole.
        std::filesystem::copy(std::string(TV3_BIN_DIR) + "/GL", folder.File("GL"));
        std::string fragment = tv3test::ReadAll(folder.File("GL/BasicLine.frag"));
        // A failed ASSERT leaves just this helper and not the test, which is why the callers look
        // at HasFatalFailure afterwards.
        ASSERT_FALSE(fragment.empty());
        // The 11 characters of "void main()" are replaced by the same text and a stray plus sign,
        // which no compiler accepts before the body.
        fragment.replace(fragment.find("void main()"), 11, "void main() +");
        ASSERT_TRUE(tv3test::WriteAll(folder.File("GL/BasicLine.frag"), fragment));
        std::filesystem::remove(folder.File("GL/Gouraud.vert"));
    }
};

TEST_F(ShaderCtrlTest, EveryProgramCompilesAndLinksWithTheAttributeBindings) {
    Register();
    ASSERT_TRUE(manager->registered);
    // Each logged error becomes a failure of its own, so the test output names the shader and the
    // reason.
    for (const std::string& entry : manager->errorLog.entries) ADD_FAILURE() << entry;
    EXPECT_TRUE(boxes.empty());
    // These are the numbers that the vertex data is sent under. They are the same for all
    // programs, so the loop below can expect 5, 6 and 7 whichever program it looks at.
    EXPECT_EQ(manager->pointSizeLocation, 5);
    EXPECT_EQ(manager->subIndexLocation, 6);
    EXPECT_EQ(manager->tangentLocation, 7);
    const auto& gl = SharedGL20EntryPoints();
    for (const int kind : kAllKinds) {
        SCOPED_TRACE(ShaderCtrl_cls::SourceName(kind));
        const ShaderProgramSlot& slot = *manager->Program(kind);
        ASSERT_TRUE(slot.record.built);
        EXPECT_EQ(slot.record.kind, kind);
        // GL gives -1 for a name a program does not read, whatever was bound.
        const GLuint program = slot.record.program;
        const ReadsExtras reads = ExtrasRead(kind);
        EXPECT_EQ(gl.GetAttribLocation(program, "pointSize"), reads.pointSize ? 5 : -1);
        EXPECT_EQ(gl.GetAttribLocation(program, "subIndex"), reads.subIndex ? 6 : -1);
        EXPECT_EQ(gl.GetAttribLocation(program, "tangent"), reads.tangent ? 7 : -1);
    }
    // Building the programs must not leave one of them in use, or drawing without a shader would
    // go through it.
    EXPECT_EQ(manager->currentProgram, 0u);
}

// A GL folder whose BasicLine fragment has a syntax error: one box with the compiler's log.
TEST_F(ShaderCtrlTest, ABrokenFragmentFileGivesOneShaderInitializingBox) {
    tv3test::TempDir folder;
    MakeBrokenGLFolder(folder);
    if (HasFatalFailure()) return;

    Register(folder.Path());
    // Two files are damaged but there is one box: the missing Gouraud file stays silent, and just
    // the syntax error is reported.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Shader Initializing");
    // rfind with start position 0 can match only at the very beginning, so this is a test for a
    // prefix.
    EXPECT_EQ(boxes[0].message.rfind("Logs in GL/BasicLine.frag\n", 0), 0u) << boxes[0].message;
    // A message longer than its heading shows that the compiler's own text follows it.
    EXPECT_GT(boxes[0].message.size(), std::string("Logs in GL/BasicLine.frag\n").size());
    EXPECT_FALSE(manager->Program(SHADER_BASIC_LINE)->record.built);
    EXPECT_FALSE(manager->Program(SHADER_GOURAUD)->record.built);
    EXPECT_EQ(manager->Program(SHADER_GOURAUD)->record.program, 0u);
    // One broken program does not stop the others from being built.
    EXPECT_TRUE(manager->Program(SHADER_PHONG)->record.built);
    EXPECT_TRUE(manager->registered);
}

// Built on first use (the views' way): registration compiles nothing and shows nothing; a
// program is built when first asked for, with its errors shown then, with the values the
// per-frame setters sent before, and the program in use stays current.
TEST_F(ShaderCtrlTest, ProgramsLeftToTheirFirstUseBuildThenWithWhatWasSent) {
    tv3test::TempDir folder;
    MakeBrokenGLFolder(folder);
    if (HasFatalFailure()) return;

    // The second argument puts off the building: registration finishes, but no program exists
    // until Program() asks for it.
    Register(folder.Path(), true);
    EXPECT_TRUE(manager->registered);
    EXPECT_TRUE(boxes.empty());
    for (const ShaderProgramSlot& slot : manager->programs) EXPECT_EQ(slot.record.program, 0u);
    // The attribute numbers are already known at this point, before a single program has been
    // linked.
    EXPECT_EQ(manager->pointSizeLocation, 5);

    // Sent while there is no program to receive them. The manager has to remember the values and
    // pass them on when a program is built, which the reads below check.
    manager->SetEnsembleUniforms(3);
    const int viewport[4] = {0, 0, 800, 600};
    manager->SetViewportUniforms(viewport, 0.25f, 0.5f);
    manager->SetSamplerUniforms(1);
    for (const ShaderProgramSlot& slot : manager->programs) EXPECT_EQ(slot.record.program, 0u);

    // A program in use while another is built stays in use.
    ShaderProgramSlot& phong = *manager->Program(SHADER_PHONG);
    // Program() is what triggers the build, so fetching the slot above was enough.
    ASSERT_TRUE(phong.record.built);
    manager->UseProgram(phong);
    const auto& gl = SharedGL20EntryPoints();
    const ShaderProgramSlot& circle = *manager->Program(SHADER_CIRCLE_POINT);
    ASSERT_TRUE(circle.record.built);
    EXPECT_EQ(manager->currentProgram, phong.record.program);
    EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), static_cast<GLint>(phong.record.program));
    // So it does while the particle drawer marks the current program unknown (-1), with no
    // GL error left behind.
    manager->currentProgram = static_cast<GLuint>(-1);
    // Building a third program while the manager's record is -1 must fall back on what GL itself
    // reports. Handing -1 to GL as a program name would raise an error.
    ASSERT_TRUE(manager->Program(SHADER_BASIC_POINT)->record.built);
    EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), static_cast<GLint>(phong.record.program));
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    // The test overwrote this record by hand, so it puts the true value back before going on.
    manager->currentProgram = phong.record.program;
    float sent[4] = {}, a[2] = {};
    gl.GetUniformfv(circle.record.program, circle.Location(ShaderUniform::viewport), sent);
    // Elements 2 and 3 are the width and height from the viewport sent earlier, before this
    // program existed.
    EXPECT_EQ(sent[2], 800.0f);
    EXPECT_EQ(sent[3], 600.0f);
    gl.GetUniformfv(circle.record.program, circle.Location(ShaderUniform::ensembleParamA), a);
    EXPECT_EQ(a[0], 3.0f);
    EXPECT_EQ(IntUniform(phong.record.program, phong.Location(ShaderUniform::useTexAlpha)), 1);
    const ShaderProgramSlot& normals = *manager->Program(SHADER_USE_NORMAL_PS);
    ASSERT_TRUE(normals.record.built);
    EXPECT_EQ(IntUniform(normals.record.program, normals.Location(ShaderUniform::textureImage1)), 1);
    EXPECT_TRUE(boxes.empty());

    // The broken one shows its box when first asked for, once; the missing one none.
    RecordBoxes([this] {
        EXPECT_FALSE(manager->Program(SHADER_BASIC_LINE)->record.built);
        // Asked for twice on purpose: the failed build is remembered, so the second request
        // neither compiles again nor shows another box.
        EXPECT_FALSE(manager->Program(SHADER_BASIC_LINE)->record.built);
        EXPECT_FALSE(manager->Program(SHADER_GOURAUD)->record.built);
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Shader Initializing");
    EXPECT_EQ(boxes[0].message.rfind("Logs in GL/BasicLine.frag\n", 0), 0u) << boxes[0].message;

    // Every other program builds on its first use with the attribute bindings.
    for (const int kind : kAllKinds) {
        // These two cannot be built from the damaged folder and have been covered above.
        if (kind == SHADER_BASIC_LINE || kind == SHADER_GOURAUD) continue;
        SCOPED_TRACE(ShaderCtrl_cls::SourceName(kind));
        const ShaderProgramSlot& slot = *manager->Program(kind);
        ASSERT_TRUE(slot.record.built);
        EXPECT_EQ(slot.record.kind, kind);
        if (ExtrasRead(kind).subIndex) EXPECT_EQ(gl.GetAttribLocation(slot.record.program, "subIndex"), 6);
    }
    // Still the one box from the broken file; building all the others added none.
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ShaderCtrlTest, WithoutOpenGL20NothingIsBuiltAndUsesStayFixedFunction) {
    manager = std::make_unique<ShaderCtrl_cls>(TV3_BIN_DIR);
    // With no entry points to work with, registration gives up quietly, and each slot keeps
    // program 0, which in GL means fixed-function drawing.
    manager->RegisterPrograms(nullptr, false);
    EXPECT_FALSE(manager->registered);
    EXPECT_FALSE(manager->available);
    for (const int kind : kAllKinds) EXPECT_EQ(manager->Program(kind)->record.program, 0u);
}

TEST_F(ShaderCtrlTest, UsingTheCurrentProgramAgainCallsGLOnce) {
    Register();
    ShaderProgramSlot& phong = *manager->Program(SHADER_PHONG);
    manager->UseProgram(phong);
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_CURRENT_PROGRAM)), phong.record.program);
    // Changes GL without telling the manager. The next UseProgram finds its own record unchanged
    // and skips the GL call, so GL stays at 0.
    SharedGL20EntryPoints().UseProgram(0);  // behind the manager's back
    manager->UseProgram(phong);
    EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), 0);
    // Releasing clears the manager's record, so the following use really reaches GL.
    manager->ReleaseProgram();
    manager->UseProgram(phong);
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_CURRENT_PROGRAM)), phong.record.program);
}

TEST_F(ShaderCtrlTest, CachedUniformsAreSentOnlyWhenTheyChange) {
    Register();
    const ShaderProgramSlot& line = *manager->Program(SHADER_BASIC_LINE);
    const GLint dissolve = line.Location(ShaderUniform::dissolveMode);
    // GL silently ignores values sent to location -1, so without this check a missing uniform
    // would only show up as confusing results below.
    ASSERT_NE(dissolve, -1);
    UseBasicLineShader(1);
    EXPECT_EQ(IntUniform(line.record.program, dissolve), 1);
    // Writes into the program in use, which is the line program after the call above. The 5 acts
    // as a marker: it survives as long as nothing new is sent.
    SharedGL20EntryPoints().Uniform1i(dissolve, 5);  // changed behind the manager's back
    UseBasicLineShader(1);
    EXPECT_EQ(IntUniform(line.record.program, dissolve), 5);
    UseBasicLineShader(2);
    EXPECT_EQ(IntUniform(line.record.program, dissolve), 2);
}

TEST_F(ShaderCtrlTest, AReloadedProgramGetsItsCachedUniformsAgain) {
    Register();
    const auto use = [this](int fog, int dissolve) {
        // The slot is looked up on each call, so the second use works with the locations of the
        // reloaded program.
        ShaderProgramSlot& cartoon = *manager->Program(SHADER_CARTOON);
        manager->UseProgram(cartoon);
        SendCachedUniform(cartoon.Location(ShaderUniform::fogMode), fog, cartoon.cache.fogMode);
        SendCachedUniform(cartoon.Location(ShaderUniform::dissolveMode), dissolve, cartoon.cache.dissolveMode);
    };
    use(2, 1);
    const GLuint before = manager->Program(SHADER_CARTOON)->record.program;
    manager->LoadProgram(SHADER_CARTOON);
    const ShaderProgramSlot& cartoon = *manager->Program(SHADER_CARTOON);
    ASSERT_TRUE(cartoon.record.built);
    // A freshly linked program starts with its uniforms at 0, so the cache goes back to -1, a
    // value that matches no mode. If it kept the old 2, the second use would send nothing and the
    // program would run with 0.
    EXPECT_EQ(cartoon.cache.fogMode, -1);
    EXPECT_NE(manager->currentProgram, before);
    use(2, 1);
    EXPECT_EQ(IntUniform(cartoon.record.program, cartoon.Location(ShaderUniform::fogMode)), 2);
    EXPECT_EQ(IntUniform(cartoon.record.program, cartoon.Location(ShaderUniform::dissolveMode)), 1);
}

TEST_F(ShaderCtrlTest, SmoothClippingRebuildsAProgramWhenItIsUsed) {
    Register();
    ShaderProgramSlot& phong = *manager->Program(SHADER_PHONG);
    EXPECT_EQ(phong.Location(ShaderUniform::projInv11), -1);  // only the snippet reads it
    manager->smoothClippingOption = true;
    // Changing the option does nothing by itself; using the program notices the difference and
    // rebuilds it before making it current.
    manager->UseProgram(phong);
    EXPECT_TRUE(phong.record.smoothClipping);
    ASSERT_TRUE(phong.record.built);
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_CURRENT_PROGRAM)), phong.record.program);
    // The rebuilt program's uniforms are found where it has them.
    EXPECT_NE(phong.Location(ShaderUniform::projInv11), -1);
    // Locations can move when a program is linked again, so the stored ones are compared with what
    // GL now reports.
    EXPECT_EQ(phong.Location(ShaderUniform::fogMode),
              SharedGL20EntryPoints().GetUniformLocation(phong.record.program, "fogMode"));
}

TEST_F(ShaderCtrlTest, FogModeIsReadOncePerCacheReset) {
    Register();
    glDisable(GL_FOG);
    EXPECT_EQ(manager->GetFogMode(), 0);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_EXP2);
    // Fog is on by now, but the stored answer is still 0. Whoever changes the fog has to set
    // fogModeCache to -1 before the new mode is seen.
    EXPECT_EQ(manager->GetFogMode(), 0);
    manager->fogModeCache = -1;
    EXPECT_EQ(manager->GetFogMode(), 2);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    manager->fogModeCache = -1;
    EXPECT_EQ(manager->GetFogMode(), 3);
    glDisable(GL_FOG);
}

TEST_F(ShaderCtrlTest, TheSingleLightPassSendsOnlyItsLightsFlag) {
    Register();
    ShaderProgramSlot& phong = *manager->Program(SHADER_PHONG);
    manager->UseProgram(phong);
    // Entries 3 and 4 differ, so the two single-light cases below tell whether the right entry is
    // picked.
    const std::uint8_t receive[7] = {1, 0, 1, 1, 0, 1, 0};
    const auto sent = [&] {
        std::vector<GLint> values(7);
        const GLint base = phong.Location(ShaderUniform::lightRecieve);
        for (int i = 0; i < 7; ++i) {
            // Each element of a uniform array has a name and location of its own, so the flags are
            // read back one by one.
            const std::string name = "lightRecieve[" + std::to_string(i) + "]";
            values[i] = IntUniform(phong.record.program,
                                   SharedGL20EntryPoints().GetUniformLocation(phong.record.program, name.c_str()));
        }
        EXPECT_NE(base, -1);
        return values;
    };
    const auto send = [&] {
        SetLightUniforms(3, phong.cache.lightNumber, phong.Location(ShaderUniform::lightNumber), receive,
                         phong.cache.lightRecieve, phong.Location(ShaderUniform::lightRecieve));
    };
    SingleLightPass = true;
    SingleLightIndex = 3;
    send();
    // In a single-light pass the flag of that light moves to the first place and the rest are 0:
    // receive[3] is 1, so the result starts with 1.
    EXPECT_EQ(sent(), (std::vector<GLint>{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(IntUniform(phong.record.program, phong.Location(ShaderUniform::lightNumber)), 3);
    SingleLightIndex = 4;
    send();
    // receive[4] is 0, so this light contributes nothing at all, even to the first place.
    EXPECT_EQ(sent(), (std::vector<GLint>{0, 0, 0, 0, 0, 0, 0}));
    SingleLightPass = false;
    send();
    // With the pass over, the full set must be sent again. A cache that compared just the light
    // number, still 3, would leave the zeros in place.
    EXPECT_EQ(sent(), (std::vector<GLint>{1, 0, 1, 1, 0, 1, 0}));
}

TEST_F(ShaderCtrlTest, EnsembleAndViewportUniformsReachEveryProgram) {
    Register();
    manager->SetEnsembleUniforms(0);
    const int viewport[4] = {0, 0, 800, 600};
    manager->smoothClippingOption = false;
    manager->SetViewportUniforms(viewport, 0.25f, 0.5f);
    // The setters have to visit the programs one after another to send their values, and must
    // leave none of them in use.
    EXPECT_EQ(manager->currentProgram, 0u);
    EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), 0);
    const auto& gl = SharedGL20EntryPoints();
    for (const int kind : {SHADER_BASIC_LINE, SHADER_PHONG, SHADER_SCATTER, SHADER_USE_NORMAL_PS_TGT}) {
        SCOPED_TRACE(ShaderCtrl_cls::SourceName(kind));
        const ShaderProgramSlot& slot = *manager->Program(kind);
        // Starting from -1 keeps a failed read from passing as the expected 0.
        float a[2] = {-1, -1}, b = -1, c[2] = {-1, -1};
        gl.GetUniformfv(slot.record.program, slot.Location(ShaderUniform::ensembleParamA), a);
        gl.GetUniformfv(slot.record.program, slot.Location(ShaderUniform::ensembleParamB), &b);
        gl.GetUniformfv(slot.record.program, slot.Location(ShaderUniform::ensembleParamC), c);
        EXPECT_EQ(a[0], 0.0f);
        EXPECT_EQ(a[1], 0.0f);
        EXPECT_EQ(b, 43758.5453f);
        // The values are about 9.98 and 99.50 for a seed of 0.
        EXPECT_FLOAT_EQ(c[0], static_cast<float>(100.0 * std::sin(0.1)));
        EXPECT_FLOAT_EQ(c[1], static_cast<float>(100.0 * std::cos(0.1)));
    }
    const ShaderProgramSlot& circle = *manager->Program(SHADER_CIRCLE_POINT);
    float sent[4] = {};
    gl.GetUniformfv(circle.record.program, circle.Location(ShaderUniform::viewport), sent);
    EXPECT_EQ(sent[2], 800.0f);
    EXPECT_EQ(sent[3], 600.0f);
    // Not in use: nothing is sent.
    manager->inUse = false;
    // With the manager switched off the 5 must not arrive, so the program still holds the 0 sent
    // earlier.
    manager->SetEnsembleUniforms(5);
    float a[2] = {};
    const ShaderProgramSlot& line = *manager->Program(SHADER_BASIC_LINE);
    gl.GetUniformfv(line.record.program, line.Location(ShaderUniform::ensembleParamA), a);
    EXPECT_EQ(a[0], 0.0f);
}

TEST_F(ShaderCtrlTest, TextureModeGoesOnlyToTheTexturedPrograms) {
    Register();
    ShaderProgramSlot& phong = *manager->Program(SHADER_PHONG);
    manager->UseProgram(phong);
    manager->SetTextureEnabled(true);
    EXPECT_EQ(IntUniform(phong.record.program, phong.Location(ShaderUniform::textureMode)), 1);
    manager->SetTextureEnabled(false);
    EXPECT_EQ(IntUniform(phong.record.program, phong.Location(ShaderUniform::textureMode)), 0);
    // This program has no texture mode. The call must neither raise a GL error nor reach back to
    // Phong, whose value stays at 0.
    manager->UseProgram(*manager->Program(SHADER_PROJECTED_NORMAL));
    manager->SetTextureEnabled(true);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(IntUniform(phong.record.program, phong.Location(ShaderUniform::textureMode)), 0);
}

TEST_F(ShaderCtrlTest, UseNormalPSTgtGetsTheInverseTransposeOfTheModelView) {
    Register();
    ShaderProgramSlot& slot = *manager->Program(SHADER_USE_NORMAL_PS_TGT);
    manager->UseProgram(slot);
    glLoadIdentity();
    // The inverse transpose of a pure scaling holds the reciprocals on its diagonal: 2, 4 and 8
    // become 0.5, 0.25 and 0.125.
    glScalef(2.0f, 4.0f, 8.0f);
    const std::uint8_t receive[7] = {1, 0, 0, 0, 0, 0, 0};
    SetUseNormalPSTgtUniforms(1, 0, 0.25f, 0, receive);
    float normal[9] = {};
    SharedGL20EntryPoints().GetUniformfv(slot.record.program, slot.Location(ShaderUniform::NormalMatrix), normal);
    const float expected[9] = {0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 0.125f};
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(normal[i], expected[i]) << i;
    float clip = 0;
    SharedGL20EntryPoints().GetUniformfv(slot.record.program, slot.Location(ShaderUniform::clipThreshold), &clip);
    EXPECT_EQ(clip, 0.25f);
    // Leaves the matrix as it was, since it belongs to the context and not to the program.
    glLoadIdentity();
}

// A program without a builder (the exposure program): no substitution, and a fragment error
// goes to the process-wide text that registration shows in the box "ShaderLog".
TEST_F(ShaderCtrlTest, AnOwnerlessFragmentErrorIsShownAsShaderLog) {
    // The file goes into the real shader folder, so the process id keeps test runs at the same
    // time from using each other's file.
    const std::string name = "ownerless-" + std::to_string(::getpid()) + ".frag";
    const std::string path = DefaultShaderBaseFolder() + "/GL/" + name;
    // Without a builder the marker line stays a plain GLSL comment. FogEffect is then never
    // defined, and the compile fails as the test needs.
    ASSERT_TRUE(tv3test::WriteAll(path, "#version 120\n//##FUNC_FOG_EFFECT##\nvoid main() { FogEffect(); }\n"));
    ShaderProgram exposure;
    ShaderProgram::Load(exposure, nullptr, 4, "BasicLine.vert", "", name, false, true);
    // Removed before any check, so a failing test does not leave the broken shader in the shared
    // folder.
    std::filesystem::remove(path);
    EXPECT_FALSE(exposure.built);
    EXPECT_EQ(exposure.fragmentSource, "GL/" + name);
    // A copy, because the text behind it is cleared before the last comparison.
    const std::string log = ExposureLogText();
    EXPECT_EQ(log.rfind("Logs in Exposure\n", 0), 0u) << log;

    Register();
    // The text belongs to the whole process; left filled, it could turn up in the box of a later
    // registration.
    ExposureLogText().clear();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "ShaderLog");
    EXPECT_EQ(boxes[0].message, log);
}

}  // namespace
