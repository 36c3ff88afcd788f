// SPDX-License-Identifier: Zlib
// The soundtrack's frame walk on any bytes, and its check against any sound
// device. What the walk accepts is what the player gets, [start, end): that slice
// must itself be accepted whole, as the same frames of the same stream, so the
// player never meets a byte the walk did not check. A stream the device check
// accepts is converted for the device by SDL's own converter, as the player does,
// in the middle of a larger buffer: no byte outside the player's buffer may
// change (SDL is not instrumented, so the sanitizers would not see it). That part
// needs SDL (ORVANE_FUZZ_WITH_SDL); without it, the check's own account of the
// conversion must keep inside the buffer.
//
// Input: the device's rate (1 byte: one of kRates), its format and channels (1
// byte: kFormats by the low nibble, kChannels by the high one), then the file's
// bytes.
#include "fuzz/fuzz_input.h"
#include <orvane/app/soundtrack.h>
#include <orvane/error.h>

#include <algorithm>
#include <iterator>
#include <vector>

#ifdef ORVANE_FUZZ_WITH_SDL
#include <SDL.h>
#endif

using namespace orvane;

namespace {

constexpr int kRates[] = {8000, 11025, 16000, 22050, 24000, 32000, 44100, 48000, 96000, 192000};
// SDL's U8, S8, U16LSB, S16LSB, U16MSB, S16MSB.
constexpr std::uint16_t kFormats[] = {0x0008, 0x8008, 0x0010, 0x8010, 0x1010, 0x9010};
constexpr int kChannels[] = {1, 2, 4, 6};

#ifdef ORVANE_FUZZ_WITH_SDL
// SDL's conversion of one frame of silence as the player makes it, in a buffer
// with guard bytes on both sides; true when only the player's buffer changed.
bool convertsWithinTheBuffer(const SoundtrackCheck& check, const AudioDevice& device)
{
    constexpr std::size_t kGuard = std::size_t{1} << 17;
    const std::size_t decoded = static_cast<std::size_t>(check.samplesPerFrame) * check.channels * 2;
    static std::vector<Uint8> memory(2 * kGuard + kMp3PlayerBufferBytes);
    std::fill(memory.begin(), memory.end(), Uint8{0xA5});
    Uint8* buffer = memory.data() + kGuard;
    std::fill(buffer, buffer + decoded, Uint8{0});
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16, static_cast<Uint8>(check.channels), check.sampleRate, device.format,
                          static_cast<Uint8>(device.channels), device.frequency) < 0)
        return false;
    cvt.buf = buffer;
    cvt.len = static_cast<int>(decoded);
    SDL_ConvertAudio(&cvt);
    for (std::size_t i = 0; i < kGuard; ++i) {
        if (memory[i] != 0xA5 || memory[kGuard + kMp3PlayerBufferBytes + i] != 0xA5)
            return false;
    }
    return true;
}
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input{data, size};
    AudioDevice device;
    device.frequency = kRates[input.byte() % std::size(kRates)];
    const std::uint8_t form = input.byte();
    device.format = kFormats[(form & 0x0F) % std::size(kFormats)];
    device.channels = kChannels[(form >> 4) % std::size(kChannels)];
    data = input.rest();
    size = input.remaining();

    SoundtrackCheck check;
    if (!checkSoundtrack(data, size, check))
        return 0;
    FUZZ_CHECK(check.start < check.end && check.end <= size, "[%zu, %zu) of %zu", check.start, check.end, size);
    FUZZ_CHECK(check.frames > 0, "%d frames", check.frames);
    FUZZ_CHECK(check.channels == 1 || check.channels == 2, "%d channels", check.channels);
    FUZZ_CHECK(check.sampleRate >= 8000 && check.sampleRate <= 48000, "%d Hz", check.sampleRate);
    FUZZ_CHECK(check.samplesPerFrame == 384 || check.samplesPerFrame == 576 || check.samplesPerFrame == 1152,
               "%d samples a frame", check.samplesPerFrame);

    // A copy of exactly the slice, so a read past it is caught.
    const std::vector<std::uint8_t> played(data + check.start, data + check.end);
    SoundtrackCheck again;
    FUZZ_CHECK(checkSoundtrack(played.data(), played.size(), again), "the played slice is refused: %s", lastError());
    FUZZ_CHECK(again.start == 0 && again.end == played.size() && again.frames == check.frames &&
                   again.sampleRate == check.sampleRate && again.channels == check.channels,
               "the played slice reads as [%zu, %zu) of %zu, %d frames", again.start, again.end, played.size(),
               again.frames);

    if (checkSoundtrackDevice(check, device)) {
        const FrameConversion c = convertMp3Frame(check.samplesPerFrame, check.channels, check.sampleRate, device);
        FUZZ_CHECK(c.supported && c.firstWrite >= 0 && c.endWrite <= kMp3PlayerBufferBytes &&
                       c.playedBytes <= kMp3PlayerBufferBytes,
                   "accepted, but its conversion writes [%lld, %lld) and plays %lld bytes",
                   static_cast<long long>(c.firstWrite), static_cast<long long>(c.endWrite),
                   static_cast<long long>(c.playedBytes));
#ifdef ORVANE_FUZZ_WITH_SDL
        FUZZ_CHECK(convertsWithinTheBuffer(check, device),
                   "accepted for %d Hz, format %#x, %d channels, SDL's conversion of %d x %d at %d Hz leaves the "
                   "buffer",
                   device.frequency, device.format, device.channels, check.samplesPerFrame, check.channels,
                   check.sampleRate);
#endif
    }
    return 0;
}
