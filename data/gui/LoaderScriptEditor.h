#pragma once
// The loader's two script editors (post-process script, snapshot modifier) open the
// program's script editor through the loader's editScript hook; this installs it.
class DataLoader_cls;
class wxWindow;

// `parent`: the window the modal editor is centred on.
void InstallLoaderScriptEditor(DataLoader_cls& loader, wxWindow* parent);
