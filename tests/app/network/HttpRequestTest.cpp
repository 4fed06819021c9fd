// The game's server messages over real HTTP on 127.0.0.1: against heartline-server itself, and
// against a small scripted server for the answers a sound server never gives.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/GameData.h"
#include "app/SceneCallbacks.h"
#include "app/network/HttpRequest.h"
#include "platform/log/Log.h"
#include "support/ServerProcess.h"
#include "support/TestGame.h"

namespace hl {
namespace {

using nlohmann::json;
using test::ServerProcess;
using test::TestGame;

// Stands in for the running scene and counts how often the game asks it to redraw the message and
// diamond totals.
struct RefreshCounter final : SceneCallbacks {
    int refreshes = 0;
    void relaodSmsAndDiaUI() override { ++refreshes; }
};

// Gives each test its own data directory, a captured log and a game that talks over real HTTP. A
// test starts a server, passes its address to startGame, sends messages and waits with waitForHttp
// before looking at the record, the log or the dialogs.
class HttpRequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/hl-http-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        previous_ = setLogSink([this](const std::string& line) { log.push_back(line); });
        t.realHttp = true;
    }
    void TearDown() override {
        // The game stops first, while the capturing sink is still in place. The sink refers to
        // this fixture, so it must be replaced before the fixture is destroyed.
        t.stop();
        setLogSink(previous_);
        std::filesystem::remove_all(dir_);
    }

    // The address goes into the settings before the game starts. The dialog hook and the scene
    // belong to the started context, so they can only be attached afterwards.
    GameContext& startGame(const std::string& url) {
        t.settings["server_url"] = url;
        GameContext& g = t.start();
        g.globals().showDialogFn = [this](const std::string& text) { dialogs.push_back(text); };
        g.setRunningScene(&scene);
        return g;
    }
    void login() {
        t.game->httpRequest().sendMessage(HttpRequest::MSG_LOGIN);
        // A fatal failure here leaves only this helper, not the calling test, which goes on to its
        // own checks.
        ASSERT_TRUE(t.waitForHttp());
    }
    // Does not wait for the answer, so a test can look at backgroundJobs straight after sending or
    // put two requests in flight.
    void redeem(const std::string& code) {
        t.game->httpRequest().sendMessage(HttpRequest::MSG_CDKEY, {{"cdkey", code}});
    }
    // Runs the server program's mint-codes command on the same data directory the test's server
    // uses, and reads one code per output line. Each code is worth 10 jewels and 5 messages, the
    // amounts the redeem tests add up.
    std::vector<std::string> mint(const std::string& batch, int count) {
        auto r =
            test::runProgram({test::serverBinary(), "mint-codes", "--data", dir_, "--batch", batch,
                              "--count", std::to_string(count), "--jewel", "10", "--message", "5"});
        std::vector<std::string> codes;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);)
            codes.push_back(line);
        return codes;
    }
    // Matches a whole line against everything logged since the last log.clear(), so clear the log
    // first when an earlier step could have printed the same line.
    [[nodiscard]] bool printed(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    [[nodiscard]] std::string dir() const { return dir_; }

    // Members are destroyed in reverse order, so scene, log and dialogs go before the game does.
    // That is why TearDown stops the game explicitly.
    TestGame t;
    RefreshCounter scene;
    std::vector<std::string> log;
    std::vector<std::string> dialogs;

  private:
    std::string dir_;
    LogSink previous_;
};

TEST_F(HttpRequestTest, ANewPlayerIsRegisteredAndSendsItsIdNextStart) {
    ServerProcess server({"--data", dir()});
    ASSERT_TRUE(server.running());
    startGame(server.url());
    // Zero means the record has no server id yet; the first login replaces it with a positive one.
    EXPECT_EQ(t.dm().data().serverId, 0);
    login();
    EXPECT_TRUE(printed("[HttpRequest.handLoginMsg]: 注册成功"));
    const long long id = t.dm().data().serverId;
    EXPECT_GT(id, 0);
    t.restart();
    // startGame set the scene on the context of the first start, so the restarted game needs it
    // again.
    t.game->setRunningScene(&scene);
    EXPECT_EQ(t.dm().data().serverId, id) << "the id reached the record file";
    log.clear();
    login();
    EXPECT_TRUE(printed("[HttpRequest.handLoginMsg]: 登陆成功"));
    EXPECT_EQ(t.dm().data().serverId, id);
}

