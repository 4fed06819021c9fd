/*
 * Sends login and redeem-code messages to the game server and applies the answers to the saved
 * game. A message goes from sendMessage through the local checks to post, which starts the
 * transfer and a per-frame poll. The result comes back through onRequestFinished, which unwraps
 * two layers of JSON and hands the inner object to the handler for its code. An answer is matched
 * by its own code, not by the request that caused it, so handlers rely only on what the body
 * holds.
 */
#include "app/network/HttpRequest.h"

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/GameData.h"
#include "app/MyApp.h"
#include "app/SceneCallbacks.h"
#include "app/utils/SaveStore.h"
#include "engine/core/Scheduler.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

using nlohmann::json;

std::string firstTwo(const std::string& code) {
    return code.substr(0, 2);
}
// A code shorter than two characters is returned whole, since size() - 2 would wrap around in
// unsigned arithmetic.
std::string lastTwo(const std::string& code) {
    return code.size() < 2 ? code : code.substr(code.size() - 2);
}

// The answer's `code`: a whole number or its decimal text; MSG_UNKNOW otherwise.
int answerCode(const json& answer) {
    auto it = answer.find("code");
    if (it == answer.end()) return HttpRequest::MSG_UNKNOW;
    if (it->is_number_integer()) {
        auto v = it->get<long long>();
        return v >= 0 && v <= 100000 ? static_cast<int>(v) : HttpRequest::MSG_UNKNOW;
    }
    if (it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
        // At most six digits pass, so std::stoi below can neither overflow nor throw; "001000"
        // reads as 1000.
        if (text.empty() || text.size() > 6 ||
            text.find_first_not_of("0123456789") != std::string::npos)
            return HttpRequest::MSG_UNKNOW;
        return std::stoi(text);
    }
    return HttpRequest::MSG_UNKNOW;
}

bool isTrue(const json& body, const char* key) {
    auto it = body.find(key);
    return it != body.end() && it->is_boolean() && it->get<bool>();
}

// A reward amount: a whole number of 0 or more.
std::optional<long long> amountOf(const json& item) {
    auto it = item.find("num");
    if (it == item.end() || !it->is_number_integer()) return std::nullopt;
    long long n = it->get<long long>();
    // More than 1000000 is refused as well, and the caller then skips that item instead of capping
    // it.
    if (n < 0 || n > 1000000) return std::nullopt;
    return n;
}

}  // namespace

HttpRequest::HttpRequest(GameContext& game, HttpClient* client) : game_(game), client_(client) {}

// Cancels the frame timer, whose lambda holds this object, and takes requests still counted in
// jobs_ off the global count.
HttpRequest::~HttpRequest() {
    game_.scheduler().cancelAll(this);
    game_.globals().backgroundJobs -= jobs_;
}

const char* HttpRequest::labelOf(int code) {
    switch (code) {
        case MSG_LOGIN:
            return "[消息]登陆";
        case MSG_CDKEY:
            return "[消息]兑换码";
        default:
            return "[消息]未知";
    }
}

std::string HttpRequest::endpointFor(const std::string& serverUrl) {
    std::string base = serverUrl;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/vemdo/main.php";
}

json HttpRequest::bodyObject() const {
    const GlobalState& g = game_.globals();
    json body{{"platform", platformName(game_.platform())}, {"version", g.g_version}};
    // The channel is left out when empty; the other fields are sent regardless, including the id
    // that handLoginMsg stores.
    if (!g.g_channel.empty()) body["channel"] = g.g_channel;
    body["imei"] = g.g_imei;
    body["id"] = game_.app().dm().data().serverId;
    return body;
}

// Codes count as one batch when their first two and last two characters agree: with "AB123XY"
// stored, "AB999XY" is refused while "AB123XZ" passes.
bool HttpRequest::sameBatchRedeemed(const std::string& cdkey) const {
    for (const auto& done : game_.app().dm().data().cdkeys) {
        if (firstTwo(done) == firstTwo(cdkey) && lastTwo(done) == lastTwo(cdkey)) return true;
    }
    return false;
}

// Login ignores params. A redeem code is checked here before any traffic, and each refusal returns
// without calling post; only the batch refusal also shows the player a dialog.
void HttpRequest::sendMessage(int code, const json& params) {
    json body = bodyObject();
    if (code == MSG_CDKEY) {
        if (!params.is_object() || !params.contains("cdkey") || !params["cdkey"].is_string()) {
            logRaw("[HttpRequest.MSG_CDKEY]:参数错误");
            return;
        }
        if (sameBatchRedeemed(params["cdkey"].get<std::string>())) {
            logRaw("[checkCDKey]:同一渠道的同一批次不能领取两次");
            showDialog("同一渠道的同一批次不能领取两次");
            return;
        }
        body["extra"] = params;
    } else if (code != MSG_LOGIN) {
        logRaw("[HttpRequest.sendMessage]: 未知消息码");
        return;
    }
    post(code, body);
}

