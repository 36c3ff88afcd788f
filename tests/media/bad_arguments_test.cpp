// SPDX-License-Identifier: Zlib
// The drawing core's and the media layer's calls given what they must refuse:
// each gives its documented outcome (false, an empty result, or the documented
// exception) and the reason, naming the file or value, in lastError().
#include <orvane/app/soundtrack.h>
#include <orvane/error.h>
#include <orvane/fx/rotozoom.h>
#include <orvane/images/image.h>
#include <orvane/images/image_header.h>
#include <orvane/images/media_file.h>
#include <orvane/images/png_file.h>
#include <orvane/images/scaled_blit.h>
#include <orvane/video/screen.h>

#include "tests/support/bad_calls.h"
#include "tests/support/core_fixtures.h"
#include "tests/support/media_writers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace orvane;

namespace {

using Bytes = std::vector<std::uint8_t>;

using fixtures::BadCall;
using fixtures::expectOutcomes;
using fixtures::Outcome;

// An MPEG-2 layer III stream of three frames, as the demo's soundtrack holds.
Bytes soundtrack()
{
    Bytes bytes;
    // Three copies of one frame are laid end to end; the LastError test relies on checkSoundtrack
    // accepting this stream.
    for (int i = 0; i < 3; ++i) {
        const Bytes frame = fixtures::mpegFrame(2, 3, 10, 0, false, 1, 313);
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

// Each test gets its own fixtures::TempDir, which holds the missing path, the FIFO and any file
// savePng might write.
struct BadArgumentsTest : testing::Test {
    fixtures::TempDir dir;
};

TEST_F(BadArgumentsTest, MediaCallsRefuseWithTheReason)
{
    const std::string missing = (dir.path / "absent.png").string();
    const std::string folder = dir.path.string();
    const std::string fifo = (dir.path / "fifo").string();
    // The FIFO case is added only when mkfifo succeeded and the result really is a FIFO.
    const bool haveFifo = mkfifo(fifo.c_str(), 0600) == 0 && std::filesystem::is_fifo(fifo);
    Bytes bytes;
    ImageHeader header;
    SoundtrackCheck check;
    // These 1000 bytes are non-empty, so checkSoundtrack gets past the empty-file refusal and has
    // to report that it found no frame.
    const Bytes zeros(1000, 0);
    const Bytes pngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Image empty;
    Image picture(4, 4);
    Image tooWide;
    // The width is one past kPngMaxSide, which the expected reason shows as 1000001x1.
    tooWide.width = kPngMaxSide + 1;
    tooWide.height = 1;
    // The buffer is borrowed from picture so that the width, not a null pixel pointer, is what the
    // save refuses.
    tooWide.pixels = picture.pixels;
    // Each entry gives a name, the call, the Outcome that expectOutcomes checks, and the text that
    // lastError() must carry.
    std::vector<BadCall> calls = {
        {"readMediaFile of a null path", [&] { return readMediaFile(nullptr, bytes); }, Outcome::kRefused, "null path"},
        {"readMediaFile of a missing file", [&] { return readMediaFile(missing.c_str(), bytes); }, Outcome::kRefused,
         "No such file or directory"},
        {"readMediaFile of a folder", [&] { return readMediaFile(folder.c_str(), bytes); }, Outcome::kRefused,
         "not a regular file but a directory"},
        {"readImageHeader of no bytes", [&] { return readImageHeader(nullptr, 0, header); }, Outcome::kRefused,
         "not a JPEG, PNG or BMP file"},
        {"readImageHeader of a PNG signature alone",
         [&] { return readImageHeader(pngSignature.data(), pngSignature.size(), header); }, Outcome::kRefused, "PNG"},
        {"readImageHeader of null data of 10 bytes", [&] { return readImageHeader(nullptr, 10, header); },
         Outcome::kInvalidArgument, "10 bytes"},
        {"checkSoundtrack of no bytes", [&] { return checkSoundtrack(nullptr, 0, check); }, Outcome::kRefused,
         "empty file"},
        {"checkSoundtrack of zeros", [&] { return checkSoundtrack(zeros.data(), zeros.size(), check); },
         Outcome::kRefused, "no MPEG audio frame"},
        {"checkSoundtrack of null data of 5 bytes", [&] { return checkSoundtrack(nullptr, 5, check); },
         Outcome::kInvalidArgument, "5 bytes"},
        {"checkSoundtrackDevice of an unchecked stream",
         [&] {
             // A default SoundtrackCheck has been through no check and holds no frames, so the
             // device check refuses it with "no frames to play".
             return checkSoundtrackDevice(SoundtrackCheck{}, AudioDevice{22050, 0x8010, 2});
         },
         Outcome::kRefused, "no frames to play"},
    };
#ifndef __EMSCRIPTEN__ // the browser build saves no PNG files, whatever the picture
    // The save cases are added only outside the browser build.
    calls.insert(
        calls.end(),
        {
            {"savePng of a 0x0 image", [&] { return savePng(empty, (dir.path / "e.png").c_str()); }, Outcome::kRefused,
             "e.png: cannot save an empty image (0x0)"},
            {"savePng of an image too wide", [&] { return savePng(tooWide, (dir.path / "w.png").c_str()); },
             Outcome::kRefused, "w.png: cannot save a 1000001x1 image"},
            {"savePng to a null path", [&] { return savePng(picture, static_cast<const char*>(nullptr)); },
             Outcome::kRefused, "null path"},
            {"savePng into a null stream", [&] { return savePng(picture, nullptr, "frame"); }, Outcome::kRefused,
             "frame: no stream"},
            {"savePng into a folder", [&] { return savePng(picture, folder.c_str()); }, Outcome::kRefused, folder},
        });
#endif
    if (haveFifo) // Emscripten's file system under node makes a plain file for mkfifo
        calls.push_back({"readMediaFile of a FIFO", [&] { return readMediaFile(fifo.c_str(), bytes); },
                         Outcome::kRefused, "not a regular file but a FIFO"});
    // The calls run only from here, after every entry, the FIFO one included, has been added.
    expectOutcomes(calls);
    tooWide.pixels = nullptr; // the picture's to free
    // The refused save of the empty image must leave no file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path / "e.png"));
}

TEST_F(BadArgumentsTest, CoreCallsRefuseWithTheReason)
{
    // The third argument is the page count, as the "Screen of no pages" case shows by passing 0
    // and getting "pageCount" in the reason.
    Screen screen(64, 48, 1, 32);
    Image empty;
    Image small(16, 16);
    // This texture is used where only the rectangle is meant to be at fault.
    Image texture(1024, 512);
    RotozoomSteps steps;
    // Here kInvalidArgument marks calls that fail in a constructor and kRefused marks calls that
    // return false; each reason names the bad value.
    const std::vector<BadCall> calls = {
        {"Image of a negative width", [] { return Image(-1, 10).pixels != nullptr; }, Outcome::kInvalidArgument,
         "-1x10"},
        {"Screen of no pages", [] { return Screen(64, 48, 0, 32).page() != nullptr; }, Outcome::kInvalidArgument,
         "pageCount"},
        {"fillImage of an unknown pattern", [&] { return fillImage(&small, 7); }, Outcome::kRefused, "pattern 7"},
        {"rotozoomSteps of zoom 0", [&] { return rotozoomSteps(1, 0, 0, 0, &steps); }, Outcome::kRefused, "zoom 0"},
        {"rotozoomSteps of a NaN angle",
         [&] { return rotozoomSteps(std::numeric_limits<float>::quiet_NaN(), 2, 0, 0, &steps); }, Outcome::kRefused,
         "zoom 2:"},
        {"drawRotozoom of a small texture", [&] { return drawRotozoom(small, 0, 1, 0, 0, screen); }, Outcome::kRefused,
         "16x16"},
        {"drawRotozoomView of a texture 3 wide",
         [&] {
             Image three(3, 4);
             // A texture 3 wide is refused, and the reason gives its size as "3x4".
             return drawRotozoomView(three, RotozoomView{}, PageRect{0, 0, 8, 8}, screen);
         },
         Outcome::kRefused, "3x4"},
        {"drawRotozoomView of a negative rectangle",
         [&] {
             return drawRotozoomView(texture, RotozoomView{}, PageRect{0, 0, -5, 8}, screen);
         },
         Outcome::kRefused, "-5x8"},
        {"blitScaledAt of an empty image",
         [&] { return blitScaledAt(empty, ScaleFilter::scale2x, 0, 0, ScaledAlpha::copy, screen); }, Outcome::kRefused,
         "empty image (0x0"},
        {"blitScaledAt of an unknown filter",
         [&] { return blitScaledAt(small, static_cast<ScaleFilter>(99), 0, 0, ScaledAlpha::copy, screen); },
         Outcome::kRefused, "filter 99"},
    };
    expectOutcomes(calls);
}

// Like errno: a call that succeeds leaves the reason alone, and each thread has
// its own.
TEST(LastError, StaysUntilTheNextFailureAndBelongsToItsThread)
{
    SoundtrackCheck check;
    // This failure sets this thread's reason to "empty file".
    ASSERT_FALSE(checkSoundtrack(nullptr, 0, check));
    const Bytes stream = soundtrack();
    // The success in between must leave that reason untouched.
    ASSERT_TRUE(checkSoundtrack(stream.data(), stream.size(), check));
    EXPECT_STREQ(lastError(), "empty file");
#ifndef __EMSCRIPTEN__ // a browser build without threads
    std::string otherAtStart, otherAfterFailure;
    // The new thread starts with an empty reason, and its own failure must not reach the main
    // thread's reason.
    std::thread other([&] {
        otherAtStart = lastError();
        SoundtrackCheck its;
        const Bytes zeros(100, 0);
        checkSoundtrack(zeros.data(), zeros.size(), its);
        otherAfterFailure = lastError();
    });
    other.join();
    EXPECT_EQ(otherAtStart, "");
    // Using rfind from position 0 checks that the reason starts with the text.
    EXPECT_EQ(otherAfterFailure.rfind("no MPEG audio frame", 0), 0u) << otherAfterFailure;
    EXPECT_STREQ(lastError(), "empty file");
#endif
}

} // namespace
