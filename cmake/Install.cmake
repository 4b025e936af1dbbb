# What `cmake --install` puts under the prefix, and the .deb CPack makes of it:
#   games/arena                                the program (a game, so not bin/)
#   share/arena/resources/                     everything it loads (the built resources;
#                                              the TrueType faces as links to the system's)
#   share/applications/<id>.desktop            its desktop entry
#   share/icons/hicolor/<size>/apps/<id>.png   its icon, at each size, and the SVG
#   share/metainfo/<appstream id>.metainfo.xml what software centres list
#   share/man/man6/arena.6.gz                  its manual page
#   share/doc/arena/copyright                  the copyright file, and changelog.Debian.gz
# Nothing else: no test, benchmark, fuzzer, tool or static library.

if(NOT TARGET arena)
  return()
endif()
include(cmake/PackagingFiles.cmake)

set(ARENA_INSTALL_BINDIR games)
set(ARENA_INSTALL_RESOURCE_DIR ${CMAKE_INSTALL_DATADIR}/arena/resources)
# The program looks for its resources relative to itself, so that a prefix can
# be moved or unpacked anywhere (a .deb's contents under a temporary root).
file(RELATIVE_PATH arena_resources_from_bin /${ARENA_INSTALL_BINDIR} /${ARENA_INSTALL_RESOURCE_DIR})
target_compile_definitions(arena_desktop PRIVATE ARENA_INSTALLED_RESOURCES="${arena_resources_from_bin}")

install(TARGETS arena RUNTIME DESTINATION ${ARENA_INSTALL_BINDIR})
set(arena_linked_fonts)
foreach(link ${ARENA_FONT_LINKS})
  string(REGEX REPLACE "=.*" "" name "${link}")
  list(APPEND arena_linked_fonts ${ARENA_RESOURCE_DIR}/${name})
endforeach()
set(arena_copied_resources ${ARENA_RESOURCE_FILES})
list(REMOVE_ITEM arena_copied_resources ${arena_linked_fonts})
install(FILES ${arena_copied_resources} DESTINATION ${ARENA_INSTALL_RESOURCE_DIR})
foreach(icon ${ARENA_ICON_FILES})
  file(RELATIVE_PATH icon_path ${ARENA_ICON_DIR} ${icon})
  get_filename_component(icon_folder ${icon_path} DIRECTORY)
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/${icon_folder})
endforeach()

# The faces stay the font packages' files (the package depends on them): some
# of them may not be embedded in another program's files, and linked they are
# updated with their packages. Under the faces' own prefix the links are
# relative, as Debian wants them; into any other prefix they name the system's
# files.
install(CODE "
  set(ARENA_FONT_LINKS \"${ARENA_FONT_LINKS}\")
  set(ARENA_LINK_DIR \"${ARENA_INSTALL_RESOURCE_DIR}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/InstallFontLinks.cmake\")
")

install(FILES ${ARENA_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ARENA_MANUAL_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${ARENA_DEBIAN_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The entry names the installed program by its full path, known only at install
# time (cmake --install --prefix, CPack's own prefix).
install(CODE "
  set(ARENA_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/platform/desktop/arena.desktop.in\")
  set(ARENA_DESKTOP_WORK \"${CMAKE_BINARY_DIR}/desktop-entry\")
  set(ARENA_DESKTOP_ID \"${ARENA_DESKTOP_ID}\")
  set(ARENA_INSTALL_BINDIR \"${ARENA_INSTALL_BINDIR}\")
  set(ARENA_INSTALL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake\")
")

include(cmake/Package.cmake)
