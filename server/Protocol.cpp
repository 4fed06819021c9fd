/*
 * Turns the text of a request into a checked message and the store's result back into JSON.
 * serveMessage drives it: parseRequest splits the form with parseForm, reads the JSON object held
 * in its body field and checks each value, and only a request that passes reaches the store. Apart
 * from store errors, which pass through as exceptions, every outcome becomes an Answer. Nothing
 * here keeps state between calls.
 */
#include "server/Protocol.h"

#include <charconv>
#include <ctime>
#include <nlohmann/json.hpp>

#include "server/Codes.h"

namespace hl::server {
namespace {

using nlohmann::json;

// Returns -1 for a character that is no hex digit, which urlDecode relies on to detect a broken
// escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> urlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" is refused here, while "%4A" gives 4 * 16
            // + 10 = 74, the letter J.
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = hexValue(text[i + 1]);
            int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// A text field of the body: absent is "" when optional; any other type is an error.
bool readText(const json& body, const char* key, bool required, std::string& out,
              std::string& error) {
    auto it = body.find(key);
    // An absent optional field leaves `out` untouched, so it keeps the empty default of
    // ClientRequest.
    if (it == body.end()) {
        if (required) error = std::string("missing ") + key;
        return !required;
    }
    if (!it->is_string()) {
        error = std::string(key) + " is not a text";
        return false;
    }
    out = it->get<std::string>();
    // The limit counts bytes, not characters, so text outside ASCII reaches it sooner.
    if (out.size() > 256) {
        error = std::string(key) + " is too long";
        return false;
    }
    return true;
}

// The inner object is dumped to text first, so `body` travels as a JSON string that the client has
// to parse a second time.
std::string answerText(int code, const json& body) {
    return json{{"code", code}, {"body", body.dump()}}.dump();
}

json contentJson(const std::vector<Reward>& rewards) {
    // Starting from an explicit array makes an empty reward list come out as [] instead of null.
    json list = json::array();
    for (const auto& r : rewards)
        list.push_back({{"type", r.type}, {"num", r.num}});
    return list;
}

}  // namespace

std::optional<std::map<std::string, std::string>> parseForm(const std::string& text) {
    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    // Runs once more when start equals the size, which covers empty text and a trailing '&'; the
    // empty pair is then skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        std::string_view pair(text.data() + start, end - start);
        if (!pair.empty()) {
            std::size_t eq = pair.find('=');
            // Splitting comes before decoding, so an escaped %26 or %3D stays part of the data.
            // Without '=', eq is npos, the whole pair is the key and the value is empty.
            auto key = urlDecode(pair.substr(0, eq));
            auto value =
                urlDecode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
            if (!key || !value) return std::nullopt;
            // emplace keeps the first value when a key is repeated.
            fields.emplace(std::move(*key), std::move(*value));
        }
        start = end + 1;
    }
    return fields;
}

std::optional<ClientRequest> parseRequest(const std::string& formBody, std::string& error) {
    auto form = parseForm(formBody);
    if (!form) {
        error = "broken form encoding";
        return std::nullopt;
    }
    auto code = form->find("code");
    auto body = form->find("body");
    if (code == form->end() || body == form->end()) {
        error = "missing code or body";
        return std::nullopt;
    }
    ClientRequest request;
    const std::string& codeText = code->second;
    auto [end, ec] =
        std::from_chars(codeText.data(), codeText.data() + codeText.size(), request.code);
    // The whole text must be consumed: "1000x" stops early and is refused, as is a number that
    // does not fit an int.
    if (ec != std::errc() || end != codeText.data() + codeText.size() || codeText.empty()) {
        error = "code is not a number";
        return std::nullopt;
    }
    if (request.code != kMsgLogin && request.code != kMsgCdkey) {
        error = "unknown message code";
        return std::nullopt;
    }
    // With exceptions turned off, malformed JSON yields a discarded value, which is_object()
    // rejects like any other non-object.
    json parsed = json::parse(body->second, nullptr, false);
    if (!parsed.is_object()) {
        error = "body is not a JSON object";
        return std::nullopt;
    }
    if (!readText(parsed, "platform", true, request.info.platform, error) ||
        !readText(parsed, "version", true, request.info.version, error) ||
        !readText(parsed, "channel", false, request.info.channel, error) ||
        !readText(parsed, "imei", true, request.info.imei, error))
        return std::nullopt;
    auto id = parsed.find("id");
    // An unsigned number above the int64 range turns negative in the conversion, so the check for
    // less than 0 refuses it too.
    if (id == parsed.end() || !id->is_number_integer() || id->get<std::int64_t>() < 0) {
        error = "id is not a whole number of 0 or more";
        return std::nullopt;
    }
    request.id = id->get<std::int64_t>();
    if (request.code == kMsgCdkey) {
        auto extra = parsed.find("extra");
        if (extra == parsed.end() || !extra->is_object()) {
            error = "extra is not an object";
            return std::nullopt;
        }
        if (!readText(*extra, "cdkey", true, request.cdkey, error)) return std::nullopt;
    }
    return request;
}

Answer serveMessage(ServerStore& store, const std::string& formBody, std::int64_t now) {
    std::string error;
    auto request = parseRequest(formBody, error);
    if (!request) return {400, json{{"error", error}}.dump()};
    if (request->code == kMsgLogin) {
        LoginResult r = store.login(request->id, request->info, utcDate(now));
        return {200,
                answerText(kMsgLogin, {{"new_day", r.newDay}, {"exist", r.exist}, {"id", r.id}})};
    }
    // A code that fails plausibleCode keeps this initial status and costs no database access.
    // Every refusal is answered 200 with success false; the reason is not passed on.
    RedeemResult r{RedeemStatus::UnknownCode, {}};
    if (plausibleCode(request->cdkey)) r = store.redeem(request->id, request->cdkey, now);
    json body{{"success", r.status == RedeemStatus::Paid}, {"cdkey", request->cdkey}};
    if (r.status == RedeemStatus::Paid) body["content"] = contentJson(r.content);
    return {200, answerText(kMsgCdkey, body)};
}

// The stores compare this text for equality to detect a new day, so its format must stay fixed.
// For example, 86400 gives "1970-01-02".
std::string utcDate(std::int64_t epoch) {
    std::time_t t = static_cast<std::time_t>(epoch);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[16];
    std::strftime(text, sizeof(text), "%Y-%m-%d", &tm);
    return text;
}

// Amounts of 5 and 0 give a single "jewel" entry; two zeros give an empty list, which still counts
// as paid.
std::vector<Reward> rewardsOf(std::int64_t jewel, std::int64_t message) {
    std::vector<Reward> rewards;
    if (jewel != 0) rewards.push_back({"jewel", jewel});
    if (message != 0) rewards.push_back({"message", message});
    return rewards;
}

}  // namespace hl::server
