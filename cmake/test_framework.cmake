# GoogleTest and how test executables become CTest tests.
#
# Linux: Debian's GoogleTest, each test case its own CTest test (gtest_discover_tests).
# MinGW cross build: GoogleTest compiled from the sources Debian's libgtest-dev ships, and each
# test executable one CTest test run under Wine (scripts/wine-run, with a Wine prefix inside the
# build folder). Every Wine start costs a noticeable fraction of a second, so test cases are not
# started one by one there. Paths compiled into the tests get the drive letter under which Wine
# shows the host's root folder, so they stay valid whatever drive a test's working folder is on.

if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  set(ORVANTA_TEST_PATH_PREFIX "")
  # COST orders the run: ctest starts the costlier tests first. TIMEOUT: a test case that hangs
  # (or a long one grown far beyond its few minutes) fails instead of holding up the run.
  function(orvanta_register_tests target cost)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "ORVANTA_SOURCE_DIR=${CMAKE_SOURCE_DIR}" COST ${cost} TIMEOUT 900)
  endfunction()
  function(orvanta_register_windowed_tests target)
    orvanta_register_tests(${target} 0)
  endfunction()
  return()
endif()

set(ORVANTA_GTEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "GoogleTest sources to compile for the cross build (Debian: libgtest-dev)")
if(NOT EXISTS ${ORVANTA_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${ORVANTA_GTEST_SOURCE_DIR}")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${ORVANTA_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GoogleTest's own sources are not held to the project's warning flags.
foreach(library gtest gtest_main gmock gmock_main)
  target_compile_options(${library} PRIVATE -w)
endforeach()

set(ORVANTA_TEST_PATH_PREFIX "Z:")
set(ORVANTA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE PATH "Wine prefix the tests run in")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run ${ORVANTA_WINE_PREFIX})
set_property(TARGET orvanta PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR})

function(orvanta_register_tests target cost)
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR})
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES TIMEOUT 900 COST ${cost}
    ENVIRONMENT "ORVANTA_SOURCE_DIR=${ORVANTA_TEST_PATH_PREFIX}${CMAKE_SOURCE_DIR}")
endfunction()

# Tests that open windows: the same under a virtual X display of their own (xvfb-run picks a
# free display number), which scripts/wine-run passes on when ORVANTA_WINE_DISPLAY is set.
function(orvanta_register_windowed_tests target)
  add_test(NAME ${target} COMMAND xvfb-run --auto-servernum --server-args=-screen\ 0\ 1280x1024x24
    env ORVANTA_WINE_DISPLAY=1 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${target}>)
  set_tests_properties(${target} PROPERTIES TIMEOUT 900
    ENVIRONMENT "ORVANTA_SOURCE_DIR=${ORVANTA_TEST_PATH_PREFIX}${CMAKE_SOURCE_DIR}")
endfunction()

# Checks of the whole program under Wine made from the Linux side (reading its workbooks back
# with openpyxl): every tests/windows/*_test.py, started with the executable and the Wine prefix.
file(GLOB wine_checks CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/windows/*_test.py)
foreach(check ${wine_checks})
  get_filename_component(name ${check} NAME_WE)
  add_test(NAME windows_${name} COMMAND /usr/bin/python3 ${check} $<TARGET_FILE:orvanta>
    ${ORVANTA_WINE_PREFIX})
  set_tests_properties(windows_${name} PROPERTIES TIMEOUT 900)
endforeach()
