// SPDX-License-Identifier: Zlib
// The SDL layer's calls given what they must refuse: each gives its documented
// outcome (false, null, or the documented exception) and the reason, naming the
// file or value, in lastError(), never in SDL's own error string.
#include <orvane/app/frame_timing.h>
#include <orvane/app/music.h>
#include <orvane/error.h>
#include <orvane/images/image_loader.h>
#include <orvane/images/image_set.h>
#include <orvane/video/present.h>

#include "tests/support/bad_calls.h"
#include "tests/support/fixtures.h"
#include "tests/support/media_writers.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace orvane;
using fixtures::BadCall;
using fixtures::Outcome;

namespace {

// Members are built in declaration order, so the temporary folder exists before the video fixture
// and outlives it on teardown; each test gets a fresh folder for the files it feeds in.
struct SdlBadArgumentsTest : testing::Test {
    fixtures::TempDir dir;
    fixtures::SdlVideo sdl;
};

TEST_F(SdlBadArgumentsTest, CallsRefuseWithTheReasonInLastError)
{
    // This path is never created; the expected reasons embed it whole, so the message must name
    // the file and not just the error.
    const std::string missing = (dir.path / "absent.mp3").string();
    const std::string folder = dir.path.string();
    // The FIFO is a named pipe that the calls must recognise by file type; the assertion stops the
    // test if mkfifo fails, since the FIFO cases would otherwise exercise a missing file instead.
    const std::string fifo = (dir.path / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string empty = (dir.path / "empty").string();
    // A zero-byte file: loadImage is expected to reject it by format, playMusic by its emptiness.
    fixtures::writeFile(empty, {});
    const std::string png = (dir.path / "wide.png").string();
    // 45 samples give 5x3 pixels of three samples each, so the declared size is 5x3; the cases
    // below compare it against a 4x3 limit and a -1x-1 limit.
    fixtures::writePngFile(png, {5, 3, 2, 8, std::vector<std::uint16_t>(45, 7), {}, {}});
    // A default pacer; casting -16 to std::uint32_t wraps it to 2^32 - 16 = 4294967280 ms, which
    // paceFrame must refuse as a period and name as that number.
    FramePacer pacer;
    SDL_SetError("untouched");
    // Each entry pairs a call that returns true on success with the outcome it must give and text
    // its reason in lastError() is expected to contain.
    const std::vector<BadCall> calls = {
        {"loadImage of a null path", [] { return loadImage(nullptr) != nullptr; }, Outcome::kRefused, "null path"},
        {"loadImage of a missing file", [&] { return loadImage(missing.c_str()) != nullptr; }, Outcome::kRefused,
         missing + ": No such file or directory"},
        {"loadImage of a folder", [&] { return loadImage(folder.c_str()) != nullptr; }, Outcome::kRefused,
         "not a regular file but a directory"},
        {"loadImage of a FIFO", [&] { return loadImage(fifo.c_str()) != nullptr; }, Outcome::kRefused,
         "not a regular file but a FIFO"},
        {"loadImage of an empty file", [&] { return loadImage(empty.c_str()) != nullptr; }, Outcome::kRefused,
         "not a JPEG, PNG or BMP file"},
        {"loadImage beyond its limit", [&] { return loadImage(png.c_str(), 4, 3) != nullptr; }, Outcome::kRefused,
         "image of 5x3 pixels, more than the 4x3"},
        {"loadImage with negative limits", [&] { return loadImage(png.c_str(), -1, -1) != nullptr; }, Outcome::kRefused,
         "more than the -1x-1"},
        {"createScreen of 16 bits per pixel", [] { return createScreen(64, 48, 2, 16, false) != nullptr; },
         Outcome::kRefused, "16 bits per pixel"},
        {"createScreen of a negative width", [] { return createScreen(-64, 48, 2, 32, false) != nullptr; },
         Outcome::kInvalidArgument, "width"},
        {"createScreen of no pages", [] { return createScreen(64, 48, 0, 32, false) != nullptr; },
         Outcome::kInvalidArgument, "pageCount"},
        {"paceFrame of a negative period", [&] { return paceFrame(pacer, static_cast<std::uint32_t>(-16)); },
         Outcome::kRefused, "frame period of 4294967280 ms"},
        {"playMusic of a null path", [] { return playMusic(nullptr); }, Outcome::kRefused, "null path"},
        {"playMusic of a missing file", [&] { return playMusic(missing.c_str()); }, Outcome::kRefused,
         "cannot load " + missing + ": No such file or directory"},
        {"playMusic of a FIFO", [&] { return playMusic(fifo.c_str()); }, Outcome::kRefused,
         "cannot load " + fifo + ": not a regular file but a FIFO"},
        {"playMusic of an empty file", [&] { return playMusic(empty.c_str()); }, Outcome::kRefused,
         empty + ": empty file"},
        {"imagePath of slot 5", [] { return imagePath(5) != nullptr; }, Outcome::kInvalidArgument, "slot 5"},
        {"getImage of slot -1", [] { return getImage(-1) != nullptr; }, Outcome::kInvalidArgument, "slot -1"},
    };
    fixtures::expectOutcomes(calls);
    EXPECT_STREQ(SDL_GetError(), "untouched") << "a refusal of ours went through SDL's error string";
}

// A Screen whose video surface SDL has freed is refused, never presented.
TEST_F(SdlBadArgumentsTest, AScreenWhoseSurfaceIsGoneIsRefused)
{
    // The global is saved because quitting the video subsystem below leaves it pointing at freed
    // memory; it is put back at the end.
    SDL_Surface* previous = gVideoSurface;
    Screen* screen = createScreen(64, 48, 2, 32, false);
    ASSERT_NE(screen, nullptr) << lastError();
    // Shuts down video after the screen was made, so the surface it would present to is freed
    // while the Screen still exists; present must detect this and refuse.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    fixtures::expectOutcomes(
        {{"present after SDL_Quit", [&] { return present(*screen); }, Outcome::kRefused, "the video surface is gone"}});
    delete screen;
    // Restores the pointer from before the test so code running afterwards sees the earlier value
    // rather than the freed surface.
    gVideoSurface = previous;
}

} // namespace
