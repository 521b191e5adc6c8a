/*
 * Replaces the global operator new and delete with versions over malloc and free, so that each
 * allocation made through them adds one to a process-wide counter. The throwing forms share two
 * helpers, plain and aligned, which also print stack traces while tracing is on. Relaxed atomics
 * are enough because no other data is published through the counters. Under ThreadSanitizer the
 * operators are left out and the count stays at zero.
 */
#include "tests/support/AllocCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Weak, so the program links without a sanitizer runtime; the address is then null, which
// trace_alloc tests before calling.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace {
std::atomic<uint64_t> g_allocs{0};
std::atomic<int> g_trace{0};

#if !QV_TSAN
thread_local bool t_in_trace = false;

// With tracing on (a debugging aid), prints where each counted allocation came from.
void trace_alloc() {
    if (g_trace.load(std::memory_order_relaxed) <= 0 || t_in_trace || !__sanitizer_print_stack_trace) return;
    // Printing may itself allocate through operator new; without this per-thread flag it would
    // re-enter here.
    t_in_trace = true;
    g_trace.fetch_sub(1, std::memory_order_relaxed);
    __sanitizer_print_stack_trace();
    t_in_trace = false;
}

void* counted_alloc(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    trace_alloc();
    // malloc(0) may return null, which would look like running out of memory, so zero bytes become
    // one.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* counted_aligned(std::size_t n, std::align_val_t al) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = static_cast<std::size_t>(al);
    // Rounds up to a multiple of the alignment for aligned_alloc: 20 bytes at 16 gives 35 / 16 *
    // 16 = 32. Zero stays zero here and becomes one alignment unit below.
    std::size_t size = (n + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, size ? size : a)) return p;
    throw std::bad_alloc();
}
#endif
}  // namespace

namespace qvtest {
bool allocation_counting() {
#if QV_TSAN
    return false;
#else
    return true;
#endif
}
uint64_t allocation_count() {
    return g_allocs.load(std::memory_order_relaxed);
}
void trace_next_allocations(int count) {
    g_trace.store(count, std::memory_order_relaxed);
}
}  // namespace qvtest

// ThreadSanitizer brings its own operator new and delete; there nothing is counted.
#if !QV_TSAN
void* operator new(std::size_t n) {
    return counted_alloc(n);
}
void* operator new[](std::size_t n) {
    return counted_alloc(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return counted_aligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return counted_aligned(n, a);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    // An exception leaving a noexcept function would end the process, so failure becomes null.
    try {
        return counted_aligned(n, a);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return counted_aligned(n, a);
    } catch (...) {
        return nullptr;
    }
}
// free takes memory from both malloc and aligned_alloc, so the delete forms need neither size nor
// alignment.
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
#endif  // !QV_TSAN
