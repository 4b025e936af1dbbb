# The dedicated server links the transport (engine/net) and the protocol's
# codecs (framework/online, snakes/online). While their sources are not in
# the tree yet, ARENA_ONLINE_LINKED is 0: `arena --serve` then says so instead
# of running, and what needs them to link is left out of the build.
file(GLOB arena_online_net_sources ${CMAKE_SOURCE_DIR}/engine/net/*.cpp)
if(arena_online_net_sources AND EXISTS ${CMAKE_SOURCE_DIR}/framework/online/MessageCodec.cpp
   AND EXISTS ${CMAKE_SOURCE_DIR}/snakes/online/SnakesSnapshotEncoder.cpp)
  set(ARENA_ONLINE_LINKED 1)
else()
  set(ARENA_ONLINE_LINKED 0)
endif()
