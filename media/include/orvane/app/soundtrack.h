// SPDX-License-Identifier: Zlib
// The soundtrack's check before SDL_mixer sees it: its MPEG audio frames are
// walked, because the player's decoder corrupts memory or spins on streams whose
// format changes between frames or that hold no frames at all. A pure function
// over the file's bytes.
#pragma once

#include <orvane/export.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvane {

// The first frame must start within this many bytes after any ID3v2 tag.
constexpr std::size_t kSoundtrackSearchBytes = 4096;

struct SoundtrackCheck {
    std::string error;       // "" when the stream may be played, else why not
    std::size_t start = 0;   // byte offset of the first frame
    std::size_t end = 0;     // just past the last whole frame: the player gets [start, end)
    int frames = 0;          // whole frames in [start, end)
    int sampleRate = 0;      // Hz, the same in every frame
    int channels = 0;        // 1 or 2, the same in every frame
    int version = 0;         // MPEG version: 10 for 1, 20 for 2, 25 for 2.5
    int layer = 0;           // 1, 2 or 3
    int samplesPerFrame = 0; // a channel's samples in each frame: 384, 576 or 1152
};

// Skips ID3v2 tags, finds the first MPEG audio frame (versions 1, 2 and 2.5,
// layers I to III) within kSoundtrackSearchBytes that is followed by another of
// the same stream or by the end of the file, and walks the frames by their
// lengths. Refused, with the reason: no such frame (an empty file, another
// format, zeros, noise); a frame whose version, layer, sample rate or channel
// count differs from the first's; a free-format stream; frames that break off and
// start again after other bytes. Accepted after the last whole frame: nothing, a
// frame cut short, or bytes in which no frame chain starts (an ID3v1 tag, say).
ORVANE_API SoundtrackCheck checkSoundtrack(const std::uint8_t* data, std::size_t size);

// The audio device as SDL_mixer opened it (Mix_QuerySpec), which need not be what
// was asked for: samples a second, SDL's format code (bits 0-7 the sample's size
// in bits, 0x1000 big-endian, 0x8000 signed) and channels.
struct AudioDevice {
    int frequency = 0;
    std::uint16_t format = 0;
    int channels = 0;
};

// SDL_mixer 1.2's MP3 player (music_mad.c, on libmad: Debian's libsdl-mixer1.2
// plays MP3 through it) decodes each frame as 16-bit samples into a buffer of
// this many bytes, the last of its player record, and converts them there, in
// place, to the device's form: writes past its end corrupt the heap (glibc then
// aborts with "double free or corruption").
constexpr std::int64_t kMp3PlayerBufferBytes = 8192;

// What that conversion does to one frame, by SDL 1.2's converter
// (SDL_BuildAudioCVT, SDL_ConvertAudio), from the buffer's start: the frame as
// decoded, the bytes the filters write ([firstWrite, endWrite); each filter
// writes its whole output in place, widening ones from the end down), the bytes
// the player then copies out (the decoded length times the chain's ratio), and
// the length at the rate converted exactly, as SDL2's converter under
// sdl12-compat makes it. supported is false for a device format or channel count
// SDL 1.2 has no filter for (its chain would then be left unterminated).
struct FrameConversion {
    bool supported = false;
    std::int64_t decodedBytes = 0;
    std::int64_t firstWrite = 0, endWrite = 0;
    std::int64_t playedBytes = 0;
    std::int64_t exactBytes = 0;
};
ORVANE_API FrameConversion convertMp3Frame(int samplesPerFrame, int channels, int sampleRate,
                                           const AudioDevice& device);

// Returns "" when the player converts every frame of the checked stream for the
// device within its buffer (every byte written, copied out or made by an exact
// rate conversion inside its kMp3PlayerBufferBytes), else why not, for example
// "each frame of MPEG-2 layer II, mono, 22050 Hz takes 9216 bytes to convert for
// the 48000 Hz stereo device, more than the player's 8192".
ORVANE_API std::string checkSoundtrackDevice(const SoundtrackCheck& check, const AudioDevice& device);

} // namespace orvane
