// SPDX-License-Identifier: Zlib
#include <orvane/app/soundtrack.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace orvane;

namespace {

// The model of the player's conversion against SDL's own converter: each frame's
// worth of samples converted in the middle of a large buffer, the bytes the
// conversion changed found by filling the rest with two different values.
TEST(Soundtrack, FrameConversionIsSdlsOwnByteForByte)
{
    // 128 Ki bytes of margin on each side of the decoded bytes keep any write that falls before or
    // after the buffer inside the vector, where the scan can still find it.
    constexpr std::int64_t kMargin = 1 << 17;
    // Every 8- and 16-bit device format, signed and unsigned, in both byte orders; the source side
    // is always AUDIO_S16 in the build below.
    const Uint16 formats[] = {AUDIO_U8, AUDIO_S8, AUDIO_U16LSB, AUDIO_S16LSB, AUDIO_U16MSB, AUDIO_S16MSB};
    int compared = 0;
    // Six nested loops give 3 * 2 * 7 * 6 * 4 * 4 = 4032 combinations, and the final count check
    // holds the loops to exactly that.
    for (int samples : {384, 576, 1152})
        for (int channels : {1, 2})
            for (int rate : {8000, 16000, 22050, 24000, 32000, 44100, 48000})
                for (Uint16 format : formats)
                    for (int deviceChannels : {1, 2, 4, 6})
                        for (int deviceRate : {11025, 22050, 44100, 48000}) {
                            const AudioDevice device{deviceRate, format, deviceChannels};
                            const FrameConversion model = convertMp3Frame(samples, channels, rate, device);
                            ASSERT_TRUE(model.supported);
                            // The found range starts as the buffer itself, [0, decodedBytes), and
                            // only widens through min and max, so the model's range is compared
                            // with a span at least that wide.
                            std::int64_t first = 0, end = model.decodedBytes, played = 0;
                            // A byte the conversion writes may happen to equal one fill value, but
                            // it cannot equal both, so taking the union of changed bytes over the
                            // two passes finds every written byte.
                            for (const std::uint8_t fill : {0x00, 0xFF}) {
                                std::vector<Uint8> memory(2 * kMargin + model.decodedBytes, fill);
                                Uint8* buffer = memory.data() + kMargin;
                                // The pattern i * 7 + 3 (wrapping in a byte) gives the converter
                                // varied input instead of a run of equal samples.
                                for (std::int64_t i = 0; i < model.decodedBytes; ++i)
                                    buffer[i] = static_cast<Uint8>(i * 7 + 3);
                                SDL_AudioCVT cvt;
                                ASSERT_GE(SDL_BuildAudioCVT(&cvt, AUDIO_S16, static_cast<Uint8>(channels), rate, format,
                                                            static_cast<Uint8>(deviceChannels), deviceRate),
                                          0);
                                cvt.buf = buffer;
                                cvt.len = static_cast<int>(model.decodedBytes);
                                // This is taken before SDL_ConvertAudio and uses len times
                                // len_ratio, truncated toward zero by the cast.
                                played = static_cast<std::int64_t>(cvt.len * cvt.len_ratio); // as the player does
                                ASSERT_EQ(SDL_ConvertAudio(&cvt), 0);
                                // Index i - kMargin is the offset from the buffer's start, so
                                // writes below the buffer come out negative.
                                for (std::int64_t i = 0; i < static_cast<std::int64_t>(memory.size()); ++i) {
                                    if (memory[i] != fill) {
                                        first = std::min(first, i - kMargin);
                                        end = std::max(end, i - kMargin + 1);
                                    }
                                }
                            }
                            const std::string what = std::to_string(samples) + "x" + std::to_string(channels) + " at " +
                                                     std::to_string(rate) + " to format " + std::to_string(format) +
                                                     " x" + std::to_string(deviceChannels) + " at " +
                                                     std::to_string(deviceRate);
                            // Below the buffer, some bytes are copies of what was there: only
                            // that it is written there is seen.
                            if (model.firstWrite < 0)
                                EXPECT_LT(first, 0) << what;
                            else
                                EXPECT_EQ(model.firstWrite, first) << what;
                            EXPECT_EQ(model.endWrite, end) << what;
                            EXPECT_EQ(model.playedBytes, played) << what;
                            ++compared;
                        }
    // One count per combination; a smaller number means an ASSERT ended the test part way.
    EXPECT_EQ(compared, 3 * 2 * 7 * 6 * 4 * 4);
}

} // namespace
