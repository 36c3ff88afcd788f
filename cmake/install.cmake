# SPDX-License-Identifier: Zlib
# Installation in parts (install components), each of which becomes a Debian
# package: one runtime part per shared library, named as Debian names its package
# after the SONAME (liborvane0 for liborvane.so.0, liborvane-media0 for
# liborvane_media.so.0, liborvane-core0 for liborvane_core.so.0); development
# (headers, static libraries, the .so links, the CMake package and pkg-config
# files, and the API reference that docs/ builds); and demo (the programs behind launchers that find their media, upscale,
# the media, the man pages), only with ORVANE_INSTALL_DEMO. A core-only build
# installs the core's and the media layer's parts alone.
include(CMakePackageConfigHelpers)

set(ORVANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Orvane)
set(ORVANE_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/orvane)
set(ORVANE_DATA_PARENT ${CMAKE_INSTALL_DATADIR}/orvane)
if(BUILD_SHARED_LIBS)
  set(ORVANE_LIBRARY_KIND shared)
else()
  set(ORVANE_LIBRARY_KIND static)
endif()

# A packaging build is a shared one that also installs the development part of
# the static build tree named by ORVANE_PACKAGE_STATIC_BUILD (its library and
# targets files; tools/package.sh builds both trees), so one set of packages
# serves static and shared linking alike. It comes first, so that this build's
# own files (the pkg-config files among them) are the ones left in place.
if(ORVANE_PACKAGING)
  set(ORVANE_PACKAGE_STATIC_BUILD "" CACHE PATH "Static build tree whose development files join this build's")
