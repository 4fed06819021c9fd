// The storage backends directly: what the HTTP side cannot reach cheaply (expiry, ids never
// reused, racing threads on one store).
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "server/Codes.h"
#include "server/PostgresServerStore.h"
#include "server/SqliteServerStore.h"
#include "tests/server/ServerBackends.h"

namespace hl::server {
namespace {

using test::ServerBackendTest;

class ServerStoreTest : public ServerBackendTest {
  protected:
    // Each call makes a new store object on the same folder or database, so a second call sees
    // what the first one saved.
    std::unique_ptr<ServerStore> open() {
        if (postgres()) return std::make_unique<PostgresServerStore>(conninfo(), 8);
        return std::make_unique<SqliteServerStore>(dir());
    }
};

TEST_P(ServerStoreTest, IdsAreGivenOnceAndSurviveReopening) {
    PlayerInfo info{"linux", "1.0", "", "unknown"};
    std::int64_t first = 0;
    {
        auto store = open();
        LoginResult a = store->login(0, info, "2026-12-24");
        EXPECT_FALSE(a.exist);
        EXPECT_TRUE(a.newDay);
        first = a.id;
        LoginResult again = store->login(first, info, "2026-12-24");
        EXPECT_TRUE(again.exist);
        EXPECT_FALSE(again.newDay);
        EXPECT_EQ(again.id, first);
    }
    auto store = open();
    LoginResult nextDay = store->login(first, info, "2026-12-25");
    EXPECT_TRUE(nextDay.exist);
    EXPECT_TRUE(nextDay.newDay);
    // An id this server never gave out registers a new player rather than trusting the id.
    LoginResult stranger = store->login(first + 1000, info, "2026-12-25");
    EXPECT_FALSE(stranger.exist);
    // The new id comes from the server's own numbering: above the first id, and not the made-up
    // first + 1000.
    EXPECT_GT(stranger.id, first);
    EXPECT_NE(stranger.id, first + 1000);
}

TEST_P(ServerStoreTest, RedeemRules) {
    auto store = open();
    PlayerInfo info{"linux", "1.0", "", "unknown"};
    const std::int64_t p1 = store->login(0, info, "2026-12-24").id;
    const std::int64_t p2 = store->login(0, info, "2026-12-24").id;
    // The values are the batch, the jewels, the messages and the time of expiry. A 0 as the last
    // one means no expiry, as the payments below at times 100 and 102 show.
    ASSERT_TRUE(store->addCode("AB2345678912", {"AB12", 10, 5, 0}));
    ASSERT_TRUE(store->addCode("AB9999999912", {"AB12", 10, 5, 0}));
    ASSERT_TRUE(store->addCode("CDXXXXXXXX34", {"CD34", 3, 0, 1000}));
    EXPECT_FALSE(store->addCode("AB2345678912", {"AB12", 1, 1, 0})) << "a code is stored once";

    RedeemResult paid = store->redeem(p1, "AB2345678912", 100);
    ASSERT_EQ(paid.status, RedeemStatus::Paid);
    ASSERT_EQ(paid.content.size(), 2u);
    EXPECT_EQ(paid.content[0].type, "jewel");
    EXPECT_EQ(paid.content[0].num, 10);
    EXPECT_EQ(paid.content[1].type, "message");
    EXPECT_EQ(paid.content[1].num, 5);

    // Each row is refused for its own reason, and no refusal may change the store: AB9999999912 is
    // turned down three times here and is still paid to p2 afterwards.
    struct Case {
        std::int64_t player;
        const char* code;
        std::int64_t now;
        RedeemStatus expected;
    } cases[] = {
        {p1, "AB2345678912", 101, RedeemStatus::AlreadyUsed},
        {p2, "AB2345678912", 101, RedeemStatus::AlreadyUsed},
        {p1, "AB9999999912", 101, RedeemStatus::BatchTaken},
        {p1, "ZZ0000000000", 101, RedeemStatus::UnknownCode},
        {0, "AB9999999912", 101, RedeemStatus::UnknownPlayer},
        {p2 + 50, "AB9999999912", 101, RedeemStatus::UnknownPlayer},
        {p1, "CDXXXXXXXX34", 1000, RedeemStatus::Expired},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store->redeem(c.player, c.code, c.now).status, c.expected) << c.code;
    EXPECT_EQ(store->redeem(p2, "AB9999999912", 102).status, RedeemStatus::Paid);
    // Expiry counts from the stated second on: at 1000 the code was refused, at 999 it pays. p1
    // may take it despite the earlier payment because CD34 is another batch. The code carries 3
    // jewels and 0 messages, and the zero part is left out, so the content has one entry.
    EXPECT_EQ(store->redeem(p1, "CDXXXXXXXX34", 999).content.size(), 1u);

    auto list = store->redemptions("AB12");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].code, "AB2345678912");
    EXPECT_EQ(list[0].playerId, p1);
    EXPECT_EQ(store->redemptions("").size(), 3u);
}

