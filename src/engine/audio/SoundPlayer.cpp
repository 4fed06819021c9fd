/*
 * Turns resource paths into full ones and hands them to the audio device, which supplies the
 * effect ids.
 */
#include "engine/audio/SoundPlayer.h"

#include "platform/fs/FileUtils.h"
#include "platform/log/Log.h"

namespace hl {

int SoundPlayer::playEffect(const std::string& path, bool loop) {
    auto full = files_.fullPathFor(path);
    if (!full) {
        logLine("Sound", "playEffect", "没有这个声音文件: " + path);
        return 0;
    }
    return device_.playEffect(*full, loop);
}

void SoundPlayer::stopEffect(int id) {
    // Lets callers pass back playEffect's 0 without a check.
    if (id > 0) device_.stopEffect(id);
}

void SoundPlayer::stopAllEffects() {
    device_.stopAllEffects();
}

}  // namespace hl
