// SPDX-License-Identifier: Zlib
#include <orvane/app/soundtrack.h>

#include "core/error_report.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace orvane {

namespace {

// One MPEG audio frame header (4 bytes, big-endian bit fields):
//   sync 11 bits (all ones), version 2 (0 = 2.5, 1 reserved, 2 = 2, 3 = 1),
//   layer 2 (1 = III, 2 = II, 3 = I, 0 reserved), protection 1,
//   bitrate index 4 (0 free format, 15 reserved), sample-rate index 2 (3 reserved),
//   padding 1, private 1, channel mode 2 (3 = mono), mode extension 2,
//   copyright 1, original 1, emphasis 2 (2 reserved).
struct FrameHeader {
    int version = 0; // field value: 0, 2 or 3
    int layer = 0;   // 1, 2 or 3 as the layer's number (I, II, III)
    int sampleRate = 0;
    int channels = 0;
    std::size_t length = 0; // bytes, header included
};

enum class Parse { kFrame, kNoFrame, kFreeFormat };

// Kilobits per second by [MPEG-1 ? 0 : 1][layer - 1][index - 1].
constexpr int kBitrates[2][3][14] = {
    {{32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};
constexpr int kMpeg1Rates[3] = {44100, 48000, 32000}; // halved for MPEG-2, quartered for 2.5

Parse parseHeader(const std::uint8_t* p, std::size_t available, FrameHeader& frame)
{
    if (available < 4 || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return Parse::kNoFrame;
    const int version = p[1] >> 3 & 3;
    const int layerField = p[1] >> 1 & 3;
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = p[2] >> 2 & 3;
    if (version == 1 || layerField == 0 || bitrateIndex == 15 || rateIndex == 3 || (p[3] & 3) == 2)
        return Parse::kNoFrame;
    if (bitrateIndex == 0)
        return Parse::kFreeFormat;
    frame.version = version;
    frame.layer = 4 - layerField;
    frame.sampleRate = kMpeg1Rates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    frame.channels = (p[3] >> 6) == 3 ? 1 : 2;
    const bool mpeg1 = version == 3;
    const std::size_t bitrate = std::size_t{1000} * kBitrates[mpeg1 ? 0 : 1][frame.layer - 1][bitrateIndex - 1];
    const std::size_t padding = p[2] >> 1 & 1;
    if (frame.layer == 1)
        frame.length = (12 * bitrate / frame.sampleRate + padding) * 4;
    else if (frame.layer == 3 && !mpeg1)
        frame.length = 72 * bitrate / frame.sampleRate + padding;
    else
        frame.length = 144 * bitrate / frame.sampleRate + padding;
    return Parse::kFrame;
}

bool sameStream(const FrameHeader& a, const FrameHeader& b)
{
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate && a.channels == b.channels;
}

// A frame at at whose successor (or the file's end) confirms it: a lone bit
// pattern that merely looks like a header rarely has one. The successor may be of
// another stream: the walk then refuses the change.
bool frameChainStarts(const std::uint8_t* data, std::size_t size, std::size_t at, FrameHeader& frame)
{
    if (parseHeader(data + at, size - at, frame) != Parse::kFrame)
        return false;
    const std::size_t next = at + frame.length;
    if (next >= size)
        return next == size;
    FrameHeader following;
    return parseHeader(data + next, size - next, following) == Parse::kFrame;
}

const char* modeName(int channels)
{
    return channels == 1 ? "mono" : "stereo";
}

// The walk checkSoundtrack documents: "" when the stream may be played, else why not.
std::string walkFrames(const std::uint8_t* data, std::size_t size, SoundtrackCheck& check)
{
    std::string error;
    if (size == 0) {
        error = "empty file";
        return error;
    }
    // ID3v2 tags: "ID3", version, flags, then the size in four 7-bit bytes; a footer
    // of 10 more bytes when flag 0x10 is set.
    std::size_t at = 0;
    while (size - at >= 10 && std::memcmp(data + at, "ID3", 3) == 0) {
        const std::uint8_t* tag = data + at;
        if ((tag[6] | tag[7] | tag[8] | tag[9]) & 0x80) {
            error = "damaged ID3v2 tag at byte " + std::to_string(at);
            return error;
        }
        const std::size_t body = std::size_t{tag[6]} << 21 | std::size_t{tag[7]} << 14 | tag[8] << 7 | tag[9];
        const std::size_t whole = 10 + body + ((tag[5] & 0x10) ? 10 : 0);
        if (whole > size - at) {
            error = "ID3v2 tag at byte " + std::to_string(at) + " runs past the end of the file";
            return error;
        }
        at += whole;
    }

    FrameHeader first;
    bool freeFormat = false;
    const std::size_t searchEnd = size - at < kSoundtrackSearchBytes ? size : at + kSoundtrackSearchBytes;
    for (; at < searchEnd; ++at) {
        if (frameChainStarts(data, size, at, first))
            break;
        FrameHeader unused;
        freeFormat = freeFormat || parseHeader(data + at, size - at, unused) == Parse::kFreeFormat;
    }
    if (at >= searchEnd) {
        error = freeFormat
                    ? "free-format MPEG audio, which is not played"
                    : "no MPEG audio frame within the first " + std::to_string(kSoundtrackSearchBytes) + " bytes";
        return error;
    }
    check.start = at;
    check.sampleRate = first.sampleRate;
    check.channels = first.channels;
    check.version = first.version == 3 ? 10 : first.version == 2 ? 20 : 25;
    check.layer = first.layer;
    // 12 or 36 granules of 32 subband samples; MPEG-2 and 2.5 layer III has 18.
    check.samplesPerFrame = first.layer == 1 ? 384 : first.layer == 3 && first.version != 3 ? 576 : 1152;

    FrameHeader frame;
    while (parseHeader(data + at, size - at, frame) == Parse::kFrame && frame.length <= size - at) {
        if (frame.sampleRate != first.sampleRate) {
            error = "sample rate changes from " + std::to_string(first.sampleRate) + " to " +
                    std::to_string(frame.sampleRate) + " Hz at byte " + std::to_string(at);
            return error;
        }
        if (frame.channels != first.channels) {
            error = std::string("channel mode changes from ") + modeName(first.channels) + " to " +
                    modeName(frame.channels) + " at byte " + std::to_string(at);
            return error;
        }
        if (!sameStream(frame, first)) {
            error = "MPEG version or layer changes at byte " + std::to_string(at);
            return error;
        }
        at += frame.length;
        ++check.frames;
    }
    check.end = at;
    // What follows the last whole frame is never played, but frames starting again
    // there would be a second stream joined on behind other bytes.
    for (std::size_t p = at + 1; p + 4 <= size; ++p) {
        if (frameChainStarts(data, size, p, frame) && p + frame.length < size) {
            error =
                "the frames break off at byte " + std::to_string(at) + " and start again at byte " + std::to_string(p);
            return error;
        }
    }
    return error;
}

} // namespace

bool checkSoundtrack(const std::uint8_t* data, std::size_t size, SoundtrackCheck& check)
{
    if (!data && size != 0)
        throw std::invalid_argument("checkSoundtrack: no data for " + std::to_string(size) + " bytes");
    check = SoundtrackCheck{};
    std::string error = walkFrames(data, size, check);
    if (error.empty())
        return true;
    check = SoundtrackCheck{};
    return detail::fail(std::move(error));
}

namespace {

// SDL 1.2's audio format codes.
constexpr std::uint16_t kU8 = 0x0008, kS8 = 0x8008, kU16Lsb = 0x0010, kS16Lsb = 0x8010, kU16Msb = 0x1010,
                        kS16Msb = 0x9010;
constexpr std::uint16_t kBigEndian = 0x1000, kSigned = 0x8000;

// The bytes of the buffer the filters write, from its start: each filter writes
// its output in place, an iteration per sample (of one channel, or of all) of
// its input, either from its output's end down (the widening filters) or from
// the buffer's start up (the rest).
struct Writes {
    std::int64_t first = 0, end = 0;

    void add(std::int64_t from, std::int64_t to)
    {
        if (from < to) {
            first = std::min(first, from);
            end = std::max(end, to);
        }
    }
    void fromTop(std::int64_t top, std::int64_t iterations, std::int64_t bytesEach)
    {
        add(top - iterations * bytesEach, top);
    }
    void fromStart(std::int64_t iterations, std::int64_t bytesEach)
    {
        add(0, iterations * bytesEach);
    }
};

} // namespace

// The chain SDL 1.2.15's SDL_BuildAudioCVT sets up from the player's frames
// (AUDIO_S16, the stream's channels and rate) to the device, and the writes of
// each filter as SDL_audiocvt.c makes them: first endianness (16-bit to 16-bit),
// then signedness, then 16 to 8 bits; then channels (mono to stereo doubles,
// stereo to 5.1 triples and stereo to 4 doubles, repeated doubling, 5.1 to stereo
// or to 4 and halving to fewer); then the rate by doublings or halvings while the
// lower rate doubled stays within the higher (in hundreds of Hz); the slow filter
// for what remains is compiled out in 1.2.15, so a 22050 Hz stream plays at
// 44100 on a 48000 Hz device. The 8-bit stereo to 4 and 5.1 filters iterate once
// a byte instead of once a sample pair and write below the buffer's start.
FrameConversion convertMp3Frame(int samplesPerFrame, int channels, int sampleRate, const AudioDevice& device)
{
    FrameConversion result;
    const std::uint16_t target = device.format;
    const int targetChannels = device.channels;
    if (samplesPerFrame <= 0 || (channels != 1 && channels != 2) || sampleRate <= 0 || device.frequency <= 0)
        return result;
    if (target != kU8 && target != kS8 && target != kU16Lsb && target != kS16Lsb && target != kU16Msb &&
        target != kS16Msb)
        return result;
    if (targetChannels != 1 && targetChannels != 2 && targetChannels != 4 && targetChannels != 6)
        return result;
    result.supported = true;
    std::int64_t len = std::int64_t{samplesPerFrame} * channels * 2;
    result.decodedBytes = len;
    Writes writes;
    writes.add(0, len); // the frame as decoded
    double ratio = 1.0;
    std::uint16_t format = kS16Lsb; // AUDIO_S16 on a little-endian machine
    const auto bytes = [&format] { return (format & 0xFF) / 8; };

    if ((format & kBigEndian) != (target & kBigEndian) && (target & 0xFF) == 16) {
        writes.fromStart(len / 2, 2);
        format ^= kBigEndian;
    }
    if ((format & kSigned) != (target & kSigned)) {
        writes.fromStart(len, 1); // every byte or every other one, within the samples
        format ^= kSigned;
    }
    if ((target & 0xFF) == 8) {
        writes.fromStart(len / 2, 1);
        len /= 2;
        ratio /= 2;
        format = static_cast<std::uint16_t>((format & ~0x9010) | kU8);
    }

    int have = channels;
    const auto grow = [&](int factor, std::int64_t iterations, std::int64_t out) {
        writes.fromTop(len * factor, iterations, out);
        len *= factor;
        ratio *= factor;
    };
    if (have != targetChannels) {
        if (have == 1 && targetChannels > 1) {
            grow(2, len / bytes(), 2 * bytes());
            have = 2;
        }
        if (have == 2 && targetChannels == 6) {
            grow(3, bytes() == 1 ? len : len / 4, bytes() == 1 ? 6 : 12);
            have = 6;
        }
        if (have == 2 && targetChannels == 4) {
            grow(2, bytes() == 1 ? len : len / 4, bytes() == 1 ? 4 : 8);
            have = 4;
        }
        while (have * 2 <= targetChannels) {
            grow(2, len / bytes(), 2 * bytes());
            have *= 2;
        }
        if (have == 6 && targetChannels <= 2) {
            writes.fromStart(len / (6 * bytes()), 2 * bytes());
            len /= 3;
            ratio /= 3;
            have = 2;
        }
        if (have == 6 && targetChannels == 4) {
            writes.fromStart(len / (4 * bytes()), 2 * bytes());
            len /= 2;
            ratio /= 2;
            have = 4;
        }
        while (have % 2 == 0 && have / 2 >= targetChannels) {
            writes.fromStart(len / (2 * bytes()), bytes());
            len /= 2;
            ratio /= 2;
            have /= 2;
        }
    }

    const std::int64_t unit = std::int64_t{have} * bytes(); // one sample of every channel
    if (sampleRate / 100 != device.frequency / 100) {
        const bool up = sampleRate < device.frequency;
        std::uint32_t low = static_cast<std::uint32_t>(up ? sampleRate : device.frequency);
        const std::uint32_t high = static_cast<std::uint32_t>(up ? device.frequency : sampleRate);
        while ((low * 2) / 100 <= high / 100) {
            if (up) {
                grow(2, len / unit, 2 * unit);
            } else {
                writes.fromStart(len / (2 * unit), unit);
                len /= 2;
                ratio /= 2;
            }
            low *= 2;
        }
    }
    result.firstWrite = writes.first;
    result.endWrite = writes.end;
    result.playedBytes = static_cast<std::int64_t>(static_cast<double>(result.decodedBytes) * ratio);
    // Exactly resampled: frames of the device's channels and sample size.
    const std::int64_t frames = (std::int64_t{samplesPerFrame} * device.frequency + sampleRate - 1) / sampleRate;
    result.exactBytes = frames * targetChannels * ((target & 0xFF) / 8);
    return result;
}

namespace {

std::string deviceFault(const SoundtrackCheck& check, const AudioDevice& device)
{
    const std::string stream = "MPEG-" +
                               std::string(check.version == 10   ? "1"
                                           : check.version == 20 ? "2"
                                                                 : "2.5") +
                               " layer " +
                               std::string(check.layer == 1   ? "I"
                                           : check.layer == 2 ? "II"
                                                              : "III") +
                               ", " + modeName(check.channels) + ", " + std::to_string(check.sampleRate) + " Hz";
    const std::string target = std::to_string(device.frequency) + " Hz " +
                               (device.channels == 1   ? std::string("mono")
                                : device.channels == 2 ? std::string("stereo")
                                                       : std::to_string(device.channels) + "-channel");
    const FrameConversion c = convertMp3Frame(check.samplesPerFrame, check.channels, check.sampleRate, device);
    if (!c.supported)
        return "the " + target + " audio device of format " + std::to_string(device.format) +
               " is one the player cannot convert " + stream + " for";
    if (c.firstWrite < 0)
        return "converting each frame of " + stream + " for the " + target + " device writes " +
               std::to_string(-c.firstWrite) + " bytes before the player's buffer";
    const std::int64_t needed = std::max({c.endWrite, c.playedBytes, c.exactBytes});
    if (needed > kMp3PlayerBufferBytes)
        return "each frame of " + stream + " takes " + std::to_string(needed) + " bytes to convert for the " + target +
               " device, more than the player's " + std::to_string(kMp3PlayerBufferBytes);
    return "";
}

} // namespace

bool checkSoundtrackDevice(const SoundtrackCheck& check, const AudioDevice& device)
{
    if (check.frames <= 0)
        return detail::fail("no frames to play: the stream is not one checkSoundtrack accepted");
    std::string error = deviceFault(check, device);
    return error.empty() || detail::fail(std::move(error));
}

} // namespace orvane
