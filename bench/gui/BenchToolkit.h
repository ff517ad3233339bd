#pragma once
// Start-up shared by the benchmarks that draw in real windows.
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

#include "core/Platform.h"

namespace benchgui {

// Keeps freed memory in the process, as the program does at start, then starts the toolkit
// with a plain application object. False (after a message naming the benchmark) when there
// is no display.
inline bool StartToolkit(int& argc, char** argv, const char* benchName) {
    platform::KeepFreedMemoryInProcess();
    wxAppConsole::SetInitializerFunction([]() -> wxAppConsole* { return new wxApp; });
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "%s: the toolkit could not start (no display?)\n", benchName);
        return false;
    }
    return true;
}

}  // namespace benchgui
