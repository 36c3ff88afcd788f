// SPDX-License-Identifier: Zlib
// The rotozoomer's frame time in a browser: each variant of the web build (the
// scalar routine and SIMD128) over the demo's 1024x768 page, at angles that change
// every frame and at the fixed ones of bench/rotozoom_bench.cpp, with its random
// opaque texture, so that the figures stand beside the native benchmark's
// (BM_RotozoomChangingAngles*, BM_RotozoomFixedAngle*). Prints one line per
// measurement: "variant angle milliseconds-per-frame (median of runs)".
#include "core/fx/rotozoom_paths.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

using namespace orvane;

namespace {

constexpr int kFramesPerRun = 20;
constexpr int kRuns = 9;

float angleInput(double degrees) { return static_cast<float>(degrees * std::numbers::pi / 180 * 53.6); }

// Milliseconds per frame over one run of frames, the angle input of frame i from angleOf(i).
template <typename AngleOf>
double runOnce(const Variant<RotozoomRoutine>& variant, const Image& texture, Screen& screen, AngleOf angleOf)
{
    const double start = emscripten_get_now();
    for (int i = 0; i < kFramesPerRun; ++i) {
        RotozoomSteps steps;
        rotozoomSteps(angleOf(i), 1.0f, 0, 0, &steps);
        variant.routine({texture.pixels}, steps, wholePageTarget(screen));
    }
    return (emscripten_get_now() - start) / kFramesPerRun;
}

template <typename AngleOf>
void measure(const Variant<RotozoomRoutine>& variant, const Image& texture, Screen& screen, const char* angle,
             AngleOf angleOf)
{
    runOnce(variant, texture, screen, angleOf); // warm up
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run)
        times.push_back(runOnce(variant, texture, screen, angleOf));
    std::sort(times.begin(), times.end());
    std::printf("%s %s %.3f\n", variant.name, angle, times[times.size() / 2]);
}

} // namespace

int main()
{
    Image texture(kRotozoomTextureWidth, kRotozoomTextureHeight);
    std::mt19937 random(1);
    for (int i = 0; i < kRotozoomTextureWidth * kRotozoomTextureHeight; ++i)
        texture.pixels[i] = static_cast<Pixel>(random()) | 0xFF000000;
    Screen screen(1024, 768, 1, 32);
    for (const Variant<RotozoomRoutine>& variant : rotozoomVariants()) {
        measure(variant, texture, screen, "changing", [](int i) { return static_cast<float>(i) * 0.26f; });
        for (int degrees : {0, 30, 45, 90}) {
            const float angle = angleInput(degrees);
            char name[16];
            std::snprintf(name, sizeof name, "%d", degrees);
            measure(variant, texture, screen, name, [angle](int) { return angle; });
        }
    }
    std::printf("done\n");
    return 0;
}
