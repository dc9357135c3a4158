# The layering test must catch what it is there for: on a copy of src/ with
# one include against the table, a system header and errno where they do not
# belong, it fails and names each of them.
#   cmake -DSOURCE_DIR=<repository> -DWORK=<folder to copy into> -P architecture_planted_test.cmake
cmake_minimum_required(VERSION 3.21)
file(REMOVE_RECURSE ${WORK})
file(COPY ${SOURCE_DIR}/src DESTINATION ${WORK})
file(COPY ${SOURCE_DIR}/doc/architecture.md DESTINATION ${WORK}/doc)
file(APPEND ${WORK}/src/support/memory/heap.cpp "#include \"support/screen/console.h\"\n")
file(APPEND ${WORK}/src/words/scan.cpp "#include <unistd.h>\nint LastFault() { return errno; }\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} -P ${CMAKE_CURRENT_LIST_DIR}/architecture_test.cmake
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE_RECURSE ${WORK})
message("${output}")
if(result EQUAL 0)
  message(FATAL_ERROR "the layering test passed a planted include")
endif()
foreach(expected
    "src/support/memory/heap.cpp includes \"support/screen/console.h\": support/memory does not stand on support/screen"
    "src/words/scan.cpp includes <unistd.h>, which only support may"
    "src/words/scan.cpp uses errno, which only support may"
    "3 faults against the layers")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the layering test did not say: ${expected}")
  endif()
endforeach()
