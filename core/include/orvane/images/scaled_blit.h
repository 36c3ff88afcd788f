// Pixel-art upscaling into the top-left corner of the current page.
#pragma once

#include <orvane/export.h>
#include <orvane/images/image.h>

#include <optional>

namespace orvane {

// The upscaling filters, each valued as the gScaleMode that selects it.
enum class ScaleFilter { doubling = 0, scale2x = 1, scale3x = 2, eagle = 3 };

// Every filter, in gScaleMode order.
inline constexpr ScaleFilter kScaleFilters[] = {ScaleFilter::doubling, ScaleFilter::scale2x, ScaleFilter::scale3x,
                                                ScaleFilter::eagle};

// The filter blitScaled uses: 0 plain doubling, 1 Scale2x, 2 Scale3x, 3 Eagle
// (the initial value); any other value makes blitScaled draw nothing.
extern ORVANE_API int gScaleMode;

// The filter a gScaleMode value selects, none for a value outside 0 .. 3.
constexpr std::optional<ScaleFilter> scaleFilterFromMode(int mode)
{
    if (mode < 0 || mode > 3)
        return std::nullopt;
    return static_cast<ScaleFilter>(mode);
}

// How many times wider and taller the filter draws an image: 3 for Scale3x, 2 for
// the others.
constexpr int scaleFactor(ScaleFilter filter) { return filter == ScaleFilter::scale3x ? 3 : 2; }

// The filter's name: "Doubling", "Scale2x", "Scale3x" or "Eagle".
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

// Draws image enlarged f = scaleFactor(filter) times by the filter gScaleMode
// selects, at page pixel (0, 0): source pixel (x, y) becomes the f x f block at
// page column f*x, row f*y. Words compare whole, alpha included; each word written
// is a copy of one source word. Clipped to the page; an image with width or height
// <= 0, or a gScaleMode that selects no filter, writes nothing. A large picture is
// drawn in bands of rows by drawingThreads() threads
// (<orvane/video/drawing_threads.h>), the same page for every thread count.
ORVANE_API void blitScaled(const Image& image, Screen& screen);

} // namespace orvane
