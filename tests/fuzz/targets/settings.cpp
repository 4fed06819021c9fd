// The settings files: the packaged "settings.json" and the player's own beside the save, merged
// key by key. Whatever the two texts hold, they are read, merged and every value the game takes
// from them is taken without a crash.
#include "platform/settings/Settings.h"
#include "app/Random.h"
#include "app/network/HttpRequest.h"
#include "fuzz/FuzzTarget.h"
#include "update/PackageDownloader.h"

HL_FUZZ_TARGET(settings) {
    using namespace hl;
    fuzz::silenceConsole();
    const auto texts = fuzz::splitInput(input, 2);
    Settings settings;
    for (const auto& text : texts)
        if (auto object = Settings::parseObject(text, "settings.json")) settings.merge(*object);
    for (const char* key : {"server_url", "update_server_host", "analytics_app_key", "rating_link",
                            "service_phone", "integrity_key", "renderer"})
        (void)settings.text(key);
    (void)HttpRequest::endpointFor(settings.text("server_url"));
    (void)settings.flag("hot_update");
    (void)settings.flag("simulated_video");
    (void)settings.number("simulated_video_seconds", 5);
    (void)randomForSeedSetting(settings.number("random_seed", 0))(1, 10);
    (void)PackageDownloader::Config::fromSettings(settings);
    for (const char* name : {"review_version", "sp_switch", "rate", "cdkey"})
        (void)settings.onlineParam(name);
}
