#include "render/gui/ExposureGUI.h"

#include "widgets/MultiInputPanel.h"

void ExposureGUI_cls::BuildPage() { MakeForm()->Build(); }
