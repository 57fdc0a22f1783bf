# The Debian package, quillet_<version>_<arch>.deb: everything that the
# install rules put under the prefix /usr, its library dependencies found by
# dpkg-shlibdeps. ./tools/package builds it; `cpack -G DEB` in a built tree
# does the same for that tree.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quillet developers")
set(CPACK_PACKAGE_CONTACT "The Quillet developers <developers@quillet.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bond yield, duration and Square-M calculator")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quillet is a desktop calculator for one fixed-income security at a time.
Type the bond's future cash flows, its stand date and spot price, and it
solves the annually compounded yield to maturity, the Macaulay duration
and, for an investment horizon, the Square-M immunisation measure. Years
are counted as whole months or as days over 365, and dates and numbers are
read and written in the desktop's locale.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quillet.org/")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Debian keeps manual pages and the changelog compressed.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageCompress.cmake)
include(CPack)
