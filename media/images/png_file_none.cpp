// SPDX-License-Identifier: Zlib
// savePng where the build has no libpng (the browser build): every picture is
// refused with the reason, and no file is made.
#include <orvane/images/png_file.h>

namespace orvane {

namespace {

bool refuse(const char* name, std::string& error)
{
    error = std::string(name) + ": this build of the framework saves no PNG files (it has no libpng)";
    return false;
}

} // namespace

bool savePng(const Image&, const char* path, std::string& error) { return refuse(path, error); }

bool savePng(const Image&, std::FILE*, const char* name, std::string& error) { return refuse(name, error); }

} // namespace orvane
