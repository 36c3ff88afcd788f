// SPDX-License-Identifier: Zlib
// Image loading end to end on any file bytes: loadImage decodes them through
// SDL_image from a file, as the demo does, and the image set's size limits then
// decide whether the result may serve in a slot. An image that passes is drawn
// the way the demo draws it, so a size the limits let through but the drawing
// cannot take shows up here.
//
// Input: the slot (1 byte, 0 to 3 a texture ".jpg", 4 the sprite ".png"), then the
// file's bytes.
#include "fuzz/fuzz_input.h"
#include <orvane/error.h>
#include <orvane/fx/rotozoom.h>
#include <orvane/images/image_header.h>
#include <orvane/images/image_loader.h>
#include <orvane/images/image_set.h>
#include <orvane/images/sprite_blit.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace orvane;

namespace {

// Scratch files for the two slot extensions, in memory-backed storage when there
// is one, removed when the process ends.
struct ScratchFiles {
    std::string texture, sprite;

    ScratchFiles()
    {
        const char* folder = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        const std::string base = std::string(folder) + "/orvane-fuzz-" + std::to_string(getpid());
        texture = base + ".jpg";
        sprite = base + ".png";
    }
    ~ScratchFiles()
    {
        std::remove(texture.c_str());
        std::remove(sprite.c_str());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFiles scratch;
    FuzzInput input{data, size};
    const int slot = input.byte() % kImageCount;
    const std::string& path = slot == kSpriteIndex ? scratch.sprite : scratch.texture;
    FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(file, "cannot write %s", path.c_str());
    std::fwrite(input.rest(), 1, input.remaining(), file);
    std::fclose(file);

    const std::unique_ptr<Image> image = loadImage(path.c_str());
    if (!image)
        return 0;
    ImageHeader header;
    FUZZ_CHECK(readImageHeader(input.rest(), input.remaining(), header), "decoded what the header walk refuses: %s",
               lastError());
    FUZZ_CHECK(image->width == header.width && image->height == header.height, "%dx%d decoded, %dx%d declared",
               image->width, image->height, header.width, header.height);
    const std::size_t pixels = static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
    if (header.format == ImageFormat::kBmp && header.bmpAlphaMask == 0) {
        for (std::size_t i = 0; i < pixels; ++i)
            FUZZ_CHECK(image->pixels[i] >> 24 == 0xFF, "a BMP without alpha gave pixel %zu alpha %u", i,
                       image->pixels[i] >> 24);
    }
    if (header.format == ImageFormat::kPng && header.pngColourType == 3) {
        bool isAlpha[256] = {};
        isAlpha[255] = true; // an index beyond the palette is opaque
        for (int i = 0; i < header.pngPaletteEntries; ++i)
            isAlpha[header.pngPaletteAlpha[i]] = true;
        for (std::size_t i = 0; i < pixels; ++i)
            FUZZ_CHECK(isAlpha[image->pixels[i] >> 24], "an indexed PNG gave pixel %zu alpha %u, no entry's", i,
                       image->pixels[i] >> 24);
    }
    if (!imageFitsSlot(*image, slot))
        return 0;
    FUZZ_CHECK(image->width >= 0 && image->height >= 0, "%dx%d", image->width, image->height);
    if (slot == kSpriteIndex) {
        // The swarm puts sprites anywhere on the 1024x768 page; its corners are the
        // worst places.
        static Screen page(1024, 768, 1, 32);
        blitSprite(*image, 0, 0, page);
        blitSprite(*image, 1024 - image->width, 768 - image->height, page);
    } else {
        static Screen page(64, 48, 1, 32);
        drawRotozoom(*image, 1.0f, 0.5f, 3, 7, page);
    }
    return 0;
}
