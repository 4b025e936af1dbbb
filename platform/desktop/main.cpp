/*
 * Hands the arguments to arenaMain and returns its result as the exit code.
 */
#include "platform/desktop/ArenaMain.h"

int main(int argc, char** argv) { return desktop::arenaMain(argc, argv); }
