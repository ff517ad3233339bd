/*
 * Consumes char-hook events: the empty handler never calls Skip, so processing stops there.
 */
#include "widgets/MenuEX.h"

MenuEX_cls::MenuEX_cls() { Bind(wxEVT_CHAR_HOOK, &MenuEX_cls::OnCharHook, this); }

void MenuEX_cls::OnCharHook(wxKeyEvent&) {}
