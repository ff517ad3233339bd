#pragma once
// The time-line values that every key operation reads. The time line writes them (scene
// length, sub-frames, the current frame, the default-key choice); until it first does they
// describe a 100-frame scene with one sub-frame per frame at time 0. Frame and filter
// workers read them while the GUI thread writes: each is atomic.
#include <atomic>

// The normalised time being evaluated; time -1 in a key operation means this.
extern std::atomic<double> CurrentNormalizedTime;
// Width of one sub-frame on the normalised axis; width -1 in a key operation means this.
extern std::atomic<double> KeySnapWidth;
// Scene length in frames: key moves round positions to multiples of 1 / KeySnapCount.
extern std::atomic<int> KeySnapCount;

// The time line's "DefaultKey=" value, which new keys take their type from (5 keeps the
// type of the key before them). The time line points this at its item's value; while it
// is null the choice is 5.
extern std::atomic<const unsigned*> DefaultKeySource;
unsigned DefaultKeyChoice();
