# The Windows program as users get it, beside hovra.exe: the per-user installer
# (hovra-<version>-setup.exe, NSIS, packaging/windows/hovra.nsi) and the portable zip
# (hovra-<version>-portable.zip: hovra.exe alone; its settings go to INI beside it).
find_program(HOVRA_MAKENSIS makensis)
if(NOT HOVRA_MAKENSIS)
    message(FATAL_ERROR "makensis (Debian's nsis) is missing: it builds the Windows installer. "
        "Install it with scripts/install-deps windows.")
endif()

set(HOVRA_INSTALLER_SCRIPT ${PROJECT_SOURCE_DIR}/packaging/windows/hovra.nsi)
set(HOVRA_INSTALLER ${CMAKE_BINARY_DIR}/hovra-${PROJECT_VERSION}-setup.exe)
set(HOVRA_PORTABLE_ZIP ${CMAKE_BINARY_DIR}/hovra-${PROJECT_VERSION}-portable.zip)

# Warnings fail the build, as the compiler's do.
add_custom_command(OUTPUT ${HOVRA_INSTALLER}
    COMMAND ${HOVRA_MAKENSIS} -V2 -WX -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION}
        -DPROGRAM=$<TARGET_FILE:hovra> -DICON=${PROJECT_SOURCE_DIR}/data/hovra.ico
        -DOUTFILE=${HOVRA_INSTALLER} ${HOVRA_INSTALLER_SCRIPT}
    DEPENDS hovra ${HOVRA_INSTALLER_SCRIPT} ${PROJECT_SOURCE_DIR}/data/hovra.ico
    COMMENT "Building the installer hovra-${PROJECT_VERSION}-setup.exe"
    VERBATIM)
add_custom_command(OUTPUT ${HOVRA_PORTABLE_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${HOVRA_PORTABLE_ZIP}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${HOVRA_PORTABLE_ZIP} --format=zip
        $<TARGET_FILE_NAME:hovra>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:hovra>
    DEPENDS hovra
    COMMENT "Building the portable zip hovra-${PROJECT_VERSION}-portable.zip"
    VERBATIM)
add_custom_target(windows_installer ALL DEPENDS ${HOVRA_INSTALLER} ${HOVRA_PORTABLE_ZIP})