endif()
if(ORVANE_PACKAGE_STATIC_BUILD)
  install(CODE "function(orvane_install_static_build)
  set(CMAKE_INSTALL_COMPONENT development)
  include(\"${ORVANE_PACKAGE_STATIC_BUILD}/cmake_install.cmake\")
endfunction()
orvane_install_static_build()" COMPONENT development)
endif()

# The libraries and public headers, reached as <orvane/...>. Each layer has its own
# targets file (the core's and the media layer's need no SDL), and a static and a shared build install
# side by side into one prefix: each writes its own files, and OrvaneConfig.cmake
# picks them.
set(ORVANE_EXPORT_orvane_core OrvaneCoreTargets)
set(ORVANE_EXPORT_orvane_media OrvaneMediaTargets)
set(ORVANE_EXPORT_orvane OrvaneSdlTargets)
set(ORVANE_RUNTIME_COMPONENTS "")
foreach(library IN LISTS ORVANE_LIBRARIES)
  string(REPLACE _ - runtime lib${library}${ORVANE_SOVERSION})
  list(APPEND ORVANE_RUNTIME_COMPONENTS ${runtime})
  install(TARGETS ${library} EXPORT ${ORVANE_EXPORT_${library}}
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${runtime} NAMELINK_COMPONENT development
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
  install(EXPORT ${ORVANE_EXPORT_${library}} NAMESPACE Orvane:: DESTINATION ${ORVANE_CMAKE_DIR}
          FILE ${ORVANE_EXPORT_${library}}-${ORVANE_LIBRARY_KIND}.cmake COMPONENT development)
endforeach()
set(ORVANE_HEADER_DIRS core/include/orvane ${ORVANE_GENERATED_INCLUDE}/orvane media/include/orvane)
if(NOT ORVANE_CORE_ONLY)
  list(APPEND ORVANE_HEADER_DIRS sdl/include/orvane)
endif()
install(DIRECTORY ${ORVANE_HEADER_DIRS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
        FILES_MATCHING PATTERN "*.h")

configure_package_config_file(cmake/OrvaneConfig.cmake.in ${PROJECT_BINARY_DIR}/OrvaneConfig.cmake
                              INSTALL_DESTINATION ${ORVANE_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OrvaneConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/OrvaneConfig.cmake ${PROJECT_BINARY_DIR}/OrvaneConfigVersion.cmake
        DESTINATION ${ORVANE_CMAKE_DIR} COMPONENT development)

# The pkg-config files find their prefix from their own place, so an installation
# can be moved or unpacked under any DESTDIR: orvane_core for the core and
# orvane_media for the media layer on it, which every installation has, and
# orvane for the SDL layer on both. A static library needs what it links (libpng;
# SDL_image and SDL_mixer) on every link; a shared one only for its own
# (pkg-config --static gives them).
file(RELATIVE_PATH ORVANE_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
set(ORVANE_PC_FILES orvane_core orvane_media)
if(NOT ORVANE_CORE_ONLY)
  list(APPEND ORVANE_PC_FILES orvane)
endif()
if(BUILD_SHARED_LIBS)
  set(ORVANE_PC_REQUIRES "orvane_media orvane_core sdl")
  set(ORVANE_PC_REQUIRES_PRIVATE "SDL_image SDL_mixer")
  set(ORVANE_MEDIA_PC_REQUIRES "orvane_core")
  set(ORVANE_MEDIA_PC_REQUIRES_PRIVATE "libpng")
else()
  set(ORVANE_PC_REQUIRES "orvane_media orvane_core sdl SDL_image SDL_mixer")
  set(ORVANE_PC_REQUIRES_PRIVATE "")
  set(ORVANE_MEDIA_PC_REQUIRES "orvane_core libpng")
  set(ORVANE_MEDIA_PC_REQUIRES_PRIVATE "")
endif()
foreach(pc IN LISTS ORVANE_PC_FILES)
  configure_file(cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
endforeach()

# The demo programs read ./data, so each is installed out of the PATH with a
# launcher in bin/ that runs it from the installed media's parent folder.
if(ORVANE_INSTALL_DEMO)
  file(RELATIVE_PATH ORVANE_LAUNCHER_TO_PROGRAMS /${CMAKE_INSTALL_BINDIR} /${ORVANE_PROGRAM_DIR})
  file(RELATIVE_PATH ORVANE_LAUNCHER_TO_DATA /${CMAKE_INSTALL_BINDIR} /${ORVANE_DATA_PARENT})
  set(ORVANE_MAN_PAGES framework_test framework_test_fullscreen)
  foreach(program IN ITEMS framework_test framework_test_fullscreen)
    install(TARGETS ${program} RUNTIME DESTINATION ${ORVANE_PROGRAM_DIR} COMPONENT demo)
    set(ORVANE_PROGRAM ${program})
    configure_file(cmake/launcher.sh.in ${PROJECT_BINARY_DIR}/launchers/${program} @ONLY)
    install(PROGRAMS ${PROJECT_BINARY_DIR}/launchers/${program} DESTINATION ${CMAKE_INSTALL_BINDIR}
            COMPONENT demo)
  endforeach()
  if(TARGET upscale)
    install(TARGETS upscale RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT demo)
    list(APPEND ORVANE_MAN_PAGES upscale)
  endif()
  install(DIRECTORY data DESTINATION ${ORVANE_DATA_PARENT} COMPONENT demo)
  # Man pages compressed, as Debian wants them (man reads either).
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/man)
  foreach(page IN LISTS ORVANE_MAN_PAGES)
    execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/docs/man/${page}.1
                    OUTPUT_FILE ${PROJECT_BINARY_DIR}/man/${page}.1.gz RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "gzip could not compress docs/man/${page}.1: ${status}")
    endif()
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT demo)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS docs/man/${page}.1)
  endforeach()
endif()

# The Debian packages are made by this project alone, never by a parent's CPack.
if(NOT ORVANE_PACKAGING)
  return()
endif()

# Debian packages, one per part: the runtime ones named after their SONAMEs,
# liborvane-dev and orvane-demo. A build for the prefix /usr (what
# tools/package.sh makes) gives each part the files Debian wants in every
# package: copyright, changelog, and lintian overrides whose reasons are in them.
# Installations elsewhere go without.
set(ORVANE_PACKAGE_COMPONENTS development demo)
set(ORVANE_PACKAGE_NAMES liborvane-dev orvane-demo)
if(BUILD_SHARED_LIBS)
  list(APPEND ORVANE_PACKAGE_COMPONENTS ${ORVANE_RUNTIME_COMPONENTS})
  list(APPEND ORVANE_PACKAGE_NAMES ${ORVANE_RUNTIME_COMPONENTS})
endif()
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  configure_file(cmake/debian/changelog.in ${PROJECT_BINARY_DIR}/changelog.Debian @ONLY)
  execute_process(COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/changelog.Debian
                  OUTPUT_FILE ${PROJECT_BINARY_DIR}/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS cmake/debian/runtime-lintian-overrides)
  file(READ cmake/debian/runtime-lintian-overrides runtime_overrides)
  foreach(component ORVANE_PACKAGE IN ZIP_LISTS ORVANE_PACKAGE_COMPONENTS ORVANE_PACKAGE_NAMES)
    install(FILES cmake/debian/copyright ${PROJECT_BINARY_DIR}/changelog.Debian.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${ORVANE_PACKAGE} COMPONENT ${component})
    set(overrides ${PROJECT_BINARY_DIR}/lintian/${ORVANE_PACKAGE})
    configure_file(cmake/debian/lintian-overrides.in ${overrides} @ONLY)
    if(component IN_LIST ORVANE_RUNTIME_COMPONENTS)
      file(APPEND ${overrides} "${runtime_overrides}")
    endif()
    install(FILES ${overrides} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT ${component})
  endforeach()
  # The API reference registered with doc-base, so documentation browsers list it.
  if(TARGET orvane_docs)
    install(FILES cmake/debian/doc-base DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc-base
            RENAME liborvane-dev.orvane-reference COMPONENT development)
  endif()
endif()

set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VENDOR "Orvane developers")
set(CPACK_PACKAGE_CONTACT "Orvane developers <dev@orvane.invalid>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# dpkg-shlibdeps finds our own libraries for the demo where they are built; the
# demo's Depends on the runtime packages come from the component dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/core ${PROJECT_BINARY_DIR}/media
                                               ${PROJECT_BINARY_DIR}/sdl)
if(BUILD_SHARED_LIBS)
  set(CPACK_COMPONENTS_ALL ${ORVANE_RUNTIME_COMPONENTS} development demo)
  set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS ${ORVANE_RUNTIME_COMPONENTS})
  set(CPACK_COMPONENT_DEMO_DEPENDS ${ORVANE_RUNTIME_COMPONENTS})
else()
  set(CPACK_COMPONENTS_ALL development demo)
endif()
set(ORVANE_PACKAGE_ABOUT
    "Orvane draws into a paged 32-bit framebuffer with its own code: a bilinear
rotozoomer, a sprite blit and pixel-art upscalers, each with SSE2, AVX2 and
AVX-512 paths chosen at run time. SDL 1.2 supplies the window, events, clock,
image decoding and music.")

set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
foreach(library runtime IN ZIP_LISTS ORVANE_LIBRARIES ORVANE_RUNTIME_COMPONENTS)
  string(TOUPPER ${runtime} component)
  # Depends on the runtime packages of the project's libraries this one links
  # (dpkg-shlibdeps knows nothing of them).
  get_target_property(links ${library} LINK_LIBRARIES)
  foreach(other other_runtime IN ZIP_LISTS ORVANE_LIBRARIES ORVANE_RUNTIME_COMPONENTS)
    if(other IN_LIST links)
      list(APPEND CPACK_COMPONENT_${component}_DEPENDS ${other_runtime})
    endif()
  endforeach()
  set(CPACK_DEBIAN_${component}_PACKAGE_NAME ${runtime})
  set(CPACK_DEBIAN_${component}_PACKAGE_SECTION libs)
  # libc's ldconfig trigger keeps the loader's cache current.
  set(CPACK_DEBIAN_${component}_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)
  set(CPACK_COMPONENT_${component}_DESCRIPTION "software-rendering framework on SDL 1.2 - shared library
${ORVANE_PACKAGE_ABOUT}
.
This package holds the shared library lib${library}.so.${ORVANE_SOVERSION}.")
endforeach()

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME liborvane-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# The headers name SDL's types, and static linking needs SDL_image, SDL_mixer and
# libpng.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libsdl1.2-dev, libsdl-image1.2-dev, libsdl-mixer1.2-dev, libpng-dev")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "software-rendering framework on SDL 1.2 - development files
${ORVANE_PACKAGE_ABOUT}
.
This package holds the headers (<orvane/orvane.h>), the static libraries,
the CMake package (find_package(Orvane)), the pkg-config files (orvane,
orvane_media, orvane_core) and the API reference in HTML
(/usr/share/doc/orvane/html).")

set(CPACK_DEBIAN_DEMO_PACKAGE_NAME orvane-demo)
set(CPACK_DEBIAN_DEMO_PACKAGE_SECTION graphics)
set(CPACK_COMPONENT_DEMO_DESCRIPTION "software-rendering framework on SDL 1.2 - demo programs
${ORVANE_PACKAGE_ABOUT}
.
This package holds the demo (framework_test, framework_test_fullscreen), its
media and music, and upscale, which shows the pixel-art upscalers.")
include(CPack)
