// The record of the program's large heap blocks: every block of
// kLargeAllocationBytes or more that the replaced operator new hands out is
// entered here with the code address that asked for it, so the memory
// overlay can show what our own code holds, by call site.
//
// The tables are fixed in size and static: the tracker never allocates and
// can run inside the allocator. One spin lock guards them; every thread may
// call in. The replacement operators themselves live in main/ and are linked
// into the client program and the allocator's own test program only; in any
// other program nothing calls trackLargeAllocation and the snapshot is empty.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavrin {

inline constexpr std::size_t kLargeAllocationBytes = 4096;
inline constexpr std::uint32_t kAllocationRecordCount = 16384;
inline constexpr std::uint32_t kAllocationBucketCount = 16384;
inline constexpr std::uint32_t kCallSiteCount = 4096;
inline constexpr std::size_t kSnapshotSites = 12;

struct AllocationSiteEntry {
  std::uint64_t address = 0;  // the call site's code address
  std::uint64_t bytes = 0;
  std::uint64_t blocks = 0;
};

struct AllocationSnapshot {
  std::uint64_t liveBytes = 0;
  std::uint64_t liveBlocks = 0;
  std::uint64_t liveSites = 0;        // call sites with at least one live block
  std::uint64_t notTracked = 0;       // blocks left out: every record was in use
  std::uint64_t withoutSite = 0;      // blocks tracked without a site: site table full
  AllocationSiteEntry top[kSnapshotSites];  // largest bytes first
  std::uint64_t topCount = 0;
  bool valid = false;
};

// Records a block of `size` bytes at `pointer`, asked for from `site`.
void trackLargeAllocation(void* pointer, std::size_t size, std::uint64_t site);

// Removes the block's record, if it has one. Called by operator delete
// before the block goes back to free.
void forgetLargeAllocation(void* pointer);

AllocationSnapshot allocationSnapshot();

}  // namespace tavrin
