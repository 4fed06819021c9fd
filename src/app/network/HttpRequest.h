#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/http/HttpClient.h"

namespace hl {

class GameContext;

// The game's conversation with its own game server: the login at every start and the redeem
// code of the profile panel, each one form POST of `code` and `body` to "/vemdo/main.php" on the
// setting `server_url`. Answers are handled whenever they arrive, by their own `code`; a
// failed, timed-out, non-200, oversized or malformed answer changes nothing. One instance per
// game, owned by the game context; requests in flight die with it.
class HttpRequest {
  public:
    static constexpr int MSG_LOGIN = 1000;
    static constexpr int MSG_CDKEY = 2000;
    static constexpr int MSG_UNKNOW = 0;
    static constexpr double kTimeoutSeconds = 3;
    static constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

    // `client` may be null (nothing is ever sent).
    HttpRequest(GameContext& game, HttpClient* client);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Builds and sends one message: nothing for the login, {"cdkey": text} for the redeem code
    // (checked first against the batches already redeemed).
    void sendMessage(int code, const nlohmann::json& params = nullptr);

    // Handles one answer (called on the loop when the request ended).
    void onRequestFinished(const HttpResult& result);
    void handLoginMsg(const nlohmann::json& body);
    void handCDKeyMsg(const nlohmann::json& body);

    // The log label of a message code ("[消息]登陆", "[消息]兑换码", "[消息]未知").
    [[nodiscard]] static const char* labelOf(int code);
    // The endpoint for a `server_url` setting: the URL without a trailing "/" plus the path.
    [[nodiscard]] static std::string endpointFor(const std::string& serverUrl);

  private:
    [[nodiscard]] nlohmann::json bodyObject() const;
    [[nodiscard]] bool sameBatchRedeemed(const std::string& cdkey) const;
    void post(int code, const nlohmann::json& body);
    void applyRewards(const nlohmann::json& content);
    void watchTransfers();

    GameContext& game_;
    HttpClient* client_;
    int jobs_ = 0;  // our requests counted in the globals' background jobs
    bool polling_ = false;
};

}  // namespace hl
