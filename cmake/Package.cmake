# CPack: a Debian package of what cmake/Install.cmake installs, under /usr.
#   cpack --config build/CPackConfig.cmake -G DEB    (or: cmake --build build --target package)

# The maintainer and the Debian revision: cmake/PackagingFiles.cmake.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ARENA_DESKTOP_ID})
# CPACK_PACKAGE_VERSION defaults to the project's version; the package's
# version adds the Debian revision (0.11.0-1), as its changelog names it.
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ARENA_DEBIAN_REVISION})
set(CPACK_PACKAGE_CONTACT "${ARENA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "2D arena game: steer a snake or a cell, eat and grow")
# One string (a list would lose its semicolons); CPack indents the lines.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "In Snakes you steer a snake of round segments through a large world of food,\n"
  "grow by eating, boost, and die when your head touches another body. In Cells\n"
  "you steer round cells that eat food and smaller cells, split and merge back.\n"
  "Around them: a home screen over a live arena, a live leaderboard, diamonds to\n"
  "collect and spend in stores, and a tamper-evident save file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links come from dpkg-shlibdeps (package dpkg-dev),
# with the versions the build used. SDL opens OpenGL and EGL itself at run
# time, which dpkg-shlibdeps cannot see; the resources link to the faces of
# the font packages (cmake/Install.cmake).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libgl1, libegl1, fonts-comfortaa, fonts-dejavu-core, fonts-droid-fallback, fonts-nanum")

include(CPack)
