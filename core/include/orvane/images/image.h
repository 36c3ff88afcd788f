// SPDX-License-Identifier: Zlib
/// @file
/// The framework's raster type and its test patterns.
#pragma once

#include <orvane/export.h>
#include <orvane/video/screen.h>

namespace orvane {

/// width x height Pixels, row-major with no gap between rows: pixel (x, y) is
/// pixels[y * width + x]. The Image owns its pixels; an empty image has none.
///
/// An Image is a value that moves but never copies by accident: returning one from
/// a function or keeping images in a std::vector moves them, which hands over the
/// pixel store without touching a pixel. copyImage makes a copy where one is meant.
struct ORVANE_API Image {
    int width = 0;           ///< pixels per row
    int height = 0;          ///< rows
    Pixel* pixels = nullptr; ///< width * height words, owned; null for an empty image

    /// An empty image: 0 x 0, no pixels.
    Image() = default;
    /// Allocates width x height words, left uninitialised (none when either is 0).
    /// Throws std::invalid_argument for a negative size (as Screen does), std::bad_alloc when the
    /// memory cannot be had; it never makes a shorter allocation than asked.
    Image(int width, int height);
    /// Frees the pixel store.
    ~Image();
    /// Takes other's size and pixel store; other is left empty (width 0, height 0,
    /// pixels null).
    Image(Image&& other) noexcept;
    /// Takes other's size and pixel store as the move constructor does, after
    /// freeing this image's own store; assigning an image to itself changes nothing.
    Image& operator=(Image&& other) noexcept;
    Image(const Image&) = delete;            ///< not copyable by accident: copyImage copies
    Image& operator=(const Image&) = delete; ///< not copyable by accident: copyImage copies
};

/// A new image of the same size holding the same words, with a store of its own.
/// An empty image (width or height 0) copies to an empty image of the same size.
/// Throws std::invalid_argument when width or height is negative or
/// when width and height are positive but pixels is null (a hand-made record that
/// claims pixels it does not have), std::bad_alloc when the memory cannot be had.
ORVANE_API Image copyImage(const Image& image);

/// Sets every word to 0. Always true; an empty image is left alone.
ORVANE_API bool clearImage(Image* image);

/// Sets pixel (x, y) to the word x * y (modulo 2^32): a blue ramp that spills into
/// green and red. Always true; an empty image is left alone.
ORVANE_API bool fillGradient(Image* image);

/// Fills the image with a test pattern: pattern 0 clears, pattern 1 fills the
/// gradient; both return true. When width or height is 0 or less it prints
/// "Error : Invalid Image dimensions. Possibly uninitialized Image object."
/// on standard output and returns false, whatever the pattern. Any other pattern
/// returns false, prints nothing and changes nothing. Either refusal leaves its
/// reason in lastError().
ORVANE_API bool fillImage(Image* image, int pattern);

} // namespace orvane
