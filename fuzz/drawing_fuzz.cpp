// SPDX-License-Identifier: Zlib
// The drawing operations on any image size, position, mode, angle, zoom and
// origin, on a small page with a guard page before and after it: the Screen has
// three pages and draws into the middle one, so a write past either end of the
// page lands in a guard and is caught here (and one past the store is caught by
// AddressSanitizer).
//
// Input: operation (1 byte: sprite, upscaler, rotozoomer, upscaler anywhere or
// rotozoomer anywhere), page width and height (1 byte each), then per operation:
//   sprite:     image width and height (1 byte each), x, y (4 bytes each)
//   upscaler:   mode (1 byte, signed), image width and height (1 byte each)
//   rotozoomer: texture shape (1 byte), angle, zoom (4-byte floats), origin x, y
//               (4 bytes each)
//   upscaler anywhere: filter, alpha rule (1 byte each, signed), image width and
//               height (1 byte each), x, y (4 bytes each)
//   rotozoomer anywhere: texture width and height as powers of two (1 byte each:
//               the low 4 bits, 13 to 15 too large; bit 7 makes the side 3 or 0
//               instead), pivot, texture point, angle, zoom (4-byte floats each),
//               rectangle x, y, width, height (4 bytes each)
// and the rest as image words (little-endian, repeated; a pattern when empty).
#include "fuzz/fuzz_input.h"
#include <orvane/fx/rotozoom.h>
#include <orvane/images/scaled_blit.h>
#include <orvane/images/sprite_blit.h>
#include <orvane/video/cpu.h>

#include <algorithm>
#include <bit>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

using namespace orvane;

