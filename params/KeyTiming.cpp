/*
 * Defines the shared atomic time-line values with their starting defaults, and reads the
 * default-key choice through its pointer.
 */
#include "params/KeyTiming.h"

std::atomic<double> CurrentNormalizedTime{0.0};
std::atomic<double> KeySnapWidth{0.01};
std::atomic<int> KeySnapCount{100};

std::atomic<const unsigned*> DefaultKeySource{nullptr};

unsigned DefaultKeyChoice() {
    const unsigned* source = DefaultKeySource.load();
    return source ? *source : 5u;
}
