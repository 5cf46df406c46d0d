# The build enforces the layers: front end -> platform -> core, and OS headers only in the
# platform layer.

# Operating-system headers: the platform layer's alone. The Win32 front end draws with the
# Win32 window and drawing calls, its toolkit as Qt is the other's, but asks the system
# services (windows of other programs, power, the instance lock) of the platform layer.
set(HOVRA_POSIX_HEADERS
    "<xcb/" "<X11/" "<unistd\\.h>" "<sys/" "<fcntl\\.h>" "<iconv\\.h>" "<dirent\\.h>"
    "<pthread\\.h>" "<pwd\\.h>")
set(HOVRA_WIN32_TOOLKIT_HEADERS "<windows\\.h>" "<Windows\\.h>" "<winuser\\.h>" "<commctrl\\.h>"
    "<commdlg\\.h>" "<windowsx\\.h>")
set(HOVRA_WIN32_SYSTEM_HEADERS "<dwmapi\\.h>" "<powrprof\\.h>")
set(HOVRA_OS_HEADERS ${HOVRA_POSIX_HEADERS} ${HOVRA_WIN32_TOOLKIT_HEADERS}
    ${HOVRA_WIN32_SYSTEM_HEADERS})
set(HOVRA_QT_HEADERS "<Q[A-Za-z]*>" "<Qt[A-Za-z]*/")
# Includes of a layer above, by folder.
set(HOVRA_FRONT_END_INCLUDES "\"qt/" "\"win32/")
set(HOVRA_PLATFORM_INCLUDES "\"platform/")

# hovra_check_includes(target layer allowed-files forbidden-patterns...): the build of
# `target` fails when one of its sources includes a header matching a forbidden pattern.
function(hovra_check_includes target layer allowed)
    list(JOIN ARGN "|" forbidden)
    add_custom_target(${target}_layer_check
        COMMAND ${CMAKE_COMMAND}
            "-DSOURCES=$<JOIN:$<TARGET_PROPERTY:${target},SOURCES>,|>"
            "-DFORBIDDEN=${forbidden}"
            "-DALLOWED=${allowed}"
            "-DLAYER=${layer}"
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "Checking the includes of ${target}"
        VERBATIM)
    add_dependencies(${target} ${target}_layer_check)
endfunction()

# Window-free code: no Qt, no OS, nothing of the layers above. Files listed in
# HOVRA_OS_BOUNDARY_FILES (the text codec) may use the OS.
function(hovra_check_window_free target)
    hovra_check_includes(${target} "Window-free" "${HOVRA_OS_BOUNDARY_FILES}"
        ${HOVRA_QT_HEADERS} ${HOVRA_OS_HEADERS} ${HOVRA_FRONT_END_INCLUDES}
        ${HOVRA_PLATFORM_INCLUDES})
endfunction()

# The platform layer: OS headers, but nothing of a front end.
function(hovra_check_platform target)
    hovra_check_includes(${target} "Platform" "" ${HOVRA_QT_HEADERS} ${HOVRA_FRONT_END_INCLUDES})
endfunction()

# A front end: its toolkit, the platform interface and the core, but no OS header and
# nothing of the other front end.
function(hovra_check_front_end target)
    hovra_check_includes(${target} "Front-end" "" ${HOVRA_OS_HEADERS} "\"win32/")
endfunction()

# The Win32 front end: the Win32 window and drawing calls, the platform interface and the
# core; no Qt, no POSIX or X11 header, no system service beside the platform's.
function(hovra_check_win32_front_end target)
    hovra_check_includes(${target} "Win32 front-end" "" ${HOVRA_QT_HEADERS}
        ${HOVRA_POSIX_HEADERS} ${HOVRA_WIN32_SYSTEM_HEADERS} "\"qt/" "\"platform/win/")
endfunction()
