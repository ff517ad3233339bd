/*
 * Builds a share of billboards, normally on a worker thread; done turns 1 only after the output is
 * complete.
 */
#include "render/ThreadCalcVertex.h"

#include <system_error>

ThreadCalcVertex_cls::~ThreadCalcVertex_cls() { Join(); }

bool ThreadCalcVertex_cls::Start() {
    // Cleared before the thread exists, since clearing it later could erase a fast worker's 1.
    done = 0;
    try {
        thread_ = std::thread([this] { Entry(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void ThreadCalcVertex_cls::Entry() {
    BuildBillboards(job, firstKey, count, output);
    done = 1;
}

void ThreadCalcVertex_cls::Join() {
    if (thread_.joinable()) thread_.join();
}
