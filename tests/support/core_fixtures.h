// The drawing core's test kit: images, canary pages and page comparisons, made on
// the spot. Needs nothing but the core, so the core's tests build without SDL.
#pragma once

#include <orvane/images/image.h>

#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fixtures {

using namespace orvane;

// An image of one colour.
std::unique_ptr<Image> solidImage(int width, int height, Pixel colour);

// An image of random words (every byte random, alpha included).
std::unique_ptr<Image> randomImage(int width, int height, std::mt19937& random);

// Fills the whole page store (every page) with a pattern no drawing produces by
// chance, so that a test can require untouched words to keep it.
void fillCanary(Screen& screen);
Pixel canaryWord(std::size_t index);

// The words of the current page, for comparisons.
std::vector<Pixel> pageWords(const Screen& screen);

// The index and both values of the first difference, or "" when equal.
std::string firstDifference(const std::vector<Pixel>& actual, const std::vector<Pixel>& expected, int width);

} // namespace fixtures
