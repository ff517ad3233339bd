#pragma once
// A billboard worker: builds the squares of its share of one batch into the drawer's
// current batch arrays while the GUI thread draws the previous batch. Two run per batch.
#include <atomic>
#include <cstdint>
#include <thread>

#include "render/ParticleGeometry.h"

class ThreadCalcVertex_cls {
public:
    ThreadCalcVertex_cls() = default;
    // Waits for a running entry.
    ~ThreadCalcVertex_cls();
    ThreadCalcVertex_cls(const ThreadCalcVertex_cls&) = delete;
    ThreadCalcVertex_cls& operator=(const ThreadCalcVertex_cls&) = delete;

    // Runs Entry on a thread of its own; false (nothing started) when no thread could be
    // made: the caller then builds the share itself with Entry.
    bool Start();
    // Builds the share, then sets done.
    void Entry();
    // Waits until the entry has returned.
    void Join();

    std::atomic<std::uint8_t> done{0};
    std::int32_t firstKey = 0;
    std::int32_t count = 0;
    BillboardJob job;
    BillboardArrays output;

private:
    std::thread thread_;
};
