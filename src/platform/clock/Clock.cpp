/*
 * Converts between epoch seconds and local calendar fields through the C library, and reads the
 * system clock.
 */
#include "platform/clock/Clock.h"

#include <chrono>
#include <cmath>

namespace hl {

long long Clock::nowSeconds() const {
    // floor rather than a bare cast, so times before the epoch also round down: -0.5 gives -1, not
    // 0.
    return static_cast<long long>(std::floor(now()));
}

std::string Clock::formatLocal(long long epochSeconds, const char* format) {
    std::tm fields = localTime(epochSeconds);
    char buffer[128];
    size_t n = std::strftime(buffer, sizeof buffer, format, &fields);
    return std::string(buffer, n);
}

std::tm Clock::localTime(long long epochSeconds) {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm fields{};
    localtime_r(&t, &fields);
    return fields;
}

long long Clock::fromLocal(std::tm fields) {
    // -1 makes mktime work out daylight saving for that date itself.
    fields.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&fields));
}

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace hl
