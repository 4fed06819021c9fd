/*
 * Tests the refill of SMS, one for each 600 seconds while the count is below 50. The state is just
 * two saved values, the count and the time the running period began, and SmsEnergy works on them
 * through the SaveStore. catchUp credits the periods missed, refillTick credits at most one, and
 * spendOneSms starts the clock when needed. A virtual clock lets the tests place themselves at
 * exact seconds.
 */
#include "app/rules/SmsEnergy.h"

#include <gtest/gtest.h>

#include "app/utils/SaveStore.h"
#include "platform/clock/Clock.h"
#include "platform/kv/KeyValueStore.h"

namespace hl {
namespace {

class SmsEnergyTest : public ::testing::Test {
  protected:
    // Puts the save in a chosen state: no clockAgo means no running refill, and a negative one
    // puts the start in the future.
    void given(long long count, std::optional<long long> clockAgo) {
        save.setSmsNums(count);
        save.setSmsSaveDate(clockAgo ? std::to_string(now() - *clockAgo) : std::string());
    }
    long long now() const { return clock.nowSeconds(); }
    std::string storedClock() const { return save.getSmsSaveDate(); }

    VirtualClock clock{1797998400};
    MemoryKeyValueStore kv;
    // Declared after the store and clock it is built from; members are constructed in this order,
    // so it must not move above them.
    SaveStore save{kv, clock};
    SmsEnergy sms{save, clock};
};

TEST_F(SmsEnergyTest, CatchUpCreditsWholePeriods) {
    // Two periods have passed but only one SMS is missing, so the second is not credited and the
    // clock is cleared.
    given(49, 1200);
    EXPECT_FALSE(sms.catchUp());
    EXPECT_EQ(sms.count(), 50);
    EXPECT_EQ(storedClock(), "");

    // 1500 seconds hold two periods with 300 left over. The remainder is kept by moving the clock
    // to 300 seconds ago.
    given(10, 1500);
    EXPECT_TRUE(sms.catchUp());
    EXPECT_EQ(sms.count(), 12);
    EXPECT_EQ(storedClock(), std::to_string(now() - 300)) << "the next SMS comes 300 s later";
    clock.advance(299);
    EXPECT_FALSE(sms.refillTick().credited);
    clock.advance(1);
    EXPECT_TRUE(sms.refillTick().credited);
    EXPECT_EQ(sms.count(), 13);

    given(55, 100);  // a clock left beside a full count: cleared, the count kept
    EXPECT_FALSE(sms.catchUp());
    EXPECT_EQ(sms.count(), 55);
    EXPECT_EQ(storedClock(), "");

    given(20, std::nullopt);
    EXPECT_FALSE(sms.catchUp());
    EXPECT_EQ(sms.count(), 20);
}

TEST_F(SmsEnergyTest, ClockSetBackCreditsNothingAndRestartsThePeriod) {
    given(10, -5000);  // the stored clock is in the future
    EXPECT_TRUE(sms.catchUp());
    EXPECT_EQ(sms.count(), 10);
    EXPECT_EQ(storedClock(), std::to_string(now()));
    given(10, -50);
    EXPECT_FALSE(sms.refillTick().credited);
    EXPECT_EQ(storedClock(), std::to_string(now()));
}

TEST_F(SmsEnergyTest, SpendingStartsTheRefillOnlyBelowFifty) {
    given(50, std::nullopt);
    EXPECT_TRUE(sms.spendOneSms());
    EXPECT_EQ(sms.count(), 49);
    EXPECT_EQ(storedClock(), std::to_string(now()));
    clock.advance(100);
    sms.spendOneSms();
    EXPECT_EQ(storedClock(), std::to_string(now() - 100)) << "a running clock is kept";

    given(55, std::nullopt);
    // False tells the caller that no refill is running, not that the spending failed: the count
    // still drops to 54.
    EXPECT_FALSE(sms.spendOneSms());
    EXPECT_EQ(sms.count(), 54);
    EXPECT_EQ(storedClock(), "");
}

TEST_F(SmsEnergyTest, TickCreditsAtMostOnePerTickAndStopsAtFifty) {
    given(48, 1900);  // three periods behind, but a tick credits one
    auto t = sms.refillTick();
    EXPECT_TRUE(t.credited);
    EXPECT_EQ(t.count, 49);
    EXPECT_TRUE(t.keepRunning);
    // The first tick used up 600 of the 1900 seconds, so the next can credit at once.
    t = sms.refillTick();
    EXPECT_EQ(t.count, 50);
    EXPECT_FALSE(t.keepRunning);
    EXPECT_EQ(storedClock(), "");

    given(0, 600);
    t = sms.refillTick();
    EXPECT_TRUE(t.creditedFromZero);
    EXPECT_EQ(t.count, 1);

    given(30, std::nullopt);  // another screen filled it up meanwhile
    EXPECT_FALSE(sms.refillTick().keepRunning);
}

TEST_F(SmsEnergyTest, CounterAndRefillTimes) {
    // 600 - 100 leaves 500 seconds to the next SMS. Two are missing, so the full count takes 500 +
    // 600 = 1100 seconds, or 18:20.
    given(48, 100);
    EXPECT_EQ(sms.counterText(), "48/50");
    auto times = sms.refillTimes();
    EXPECT_EQ(times.next, "00:08:20");
    EXPECT_EQ(times.all, "00:18:20");
    given(0, 0);
    // Fifty whole periods are 30000 seconds, which is 8 hours 20 minutes.
    EXPECT_EQ(sms.refillTimes().all, "08:20:00");
    given(50, std::nullopt);
    EXPECT_EQ(sms.refillTimes().all, "已回满");
    EXPECT_EQ(sms.refillTimes().next, "已回满");
    EXPECT_EQ(formatDuration(3725), "01:02:05");
}

}  // namespace
}  // namespace hl
