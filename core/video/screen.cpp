#include <orvane/video/screen.h>

#include <cstddef>
#include <new>
#include <stdexcept>

namespace orvane {

namespace {

constexpr std::size_t kPageAlignment = 64; // one cache line, and the widest vector store

std::size_t storeWords(int width, int height, int pageCount, int bitsPerPixel)
{
    if (width < 0 || height < 0 || pageCount < 1 || bitsPerPixel != 32)
        throw std::invalid_argument("Screen: needs width, height >= 0, pageCount >= 1 and 32 bits per pixel");
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(pageCount);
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
