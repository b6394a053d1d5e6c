# Unity builds of the test executables: a folder's test files are compiled up to sixteen at a
# time (today a whole folder) as one source file. Most of a test file's compile time goes into
# GoogleTest's and the fixtures' templates, which a batch instantiates once instead of once per
# file (under the sanitizers a folder at once takes a third of the time the files take one by
# one). The files of one batch share one translation unit, so helpers in a test file's anonymous
# namespace must not share a name with those of another file in its folder (give them the file's
# subject in the name), and a test file must not rely on a macro or a using-directive of another.
# -DORVANTA_UNITY=OFF compiles every file on its own (when rebuilding one test file again and
# again).
option(ORVANTA_UNITY "Compile the test executables' files in batches" ON)
set(ORVANTA_UNITY_BATCH_SIZE 16 CACHE STRING "Test files per unity batch")

function(orvanta_unity_build target)
  if(ORVANTA_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
      UNITY_BUILD_BATCH_SIZE ${ORVANTA_UNITY_BATCH_SIZE})
  endif()
endfunction()
