// SPDX-License-Identifier: Zlib
/// @file
/// Pixel-art upscaling: the demo's call into the top-left corner of the current
/// page (blitScaled, its filter from gScaleMode), and the same filters at any
/// place of any page (blitScaledAt).
#pragma once

#include <orvane/export.h>
#include <orvane/images/image.h>

#include <optional>

namespace orvane {

/// The upscaling filters, each valued as the gScaleMode that selects it.
enum class ScaleFilter {
    doubling = 0, ///< each pixel repeated as a 2 x 2 block
    scale2x = 1,  ///< Scale2x: 2 x 2 blocks that follow diagonal edges
    scale3x = 2,  ///< Scale3x: the same rule on 3 x 3 blocks
    eagle = 3,    ///< Eagle: a 2 x 2 block corner takes the diagonal neighbour's word
                  ///< where it and the two beside it are equal
};

/// Every filter, in gScaleMode order.
inline constexpr ScaleFilter kScaleFilters[] = {ScaleFilter::doubling, ScaleFilter::scale2x, ScaleFilter::scale3x,
                                                ScaleFilter::eagle};

/// The filter blitScaled uses: 0 plain doubling, 1 Scale2x, 2 Scale3x, 3 Eagle
/// (the initial value); any other value makes blitScaled draw nothing.
extern ORVANE_API int gScaleMode;

/// The filter a gScaleMode value selects, none for a value outside 0 .. 3.
constexpr std::optional<ScaleFilter> scaleFilterFromMode(int mode)
{
    if (mode < 0 || mode > 3)
        return std::nullopt;
    return static_cast<ScaleFilter>(mode);
}

/// How many times wider and taller the filter draws an image: 3 for Scale3x, 2 for
/// the others.
constexpr int scaleFactor(ScaleFilter filter) { return filter == ScaleFilter::scale3x ? 3 : 2; }

/// The filter's name: "Doubling", "Scale2x", "Scale3x" or "Eagle".
constexpr const char* scaleFilterName(ScaleFilter filter)
{
    switch (filter) {
    case ScaleFilter::doubling: return "Doubling";
    case ScaleFilter::scale2x: return "Scale2x";
    case ScaleFilter::scale3x: return "Scale3x";
    case ScaleFilter::eagle: break;
    }
    return "Eagle";
}

/// Draws image enlarged f = scaleFactor(filter) times by the filter gScaleMode
/// selects, at page pixel (0, 0): source pixel (x, y) becomes the f x f block at
/// page column f*x, row f*y. Words compare whole, alpha included; each word written
/// is a copy of one source word. Clipped to the page; an image with width or height
/// <= 0 or no pixels, or a gScaleMode that selects no filter, writes nothing.
/// Otherwise it is blitScaledAt(image, filter, 0, 0, ScaledAlpha::copy, screen).
ORVANE_API void blitScaled(const Image& image, Screen& screen);

/// What blitScaledAt does with the words of the enlarged image whose alpha byte is
/// 0: copy them like any other, or leave the page pixel under each as it was.
enum class ScaledAlpha {
    copy,            ///< every word is written, as blitScaled writes it
    skipTransparent, ///< an alpha-0 word is left out, as blitSprite leaves it out
};

/// Draws image enlarged f = scaleFactor(filter) times by filter with its top-left
/// block at page pixel (x, y): source pixel (sx, sy) becomes the f x f block at
/// page columns x + f*sx .. x + f*sx + f - 1 and rows y + f*sy .. y + f*sy + f - 1,
/// each block exactly as blitScaled draws it (neighbours clamped to the image's
/// edges, words compared whole, alpha included, each word a copy of one source
/// word). With ScaledAlpha::skipTransparent, a block word whose alpha byte is 0
/// leaves its page pixel alone, so an upscaled sprite keeps its shape over what is
/// already drawn; with ScaledAlpha::copy every word is written. Only the part on
/// the page is drawn, clipped on all four sides: x and y may be anything, negative,
/// INT_MIN and INT_MAX included, and what is drawn matches the unclipped picture
/// word for word.
/// Returns false and draws nothing when the image's width or height is 0 or
/// negative, when it has no pixels, or when filter or alpha is none of its named
/// values (the reason in lastError()); true otherwise, also when no part of the
/// picture lands on the page.
/// Runs the widest fast path that activeCpuLevel() allows, for both alpha rules;
/// every path writes the same page, bit for bit.
ORVANE_API bool blitScaledAt(const Image& image, ScaleFilter filter, int x, int y, ScaledAlpha alpha, Screen& screen);

} // namespace orvane
