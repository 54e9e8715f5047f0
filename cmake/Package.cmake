# The Debian package (scripts/package.sh): cpack -G DEB in the build folder makes
# tomesifter_<version>_<arch>.deb. The libraries it needs are found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tomesifter)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tomesifter developers")
set(CPACK_PACKAGE_CONTACT "The Tomesifter developers <tomesifter@users.noreply.github.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/tomesifter/tomesifter")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sort e-books into the book folders of a library")
set(CPACK_PACKAGE_DESCRIPTION "Tomesifter sorts a folder of collected e-books and magazines (PDF and DjVu)
into a personal library kept purely in the file system: a book is a folder
with a meaningful name under one of the library's root folders. Documents are
shown one at a time in the program's own viewer; four keys go to the next or
previous document, put one aside or file it into a book folder, whose name
comes from typed text, the clipboard, the file name, an existing book folder
or an ISBN database.
.
The package holds the window program tomesifter and the command-line tool
tomesifter-cli.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the SVG image plugin draws the
# buttons; Qt's catalogues translate its own dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# The modules in /usr/lib/tomesifter are the program's own, loaded by path: no ldconfig.
# CPack calls it after install and removal for any shared object below /usr/lib unless
# the package brings its own scripts; these two names lead to no file, so the package
# has none.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_BINARY_DIR}/no-maintainer-scripts/postinst;${CMAKE_BINARY_DIR}/no-maintainer-scripts/postrm")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/StripPackage.cmake)
include(CPack)
