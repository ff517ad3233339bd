// Entry point of both programs; they differ only in the variant library they link.
#include <wx/app.h>
#include <wx/log.h>

#include "app/MyApp.h"
#include "core/Platform.h"

namespace {
// Release behaviour: the toolkit's assertions and debug logging stay silent. The heap's
// rules are set before the toolkit starts, so its start writes into them too.
struct BeforeToolkit {
    BeforeToolkit() {
        wxSetAssertHandler(nullptr);
        platform::KeepFreedMemoryInProcess();
    }
} beforeToolkit;
}  // namespace

wxIMPLEMENT_APP(MyApp);
