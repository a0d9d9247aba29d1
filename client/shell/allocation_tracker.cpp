/*
 * Records each live large block in a fixed table and keeps per call site totals of bytes and
 * blocks, all in static arrays behind one spin lock. Tracking takes a record from the free list,
 * pushes it onto the chain of the bucket its address hashes to, and adds its size to the totals
 * and its site. Forgetting walks that chain, subtracts the same amounts and frees the record. The
 * snapshot copies the totals and ranks the sites by live bytes.
 */
#include "client/shell/allocation_tracker.h"

#include <atomic>

namespace tavrin {
namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// `next` links the record into the free list while it is unused and into its bucket chain while it
// is in use.
struct AllocationRecord {
  std::uintptr_t pointer;
  std::uint64_t size;
  std::uint32_t site;
  std::uint32_t next;
};

// An address of 0 marks a free slot; a claimed slot keeps its address even after its blocks drop
// to 0.
struct CallSite {
  std::uint64_t address;
  std::uint64_t bytes;
  std::uint64_t blocks;
};

// Zero-initialised static storage: no constructor runs, so the tables are
// usable by allocations made before main and during static construction.
AllocationRecord allocationRecords[kAllocationRecordCount];
std::uint32_t allocationBuckets[kAllocationBucketCount];
std::uint32_t allocationFreeHead;
CallSite callSites[kCallSiteCount];
std::uint64_t liveBytes;
std::uint64_t liveBlocks;
std::uint64_t notTracked;
std::uint64_t withoutSite;
bool tablesReady;
std::atomic<std::uint32_t> trackerLock{0};

// Spins until it swaps 0 for 1. It is not recursive: a thread that calls in again while holding it
// spins forever.
struct SpinLock {
  SpinLock() {
    while (trackerLock.exchange(1, std::memory_order_acquire) != 0) {
    }
  }
  ~SpinLock() { trackerLock.store(0, std::memory_order_release); }
  SpinLock(const SpinLock&) = delete;
  SpinLock& operator=(const SpinLock&) = delete;
};

// The mask keeps the answer in 0..16383, one value per bucket.
std::uint32_t bucketOf(std::uintptr_t pointer) {
  const std::uint64_t p = static_cast<std::uint64_t>(pointer);
  return static_cast<std::uint32_t>((((p >> 4) * 0xFFF779B97F4A7C15ull) >> 40) & 0x3FFFu);
}

std::uint32_t siteStart(std::uint64_t site) {
  return static_cast<std::uint32_t>(((site >> 4) * 0x9E3779B97F4A7C15ull) >> 40);
}

// Chains records 0, 1, ..., 16383 into the free list and empties every bucket; runs under the lock
// on the first track call.
void setUpTables() {
  for (std::uint32_t i = 0; i < kAllocationRecordCount; ++i) {
    allocationRecords[i].next = i + 1 < kAllocationRecordCount ? i + 1 : kNone;
  }
  for (std::uint32_t& head : allocationBuckets) head = kNone;
  allocationFreeHead = 0;
  tablesReady = true;
}

// Linear probing from the hashed start, wrapped by a mask that needs a power-of-two table. The
// answer is the slot already holding `site`, else the first empty one, else kNone.
std::uint32_t claimSite(std::uint64_t site) {
  const std::uint32_t start = siteStart(site);
  for (std::uint32_t i = 0; i < kCallSiteCount; ++i) {
    const std::uint32_t slot = (start + i) & (kCallSiteCount - 1);
    if (callSites[slot].address == site) return slot;
    if (callSites[slot].address == 0) {
      callSites[slot].address = site;
      return slot;
    }
  }
  return kNone;
}

}  // namespace

void trackLargeAllocation(void* pointer, std::size_t size, std::uint64_t site) {
  SpinLock lock;
  if (!tablesReady) setUpTables();
  // A block left out here has no record, so its later forget finds nothing and changes no total.
  if (allocationFreeHead == kNone) {
    ++notTracked;
    return;
  }
  const std::uint32_t slot = claimSite(site);
  if (slot == kNone) ++withoutSite;
  liveBytes += size;
  ++liveBlocks;
  const std::uint32_t index = allocationFreeHead;
  AllocationRecord& record = allocationRecords[index];
  allocationFreeHead = record.next;
  record.pointer = reinterpret_cast<std::uintptr_t>(pointer);
  record.size = size;
  record.site = slot;
  const std::uint32_t bucket = bucketOf(record.pointer);
  record.next = allocationBuckets[bucket];
  allocationBuckets[bucket] = index;
  if (slot != kNone) {
    callSites[slot].bytes += size;
    callSites[slot].blocks += 1;
  }
}

void forgetLargeAllocation(void* pointer) {
  const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(pointer);
  SpinLock lock;
  if (!tablesReady) return;
  // `link` points at the index to rewrite, either the bucket head or the previous record's `next`,
  // so unlinking is one store.
  std::uint32_t* link = &allocationBuckets[bucketOf(p)];
  while (*link != kNone) {
    const std::uint32_t index = *link;
    AllocationRecord& record = allocationRecords[index];
    if (record.pointer == p) {
      liveBytes -= record.size;
      --liveBlocks;
      if (record.site != kNone) {
        callSites[record.site].bytes -= record.size;
        callSites[record.site].blocks -= 1;
      }
      *link = record.next;
      record.next = allocationFreeHead;
      allocationFreeHead = index;
      return;
    }
    link = &record.next;
  }
}

AllocationSnapshot allocationSnapshot() {
  AllocationSnapshot s{};
  SpinLock lock;
  s.liveBytes = liveBytes;
  s.liveBlocks = liveBlocks;
  s.notTracked = notTracked;
  s.withoutSite = withoutSite;
  s.valid = true;
  for (const CallSite& site : callSites) {
    if (site.blocks == 0) continue;
    ++s.liveSites;
    const AllocationSiteEntry entry{site.address, site.bytes, site.blocks};
    std::size_t at;
    if (s.topCount < kSnapshotSites) {
      at = s.topCount++;
    } else {
      // Once twelve sites are held, a new one must beat the smallest, and a tie keeps the earlier
      // slot. Example: if the last place holds 100 bytes, a site of 100 is skipped, while one of
      // 150 overwrites that place and moves up.
      if (entry.bytes <= s.top[kSnapshotSites - 1].bytes) continue;
      at = kSnapshotSites - 1;
    }
    // Move up past every entry with fewer bytes; equal bytes keep slot order.
    while (at > 0 && s.top[at - 1].bytes < entry.bytes) {
      s.top[at] = s.top[at - 1];
      --at;
    }
    s.top[at] = entry;
  }
  return s;
}

}  // namespace tavrin
