// SPDX-License-Identifier: Zlib
#include <orvane/app/music.h>
#include <orvane/error.h>

#include "tests/support/core_fixtures.h"
#include "tests/support/media_writers.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvane;

namespace {

// The device is open exactly while playMusic's music plays.
bool deviceOpen()
{
    // Mix_QuerySpec returns nonzero only while an audio device is open; the values it fills in are
    // ignored.
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&frequency, &format, &channels) != 0;
}

// Audio is initialised for each test. TearDown stops music before SDL_Quit, so a failed test does
// not leave the device open.
struct MusicTest : testing::Test {
    fixtures::TempDir dir;
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError(); }
    void TearDown() override
    {
        stopMusic();
        SDL_Quit();
    }
};

TEST_F(MusicTest, PlaysTheSoundtrackUntilStopped)
{
    // ORVANE_SOURCE_DIR is joined with the relative path by string-literal concatenation.
    ASSERT_TRUE(playMusic(ORVANE_SOURCE_DIR "/data/music/hollowmere2.mp3")) << lastError();
    EXPECT_TRUE(deviceOpen());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    stopMusic();
    EXPECT_FALSE(deviceOpen());
    stopMusic(); // nothing left to stop
    EXPECT_FALSE(deviceOpen());
}

// A refused file leaves nothing open, and the next file plays.
TEST_F(MusicTest, ARefusedFileLeavesTheDeviceClosed)
{
    // The file is filled with 5000 fixed, deterministic bytes that playMusic must refuse.
    std::vector<std::uint8_t> noise(5000);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    const auto path = dir.path / "noise.mp3";
    fixtures::writeFile(path, noise);
    EXPECT_FALSE(playMusic(path.c_str()));
    // rfind at position 0 only matches a prefix, so the error must begin with the path followed by
    // the stated reason.
    EXPECT_EQ(std::string(lastError()).rfind(path.string() + ": no MPEG audio frame", 0), 0u) << lastError();
    EXPECT_FALSE(deviceOpen());
    EXPECT_TRUE(playMusic(ORVANE_SOURCE_DIR "/data/music/hollowmere2.mp3")) << lastError();
    // Playing again stops what played first.
    EXPECT_TRUE(playMusic(ORVANE_SOURCE_DIR "/data/music/hollowmere2.mp3")) << lastError();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

} // namespace
