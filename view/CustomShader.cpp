// The three custom shader slots: the user's fragment text, edited in the script editor
// and compiled against "GL/Phong.vert" exactly as written (no snippet substitution).
#include <wx/intl.h>

#include "core/TextUtil.h"
#include "scripting/gui/TextEntryDialogEX.h"
#include "view/GL20Functions.h"
#include "view/ShaderCtrl.h"
#include "view/ViewState.h"
#include "widgets/MessageBox.h"

// Changes the slot's text only after OK; a slot out of range or a cancelled dialog returns false
// and leaves it as it was. Nothing is compiled here, so a caller that gets true still has to run
// CompileCustomShader.
bool ShaderCtrl_cls::EditCustomShader(wxWindow* parent, int slot) {
    if (slot < 0 || slot >= kCustomSlots) return false;
    ConfItemSTR_cls& item = CustomShaderString[static_cast<std::size_t>(slot)];
    TextEntryDialogEX_cls dialog(parent, wxEmptyString, _("Text Editor"), wxString::FromUTF8(item.valueText), 2, 1);
    dialog.fileFilter = "fragment shader (*.frag)|*.frag;*.FRAG|all (*.*)|*.*;*";
    if (dialog.ShowModal() != wxID_OK) return false;
    item.valueText = TrimRight(dialog.GetText().utf8_string());
    return true;
}

void ShaderCtrl_cls::CompileCustomShader(wxWindow* parent, int slot) {
    if (!available || slot < 0 || slot >= kCustomSlots) return;
    const std::string& text = CustomShaderString[static_cast<std::size_t>(slot)].valueText;
    // A never-edited slot is never compiled.
    if (text == defaultCustomText) return;

    // Emptied first so that the boxes below show only messages from this compile.
    errorLog.Clear();
    ShaderProgramSlot& program = Custom(slot);
    // GL keeps a deleted program alive while it is in use, so the old one is released before its
    // deletion.
    if (program.record.program == currentProgram) ReleaseProgram();
    program.record.DeleteProgram();
    ShaderProgram::Load(program.record, this, SHADER_CUSTOM, "Phong.vert", "", text, smoothClippingOption, false);
    for (const std::string& entry : errorLog.entries) {
        ShowInfoBox(parent, wxString::FromUTF8(entry), "Custom Shader Compiling");
    }
    // The slot is looked up while a successfully built program is in use; the release comes last.
    if (program.record.built) UseProgram(program);
    LookUpSlot(program);
    ReleaseProgram();
}

void CompileCustomShadersAfterProjectRead(wxWindow* parent) {
    if (!TheShaderCtrl || !TheShaderCtrl->available) return;
    // Compiling needs a current GL context, so without one no slot is touched.
    if (!MakeSharedGLContextCurrent()) return;
    for (int slot = 0; slot < ShaderCtrl_cls::kCustomSlots; ++slot) TheShaderCtrl->CompileCustomShader(parent, slot);
}
