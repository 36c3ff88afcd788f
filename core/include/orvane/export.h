// SPDX-License-Identifier: Zlib
/// @file
/// ORVANE_API marks what the framework's libraries export. They are built with
/// hidden visibility, so a shared library offers its users exactly the functions,
/// globals and types marked here and keeps its internals (the fast paths among
/// them) to itself. In a static library the mark changes nothing for programs.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define ORVANE_API __attribute__((visibility("default")))
#else
#define ORVANE_API
#endif

/// @namespace orvane
/// Every public name of the framework: the drawing core's, the media layer's and
/// the SDL layer's.
