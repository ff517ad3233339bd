#pragma once
// The order in which the classified path draws the listed particles. Each particle is
// drawn with the attributes of its class, and every class change flushes a batch and
// switches GL state; with the fast re-sort ("PREF_CACHED_SORT=" 1) one particle whose
// class differs from the class drawn last is held back until a particle of its class
// comes, which lengthens the runs of one class. At most one particle is held back; one
// still held back at the end is drawn after the last listed particle.
#include <cstdint>

// One particle to draw: its particle index, its class and its key weight.
struct ClassifiedParticle {
    std::int32_t index = -1;
    std::int32_t drawClass = -1;
    float weight = 1.0f;
};

// Walks `count` listed particles: `next(i)` gives listed particle i (drawClass -1: skip
// it), `draw(particle)` draws one and returns whether the class drawn last is to be
// forgotten afterwards (after a Bill+ type), so that the next particle sets its state
// again. `stop()` is asked before each listed particle (an aborted long task).
template <typename Next, typename Draw, typename Stop>
void WalkClassifiedOrder(std::int32_t count, bool holdBack, Next&& next, Draw&& draw, Stop&& stop) {
    constexpr std::int32_t kNone = -1;
    std::int32_t lastClass = kNone;
    ClassifiedParticle held;
    bool holding = false;
    auto drawOne = [&](const ClassifiedParticle& particle) {
        lastClass = draw(particle) ? kNone : particle.drawClass;
    };
    for (std::int32_t i = 0; i < count;) {
        if (stop()) break;
        const ClassifiedParticle particle = next(i);
        if (particle.drawClass < 0) {
            ++i;
            continue;
        }
        if (holdBack) {
            if (!holding && particle.drawClass != lastClass) {
                held = particle;
                holding = true;
                ++i;
                continue;
            }
            if (holding && particle.drawClass == held.drawClass) {
                // The held one first; this particle is looked at again on the next turn.
                holding = false;
                drawOne(held);
                continue;
            }
        }
        drawOne(particle);
        ++i;
    }
    if (holding) drawOne(held);
}
