// The GUI test main starts the toolkit with wxEntryStart, which makes a console-only
// application object unless a creator is registered; GTK is then never opened and the
// first window aborts. Registering the GUI application here makes the windows work.
#include <wx/app.h>

namespace {

wxAppConsole* CreateGuiApp() { return new wxApp; }

const wxAppInitializer guiAppInitializer(&CreateGuiApp);

}  // namespace