TEST_F(HttpRequestTest, WithTheServerDownTheGamePlaysOnAndRegistersNextTime) {
    // A port nothing listens on: the request fails at once and changes nothing.
    ServerProcess probe({"--data", dir()});
    // The probe is started just to obtain a usable address, which is kept after the process has
    // stopped.
    const std::string url = probe.url();
    probe.stop();
    startGame(url);
    // waitForHttp must succeed for a failed request too: it reports that the request has finished,
    // not that the server answered.
    login();
    EXPECT_EQ(t.dm().data().serverId, 0);
    EXPECT_TRUE(dialogs.empty());
    ServerProcess server({"--data", dir()});
    // The new server can be on another port, so the setting is changed before the restart that
    // reads it.
    t.settings["server_url"] = server.url();
    t.restart();
    login();
    EXPECT_GT(t.dm().data().serverId, 0);
}

TEST_F(HttpRequestTest, RedeemingPaysAndTheBatchRuleHoldsLocally) {
    std::vector<std::string> codes = mint("QA42", 2);
    ASSERT_EQ(codes.size(), 2u);
    ServerProcess server({"--data", dir()});
    startGame(server.url());
    login();
    // Starting at exactly 50 makes the 5 rewarded messages cross that mark: 55 shows that the
    // reward is not cut back to 50.
    t.save().setSmsNums(50);
    const long long diamonds = t.save().getDiamondsNums();

    redeem(codes[0]);
    ASSERT_TRUE(t.waitForHttp());
    EXPECT_TRUE(printed("[HttpRequest.handCDKeyMsg]: 兑换成功"));
    EXPECT_EQ(t.save().getDiamondsNums(), diamonds + 10);
    EXPECT_EQ(t.save().getSmsNums(), 55) << "a reward may go above 50";
    EXPECT_EQ(t.dm().data().cdkeys, std::vector<std::string>{codes[0]});
    EXPECT_EQ(scene.refreshes, 1);

    // The second code of the batch is refused here, without a request.
    redeem(codes[1]);
    // Checked without waiting: the refusal happens inside sendMessage, so no job may have been
    // started.
    EXPECT_EQ(t.game->globals().backgroundJobs, 0);
    EXPECT_TRUE(printed("[checkCDKey]:同一渠道的同一批次不能领取两次"));
    EXPECT_EQ(dialogs, std::vector<std::string>{"同一渠道的同一批次不能领取两次"});

    // One character different at the end is another batch: it is sent (and refused there).
    std::string other = codes[1];
    // A code ending in '2' gets '3' and any other ending gets '2', so the result always differs
    // from the original.
    other.back() = other.back() == '2' ? '3' : '2';
    redeem(other);
    EXPECT_EQ(t.game->globals().backgroundJobs, 1);
    ASSERT_TRUE(t.waitForHttp());
    EXPECT_TRUE(printed("[HttpRequest.handCDKeyMsg]: 兑换失败"));
    EXPECT_EQ(dialogs.back(), "兑换码兑换失败");
    // Still 10 above the start: of the three attempts, only the first paid.
    EXPECT_EQ(t.save().getDiamondsNums(), diamonds + 10);

    // A message without its cdkey and an unknown message number are both turned down in the log,
    // and neither starts a job.
    t.game->httpRequest().sendMessage(HttpRequest::MSG_CDKEY, json::object());
    EXPECT_TRUE(printed("[HttpRequest.MSG_CDKEY]:参数错误"));
    t.game->httpRequest().sendMessage(1234);
    EXPECT_TRUE(printed("[HttpRequest.sendMessage]: 未知消息码"));
    EXPECT_EQ(t.game->globals().backgroundJobs, 0);
}

TEST_F(HttpRequestTest, TwoRedeemsOfOneCodeAtOncePayOnce) {
    std::vector<std::string> codes = mint("DU01", 1);
    ServerProcess server({"--data", dir()});
    startGame(server.url());
    login();
    const long long diamonds = t.save().getDiamondsNums();
    redeem(codes[0]);
    redeem(codes[0]);  // sent before the first answer: both go out
    // A code is recorded when its successful answer arrives, so the local batch rule cannot stop
    // the second request yet. The server has to refuse it, which leaves one payment, one recorded
    // code and one failure dialog, whichever answer comes first.
    EXPECT_EQ(t.game->globals().backgroundJobs, 2);
    ASSERT_TRUE(t.waitForHttp());
    EXPECT_EQ(t.save().getDiamondsNums(), diamonds + 10);
    EXPECT_EQ(t.dm().data().cdkeys.size(), 1u);
    EXPECT_EQ(dialogs, std::vector<std::string>{"兑换码兑换失败"});
}

