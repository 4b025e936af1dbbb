# The files that describe the installed game to the system: its manual page, its
# AppStream description and the Debian changelog, made from packaging/ into
# ${CMAKE_BINARY_DIR}/packaging. Manual pages and changelogs are compressed as
# Debian wants them: gzip -9n, without a name or a time stamp, so that two
# builds make the same bytes.

set(arena_default_maintainer "Arena maintainers <arena@example.org>")
set(ARENA_PACKAGE_MAINTAINER "${arena_default_maintainer}"
    CACHE STRING "The Maintainer field of the .deb and of its changelog (Name <address>)")
# Builds configured before kept the earlier default, a host that is no mail domain.
if(ARENA_PACKAGE_MAINTAINER STREQUAL "Arena maintainers <arena@localhost>")
  set_property(CACHE ARENA_PACKAGE_MAINTAINER PROPERTY VALUE "${arena_default_maintainer}")
  set(ARENA_PACKAGE_MAINTAINER "${arena_default_maintainer}")
endif()
# The package's own revision on top of the program's version: a changelog entry
# of packaging/changelog.Debian.in is PROJECT_VERSION-ARENA_DEBIAN_REVISION.
set(ARENA_DEBIAN_REVISION 1 CACHE STRING "The Debian revision of the package")
# Software centres want a reverse domain name: the game's application id.
set(ARENA_APPSTREAM_ID ${ARENA_APP_ID})

set(arena_packaging_src ${CMAKE_SOURCE_DIR}/packaging)
set(arena_packaging_out ${CMAKE_BINARY_DIR}/packaging)

set(ARENA_METAINFO_FILE ${arena_packaging_out}/${ARENA_APPSTREAM_ID}.metainfo.xml)
configure_file(${arena_packaging_src}/arena.metainfo.xml.in ${ARENA_METAINFO_FILE} @ONLY)

set(ARENA_VERSION ${PROJECT_VERSION})
configure_file(${arena_packaging_src}/arena.6 ${arena_packaging_out}/arena.6 @ONLY)
configure_file(${arena_packaging_src}/changelog.Debian.in ${arena_packaging_out}/changelog.Debian @ONLY)

set(ARENA_MANUAL_PAGE ${arena_packaging_out}/arena.6.gz)
set(ARENA_DEBIAN_CHANGELOG ${arena_packaging_out}/changelog.Debian.gz)
foreach(compressed ${ARENA_MANUAL_PAGE} ${ARENA_DEBIAN_CHANGELOG})
  string(REGEX REPLACE "\\.gz$" "" plain ${compressed})
  add_custom_command(OUTPUT ${compressed}
    COMMAND gzip -9nkf ${plain}
    DEPENDS ${plain}
    VERBATIM)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${ARENA_MANUAL_PAGE} ${ARENA_DEBIAN_CHANGELOG})
