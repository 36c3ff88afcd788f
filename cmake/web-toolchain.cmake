# SPDX-License-Identifier: Zlib
# Builds for the browser (WebAssembly) with Debian's Emscripten (package
# emscripten): its own CMake platform file, found beside emcc on the PATH.
# Everything comes from that package; nothing is downloaded, and its frozen cache
# of system libraries is used as it is (EM_CACHE is left alone).
find_program(ORVANE_EMCC emcc REQUIRED)
file(REAL_PATH "${ORVANE_EMCC}" ORVANE_EMCC_REAL)
get_filename_component(ORVANE_EMSCRIPTEN_ROOT "${ORVANE_EMCC_REAL}" DIRECTORY)
if(NOT EXISTS "${ORVANE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
  message(FATAL_ERROR "no Emscripten platform file beside ${ORVANE_EMCC_REAL} (Debian package emscripten)")
endif()

# Programs built here run under node: tests and test discovery alike.
find_program(ORVANE_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${ORVANE_NODE}" CACHE FILEPATH "Runs the WebAssembly programs of this build")

include("${ORVANE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

# Emscripten's optimiser, which links at -O1 and above, runs on node and needs
# Debian's JavaScript modules (acorn among them) from /usr/share/nodejs.
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
