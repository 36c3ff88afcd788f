// SPDX-License-Identifier: Zlib
/// @file
/// @brief The paged screen's presentation on the SDL video surface: the SDL
/// layer's half of the video module (the pages themselves are in
/// <orvane/video/screen.h>).
#pragma once

#include <orvane/export.h>
#include <orvane/video/screen.h>

struct SDL_Surface;

namespace orvane {

/// The surface of the latest successful createScreen; null before it, and again
/// once present has found that SDL no longer has it. Owned by SDL.
extern ORVANE_API SDL_Surface* gVideoSurface;

/// The caption createScreen gives the window unless told otherwise.
constexpr const char* kDefaultCaption = "Orvane Framework Test";

/// Allocates a Screen and sets the SDL video mode for it.
///
/// Sets the video mode (SDL_FULLSCREEN when fullScreen, a plain software window
/// otherwise), the caption (none set when caption is null) and, in full screen,
/// hides the cursor. Returns null, with lastError() set to the reason, when
/// bitsPerPixel is not 32 (before anything is allocated or changed), or when the
/// video mode cannot be had (SDL's words) or is not 32 bits per pixel with a byte
/// per colour. The Screen's own limits (sizes of 0 or more, a page count of 1 or
/// more) are a programming error that throws std::invalid_argument; no memory for
/// the pages throws std::bad_alloc.
ORVANE_API Screen* createScreen(int width, int height, int pageCount, int bitsPerPixel, bool fullScreen,
                                const char* caption = kDefaultCaption);

/// Copies the current page to gVideoSurface and shows it with SDL_Flip.
///
/// A surface laid out as the page (0xAARRGGBB words: red mask 0xFF0000, green
/// 0xFF00, blue 0xFF) gets the words as they are: one flat copy when its rows are
/// exactly 4 * width bytes apart, else row by row with its pitch, clipped to the
/// smaller of the two sizes. Any other layout (a browser's red, green, blue,
/// alpha bytes) gets each pixel's colour moved to its masks, with every bit of
/// its alpha mask set, row by row and clipped the same way. Returns true when the
/// frame was shown; false, showing nothing, without a surface, when the surface
/// of createScreen (not one a program put in gVideoSurface itself) is no longer
/// SDL's current video surface (SDL_Quit, or another SDL_SetVideoMode: it is
/// never touched then, gVideoSurface becomes null, and createScreen must be
/// called again), or when the surface cannot be locked. lastError() says which
/// ("the video surface is gone (SDL_Quit or another SDL_SetVideoMode)", say).
ORVANE_API bool present(const Screen& screen);

} // namespace orvane
