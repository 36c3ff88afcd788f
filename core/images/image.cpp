// SPDX-License-Identifier: Zlib
#include <orvane/images/image.h>

#include "core/error_report.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

namespace orvane {

// Sizes are stored before they are checked, and a 0-wide or 0-high image allocates nothing.
Image::Image(int width, int height) : width(width), height(height)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("Image: negative size " + std::to_string(width) + "x" + std::to_string(height));
    // Where size_t has 32 bits (WebAssembly) the product can wrap to a small
    // allocation: too large an image is refused as the allocation would be.
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    // Refuses any w × h whose byte count, w × h × sizeof(Pixel), would pass size_t. The division
    // keeps the test itself from overflowing.
    if (w != 0 && h > std::numeric_limits<std::size_t>::max() / sizeof(Pixel) / w)
        throw std::bad_alloc();
    const std::size_t words = w * h;
    if (words > 0)
        pixels = new Pixel[words];
}

Image::~Image()
{
    delete[] pixels;
}

// The source is left as a 0x0 image with no pixels, so its destructor's delete[] on null does
// nothing.
Image::Image(Image&& other) noexcept : width(other.width), height(other.height), pixels(other.pixels)
{
    other.width = 0;
    other.height = 0;
    other.pixels = nullptr;
}

Image& Image::operator=(Image&& other) noexcept
{
    // Without this check, a self-move would delete its own pixels and then keep the freed pointer.
    if (this != &other) {
        delete[] pixels;
        width = other.width;
        height = other.height;
        pixels = other.pixels;
        other.width = 0;
        other.height = 0;
        other.pixels = nullptr;
    }
    return *this;
}

namespace {

// Gives 0 for any side that is 0 or negative, so callers touch no pixels of moved-from or invalid
// records.
std::size_t wordCount(const Image& image)
{
    if (image.width <= 0 || image.height <= 0)
        return 0;
    return static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

} // namespace

Image copyImage(const Image& image)
{
    // Refused before allocating: a record that claims pixels it has not got.
    // (Negative sizes are the sizing constructor's to refuse.)
    const std::size_t words = wordCount(image);
    if (words > 0 && !image.pixels)
        throw std::invalid_argument("copyImage: a " + std::to_string(image.width) + "x" +
                                    std::to_string(image.height) + " image without pixels");
    // The copy is sized before the words are copied. An empty source gives an empty copy.
    Image copy(image.width, image.height);
    if (words > 0)
        std::copy(image.pixels, image.pixels + words, copy.pixels);
    return copy;
}

bool clearImage(Image* image)
{
    // Takes a non-null image. It reports true even when there was nothing to clear.
    const std::size_t words = wordCount(*image);
    for (std::size_t i = 0; i < words; ++i)
        image->pixels[i] = 0;
    return true;
}

bool fillGradient(Image* image)
{
    if (wordCount(*image) == 0)
        return true;
    Pixel* out = image->pixels;
    // Fills in row-major order, matching out++. Each word is x × y modulo 2^32; pixel (3, 5) gets
    // 15.
    for (std::uint32_t y = 0; y < static_cast<std::uint32_t>(image->height); ++y)
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(image->width); ++x)
            *out++ = x * y;
    return true;
}

bool fillImage(Image* image, int pattern)
{
    // Empty images fail here, before the pattern is looked at. The message goes both to stdout and
    // to the last-error record.
    if (image->width <= 0 || image->height <= 0) {
        std::puts("Error : Invalid Image dimensions. Possibly uninitialized Image object.");
        detail::setLastErrorf("fillImage: an image of %dx%d pixels", image->width, image->height);
        return false;
    }
    switch (pattern) {
    case 0: return clearImage(image);
    case 1: return fillGradient(image);
    default:
        detail::setLastErrorf("fillImage: pattern %d is neither 0 (clear) nor 1 (gradient)", pattern);
        return false;
    }
}

} // namespace orvane
