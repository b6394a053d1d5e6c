# Precompiled headers: the standard library, nlohmann-json, fmt, GoogleTest and Qt's widgets are
# parsed once per target instead of once per source file, which is most of a build's front-end
# time. Each target gets its own, compiled with its own flags, so a precompiled header is never
# refused for a flag that differs (clang refuses a mismatched sanitizer outright), whatever a
# target adds. -DORVANTA_PCH=OFF builds without them, which also shows a source file that forgot
# an #include the precompiled header gave it.
option(ORVANTA_PCH "Precompile the headers most sources include" ON)

set(orvanta_pch_standard
  <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <exception> <filesystem> <functional> <map> <memory> <mutex> <optional> <stdexcept> <string>
  <string_view> <system_error> <thread> <utility> <vector>)
# Only for targets that link them: a cross build finds their headers through the targets alone,
# and fmt must see the FMT_HEADER_ONLY those targets bring.
set(orvanta_pch_json <nlohmann/json.hpp>)
set(orvanta_pch_fmt <fmt/format.h>)
set(orvanta_pch_tests <gtest/gtest.h> <gmock/gmock.h>)
set(orvanta_pch_qt
  <QApplication> <QComboBox> <QFrame> <QGridLayout> <QHBoxLayout> <QLabel> <QLineEdit>
  <QListWidget> <QPushButton> <QScrollArea> <QString> <QVBoxLayout> <QWidget>)
set(orvanta_pch_qt_tests <QTest>)

# GCC 12 drops the #pragma GCC diagnostic of headers it precompiled (fixed in GCC 13), and those
# of libstdc++ hide false warnings (-Warray-bounds, -Wstringop-*, -Wmaybe-uninitialized) that GCC
# only gives when it optimizes. So there optimized code is compiled without precompiled headers.
set(orvanta_pch_for_optimized_code ON)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13
    AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(orvanta_pch_for_optimized_code OFF)
endif()

# orvanta_precompile_headers(TARGET [OPTIMIZED] GROUP...): GROUP is one of standard, json, fmt,
# tests, qt, qt_tests. OPTIMIZED: the target is compiled with the build type's optimization.
function(orvanta_precompile_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OPTIMIZED" "" "")
  if(NOT ORVANTA_PCH OR (arg_OPTIMIZED AND NOT orvanta_pch_for_optimized_code))
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  set(headers)
  foreach(group ${arg_UNPARSED_ARGUMENTS})
    if(NOT DEFINED orvanta_pch_${group})
      message(FATAL_ERROR "orvanta_precompile_headers: no header group '${group}'")
    endif()
    list(APPEND headers ${orvanta_pch_${group}})
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# The header groups a target links the libraries of: its own direct dependencies' and what the
# project's targets among them were given (target property ORVANTA_PCH_GROUPS).
function(orvanta_pch_groups_of out)
  set(groups standard)
  foreach(dependency ${ARGN})
    if(dependency STREQUAL "nlohmann_json::nlohmann_json")
      list(APPEND groups json)
    elseif(dependency STREQUAL "orvanta_fmt")
      list(APPEND groups fmt)
    elseif(dependency STREQUAL "Qt6::Widgets")
      list(APPEND groups qt)
    elseif(dependency STREQUAL "Qt6::Test")
      list(APPEND groups qt_tests)
    elseif(dependency MATCHES "^GTest::")
      list(APPEND groups tests)
    elseif(TARGET ${dependency})
      get_target_property(inherited ${dependency} ORVANTA_PCH_GROUPS)
      if(inherited)
        list(APPEND groups ${inherited})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES groups)
  set(${out} ${groups} PARENT_SCOPE)
endfunction()

# The test executables share one precompiled header (the standard library, nlohmann-json and
# GoogleTest) instead of compiling one each: orvanta_test_headers holds it, compiled with the
# flags every test file gets. A test executable that needs more (Qt) precompiles its own.
function(orvanta_add_shared_test_headers)
  if(NOT ORVANTA_PCH)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/orvanta_test_headers.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Holds the test executables' precompiled header.\n")
  endif()
  add_library(orvanta_test_headers OBJECT ${source})
  target_link_libraries(orvanta_test_headers PRIVATE nlohmann_json::nlohmann_json GTest::gtest
    GTest::gmock)
  target_compile_options(orvanta_test_headers PRIVATE ${ARGN})
  target_precompile_headers(orvanta_test_headers PRIVATE ${orvanta_pch_standard}
    ${orvanta_pch_json} ${orvanta_pch_tests})
endfunction()

# orvanta_precompile_test_headers(TARGET GROUP...): the shared header when the groups need no
# more than it holds (fmt the test files include themselves), else one of the target's own.
function(orvanta_precompile_test_headers target)
  if(NOT ORVANTA_PCH)
    return()
  endif()
  set(extra ${ARGN})
  list(REMOVE_ITEM extra standard json tests fmt)
  if(extra)
    orvanta_precompile_headers(${target} ${ARGN})
  else()
    target_precompile_headers(${target} REUSE_FROM orvanta_test_headers)
  endif()
endfunction()
