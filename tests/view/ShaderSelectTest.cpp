// Which program the drawing entry points choose and what they send, by material and state.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "core/ConfItemGroup.h"
#include "render/ColorCurve.h"
#include "render/SceneObjTexture.h"
#include "tests/view/ShaderTestSupport.h"
#include "view/ShaderSelect.h"

namespace {

// Calls the drawing entry points with different materials and GL state, and checks which program
// ends up current and what its uniforms hold; nothing is drawn. The fixture registers the programs
// and sets up a material that receives all seven lights. Where the choice itself is tested,
// another program is made current first, so that releasing, replacing and keeping it can be told
// apart. Results come from the manager, its per-program cache and GL itself.
class ShaderSelectTest : public tv3test::ShaderTest {
protected:
    void SetUp() override {
        ShaderTest::SetUp();
        Register();
        ASSERT_TRUE(boxes.empty());
        material.InitConfig(group, TEXTURE_SURFACES, "Test");
        for (int i = 0; i < 7; ++i) material.LightRecieve.values[i] = true;
    }
    // The outline case turns culling on, and the toon test changes the ambient of light 0. (0, 0,
    // 0, 1) is GL's default for that ambient.
    void TearDown() override {
        glDisable(GL_CULL_FACE);
        const GLfloat ambient[4] = {0, 0, 0, 1};
        glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        ShaderTest::TearDown();
    }

    GLuint ProgramOf(int kind) { return manager->Program(kind)->record.program; }
    // Asks GL, not the manager, so that checking it beside currentProgram shows whether the two
    // agree.
    GLuint Current() const { return static_cast<GLuint>(Integer(GL_CURRENT_PROGRAM)); }

    // Declared before material and therefore destroyed after it, since the material's items are
    // set up with this group.
    ConfItemGroup group{"TestMaterial", true};
    SceneObjTexture material;
};

TEST_F(ShaderSelectTest, WithShadersOffEveryEntryLeavesFixedFunction) {
    const std::uint8_t receive[7] = {1, 1, 1, 1, 1, 1, 1};
    material.ShaderType.value = 2;
    const std::function<void()> entries[] = {
        [&] { UseShadingProgram(&material, 1, false); },
        [&] { UseScatterShader(true, &material, 1, receive, 0.5f, 0.1f, 0, false, 1.0f); },
        [&] { UsePointSpriteShader(true, 0.1f, 0, false, 1.0f); },
        [&] { UseBasicLineShader(0); },
        [&] { UseBaseColorShader(); },
        [&] { manager->UsePointObjectUnicolor(); },
    };
    manager->inUse = false;
    for (const auto& entry : entries) {
        // Phong is made current again for each entry, so an entry that merely returned without
        // releasing it would be noticed.
        manager->UseProgram(*manager->Program(SHADER_PHONG));
        entry();
        EXPECT_EQ(manager->currentProgram, 0u);
        EXPECT_EQ(Current(), 0u);
    }
    // A cached fogMode still at -1 shows that no entry sent fog to these programs before falling
    // back.
    EXPECT_EQ(manager->Program(SHADER_PHONG)->cache.fogMode, -1);
    EXPECT_EQ(manager->Program(SHADER_SCATTER)->cache.fogMode, -1);
}

TEST_F(ShaderSelectTest, ShadingTypesChooseTheirPrograms) {
    struct Case {
        unsigned type;
        float outline;
        bool pointObject;
        int kind;        // -1 fixed function, -2 the program made current before stays
        bool culling;
    };
    // A point object overrides both type and outline. An outline above 0 turns type 3 from the
    // cartoon program into the outline program, with culling on.
    const Case cases[] = {
        {0, 0.0f, false, -1, false},
        {1, 0.0f, false, SHADER_GOURAUD, false},
        {2, 0.0f, false, SHADER_PHONG, false},
        {3, 0.0f, false, SHADER_CARTOON, false},
        {3, 0.01f, false, SHADER_OUTLINE, true},
        {4, 0.0f, false, SHADER_PROJECTED_NORMAL, false},
        {5, 0.0f, false, -1, false},  // a custom slot never compiled
        {8, 0.0f, false, -2, false},
        {10, 0.0f, false, -2, false},
        {2, 0.0f, true, SHADER_POINT_OBJECT_UNICOLOR, false},
        {3, 0.01f, true, SHADER_POINT_OBJECT_UNICOLOR, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " outline " << c.outline << " point " << c.pointObject);
        glDisable(GL_CULL_FACE);
        // No case chooses the basic line program, so finding it still current means that types 8
        // and 10 changed nothing. Culling is switched off above so that the outline case can't
        // affect the next one.
        manager->UseProgram(*manager->Program(SHADER_BASIC_LINE));
        material.ShaderType.value = c.type;
        material.OutlineBold.value = c.outline;
        UseShadingProgram(&material, 1, c.pointObject);
        const GLuint expected = c.kind == -1 ? 0u : c.kind == -2 ? ProgramOf(SHADER_BASIC_LINE) : ProgramOf(c.kind);
        EXPECT_EQ(manager->currentProgram, expected);
        EXPECT_EQ(Current(), expected);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE) == GL_TRUE, c.culling);
    }
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderSelectTest, AFailedOutlineDrawsFixedFunctionWithoutTryingCartoon) {
    // Imitates a failed build. Type 3 without an outline would use the cartoon program, so a
    // result of 0 shows that it isn't taken as a substitute.
    manager->Program(SHADER_OUTLINE)->record.built = false;
    material.ShaderType.value = 3;
    material.OutlineBold.value = 0.01f;
    manager->UseProgram(*manager->Program(SHADER_PHONG));
    UseShadingProgram(&material, 1, false);
    EXPECT_EQ(manager->currentProgram, 0u);
    EXPECT_EQ(Current(), 0u);
}

