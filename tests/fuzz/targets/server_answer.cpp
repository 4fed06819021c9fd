// The game server's answers as the game reads them (login and redeem code): whatever arrives, the
// answer is acted on or dropped with a console line, and the player's record and balances stay
// sane: no negative diamonds or SMS, no negative server id.
#include <cstdlib>

#include "app/network/HttpRequest.h"
#include "fuzz/FuzzTarget.h"
#include "support/TestGame.h"

HL_FUZZ_TARGET(server_answer) {
    using namespace hl;
    fuzz::silenceConsole();
    static test::TestGame t;
    if (!t.game) t.start();
    t.kv.set("diamondsnums", "20");
    t.kv.set("smsnums", "10");
    t.dm().data().cdkeys.clear();
    t.game->httpRequest().onRequestFinished({true, 200, std::string(input)});
    if (t.dm().data().serverId < 0 || t.save().getDiamondsNums() < 0 || t.save().getSmsNums() < 0)
        std::abort();
}
