# Installs the build into a fresh folder and checks that the program, its
# dictionary and commonness table beside it and the manual page are all there.
#   cmake -DBUILD=<build folder> -DPREFIX=<empty folder> -P install_test.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(installed bin/orx bin/ORTHEX.DCT bin/ORTHEX.FRQ share/man/man1/orx.1)
  if(NOT EXISTS ${PREFIX}/${installed})
    message(FATAL_ERROR "${installed} was not installed")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