TEST_F(ShaderSelectTest, ToonProgramsKnowTheShadowPassOfOneLightWithoutAmbient) {
    material.ShaderType.value = 3;
    const ShaderProgramSlot& cartoon = *manager->Program(SHADER_CARTOON);
    const GLint mode = cartoon.Location(ShaderUniform::shadowVolumeMode);
    ASSERT_NE(mode, -1);
    // Green and blue are 0.5 but red is 0, and one light still gives mode 0. Further down, a red
    // of 0.1 alone gives mode 1, so the outcome here follows the red component.
    const GLfloat dark[4] = {0, 0.5f, 0.5f, 1};
    glLightfv(GL_LIGHT0, GL_AMBIENT, dark);
    UseShadingProgram(&material, 1, false);
    EXPECT_EQ(IntUniform(cartoon.record.program, mode), 0);
    UseShadingProgram(&material, 2, false);
    EXPECT_EQ(IntUniform(cartoon.record.program, mode), 1);
    const GLfloat lit[4] = {0.1f, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_AMBIENT, lit);
    UseShadingProgram(&material, 1, false);
    EXPECT_EQ(IntUniform(cartoon.record.program, mode), 1);
}

TEST_F(ShaderSelectTest, FogAndLightsOfAShadedMaterial) {
    material.ShaderType.value = 2;
    material.FogRecieve.value = true;
    material.UseDissolveObj.value = 1;
    material.LightRecieve.values[1] = false;
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_EXP);
    // The fog mode was set directly in GL, so the manager's cached value is dropped first.
    manager->fogModeCache = -1;
    UseShadingProgram(&material, 3, false);
    glDisable(GL_FOG);
    const ShaderProgramSlot& phong = *manager->Program(SHADER_PHONG);
    EXPECT_EQ(IntUniform(phong.record.program, phong.Location(ShaderUniform::fogMode)), 1);
    EXPECT_EQ(IntUniform(phong.record.program, phong.Location(ShaderUniform::dissolveMode)), 1);
    EXPECT_EQ(IntUniform(phong.record.program, phong.Location(ShaderUniform::lightNumber)), 3);
    // All seven flags are sent although the light count is 3; the 0 is the light switched off
    // above.
    EXPECT_EQ(phong.cache.lightRecieve, (std::array<int, 7>{1, 0, 1, 1, 1, 1, 1}));

    material.FogRecieve.value = false;
    manager->ReleaseProgram();
    // The program still holds fogMode 1 from the first call, so this one has to send 0 and not
    // just skip the uniform.
    UseShadingProgram(&material, 3, false);
    EXPECT_EQ(IntUniform(phong.record.program, phong.Location(ShaderUniform::fogMode)), 0);
}

