/*
 * Makes the page's form and builds it at once, without adding rows.
 */
#include "app/OverlayGUI.h"

#include "widgets/MultiInputPanel.h"

void BuildOverlayPage(OverlayGUI_cls& page) { page.MakeForm()->Build(); }
