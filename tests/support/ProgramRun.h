#pragma once
// Running the built programs from tests: a shell command line, all it printed (standard output
// and standard error together) and how it ended.

#include <string>

namespace qvtest {

// Runs `command` through the shell with its standard error joined to its standard output, which
// lands in `output`. Returns the exit code, or -1 when the command could not start or was killed.
int run_program(const std::string& command, std::string& output);

}  // namespace qvtest
