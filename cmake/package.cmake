# The Debian package: cpack -G DEB in the build folder makes
# logvane_<version>_<arch>.deb with everything the install rules put under
# /usr. Executables are stripped; logvane gets its image after that (see
# install.cmake), so it keeps it.
set(CPACK_PACKAGE_NAME logvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the logvane developers")
set(CPACK_PACKAGE_CONTACT "the logvane developers <logvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TeX log filter and a runtime for compiled AWK programs")
# The extended description; the summary above is its first line.
set(CPACK_PACKAGE_DESCRIPTION "logvane reads TeX .log files and reports every TeX error and every overfull
or underfull box with the source file and line it belongs to. texlog
analyses the same logs for editors and build tools. vanec compiles AWK
programs to images for the vane runtime and to standalone executables;
vawk runs AWK programs like awk.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the executables need, as dpkg-shlibdeps finds them (from
# dpkg-dev); without it, the ones a g++ build links.
find_program(VANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VANE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
endif()
include(CPack)
