// The three custom shader slots: editing through the script editor, compiling against
// "GL/Phong.vert", the boxes of a failed compile, the compile after a project read and the
// "ShaderCtrl" block.
#include <gtest/gtest.h>
#include <wx/glcanvas.h>
#include <wx/textctrl.h>

#include <sstream>
#include <string>

#include "core/TextUtil.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "tests/support/TestSupport.h"
#include "tests/view/ShaderTestSupport.h"
#include "view/ViewState.h"

// Last: the X headers define names the others use.
#include <GL/glx.h>

namespace {

// The plus sign without a right operand is a syntax error, so the fragment shader cannot compile.
const char* const kBroken = "#version 120\nvoid main()\n{\n    gl_FragColor = vec4(1.0) +;\n}";

// Drives the three slots of the manager without a user: Edit answers the script editor, and
// Compile runs one slot while message boxes are recorded. Editing and compiling are separate steps
// here, so a test can check the stored text before any program exists.
class CustomShaderTest : public tv3test::ShaderTest {
protected:
    void SetUp() override {
        ShaderTest::SetUp();
        Register();
        // The tests read boxes as the outcome of their own compiles, so the list has to start
        // empty.
        ASSERT_TRUE(boxes.empty());
    }

    // The user types `text` into the script editor and presses OK (or Cancel).
    bool Edit(int slot, const std::string& text, bool ok) {
        // Runs in place of the user when the dialog goes modal. What the editor offers is copied
        // into seen before the new text replaces it, and a dialog of another type is cancelled,
        // which leaves seen at its defaults.
        widgettest::ModalAnswer answer([&](wxDialog* dialog) {
            auto* editor = dynamic_cast<TextEntryDialogEX_cls*>(dialog);
            if (!editor) return static_cast<int>(wxID_CANCEL);
            seen.title = editor->GetTitle().utf8_string();
            seen.initial = editor->GetText().utf8_string();
            seen.mode = editor->mode;
            seen.mask = editor->snippetMask;
            seen.filter = editor->fileFilter.utf8_string();
            editor->Editor()->SetValue(wxString::FromUTF8(text));
            return static_cast<int>(ok ? wxID_OK : wxID_CANCEL);
        });
        const bool confirmed = manager->EditCustomShader(nullptr, slot);
        // A second dialog, or none at all, fails the test even when the return value looks right.
        EXPECT_EQ(answer.calls, 1);
        return confirmed;
    }

    void Compile(int slot) {
        RecordBoxes([&] { manager->CompileCustomShader(nullptr, slot); });
    }

    // An unreadable template comes back as an empty string.
    static std::string Template() { return tv3test::ReadAll(std::string(TV3_BIN_DIR) + "/GL/CustomBase.frag"); }

