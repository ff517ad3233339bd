#include "render/gui/GLAttributeGUI.h"

#include "widgets/MultiInputPanel.h"

void GLAttributeGUI_cls::BuildPage() { MakeForm()->Build(); }
