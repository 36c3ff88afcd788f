// SPDX-License-Identifier: Zlib
#include <orvane/version.h>

#include <gtest/gtest.h>

#include <string>

using namespace orvane;

namespace {

// The numbers the program was compiled with, the library's answer, and the version
// project() states (handed over by the build) are one and the same.
TEST(Version, HeaderLibraryAndProjectAgree)
{
    const Version running = version();
    EXPECT_EQ(running.major, ORVANE_VERSION_MAJOR);
    EXPECT_EQ(running.minor, ORVANE_VERSION_MINOR);
    EXPECT_EQ(running.patch, ORVANE_VERSION_PATCH);

    const std::string fromNumbers = std::to_string(ORVANE_VERSION_MAJOR) + "." +
                                    std::to_string(ORVANE_VERSION_MINOR) + "." + std::to_string(ORVANE_VERSION_PATCH);
    EXPECT_EQ(fromNumbers, ORVANE_VERSION_STRING);
    EXPECT_EQ(std::string(versionString()), fromNumbers);
    EXPECT_EQ(fromNumbers, ORVANE_PROJECT_VERSION);
}

} // namespace
