#include "render/gui/DrawOptionGUI.h"

#include "widgets/MultiInputPanel.h"

void DrawOptionGUI_cls::BuildPage() { MakeForm()->Build(); }
