// SPDX-License-Identifier: Zlib
// Setting the reason lastError() reads, for the framework's own calls: each
// failing call sets it once, just before it returns its failure. Not installed.
#pragma once

#include <orvane/export.h>

#include <string>
#include <utility>

namespace orvane::detail {

// Replaces this thread's reason with message.
ORVANE_API void setLastError(std::string message);

// The same with printf's formatting; the reason is cut at 4095 bytes.
ORVANE_API void setLastErrorf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sets the reason and returns false, for the calls that return a bool.
inline bool fail(std::string message)
{
    setLastError(std::move(message));
    return false;
}

} // namespace orvane::detail
