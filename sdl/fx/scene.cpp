// SPDX-License-Identifier: Zlib
#include <orvane/fx/scene.h>

#include <orvane/fx/rotozoom.h>
#include <orvane/images/image_set.h>
#include <orvane/images/sprite_blit.h>
#include <orvane/video/clock.h>

#include <cmath>

namespace orvane {

namespace {

// The scene's constants are single-precision values, widened for the double
// arithmetic.
constexpr double kAngleScale = 0.015625f;
constexpr float kZoom = 1.0f;
constexpr double kSpritesPerMs = 0.002f;
constexpr double kSpriteDelay = 5.0f;
constexpr double kRateX1 = 0.001f;
constexpr double kRateX2 = 0.0009f;
constexpr double kRateY1 = 0.0007f;
constexpr double kRateY2 = 0.002f;
constexpr double kAmplitudeX1 = 180.0f;
constexpr double kAmplitudeX2 = 200.0f;
constexpr double kCentreX = 400.0f;
constexpr double kAmplitudeY1 = 100.0f;
constexpr double kAmplitudeY2 = 150.0f;
constexpr double kCentreY = 300.0f;

// Sprites whose positions are worked out before they are drawn: the whole swarm of
// the demo's 29 seconds (53), on the stack, for any count.
constexpr int kSpriteBatch = 64;

} // namespace

void drawScene(Screen& screen)
{
    const std::uint32_t tA = ticks();
    const std::uint32_t tB = ticks();
    const std::uint32_t tC = ticks();

    const int textureIndex = static_cast<int>((tB >> 12) & 3);
    const auto angle = static_cast<float>(tC * kAngleScale);
    drawRotozoom(*getImage(textureIndex), angle, kZoom, 0, 0, screen);

    // The sprites' positions are worked out here, on this thread, with the clock
    // read in the order above; the copies are then drawn in the same order, a batch
    // at a time, the page's rows shared among the drawing threads (blitSprites).
    const auto count = static_cast<std::int32_t>(tA * kSpritesPerMs - kSpriteDelay);
    const Image& sprite = *getImage(kSpriteIndex);
    SpritePosition batch[kSpriteBatch];
    for (std::int32_t i = 0; i < count;) {
        int n = 0;
        for (; n < kSpriteBatch && i < count; ++n, ++i) {
            const double id = i;
            const double x1 = std::sin(kRateX1 * ticks() + id);
            const double x2 = std::sin(kRateX2 * ticks() + id + id + id);
            const double y1 = std::sin(kRateY1 * ticks() + id);
            const double y2 = std::sin(kRateY2 * ticks() + id + id);
            batch[n].x = static_cast<std::int32_t>(kAmplitudeX1 * x1 + kAmplitudeX2 * x2 + kCentreX);
            batch[n].y = static_cast<std::int32_t>(kAmplitudeY1 * y1 + kAmplitudeY2 * y2 + kCentreY);
        }
        blitSprites(sprite, batch, n, screen);
    }
}

} // namespace orvane
