// Entry point of both programs; they differ only in the variant library they link.
#include <wx/app.h>
#include <wx/log.h>

#include "app/MyApp.h"

namespace {
// Release behaviour: the toolkit's assertions and debug logging stay silent.
struct QuietToolkit {
    QuietToolkit() {
        wxSetAssertHandler(nullptr);
    }
} quietToolkit;
}  // namespace

wxIMPLEMENT_APP(MyApp);
