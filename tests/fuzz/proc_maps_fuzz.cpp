// The address space reader's maps text: any bytes. Lines are read one by
// one, so the totals of the input written twice are twice its totals
// (modulo 2^64), and the result is valid exactly when it holds image or
// private bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/memory_probe.h"
#include "tests/fuzz/fuzz_target.h"

namespace tavrin::fuzz {

int fuzzProcMaps(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const platform::AddressSpaceTotals once = platform::addressSpaceTotalsFromMaps(text);
  fuzzCheck(once.valid == (once.committedImage != 0 || once.committedPrivate != 0), "valid does not match the totals");
  const platform::AddressSpaceTotals twice = platform::addressSpaceTotalsFromMaps(text + "\n" + text);
  fuzzCheck(twice.committedImage == 2 * once.committedImage, "image bytes are not additive");
  fuzzCheck(twice.committedPrivate == 2 * once.committedPrivate, "private bytes are not additive");
  fuzzCheck(twice.committedMapped == 2 * once.committedMapped, "mapped bytes are not additive");
  fuzzCheck(twice.reserved == 2 * once.reserved, "reserved bytes are not additive");
  fuzzConsume(once.committedImage + once.committedPrivate + once.committedMapped + once.reserved);
  return 0;
}

FuzzSeeds procMapsSeeds() {
  const auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  return {
      text("55d0c0000000-55d0c0010000 r-xp 00000000 08:01 1234 /usr/lib/x86_64-linux-gnu/libz.so.1\n"
           "55d0c0010000-55d0c0011000 ---p 00010000 08:01 1234 /usr/lib/x86_64-linux-gnu/libz.so.1\n"
           "55d0c1000000-55d0c1100000 rw-p 00000000 00:00 0 [heap]\n"
           "7f0000000000-7f0000200000 rw-p 00000000 00:00 0 \n"
           "7f0001000000-7f0001003000 r--s 00000000 00:05 99 /dev/shm/mapped.dat\n"
           "7ffd00100000-7ffd00102000 r-xp 00000000 00:00 0 [vdso]\n"),
      text("0-ffffffffffffffff rw-p 0 0 0\n1-0 r-xp 0 0 0 /x.so\nffffffffffffffff-0 ---p\n"),
      text("garbage\n-\n7f-7e rw-p\n\r\n10-20 rwxp 0 00:00 0 /a b c.so (deleted)\r\n"),
      text("10-20 rw-p 00000000 00:00 0 [anon:x]\n30-40 r--p 0 0 0 /proc/self/exe"),
  };
}

}  // namespace tavrin::fuzz
