// SPDX-License-Identifier: Zlib
#include <orvane/video/screen.h>

#include <cstddef>
#include <limits>
#include <new>
#include <stdexcept>

namespace orvane {

namespace {

constexpr std::size_t kPageAlignment = 64; // one cache line, and the widest vector store

std::size_t storeWords(int width, int height, int pageCount, int bitsPerPixel)
{
    if (width < 0 || height < 0 || pageCount < 1 || bitsPerPixel != 32)
        throw std::invalid_argument("Screen: needs width, height >= 0, pageCount >= 1 and 32 bits per pixel");
    // Where size_t has 32 bits (WebAssembly) the product of three ints can wrap to
    // a small store: too large a store is refused as the allocation would be.
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    const auto pages = static_cast<std::size_t>(pageCount);
    constexpr std::size_t kMostWords = std::numeric_limits<std::size_t>::max() / sizeof(Pixel);
    if (w != 0 && h != 0 && (h > kMostWords / w || pages > kMostWords / (w * h)))
        throw std::bad_alloc();
    return w * h * pages;
}

} // namespace

Screen::Screen(int width, int height, int pageCount, int bitsPerPixel)
    : width(width), height(height), bitsPerPixel(bitsPerPixel), pageCount(pageCount), currentPage(0)
{
    const std::size_t words = storeWords(width, height, pageCount, bitsPerPixel);
    if (words > 0)
        pageStore = static_cast<Pixel*>(::operator new[](words * sizeof(Pixel), std::align_val_t(kPageAlignment)));
}

Screen::~Screen()
{
    if (pageStore)
        ::operator delete[](pageStore, std::align_val_t(kPageAlignment));
}

Pixel* Screen::page() const
{
    if (!pageStore)
        return nullptr;
    return pageStore +
           static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(currentPage);
}

void Screen::advancePage()
{
    currentPage = (currentPage + 1) % pageCount;
}

} // namespace orvane