// A scripted server for answers heartline-server never gives: status, body and delay per test.
class ScriptedServer {
  public:
    // The handler runs on the server's threads and reads the fields a test has set. Binding comes
    // before the thread starts, so the port is known and url() is valid as soon as the constructor
    // returns.
    ScriptedServer() {
        http_.Post("/vemdo/main.php", [this](const httplib::Request& req, httplib::Response& res) {
            requests.push_back(req.body);
            if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            res.status = status;
            res.set_content(answer, "application/json");
        });
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
    }
    ~ScriptedServer() {
        // stop() makes listen_after_bind return; without it join() would wait forever, and
        // destroying a thread that was not joined ends the program.
        http_.stop();
        thread_.join();
    }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    std::atomic<int> status{200};
    // answer and requests are plain objects shared with the handler thread, unlike the atomics.
    // Set answer before sending, and read requests after waitForHttp.
    std::string answer;
    std::atomic<int> delayMs{0};
    std::vector<std::string> requests;

  private:
    httplib::Server http_;
    std::thread thread_;
    int port_ = 0;
};

// The body travels as JSON text inside the outer JSON, hence the two dump() calls: the outer
// "body" value is a string that the game has to parse again.
std::string redeemAnswer(const json& content) {
    json body{{"success", true}, {"cdkey", "ZZ1234ZZ"}, {"content", content}};
    return json{{"code", "2000"}, {"body", body.dump()}}.dump();
}

