# The game: one library per layer (cmake/Layers.cmake), each folder talking to
# the engine's public headers and to the layers below it only.
set(ARENA_SAVE_KEY "ujzde8gxd6ncf10epf91dhodzdoc9is0j8ht9lgmxg9" CACHE STRING
    "Integrity key mixed into the save file's digest (43 lowercase letters and digits)")
set(ARENA_APP_ID "com.arena.game" CACHE STRING
    "Application identifier prefixing the store ownership ids kept in the save file; never change it")

arena_layer(persistence FOLDERS persistence DEPS engine)
target_compile_definitions(persistence PRIVATE ARENA_SAVE_KEY="${ARENA_SAVE_KEY}")
arena_layer(host FOLDERS host DEPS persistence)
arena_layer(catalogue FOLDERS catalogue DEPS host)
arena_layer(shell FOLDERS framework frontend DEPS catalogue)
target_compile_definitions(shell PRIVATE ARENA_APP_ID="${ARENA_APP_ID}")
arena_layer(snakes FOLDERS snakes DEPS shell)
arena_layer(cells FOLDERS cells DEPS shell)
arena_layer(app FOLDERS app DEPS snakes cells)
