// SPDX-License-Identifier: Zlib
/// @file
/// @brief The whole public framework in one include. Every name lives in
/// namespace orvane.
#pragma once

#include <orvane/app/frame_timing.h>
#include <orvane/app/input.h>
#include <orvane/app/music.h>
#include <orvane/app/run_loop.h>
#include <orvane/app/soundtrack.h>
#include <orvane/error.h>
#include <orvane/export.h>
#include <orvane/fx/rotozoom.h>
#include <orvane/fx/scene.h>
#include <orvane/images/image.h>
#include <orvane/images/image_header.h>
#include <orvane/images/image_loader.h>
#include <orvane/images/image_set.h>
#include <orvane/images/media_file.h>
#include <orvane/images/png_file.h>
#include <orvane/images/scaled_blit.h>
#include <orvane/images/sprite_blit.h>
#include <orvane/version.h>
#include <orvane/video/clock.h>
#include <orvane/video/cpu.h>
#include <orvane/video/drawing_threads.h>
#include <orvane/video/present.h>
#include <orvane/video/screen.h>
