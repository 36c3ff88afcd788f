// SPDX-License-Identifier: Zlib
#include <orvane/app/soundtrack.h>
#include <orvane/error.h>

#include "tests/support/media_writers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvane;
using fixtures::mpegFrame;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends more as many times as times says; a times of 0 or below appends nothing.
void append(Bytes& to, const Bytes& more, int times = 1)
{
    for (int i = 0; i < times; ++i)
        to.insert(to.end(), more.begin(), more.end());
}

// Our soundtrack's frames: MPEG-2 layer III, 96 kbit/s, 22050 Hz, joint stereo:
// 72 * 96000 / 22050 = 313 bytes, 314 padded.
const Bytes kFrame = mpegFrame(2, 3, 10, 0, false, 1, 313);
// Padding adds one byte to the 313 that 72 * 96000 / 22050 = 313.47 floors to.
const Bytes kPadded = mpegFrame(2, 3, 10, 0, true, 1, 314);

// checkSoundtrack's outcome as one value: "" when accepted, else lastError().
std::string check(const Bytes& bytes, std::size_t size, SoundtrackCheck& result)
{
    // The size is passed apart from bytes.size(), so the prefix test can offer a cut-down view of
    // the same buffer.
    return checkSoundtrack(bytes.data(), size, result) ? "" : lastError();
}

// Every third frame (i % 3 == 2) is padded, so stream(3) is 3 * 313 + 1 = 940 bytes, the byte at
// which the mixed-stream refusals below are reported. stream(9) is 9 * 313 + 3 bytes.
Bytes stream(int frames)
{
    Bytes b;
    for (int i = 0; i < frames; ++i)
        append(b, i % 3 == 2 ? kPadded : kFrame);
    return b;
}

// start, end and frames are checked only when refusal is empty.
struct SoundtrackCase {
    const char* name;
    Bytes bytes;
    const char* refusal; // start of the reason, "" when accepted
    std::size_t start, end;
    int frames;
};

