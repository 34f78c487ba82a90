// The library's own operator new and delete, linked into its allocation-
// failure build only: they fail on the schedule that the tests set.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "robustness/allocation_control.h"

namespace {

std::atomic<long> first_failing{0};
std::atomic<bool> failing_persists{false};
std::atomic<long> counted{0};

// Numbers the request first and decides by that number, so failed requests count too. With first =
// 3, request 3 throws and 4 gets memory, or throws as well when failures persist.
void* Allocate(std::size_t size) {
  const long number = ++counted;
  const long first = first_failing.load();
  if (first > 0 && (number == first || (number > first && failing_persists.load()))) {
    throw std::bad_alloc();
  }
  // malloc(0) may return null, which would pass for exhausted memory here.
  void* memory = std::malloc(size != 0 ? size : 1);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

// The nothrow forms share the count and the schedule; an exception leaving them would end the
// process.
void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void DovinFailAllocations(long first,
                                                                            int persistent) {
  // Three separate stores, not one atomic step: set the schedule while no other thread allocates
  // through these operators. The next request is number 1 again.
  first_failing = first;
  failing_persists = persistent != 0;
  counted = 0;
}

extern "C" __attribute__((visibility("default"))) long DovinAllocationCount(void) {
  return counted.load();
}

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
// These all end in free because Allocate takes its memory from malloc; none of them changes the
// count.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
