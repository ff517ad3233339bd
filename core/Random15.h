#pragma once
// The program's one pseudo-random generator for the places that want the classic 15-bit
// range (0..32767): random tables, shuffles, star fields. Each call site or thread keeps
// its own object, so results never depend on what other threads draw; an object that is
// never seeded gives the same sequence in every run.
#include <cstdint>

class Random15 {
public:
    static constexpr int kMax = 32767;

    explicit Random15(std::uint32_t seed = 1) : state_(seed) {}
    void Seed(std::uint32_t seed) { state_ = seed; }
    // Next value in 0..32767 (linear congruential, the high bits of the state).
    int Next();

private:
    std::uint32_t state_;
};
