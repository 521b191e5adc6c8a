#pragma once
// Output of the child programs that crash tests kill at random moments: each line goes straight
// to the pipe with write(2), so nothing reported can still sit in a buffer when the kill comes.

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace qvtest {

// Writes `line` whole to standard output; ends the process with code 3 if the pipe is gone.
inline void say(const std::string& line) {
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n <= 0) std::_Exit(3);
        p += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace qvtest
