# Windows programs of a cross build run under Wine: tests (and GoogleTest's discovery of them)
# through scripts/wine-run, in a Wine prefix of this build folder's own.
if(CMAKE_CROSSCOMPILING)
    find_program(HOVRA_WINE wine)
    if(NOT HOVRA_WINE)
        message(WARNING "wine is not installed: the Windows tests cannot run "
            "(scripts/install-deps windows installs it).")
    endif()
    set(HOVRA_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run ${HOVRA_WINEPREFIX})
endif()
