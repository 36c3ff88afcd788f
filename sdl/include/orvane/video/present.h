// The paged screen's presentation on the SDL video surface: the SDL layer's half of
// the video module (the pages themselves are in <orvane/video/screen.h>).
#pragma once

#include <orvane/export.h>
#include <orvane/video/screen.h>

struct SDL_Surface;

namespace orvane {

// The surface of the latest successful createScreen; null before it. Owned by SDL.
extern ORVANE_API SDL_Surface* gVideoSurface;

// Allocates a Screen, sets the SDL video mode (SDL_FULLSCREEN when fullScreen,
// a plain software window otherwise), the caption "Orvane Framework Test" and, in
// full screen, hides the cursor. Returns null, with SDL's error set, when the
// video mode cannot be had or is not 32 bits per pixel.
ORVANE_API Screen* createScreen(int width, int height, int pageCount, int bitsPerPixel, bool fullScreen);

// Copies the current page to gVideoSurface and shows it with SDL_Flip. One flat
// copy when the surface rows are exactly 4 * width bytes apart, else row by row
// with the surface pitch, clipped to the smaller of the two sizes. Does nothing
// without a surface; a failed surface lock drops the frame silently.
ORVANE_API void present(const Screen& screen);

} // namespace orvane
