#pragma once

#include <ctime>
#include <string>

namespace hl {

// The one source of wall time. Every read of "now" in the game goes through a Clock so that
// tests and headless scripts can run a virtual clock that moves only when told to.
class Clock {
  public:
    virtual ~Clock() = default;

    // Seconds since the epoch, with sub-second precision.
    [[nodiscard]] virtual double now() const = 0;

    // Whole seconds since the epoch (what the save store keeps).
    [[nodiscard]] long long nowSeconds() const;

    // Formats an epoch second in the device's local time zone with strftime codes ("%H:%M").
    [[nodiscard]] static std::string formatLocal(long long epochSeconds, const char* format);

    // Breaks an epoch second into local calendar fields.
    [[nodiscard]] static std::tm localTime(long long epochSeconds);

    // The epoch second of a local calendar time (fields normalised as mktime does).
    [[nodiscard]] static long long fromLocal(std::tm fields);
};

// The real wall clock.
class SystemClock final : public Clock {
  public:
    [[nodiscard]] double now() const override;
};

// A clock that starts at a given moment and moves only through set() and advance().
class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(double start = 0) : now_(start) {}
    [[nodiscard]] double now() const override { return now_; }
    void set(double epochSeconds) { now_ = epochSeconds; }
    void advance(double seconds) { now_ += seconds; }

  private:
    double now_;
};

}  // namespace hl

namespace hl {

// Real time that starts at a chosen moment (the window build's --now): it moves with the wall
// clock from there.
class OffsetClock final : public Clock {
  public:
    explicit OffsetClock(double startAt) : offset_(startAt - SystemClock().now()) {}
    [[nodiscard]] double now() const override { return SystemClock().now() + offset_; }

  private:
    double offset_;
};

}  // namespace hl
