// The real heartline-server process on 127.0.0.1, on both backends: the game's two messages,
// the admin commands, bad requests, and racing redeems from several server processes.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "support/ServerProcess.h"
#include "tests/server/ServerBackends.h"

namespace hl::test {
namespace {

using nlohmann::json;

// Both values are percent-encoded, since the JSON in `body` may hold characters such as & or =
// that would otherwise split the form.
std::string form(const std::string& code, const std::string& body) {
    return "code=" + httplib::detail::encode_query_param(code) +
           "&body=" + httplib::detail::encode_query_param(body);
}

// An id of 0 asks for a new player; a positive one names a player registered before.
json bodyJson(long long id) {
    return {{"platform", "linux"},
            {"version", "1.0"},
            {"channel", "linux_desktop"},
            {"imei", "unknown"},
            {"id", id}};
}
std::string bodyFor(long long id) {
    return bodyJson(id).dump();
}

struct Reply {
    int status = 0;
    json body;  // the answer's `body`, decoded a second time
};

// Sends one form and unwraps the answer. The server's JSON carries its `body` as a string that is
// JSON again, hence the two parses. Without a response the status stays 0, so a check for 200 or
// 400 fails as it should.
Reply post(int port, const std::string& formText) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(5, 0);
    auto res = client.Post("/vemdo/main.php", formText, "application/x-www-form-urlencoded");
    if (!res) return {};
    Reply reply{res->status, nullptr};
    // With exceptions off, broken JSON gives a discarded value that is not an object, and `body`
    // of the reply stays null. A missing "body" key reads as null here and is skipped too.
    json outer = json::parse(res->body, nullptr, false);
    if (res->status == 200 && outer.is_object() && outer["body"].is_string())
        reply.body = json::parse(outer["body"].get<std::string>(), nullptr, false);
    return reply;
}

Reply login(int port, long long id) {
    return post(port, form("1000", bodyFor(id)));
}
// The same message as a login, plus the code nested under extra.cdkey, and sent as message 2000.
Reply redeem(int port, long long id, const std::string& code) {
    json body = bodyJson(id);
    body["extra"] = {{"cdkey", code}};
    return post(port, form("2000", body.dump()));
}

// A newline at the end of the text adds no empty entry, so the size is the number of printed
// lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class ServerProtocolTest : public ServerBackendTest {
  protected:
    // Runs the server binary as a one-off command on the same store the test's server uses, and
    // returns the codes it prints, one per line. A failed run is recorded but does not stop the
    // test, because ASSERT_* cannot be used in a function that returns a value.
    std::vector<std::string> mint(const std::string& batch, int count, int jewel, int message) {
        std::vector<std::string> args{serverBinary(), "mint-codes"};
        for (const auto& a : storeArgs())
            args.push_back(a);
        args.insert(args.end(), {"--batch", batch, "--count", std::to_string(count), "--jewel",
                                 std::to_string(jewel), "--message", std::to_string(message)});
        RunResult r = runProgram(args);
        EXPECT_EQ(r.status, 0);
        return lines(r.out);
    }
};

TEST_P(ServerProtocolTest, LoginRegistersOnceThenKnowsThePlayer) {
    ServerProcess server(storeArgs());
    ASSERT_TRUE(server.running());
    Reply first = login(server.port(), 0);
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.body["exist"], false);
    EXPECT_EQ(first.body["new_day"], true);
    const long long id = first.body["id"].get<long long>();
    EXPECT_GT(id, 0);
    Reply again = login(server.port(), id);
    EXPECT_EQ(again.body["exist"], true);
    EXPECT_EQ(again.body["new_day"], false);
    EXPECT_EQ(again.body["id"], id);
    EXPECT_NE(login(server.port(), 0).body["id"], id) << "every new player gets a new id";
    // The code of the answer is the message's code.
    httplib::Client client("127.0.0.1", server.port());
    // Posted by hand because login() keeps only the inner body and drops the outer `code`.
    auto raw = client.Post("/vemdo/main.php", form("1000", bodyFor(id)),
                           "application/x-www-form-urlencoded");
    ASSERT_TRUE(raw);
    EXPECT_EQ(json::parse(raw->body)["code"], 1000);
}

