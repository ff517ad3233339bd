#pragma once
// The fixture of the shader tests: a shader manager registered on the test context (GL/
// next to the test programs, or a folder of the test's own), made the process-wide one,
// with the boxes it shows answered and recorded.
#include <wx/msgdlg.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/GLTestHarness.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/GL20Functions.h"
#include "view/GLInfo.h"
#include "view/ShaderCtrl.h"

namespace tv3test {

struct SeenBox {
    std::string caption;
    std::string message;
};

class ShaderTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        TheGLInfo().Collect();
        ASSERT_EQ(LoadGL20Functions(), 0);
    }
    void TearDown() override {
        if (manager) manager->ReleaseProgram();
        TheShaderCtrl = nullptr;
        SingleLightPass = false;
        GLTest::TearDown();
    }

    // Every modal box while `action` runs is answered with OK and recorded.
    void RecordBoxes(const std::function<void()>& action) {
        widgettest::ModalAnswer answer([this](wxDialog* dialog) {
            SeenBox box;
            if (auto* messageBox = dynamic_cast<wxMessageDialog*>(dialog)) {
                box.caption = messageBox->GetCaption().utf8_string();
                box.message = messageBox->GetMessage().utf8_string();
            }
            boxes.push_back(box);
            return wxID_OK;
        });
        action();
    }

    void Register(const std::string& folder = TV3_BIN_DIR, bool buildOnFirstUse = false) {
        manager = std::make_unique<ShaderCtrl_cls>(folder);
        manager->buildOnFirstUse = buildOnFirstUse;
        RecordBoxes([this] { manager->RegisterPrograms(nullptr, true); });
        manager->inUse = true;
        TheShaderCtrl = manager.get();
    }

    static GLint IntUniform(GLuint program, GLint location) {
        GLint value = -12345;
        SharedGL20EntryPoints().GetUniformiv(program, location, &value);
        return value;
    }

    std::unique_ptr<ShaderCtrl_cls> manager;
    std::vector<SeenBox> boxes;
};

}  // namespace tv3test
