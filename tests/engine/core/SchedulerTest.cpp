/*
 * Checks when timers fire by feeding a scheduler hand-made time steps and counting callbacks, with
 * no clock or scene involved. Time moves only through update(), either in even frames from the
 * run() helper or in one long step. The cases cover repeating, one-shot and per-frame timers,
 * cancelling by owner, changes made from inside a callback, and the wait until the next timer.
 */
#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace hl {
namespace {

// Steps the scheduler through `seconds` of frames at `fps`.
void run(Scheduler& s, double seconds, int fps = 60) {
    // Adding 0.5 rounds to the nearest frame: 0.99 s is 59.4, so 59 frames, and 0.02 s is 1.2, so
    // 1. Together they make the 60 frames of one full interval.
    int frames = static_cast<int>(seconds * fps + 0.5);
    for (int i = 0; i < frames; ++i)
        s.update(1.0 / fps);
}

TEST(Scheduler, IntervalFiresOncePerIntervalAtSixtyFrames) {
    Scheduler s;
    int ticks = 0;
    s.every(nullptr, 1.0, [&](double) { ++ticks; });
    run(s, 0.99);
    EXPECT_EQ(ticks, 0);
    run(s, 0.02);
    EXPECT_EQ(ticks, 1);
    run(s, 9.0);
    EXPECT_EQ(ticks, 10);
}

TEST(Scheduler, LongFrameCatchesUpEveryInterval) {
    Scheduler s;
    int ticks = 0;
    s.every(nullptr, 1.0, [&](double) { ++ticks; });
    // Three whole intervals fire in this one step and the 0.5 s left over is kept, so another 0.5
    // s completes the fourth.
    s.update(3.5);
    EXPECT_EQ(ticks, 3);
    s.update(0.5);
    EXPECT_EQ(ticks, 4);
}

TEST(Scheduler, OneShotFiresOnceExactlyWhenDue) {
    Scheduler s;
    int fired = 0;
    s.after(nullptr, 0.3, [&] { ++fired; });
    run(s, 0.25);
    EXPECT_EQ(fired, 0);
    run(s, 0.05);
    EXPECT_EQ(fired, 1);
    run(s, 1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(s.timerCount(), 0u);
}

TEST(Scheduler, CancelAllStopsOnlyThatOwnersTimers) {
    Scheduler s;
    int a = 0, b = 0;
    // An owner is just an address to compare, so two local ints serve.
    int ownerA = 0, ownerB = 0;
    s.every(&ownerA, 0.5, [&](double) { ++a; });
    s.everyFrame(&ownerA, [&](double) { ++a; });
    s.every(&ownerB, 0.5, [&](double) { ++b; });
    s.cancelAll(&ownerA);
    run(s, 1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
}

TEST(Scheduler, CallbacksMayAddAndCancelTimers) {
    Scheduler s;
    std::vector<std::string> log;
    Scheduler::TimerId self = 0;
    // `self` is captured by reference because the id is known only once every() returns. The
    // callback goes on using its captures after cancelling itself, so the scheduler has to keep it
    // alive until it returns.
    self = s.every(nullptr, 0.1, [&](double) {
        log.push_back("tick");
        s.cancel(self);
        s.after(nullptr, 0.1, [&] { log.push_back("later"); });
    });
    run(s, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "later"}));
}

TEST(Scheduler, ReportsTimeUntilNextTimerForIdleWaiting) {
    Scheduler s;
    EXPECT_TRUE(std::isinf(s.secondsUntilNextTimer()));
    s.after(nullptr, 2.0, [] {});
    s.update(0.5);
    EXPECT_DOUBLE_EQ(s.secondsUntilNextTimer(), 1.5);
    s.everyFrame(nullptr, [](double) {});
    EXPECT_EQ(s.secondsUntilNextTimer(), 0);
}

}  // namespace
}  // namespace hl
