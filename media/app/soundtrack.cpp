#include <orvane/app/soundtrack.h>

#include <cstring>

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

} // namespace

SoundtrackCheck checkSoundtrack(const std::uint8_t* data, std::size_t size)
{
    SoundtrackCheck check;
    if (size == 0) {
        check.error = "empty file";
        return check;
    }
    // ID3v2 tags: "ID3", version, flags, then the size in four 7-bit bytes; a footer
    // of 10 more bytes when flag 0x10 is set.
    std::size_t at = 0;
    while (size - at >= 10 && std::memcmp(data + at, "ID3", 3) == 0) {
        const std::uint8_t* tag = data + at;
        if ((tag[6] | tag[7] | tag[8] | tag[9]) & 0x80) {
            check.error = "damaged ID3v2 tag at byte " + std::to_string(at);
            return check;
        }
        const std::size_t body = std::size_t{tag[6]} << 21 | std::size_t{tag[7]} << 14 | tag[8] << 7 | tag[9];
        const std::size_t whole = 10 + body + ((tag[5] & 0x10) ? 10 : 0);
        if (whole > size - at) {
            check.error = "ID3v2 tag at byte " + std::to_string(at) + " runs past the end of the file";
            return check;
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
        check.error = freeFormat
                          ? "free-format MPEG audio, which is not played"
                          : "no MPEG audio frame within the first " + std::to_string(kSoundtrackSearchBytes) + " bytes";
        return check;
    }
    check.start = at;
    check.sampleRate = first.sampleRate;
    check.channels = first.channels;

    FrameHeader frame;
    while (parseHeader(data + at, size - at, frame) == Parse::kFrame && frame.length <= size - at) {
        if (frame.sampleRate != first.sampleRate) {
            check.error = "sample rate changes from " + std::to_string(first.sampleRate) + " to " +
                          std::to_string(frame.sampleRate) + " Hz at byte " + std::to_string(at);
            return check;
        }
        if (frame.channels != first.channels) {
            check.error = std::string("channel mode changes from ") + modeName(first.channels) + " to " +
                          modeName(frame.channels) + " at byte " + std::to_string(at);
            return check;
        }
        if (!sameStream(frame, first)) {
            check.error = "MPEG version or layer changes at byte " + std::to_string(at);
            return check;
        }
        at += frame.length;
        ++check.frames;
    }
    check.end = at;
    // What follows the last whole frame is never played, but frames starting again
    // there would be a second stream joined on behind other bytes.
    for (std::size_t p = at + 1; p + 4 <= size; ++p) {
        if (frameChainStarts(data, size, p, frame) && p + frame.length < size) {
            check.error =
                "the frames break off at byte " + std::to_string(at) + " and start again at byte " + std::to_string(p);
            return check;
        }
    }
    return check;
}

} // namespace orvane
