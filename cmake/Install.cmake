# Install rules: the program, its menu entry, icons, manual page and package documents.
# `cmake --install <build> [--prefix /usr/local]`; the Debian package (cmake/Package.cmake)
# installs the same files under /usr.
include(GNUInstallDirs)

set(HOVRA_PACKAGE_MAINTAINER "Hovra developers <hovra@example.org>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS hovra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's) also drops the compilers' version notes, as Debian's
# own packages do.
find_program(HOVRA_OBJCOPY NAMES ${CMAKE_OBJCOPY} objcopy)
if(HOVRA_OBJCOPY)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${HOVRA_OBJCOPY}\" --remove-section=.comment
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/hovra\")
        endif()")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/hovra.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The same entry in the system's autostart folder starts the clock with every desktop session
# (/etc/xdg/autostart for the prefix /usr). OFF installs without it for everybody.
option(HOVRA_INSTALL_AUTOSTART "Install an XDG autostart entry for every user" ON)
set(HOVRA_AUTOSTART_DIR "${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/autostart"
    CACHE PATH "Folder of the XDG autostart entry")
if(HOVRA_INSTALL_AUTOSTART)
    install(FILES ${PROJECT_SOURCE_DIR}/data/hovra.desktop DESTINATION ${HOVRA_AUTOSTART_DIR})
endif()
foreach(size IN ITEMS 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/data/icons/hicolor/${size}x${size}/apps/hovra.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual page and changelog go in compressed; gzip -n keeps no name or time, so the same
# sources give the same bytes.
set(HOVRA_INSTALL_STAGING ${PROJECT_BINARY_DIR}/install-staging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright
    ${HOVRA_INSTALL_STAGING}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog
    ${HOVRA_INSTALL_STAGING}/changelog @ONLY)
add_custom_command(
    OUTPUT ${HOVRA_INSTALL_STAGING}/hovra.1.gz ${HOVRA_INSTALL_STAGING}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/hovra.1
        ${HOVRA_INSTALL_STAGING}/hovra.1
    COMMAND ${CMAKE_COMMAND} -E copy ${HOVRA_INSTALL_STAGING}/changelog
        ${HOVRA_INSTALL_STAGING}/changelog.copy
    COMMAND gzip -9nf ${HOVRA_INSTALL_STAGING}/hovra.1
    COMMAND gzip -9nc ${HOVRA_INSTALL_STAGING}/changelog.copy
        > ${HOVRA_INSTALL_STAGING}/changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/data/hovra.1 ${HOVRA_INSTALL_STAGING}/changelog
    COMMENT "Compressing the manual page and the changelog"
)
add_custom_target(hovra_install_documents ALL
    DEPENDS ${HOVRA_INSTALL_STAGING}/hovra.1.gz ${HOVRA_INSTALL_STAGING}/changelog.gz)
install(FILES ${HOVRA_INSTALL_STAGING}/hovra.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${HOVRA_INSTALL_STAGING}/copyright ${HOVRA_INSTALL_STAGING}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/hovra)

# The GNOME Shell extension that shows the strip on a Wayland session, both module forms
# where GNOME Shell finds system-wide extensions: each names the shells it runs on, so the
# running shell takes the one that fits it (GNOME 43 and 44, or 45 to 50).
foreach(form IN LISTS HOVRA_EXTENSION_FORMS)
    install(DIRECTORY ${HOVRA_EXTENSION_DIR_${form}}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/gnome-shell/extensions)
endforeach()

# The KWin script that shows the strip on a Plasma Wayland session, where KWin finds
# system-wide scripts (Plasma 5.27 and 6).
install(DIRECTORY ${HOVRA_KWIN_SCRIPT_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/kwin/scripts)
