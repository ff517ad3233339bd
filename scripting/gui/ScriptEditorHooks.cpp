/*
 * Keeps one process-wide hooks record, empty until the setter replaces it as a whole.
 */
#include "scripting/gui/ScriptEditorHooks.h"

namespace {
ScriptEditorHooks& Installed() {
    static ScriptEditorHooks hooks;
    return hooks;
}
}  // namespace

void SetScriptEditorHooks(const ScriptEditorHooks& hooks) { Installed() = hooks; }

const ScriptEditorHooks& GetScriptEditorHooks() { return Installed(); }
