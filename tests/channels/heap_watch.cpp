/*
 * Replaces the global operator new and delete to count the heap bytes in use and their peak. A
 * block is allocated with its size stored in front, so that freeing it can subtract the same
 * number. Both counters are shared by the whole program and atomic, as threads may allocate at
 * once; a watch notes the bytes in use at its start and reports the peak above that.
 */
#include "heap_watch.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Each block carries its size in front, in a space that keeps the block aligned.
constexpr std::size_t kFront = alignof(std::max_align_t);

std::atomic<std::size_t> inUse{0};
std::atomic<std::size_t> peak{0};

void* Allocate(std::size_t size) noexcept {
    void* block = std::malloc(size + kFront);
    if (block == nullptr) {
        return nullptr;
    }
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = inUse.fetch_add(size) + size;
    std::size_t high = peak.load();
    // A failed exchange reloads high, so the loop also ends when another thread has stored a
    // higher peak.
    while (now > high && !peak.compare_exchange_weak(high, now)) {
    }
    return static_cast<char*>(block) + kFront;
}

void Release(void* pointer) noexcept {
    if (pointer == nullptr) {
        return;
    }
    void* block = static_cast<char*>(pointer) - kFront;
    // The size has to be read before the block is freed.
    inUse.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

void* AllocateOrThrow(std::size_t size) {
    void* pointer = Allocate(size);
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    return pointer;
}

} // namespace

void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* pointer) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer) noexcept {
    Release(pointer);
}
// The size passed in is not needed, as the stored one is used.
void operator delete(void* pointer, std::size_t) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    Release(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
    Release(pointer);
}

namespace veldrix::testing {

std::size_t HeapInUse() {
    return inUse.load();
}

HeapWatch::HeapWatch() : start_(inUse.load()) {
    // Lowers the shared peak to the present use, which also resets it for a watch begun earlier.
    peak.store(start_);
}

std::size_t HeapWatch::peakAbove() const {
    // The minimum keeps the unsigned difference from wrapping: with a start of 1000 and a peak
    // since reset to 600, the result is 0.
    return peak.load() - std::min(peak.load(), start_);
}

} // namespace veldrix::testing
