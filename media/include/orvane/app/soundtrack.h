// SPDX-License-Identifier: Zlib
/// @file
/// @brief The soundtrack's check before SDL_mixer sees it: its MPEG audio frames
/// are walked.
///
/// The player's decoder corrupts memory or spins on streams whose format changes
/// between frames or that hold no frames at all. Pure functions over the file's
/// bytes.
#pragma once

#include <orvane/export.h>

#include <cstddef>
#include <cstdint>

namespace orvane {

/// The first frame must start within this many bytes after any ID3v2 tag.
constexpr std::size_t kSoundtrackSearchBytes = 4096;

/// A stream checkSoundtrack has accepted: where its frames are and what they hold.
struct SoundtrackCheck {
    std::size_t start = 0;   ///< Byte offset of the first frame.
    std::size_t end = 0;     ///< Just past the last whole frame: the player gets [start, end).
    int frames = 0;          ///< Whole frames in [start, end).
    int sampleRate = 0;      ///< Hz, the same in every frame.
    int channels = 0;        ///< 1 or 2, the same in every frame.
    int version = 0;         ///< MPEG version: 10 for 1, 20 for 2, 25 for 2.5.
    int layer = 0;           ///< 1, 2 or 3.
    int samplesPerFrame = 0; ///< A channel's samples in each frame: 384, 576 or 1152.
};

/// Checks that the stream in data may be played, and where its frames are.
///
/// Skips ID3v2 tags, finds the first MPEG audio frame (versions 1, 2 and 2.5,
/// layers I to III) within kSoundtrackSearchBytes that is followed by another of
/// the same stream or by the end of the file, and walks the frames by their
/// lengths. Refused: no such frame (an empty file, another format, zeros, noise);
/// a frame whose version, layer, sample rate or channel count differs from the
/// first's; a free-format stream; frames that break off and start again after
/// other bytes. Accepted after the last whole frame: nothing, a frame cut short,
/// or bytes in which no frame chain starts (an ID3v1 tag, say).
/// Returns true, with check filled in, when the stream may be played; false when
/// it is refused, with check reset and lastError() set to the reason, such as
/// "empty file" or "sample rate changes from 44100 to 48000 Hz at byte 417".
/// data may be null only when size is 0: null data of a size above 0 is a
/// programming error that throws std::invalid_argument.
ORVANE_API bool checkSoundtrack(const std::uint8_t* data, std::size_t size, SoundtrackCheck& check);

/// The audio device as SDL_mixer opened it (Mix_QuerySpec), which need not be
/// what was asked for.
struct AudioDevice {
    int frequency = 0; ///< Samples a second.
    /// SDL's format code: bits 0-7 the sample's size in bits, 0x1000 big-endian,
    /// 0x8000 signed.
    std::uint16_t format = 0;
    int channels = 0; ///< Channels.
};

/// The buffer of SDL_mixer 1.2's MP3 player, in bytes.
///
/// That player (music_mad.c, on libmad: Debian's libsdl-mixer1.2 plays MP3
/// through it) decodes each frame as 16-bit samples into a buffer of this many
/// bytes, the last of its player record, and converts them there, in place, to
/// the device's form: writes past its end corrupt the heap (glibc then aborts
/// with "double free or corruption").
constexpr std::int64_t kMp3PlayerBufferBytes = 8192;

/// What the player's conversion does to one frame, by SDL 1.2's converter
/// (SDL_BuildAudioCVT, SDL_ConvertAudio), from the buffer's start.
///
/// The frame as decoded, the bytes the filters write ([firstWrite, endWrite);
/// each filter writes its whole output in place, widening ones from the end
/// down), the bytes the player then copies out (the decoded length times the
/// chain's ratio), and the length at the rate converted exactly, as SDL2's
/// converter under sdl12-compat makes it.
struct FrameConversion {
    /// False for a device format or channel count SDL 1.2 has no filter for (its
    /// chain would then be left unterminated).
    bool supported = false;
    std::int64_t decodedBytes = 0; ///< The frame as decoded, in bytes.
    std::int64_t firstWrite = 0;   ///< The first byte the filters write, from the buffer's start.
    std::int64_t endWrite = 0;     ///< Just past the last byte the filters write.
    std::int64_t playedBytes = 0;  ///< The bytes the player copies out.
    std::int64_t exactBytes = 0;   ///< The length at the rate converted exactly.
};

/// What the player's conversion does to one frame of samplesPerFrame samples a
/// channel, channels and sampleRate for device (see FrameConversion).
ORVANE_API FrameConversion convertMp3Frame(int samplesPerFrame, int channels, int sampleRate,
                                           const AudioDevice& device);

/// Checks that the player converts every frame of the checked stream for the
/// device within its buffer.
///
/// Returns true when every byte written, copied out or made by an exact rate
/// conversion stays inside its kMp3PlayerBufferBytes; otherwise false, with
/// lastError() set to why not, for example "each frame of MPEG-2 layer II, mono,
/// 22050 Hz takes 9216 bytes to convert for the 48000 Hz stereo device, more
/// than the player's 8192". A check that holds no frames (one checkSoundtrack
/// did not fill in) is refused too.
ORVANE_API bool checkSoundtrackDevice(const SoundtrackCheck& check, const AudioDevice& device);

} // namespace orvane
