#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace hl::server {

// Requests per second allowed to one client address: a token bucket holding up to two seconds'
// worth, so short bursts pass and a flood is answered 429. A rate of 0 turns it off.
class RateLimiter {
  public:
    using Clock = std::chrono::steady_clock;

    explicit RateLimiter(double perSecond) : rate_(perSecond) {}

    // Takes one token for `address` at `now`; false when its bucket is empty.
    bool allow(const std::string& address, Clock::time_point now = Clock::now());

  private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };

    double rate_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    Clock::time_point lastSweep_{};
};

}  // namespace hl::server
