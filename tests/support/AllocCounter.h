#pragma once
// Counts heap allocations made through operator new in this process (tests of warm frames).

#include <cstdint>

namespace qvtest {

// False in the ThreadSanitizer build, whose runtime owns operator new: tests that count skip there.
bool allocation_counting();

// Allocations since the process started.
uint64_t allocation_count();

// Debugging aid: prints a stack trace for each of the next `count` allocations (sanitizer builds).
void trace_next_allocations(int count);

// Counts the allocations made while alive.
class AllocScope {
public:
    AllocScope() : start_(allocation_count()) {}
    uint64_t count() const { return allocation_count() - start_; }

private:
    uint64_t start_;
};

}  // namespace qvtest
