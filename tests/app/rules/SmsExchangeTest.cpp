/*
 * Tests the exchange of diamonds for SMS and its effect on a running refill. exchangeSms reads and
 * writes diamonds, count and refill clock in one SaveStore, and SmsEnergy works from the same
 * values, so neither has to be told about the other. The first test goes through the cards row by
 * row; the second lets a refill continue across an exchange.
 */
#include "app/rules/SmsExchange.h"

#include <gtest/gtest.h>

#include "app/rules/SmsEnergy.h"
#include "app/utils/SaveStore.h"
#include "platform/clock/Clock.h"
#include "platform/kv/KeyValueStore.h"

namespace hl {
namespace {

class SmsExchangeTest : public ::testing::Test {
  protected:
    // Diamonds, SMS and a refill clock started `clockAgo` seconds ago (none when negative).
    void given(long long diamonds, long long sms, long long clockAgo) {
        save.setDiamondsNums(diamonds);
        save.setSmsNums(sms);
        save.setSmsSaveDate(clockAgo >= 0 ? std::to_string(now() - clockAgo) : std::string());
    }
    long long now() const { return clock.nowSeconds(); }

    VirtualClock clock{1797998400};
    MemoryKeyValueStore kv;
    SaveStore save{kv, clock};
};

TEST_F(SmsExchangeTest, CardsPayAddAndStopTheRefillAsTheirRowsSay) {
    struct Case {
        int card;
        long long diamonds, sms, clockAgo;
        bool done;
        long long diamondsAfter, smsAfter;
        bool clockKept;
        const char* message;
    };
    // Card 1 costs 20 diamonds for 10 SMS, card 2 costs 100 for 55 and card 3 costs 200 for 130.
    // The refill clock is cleared once the new count reaches 50: 30 + 10 keeps it, 40 + 10 does
    // not. A refused exchange leaves it alone.
    const Case cases[] = {
        {1, 15, 30, 100, false, 15, 30, true, "不够钻石兑换"},
        {1, 20, 45, 100, true, 0, 55, false, "已兑换10条短信"},
        {1, 20, 30, 100, true, 0, 40, true, "已兑换10条短信"},
        {1, 25, 40, 100, true, 5, 50, false, "已兑换10条短信"},  // exactly full
        {2, 100, 0, 100, true, 0, 55, false, "已兑换55条短信"},
        {2, 155, 45, 100, true, 55, 100, false, "已兑换55条短信"},
        {3, 199, 10, 100, false, 199, 10, true, "不够钻石兑换"},
        {3, 200, 60, -1, true, 0, 190, false, "已兑换130条短信"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("card " + std::to_string(c.card) + " at " + std::to_string(c.diamonds) +
                     " diamonds, " + std::to_string(c.sms) + " SMS");
        given(c.diamonds, c.sms, c.clockAgo);
        const std::string clockBefore = save.getSmsSaveDate();
        SmsExchangeResult r = exchangeSms(save, c.card);
        EXPECT_EQ(r.done, c.done);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(save.getDiamondsNums(), c.diamondsAfter);
        EXPECT_EQ(save.getSmsNums(), c.smsAfter);
        // The result carries the balances after the call, and after a refusal these are the
        // unchanged ones.
        EXPECT_EQ(r.diamonds, c.diamondsAfter);
        EXPECT_EQ(r.sms, c.smsAfter);
        EXPECT_EQ(save.getSmsSaveDate(), c.clockKept ? clockBefore : "");
    }
    // An unknown card is refused without touching the diamonds, although there are plenty.
    given(500, 10, 100);
    EXPECT_FALSE(exchangeSms(save, 4).done);
    EXPECT_EQ(save.getDiamondsNums(), 500);
}

TEST_F(SmsExchangeTest, ARunningRefillGoesOnFromTheSameClock) {
    // 590 of the 600 seconds are over, so the 10 seconds added below complete the period, provided
    // the exchange has not restarted it.
    given(20, 30, 590);
    SmsEnergy sms{save, clock};
    ASSERT_TRUE(exchangeSms(save, 1).done);
    EXPECT_EQ(sms.counterText(), "40/50");
    clock.advance(10);
    SmsEnergy::Tick tick = sms.refillTick();
    EXPECT_TRUE(tick.credited);
    EXPECT_EQ(tick.count, 41) << "not 31: the refill reads the exchanged count";
    EXPECT_TRUE(tick.keepRunning);

    // 45 + 55 passes 50, so the same 10 seconds now credit nothing and the count stays at 100.
    given(155, 45, 590);
    ASSERT_TRUE(exchangeSms(save, 2).done);
    EXPECT_EQ(sms.counterText(), "100/50");
    clock.advance(10);
    EXPECT_FALSE(sms.refillTick().keepRunning) << "the refill stops";
    EXPECT_EQ(sms.count(), 100);
}

}  // namespace
}  // namespace hl