namespace {

constexpr int kPages = 3; // guard, page drawn into, guard

Pixel guardWord(std::size_t index) { return 0xA5C3E10Fu ^ static_cast<Pixel>(index * 0x9E3779B1u); }

// width x height words from the rest of the input; a fixed pattern when it is empty.
std::unique_ptr<Image> imageFrom(FuzzInput& input, int width, int height)
{
    auto image = std::make_unique<Image>(width, height);
    const std::size_t words = std::size_t(width) * std::size_t(height);
    const std::size_t available = input.remaining() / 4;
    const std::uint8_t* rest = input.rest();
    for (std::size_t i = 0; i < words; ++i) {
        if (available == 0) {
            image->pixels[i] = static_cast<Pixel>(i * 0x01000193u);
            continue;
        }
        const std::uint8_t* b = rest + (i % available) * 4;
        image->pixels[i] = b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t{b[3]} << 24;
    }
    return image;
}

std::vector<Pixel> pageCopy(const Screen& screen)
{
    const Pixel* page = screen.page();
    return {page, page + std::size_t(screen.width) * std::size_t(screen.height)};
}

void checkGuards(const Screen& screen)
{
    const std::size_t pageWords = std::size_t(screen.width) * std::size_t(screen.height);
    for (std::size_t i = 0; i < pageWords; ++i) {
        FUZZ_CHECK(screen.pageStore[i] == guardWord(i), "guard before the page hit at word %zu", i);
        const std::size_t after = 2 * pageWords + i;
        FUZZ_CHECK(screen.pageStore[after] == guardWord(after), "guard after the page hit at word %zu", i);
    }
}

// The sprite blit against its definition, clipped in 64 bits.
void sprite(FuzzInput& input, Screen& screen)
{
    const int width = input.byte() % 80;
    const int height = input.byte() % 80;
    const auto x = static_cast<std::int32_t>(input.word());
    const auto y = static_cast<std::int32_t>(input.word());
    const std::unique_ptr<Image> image = imageFrom(input, width, height);
    std::vector<Pixel> expected = pageCopy(screen);
    for (std::int64_t j = 0; j < height; ++j) {
        for (std::int64_t i = 0; i < width; ++i) {
            const std::int64_t px = x + i, py = y + j;
            const Pixel p = image->pixels[j * width + i];
            if (px >= 0 && px < screen.width && py >= 0 && py < screen.height && p >> 24 != 0)
                expected[std::size_t(py * screen.width + px)] = p;
        }
    }
    blitSprite(*image, x, y, screen);
    const std::vector<Pixel> actual = pageCopy(screen);
    for (std::size_t i = 0; i < actual.size(); ++i)
        FUZZ_CHECK(actual[i] == expected[i], "sprite %dx%d at (%d, %d): page word %zu is %08x, not %08x", width, height,
                   x, y, i, actual[i], expected[i]);
}

// The upscaler writes only inside the f*w x f*h corner, and nothing for an unknown mode.
void upscaler(FuzzInput& input, Screen& screen)
{
    const int mode = static_cast<std::int8_t>(input.byte());
    const int width = input.byte() % 80;
    const int height = input.byte() % 80;
    const std::unique_ptr<Image> image = imageFrom(input, width, height);
    const std::vector<Pixel> before = pageCopy(screen);
    const int savedMode = gScaleMode;
    gScaleMode = mode;
    blitScaled(*image, screen);
    gScaleMode = savedMode;
    const std::optional<ScaleFilter> filter = scaleFilterFromMode(mode);
    const bool draws = filter.has_value();
    const std::int64_t f = draws ? scaleFactor(*filter) : 0;
    const std::vector<Pixel> after = pageCopy(screen);
    for (std::int64_t r = 0; r < screen.height; ++r) {
        for (std::int64_t k = 0; k < screen.width; ++k) {
            const std::size_t i = std::size_t(r * screen.width + k);
            if (!draws || k >= f * width || r >= f * height)
                FUZZ_CHECK(after[i] == before[i], "mode %d, %dx%d image: page pixel (%lld, %lld) changed", mode, width,
                           height, static_cast<long long>(k), static_cast<long long>(r));
        }
    }
}

// The rotozoomer, whatever path the CPU takes, equals its plain definition.
void rotozoomer(FuzzInput& input, Screen& screen)
{
    struct Shape {
        int width, height;
    };
    // Enough texels, too few, and the same count in other shapes.
    constexpr int kW = kRotozoomTextureWidth, kH = kRotozoomTextureHeight;
    static constexpr Shape kShapes[] = {{kW, kH}, {kW, kH - 1}, {kW - 1, kH}, {2 * kW, kH / 2}, {0, 0}, {kW, kH + 1}};
    const std::size_t shapeIndex = input.byte() % std::size(kShapes);
    const Shape shape = kShapes[shapeIndex];
    const float angle = std::bit_cast<float>(input.word());
    const float zoom = std::bit_cast<float>(input.word());
    const auto originX = static_cast<std::int32_t>(input.word());
    const auto originY = static_cast<std::int32_t>(input.word());

    // Textures are big: each shape's is made once with a pattern, and only its
    // first words come from the input, put back afterwards so every run is alike.
    static std::unique_ptr<Image> textures[std::size(kShapes)];
    std::unique_ptr<Image>& texture = textures[shapeIndex];
    if (!texture) {
        FuzzInput none;
        texture = imageFrom(none, shape.width, shape.height);
    }
    const std::size_t texels = std::size_t(shape.width) * std::size_t(shape.height);
    const std::size_t fromInput = std::min(texels, std::min<std::size_t>(input.remaining() / 4, 4096));
    const std::vector<Pixel> saved(texture->pixels, texture->pixels + fromInput);
    for (std::size_t i = 0; i < fromInput; ++i) {
        const std::uint8_t* b = input.rest() + i * 4;
        texture->pixels[i] = b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t{b[3]} << 24;
    }

    const std::vector<Pixel> before = pageCopy(screen);
    const bool accepted = drawRotozoom(*texture, angle, zoom, originX, originY, screen);
    const std::vector<Pixel> actual = pageCopy(screen);
    RotozoomSteps steps;
    const bool drawable = shape.width == kRotozoomTextureWidth && shape.height >= kRotozoomTextureHeight &&
                          rotozoomSteps(angle, zoom, originX, originY, &steps);
    FUZZ_CHECK(accepted == drawable, "a texture of %dx%d, angle %g, zoom %g: drawRotozoom answered %d", shape.width,
               shape.height, double(angle), double(zoom), accepted);
    if (!drawable) {
        FUZZ_CHECK(actual == before, "a texture of %dx%d or angle %g, zoom %g drew", shape.width, shape.height,
                   double(angle), double(zoom));
    } else {
        drawRotozoomScalar(texture->pixels, steps, screen);
        const std::vector<Pixel> expected = pageCopy(screen);
        for (std::size_t i = 0; i < actual.size(); ++i)
            FUZZ_CHECK(actual[i] == expected[i], "angle %g, zoom %g, origin (%d, %d): page word %zu is %08x, not %08x",
                       double(angle), double(zoom), originX, originY, i, actual[i], expected[i]);
    }
    std::copy(saved.begin(), saved.end(), texture->pixels);
}

// The page drawn again with the processor level capped at scalar, on a copy of the
// page as it was: the plain routines' page, for the fast paths' to equal.
template <typename Draw>
std::vector<Pixel> scalarPage(const Screen& screen, const std::vector<Pixel>& before, Draw draw)
{
    Screen copy(screen.width, screen.height, 1, 32);
    std::copy(before.begin(), before.end(), copy.page());
    const std::optional<CpuLevel> previous = setCpuLevelLimit(CpuLevel::scalar);
    draw(copy);
    setCpuLevelLimit(previous);
    return pageCopy(copy);
}

// Whether page pixel (k, r) lies in the rectangle [left, right) x [top, bottom).
bool inside(std::int64_t k, std::int64_t r, std::int64_t left, std::int64_t top, std::int64_t right,
            std::int64_t bottom)
{
    return k >= left && k < right && r >= top && r < bottom;
}

// blitScaledAt: refused for an unnamed filter or alpha rule, an empty image; else
// only the clipped output rectangle changes, never to an alpha-0 word when those
// are left out, and every path draws the scalar page.
void upscalerAnywhere(FuzzInput& input, Screen& screen)
{
    const int filterValue = static_cast<std::int8_t>(input.byte());
    const int alphaValue = static_cast<std::int8_t>(input.byte());
    const int width = input.byte() % 80;
    const int height = input.byte() % 80;
    const auto x = static_cast<std::int32_t>(input.word());
    const auto y = static_cast<std::int32_t>(input.word());
    const std::unique_ptr<Image> image = imageFrom(input, width, height);
    const auto filter = static_cast<ScaleFilter>(filterValue);
    const auto alpha = static_cast<ScaledAlpha>(alphaValue);
    const std::vector<Pixel> before = pageCopy(screen);
    const bool accepted = blitScaledAt(*image, filter, x, y, alpha, screen);
    const std::vector<Pixel> after = pageCopy(screen);
    const bool valid =
        filterValue >= 0 && filterValue <= 3 && alphaValue >= 0 && alphaValue <= 1 && width > 0 && height > 0;
    FUZZ_CHECK(accepted == valid, "filter %d, alpha rule %d, %dx%d image: blitScaledAt answered %d", filterValue,
               alphaValue, width, height, accepted);
    if (!valid) {
        FUZZ_CHECK(after == before, "a refused blitScaledAt drew");
        return;
    }
    const std::int64_t f = scaleFactor(filter);
    for (std::int64_t r = 0; r < screen.height; ++r)
        for (std::int64_t k = 0; k < screen.width; ++k) {
            const std::size_t i = std::size_t(r * screen.width + k);
            if (!inside(k, r, x, y, x + f * width, y + f * height))
                FUZZ_CHECK(after[i] == before[i], "filter %d, %dx%d image at (%d, %d): page pixel (%lld, %lld) changed",
                           filterValue, width, height, x, y, static_cast<long long>(k), static_cast<long long>(r));
            else if (alpha == ScaledAlpha::skipTransparent && after[i] != before[i])
                FUZZ_CHECK(after[i] >> 24 != 0, "a transparent word was drawn at page pixel (%lld, %lld)",
                           static_cast<long long>(k), static_cast<long long>(r));
        }
    const std::vector<Pixel> expected =
        scalarPage(screen, before, [&](Screen& copy) { blitScaledAt(*image, filter, x, y, alpha, copy); });
    for (std::size_t i = 0; i < after.size(); ++i)
        FUZZ_CHECK(after[i] == expected[i], "filter %d at (%d, %d): page word %zu is %08x, scalar %08x", filterValue, x,
                   y, i, after[i], expected[i]);
}

// drawRotozoomView: refused for a texture whose sides are not powers of two up to
// 4096, a negative rectangle or a view without steps; else only the clipped
// rectangle changes, and every path draws the scalar page.
void rotozoomerAnywhere(FuzzInput& input, Screen& screen)
{
    const auto side = [](std::uint8_t code) { return code & 0x80 ? (code & 1 ? 3 : 0) : 1 << (code & 15); };
    int width = side(input.byte());
    int height = side(input.byte());
    // Textures of up to 2^16 texels are made; larger allowed ones are cut down to
    // that, keeping one side whole (1 x 4096 and 4096 x 1 stay).
    while (std::int64_t{width} * height > 65536 && width <= 4096 && height <= 4096)
        (width > height ? width : height) /= 2;
    RotozoomView view;
    for (double* field : {&view.pivotX, &view.pivotY, &view.textureX, &view.textureY, &view.angle, &view.zoom})
        *field = std::bit_cast<float>(input.word());
    PageRect rect;
    for (int* field : {&rect.x, &rect.y, &rect.width, &rect.height})
        *field = static_cast<std::int32_t>(input.word());
    // A texture that is refused is given no pixels beyond a few: none may be read.
    const bool allowed = width >= 1 && width <= 4096 && height >= 1 && height <= 4096 && (width & (width - 1)) == 0 &&
                         (height & (height - 1)) == 0;
    const std::unique_ptr<Image> texture = allowed ? imageFrom(input, width, height) : imageFrom(input, 1, 1);
    texture->width = width;
    texture->height = height;
    RotozoomSteps steps;
    const bool valid = allowed && rect.width >= 0 && rect.height >= 0 && rotozoomViewSteps(view, &steps);
    const std::vector<Pixel> before = pageCopy(screen);
    const bool accepted = drawRotozoomView(*texture, view, rect, screen);
    const std::vector<Pixel> after = pageCopy(screen);
    FUZZ_CHECK(accepted == valid, "a %dx%d texture, rectangle %dx%d: drawRotozoomView answered %d", width, height,
               rect.width, rect.height, accepted);
    if (!valid) {
        FUZZ_CHECK(after == before, "a refused drawRotozoomView drew");
        return;
    }
    for (std::int64_t r = 0; r < screen.height; ++r)
        for (std::int64_t k = 0; k < screen.width; ++k) {
            const std::size_t i = std::size_t(r * screen.width + k);
            if (!inside(k, r, rect.x, rect.y, std::int64_t{rect.x} + rect.width, std::int64_t{rect.y} + rect.height))
                FUZZ_CHECK(after[i] == before[i], "rectangle (%d, %d) %dx%d: page pixel (%lld, %lld) changed", rect.x,
                           rect.y, rect.width, rect.height, static_cast<long long>(k), static_cast<long long>(r));
        }
    const std::vector<Pixel> expected =
        scalarPage(screen, before, [&](Screen& copy) { drawRotozoomView(*texture, view, rect, copy); });
    for (std::size_t i = 0; i < after.size(); ++i)
        FUZZ_CHECK(after[i] == expected[i], "a %dx%d texture: page word %zu is %08x, scalar %08x", width, height, i,
                   after[i], expected[i]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input{data, size};
    const int operation = input.byte() % 5;
    const int width = 1 + input.byte() % 64;
    const int height = 1 + input.byte() % 48;
    Screen screen(width, height, kPages, 32);
    const std::size_t storeWords = std::size_t(width) * std::size_t(height) * kPages;
    for (std::size_t i = 0; i < storeWords; ++i)
        screen.pageStore[i] = guardWord(i);
    screen.currentPage = 1;

    switch (operation) {
    case 0: sprite(input, screen); break;
    case 1: upscaler(input, screen); break;
    case 2: rotozoomer(input, screen); break;
    case 3: upscalerAnywhere(input, screen); break;
    default: rotozoomerAnywhere(input, screen); break;
    }
    checkGuards(screen);
    return 0;
}
