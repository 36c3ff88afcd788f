// SPDX-License-Identifier: Zlib
// One reason per thread, as errno is: drawing threads and a program's own
// threads each see only the failures of their own calls.
#include <orvane/error.h>

#include "core/error_report.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>

namespace orvane {

namespace {
thread_local std::string gLastError;
} // namespace

const char* lastError() { return gLastError.c_str(); }

namespace detail {

void setLastError(std::string message) { gLastError = std::move(message); }

void setLastErrorf(const char* format, ...)
{
    char line[4096];
    std::va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    gLastError.assign(line, length < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(length), sizeof line - 1));
}

} // namespace detail
} // namespace orvane
