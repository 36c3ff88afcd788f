// SPDX-License-Identifier: Zlib
#include "tests/support/fixtures.h"

#include <orvane/error.h>
#include <orvane/images/png_file.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

using namespace orvane;

namespace fixtures {

// previous is set in the member initialiser, before the body changes directory, so the destructor
// has the old path to return to; if current_path(to) throws, the object is never built and nothing
// is restored.
ScopedChdir::ScopedChdir(const std::filesystem::path& to) : previous(std::filesystem::current_path())
{
    std::filesystem::current_path(to);
}

ScopedChdir::~ScopedChdir() { std::filesystem::current_path(previous); }

Pixel textureColour(int index)
{
    static const Pixel colours[4] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
    // index must be 0 to 3: writeImageSet passes i = 0..3, so alumin(i+1) gets colour i.
    return colours[index];
}

void writeImageSet(const std::filesystem::path& root, int textureWidth, int textureHeight, int spriteWidth,
                   int spriteHeight)
{
    const auto images = root / "data" / "images";
    std::filesystem::create_directories(images);
    for (int i = 0; i < 4; ++i) {
        auto texture = solidImage(textureWidth, textureHeight, textureColour(i));
        const auto path = images / ("alumin" + std::to_string(i + 1) + ".jpg");
        // ASSERT_TRUE in a void helper returns only from this function; the calling test goes on
        // unless it checks for a fatal failure.
        ASSERT_TRUE(savePng(*texture, path.c_str())) << lastError();
    }
    // All pixels start at 0 and only the inside is filled, which leaves a one-pixel frame: the
    // default 16 x 8 sprite gets 14 x 6 pixels of kSpriteColour, at x 1..14 and y 1..6.
    auto sprite = solidImage(spriteWidth, spriteHeight, 0);
    for (int y = 1; y + 1 < spriteHeight; ++y)
        for (int x = 1; x + 1 < spriteWidth; ++x)
            sprite->pixels[y * spriteWidth + x] = kSpriteColour;
    ASSERT_TRUE(savePng(*sprite, (images / "tumblewisp2.png").c_str())) << lastError();
}

SdlVideo::SdlVideo()
{
    // ADD_FAILURE records a failure and goes on, and the destructor calls SDL_Quit whether or not
    // SDL_Init succeeded.
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        ADD_FAILURE() << "SDL_Init: " << SDL_GetError();
}

SdlVideo::~SdlVideo() { SDL_Quit(); }

} // namespace fixtures
