#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "server/ServerStore.h"

namespace hl::server {

inline constexpr int kMsgLogin = 1000;
inline constexpr int kMsgCdkey = 2000;

// One message of the game: the form fields `code` and `body` (a JSON object) decoded and checked.
struct ClientRequest {
    int code = 0;
    PlayerInfo info;
    std::int64_t id = 0;
    std::string cdkey;  // redeem only
};

// Decodes an "application/x-www-form-urlencoded" text; nullopt when a %-escape is broken.
[[nodiscard]] std::optional<std::map<std::string, std::string>> parseForm(const std::string& text);

// Reads and checks one message. On failure returns nullopt and says why in `error` (the request
// is then answered 400 and nothing is stored).
[[nodiscard]] std::optional<ClientRequest> parseRequest(const std::string& formBody,
                                                        std::string& error);

// An HTTP answer: status and JSON text.
struct Answer {
    int status = 200;
    std::string body;
};

// Serves one message body with the store: login or redeem, answered as the game expects
// ({"code": n, "body": "<JSON text>"}), 400 for a bad message. `now` in epoch seconds.
// Throws StoreError when the database fails.
[[nodiscard]] Answer serveMessage(ServerStore& store, const std::string& formBody,
                                  std::int64_t now);

// The UTC calendar date "YYYY-MM-DD" of an epoch time.
[[nodiscard]] std::string utcDate(std::int64_t epoch);

}  // namespace hl::server