void HttpRequest::post(int code, const json& body) {
    if (!client_) return;
    const std::string url = endpointFor(game_.settings().text("server_url"));
    // Both counters rise before the client gets the request and fall together in the callback, so
    // they stay balanced even if it completes at once.
    ++jobs_;
    ++game_.globals().backgroundJobs;
    client_->postForm(url, {{"code", std::to_string(code)}, {"body", body.dump()}}, kTimeoutSeconds,
                      kMaxAnswerBytes, [this](const HttpResult& result) {
                          --jobs_;
                          --game_.globals().backgroundJobs;
                          onRequestFinished(result);
                      });
    watchTransfers();
}

// The client is moved on by a per-frame timer while requests are in flight, so the loop never
// waits for the network.
void HttpRequest::watchTransfers() {
    if (polling_) return;
    polling_ = true;
    game_.scheduler().everyFrame(this, [this](double) {
        client_->poll();
        // Checked after poll(), so a request started from a callback during the poll keeps the
        // timer alive. Clearing polling_ lets the next post register a new timer.
        if (client_->inFlight() == 0 && polling_) {
            polling_ = false;
            game_.scheduler().cancelAll(this);
        }
    });
}

void HttpRequest::onRequestFinished(const HttpResult& result) {
    if (!result.completed) return;  // network error or time-out: dropped silently
    if (result.status != 200) {
        logRaw("[HttpRequest.onRequestFinished]: 返回码错误 = " + std::to_string(result.status));
        return;
    }
    logRaw("response = " + result.body);
    // With exceptions switched off, bad JSON gives a discarded value, which fails the is_object
    // test below like any non-object.
    json answer = json::parse(result.body, nullptr, false);
    if (!answer.is_object()) {
        logRaw("[HttpRequest.onRequestFinished]:返回数据不是表!");
        return;
    }
    const int code = answerCode(answer);
    if (code != MSG_LOGIN && code != MSG_CDKEY) {
        logRaw(std::string("[HttpRequest.onRequestFinished]:未处理消息 = ") + labelOf(code));
        return;
    }
    // `body` is a JSON text of its own, decoded a second time.
    auto text = answer.find("body");
    json body = text != answer.end() && text->is_string()
                    ? json::parse(text->get<std::string>(), nullptr, false)
                    : json();
    if (!body.is_object()) {
        logRaw("[HttpRequest.onRequestFinished]:返回数据不是表!");
        return;
    }
    if (code == MSG_LOGIN)
        handLoginMsg(body);
    else
        handCDKeyMsg(body);
}

void HttpRequest::handLoginMsg(const json& body) {
    logRaw("[HttpRequest.handLoginMsg]:=============");
    if (isTrue(body, "new_day")) logRaw("[HttpRequest.handLoginMsg]: 隔天登陆");
    // A known account ends here, so the stored id is replaced only when `exist` is not true and
    // the answer carries a positive id.
    if (isTrue(body, "exist")) {
        logRaw("[HttpRequest.handLoginMsg]: 登陆成功");
        return;
    }
    auto id = body.find("id");
    if (id == body.end() || !id->is_number_integer() || id->get<long long>() <= 0) {
        logRaw("[HttpRequest.handLoginMsg]: 注册失败, id 无效");
        return;
    }
    logRaw("[HttpRequest.handLoginMsg]: 注册成功");
    DataManager& dm = game_.app().dm();
    dm.data().serverId = id->get<long long>();
    dm.saveData();
}

void HttpRequest::handCDKeyMsg(const json& body) {
    logRaw("[HttpRequest.handCDKeyMsg]:=============");
    if (!isTrue(body, "success")) {
        logRaw("[HttpRequest.handCDKeyMsg]: 兑换失败");
        showDialog("兑换码兑换失败");
        return;
    }
    auto cdkey = body.find("cdkey");
    if (cdkey == body.end() || !cdkey->is_string()) {
        logRaw("[解析数据错误]");
        return;
    }
    logRaw("[HttpRequest.handCDKeyMsg]: 兑换成功");
    {
        // One action: the code noted as redeemed (its batch is refused locally from then on) and
        // its rewards are kept together.
        SaveStore::Transaction action(game_.save());
        DataManager& dm = game_.app().dm();
        // The key stored is the one echoed in the answer, and sameBatchRedeemed compares later
        // codes against this list.
        dm.data().cdkeys.push_back(cdkey->get<std::string>());
        dm.saveData();
        // A missing or non-array content still leaves the code noted as redeemed, just without
        // rewards.
        auto content = body.find("content");
        if (content != body.end() && content->is_array()) applyRewards(*content);
    }
    game_.runningScene().relaodSmsAndDiaUI();
}

void HttpRequest::applyRewards(const json& content) {
    SaveStore& save = game_.save();
    SaveStore::Transaction action(save);  // the code's rewards are kept together or not at all
    // A bad item is skipped and the rest still count: a jewel item with num 5 adds 5 diamonds even
    // if the one before it lacks num. Other type strings are passed over without a log line.
    for (const auto& item : content) {
        if (!item.is_object()) {
            logRaw("[解析数据错误]");
            continue;
        }
        auto type = item.find("type");
        if (type == item.end() || !type->is_string()) continue;
        auto amount = amountOf(item);
        if (*type == "jewel" || *type == "message") {
            if (!amount) {
                logRaw("[解析数据错误]");
                continue;
            }
            if (*type == "jewel")
                save.addDiamondsNums(*amount);
            else
                save.setSmsNums(save.getSmsNums() + *amount);  // may go above 50
        }
    }
}

}  // namespace hl
