// The classified path's drawing order: list order, or with the fast re-sort one particle
// held back to lengthen the runs of one class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/ClassifiedDrawOrder.h"

namespace {

// Particle i (1-based names p1, p2, ...) of the class the string gives ('-': skipped),
// drawn in the order returned; `resetAfter` classes forget the class drawn last (Bill+).
std::string Order(const std::string& classes, bool holdBack, const std::string& resetAfter = "") {
    std::string order;
    WalkClassifiedOrder(
        static_cast<std::int32_t>(classes.size()), holdBack,
        [&](std::int32_t i) {
            ClassifiedParticle p;
            p.index = i;
            p.drawClass = classes[static_cast<std::size_t>(i)] == '-' ? -1 : classes[static_cast<std::size_t>(i)] - '0';
            p.weight = 0.5f;
            return p;
        },
        [&](const ClassifiedParticle& p) {
            if (!order.empty()) order += ' ';
            order += 'p' + std::to_string(p.index + 1);
            return resetAfter.find(static_cast<char>('0' + p.drawClass)) != std::string::npos;
        },
        [] { return false; });
    return order;
}

TEST(ClassifiedDrawOrder, HoldBackLengthensRunsAndDrawsEveryParticleOnce) {
    const struct {
        const char* classes;
        bool holdBack;
        const char* expected;
    } cases[] = {
        {"010101", true, "p2 p1 p3 p5 p4 p6"},
        {"010101", false, "p1 p2 p3 p4 p5 p6"},
        {"000000", true, "p1 p2 p3 p4 p5 p6"},  // the first is held and met at once
        {"0001", true, "p1 p2 p3 p4"},
        {"00012", true, "p1 p2 p3 p5 p4"},      // the last one held is drawn at the end
        {"1", true, "p1"},
        {"0-1-0", true, "p3 p1 p5"},            // skipped particles are never held
        {"-4-", true, ""},
        {"", true, ""},
    };
    for (const auto& c : cases) {
        std::string classes = c.classes;
        // '4' stands for a class that never draws: the caller skips it.
        for (char& ch : classes) {
            if (ch == '4') ch = '-';
        }
        EXPECT_EQ(Order(classes, c.holdBack), c.expected) << c.classes << (c.holdBack ? " fast" : " precise");
    }
}

TEST(ClassifiedDrawOrder, ABillPlusTypeMakesTheNextParticleHeldBack) {
    // Class 1 draws a Bill+ type: after it no class counts as drawn last.
    EXPECT_EQ(Order("1100", true, "1"), "p1 p3 p4 p2");
    EXPECT_EQ(Order("1100", true), "p1 p2 p3 p4");
}

TEST(ClassifiedDrawOrder, StopEndsTheWalkButStillDrawsTheHeldParticle) {
    std::vector<std::int32_t> drawn;
    int asked = 0;
    WalkClassifiedOrder(
        10, true,
        [](std::int32_t i) {
            ClassifiedParticle p;
            p.index = i;
            p.drawClass = i % 2;
            return p;
        },
        [&](const ClassifiedParticle& p) {
            drawn.push_back(p.index);
            return false;
        },
        [&] { return ++asked > 2; });
    // p0 held, p1 drawn, then the stop: the held p0 still comes.
    EXPECT_EQ(drawn, (std::vector<std::int32_t>{1, 0}));
}

}  // namespace
