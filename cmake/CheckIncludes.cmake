# cmake -DARENA_SOURCE_DIR=... -DARENA_ANY_FOLDERS=a;b -DARENA_GAME_FOLDERS=c;d -DARENA_STAMP=...
#       -P CheckIncludes.cmake
# The include rules the layers' include roots cannot keep. Fails, naming each
# file and line, when a source
#   - under ARENA_ANY_FOLDERS includes anything by a relative path ("../x.h",
#     "./x.h"), which would reach past the layer roots through the real folders;
#   - under ARENA_GAME_FOLDERS includes SDL, Box2D, ENet, pugixml or libpng,
#     whose headers sit in the system's folders where every target finds them.
# Touches the stamp otherwise.
function(refuse folders regex why)
  foreach(folder ${folders})
    file(GLOB_RECURSE sources ${ARENA_SOURCE_DIR}/${folder}/*.cpp ${ARENA_SOURCE_DIR}/${folder}/*.h)
    foreach(source ${sources})
      file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${regex})")
      foreach(line ${lines})
        file(RELATIVE_PATH shown ${ARENA_SOURCE_DIR} ${source})
        string(STRIP "${line}" line)
        list(APPEND found "${shown}: ${line} (${why})")
      endforeach()
    endforeach()
  endforeach()
  set(found ${found} PARENT_SCOPE)
endfunction()

set(found)
refuse("${ARENA_ANY_FOLDERS}" "\\.\\.?/" "name the file from its folder, \"framework/X.h\"")
refuse("${ARENA_GAME_FOLDERS}" "SDL|box2d/|enet/|pugixml|png\\.h"
       "only the engine's sources may include it")
if(found)
  list(JOIN found "\n  " shown)
  message(FATAL_ERROR "Includes against the layers:\n  ${shown}")
endif()
file(TOUCH ${ARENA_STAMP})
