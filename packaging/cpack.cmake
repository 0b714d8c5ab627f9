# Debian packages, made in the build folder with `cpack -G DEB`: zkt (the converter, the Qt image
# module, the .zkt file type and its thumbnailer) and zektrel (the window program, which needs
# zkt's module). Their library dependencies are read from the binaries by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME zektrel)
set(CPACK_PACKAGE_VENDOR "Zektrel")
set(CPACK_PACKAGE_CONTACT "Zektrel developers <zektrel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pictures for the P/ECE handheld")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL zkt zektrel)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_ZKT_PACKAGE_NAME zkt)
set(CPACK_DEBIAN_ZEKTREL_PACKAGE_NAME zektrel)
set(CPACK_DEBIAN_ZEKTREL_PACKAGE_RECOMMENDS fonts-ipafont-gothic)
# Qt reads TIFF through a plugin it loads by name, which dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_ZKT_PACKAGE_DEPENDS qt6-image-formats-plugins)
set(CPACK_COMPONENT_ZKT_DESCRIPTION
    "Command-line converter of pictures to P/ECE .zkt images\n"
    "zkt turns JPEG, BMP, PNG, GIF, TIFF, WebP, HEIF and AVIF pictures into the P/ECE\n"
    "handheld's 128 x 88 four-level gray\n"
    "screen and saves them as .zkt files; it also shows, exports and edits them. The package\n"
    "also makes .zkt files known to the desktop, with thumbnails.")
set(CPACK_COMPONENT_ZEKTREL_DESCRIPTION
    "Window program preparing pictures for the P/ECE handheld\n"
    "zektrel converts a photo or drawing into the P/ECE's four-level gray screen, shows the\n"
    "result at natural and double size and saves it as a .zkt file, optionally with a text.")
set(CPACK_COMPONENT_ZEKTREL_DEPENDS zkt)
include(CPack)
