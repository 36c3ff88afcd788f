// SPDX-License-Identifier: Zlib
/// @file
/// @brief The demo's five images: four rotozoom textures and the sprite.
#pragma once

#include <orvane/export.h>
#include <orvane/images/image.h>

#include <csignal>
#include <memory>

namespace orvane {

/// The images of the set: slots 0 to 4.
constexpr int kImageCount = 5;
/// The sprite's slot; images 0 to 3 are the textures.
constexpr int kSpriteIndex = 4;

/// A texture's width, exactly: one of the limits the drawing code relies on,
/// checked where the files enter.
constexpr int kTextureWidth = 1024;
/// A texture's height, at least.
constexpr int kTextureMinHeight = 512;
/// A texture's height, at most: only the top 512 rows are shown, and this keeps
/// the four textures within 64 MB.
constexpr int kTextureMaxHeight = 4096;
/// The sprite's width, at most: keeps every sprite of the swarm on the page.
constexpr int kSpriteMaxWidth = 244;
/// The sprite's height, at most.
constexpr int kSpriteMaxHeight = 218;

/// Slot i holds the image of file i; empty until loaded, and when its file failed.
extern ORVANE_API std::unique_ptr<Image> gImages[kImageCount];

/// The file of slot index, relative to the working directory.
///
/// An index outside 0 to 4 is a programming error that throws
/// std::invalid_argument.
ORVANE_API const char* imagePath(int index);

/// True when an image of width x height keeps the limits of slot index (0 to 4).
///
/// A texture exactly kTextureWidth wide and kTextureMinHeight to
/// kTextureMaxHeight high, the sprite at most kSpriteMaxWidth x kSpriteMaxHeight.
/// False is an answer, not a failure: lastError() is left alone. Prints nothing.
/// An index outside 0 to 4 throws std::invalid_argument.
ORVANE_API bool sizeFitsSlot(int width, int height, int index);
/// sizeFitsSlot for the image's width and height.
ORVANE_API bool imageFitsSlot(const Image& image, int index);

/// Loads the five files in order into their slots.
///
/// Each file is read whole (readMediaFile) and its header checked, so that a file
/// that is no regular file, too large, damaged, of another format or declaring a
/// size its slot cannot take is refused before any pixel is decoded. A file that
/// is refused, cannot be decoded or breaks its size limit leaves its slot empty
/// and gets one line on standard error naming it and the fault; the later files
/// are still loaded. When stop is given and *stop becomes non-zero (a signal
/// handler's flag), no further file is begun. True when all five loaded;
/// otherwise false, with lastError() the first failed file's line (such as
/// "./data/images/alumin1.jpg: cannot load image: not a JPEG, PNG or BMP file"),
/// or "image loading stopped by a signal".
ORVANE_API bool loadImageSet(const volatile std::sig_atomic_t* stop = nullptr);

/// The image in slot index (0 to 4), or null while the slot is empty.
///
/// An index outside 0 to 4 is a programming error that throws
/// std::invalid_argument.
ORVANE_API const Image* getImage(int index);

/// Prints "Loading the images..", loads the set and, when any file failed, prints
/// "Something went wrong with image loading" (both on standard output); not when
/// loading was stopped by *stop. Returns loadImageSet's result, its reason in
/// lastError().
ORVANE_API bool loadImages(const volatile std::sig_atomic_t* stop = nullptr);

} // namespace orvane
