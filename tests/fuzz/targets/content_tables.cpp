// The content tables: characters, scripts, gifts, achievements and the sensitive-word library
// (five JSON files of the resources, replaceable by a hot update). Whatever they hold, they load
// with console lines for what is wrong, and every lookup the game makes answers.
#include "app/items/ContentTables.h"
#include "fuzz/FuzzTarget.h"

HL_FUZZ_TARGET(content_tables) {
    using namespace hl;
    fuzz::silenceConsole();
    auto parts = fuzz::splitInput(input, 5);
    ContentTexts texts{parts[0], parts[1], parts[2], parts[3], parts[4]};
    const auto tables = ContentTables::fromTexts(texts);
    for (const auto& key : tables->characterKeys()) {
        (void)tables->character(key);
        (void)tables->script(key);
        const int lines = tables->lineCount(key);
        for (int line = 0; line <= std::min(lines, 50) + 1; ++line)
            (void)tables->scriptLine(key, line);
        (void)tables->line(key, "5");
        for (int post = 0; post <= 4; ++post)
            (void)tables->circlePostDelay(key, post);
    }
    (void)tables->character("girl1");
    (void)tables->scriptLine("boy18", 44);
    for (const auto& gift : tables->gifts())
        (void)tables->gift(gift.id);
    for (const auto& a : tables->achievements())
        (void)tables->achievement(a.id);
    (void)tables->findSensitiveWord("你好呀，今天天气真好");
}
