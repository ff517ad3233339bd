#pragma once
// The rows of a POV-Ray option page that show on screen.
#include <wx/window.h>

#include "widgets/MultiInputPanel.h"

namespace povtest {

// Rows of the page shown on screen: a row counts once, by any shown member.
inline int ShownRows(const MultiInputBase_cls& form) {
    int rows = 0;
    for (int i = 0; i < form.ItemCount(); ++i) {
        const MultiInputItem& item = form.Item(i);
        if (item.inRow) continue;
        bool shown = false;
        if (item.kind == KindRow) {
            for (int j = i + 1; j < form.ItemCount(); ++j) {
                const wxWindow* control = form.Item(j).GetControl();
                if (form.Item(j).rowHeader == i && control && control->IsShownOnScreen()) shown = true;
            }
        } else {
            shown = item.GetControl() && item.GetControl()->IsShownOnScreen();
        }
        rows += shown;
    }
    return rows;
}

}  // namespace povtest
