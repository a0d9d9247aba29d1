// The replaced operator new and the large-allocation tracker, in this
// program's own process. Other code of the process (the test framework)
// also allocates, so every figure is read as a change between two snapshots
// taken around the code under test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/shell/allocation_tracker.h"
#include "platform/memory_probe.h"

// In the sanitizer build a request the heap cannot serve makes malloc
// return null (as the plain C heap does) instead of ending the program.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace tavrin {
namespace {

// Allocates through the replaced operator new at distinct, non-inlined call
// sites, so each gets its own code address.
template <int Site>
[[gnu::noinline]] void* allocateAt(std::size_t size) {
  void* p = ::operator new(size);
  asm volatile("" : : "r"(p) : "memory");
  return p;
}

std::uint64_t siteBlocks(const AllocationSnapshot& s, std::uint64_t bytes) {
  for (std::uint64_t i = 0; i < s.topCount; ++i) {
    if (s.top[i].bytes == bytes) return s.top[i].blocks;
  }
  return 0;
}

TEST(AllocationTracker, RecordsBlocksFromTheThresholdOn) {
  struct Case {
    std::size_t size;
    std::uint64_t recorded;
  };
  const Case cases[] = {{0, 0}, {1, 0}, {4095, 0}, {4096, 1}, {4097, 1}, {1 << 20, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const AllocationSnapshot before = allocationSnapshot();
    void* p = allocateAt<1>(c.size);
    const AllocationSnapshot during = allocationSnapshot();
    ::operator delete(p);
    const AllocationSnapshot after = allocationSnapshot();
    EXPECT_TRUE(during.valid);
    EXPECT_EQ(during.liveBlocks - before.liveBlocks, c.recorded);
    EXPECT_EQ(during.liveBytes - before.liveBytes, c.recorded ? c.size : 0);
    EXPECT_EQ(after.liveBlocks, before.liveBlocks);
    EXPECT_EQ(after.liveBytes, before.liveBytes);
  }
}

TEST(AllocationTracker, NewOfZeroGivesDistinctUsableBlocks) {
  const AllocationSnapshot before = allocationSnapshot();
  auto* a = static_cast<unsigned char*>(::operator new(0));
  auto* b = static_cast<unsigned char*>(::operator new(0));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  a[0] = 1;  // at least one byte (the sanitizer build checks the write)
  b[0] = 2;
  EXPECT_EQ(allocationSnapshot().liveBlocks, before.liveBlocks);
  ::operator delete(a);
  ::operator delete(b);
}

TEST(AllocationTracker, ArrayAndNothrowFormsAreTrackedAndNullIsIgnored) {
  const AllocationSnapshot before = allocationSnapshot();
  char* array = new char[8192];
  void* nothrow = ::operator new(5000, std::nothrow);
  ASSERT_NE(nothrow, nullptr);
  EXPECT_EQ(allocationSnapshot().liveBytes - before.liveBytes, 8192u + 5000u);
  delete[] array;
  ::operator delete(nothrow, std::nothrow);
  // Releasing what a failed nothrow allocation returned does nothing.
  ::operator delete(static_cast<void*>(nullptr));
  ::operator delete(static_cast<void*>(nullptr), std::nothrow);
  EXPECT_EQ(allocationSnapshot().liveBytes, before.liveBytes);
  EXPECT_EQ(allocationSnapshot().liveBlocks, before.liveBlocks);
}

TEST(AllocationTracker, SizedReleasesForgetLargeBlocksAndFreeSmallOnes) {
  const AllocationSnapshot before = allocationSnapshot();
  void* large = ::operator new(6000);
  void* largeArray = ::operator new[](4096);
  void* small = ::operator new(4095);
  EXPECT_EQ(allocationSnapshot().liveBlocks - before.liveBlocks, 2u);
  ::operator delete(large, 6000);
  ::operator delete[](largeArray, 4096);
  ::operator delete(small, 4095);
  const AllocationSnapshot after = allocationSnapshot();
  EXPECT_EQ(after.liveBlocks, before.liveBlocks);
  EXPECT_EQ(after.liveBytes, before.liveBytes);
}

TEST(AllocationTracker, AFailedAllocationThrowsOrGivesNullAndRecordsNothing) {
  const std::size_t tooMuch = std::size_t{1} << 62;
  const AllocationSnapshot before = allocationSnapshot();
  try {
    void* p = ::operator new(tooMuch);
    ::operator delete(p);
    ADD_FAILURE() << "an allocation of 2^62 bytes succeeded";
  } catch (const std::bad_alloc& e) {
    EXPECT_STREQ(e.what(), "bad allocation");
  }
  void* none = ::operator new(tooMuch, std::nothrow);
  EXPECT_EQ(none, nullptr);
  ::operator delete(none, std::nothrow);
  const AllocationSnapshot after = allocationSnapshot();
  EXPECT_EQ(after.liveBlocks, before.liveBlocks);
  EXPECT_EQ(after.notTracked, before.notTracked);
}

TEST(AllocationTracker, OneCallSiteGathersItsBlocks) {
  // Sizes no other live site holds, so the entries can be found by bytes.
  const AllocationSnapshot before = allocationSnapshot();
  void* a = allocateAt<2>(3 * 1048576 + 4096);
  void* b = allocateAt<2>(3 * 1048576 + 4096);
  const AllocationSnapshot during = allocationSnapshot();
  EXPECT_EQ(siteBlocks(during, 2 * (3 * 1048576 + 4096)), 2u);
  // The site is the caller's code: an address in this program.
  for (std::uint64_t i = 0; i < during.topCount; ++i) {
    if (during.top[i].bytes != 2 * (3 * 1048576 + 4096)) continue;
    char where[64];
    platform::addressText(during.top[i].address, where, sizeof where);
    EXPECT_EQ(std::string(where).rfind("+0x", 0), 0u) << where;
  }
  EXPECT_EQ(during.liveSites, before.liveSites + 1);
  ::operator delete(a);
  ::operator delete(b);
  EXPECT_EQ(allocationSnapshot().liveSites, before.liveSites);
}

// Thirteen call sites of distinct sizes, all larger than anything else the
// process holds: the snapshot lists the twelve largest, largest first.
template <int... Sites>
std::vector<void*> allocateThirteen(std::integer_sequence<int, Sites...>) {
  return {allocateAt<100 + Sites>(static_cast<std::size_t>(16 + Sites) * 1048576)...};
}

TEST(AllocationTracker, SnapshotListsTheTwelveLargestSites) {
  const AllocationSnapshot before = allocationSnapshot();
  const std::vector<void*> blocks = allocateThirteen(std::make_integer_sequence<int, 13>{});
  const AllocationSnapshot s = allocationSnapshot();
  EXPECT_EQ(s.liveSites, before.liveSites + 13);
  ASSERT_EQ(s.topCount, kSnapshotSites);
  for (std::size_t i = 0; i < kSnapshotSites; ++i) {
    EXPECT_EQ(s.top[i].bytes, static_cast<std::uint64_t>(28 - i) * 1048576) << i;
    EXPECT_EQ(s.top[i].blocks, 1u);
    EXPECT_NE(s.top[i].address, 0u);
  }
  // The smallest of the thirteen (16 MiB) is left out.
  for (void* p : blocks) ::operator delete(p);
}

TEST(AllocationTracker, RecordsRunningOutAreCountedNotTracked) {
  constexpr int kBlocks = 20000;
  static void* blocks[kBlocks];  // outside the heap: the list itself is not a tracked block
  const AllocationSnapshot before = allocationSnapshot();
  const std::uint64_t freeRecords = kAllocationRecordCount - before.liveBlocks;
  for (void*& p : blocks) p = allocateAt<3>(8192);
  const AllocationSnapshot full = allocationSnapshot();
  EXPECT_EQ(full.liveBlocks, static_cast<std::uint64_t>(kAllocationRecordCount));
  EXPECT_EQ(full.notTracked - before.notTracked, kBlocks - freeRecords);
  for (void* p : blocks) ::operator delete(p);
  const AllocationSnapshot after = allocationSnapshot();
  EXPECT_EQ(after.liveBytes, before.liveBytes);
  EXPECT_EQ(after.liveBlocks, before.liveBlocks);
  // The blocks left out stay counted; records came back for reuse.
  EXPECT_EQ(after.notTracked, full.notTracked);
  void* again = allocateAt<3>(8192);
  EXPECT_EQ(allocationSnapshot().liveBlocks, before.liveBlocks + 1);
  ::operator delete(again);
}

TEST(AllocationTracker, ThreadsAllocatingAtOnceKeepTheTotals) {
  const AllocationSnapshot before = allocationSnapshot();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 2000; ++i) {
        void* small = ::operator new(64);
        void* large = allocateAt<4>(4096 + static_cast<std::size_t>(i % 7) * 512);
        ::operator delete(large);
        ::operator delete(small);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  const AllocationSnapshot after = allocationSnapshot();
  EXPECT_EQ(after.liveBytes, before.liveBytes);
  EXPECT_EQ(after.liveBlocks, before.liveBlocks);
}

// Claimed site slots are kept for the whole run: this suite fills the table
// for good and therefore runs last (and in its own process under ctest).
TEST(AllocationSiteTable, FullTableTracksBlocksWithoutASite) {
  // Made-up code addresses fill every site slot; each gets one live record.
  constexpr std::uint64_t kFakeBase = 0x7f0000000000ull;
  static unsigned char storage[kCallSiteCount + 1][16];
  const AllocationSnapshot before = allocationSnapshot();
  for (std::uint32_t i = 0; i <= kCallSiteCount; ++i) {
    trackLargeAllocation(storage[i], 4096, kFakeBase + 16ull * i);
  }
  const AllocationSnapshot s = allocationSnapshot();
  EXPECT_GE(s.withoutSite - before.withoutSite, 1u);
  EXPECT_EQ(s.liveBlocks - before.liveBlocks, kCallSiteCount + 1u);
  for (auto& block : storage) forgetLargeAllocation(block);
  EXPECT_EQ(allocationSnapshot().liveBytes, before.liveBytes);
}

}  // namespace
}  // namespace tavrin
