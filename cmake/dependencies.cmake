# The libraries the build links, found the same way for the Linux build and the MinGW cross build.
#
# Deflate: ISA-L (src/xlsx/deflate.cpp) on both systems, zlib (deflate_zlib.cpp) where ISA-L cannot
# be had; both write the same raw deflate format. Debian has no ISA-L for MinGW, so the Windows
# build makes its own from Debian's source package (cmake/isal_mingw.cmake). Override with
# -DORVANTA_DEFLATE=isal|zlib. zlib is linked either way: the tests inflate with it, as an
# independent reader.
#
# fmt (target orvanta_fmt) and nlohmann-json: a cross build cannot use the host's packages as
# libraries, but both work header-only, so their host headers are staged into the build tree (only
# those two folders, never the host's /usr/include, whose C library headers would shadow MinGW's)
# and fmt is compiled with FMT_HEADER_ONLY. The Linux bundle is built as Release, and its command
# line must run where no libfmt is installed: Debian ships fmt as a shared library only, which
# brings the shared C++ runtime along. So optimized builds use fmt header-only too; the
# unoptimized test trees link Debian's libfmt, because header-only every source file that formats
# compiles fmt's implementation again, which doubles its compile time under the sanitizers.

find_package(Threads REQUIRED)
if(WIN32)
  # The Windows executable carries zlib inside; no zlib1.dll travels beside it.
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB REQUIRED)

set(ORVANTA_DEFLATE isal CACHE STRING "Deflate library: isal or zlib")
set_property(CACHE ORVANTA_DEFLATE PROPERTY STRINGS isal zlib)

add_library(orvanta_deflate INTERFACE)
if(ORVANTA_DEFLATE STREQUAL "isal")
  if(CMAKE_CROSSCOMPILING)
    include(${CMAKE_CURRENT_LIST_DIR}/isal_mingw.cmake)
  else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(ISAL REQUIRED IMPORTED_TARGET libisal)
    add_library(isal::isal ALIAS PkgConfig::ISAL)
  endif()
  target_link_libraries(orvanta_deflate INTERFACE isal::isal ZLIB::ZLIB)
  set(ORVANTA_EXCLUDED_SOURCES "xlsx/deflate_zlib\\.cpp$")
elseif(ORVANTA_DEFLATE STREQUAL "zlib")
  target_link_libraries(orvanta_deflate INTERFACE ZLIB::ZLIB)
  set(ORVANTA_EXCLUDED_SOURCES "xlsx/deflate\\.cpp$")
  target_compile_definitions(orvanta_deflate INTERFACE ORVANTA_DEFLATE_ZLIB)
else()
  message(FATAL_ERROR "ORVANTA_DEFLATE must be isal or zlib, not '${ORVANTA_DEFLATE}'")
endif()
message(STATUS "Deflate library: ${ORVANTA_DEFLATE}")

# The dashboard is a Qt 6 Widgets front end. A build that finds Qt (on Windows: pass the Qt
# installation as -DCMAKE_PREFIX_PATH=C:/Qt/6.x/msvc2019_64 or mingw_64) builds it once its sources
# exist; one without Qt is the command line alone, which says so when started without files.
find_package(Qt6 QUIET COMPONENTS Widgets)
if(Qt6_FOUND)
  message(STATUS "Qt ${Qt6_VERSION} found: the dashboard can be built")
else()
  message(STATUS "Qt 6 Widgets not found: the program is built without its dashboard")
endif()

add_library(orvanta_fmt INTERFACE)
if(NOT CMAKE_CROSSCOMPILING)
  find_package(nlohmann_json REQUIRED)
  find_package(fmt REQUIRED)
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
    target_link_libraries(orvanta_fmt INTERFACE fmt::fmt-header-only)
  else()
    target_link_libraries(orvanta_fmt INTERFACE fmt::fmt)
  endif()
  return()
endif()

set(ORVANTA_HOST_INCLUDE_DIR /usr/include
    CACHE PATH "Host folder holding the fmt and nlohmann headers used header-only")
set(staged ${CMAKE_BINARY_DIR}/host-headers)
foreach(folder fmt nlohmann)
  if(NOT EXISTS ${ORVANTA_HOST_INCLUDE_DIR}/${folder})
    message(FATAL_ERROR "${ORVANTA_HOST_INCLUDE_DIR}/${folder} is missing (Debian: libfmt-dev, "
                        "nlohmann-json3-dev)")
  endif()
  file(MAKE_DIRECTORY ${staged})
  if(NOT EXISTS ${staged}/${folder})
    file(CREATE_LINK ${ORVANTA_HOST_INCLUDE_DIR}/${folder} ${staged}/${folder} SYMBOLIC)
  endif()
endforeach()

target_include_directories(orvanta_fmt SYSTEM INTERFACE ${staged})
target_compile_definitions(orvanta_fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${staged})
