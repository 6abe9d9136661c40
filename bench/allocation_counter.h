// Counts the heap allocations made through operator new while `bench::countAllocations` is
// on: the engine's, the game's and the window's own code, the standard containers and ImGui
// (which allocates through it). C allocations (Mesa's, Bullet's own allocator) do not pass
// here. The replacement operators below may be defined once in a program: include this header
// from one source file of each bench program only.
#pragma once

#include <cstdlib>
#include <new>

namespace bench {

inline bool countAllocations = false;
inline long long allocations = 0;

inline void* CountedAllocation(std::size_t size) noexcept {
    if (countAllocations)
        ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}

inline void* CountedAllocationOrThrow(std::size_t size) {
    void* p = CountedAllocation(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}

}  // namespace bench

void* operator new(std::size_t size) {
    return bench::CountedAllocationOrThrow(size);
}
void* operator new[](std::size_t size) {
    return bench::CountedAllocationOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return bench::CountedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return bench::CountedAllocation(size);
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
