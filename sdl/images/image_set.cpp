// SPDX-License-Identifier: Zlib
#include <orvane/images/image_set.h>

#include <orvane/error.h>
#include <orvane/fx/rotozoom.h>
#include <orvane/images/image_loader.h>
#include <orvane/images/media_file.h>

#include "core/error_report.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace orvane {

// Ties the slot limits to the rotozoomer's texture size, so changing one without the other stops
// the build.
static_assert(kTextureWidth == kRotozoomTextureWidth && kTextureMinHeight == kRotozoomTextureHeight,
              "the image set admits exactly the textures the rotozoomer reads");

namespace {

// Indexed by slot: entries 0 to 3 are the textures and entry 4, kSpriteIndex, is the sprite.
const char* const kImagePaths[kImageCount] = {
    "./data/images/alumin1.jpg", "./data/images/alumin2.jpg",     "./data/images/alumin3.jpg",
    "./data/images/alumin4.jpg", "./data/images/tumblewisp2.png",
};

// Sets why an image of this size cannot serve in its slot, or returns true when it can.
bool fitsSlot(int width, int height, int index)
{
    if (sizeFitsSlot(width, height, index))
        return true;
    const char* path = kImagePaths[index];
    if (index == kSpriteIndex) {
        detail::setLastErrorf("%s: sprite is %dx%d pixels, at most %dx%d fits the page", path, width, height,
                              kSpriteMaxWidth, kSpriteMaxHeight);
        return false;
    }
    // Slots 0 to 3 only: a 1024x500 file fails here, being under kTextureMinHeight.
    detail::setLastErrorf("%s: texture is %dx%d pixels, must be %d wide and %d to %d high", path, width, height,
                          kTextureWidth, kTextureMinHeight, kTextureMaxHeight);
    return false;
}

// The reason of the failed step, with the file's name in front.
void setLoadError(const char* path) { detail::failAfter(std::string(path) + ": cannot load image: "); }

// The image of file index, or null with the reason set (as a line on standard
// error too, but not when the load was stopped).
std::unique_ptr<Image> loadSlot(int index, const volatile std::sig_atomic_t* stop)
{
    const char* path = kImagePaths[index];
    std::vector<std::uint8_t> bytes;
    ImageHeader header;
    std::unique_ptr<Image> image;
    // The header's declared size is checked before any decoding, so an oversized file costs no
    // pixel work.
    if (!readMediaFile(path, bytes) || !readImageHeader(bytes.data(), bytes.size(), header))
        setLoadError(path);
    else if (fitsSlot(header.width, header.height, index)) {
        image = decodeImage(bytes, header, stop);
        // A stopped decode returns before any stderr line is printed, leaving decodeImage's own
        // reason in lastError.
        if (stop && *stop != 0)
            return nullptr;
        if (!image)
            setLoadError(path);
        else if (!fitsSlot(image->width, image->height, index))
            image.reset();
    }
    // Each path that leaves image null has set lastError, through setLoadError or fitsSlot, so the
    // printed line names the file and fault.
    if (!image)
        std::fprintf(stderr, "%s\n", lastError());
    return image;
}

void checkIndex(int index)
{
    // A bad index throws instead of returning false, keeping lastError for file faults.
    if (index < 0 || index >= kImageCount)
        throw std::invalid_argument("image slot " + std::to_string(index) + " does not exist: there are " +
                                    std::to_string(kImageCount));
}

} // namespace

// Owns the loaded images; a later loadImageSet replaces each slot it reaches.
std::unique_ptr<Image> gImages[kImageCount] = {};

const char* imagePath(int index)
{
    checkIndex(index);
    return kImagePaths[index];
}

bool sizeFitsSlot(int width, int height, int index)
{
    checkIndex(index);
    if (index == kSpriteIndex)
        return width <= kSpriteMaxWidth && height <= kSpriteMaxHeight;
    // For example, 1024x600 fits a texture slot, while 1000x600 and 1024x5000 do not.
    return width == kTextureWidth && height >= kTextureMinHeight && height <= kTextureMaxHeight;
}

bool imageFitsSlot(const Image& image, int index)
{
    return sizeFitsSlot(image.width, image.height, index);
}

bool loadImageSet(const volatile std::sig_atomic_t* stop)
{
    // Later slots overwrite lastError, so the first failure's line is kept here.
    std::string firstFault;
    for (int i = 0; i < kImageCount; ++i) {
        if (stop && *stop != 0) {
            // Slots not yet reached are emptied, so none keeps an image from an earlier load.
            for (; i < kImageCount; ++i)
                gImages[i].reset();
            return detail::fail("image loading stopped by a signal");
        }
        gImages[i] = loadSlot(i, stop);
        // A failure caused by the stop is not recorded as a file fault.
        if (!gImages[i] && firstFault.empty() && !(stop && *stop != 0))
            firstFault = lastError();
    }
    // The stop may come while the last slot is loading, after the loop's own test.
    if (stop && *stop != 0)
        return detail::fail("image loading stopped by a signal");
    // Reports the first failed file's line again rather than the last slot's lastError.
    return firstFault.empty() || detail::fail(std::move(firstFault));
}

const Image* getImage(int index)
{
    checkIndex(index);
    return gImages[index].get();
}

bool loadImages(const volatile std::sig_atomic_t* stop)
{
    std::puts("Loading the images..");
    // Flushed so the line shows before a slow load and before any stderr lines.
    std::fflush(stdout);
    if (!loadImageSet(stop)) {
        // A stopped load prints nothing more: the stop is not a fault.
        if (stop && *stop != 0)
            return false;
        std::puts("Something went wrong with image loading");
        std::fflush(stdout);
        return false;
    }
    return true;
}

} // namespace orvane
