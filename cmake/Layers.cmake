# The layers, lowest first: engine < persistence < host < catalogue < shell
# (framework and frontend) < snakes | cells < app < the desktop platform. Each
# is a library that links only the layers below it, and each sees only the
# folders of the layers it links: a layer's include root in the build tree
# holds nothing but links to the source folders it owns, and goes PUBLIC, so
# "snakes/GameNode.h" is found by what links the snakes layer and by nothing
# else. An include against the layers is then a build error ("No such file"),
# while the include strings stay the source paths ("framework/Utils.h").
# (Bazel's virtual include trees work the same way.)

# Makes ${CMAKE_BINARY_DIR}/layers/<name>/ hold one link per folder (relative
# to the source root, such as "snakes" or "platform/desktop") and nothing else,
# and stores its path in <out_var>.
function(arena_layer_root name out_var)
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  set(wanted)
  foreach(folder ${ARGN})
    set(link ${root}/${folder})
    set(target ${CMAKE_SOURCE_DIR}/${folder})
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} current)
      if(NOT current STREQUAL target)
        file(REMOVE ${link})
      endif()
    endif()
    if(NOT IS_SYMLINK ${link})
      get_filename_component(parent ${link} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${target} ${link} SYMBOLIC)
    endif()
    string(REGEX REPLACE "/.*" "" top ${folder})
    list(APPEND wanted ${top})
  endforeach()
  # A folder a layer no longer owns must not stay visible through a stale link.
  file(GLOB entries RELATIVE ${root} ${root}/*)
  foreach(entry ${entries})
    if(NOT entry IN_LIST wanted)
      file(REMOVE_RECURSE ${root}/${entry})
    endif()
  endforeach()
  set(${out_var} ${root} PARENT_SCOPE)
endfunction()

# A game layer: a static library of every .cpp under its folders, seeing its
# own folders and (through `deps`, linked PUBLIC) the layers below.
#   arena_layer(<name> FOLDERS <folder>... [DEPS <target>...])
function(arena_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;DEPS")
  set(sources)
  foreach(folder ${arg_FOLDERS})
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  if(NOT sources)
    set(stub ${CMAKE_BINARY_DIR}/layers/${name}_stub.cpp)
    file(WRITE ${stub} "namespace { [[maybe_unused]] int layerStub; }\n")
    list(APPEND sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  arena_layer_root(${name} root ${arg_FOLDERS})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${arg_DEPS})
  arena_warnings(${name})
endfunction()

# What the include roots cannot keep (cmake/CheckIncludes.cmake): relative
# includes anywhere in `any_folders`, and the libraries behind the engine in
# `game_folders` (their headers sit in the system's folders, where everything
# finds them). The build stops on either, checked again whenever a source
# changes.
#   arena_check_includes(ANY <folder>... GAME <folder>...)
function(arena_check_includes)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "ANY;GAME")
  set(sources)
  foreach(folder ${arg_ANY} ${arg_GAME})
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp
         ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${folder_sources})
  endforeach()
  list(REMOVE_DUPLICATES sources)
  set(stamp ${CMAKE_BINARY_DIR}/layers/includes_checked.stamp)
  string(REPLACE ";" "\\;" any "${arg_ANY}")
  string(REPLACE ";" "\\;" game "${arg_GAME}")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DARENA_SOURCE_DIR=${CMAKE_SOURCE_DIR} -DARENA_ANY_FOLDERS=${any}
            -DARENA_GAME_FOLDERS=${game} -DARENA_STAMP=${stamp}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake
    DEPENDS ${sources} ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMENT "Checking the includes the layers' roots cannot keep"
    VERBATIM)
  add_custom_target(layers_include_check DEPENDS ${stamp})
endfunction()
