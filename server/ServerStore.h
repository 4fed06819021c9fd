#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace hl::server {

// One reward of a redeem code: "jewel" (diamonds) or "message" (SMS) with its amount.
struct Reward {
    std::string type;
    std::int64_t num = 0;
};

// What a client reports about itself at login; kept with the player for support questions.
struct PlayerInfo {
    std::string platform;
    std::string version;
    std::string channel;
    std::string imei;
};

struct LoginResult {
    bool exist = false;   // a known player logged in (false: registered just now)
    std::int64_t id = 0;  // the player's id (new or known)
    bool newDay = false;  // the first login of this calendar day (UTC)
};

enum class RedeemStatus { Paid, UnknownPlayer, UnknownCode, Expired, AlreadyUsed, BatchTaken };

struct RedeemResult {
    RedeemStatus status = RedeemStatus::UnknownCode;
    std::vector<Reward> content;  // filled only when Paid
};

// A batch of codes being minted: what each code pays and until when (0 = never expires).
struct CodeTerms {
    std::string batch;  // first two + last two characters of every code of the batch
    std::int64_t jewel = 0;
    std::int64_t message = 0;
    std::int64_t expiresAt = 0;  // seconds since the epoch
};

struct Redemption {
    std::string code;
    std::int64_t playerId = 0;
    std::int64_t at = 0;
};

// A failure of the database itself (connection lost, disk full): the request answers 500.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The game server's storage. Every operation is one transaction and safe to call from many
// threads at once; with PostgreSQL also from many processes on one database.
class ServerStore {
  public:
    virtual ~ServerStore() = default;

    // Logs a player in. `id` 0, or an id this server never gave out, registers a new player with
    // a fresh id (ids are never reused). `today` is the "YYYY-MM-DD" date of the request.
    virtual LoginResult login(std::int64_t id, const PlayerInfo& info,
                              const std::string& today) = 0;

    // Pays code `code` to player `playerId` at time `now`, at most once ever per code and at
    // most one code of a batch per player, however many requests race for it.
    virtual RedeemResult redeem(std::int64_t playerId, const std::string& code,
                                std::int64_t now) = 0;

    // Stores a new code; false when that code exists already (the caller draws another).
    virtual bool addCode(const std::string& code, const CodeTerms& terms) = 0;

    // Codes paid so far, oldest first; only those of `batch` unless it is empty.
    virtual std::vector<Redemption> redemptions(const std::string& batch) = 0;
};

// The rewards a code of these terms pays, in the answer's order (zero amounts left out).
std::vector<Reward> rewardsOf(std::int64_t jewel, std::int64_t message);

}  // namespace hl::server