std::vector<SoundtrackCase> cases()
{
    std::vector<SoundtrackCase> all;
    all.push_back({"frames of our soundtrack", stream(9), "", 0, 9 * 313 + 3, 9});
    {
        // The ID3v2 size bytes hold 7 bits each: 0, 0, 1, 4 gives 1 * 128 + 4 = 132. Adding the
        // 10-byte header puts the first frame at 142. The 0xFF filler looks like frame sync, so
        // the tag must be skipped by its size and not searched.
        Bytes b = {'I', 'D', '3', 3, 0, 0, 0, 0, 1, 4}; // 132 bytes of tag
        append(b, Bytes(132, 0xFF));
        append(b, stream(4));
        all.push_back({"an ID3v2 tag skipped, 0xFF bytes and all", b, "", 142, 142 + 4 * 313 + 1, 4});
    }
    {
        Bytes b = stream(4);
        // A 128-byte ID3v1 tag ("TAG" plus 125 bytes) after the frames leaves end at the last
        // whole frame.
        append(b, Bytes{'T', 'A', 'G'});
        append(b, Bytes(125, 0));
        all.push_back({"an ID3v1 tag behind", b, "", 0, 4 * 313 + 1, 4});
    }
    {
        Bytes b = stream(4);
        // A frame cut to 100 bytes is not counted, so end stays at 4 * 313 + 1.
        append(b, Bytes(kFrame.begin(), kFrame.begin() + 100));
        all.push_back({"the last frame cut short", b, "", 0, 4 * 313 + 1, 4});
    }
    {
        // Leading zeros inside the search window are skipped, and start lands on the first frame
        // at 1000.
        Bytes b = Bytes(1000, 0);
        append(b, stream(3));
        all.push_back({"zeros before the first frame", b, "", 1000, 1000 + 3 * 313 + 1, 3});
    }
    all.push_back({"MPEG-1 layer I, 44.1 kHz stereo",
                   [] {
                       Bytes b;
                       append(b, mpegFrame(3, 1, 12, 0, false, 0, 416), 3); // (12 * 384000 / 44100) * 4
                       return b;
                   }(),
                   "", 0, 3 * 416, 3});
    all.push_back({"MPEG-1 layer II, 48 kHz mono",
                   [] {
                       Bytes b;
                       append(b, mpegFrame(3, 2, 8, 1, true, 3, 385), 3); // 144 * 128000 / 48000 + 1
                       return b;
                   }(),
                   "", 0, 3 * 385, 3});
    all.push_back({"MPEG-2.5 layer III, 8 kHz mono",
                   [] {
                       Bytes b;
                       append(b, mpegFrame(0, 3, 1, 2, false, 3, 72), 5); // 72 * 8000 / 8000
                       return b;
                   }(),
                   "", 0, 5 * 72, 5});
    {
        Bytes b = mpegFrame(0, 3, 1, 2, false, 3, 72);
        append(b, stream(5));
        // The 72-byte 8 kHz frame is followed by frames at 22050 Hz from byte 72. The change is
        // refused rather than the first frame being skipped.
        all.push_back({"an 8 kHz frame in front", b, "sample rate changes from 8000 to 22050 Hz at byte 72", 0, 0, 0});
    }
    {
        Bytes b = stream(3);
        // 72 * 64000 / 22050 = 208.97 floors to 208, placed at byte 940 right after stream(3).
        append(b, mpegFrame(2, 3, 8, 0, false, 3, 208)); // 72 * 64000 / 22050
        append(b, stream(3));
        all.push_back({"a mono frame between", b, "channel mode changes from stereo to mono at byte 940", 0, 0, 0});
    }
    {
        Bytes b = stream(3);
        // Only the layer field differs from our frames, not the length, so the refusal comes from
        // the header and not from a length mismatch.
        append(b, mpegFrame(2, 2, 10, 0, false, 1, 313)); // layer II at the same length
        append(b, stream(2));
        all.push_back({"a layer II frame between", b, "MPEG version or layer changes at byte 940", 0, 0, 0});
    }
    {
        Bytes b = stream(3);
        // 500 bytes of 0x55 between runs of frames are refused rather than resynchronised past.
        append(b, Bytes(500, 0x55));
        append(b, stream(3));
        all.push_back(
            {"frames resuming after other bytes", b, "the frames break off at byte 940 and start again", 0, 0, 0});
    }
    all.push_back({"free format",
                   [] {
                       Bytes b;
                       // Bitrate index 0 is free format, whose frame length the header cannot
                       // give.
                       append(b, mpegFrame(2, 3, 0, 0, false, 1, 300), 4);
                       return b;
                   }(),
                   "free-format MPEG audio", 0, 0, 0});
    {
        // The zeros fill the search window exactly, so the first frame sits one byte past it. The
        // expected text assumes kSoundtrackSearchBytes is 4096.
        Bytes b = Bytes(kSoundtrackSearchBytes, 0);
        append(b, stream(3));
        all.push_back(
            {"the first frame beyond the first 4096 bytes", b, "no MPEG audio frame within the first 4096", 0, 0, 0});
    }
    {
        // One valid header is not enough: a frame must be found where its length says the next one
        // starts.
        Bytes b = kFrame; // a lone header, nothing where the next should be
        append(b, Bytes(400, 0x55));
        all.push_back({"a lone frame header", b, "no MPEG audio frame", 0, 0, 0});
    }
    {
        Bytes b;
        append(b, kFrame, 4);
        for (std::size_t at = 0; at < b.size(); at += kFrame.size())
            b[at + 2] |= 0x0C; // sample-rate index 3: reserved
        all.push_back({"reserved sample rates", b, "no MPEG audio frame", 0, 0, 0});
    }
    all.push_back({"a WAV file", Bytes{'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '},
                   "no MPEG audio frame", 0, 0, 0});
    all.push_back({"nothing", Bytes{}, "empty file", 0, 0, 0});
    // The size 0, 0, 1, 0 is 128 bytes of tag, but only one byte follows the header.
    all.push_back({"an ID3v2 tag running past the end", Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 1, 0, 0},
                   "ID3v2 tag at byte 0 runs past the end", 0, 0, 0});
    return all;
}

