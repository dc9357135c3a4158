# Installs the build into a fresh folder and checks that the program, its
# dictionaries and commonness table in its data folder and the manual page
# are all there, and nothing but the program in bin.
#   cmake -DBUILD=<build folder> -DPREFIX=<empty folder> -P install_test.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(installed bin/orx share/orthex/ORTHEX.DCT share/orthex/ORTHEX.FRQ share/man/man1/orx.1)
  if(NOT EXISTS ${PREFIX}/${installed})
    message(FATAL_ERROR "${installed} was not installed")
  endif()
endforeach()
file(GLOB in_bin RELATIVE ${PREFIX}/bin ${PREFIX}/bin/*)
if(NOT in_bin STREQUAL "orx")
  message(FATAL_ERROR "bin holds more than the program: ${in_bin}")
endif()
file(REMOVE_RECURSE ${PREFIX})