TEST_P(ServerProtocolTest, MintedCodesPayOncePerCodeAndBatch) {
    // Minted by a separate process before the server starts, so the codes can reach the server
    // only through the shared store.
    std::vector<std::string> codes = mint("HL26", 3, 10, 5);
    ASSERT_EQ(codes.size(), 3u);
    for (const auto& c : codes) {
        // The batch name is split around the code: for "HL26" the code starts with HL and ends
        // with 26.
        EXPECT_EQ(c.substr(0, 2), "HL");
        EXPECT_EQ(c.substr(c.size() - 2), "26");
    }
    ServerProcess server(storeArgs());
    const long long a = login(server.port(), 0).body["id"].get<long long>();
    const long long b = login(server.port(), 0).body["id"].get<long long>();

    Reply paid = redeem(server.port(), a, codes[0]);
    ASSERT_EQ(paid.status, 200);
    EXPECT_EQ(paid.body["success"], true);
    EXPECT_EQ(paid.body["cdkey"], codes[0]);
    EXPECT_EQ(paid.body["content"], json::parse(R"([{"type":"jewel","num":10},
                                                     {"type":"message","num":5}])"));
    // Run in this order after player a was paid for codes[0]. A refusal is a normal answer with
    // status 200, success false and no content, unlike the malformed requests that get 400.
    struct Case {
        long long player;
        std::string code;
        const char* why;
    } refused[] = {
        {a, codes[0], "paid already"},
        {b, codes[0], "paid to another player"},
        {a, codes[1], "a second code of the same batch"},
        {a, "HLNOSUCHCODE26", "unknown code"},
        {0, codes[2], "unregistered player"},
        {a, "", "empty code"},
        {a, "HL' OR 1=1 --26", "not a code"},
    };
    for (const auto& c : refused) {
        Reply r = redeem(server.port(), c.player, c.code);
        EXPECT_EQ(r.status, 200) << c.why;
        EXPECT_EQ(r.body["success"], false) << c.why;
        EXPECT_FALSE(r.body.contains("content")) << c.why;
    }
    // The refusal of codes[1] to player a did not use the code up, so b can still redeem it.
    EXPECT_EQ(redeem(server.port(), b, codes[1]).body["success"], true);

    std::vector<std::string> args{serverBinary(), "redemptions"};
    for (const auto& s : storeArgs())
        args.push_back(s);
    RunResult listed = runProgram(args);
    auto rows = lines(listed.out);
    // Only the two payments are listed, codes[0] to a and codes[1] to b; the refused attempts
    // leave no row. The code is the first column, up to the tab.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].substr(0, rows[0].find('\t')), codes[0]);
}

TEST_P(ServerProtocolTest, BadRequestsAnswer400AndStoreNothing) {
    // The limit lies below the 8192 characters of `huge` and well above the other bodies, so only
    // that case exceeds it.
    ServerProcess server(storeArgs(), {"--max-body", "4096"});
    const std::string good = bodyFor(0);
    const std::string huge(8192, 'x');
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no form at all", "hello"},
        {"no body field", "code=1000"},
        {"no code field", "body=" + httplib::detail::encode_query_param(good)},
        {"code not a number", form("abc", good)},
        {"code with trailing text", form("1000x", good)},
        {"code out of range", form("99999999999999999999", good)},
        {"unknown code", form("3000", good)},
        {"broken escape", "code=1000&body=%7"},
        {"body not JSON", form("1000", "{not json")},
        {"body an array", form("1000", "[1,2]")},
        {"id a text", form("1000", R"({"platform":"linux","version":"1","imei":"u","id":"7"})")},
        {"id negative", form("1000", R"({"platform":"linux","version":"1","imei":"u","id":-1})")},
        {"id fractional",
         form("1000", R"({"platform":"linux","version":"1","imei":"u","id":1.5})")},
        {"id missing", form("1000", R"({"platform":"linux","version":"1","imei":"u"})")},
        {"platform a number", form("1000", R"({"platform":1,"version":"1","imei":"u","id":0})")},
        {"redeem without extra", form("2000", good)},
        {"cdkey a number",
         form("2000", R"({"platform":"l","version":"1","imei":"u","id":1,"extra":{"cdkey":5}})")},
        {"huge body", form("1000", huge)},
    };
    for (const auto& [why, text] : cases)
        EXPECT_EQ(post(server.port(), text).status, 400) << why;
    // Nothing was registered by any of them: the first real login gets the first id.
    EXPECT_EQ(login(server.port(), 0).body["id"], 1);
    httplib::Client client("127.0.0.1", server.port());
    auto other = client.Get("/vemdo/main.php");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
}

