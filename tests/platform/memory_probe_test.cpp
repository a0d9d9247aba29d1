// The process memory probes: module + offset texts of code addresses, the
// address space by kind from a maps text, and the live figures.
#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "platform/memory_probe.h"

namespace tavrin::platform {
namespace {

// Load bases as the dynamic loader lists them, to check dladdr's answer.
struct ModuleBase {
  // The code address to look up. findModule fills in base, name and found.
  std::uint64_t address = 0;
  std::uintptr_t base = 0;
  std::string name;
  bool found = false;
};

// Callback for dl_iterate_phdr. It checks each PT_LOAD segment of one loaded object, which spans
// dlpi_addr + p_vaddr for p_memsz bytes. On a hit it records that object's load base and name and
// returns 1, which ends the walk; 0 moves on to the next object.
int findModule(dl_phdr_info* info, std::size_t, void* data) {
  auto* wanted = static_cast<ModuleBase*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    const std::uint64_t start = info->dlpi_addr + segment.p_vaddr;
    if (wanted->address >= start && wanted->address < start + segment.p_memsz) {
      wanted->base = info->dlpi_addr;
      // dlpi_name may be null, and it is stored as an empty string then.
      wanted->name = info->dlpi_name ? info->dlpi_name : "";
      wanted->found = true;
      return 1;
    }
  }
  return 0;
}

// found stays false when no loaded segment covers the address.
ModuleBase moduleOf(std::uint64_t address) {
  ModuleBase module;
  module.address = address;
  dl_iterate_phdr(findModule, &module);
  return module;
}

// size is the length addressText is told it may use, so a test can offer less than the real 128
// bytes. The 'x' fill marks bytes it leaves unwritten.
std::string text(std::uint64_t address, std::size_t size = 128) {
  char buffer[128];
  std::memset(buffer, 'x', sizeof buffer);
  addressText(address, buffer, size);
  return buffer;
}

[[gnu::noinline]] int codeInTheProgram() { return 7; }

std::string hex(std::uint64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%llx", static_cast<unsigned long long>(value));
  return buffer;
}

TEST(AddressText, AnAddressInTheProgramIsItsOffset) {
  const auto address = reinterpret_cast<std::uint64_t>(&codeInTheProgram) + 3;
  const ModuleBase module = moduleOf(address);
  ASSERT_TRUE(module.found);
  ASSERT_TRUE(module.name.empty());  // the loader lists the program itself without a name
  // The expected text is the offset from the load base in lower-case hex: base 0x5000 and address
  // 0x5123 give "+0x123".
  EXPECT_EQ(text(address), "+0x" + hex(address - module.base));
}

TEST(AddressText, AnAddressInALibraryCarriesTheLibrarysFileName) {
  struct Case {
    std::uint64_t address;
    const char* file;
  };
  const Case cases[] = {{reinterpret_cast<std::uint64_t>(&getpid), "libc.so.6"},
                        {reinterpret_cast<std::uint64_t>(&std::terminate), "libstdc++.so.6"}};
  for (const Case& c : cases) {
    const ModuleBase module = moduleOf(c.address);
    ASSERT_TRUE(module.found) << c.file;
    // find, not equality, because the loader lists a library by its full path.
    ASSERT_NE(module.name.find(c.file), std::string::npos) << module.name;
    EXPECT_EQ(text(c.address), std::string(c.file) + "+0x" + hex(c.address - module.base));
  }
}

TEST(AddressText, AnAddressNoModuleHoldsIsPrintedAsIs) {
  EXPECT_EQ(text(0x10), "0x10");
  EXPECT_EQ(text(0), "0x0");
}

TEST(AddressText, IsCutToTheBuffer) {
  // "0x123456" with 5 bytes keeps four characters and the terminator, "0x12". One byte holds only
  // the terminator, and zero bytes leave the target untouched.
  EXPECT_EQ(text(0x123456, 5), "0x12");
  EXPECT_EQ(text(0x123456, 1), "");
  char untouched = 'q';
  addressText(0x123456, &untouched, 0);
  EXPECT_EQ(untouched, 'q');
}

TEST(AddressSpace, MapsLinesAreSortedByKind) {
  const std::string maps =
      "55d0c0000000-55d0c0010000 r-xp 00000000 08:01 1234 /usr/lib/x86_64-linux-gnu/libz.so.1.2.13\n"
      "55d0c0010000-55d0c0011000 ---p 00010000 08:01 1234 /usr/lib/x86_64-linux-gnu/libz.so.1.2.13\n"
      "55d0c1000000-55d0c1100000 rw-p 00000000 00:00 0 [heap]\n"
      "7f0000000000-7f0000200000 rw-p 00000000 00:00 0 \n"
      "7f0000200000-7f0000600000 ---p 00000000 00:00 0 \n"
      "7f0001000000-7f0001003000 r--s 00000000 00:05 99 /dev/shm/mapped.dat\n"
      "7f0002000000-7f0002002000 r--p 00000000 08:01 77 /home/u/data/archive.dat (deleted)\n"
      "7ffd00000000-7ffd00021000 rw-p 00000000 00:00 0 [stack]\n"
      "7ffd00100000-7ffd00102000 r-xp 00000000 00:00 0 [vdso]\n"
      "garbage line\n"
      "7f0003000000-7f0002000000 rw-p 00000000 00:00 0 \n";  // end before start: skipped
  const AddressSpaceTotals t = addressSpaceTotalsFromMaps(maps);
  EXPECT_TRUE(t.valid);
  // The private file mappings count as image: libz r-xp 0x10000 and the deleted archive.dat
  // 0x2000. Any ---p line is reserved whatever backs it. Anonymous, [heap] and [stack] private
  // lines are private. The shared /dev/shm line and [vdso] count as mapped. The garbage line and
  // the reversed range add nothing.
  EXPECT_EQ(t.committedImage, 0x10000u + 0x2000u);
  EXPECT_EQ(t.reserved, 0x1000u + 0x400000u);
  EXPECT_EQ(t.committedPrivate, 0x100000u + 0x200000u + 0x21000u);
  EXPECT_EQ(t.committedMapped, 0x3000u + 0x2000u);
}

TEST(AddressSpace, NothingReadIsNotValid) {
  EXPECT_FALSE(addressSpaceTotalsFromMaps("").valid);
  EXPECT_FALSE(addressSpaceTotalsFromMaps("7f0001000000-7f0001003000 r--s 0 00:05 99 /dev/shm/x\n").valid);
}

TEST(ProcessMemory, LiveFiguresDescribeThisProcess) {
  const std::uint64_t resident = workingSetBytes();
  // More than 1 MiB resident. Private bytes may exceed resident, but by less than 16 GiB (1 <<
  // 34).
  EXPECT_GT(resident, 1u << 20);
  EXPECT_GT(privateBytes(), 0u);
  EXPECT_LE(privateBytes(), resident + (1ull << 34));
  const AddressSpaceTotals space = addressSpaceTotals();
  ASSERT_TRUE(space.valid);
  EXPECT_GT(space.committedImage, 0u);  // the program and its libraries
  EXPECT_GT(space.committedPrivate, 0u);
  const HeapSummary heap = heapWalkSummary();
  // One heap is walked and listed, of kind 2. Its in-use and free bytes sum to the total, and
  // block sizes are reported as not valid.
  EXPECT_EQ(heap.heapsWalked, 1u);
  EXPECT_EQ(heap.listedHeaps, 1u);
  EXPECT_EQ(heap.heaps[0].kind, 2u);
  EXPECT_EQ(heap.total, heap.inUseBytes + heap.freeBytes);
  EXPECT_FALSE(heap.blockSizesValid);
  releaseFreeHeap();  // may return nothing, must not fail
}

}  // namespace
}  // namespace tavrin::platform
