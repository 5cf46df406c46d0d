# hovra_check_window_free(target): the build fails when a source of `target`
# includes a Qt or operating-system header. Files listed in
# HOVRA_OS_BOUNDARY_FILES (the text codec) are the only exceptions.
function(hovra_check_window_free target)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_window_free.stamp)
    add_custom_target(${target}_window_free
        COMMAND ${CMAKE_COMMAND}
            "-DSOURCES=$<JOIN:$<TARGET_PROPERTY:${target},SOURCES>,|>"
            "-DALLOWED=${HOVRA_OS_BOUNDARY_FILES}"
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckWindowFree.cmake
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "Checking that ${target} is window-free"
        VERBATIM)
    add_dependencies(${target} ${target}_window_free)
endfunction()