    // The -1 defaults differ from the mode 2 and mask 1 expected of the editor, so an editor that
    // never opened cannot pass for one that did.
    struct Seen {
        std::string title, initial, filter;
        int mode = -1, mask = -1;
    } seen;
};

TEST_F(CustomShaderTest, DefaultTextsAreNeverCompiled) {
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(manager->CustomShaderString[slot].valueText, "//Custum Shader. Template is GL/CustomBase.frag");
        // Compiling an untouched slot must be a silent no-op: no program name, no built flag and
        // no box.
        Compile(slot);
        EXPECT_EQ(manager->Custom(slot).record.program, 0u);
        EXPECT_FALSE(manager->Custom(slot).record.built);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CustomShaderTest, AnEditStoresTheTextWithoutTrailingLineEndsAndCompiles) {
    const std::string text = Template();
    ASSERT_FALSE(text.empty());
    // The added tail mixes line ends, spaces and a tab, and all of it has to go, not just the last
    // line end.
    ASSERT_TRUE(Edit(2, text + "\n\n  \t\n", true));
    EXPECT_EQ(seen.title, "Text Editor");
    EXPECT_EQ(seen.initial, "//Custum Shader. Template is GL/CustomBase.frag");
    EXPECT_EQ(seen.mode, 2);
    EXPECT_EQ(seen.mask, 1);
    EXPECT_EQ(seen.filter, "fragment shader (*.frag)|*.frag;*.FRAG|all (*.*)|*.*;*");
    const std::string& stored = manager->CustomShaderString[2].valueText;
    EXPECT_EQ(stored, TrimRight(text));
    EXPECT_NE(stored.back(), '\n');
    // The saved line holds each line end as a backslash and an n, which keeps a whole shader on
    // one line. The rfind from position 0 is a prefix test.
    EXPECT_EQ(manager->CustomShaderString[2].WriteLine().rfind("CustomShaderString02=#version 120\\n", 0), 0u);

    Compile(2);
    EXPECT_TRUE(boxes.empty());
    const ShaderProgramSlot& slot = manager->Custom(2);
    ASSERT_TRUE(slot.record.built);
    EXPECT_EQ(slot.record.vertexPath, "GL/Phong.vert");
    // OpenGL gives -1 for a uniform that is not active in the linked program, so the template has
    // to really use each of these.
    for (const ShaderUniform uniform : {ShaderUniform::lightNumber, ShaderUniform::textureImage, ShaderUniform::textureMode,
                                        ShaderUniform::customColor, ShaderUniform::customParam, ShaderUniform::useTexAlpha,
                                        ShaderUniform::fogMode, ShaderUniform::lightRecieve}) {
        EXPECT_NE(slot.Location(uniform), -1) << ShaderUniformName(uniform);
    }
    // Compiling must not leave the new program selected, nor build a neighbouring slot.
    EXPECT_EQ(manager->currentProgram, 0u);
    EXPECT_FALSE(manager->Custom(1).record.built);

    // The 1 passed here must arrive in the program's own uniform, so it is read back from OpenGL.
    manager->SetSamplerUniforms(1);
    EXPECT_EQ(IntUniform(slot.record.program, slot.Location(ShaderUniform::useTexAlpha)), 1);
}

TEST_F(CustomShaderTest, CancelKeepsTheTextAndCompilesNothing) {
    EXPECT_FALSE(Edit(0, "anything", false));
    EXPECT_EQ(manager->CustomShaderString[0].valueText, manager->defaultCustomText);
    EXPECT_FALSE(manager->Custom(0).record.built);
}

TEST_F(CustomShaderTest, ACompileErrorShowsBoxesThatACorrectedCompileDoesNotRepeat) {
    // Set directly, without the editor, so only the compile is under test.
    manager->CustomShaderString[1].valueText = kBroken;
    Compile(1);
    ASSERT_FALSE(boxes.empty());
    for (const tv3test::SeenBox& box : boxes) EXPECT_EQ(box.caption, "Custom Shader Compiling");
    EXPECT_EQ(boxes[0].message.rfind("Logs in Fragment Shader\n", 0), 0u) << boxes[0].message;
    EXPECT_FALSE(manager->Custom(1).record.built);
    // A slot whose compile failed answers -1 for its uniforms.
    EXPECT_EQ(manager->Custom(1).Location(ShaderUniform::customColor), -1);

    // Without this the boxes of the failed compile would still be there and hide whether the
    // corrected one is silent.
    boxes.clear();
    manager->CustomShaderString[1].valueText = Template();
    Compile(1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(manager->Custom(1).record.built);
}

TEST_F(CustomShaderTest, AProjectsShaderIsCompiledAfterTheReadWithTheSharedContextMadeCurrent) {
    std::string block = "-BeginConfItemShaderCtrl\nCustomShaderString01=";
    // The shader's line ends become a backslash and an n, since a real one would end the value
    // early.
    block += ReplaceAll(TrimRight(Template()), "\n", "\\n") + "\n-EndConfItem\n";
    std::istringstream in(block);
    std::string header;
    // ReadBlock takes the header line separately, so it is taken off the stream first and the
    // stream stands at the first key.
    std::getline(in, header);
    ASSERT_TRUE(manager->Group.ReadBlock(in, header));

    // Outside a paint no context is current.
    GLXContext context = glXGetCurrentContext();
    // Display and drawable are read before the release below, after which GLX would no longer
    // report them.
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    ASSERT_TRUE(glXMakeCurrent(display, 0, nullptr));
    // The compile after a read finds its context through these two globals. They are cleared again
    // afterwards so that they do not outlive this test's canvas.
    SharedGLContext = Context();
    SharedGLCanvas = Canvas();
    CompileCustomShadersAfterProjectRead(nullptr);
    SharedGLContext = nullptr;
    SharedGLCanvas = nullptr;
    // Puts the saved context back if the compile left none current, as OpenGL calls need one.
    if (!glXGetCurrentContext()) glXMakeCurrent(display, drawable, context);

    // The block named slot 1 alone; the other two still hold the default text, which is not
    // compiled.
    EXPECT_FALSE(manager->Custom(0).record.built);
    EXPECT_TRUE(manager->Custom(1).record.built);
    EXPECT_FALSE(manager->Custom(2).record.built);
}

TEST_F(CustomShaderTest, TheBlockRoundTripsByteForByte) {
    // Line ends, a tab, quotes and a lone backslash each put the escaping to the test, and slot 1
    // keeps its default text.
    manager->CustomShaderString[0].valueText = "void main()\n{\n\tgl_FragColor = vec4(1.0); // \"x\" \\ y\n}";
    manager->CustomShaderString[2].valueText = Template();
    std::string written;
    manager->Group.WriteBlock(written);
    EXPECT_EQ(written.rfind("-BeginConfItemShaderCtrl\nCustomShaderString00=void main()\\n{\\n", 0), 0u) << written;

    // A second object reads the block, so what it writes can come only from the text and not from
    // state left in the first.
    ShaderCtrl_cls other(TV3_BIN_DIR);
    std::istringstream in(written);
    std::string header;
    std::getline(in, header);
    ASSERT_TRUE(other.Group.ReadBlock(in, header));
    std::string again;
    other.Group.WriteBlock(again);
    EXPECT_EQ(again, written);
    // Equal blocks alone would not show a loss that writing and reading share, so the values are
    // compared too.
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(other.CustomShaderString[slot].valueText, manager->CustomShaderString[slot].valueText);
    }
}

}  // namespace