TEST(Soundtrack, FramesWalkedToTheirEndOrTheReasonForRefusal)
{
    for (const SoundtrackCase& c : cases()) {
        SoundtrackCheck result;
        const std::string error = check(c.bytes, c.bytes.size(), result);
        if (*c.refusal == '\0') {
            EXPECT_EQ(error, "") << c.name;
            EXPECT_EQ(result.start, c.start) << c.name;
            EXPECT_EQ(result.end, c.end) << c.name;
            EXPECT_EQ(result.frames, c.frames) << c.name;
        } else {
            // rfind(prefix, 0) == 0 tests that the error begins with the expected reason, so the
            // rest of the message may vary.
            EXPECT_EQ(error.rfind(c.refusal, 0), 0u) << c.name << ": " << error;
            EXPECT_EQ(result.end, 0u) << c.name << ": a refused stream leaves no frames to play";
        }
    }
}

TEST(Soundtrack, EveryPrefixIsReadSafelyAndPlaysOnlyWholeFrames)
{
    for (const SoundtrackCase& c : cases()) {
        // Prefixes are taken every 7 bytes from 0 up. A refused prefix is checked only for not
        // failing; an accepted one must cover at least one frame that ends within the cut, so a
        // partial frame is never played.
        for (std::size_t size = 0; size <= c.bytes.size(); size += 7) {
            SoundtrackCheck result;
            if (check(c.bytes, size, result).empty()) {
                EXPECT_TRUE(result.start < result.end && result.end <= size && result.frames > 0)
                    << c.name << " cut to " << size;
            }
        }
    }
}

TEST(Soundtrack, TheStreamsFormIsKnownForThePlayer)
{
    // Three frames of each form: MPEG version and layer fields, bitrate and
    // sample-rate indexes, channel mode and frame length, then what the walk reads.
    struct Form {
        const char* name;
        int versionField, layerField, bitrate, rate, mode, length;
        int version, layer, samples;
    };
    // Lengths follow the usual formulas. Layer III MPEG-1 at index 9, 44100 Hz: 144 * 128000 /
    // 44100 = 417. Layer II MPEG-2 at index 8, 22050 Hz: 144 * 64000 / 22050 = 417. The version is
    // read back as 10, 20 or 25 for MPEG-1, 2 or 2.5.
    const Form forms[] = {
        {"MPEG-1 layer III", 3, 3, 9, 0, 0, 417, 10, 3, 1152},
        {"MPEG-2 layer II", 2, 2, 8, 0, 3, 417, 20, 2, 1152},
        {"MPEG-1 layer I", 3, 1, 12, 0, 0, 416, 10, 1, 384},
        {"MPEG-2.5 layer III", 0, 3, 1, 2, 3, 72, 25, 3, 576},
    };
    for (const Form& f : forms) {
        Bytes bytes;
        append(bytes, mpegFrame(f.versionField, f.layerField, f.bitrate, f.rate, false, f.mode, f.length), 3);
        SoundtrackCheck result;
        ASSERT_EQ(check(bytes, bytes.size(), result), "") << f.name;
        EXPECT_EQ(result.version, f.version) << f.name;
        EXPECT_EQ(result.layer, f.layer) << f.name;
        EXPECT_EQ(result.samplesPerFrame, f.samples) << f.name;
    }
    // Ours, as the demo ships it.
    const Bytes ourStream = stream(3);
    SoundtrackCheck ours;
    ASSERT_EQ(check(ourStream, ourStream.size(), ours), "");
    EXPECT_EQ(ours.version, 20);
    EXPECT_EQ(ours.layer, 3);
    EXPECT_EQ(ours.samplesPerFrame, 576);
}

// SDL's audio format codes (this layer's tests build without SDL).
constexpr std::uint16_t kU8 = 0x0008, kS16Lsb = 0x8010, kF32Lsb = 0x8120;

