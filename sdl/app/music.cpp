// SPDX-License-Identifier: Zlib
#include <orvane/app/music.h>

#include <orvane/app/soundtrack.h>
#include <orvane/error.h>
#include <orvane/images/media_file.h>

#include "core/error_report.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvane {

namespace {

// The soundtrack as the player has it: the checked frames in memory, the reader
// over them and the music made from it. All three live until stopMusic.
struct Soundtrack {
    bool deviceOpen = false;
    std::vector<std::uint8_t> bytes;
    SDL_RWops* source = nullptr;
    Mix_Music* music = nullptr;
};
Soundtrack gSoundtrack;

// The reason with SDL_mixer's words after it.
bool failMixer(const std::string& what) { return detail::fail(what + ": " + Mix_GetError()); }

// Everything playMusic does after the device is open; false with the reason set.
bool startSoundtrack(const char* path, Soundtrack& soundtrack)
{
    const std::string name = path ? path : "(null)";
    if (!readMediaFile(path, soundtrack.bytes))
        return detail::failAfter("cannot load " + name + ": ");
    SoundtrackCheck check;
    if (!checkSoundtrack(soundtrack.bytes.data(), soundtrack.bytes.size(), check))
        return detail::failAfter(name + ": ");
    // SDL_mixer knows an MP3 stream from memory only by the sync bits of MPEG-1 and 2
    // and would hand MPEG-2.5 (8 to 12 kHz) to other decoders.
    if ((soundtrack.bytes[check.start + 1] & 0x10) == 0)
        return detail::fail(name + ": MPEG-2.5 audio (" + std::to_string(check.sampleRate) +
                            " Hz), which the player does not take");
#ifndef __EMSCRIPTEN__ // the browser decodes and resamples the stream itself
    // The device may run at another rate, format or channel count than asked (an
    // ALSA hw: device at 44100 or 48000 Hz, say); the player converts every frame
    // for it in a fixed buffer, which some streams overrun.
    AudioDevice device;
    if (Mix_QuerySpec(&device.frequency, &device.format, &device.channels) == 0)
        return failMixer("cannot query the audio device");
    if (!checkSoundtrackDevice(check, device))
        return detail::failAfter(name + ": ");
#endif
    soundtrack.source =
        SDL_RWFromConstMem(soundtrack.bytes.data() + check.start, static_cast<int>(check.end - check.start));
    if (soundtrack.source)
        soundtrack.music = Mix_LoadMUS_RW(soundtrack.source);
    if (!soundtrack.music)
        return failMixer("cannot load " + name);
    if (Mix_PlayMusic(soundtrack.music, 0) < 0)
        return failMixer("cannot play " + name);
    return true;
}

} // namespace

bool playMusic(const char* path)
{
    stopMusic();
    if (Mix_OpenAudio(kMusicFrequency, AUDIO_S16LSB, kMusicChannels, kMusicChunkBytes) < 0)
        return failMixer("cannot open the audio device");
    gSoundtrack.deviceOpen = true;
    if (startSoundtrack(path, gSoundtrack))
        return true;
    // stopMusic may call into SDL, which must not replace the reason.
    std::string reason = lastError();
    stopMusic();
    return detail::fail(std::move(reason));
}

// Halts and releases the music before its reader and bytes, then closes the device.
void stopMusic()
{
    Soundtrack& soundtrack = gSoundtrack;
    if (!soundtrack.deviceOpen)
        return;
    if (soundtrack.music) {
        Mix_HaltMusic();
        Mix_FreeMusic(soundtrack.music);
    }
    if (soundtrack.source) {
#ifdef __EMSCRIPTEN__
        SDL_FreeRW(soundtrack.source); // the browser's readers are handles, with nothing to call
#else
        SDL_RWclose(soundtrack.source);
#endif
    }
    Mix_CloseAudio();
    soundtrack = Soundtrack{};
}

} // namespace orvane
