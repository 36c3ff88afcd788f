// SPDX-License-Identifier: Zlib
/// @file
/// The paged software framebuffer. Part of the drawing core: nothing here needs SDL.
/// Its presentation on the SDL video surface, createScreen and present, is in
/// `<orvane/video/present.h>`.
#pragma once

#include <orvane/export.h>

#include <cstdint>

namespace orvane {

/// One pixel: 0xAARRGGBB. Alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
/// The sprite blit leaves out pixels whose alpha byte is 0; the video surface shows
/// the low 24 bits.
using Pixel = std::uint32_t;

/// pageCount pages of width x height Pixels in one block. Every drawing operation
/// writes into page(): rows top to bottom, rows back to back, pixel (x, y) is word
/// y * width + x. Page contents are undefined until drawn.
struct ORVANE_API Screen {
    int width = 0;              ///< pixels per row
    int height = 0;             ///< rows per page
    Pixel* pageStore = nullptr; ///< all pages back to back, 64-byte aligned; owned
    int bitsPerPixel = 32;      ///< only 32 is supported
    int pageCount = 1;          ///< at least 1
    int currentPage = 0;        ///< 0 .. pageCount - 1

    /// Allocates pageCount pages of width x height pixels, page 0 current.
    /// Throws std::invalid_argument for a negative size, pageCount < 1 or a depth
    /// other than 32, std::bad_alloc when the store cannot be allocated.
    Screen(int width, int height, int pageCount, int bitsPerPixel);
    /// Frees the page store.
    ~Screen();
    Screen(const Screen&) = delete;            ///< not copyable: the Screen owns its store
    Screen& operator=(const Screen&) = delete; ///< not copyable: the Screen owns its store

    /// The first Pixel of the current page.
    Pixel* page() const;
    /// currentPage = (currentPage + 1) mod pageCount.
    void advancePage();
    /// present(*this), then advancePage(). Defined by the SDL layer (Orvane::orvane),
    /// not by the core: a program on the core alone presents its pages itself.
    void flip();
};

/// A rectangle of page pixels: columns x .. x + width - 1, rows y .. y + height - 1.
/// It may reach past the page on any side, or lie wholly off it; the drawing
/// calls that take one draw only its part on the page.
struct PageRect {
    int x = 0;      ///< the leftmost column
    int y = 0;      ///< the top row
    int width = 0;  ///< columns
    int height = 0; ///< rows
};

/// The whole page of a screen: {0, 0, width, height}.
inline PageRect wholePage(const Screen& screen) { return {0, 0, screen.width, screen.height}; }

} // namespace orvane
