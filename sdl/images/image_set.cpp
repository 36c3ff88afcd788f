// SPDX-License-Identifier: Zlib
#include <orvane/images/image_set.h>

#include <orvane/fx/rotozoom.h>
#include <orvane/images/image_loader.h>
#include <orvane/images/media_file.h>

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace orvane {

static_assert(kTextureWidth == kRotozoomTextureWidth && kTextureMinHeight == kRotozoomTextureHeight,
              "the image set admits exactly the textures the rotozoomer reads");

namespace {

const char* const kImagePaths[kImageCount] = {
    "./data/images/alumin1.jpg", "./data/images/alumin2.jpg",     "./data/images/alumin3.jpg",
    "./data/images/alumin4.jpg", "./data/images/tumblewisp2.png",
};

// Prints why an image of this size cannot serve in its slot, or returns true when it can.
bool fitsSlot(int width, int height, int index)
{
    if (sizeFitsSlot(width, height, index))
        return true;
    const char* path = kImagePaths[index];
    if (index == kSpriteIndex) {
        std::fprintf(stderr, "%s: sprite is %dx%d pixels, at most %dx%d fits the page\n", path, width, height,
                     kSpriteMaxWidth, kSpriteMaxHeight);
        return false;
    }
    std::fprintf(stderr, "%s: texture is %dx%d pixels, must be %d wide and %d to %d high\n", path, width, height,
                 kTextureWidth, kTextureMinHeight, kTextureMaxHeight);
    return false;
}

// The image of file index, or null after one line on standard error (none when
// the load was stopped).
std::unique_ptr<Image> loadSlot(int index, const volatile std::sig_atomic_t* stop)
{
    const char* path = kImagePaths[index];
    std::vector<std::uint8_t> bytes;
    std::string error;
    ImageHeader header;
    if (!readMediaFile(path, bytes, error) || !(error = readImageHeader(bytes.data(), bytes.size(), header)).empty()) {
        std::fprintf(stderr, "%s: cannot load image: %s\n", path, error.c_str());
        return nullptr;
    }
    if (!fitsSlot(header.width, header.height, index))
        return nullptr;
    std::unique_ptr<Image> image = decodeImage(bytes, header, stop);
    if (stop && *stop != 0)
        return nullptr;
    if (!image) {
        std::fprintf(stderr, "%s: cannot load image: %s\n", path, SDL_GetError());
        return nullptr;
    }
    if (!fitsSlot(image->width, image->height, index))
        return nullptr;
    return image;
}

} // namespace

std::unique_ptr<Image> gImages[kImageCount] = {};

const char* imagePath(int index)
{
    return kImagePaths[index];
}

bool sizeFitsSlot(int width, int height, int index)
{
    if (index == kSpriteIndex)
        return width <= kSpriteMaxWidth && height <= kSpriteMaxHeight;
    return width == kTextureWidth && height >= kTextureMinHeight && height <= kTextureMaxHeight;
}

bool imageFitsSlot(const Image& image, int index)
{
    return sizeFitsSlot(image.width, image.height, index);
}

bool loadImageSet(const volatile std::sig_atomic_t* stop)
{
    bool allLoaded = true;
    for (int i = 0; i < kImageCount; ++i) {
        if (stop && *stop != 0) {
            for (; i < kImageCount; ++i)
                gImages[i].reset();
            return false;
        }
        gImages[i] = loadSlot(i, stop);
        if (!gImages[i])
            allLoaded = false;
    }
    return allLoaded;
}

const Image* getImage(int index)
{
    return gImages[index].get();
}

bool loadImages(const volatile std::sig_atomic_t* stop)
{
    std::puts("Loading the images..");
    std::fflush(stdout);
    if (!loadImageSet(stop)) {
        if (stop && *stop != 0)
            return false;
        std::puts("Something went wrong with image loading");
        std::fflush(stdout);
        return false;
    }
    return true;
}

} // namespace orvane
