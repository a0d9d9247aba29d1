// The program's global operator new and operator delete. Blocks still come
// from malloc and go back to free; blocks of kLargeAllocationBytes or more are
// entered in the allocation tracker with the code address of the caller, so
// the memory overlay can show them by call site. Smaller blocks pay nothing.
//
// This file belongs to the client program and to the allocator's own test
// program only: the replacement is process-wide, and every other program
// keeps the standard operators.
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "client/shell/allocation_tracker.h"

namespace {

// What a failed allocation throws.
struct BadAllocation : std::bad_alloc {
  const char* what() const noexcept override { return "bad allocation"; }
};

[[gnu::always_inline]] inline void* allocate(std::size_t size, void* site) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p != nullptr && size >= tavrin::kLargeAllocationBytes) {
    tavrin::trackLargeAllocation(p, size, reinterpret_cast<std::uintptr_t>(site));
  }
  return p;
}

[[gnu::always_inline]] inline void release(void* p) noexcept {
  if (p == nullptr) return;
  // A block whose usable size is below the threshold was never recorded:
  // small releases skip the tracker's lock.
  if (malloc_usable_size(p) >= tavrin::kLargeAllocationBytes) tavrin::forgetLargeAllocation(p);
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) {
  void* p = allocate(size, __builtin_return_address(0));
  if (p == nullptr) throw BadAllocation();
  return p;
}

void* operator new[](std::size_t size) {
  void* p = allocate(size, __builtin_return_address(0));
  if (p == nullptr) throw BadAllocation();
  return p;
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size, __builtin_return_address(0));
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size, __builtin_return_address(0));
}

void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
// The sized forms get the size the block was asked for: a small one was
// never recorded and goes straight back to free.
void operator delete(void* p, std::size_t size) noexcept {
  if (size < tavrin::kLargeAllocationBytes) {
    std::free(p);
  } else {
    release(p);
  }
}
void operator delete[](void* p, std::size_t size) noexcept {
  if (size < tavrin::kLargeAllocationBytes) {
    std::free(p);
  } else {
    release(p);
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
