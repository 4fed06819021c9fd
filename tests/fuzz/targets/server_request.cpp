// The game server's reading of a message (a form body with `code` and a JSON `body`): whatever
// arrives, it is refused with a reason (answered 400, nothing stored) or served from the store,
// never a crash.
#include <cstdlib>

#include "fuzz/FuzzTarget.h"
#include "server/Protocol.h"
#include "server/SqliteServerStore.h"

HL_FUZZ_TARGET(server_request) {
    using namespace hl;
    static server::SqliteServerStore store(fuzz::scratchDir("server_request"));
    const std::string body(input);
    (void)server::parseForm(body);
    std::string error;
    if (!server::parseRequest(body, error)) {
        if (error.empty()) std::abort();
        return;
    }
    const server::Answer answer = server::serveMessage(store, body, 1797998400);
    if (answer.status != 200 && answer.status != 400) std::abort();
}
