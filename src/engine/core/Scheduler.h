#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace hl {

// Timers of the game: per frame, repeating at an interval, and one-shot. Every timer has an
// owner (any object address, usually a screen or node) so that a screen leaving the stage stops
// all of its timers with one cancelAll(owner). The loop drives it with the frame's monotonic
// delta; tests drive it with a virtual clock. Timers may be added or cancelled from inside a
// callback: additions start on the next update, cancellations take effect at once.
class Scheduler {
  public:
    using TimerId = std::uint64_t;
    using FrameFn = std::function<void(double dt)>;
    using OnceFn = std::function<void()>;

    // Runs fn on every update with the frame delta.
    TimerId everyFrame(const void* owner, FrameFn fn);
    // Runs fn on every update too, but never makes the window loop wake by itself: it sees the
    // frames that a timer, input or an animation asked for (polling what those change).
    TimerId onEveryWake(const void* owner, FrameFn fn);

    // Runs fn each time `interval` seconds have passed (several times in one update when a long
    // frame covers several intervals). fn receives the interval.
    TimerId every(const void* owner, double interval, FrameFn fn);

    // Runs fn once, `delay` seconds from now.
    TimerId after(const void* owner, double delay, OnceFn fn);

    void cancel(TimerId id);
    void cancelAll(const void* owner);

    // Advances every timer by dt seconds, firing what falls due, in the order the timers were
    // added.
    void update(double dt);

    // Seconds until the next timer wants to run: 0 when a per-frame timer exists, infinity when
    // there are no timers (onEveryWake ones do not count). The window loop sleeps this long when
    // nothing else happens.
    [[nodiscard]] double secondsUntilNextTimer() const;
    // Seconds a one-shot or interval timer has counted so far (0 for others or unknown ids).
    [[nodiscard]] double elapsed(TimerId id) const;

    [[nodiscard]] bool isScheduled(TimerId id) const;
    [[nodiscard]] std::size_t timerCount() const;
    [[nodiscard]] std::size_t timerCount(const void* owner) const;

  private:
    enum class Kind { Frame, Wake, Interval, Once };
    struct Timer {
        TimerId id;
        const void* owner;
        Kind kind;
        double interval;
        double elapsed;
        FrameFn frame;
        OnceFn once;
        bool cancelled;
    };

    TimerId add(Timer timer);
    void removeCancelled();

    std::vector<Timer> timers_;
    std::vector<Timer> added_;
    TimerId nextId_ = 1;
    bool updating_ = false;
};

}  // namespace hl
