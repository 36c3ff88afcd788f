// SPDX-License-Identifier: Zlib
/// @file
/// @brief Reading a media file whole, safely: only a regular file, never
/// blocking, never more than a fixed number of bytes.
///
/// What is checked afterwards is what the decoders get, since they are handed
/// these bytes and not the file.
#pragma once

#include <orvane/export.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane {

/// The largest media file read, in bytes (32 MiB); the demo's largest is 0.5 MB.
constexpr std::size_t kMediaFileMaxBytes = std::size_t{32} << 20;

/// Reads path into bytes when it is a regular file of at most kMediaFileMaxBytes.
///
/// Never blocks and never opens anything else (a FIFO or device neither stalls
/// the call nor is acted on). Returns true when the whole file was read. Returns
/// false, leaving bytes empty, when it refused or failed, with lastError() set to
/// the reason ("not a regular file but a FIFO", "file of more than 33554432
/// bytes", "no file name (a null path)", the system's message for a failed open
/// or read). Prints nothing.
ORVANE_API bool readMediaFile(const char* path, std::vector<std::uint8_t>& bytes);

} // namespace orvane
