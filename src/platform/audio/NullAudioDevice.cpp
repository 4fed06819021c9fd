/*
 * Records calls instead of making sound; only looped effects count as playing, and stopping any id
 * lowers that count.
 */
#include "platform/audio/AudioDevice.h"

namespace hl {

int NullAudioDevice::playEffect(const std::string& path, bool loop) {
    lastPath = path;
    ++played;
    if (loop) ++playing;
    return nextId_++;
}

void NullAudioDevice::stopEffect(int) {
    if (playing > 0) --playing;
}

void NullAudioDevice::stopAllEffects() {
    playing = 0;
}

}  // namespace hl
