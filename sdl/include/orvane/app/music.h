// SPDX-License-Identifier: Zlib
/// @file
/// @brief The soundtrack player: one MP3 file played once through SDL_mixer,
/// checked before the player sees it.
#pragma once

#include <orvane/export.h>

namespace orvane {

/// The audio device playMusic asks SDL_mixer for: samples a second.
constexpr int kMusicFrequency = 22050;
/// The audio device playMusic asks for: channels.
constexpr int kMusicChannels = 2;
/// The audio device playMusic asks for: bytes of each chunk the mixer fills.
constexpr int kMusicChunkBytes = 4096;

/// Opens the audio device and starts playing the MP3 file at path, once.
///
/// SDL's audio must have been started (SDL_INIT_AUDIO). The file is read whole
/// (readMediaFile) and its frames checked (checkSoundtrack) before SDL_mixer sees
/// it, then checked against the device as it was opened (checkSoundtrackDevice;
/// not in the browser, which decodes and resamples the stream itself), and the
/// player gets exactly the checked frames from memory. Music already playing is
/// stopped first (stopMusic).
/// Returns true when the music plays. Otherwise returns false with nothing left
/// open and lastError() set to one line, such as "cannot open the audio device:
/// ...", "cannot load PATH: not a regular file but a FIFO", "PATH: empty file",
/// "PATH: MPEG-2.5 audio (8000 Hz), which the player does not take" or "cannot
/// play PATH: ..." (SDL_mixer's words where it failed). Prints nothing.
ORVANE_API bool playMusic(const char* path);

/// Halts the music of playMusic, releases it and closes the audio device.
/// Nothing happens when no music is playing.
ORVANE_API void stopMusic();

} // namespace orvane
