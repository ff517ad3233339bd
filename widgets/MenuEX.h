#pragma once
// A popup menu that swallows the keys typed while it is open, so they never reach the
// window under it (the script editor's completion menu).
#include <wx/menu.h>

class MenuEX_cls : public wxMenu {
public:
    MenuEX_cls();

private:
    void OnCharHook(wxKeyEvent& event);
};
