# ISA-L for the MinGW-w64 cross build, made from Debian's source package of it (libisal) when the
# build tree is configured: Debian ships ISA-L for Linux only. The source is unpacked and built
# inside the build tree (nothing of it enters the repository); nasm assembles its win64 objects
# with the flags of ISA-L's own MinGW build (Makefile.unx arch=mingw). Only the deflate unit (and
# the CRCs it needs) is built. The result is the imported target isal::isal, a static library.
#
# Needs a deb-src line for Debian's archive, nasm and dpkg-dev: `scripts/install-deps --windows`.

set(isal_root ${CMAKE_BINARY_DIR}/isa-l)
set(isal_library ${isal_root}/lib/libisal.a)
set(isal_include ${isal_root}/include)

if(NOT EXISTS ${isal_library})
  find_program(ORVANTA_NASM nasm)
  find_program(ORVANTA_APT_GET apt-get)
  if(NOT ORVANTA_NASM OR NOT ORVANTA_APT_GET)
    message(FATAL_ERROR "Building ISA-L for Windows needs nasm and apt-get: run "
                        "scripts/install-deps --windows (or configure with -DORVANTA_DEFLATE=zlib)")
  endif()
  set(source_parent ${isal_root}/source)
  file(REMOVE_RECURSE ${source_parent})
  file(MAKE_DIRECTORY ${source_parent})
  message(STATUS "Fetching Debian's source package of ISA-L into ${source_parent}")
  execute_process(COMMAND ${ORVANTA_APT_GET} source --only-source libisal
                  WORKING_DIRECTORY ${source_parent}
                  RESULT_VARIABLE fetched OUTPUT_VARIABLE fetch_output ERROR_VARIABLE fetch_output)
  file(GLOB isal_source LIST_DIRECTORIES true ${source_parent}/libisal-*)
  list(FILTER isal_source EXCLUDE REGEX "\\.(tar\\.[a-z0-9]+|dsc)$")
  if(NOT fetched EQUAL 0 OR NOT isal_source)
    message(FATAL_ERROR "Could not fetch Debian's source package libisal:\n${fetch_output}\n"
                        "It needs a deb-src line for Debian's archive and dpkg-dev: run "
                        "scripts/install-deps --windows (or configure with -DORVANTA_DEFLATE=zlib)")
  endif()

  set(jobs $ENV{JOBS})
  if(NOT jobs)
    set(jobs 4)
  endif()
  message(STATUS "Building ISA-L for Windows from ${isal_source}")
  execute_process(
    COMMAND make -f Makefile.unx -j ${jobs} arch=mingw host_cpu=x86_64 units=igzip DEBUG=
            AS=${ORVANTA_NASM} CC=${CMAKE_C_COMPILER} AR=${CMAKE_AR} lib
    WORKING_DIRECTORY ${isal_source}
    RESULT_VARIABLE built OUTPUT_VARIABLE build_output ERROR_VARIABLE build_output)
  if(NOT built EQUAL 0 OR NOT EXISTS ${isal_source}/bin/isa-l.a)
    message(FATAL_ERROR "Building ISA-L for Windows failed:\n${build_output}")
  endif()

  # Laid out as Debian installs it, so the sources include <isa-l/igzip_lib.h> on both systems.
  file(GLOB isal_headers ${isal_source}/include/*.h)
  file(COPY ${isal_headers} DESTINATION ${isal_include}/isa-l)
  file(COPY ${isal_source}/LICENSE DESTINATION ${isal_root})
  file(MAKE_DIRECTORY ${isal_root}/lib)
  file(COPY_FILE ${isal_source}/bin/isa-l.a ${isal_library})
endif()

add_library(isal::isal STATIC IMPORTED)
set_target_properties(isal::isal PROPERTIES IMPORTED_LOCATION ${isal_library}
                                            INTERFACE_INCLUDE_DIRECTORIES ${isal_include})
# ISA-L's licence asks binary copies to carry it: scripts/make-dist puts isa-l/LICENSE of the
# build tree beside the program.
