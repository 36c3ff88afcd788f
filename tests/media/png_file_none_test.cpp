// SPDX-License-Identifier: Zlib
// The browser build's savePng: no libpng, so every picture is refused, saying so,
// and no file is made.
#include <orvane/error.h>
#include <orvane/images/png_file.h>

#include "tests/support/core_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace orvane;

namespace {

TEST(PngFileWithoutLibpng, RefusesEveryPictureAndMakesNoFile)
{
    const fixtures::TempDir dir;
    const auto path = dir.path / "frame.png";
    EXPECT_FALSE(savePng(*fixtures::solidImage(4, 4, 0xFF000000), path.c_str()));
    EXPECT_EQ(lastError(), path.string() + ": this build of the framework saves no PNG files (it has no libpng)");
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
