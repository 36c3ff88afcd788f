// SPDX-License-Identifier: Zlib
/// @file
/// @brief Image files into Images, through SDL_image.
#pragma once

#include <orvane/export.h>
#include <orvane/images/image.h>
#include <orvane/images/image_header.h>

#include <csignal>
#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Surface;

namespace orvane {

/// The largest image loadImage takes by default, each way.
constexpr int kLargestImageSide = 16384;

/// Converts a decoded surface into a new Image of its size, row by row with its
/// pitch.
///
///   - 8 bits: the byte v becomes v in all four bytes (grey level and alpha; the
///     palette is not consulted).
///   - 24 or 32 bits with red, green, blue first in memory (what SDL_image gives
///     for JPEG and PNG): bytes b0 b1 b2 [b3] become alpha b3 (255 for 24 bits),
///     red b0, green b1, blue b2.
///   - Any other 2-, 3- or 4-byte layout: by its channel masks, each channel
///     widened to 8 bits (v of maximum m becomes the nearest of 0..255 to
///     v * 255 / m); alpha 255 when the surface has no alpha mask.
///
/// Returns null, with lastError() set to the reason, for a depth below 8 bits or
/// a surface whose pitch or pixels cannot hold its rows.
ORVANE_API std::unique_ptr<Image> imageFromSurface(const SDL_Surface& surface);

/// Decodes a file's bytes, whose header readImageHeader has accepted, with
/// SDL_image from memory, and converts the surface as imageFromSurface does.
///
/// The exceptions are where the header shows that the surface's format does not
/// tell its true colours:
///   - a PNG colour key (tRNS of a grey or RGB image) gives its pixels alpha 0; a
///     16-bit RGB key is matched on the top 8 bits of each sample, all the
///     decoder keeps;
///   - a colour-mapped picture (a PNG of colour type 3, a BMP of 1, 4 or 8 bits)
///     comes out in its palette's colours, a PNG's with each entry's alpha from
///     its tRNS chunk, a BMP's opaque; an index beyond the palette is opaque
///     black (a grey PNG keeps the 8-bit rule);
///   - a BMP of 15, 16 or 32 bits is read by the channels the file declares (its
///     bit-field masks, or the format's 5-5-5 and B G R X), opaque unless it
///     declares an alpha mask;
///   - a CMYK or YCCK JPEG (Adobe's inverted inks) becomes opaque RGB, each
///     colour its ink times black over 255, rounded.
///
/// With stop given, the decoder sees the end of the bytes as soon as *stop is not
/// 0 (a signal handler sets it), so a long decode ends early, and the result is
/// null with lastError() "stopped while decoding".
/// Returns null with lastError() set to the reason (SDL_image's words where the
/// decoder failed) when the decoder fails, gives a surface of another layout
/// than the header promises, or memory runs out (never throws).
ORVANE_API std::unique_ptr<Image> decodeImage(const std::vector<std::uint8_t>& bytes, const ImageHeader& header,
                                              const volatile std::sig_atomic_t* stop = nullptr);

/// Loads an image file: readMediaFile, readImageHeader, a declared size of at most
/// maxWidth x maxHeight, then decodeImage.
///
/// Returns null, with lastError() set to the file's name and the reason
/// ("in/pipe: not a regular file but a FIFO", "big.png: image of 5x3 pixels, more
/// than the 4x3 taken here"), when any step refuses; a null path is refused as readMediaFile refuses it. Prints nothing.
ORVANE_API std::unique_ptr<Image> loadImage(const char* path, int maxWidth = kLargestImageSide,
                                            int maxHeight = kLargestImageSide);

} // namespace orvane
