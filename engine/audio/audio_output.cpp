/*
 * Keeps a borrowed pointer to the installed output and numbers voices from 1, leaving 0 for no
 * voice.
 */
#include "engine/audio/audio_output.h"

namespace tovak::engine {

namespace {
IAudioOutput* g_output = nullptr;
uint64_t g_next_voice = 1;
}  // namespace

void AudioOutput::Set(IAudioOutput* output) { g_output = output; }
IAudioOutput* AudioOutput::Current() { return g_output; }
uint64_t AudioOutput::NextVoice() { return g_next_voice++; }

}  // namespace tovak::engine
