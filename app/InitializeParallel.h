#pragma once
// The two start-up threads. Both are detached and delete themselves when they end; the
// core polls their done flags.
#include <atomic>

#include <wx/thread.h>

class AppCore;

// Builds the app-wide objects (AppCore::InitializeAppObjects) while the GUI thread waits.
class InitializeParallel_cls : public wxThread {
public:
    InitializeParallel_cls(std::atomic<bool>* doneFlag, AppCore* core)
        : wxThread(wxTHREAD_DETACHED), done(doneFlag), core(core) {}

protected:
    ExitCode Entry() override;

private:
    std::atomic<bool>* done;
    AppCore* core;
};

// Reads the configuration file and the recent list (AppCore::ReadStartupSettings) while
// the GUI thread makes the tool dialogs.
class InitializeParallelB_cls : public wxThread {
public:
    InitializeParallelB_cls(std::atomic<bool>* doneFlag, AppCore* core)
        : wxThread(wxTHREAD_DETACHED), done(doneFlag), core(core) {}

protected:
    ExitCode Entry() override;

private:
    std::atomic<bool>* done;
    AppCore* core;
};
