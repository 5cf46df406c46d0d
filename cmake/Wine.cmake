# Windows programs of a cross build run under Wine: tests (and GoogleTest's discovery of them)
# through scripts/wine-test (scripts/wine-run, and a second start for a run that never
# started), in a Wine prefix of this build folder's own.
if(CMAKE_CROSSCOMPILING)
    find_program(HOVRA_WINE wine)
    if(NOT HOVRA_WINE)
        message(WARNING "wine is not installed: the Windows tests cannot run "
            "(scripts/install-deps windows installs it).")
    endif()
    set(HOVRA_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-test ${HOVRA_WINEPREFIX})
    # The prefix is made now, once, so that no test discovery during the build waits for it.
    if(HOVRA_WINE AND NOT EXISTS ${HOVRA_WINEPREFIX}/.hovra-ready)
        message(STATUS "Making the Wine prefix ${HOVRA_WINEPREFIX}")
        execute_process(
            COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} cmd /c exit 0
            RESULT_VARIABLE wine_result OUTPUT_QUIET ERROR_QUIET TIMEOUT 300)
        if(NOT wine_result EQUAL 0)
            message(WARNING "Wine could not make its prefix (${wine_result}).")
        endif()
    endif()
endif()
