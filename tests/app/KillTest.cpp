// A player's progress survives being killed at any moment: a child process plays first login and
// a whole date on real files while the parent SIGKILLs it at seeded random moments and starts it
// again on the same data dir. After every kill the store must pass its integrity check, the
// process and time lists must have equal lengths, no conversation may wait for an answer that
// will never come, and every action the child had reported done must be there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

#include "app/NoticeQueue.h"
#include "app/rules/Conversation.h"
#include "app/rules/DateOutcome.h"
#include "app/rules/FirstLogin.h"
#include "app/rules/SmsEnergy.h"
#include "platform/TempDir.h"
#include "platform/kv/SqliteKeyValueStore.h"
#include "support/FixtureScript.h"

namespace hl {
namespace {

constexpr int kDone = 1000;  // the acknowledgement of a finished date

void acknowledge(int fd, int value) {
    if (::write(fd, &value, sizeof value) != sizeof value) _exit(1);
}

long long listSize(const std::string& list) {
    return static_cast<long long>(hash_list::split(list).size());
}

// The child: continues the game stored in `dir` until the date with girl1 is over. Reports the
// process list's length after each action it finished, and kDone at the end.
[[noreturn]] void play(const std::string& dir, int ackFd) {
    VirtualClock clock(test::kNoonDec23);
    Scheduler scheduler;
    auto content = std::make_shared<test::FixtureContent>();
    test::addFixtureScript(*content, "girl1");
    GameServices services;
    auto kv = std::make_unique<SqliteKeyValueStore>(dir + "save.db");
    if (!kv->isOpen()) _exit(3);
    services.kv = std::move(kv);
    services.records = std::make_unique<FileRecordStore>(dir, "data.dat", "kill-test-key");
    services.shell = std::make_unique<FakeShell>();
    services.analytics = std::make_unique<FakeAnalytics>();
    services.content = content;
    GameContext game(GameContext::Config{}, Settings{}, std::move(services), clock, scheduler);
    game.createApp();
    SaveStore& save = game.save();
    NoticeQueue& notices = game.app().notices();
    if (save.getFirstLogin()) {
        if (!saveFirstLogin(save, game.app().dm(), game.analytics(), "girl", "小满")) _exit(5);
    }
    acknowledge(ackFd, static_cast<int>(listSize(save.getProcessByNPC("girl", 1).first)));
    SmsEnergy sms(save, clock);
    for (int action = 0; action < 100; ++action) {
        Conversation c({save, notices, *content, sms}, "girl", 1, false, std::vector<int>(10, 2));
        if (c.isFinished()) {
            acknowledge(ackFd, kDone);
            _exit(0);
        }
        if (c.awaitingAnswer()) {
            for (int i = 0; i < 20 && !notices.firstReady(NoticeKind::Reply); ++i) {
                clock.advance(0.5);
                scheduler.update(0.5);
            }
            if (!notices.firstReady(NoticeKind::Reply)) _exit(4);  // stuck
            if (!c.deliverAnswer()) _exit(6);
        } else {
            const int stage = (c.stageStart() - 1) / 4;
            const int button = c.isClosingStage() ? 2 : test::fixtureButton(stage, "10");
            SaveStore::Transaction whole(save);
            auto choice = c.choose(button);
            if (!choice) _exit(7);
            if (choice->closingSent) {
                applyDateOutcome({save, notices, *content, game.app().dm(), game.analytics()},
                                 "girl", 1, choice->impression, clock.nowSeconds());
            }
            if (!whole.commit()) _exit(8);
        }
        acknowledge(ackFd, static_cast<int>(listSize(save.getProcessByNPC("girl", 1).first)));
    }
    _exit(9);
}

struct Figures {
    int kills = 0;
    int dates = 0;
    int integrityFailures = 0;
    int misaligned = 0;
    int stuck = 0;
    int lostActions = 0;
    int childErrors = 0;
};

std::string integrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &stmt, nullptr);
    std::string result = std::string("no answer: ") + sqlite3_errmsg(db);
    if (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

// What the store shows after a kill, against the last action the child reported done.
void check(const std::string& dir, int lastAck, Figures& f) {
    if (!std::filesystem::exists(dir + "save.db")) return;  // killed before it was made
    if (const std::string result = integrityCheck(dir + "save.db"); result != "ok") {
        std::cout << "[KillTest]: integrity_check: " << result << "\n";
        ++f.integrityFailures;
    }
    SqliteKeyValueStore kv(dir + "save.db");
    VirtualClock clock(test::kNoonDec23);
    SaveStore save(kv, clock);
    auto [process, times] = save.getProcessByNPC("girl", 1);
    const bool played = kv.get("girlprocess1").has_value();
    if (played && listSize(process) != listSize(times)) ++f.misaligned;
    if (!save.getFirstLogin() && save.getTalkList("girl").empty() &&
        save.getKeepList("girl").empty()) {
        ++f.stuck;  // a player with no conversation at all
    }
    const long long n = listSize(process);
    const long long index = save.getCurIndexByNPC("girl", 1);
    if (n % 2 == 0 && index <= Conversation::N &&
        save.getNoticeInfos().find("girl1-") == std::string::npos) {
        ++f.stuck;  // the answer is awaited but nothing will bring it
    }
    if (index > Conversation::N && save.getKeepList("girl").empty()) ++f.stuck;  // no outcome
    if (lastAck == kDone ? index <= Conversation::N : n < lastAck) ++f.lostActions;
}

TEST(KillTest, ProgressSurvivesSigkillAtRandomMoments) {
    test::TempDir root;
    std::mt19937 random(20261224);
    Figures f;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(50);
    int round = 0;
    std::string dir = root.str() + "round0/";
    std::filesystem::create_directories(dir);
    int lastAck = -1;
    // The first run is never killed: it measures how long a whole date takes from scratch
    // (sanitizer builds are far slower), and kills then fall anywhere in that span.
    double wholeDateMs = 0;
    while ((f.kills < 200 || f.dates < 3) && Clock::now() < deadline) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const auto started = Clock::now();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            play(dir, fds[1]);
        }
        close(fds[1]);
        const double killAfterMs =
            wholeDateMs == 0 ? 1e9 : std::uniform_real_distribution<>(0, wholeDateMs)(random);
        int status = 0;
        bool ended = false;
        while (Clock::now() - started < std::chrono::duration<double, std::milli>(killAfterMs)) {
            if (waitpid(child, &status, WNOHANG) == child) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ended = !WIFSIGNALED(status);
        }
        for (int value; read(fds[0], &value, sizeof value) == sizeof value;)
            lastAck = value;
        close(fds[0]);
        if (ended && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) ++f.childErrors;
        check(dir, lastAck, f);
        // Most runs should be cut: the span shrinks when a run ends by itself.
        if (!ended) {
            ++f.kills;
            wholeDateMs *= 1.02;
        } else if (lastAck == kDone) {
            ++f.dates;
            const double took =
                std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            wholeDateMs = wholeDateMs == 0 ? took : wholeDateMs * 0.8;
            dir = root.str() + "round" + std::to_string(++round) + "/";
            std::filesystem::create_directories(dir);
            lastAck = -1;
        }
    }
    std::cout << "[KillTest]: " << f.kills << " kills, " << f.dates << " dates played to the end, "
              << f.integrityFailures << " integrity failures, " << f.misaligned
              << " misaligned lists, " << f.stuck << " stuck conversations, " << f.lostActions
              << " lost actions, " << f.childErrors << " child errors\n";
    EXPECT_GE(f.kills, 100);
    EXPECT_GE(f.dates, 1);
    EXPECT_EQ(f.integrityFailures, 0);
    EXPECT_EQ(f.misaligned, 0);
    EXPECT_EQ(f.stuck, 0);
    EXPECT_EQ(f.lostActions, 0);
    EXPECT_EQ(f.childErrors, 0);
}

}  // namespace
}  // namespace hl