TEST_P(ServerStoreTest, RacingThreadsPayACodeOnce) {
    auto store = open();
    PlayerInfo info{"linux", "1.0", "", "unknown"};
    std::vector<std::int64_t> players;
    for (int i = 0; i < 8; ++i)
        players.push_back(store->login(0, info, "2026-12-24").id);
    // The letter runs from A in round 0 to T in round 19, giving the batches RA77 to RT77.
    for (int round = 0; round < 20; ++round) {
        // A batch per round: a player holds one code of a batch at most.
        const std::string batch = std::string("R") + static_cast<char>('A' + round) + "77";
        const std::string code = drawCode(batch);
        // Checked before any thread starts, as returning from the test with unjoined threads would
        // terminate the process.
        ASSERT_TRUE(store->addCode(code, {batch, 1, 0, 0}));
        std::atomic<int> paid{0};
        std::vector<std::thread> threads;
        // Threads 0, 2, 4 and 6 redeem as players[0], and 1, 3, 5 and 7 each as a player of their
        // own. This races both rules at once: one player asking repeatedly, and several players
        // after one code.
        for (int t = 0; t < 8; ++t) {
            // Half the threads are the same player, half are others: either way one payment.
            std::int64_t player = players[t % 2 == 0 ? 0 : static_cast<std::size_t>(t)];
            threads.emplace_back([&, player] {
                if (store->redeem(player, code, 10).status == RedeemStatus::Paid) ++paid;
            });
        }
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(paid.load(), 1) << code;
    }
}

TEST_P(ServerStoreTest, RacingLoginsRegisterApartAndCountANewDayOnce) {
    auto store = open();
    PlayerInfo info{"linux", "1.0", "", "unknown"};
    // Registered on the 24th, so the logins on the 25th below are this player's first of a new
    // day.
    const std::int64_t known = store->login(0, info, "2026-12-24").id;
    std::mutex m;
    std::set<std::int64_t> fresh;
    std::atomic<int> firstOfDay{0};
    std::vector<std::thread> threads;
    // Eight even threads log the known player in and eight odd ones register new players, all on
    // one store object.
    for (int t = 0; t < 16; ++t) {
        threads.emplace_back([&, t] {
            if (t % 2 == 0) {
                if (store->login(known, info, "2026-12-25").newDay) ++firstOfDay;
                return;
            }
            const std::int64_t id = store->login(0, info, "2026-12-25").id;
            // The lock guards only the set. It is taken after login() returns, so the
            // registrations themselves still race.
            std::lock_guard<std::mutex> lock(m);
            fresh.insert(id);
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(firstOfDay.load(), 1) << "the day's first login is counted once";
    EXPECT_EQ(fresh.size(), 8u) << "every new player has an id of its own";
    EXPECT_EQ(fresh.count(known), 0u);
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerStoreTest, ::testing::Values("sqlite", "postgres"),
                         test::backendName);

}  // namespace
}  // namespace hl::server
