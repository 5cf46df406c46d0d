# The Debian package: `make package` (scripts/build-package) gives
# build/hovra_<version>_<arch>.deb. Its dependencies come from dpkg-shlibdeps (dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hovra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${HOVRA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${HOVRA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "clock in the title bar of the active window
Hovra shows a narrow cyan-on-black strip in the title bar of whichever
window is active, just left of its caption buttons: the date, the weekday
(as a kanji), the time and the power state. It follows the active window
at once as it moves, changes or another takes its place, and hides where it
does not belong. A right click opens its Japanese menu (settings, version
information, exit).
.
It runs on X11 window managers, and on GNOME Shell's Wayland with the
GNOME Shell extension it installs (gnome-extensions enable
hovra-clock@hovra.org); on other Wayland desktops it runs through XWayland,
where it sees the windows of X11 programs only.")
# A Japanese font: the menu and the dialogs are Japanese, and without a font that has the glyphs
# they show boxes. Qt's Wayland platform, for the dialogs as native windows where GNOME Shell
# shows the strip (without it they open through XWayland).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-noto-cjk | fonts-ipafont-gothic | fonts-vlgothic, qt6-wayland")

# Files under /etc are the administrator's: dpkg keeps their changes, and a removed
# autostart entry stays removed on upgrades.
set(HOVRA_CONFFILES ${PROJECT_BINARY_DIR}/packaging/conffiles)
if(HOVRA_INSTALL_AUTOSTART AND HOVRA_AUTOSTART_DIR MATCHES "^/etc/")
    file(WRITE ${HOVRA_CONFFILES} "${HOVRA_AUTOSTART_DIR}/hovra.desktop\n")
    set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${HOVRA_CONFFILES})
else()
    file(REMOVE ${HOVRA_CONFFILES})
endif()

include(CPack)
