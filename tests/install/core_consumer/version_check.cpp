// SPDX-License-Identifier: Zlib
// The installed CMake package's version (PACKAGE_VERSION), the header's numbers and
// the library's answer agree.
#include <orvane/version.h>

#include <cstdio>
#include <cstring>
#include <string>

// Exits 0 only when the header's numbers, version() and versionString() each spell
// PACKAGE_VERSION; otherwise it prints all four to stderr and exits 1.
int main()
{
    // The version is built as "major.minor.patch", the form it is compared against.
    const std::string header = std::to_string(ORVANE_VERSION_MAJOR) + "." + std::to_string(ORVANE_VERSION_MINOR) +
                               "." + std::to_string(ORVANE_VERSION_PATCH);
    const orvane::Version library = orvane::version();
    // The library's numbers are formatted the same way, so all three are compared as strings.
    const std::string running =
        std::to_string(library.major) + "." + std::to_string(library.minor) + "." + std::to_string(library.patch);
    if (header != PACKAGE_VERSION || running != PACKAGE_VERSION || std::strcmp(orvane::versionString(), PACKAGE_VERSION) != 0) {
        std::fprintf(stderr, "version_check: package %s, header %s, library %s (%s)\n", PACKAGE_VERSION, header.c_str(),
                     running.c_str(), orvane::versionString());
        return 1;
    }
    std::printf("version_check: %s everywhere\n", PACKAGE_VERSION);
    return 0;
}
