# cpack -G DEB (in the build folder, after the build): salvo_<version>_amd64.deb with the
# layout of cmake --install for the prefix /usr.
set(CPACK_PACKAGE_NAME salvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Salvo maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time battle game: six robots against six")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
# Stripped: the package carries the program, not its debugging symbols.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # salvo_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
    "Salvo maintainers <maintainers@users.noreply.c-seed-bd8e3e86.example>" CACHE STRING
    "Name and address in the package's Maintainer field")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SALVO_HOMEPAGE_URL})
# The libraries come from the program itself (dpkg-shlibdeps); the soundfont and the font are
# read by path, so nothing links them in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont, fonts-dejavu-core")
# The package's long description; cpack puts the summary above it as its first line.
set(CPACK_PACKAGE_DESCRIPTION
    "Six steel-blue robots of yours fight six rust-red robots of the computer on
a world of 20 by 20 tiles. Five capture pads lie scattered over the world;
whoever walks over a pad takes it, and every ten seconds each side scores by
the pads it holds. When the clock reaches ten minutes the side with more
points wins; a tie is a defeat.

Select robots with a click or a band and send them with a right click; they
fight on their own, explode when destroyed and come back near their corner.

Two players can play one match over the network through salvo-server, the
match server that comes with the game.")
# dpkg sets the owner; files are root's in the package whoever builds it.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# cpack builds what it packages with CMake's progress on the terminal (see the file).
configure_file(${CMAKE_CURRENT_LIST_DIR}/SalvoPackageBuild.cmake.in
               ${CMAKE_BINARY_DIR}/SalvoPackageBuild.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/SalvoPackageBuild.cmake)

include(CPack)
