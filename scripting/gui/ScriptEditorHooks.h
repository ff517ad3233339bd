#pragma once
// What the script editor and the table dialog need of the application, which sits above
// them: the main frame's remembered file paths and the names of the scene objects. The
// application installs the record at start-up; missing parts do nothing (no remembered
// path, no scene objects).
#include <functional>
#include <string>
#include <vector>

class ConfItemSTR_cls;

struct ScriptEditorHooks {
    ConfItemSTR_cls* lastTextFile = nullptr;   // "LastFileTXT=": Open and Save of the editor
    ConfItemSTR_cls* lastTableFile = nullptr;  // "LastFileLTBL=": the last Lua table file
    // Camera path, anchor path, the lights, the Object filters' objects, in this order.
    std::function<std::vector<std::string>()> sceneObjectNames;
};

void SetScriptEditorHooks(const ScriptEditorHooks& hooks);
const ScriptEditorHooks& GetScriptEditorHooks();