TEST(Soundtrack, StreamsThePlayerCannotConvertForTheDeviceAreRefused)
{
    Bytes layer2Mono22050, layer2Mono16000, layer2Stereo48000;
    append(layer2Mono22050, mpegFrame(2, 2, 8, 0, false, 3, 417), 3);   // 144 * 64000 / 22050
    append(layer2Mono16000, mpegFrame(2, 2, 8, 2, false, 3, 576), 3);   // 144 * 64000 / 16000
    append(layer2Stereo48000, mpegFrame(3, 2, 8, 1, false, 0, 384), 3); // 144 * 128000 / 48000
    const Bytes ours = stream(3);
    struct DeviceCase {
        const char* name;
        // A reference is safe here because the streams above outlive the cases array.
        const Bytes& bytes;
        AudioDevice device;
        const char* refusal; // start of the reason, "" when accepted
    };
    // The byte counts in these reasons fit this rule: rounded-up output samples, times device
    // channels, times 2 bytes. For example, 1152 samples at 22050 Hz to 44100 Hz stereo gives 2304
    // * 2 * 2 = 9216. To 48000 Hz, 2507.8 rounds up to 2508, times 4 gives 10032. Ours at 48000 Hz
    // gives 1254 * 4 = 5016, within 8192.
    const DeviceCase cases[] = {
        {"ours on the device asked for", ours, {22050, kS16Lsb, 2}, ""},
        {"ours at 44100 Hz", ours, {44100, kS16Lsb, 2}, ""},
        {"ours at 48000 Hz", ours, {48000, kS16Lsb, 2}, ""},
        {"layer II mono 22050 Hz on the device asked for", layer2Mono22050, {22050, kS16Lsb, 2}, ""},
        {"layer II mono 22050 Hz at 44100 Hz",
         layer2Mono22050,
         {44100, kS16Lsb, 2},
         "each frame of MPEG-2 layer II, mono, 22050 Hz takes 9216 bytes to convert for the 44100 Hz stereo device, "
         "more than the player's 8192"},
        {"layer II mono 22050 Hz at 48000 Hz",
         layer2Mono22050,
         {48000, kS16Lsb, 2},
         "each frame of MPEG-2 layer II, mono, 22050 Hz takes 10032 bytes"},
        {"layer II mono 16000 Hz at 48000 Hz",
         layer2Mono16000,
         {48000, kS16Lsb, 2},
         "each frame of MPEG-2 layer II, mono, 16000 Hz takes 13824 bytes"},
        {"layer II mono 16000 Hz at 44100 Hz",
         layer2Mono16000,
         {44100, kS16Lsb, 2},
         "each frame of MPEG-2 layer II, mono, 16000 Hz takes 12704 bytes"},
        {"layer II stereo 48000 Hz at 44100 Hz", layer2Stereo48000, {44100, kS16Lsb, 2}, ""},
        {"layer II stereo 48000 Hz on a 5.1 device",
         layer2Stereo48000,
         {48000, kS16Lsb, 6},
         "each frame of MPEG-1 layer II, stereo, 48000 Hz takes 13824 bytes"},
        {"ours on an 8-bit quadraphonic device",
         ours,
         {22050, kU8, 4},
         "converting each frame of MPEG-2 layer III, stereo, 22050 Hz for the 22050 Hz 4-channel device writes"},
        {"ours on a 32-bit float device", ours, {48000, kF32Lsb, 2}, "the 48000 Hz stereo audio device of format"},
    };
    for (const DeviceCase& c : cases) {
        SoundtrackCheck result;
        // checkSoundtrackDevice works from a SoundtrackCheck, so every stream must first pass
        // checkSoundtrack.
        ASSERT_EQ(check(c.bytes, c.bytes.size(), result), "") << c.name;
        const std::string error = checkSoundtrackDevice(result, c.device) ? "" : lastError();
        if (*c.refusal == '\0')
            EXPECT_EQ(error, "") << c.name;
        else
            EXPECT_EQ(error.rfind(c.refusal, 0), 0u) << c.name << ": " << error;
    }
}

} // namespace
