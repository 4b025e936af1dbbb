# What `cmake --install` puts under the prefix, and the .deb CPack makes of it:
#   bin/arena                                  the program
#   share/arena/resources/                     everything it loads (the built resources)
#   share/applications/<id>.desktop            its desktop entry
#   share/icons/hicolor/<size>/apps/<id>.png   its icon, at each size, and the SVG
#   share/doc/arena/                           the notices of the fonts it bundles
# Nothing else: no test, benchmark, fuzzer, tool or static library.

if(NOT TARGET arena)
  return()
endif()

set(ARENA_INSTALL_RESOURCE_DIR ${CMAKE_INSTALL_DATADIR}/arena/resources)
# The program looks for its resources relative to itself, so that a prefix can
# be moved or unpacked anywhere (a .deb's contents under a temporary root).
file(RELATIVE_PATH arena_resources_from_bin /${CMAKE_INSTALL_BINDIR} /${ARENA_INSTALL_RESOURCE_DIR})
target_compile_definitions(arena_desktop PRIVATE ARENA_INSTALLED_RESOURCES="${arena_resources_from_bin}")

install(TARGETS arena RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ARENA_RESOURCE_FILES} DESTINATION ${ARENA_INSTALL_RESOURCE_DIR})
foreach(icon ${ARENA_ICON_FILES})
  file(RELATIVE_PATH icon_path ${ARENA_ICON_DIR} ${icon})
  get_filename_component(icon_folder ${icon_path} DIRECTORY)
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/${icon_folder})
endforeach()

# The resources carry copies of these packages' fonts (assets/CMakeLists.txt);
# their licences ask for the notices to travel with them.
foreach(package fonts-comfortaa fonts-dejavu-core fonts-droid-fallback fonts-nanum)
  if(EXISTS /usr/share/doc/${package}/copyright)
    install(FILES /usr/share/doc/${package}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
            RENAME ${package}.copyright)
  else()
    message(WARNING "/usr/share/doc/${package}/copyright is missing: the install lacks the notice of a bundled font")
  endif()
endforeach()

# The entry names the installed program by its full path, known only at install
# time (cmake --install --prefix, CPack's own prefix).
install(CODE "
  set(ARENA_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/platform/desktop/arena.desktop.in\")
  set(ARENA_DESKTOP_WORK \"${CMAKE_BINARY_DIR}/desktop-entry\")
  set(ARENA_DESKTOP_ID \"${ARENA_DESKTOP_ID}\")
  set(ARENA_INSTALL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(ARENA_INSTALL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake\")
")

include(cmake/Package.cmake)
