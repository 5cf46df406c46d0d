# hovra_wine_gtest(target [TIMEOUT seconds]): the GoogleTest program `target` of a cross build,
# run once under Wine with its results still one CTest test per case.
#
# A Wine process costs seconds to start on two shared cores, so one per case made the Windows
# tests last minutes. Instead:
# - after the build, the program lists its cases under Wine once (as gtest_discover_tests does);
# - the test `<target>` runs the whole program once under Wine and keeps its XML report; it
#   passes when the report was written, whatever the cases said (a crash, a hang or a program
#   that never started fails it);
# - each case is a test of its own (`Suite.Case`, as the discovery names them), which reads its
#   verdict and message from that report (scripts/gtest-case-result) after the run, a fixture.
function(hovra_wine_gtest target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "TIMEOUT" "")
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 600)
    endif()
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_cases.txt)
    set(report ${CMAKE_CURRENT_BINARY_DIR}/${target}_results.xml)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_cases.cmake)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-gtest-run --list ${list_file}
            ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${target}>
        COMMENT "Listing the cases of ${target} under Wine"
        VERBATIM)
    add_test(NAME ${target}
        COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-gtest-run ${report}
            ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${target}>)
    set_tests_properties(${target} PROPERTIES FIXTURES_SETUP ${target}_report
        TIMEOUT ${ARG_TIMEOUT})
    file(WRITE ${include_file}
        "include(${PROJECT_SOURCE_DIR}/cmake/WineGoogleTestCases.cmake)\n"
        "hovra_add_wine_gtest_cases([==[${target}]==] [==[${list_file}]==] [==[${report}]==]\n"
        "    [==[${PROJECT_SOURCE_DIR}/scripts/gtest-case-result]==])\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
