// SPDX-License-Identifier: Zlib
// The test kit: images, surfaces, pages and data folders made on the spot. The
// part that needs no SDL is core_fixtures.h.
#pragma once

#include "tests/support/core_fixtures.h"

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace fixtures {

using namespace orvane;

// Changes the working directory for the lifetime of the object.
struct ScopedChdir {
    std::filesystem::path previous;
    explicit ScopedChdir(const std::filesystem::path& to);
    ~ScopedChdir();
};

// Writes data/images/ below root with the demo's five file names: textures of
// textureWidth x textureHeight in four different solid colours (textureColour(i)),
// and a sprite of spriteWidth x spriteHeight with a transparent border. PNG files,
// which decode red-first like the real media.
void writeImageSet(const std::filesystem::path& root, int textureWidth = 1024, int textureHeight = 512,
                   int spriteWidth = 16, int spriteHeight = 8);
Pixel textureColour(int index);
constexpr Pixel kSpriteColour = 0xFF00FF00;

// SDL with the dummy video driver, for tests that push events or set a video mode.
struct SdlVideo {
    SdlVideo();
    ~SdlVideo();
};

} // namespace fixtures
