# Runs at install time (cmake --install, CPack): writes the desktop entry for the
# prefix being installed into, so that Exec names the installed program wherever
# the prefix is. Set before: ARENA_DESKTOP_TEMPLATE, ARENA_DESKTOP_WORK (a folder
# of the build), ARENA_DESKTOP_ID, ARENA_INSTALL_BINDIR and ARENA_INSTALL_DATADIR
# (relative to the prefix).

get_filename_component(arena_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(arena_program "${arena_prefix}/${ARENA_INSTALL_BINDIR}/arena")

# Exec is split like a shell command line: a path with blanks or reserved
# characters is quoted, and inside quotes " ` $ \ take a backslash; the
# entry's own escaping then doubles every backslash, and % is doubled for
# the field codes.
set(arena_exec "${arena_program}")
string(REPLACE "%" "%%" arena_exec "${arena_exec}")
if(arena_exec MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" arena_exec "${arena_exec}")
  set(arena_exec "\"${arena_exec}\"")
endif()
string(REPLACE "\\" "\\\\" ARENA_DESKTOP_EXEC "${arena_exec}")

file(READ "${ARENA_DESKTOP_TEMPLATE}" arena_entry)
string(CONFIGURE "${arena_entry}" arena_entry @ONLY)
# One file per destination, so that installs into two prefixes at once (tests
# run side by side) never read each other's entry.
string(SHA1 arena_key "$ENV{DESTDIR}|${arena_prefix}")
set(arena_staged "${ARENA_DESKTOP_WORK}/${arena_key}/${ARENA_DESKTOP_ID}.desktop")
file(WRITE "${arena_staged}" "${arena_entry}")
file(INSTALL DESTINATION "${arena_prefix}/${ARENA_INSTALL_DATADIR}/applications" TYPE FILE
     FILES "${arena_staged}")
file(REMOVE_RECURSE "${ARENA_DESKTOP_WORK}/${arena_key}")
