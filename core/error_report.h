// SPDX-License-Identifier: Zlib
// Setting the reason lastError() reads, for the framework's own calls: each
// failing call sets it once, just before it returns its failure. Not installed.
#pragma once

#include <orvane/error.h>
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

// Puts prefix (a file's name, what was being done) in front of the reason a failed
// step has just set, and returns false.
inline bool failAfter(std::string prefix)
{
    prefix += lastError();
    return fail(std::move(prefix));
}

} // namespace orvane::detail
