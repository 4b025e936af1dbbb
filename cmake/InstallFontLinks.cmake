# Runs at install time (cmake --install, CPack): links each face the resources
# name to the system's file. Set before: ARENA_FONT_LINKS (NAME=PATH, ...) and
# ARENA_LINK_DIR (the resources, relative to the prefix).
#
# A face under the prefix being installed into (the package's /usr) gets a
# relative link, so that the unpacked tree is whole; any other prefix links to
# the absolute path, which is where the face is on this system.

get_filename_component(arena_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(arena_link_dir "$ENV{DESTDIR}${arena_prefix}/${ARENA_LINK_DIR}")
# CPack installs into a staging folder whose prefix stands for this one.
if(DEFINED CPACK_PACKAGING_INSTALL_PREFIX)
  set(arena_system_prefix "${CPACK_PACKAGING_INSTALL_PREFIX}")
else()
  set(arena_system_prefix "${arena_prefix}")
endif()

file(MAKE_DIRECTORY "${arena_link_dir}")
foreach(link ${ARENA_FONT_LINKS})
  string(REGEX REPLACE "=.*" "" name "${link}")
  string(REGEX REPLACE "^[^=]*=" "" face "${link}")
  string(FIND "${face}" "${arena_system_prefix}/" at)
  if(at EQUAL 0)
    file(RELATIVE_PATH target "${arena_system_prefix}/${ARENA_LINK_DIR}" "${face}")
  else()
    set(target "${face}")
  endif()
  message(STATUS "Installing: ${arena_link_dir}/${name} -> ${target}")
  file(REMOVE "${arena_link_dir}/${name}")
  file(CREATE_LINK "${target}" "${arena_link_dir}/${name}" SYMBOLIC)
endforeach()
