// SPDX-License-Identifier: Zlib
// savePng where the build has no libpng (the browser build): every picture is
// refused with the reason, and no file is made.
#include <orvane/images/png_file.h>

#include "core/error_report.h"

#include <string>

namespace orvane {

namespace {

bool refuse(const char* name)
{
    return detail::fail(std::string(name ? name : "(no name)") +
                        ": this build of the framework saves no PNG files (it has no libpng)");
}

} // namespace

bool savePng(const Image&, const char* path) { return refuse(path); }

bool savePng(const Image&, std::FILE*, const char* name) { return refuse(name); }

} // namespace orvane