TEST_P(ServerProtocolTest, RacingRedeemsOnSeveralProcessesPayOnce) {
    // One code in each of ten batches (a player holds one code of a batch at most).
    std::vector<std::string> codes;
    // The batches are named R001, R101 and so on to R901. If minting printed nothing, at(0) throws
    // and ends the test here.
    for (int i = 0; i < 10; ++i)
        codes.push_back(mint("R" + std::to_string(i) + "01", 1, 1, 0).at(0));
    std::vector<std::unique_ptr<ServerProcess>> servers;
    // Three processes share one store, so the single payment has to be guaranteed by the store and
    // not by a lock inside one process. The rate limit must stay out of the way, as any status but
    // 200 counts as a failure below.
    for (int i = 0; i < 3; ++i)
        servers.push_back(
            std::make_unique<ServerProcess>(storeArgs(), std::vector<std::string>{"--rate", "0"}));
    for (const auto& s : servers)
        ASSERT_TRUE(s->running());
    std::vector<long long> players;
    for (int i = 0; i < 6; ++i)
        players.push_back(login(servers[0]->port(), 0).body["id"].get<long long>());
    for (const auto& code : codes) {
        std::atomic<int> paid{0};
        std::atomic<int> failed{0};
        std::vector<std::thread> threads;
        // Even t use players[0] and odd t use players[t / 2], so t = 1 is players[0] again and t =
        // 11 is players[5]. Player 0 thus sends seven of the twelve requests and the other five
        // players one each, while t % 3 gives each process four.
        for (int t = 0; t < 12; ++t) {
            // Every other request is the same player again; all three processes take part.
            const long long player = players[t % 2 == 0 ? 0 : static_cast<std::size_t>(t / 2)];
            const int port = servers[static_cast<std::size_t>(t) % servers.size()]->port();
            // player and port are copied because they end with the loop step, while the thread may
            // still be running. The counters and the code outlive the threads, which are joined
            // before this round ends.
            threads.emplace_back([&, player, port] {
                Reply r = redeem(port, player, code);
                if (r.status != 200) ++failed;
                // The body is null when the answer could not be decoded, so its type is checked
                // before the key is read.
                if (r.body.is_object() && r.body["success"] == true) ++paid;
            });
        }
        for (auto& t : threads)
            t.join();
        // Losing the race is still a 200 answer with success false, so a busy or locked database
        // that surfaces as an error shows up here and not as a lost payment.
        EXPECT_EQ(failed.load(), 0);
        EXPECT_EQ(paid.load(), 1) << code;
    }
}

// Players connecting in a crowd (a game's evening start) are all queued and answered: none of
// their first requests is dropped at the door.
TEST_P(ServerProtocolTest, ACrowdConnectingAtOnceIsAllAnswered) {
    ServerProcess server(storeArgs(), {"--rate", "0", "--quiet"});
    ASSERT_TRUE(server.running());
    constexpr int kCrowd = 300;
    std::atomic<bool> go{false};
    std::atomic<int> answered{0};
    std::vector<std::thread> crowd;
    for (int i = 0; i < kCrowd; ++i) {
        crowd.emplace_back([&] {
            // Each thread waits here until all 300 exist; otherwise the first ones would be done
            // before the last had started, and there would be no crowd.
            while (!go.load())
                std::this_thread::yield();
            if (login(server.port(), 0).status == 200) ++answered;
        });
    }
    go = true;
    for (auto& t : crowd)
        t.join();
    EXPECT_EQ(answered.load(), kCrowd);
}

// Thirty logins go out one after another against a rate of 5, and at least half must get 429. The
// bound is loose because the number let through may vary with how long the loop takes.
TEST_P(ServerProtocolTest, AFloodFromOneAddressIsRefused) {
    ServerProcess server(storeArgs(), {"--rate", "5"});
    int refused = 0;
    for (int i = 0; i < 30; ++i)
        if (login(server.port(), 0).status == 429) ++refused;
    EXPECT_GE(refused, 15);
}

// Each TEST_P above runs once per value. The fixture compares the value with "postgres" to choose
// the store, and the PostgreSQL runs are skipped where no server can be started.
INSTANTIATE_TEST_SUITE_P(Backends, ServerProtocolTest, ::testing::Values("sqlite", "postgres"),
                         test::backendName);

}  // namespace
}  // namespace hl::test
