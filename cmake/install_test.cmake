# Installs the build into PREFIX and checks the desktop entry and icons, and that the installed
# program finds the installed assets and plays a headless frame with them.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

# The desktop entry starts the installed program and names an icon that is there, in every size.
file(READ "${PREFIX}/share/applications/tilekeep.desktop" entry)
if(NOT entry MATCHES "\nExec=tilekeep\n" OR NOT entry MATCHES "\nIcon=tilekeep\n")
    message(FATAL_ERROR "the desktop entry does not start tilekeep with its icon:\n${entry}")
endif()
foreach(size 48 128 256)
    set(icon "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/tilekeep.png")
    if(NOT EXISTS "${icon}")
        message(FATAL_ERROR "no icon at ${icon}")
    endif()
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    file(READ "${icon}" header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 32 8 widthHex)
    string(SUBSTRING "${header}" 40 8 heightHex)
    math(EXPR width "0x${widthHex}")
    math(EXPR height "0x${heightHex}")
    if(NOT width EQUAL size OR NOT height EQUAL size)
        message(FATAL_ERROR "the ${size} px icon is ${width} x ${height}")
    endif()
endforeach()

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
