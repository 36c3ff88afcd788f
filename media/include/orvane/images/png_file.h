// SPDX-License-Identifier: Zlib
/// @file
/// @brief Saving a picture as a PNG file, with libpng and without SDL: a program
/// on the drawing core alone can save its frames.
#pragma once

#include <orvane/export.h>
#include <orvane/images/image.h>

#include <cstdio>

namespace orvane {

/// The longest side savePng writes, in pixels: libpng's limit for the pictures it
/// writes and reads back.
constexpr int kPngMaxSide = 1000000;

/// Writes image to path as an 8-bit RGBA PNG file.
///
/// Each Pixel 0xAARRGGBB becomes the bytes R, G, B, A, so alpha is kept (a page
/// drawn opaque reads back opaque). An existing file is replaced. The image is
/// compressed a row at a time: beside it only one row's bytes and the
/// compressor's state are held.
/// Returns true when the whole file was written and closed. Otherwise returns
/// false with lastError() set to one line naming the file and the reason, such as
/// "frames/f.png: cannot save an empty image (0x0)", "frames/f.png: No such file
/// or directory", "frames/f.png: File too large" (the system's words for a failed
/// open, write or close):
///   - an image with width or height 0 or less, or no pixels, or a side of more
///     than kPngMaxSide pixels: refused before the file is opened;
///   - a null path: refused ("no file name (a null path)");
///   - a file that cannot be opened, written whole or closed: what was written of
///     it is removed when it is a regular file (a device or FIFO named as the
///     output is left alone).
/// Prints nothing. Throws std::bad_alloc when memory for the writer runs out. A
/// build without libpng (the browser build) refuses every picture: false, with
/// lastError() "NAME: this build of the framework saves no PNG files (it has no
/// libpng)".
ORVANE_API bool savePng(const Image& image, const char* path);

/// The same into a stream open for writing, from where it stands.
///
/// The stream is flushed but not closed, and nothing is removed on failure. name
/// stands for the file in lastError(). A null file is refused (false).
ORVANE_API bool savePng(const Image& image, std::FILE* file, const char* name);

} // namespace orvane
