# Read by CTest (a test include file of hovra_wine_gtest): one test per case the program
# listed, each reading its verdict from the report of the program's one run.
function(hovra_add_wine_gtest_cases target list_file report checker)
    if(NOT EXISTS ${list_file})
        add_test([==[${target}_cases_not_listed]==] /bin/false)
        return()
    endif()
    file(STRINGS ${list_file} lines)
    set(suite "")
    foreach(line IN LISTS lines)
        # "Suite." (a "  # TypeParam = ..." may follow), then "  Case" lines ("  # GetParam()").
        string(REGEX REPLACE "  #.*$" "" line "${line}")
        string(REGEX REPLACE "\r$" "" line "${line}")
        if(line MATCHES "^([^ ].*)\\.$")
            set(suite "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
            set(case "${CMAKE_MATCH_1}")
            add_test([==[${suite}.${case}]==] ${checker} ${report} ${suite} ${case})
            set_tests_properties([==[${suite}.${case}]==] PROPERTIES
                FIXTURES_REQUIRED ${target}_report TIMEOUT 30)
        endif()
    endforeach()
endfunction()
