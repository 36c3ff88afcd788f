// SPDX-License-Identifier: Zlib
// The demo's five images: four rotozoom textures and the sprite.
#pragma once

#include <orvane/export.h>
#include <orvane/images/image.h>

#include <csignal>
#include <memory>

namespace orvane {

constexpr int kImageCount = 5;
constexpr int kSpriteIndex = 4; // images 0 to 3 are the textures

// Limits the drawing code relies on, checked where the files enter.
constexpr int kTextureWidth = 1024;    // exactly
constexpr int kTextureMinHeight = 512; // at least
// At most: only the top 512 rows are shown, and this keeps the four textures
// within 64 MB.
constexpr int kTextureMaxHeight = 4096;
constexpr int kSpriteMaxWidth = 244; // keeps every sprite of the swarm on the page
constexpr int kSpriteMaxHeight = 218;

// Slot i holds the image of file i; empty until loaded, and when its file failed.
extern ORVANE_API std::unique_ptr<Image> gImages[kImageCount];

// The file of slot i, relative to the working directory.
ORVANE_API const char* imagePath(int index);

// True when an image of width x height keeps the limits of slot index (0 to 4): a
// texture exactly kTextureWidth wide and kTextureMinHeight to kTextureMaxHeight
// high, the sprite at most kSpriteMaxWidth x kSpriteMaxHeight. Prints nothing.
ORVANE_API bool sizeFitsSlot(int width, int height, int index);
ORVANE_API bool imageFitsSlot(const Image& image, int index);

// Loads the five files in order into their slots. Each file is read whole
// (readMediaFile) and its header checked, so that a file that is no regular file,
// too large, damaged, of another format or declaring a size its slot cannot take
// is refused before any pixel is decoded. A file that is refused, cannot be
// decoded or breaks its size limit leaves its slot empty and gets one line on
// standard error naming it and the fault; the later files are still loaded.
// When stop is given and *stop becomes non-zero (a signal handler's flag), no
// further file is begun. True when all five loaded.
ORVANE_API bool loadImageSet(const volatile std::sig_atomic_t* stop = nullptr);

// The image in slot index (0 to 4), or null while the slot is empty.
ORVANE_API const Image* getImage(int index);

// Prints "Loading the images..", loads the set and, when any file failed, prints
// "Something went wrong with image loading" (both on standard output); not when
// loading was stopped by *stop. Returns loadImageSet's result.
ORVANE_API bool loadImages(const volatile std::sig_atomic_t* stop = nullptr);

} // namespace orvane
