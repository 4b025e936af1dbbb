#pragma once

#include <string>
#include <vector>

namespace desktop {

/// The whole `arena` program: options, script, then the run. Exit status 0
/// for a normal end (and --help), 2 for a bad option, value, file or script
/// line (one line on standard error, nothing written), 1 when a started run
/// cannot go on.
int arenaMain(int argc, char** argv);
int arenaMain(const std::vector<std::string>& args);

}  // namespace desktop
