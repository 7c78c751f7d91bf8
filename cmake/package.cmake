# The Debian package, made by `cpack -G DEB` in a build directory (scripts/package).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME slideshow)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${SLIDESHOW_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-picture text-mode slide show on a small PC of its own")
# The extended description as Debian's control file wants it: lines of at most 80
# columns, each begun by a space when CPack writes it.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "The slide show clears the screen, loads a picture straight into video\n"
    "memory, asks for a line at a prompt, then shows a second picture and asks\n"
    "again. It runs on a small emulated PC of its own, with BIOS, DOS and the\n"
    "run-time it calls, in a terminal, in a window of its own, or headless for\n"
    "scripts. slideshow-picture makes its pictures from their sources and from\n"
    "ANSI, BIN, XBin and other text-mode art files, draws them to PNG and\n"
    "animated PNG images, and writes them back as art files. Free software\n"
    "under the GNU GPL, version 2 or later (GPL-2.0-or-later).")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/COPYING)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The shared libraries the program links decide its dependencies. SDL2 is only
# recommended: the window and the audio device load it as they open, and without it
# the terminal and headless shows run as ever.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libsdl2-2.0-0)
include(CPack)
