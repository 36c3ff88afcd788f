// SPDX-License-Identifier: Zlib
#include <orvane/version.h>

namespace orvane {

// Compiled into the library, so these answer for the library a program runs with,
// not for the headers it was compiled with.
Version version()
{
    return Version{ORVANE_VERSION_MAJOR, ORVANE_VERSION_MINOR, ORVANE_VERSION_PATCH};
}

const char* versionString()
{
    return ORVANE_VERSION_STRING;
}

} // namespace orvane
