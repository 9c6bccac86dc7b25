# Installs the build into PREFIX and checks that the installed program finds the installed assets
# and plays a headless frame with them.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(game "${PREFIX}/bin/tilekeep")
execute_process(COMMAND "${game}" --version OUTPUT_VARIABLE version RESULT_VARIABLE status)
file(REAL_PATH "${PREFIX}/share/tilekeep/assets" expected)
if(NOT status EQUAL 0 OR NOT version MATCHES "assets: ${expected}")
    message(FATAL_ERROR "the installed program does not use the installed assets:\n${version}")
endif()

file(WRITE "${PREFIX}/script.txt" "load StageScene\nuntil idle 60\ndump\n")
execute_process(COMMAND "${game}" sim --script "${PREFIX}/script.txt"
                OUTPUT_VARIABLE dump RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 0 OR NOT dump MATCHES "\"maxWave\":10")
    message(FATAL_ERROR "the installed program did not play: ${status}\n${dump}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
