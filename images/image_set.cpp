/*
 * Loads a fixed list of image files into global slots and checks each against its slot's size
 * rule. loadImageSet empties each slot before trying to refill it, so a slot whose file fails to
 * load or does not fit stays null, and getImage returns null for it. It goes on after a failure,
 * so every bad file gets its own message. loadImages wraps the set with progress lines on standard
 * output. Every index passed in must lie in 0..kImageCount-1, since the arrays are indexed
 * directly.
 */
#include <orvane/images/image_set.h>

#include <orvane/images/image_loader.h>

#include <SDL.h>

#include <cstdio>

namespace orvane {

namespace {

const char* const kImagePaths[kImageCount] = {
    "./data/images/alumin1.jpg", "./data/images/alumin2.jpg",     "./data/images/alumin3.jpg",
    "./data/images/alumin4.jpg", "./data/images/tumblewisp2.png",
};

// Prints why an image cannot serve in its slot, or returns true when it can.
bool fitsSlot(const Image& image, int index)
{
    if (imageFitsSlot(image, index))
        return true;
    const char* path = kImagePaths[index];
    if (index == kSpriteIndex) {
        std::fprintf(stderr, "%s: sprite is %dx%d pixels, at most %dx%d fits the page\n", path, image.width,
                     image.height, kSpriteMaxWidth, kSpriteMaxHeight);
        return false;
    }
    std::fprintf(stderr, "%s: texture is %dx%d pixels, must be %d wide and at least %d high\n", path, image.width,
                 image.height, kTextureWidth, kTextureMinHeight);
    return false;
}

} // namespace

std::unique_ptr<Image> gImages[kImageCount] = {};

const char* imagePath(int index)
{
    return kImagePaths[index];
}

bool imageFitsSlot(const Image& image, int index)
{
    // The sprite slot only caps width and height; a texture needs exactly kTextureWidth columns
    // and at least kTextureMinHeight rows, more rows being allowed.
    if (index == kSpriteIndex)
        return image.width <= kSpriteMaxWidth && image.height <= kSpriteMaxHeight;
    return image.width == kTextureWidth && image.height >= kTextureMinHeight;
}

bool loadImageSet()
{
    bool allLoaded = true;
    for (int i = 0; i < kImageCount; ++i) {
        // Emptied first, so a slot never keeps an image from an earlier call when this load fails.
        gImages[i].reset();
        std::unique_ptr<Image> image = loadImage(kImagePaths[i]);
        if (!image) {
            std::fprintf(stderr, "%s: cannot load image: %s\n", kImagePaths[i], SDL_GetError());
            allLoaded = false;
        } else if (!fitsSlot(*image, i)) {
            allLoaded = false;
        } else {
            gImages[i] = std::move(image);
        }
    }
    // True only when every slot was filled.
    return allLoaded;
}

const Image* getImage(int index)
{
    return gImages[index].get();
}

bool loadImages()
{
    std::puts("Loading the images..");
    std::fflush(stdout);
    if (!loadImageSet()) {
        std::puts("Something went wrong with image loading");
        std::fflush(stdout);
        return false;
    }
    return true;
}

} // namespace orvane
