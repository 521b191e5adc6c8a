/*
 * Runs a shell command through popen, draining its output before pclose collects the exit status,
 * so a full pipe cannot stall the command.
 */
#include "tests/support/ProgramRun.h"

#include <sys/wait.h>

#include <cstdio>

namespace qvtest {

int run_program(const std::string& command, std::string& output) {
    output.clear();
    const std::string line = command + " 2>&1";
    FILE* p = popen(line.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) output += buf;
    const int status = pclose(p);
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace qvtest