TEST_F(HttpRequestTest, AnswersThatChangeNothing) {
    ScriptedServer server;
    startGame(server.url());
    // Sets an id directly, so the scripted server does not have to answer a login.
    t.dm().data().serverId = 7;
    // A valid answer that would pay 10 jewels. The 500 and late cases reuse it, so the status or
    // the delay alone must be what gets it rejected.
    const std::string good = redeemAnswer(json::parse(R"([{"type":"jewel","num":10}])"));
    struct Case {
        const char* why;
        int status;
        std::string answer;
        int delayMs;
        const char* line;  // printed, when not null
    } cases[] = {
        {"a 500", 500, good, 0, "[HttpRequest.onRequestFinished]: 返回码错误 = 500"},
        {"not JSON", 200, "<html>busy</html>", 0,
         "[HttpRequest.onRequestFinished]:返回数据不是表!"},
        {"a JSON list", 200, "[1]", 0, "[HttpRequest.onRequestFinished]:返回数据不是表!"},
        {"body not a text", 200, R"({"code":2000,"body":{"success":true}})", 0,
         "[HttpRequest.onRequestFinished]:返回数据不是表!"},
        {"unknown code", 200, R"({"code":3000,"body":"{}"})", 0,
         "[HttpRequest.onRequestFinished]:未处理消息 = [消息]未知"},
        {"oversized", 200, redeemAnswer(json::array()) + std::string(70 * 1024, ' '), 0, nullptr},
        {"late", 200, good, 3500, nullptr},
    };
    // The late case has to stay last: its handler may still be sleeping when the game has given
    // up, and it reads answer only after waking. The oversized case is valid JSON followed by
    // 71680 spaces and carries no rewards, so the diamond total could not reveal its acceptance;
    // the recorded codes and the success line do.
    for (const auto& c : cases) {
        log.clear();
        server.status = c.status;
        server.answer = c.answer;
        server.delayMs = c.delayMs;
        const long long diamonds = t.save().getDiamondsNums();
        // The same code can be sent in every case because none of them records it; once recorded,
        // it would be refused locally.
        redeem("ZZ1234ZZ");
        ASSERT_TRUE(t.waitForHttp()) << c.why;
        EXPECT_EQ(t.save().getDiamondsNums(), diamonds) << c.why;
        EXPECT_TRUE(t.dm().data().cdkeys.empty()) << c.why;
        EXPECT_EQ(scene.refreshes, 0) << c.why;
        if (c.line) {
            EXPECT_TRUE(printed(c.line)) << c.why;
        }
        EXPECT_FALSE(printed("[HttpRequest.handCDKeyMsg]: 兑换成功")) << c.why;
    }
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(HttpRequestTest, RewardsSkipWhatIsNotAnObjectAndApplyTheRest) {
    ScriptedServer server;
    startGame(server.url());
    t.dm().data().serverId = 7;
    t.save().setSmsNums(20);
    const long long diamonds = t.save().getDiamondsNums();
    // The 3 is not an object and causes the parse error line. The gold entry is an object of a
    // type that changes neither total. The other two still apply: 10 diamonds, and 20 + 5 = 25
    // messages.
    server.answer = redeemAnswer(json::parse(
        R"([3, {"type":"jewel","num":10}, {"type":"message","num":5}, {"type":"gold","num":9}])"));
    redeem("ZZ1234ZZ");
    ASSERT_TRUE(t.waitForHttp());
    EXPECT_TRUE(printed("[解析数据错误]"));
    EXPECT_EQ(t.save().getDiamondsNums(), diamonds + 10);
    EXPECT_EQ(t.save().getSmsNums(), 25);
    // One refresh for the whole answer, not one per reward.
    EXPECT_EQ(scene.refreshes, 1);
    ASSERT_EQ(server.requests.size(), 1u);
    // What went out: the form fields and the body object with the record's id and the code.
    auto fields = httplib::Params();
    // Decodes the form text as the server would. It lives in the library's detail namespace, so an
    // upgrade of httplib may move or change it.
    httplib::detail::parse_query_text(server.requests[0], fields);
    EXPECT_EQ(fields.find("code")->second, "2000");
    json body = json::parse(fields.find("body")->second);
    EXPECT_EQ(body["id"], 7);
    EXPECT_EQ(body["extra"], json({{"cdkey", "ZZ1234ZZ"}}));
    EXPECT_EQ(body["platform"], "linux");
    EXPECT_EQ(body["imei"], "unknown");
}

// The rewards of a code are one action of the store: a refused write keeps neither.
TEST_F(HttpRequestTest, RewardsAreKeptTogetherOrNotAtAll) {
    ScriptedServer server;
    startGame(server.url());
    t.save().setSmsNums(20);
    const long long diamonds = t.save().getDiamondsNums();
    server.answer =
        redeemAnswer(json::parse(R"([{"type":"jewel","num":10}, {"type":"message","num":5}])"));
    // Switched on after setSmsNums(20), which must still be stored. Only the smsnums write is
    // refused, and the jewel reward comes first in the list, so an unchanged diamond total shows
    // that the whole action was undone.
    t.failing.failing = true;
    t.failing.onlyKey = "smsnums";
    redeem("ZZ1234ZZ");
    ASSERT_TRUE(t.waitForHttp());
    EXPECT_EQ(t.save().getDiamondsNums(), diamonds);
    EXPECT_EQ(t.save().getSmsNums(), 20);
    EXPECT_EQ(dialogs.size(), 1u) << "the player is told the save failed";
}

// An https:// server address is spoken to over TLS and its certificate is checked: a server
// whose certificate nobody signed is not believed, so its answer changes nothing.
TEST_F(HttpRequestTest, AnHttpsServerWithAnUntrustedCertificateIsNotBelieved) {
    const std::string cert = dir() + "/cert.pem", key = dir() + "/key.pem";
    auto made = test::runProgram({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048",
                                  "-nodes", "-keyout", key, "-out", cert, "-days", "1", "-subj",
                                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (made.status != 0) GTEST_SKIP() << "openssl could not make a certificate";
    httplib::SSLServer tls(cert.c_str(), key.c_str());
    std::atomic<int> answered{0};
    tls.Post("/vemdo/main.php", [&](const httplib::Request&, httplib::Response& res) {
        ++answered;
        // A complete registration answer: had it been believed, the record would hold id 42
        // instead of 0.
        json body{{"new_day", true}, {"exist", false}, {"id", 42}};
        res.set_content(json{{"code", 1000}, {"body", body.dump()}}.dump(), "application/json");
    });
    const int port = tls.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { tls.listen_after_bind(); });
    startGame("https://127.0.0.1:" + std::to_string(port));
    t.game->httpRequest().sendMessage(HttpRequest::MSG_LOGIN);
    // The result is kept and asserted after the join. A fatal check here would return while the
    // thread is still joinable, and its destructor would end the whole test program.
    const bool done = t.waitForHttp();
    tls.stop();
    serving.join();
    ASSERT_TRUE(done);
    // The handler must not run at all: the connection has to fail during the TLS handshake, before
    // any player data is sent.
    EXPECT_EQ(answered.load(), 0) << "the request went out over an unverified connection";
    EXPECT_EQ(t.dm().data().serverId, 0);
    EXPECT_FALSE(printed("[HttpRequest.handLoginMsg]: 注册成功"));
}

}  // namespace
}  // namespace hl
