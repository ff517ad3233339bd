/*
 * Each thread runs one core step and sets its done flag last, so whoever sees the flag true finds
 * that step finished.
 */
#include "app/InitializeParallel.h"

#include "app/AppCore.h"

wxThread::ExitCode InitializeParallel_cls::Entry() {
    core->InitializeAppObjects();
    done->store(true);
    return nullptr;
}

wxThread::ExitCode InitializeParallelB_cls::Entry() {
    core->ReadStartupSettings();
    done->store(true);
    return nullptr;
}