TEST_F(ShaderSelectTest, ACustomTypeUsesItsSlotWithTheMaterialsColourAndParameter) {
    // The source uses each uniform it declares, because an unused one may be dropped at linking
    // and its location would then be -1.
    manager->CustomShaderString[1].valueText =
        "#version 120\nuniform vec4 customColor;\nuniform float customParam;\nuniform int lightNumber;\n"
        "uniform int lightRecieve[7];\nuniform int fogMode;\nuniform int textureMode;\n"
        "void main() { gl_FragColor = customColor * customParam + vec4(float(lightNumber + lightRecieve[0] + fogMode + textureMode)); }";
    RecordBoxes([&] { manager->CompileCustomShader(nullptr, 1); });
    ASSERT_TRUE(boxes.empty());
    const ShaderProgramSlot& slot = manager->Custom(1);
    ASSERT_TRUE(slot.record.built);
    // Type 6 selects custom slot 1, the one compiled above, and the colour curve and parameter are
    // taken from index 1 too.
    material.ShaderType.value = 6;
    material.customCurves[1]->ConstantColor.values[0] = 0.25f;
    material.customCurves[1]->ConstantColor.values[3] = 0.75f;
    material.CustomParam[1].value = 2.5f;
    UseShadingProgram(&material, 2, false);
    EXPECT_EQ(manager->currentProgram, slot.record.program);
    float colour[4] = {}, parameter = 0;
    SharedGL20EntryPoints().GetUniformfv(slot.record.program, slot.Location(ShaderUniform::customColor), colour);
    SharedGL20EntryPoints().GetUniformfv(slot.record.program, slot.Location(ShaderUniform::customParam), &parameter);
    EXPECT_EQ(colour[0], 0.25f);
    EXPECT_EQ(colour[3], 0.75f);
    EXPECT_EQ(parameter, 2.5f);
    EXPECT_EQ(IntUniform(slot.record.program, slot.Location(ShaderUniform::lightNumber)), 2);
}

TEST_F(ShaderSelectTest, ScatterSendsTheMaterialsAmbientFactorAndTheTargetItsMatrix) {
    const std::uint8_t receive[7] = {1, 0, 0, 0, 0, 0, 0};
    material.ScatterAmbient.value = 0.75f;
    UseScatterShader(false, &material, 1, receive, 0.5f, 0.1f, 0, false, 2.0f);
    const ShaderProgramSlot& scatter = *manager->Program(SHADER_SCATTER);
    EXPECT_EQ(manager->currentProgram, scatter.record.program);
    float ambient = 0, amount = 0;
    SharedGL20EntryPoints().GetUniformfv(scatter.record.program, scatter.Location(ShaderUniform::factorAmb), &ambient);
    SharedGL20EntryPoints().GetUniformfv(scatter.record.program, scatter.Location(ShaderUniform::scatter), &amount);
    EXPECT_EQ(ambient, 0.75f);
    EXPECT_EQ(amount, 0.5f);
    EXPECT_EQ(scatter.cache.aspectAngleFactor, 2.0f);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(2.0f, 3.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.0f, 0.0f, 0.0f);
    // The eighth argument is now true and selects the target program. It gets its matrix as a
    // uniform, so both GL matrices must be set before this call.
    UseScatterShader(false, &material, 1, receive, 0.5f, 0.1f, 0, true, 2.0f);
    const ShaderProgramSlot& target = *manager->Program(SHADER_SCATTER_TGT);
    EXPECT_EQ(manager->currentProgram, target.record.program);
    float matrix[16] = {};
    SharedGL20EntryPoints().GetUniformfv(target.record.program, target.Location(ShaderUniform::ModelViewProjectionMatrix),
                                         matrix);
    // GL stores matrices by column, so element 12 is the x translation. Projection times modelview
    // gives 2 x 1 = 2; the opposite order would leave it at 1.
    EXPECT_EQ(matrix[0], 2.0f);
    EXPECT_EQ(matrix[5], 3.0f);
    EXPECT_EQ(matrix[12], 2.0f);  // the translation, scaled by the projection
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

}  // namespace
