# The Debian package of the tools (cpack in the build folder, or ./run package): tvpc and kit,
# the programs that come with them, their manual pages and bash completion, for /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tvkit)
set(CPACK_PACKAGE_VENDOR tvkit)
set(CPACK_PACKAGE_CONTACT "tvkit maintainers <tvkit@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TV card software kit: the virtual PC tvpc and the disk builder kit")
set(CPACK_PACKAGE_DESCRIPTION "The Windows software kit of a PC MPEG-playback and TV card with an infrared remote \
control, rebuilt for Linux with the small Windows platform it runs on; tvpc makes virtual PCs to install it into \
and watch, kit builds its distribution disks.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries by what the programs link (libpng, FreeType and theirs); the fonts by name, as the
# programs open them from /usr/share/fonts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-nanum")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion, man-db")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
# cpack packs what is built (./run package builds user_programs first) and builds nothing itself.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
