/*
 * Keeps one token bucket per address in a table guarded by a mutex. Buckets are refilled only when
 * their address calls again, from the time passed, so no timer is needed.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace hl::server {

bool RateLimiter::allow(const std::string& address, Clock::time_point now) {
    if (rate_ <= 0) return true;
    const double capacity = rate_ * 2;
    std::lock_guard<std::mutex> lock(mutex_);
    // Forget addresses whose bucket has long been full again, so the table stays small.
    if (now - lastSweep_ > std::chrono::seconds(60)) {
        std::erase_if(buckets_, [&](const auto& entry) {
            return now - entry.second.last > std::chrono::seconds(60);
        });
        lastSweep_ = now;
    }
    // A new address starts full. At a rate of 5 the capacity is 10, and an emptied bucket regains
    // one token after 0.2 seconds.
    auto [it, inserted] = buckets_.try_emplace(address, Bucket{capacity, now});
    Bucket& b = it->second;
    std::chrono::duration<double> passed = now - b.last;
    b.tokens = std::min(capacity, b.tokens + passed.count() * rate_);
    b.last = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

}  // namespace hl::server
