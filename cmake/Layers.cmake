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

# Relative includes ("../snakes/GameNode.h") would reach past the layer roots
# through the real folders, so the game and the engine have none: the build
# stops on one (checked again whenever a source changes).
function(arena_refuse_relative_includes)
  set(sources)
  foreach(folder ${ARGN})
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp
         ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${folder_sources})
  endforeach()
  set(stamp ${CMAKE_BINARY_DIR}/layers/relative_includes.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DARENA_SOURCE_DIR=${CMAKE_SOURCE_DIR} "-DARENA_FOLDERS=${ARGN}"
            -DARENA_STAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/RefuseRelativeIncludes.cmake
    DEPENDS ${sources} ${CMAKE_SOURCE_DIR}/cmake/RefuseRelativeIncludes.cmake
    COMMENT "Checking that the game and the engine include nothing by a relative path"
    VERBATIM)
  add_custom_target(layers_relative_includes DEPENDS ${stamp})
endfunction()
