/*
 * Builds the page's form once, on demand, and refreshes it when it exists.
 */
#include "widgets/FormPage.h"

#include "widgets/MultiInputPanel.h"

MultiInputPanel_cls* FormPage_cls::MakeForm() {
    if (!form) form = new MultiInputPanel_cls(parent);
    return form;
}

void FormPage_cls::RefreshForm() {
    if (form) form->RefreshAll();
}
