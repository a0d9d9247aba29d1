// What the operating system and the C library tell about this process's
// memory: resident and private figures, the address space by kind, the C
// heap, and a code address named as module + offset.
//
// Linux sources: /proc/self/status, /proc/self/maps, mallinfo2 and dladdr.
// Every probe degrades to 0 or an invalid result when its source fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavrin::platform {

struct AddressSpaceTotals {
  std::uint64_t committedPrivate = 0;  // anonymous mappings (heap, stacks, driver buffers)
  std::uint64_t committedImage = 0;    // the executable and shared libraries
  std::uint64_t committedMapped = 0;   // other mapped files
  std::uint64_t reserved = 0;          // inaccessible reservations (guard pages, arena tails)
  bool valid = false;
};

struct HeapInfo {
  std::uint64_t inUseBytes = 0;
  std::uint64_t freeBytes = 0;
  std::uint64_t inUseBlocks = 0;
  std::uint32_t kind = 0;  // 2 C runtime heap, 1 process default heap, 0 other
};

struct HeapSizeClass {
  std::uint64_t blocks = 0;
  std::uint64_t bytes = 0;
};

inline constexpr std::size_t kListedHeaps = 4;
inline constexpr std::size_t kHeapSizeClasses = 6;
// Upper bounds of the first five size classes; the sixth holds the rest.
inline constexpr std::uint64_t kHeapSizeClassBounds[kHeapSizeClasses - 1] = {64, 512, 4096, 32768, 262144};

struct HeapSummary {
  std::uint64_t total = 0;  // in use + free
  std::uint64_t inUseBytes = 0;
  std::uint64_t freeBytes = 0;  // freed but still held by the heap
  std::uint64_t inUseBlocks = 0;
  std::uint64_t heapsWalked = 0;
  HeapInfo heaps[kListedHeaps];
  std::uint64_t listedHeaps = 0;
  std::uint64_t otherInUseBytes = 0;
  std::uint64_t otherBlocks = 0;
  std::uint64_t otherCount = 0;
  std::uint64_t largestBlock = 0;
  bool blockSizesValid = false;
  HeapSizeClass sizeClasses[kHeapSizeClasses];
};

// Resident set size (VmRSS); 0 on failure.
std::uint64_t workingSetBytes();

// Private memory the process holds: resident anonymous pages plus swapped
// ones (RssAnon + VmSwap); 0 on failure.
std::uint64_t privateBytes();

// The mappings of /proc/self/maps by kind (see AddressSpaceTotals); valid
// when image or private is non-zero.
AddressSpaceTotals addressSpaceTotals();

// Same, from the text of a maps file (one mapping a line).
AddressSpaceTotals addressSpaceTotalsFromMaps(const std::string& maps);

// The C heap as mallinfo2 reports it: one heap of kind 2. glibc keeps no
// count of blocks in use and no block sizes, so the block count is 0 and
// the size classes are not valid.
HeapSummary heapWalkSummary();

// "+0x<offset>" for an address in the executable, "<file>+0x<offset>" for
// one in a shared library (its file name without folders), "0x<address>"
// when no module holds it or its name is unknown. Cut to `size` - 1 bytes
// and terminated; nothing is written when size is 0.
void addressText(std::uint64_t address, char* buffer, std::size_t size);

// Returns the C heap's free pages to the system (malloc_trim).
void releaseFreeHeap();

}  // namespace tavrin::platform
