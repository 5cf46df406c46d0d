# GoogleTest and GoogleMock built with this build's compiler from Debian's sources (package
# googletest), for a cross build that cannot use the host's libraries.
set(HOVRA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
if(NOT EXISTS ${HOVRA_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources are not in ${HOVRA_GOOGLETEST_SOURCE}: "
        "install the Debian package googletest (scripts/install-deps windows).")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)

# Its own sources are built with their own warning flags, not the project's -Werror.
get_directory_property(hovra_saved_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
add_subdirectory(${HOVRA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${hovra_saved_options}")
# It names its targets GTest::gtest, GTest::gtest_main and GTest::gmock, as find_package(GTest)
# does on the host.
