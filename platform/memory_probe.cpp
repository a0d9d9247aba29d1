/*
 * Reads this process's memory figures from Linux sources: lines of /proc/self/status in kB, the
 * lines of /proc/self/maps sorted into four kinds, glibc's mallinfo2 totals, and dladdr to name
 * the module that holds an address. Each probe reads its source afresh on every call. A missing
 * file or line yields 0 or an invalid total rather than an error.
 */
#include "platform/memory_probe.h"

#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tavrin::platform {
namespace {

// The value in kB of the /proc/self/status line starting with `key`, in
// bytes; 0 when missing.
std::uint64_t statusKilobytes(const std::string& status, const char* key) {
  // Searching with a leading newline and a trailing colon matches only a whole key at the start of
  // a line, so a key cannot hit inside another name. A key on the very first line has no newline
  // before it and is tried separately as a prefix.
  const std::string wanted = std::string("\n") + key + ":";
  std::size_t at = status.find(wanted);
  if (at == std::string::npos) {
    if (status.rfind(key, 0) != 0) return 0;
    // Skips the key and its colon: for "VmRSS:  1234 kB" the scan starts at the spaces and reads
    // 1234, giving 1263616 bytes.
    at = std::strlen(key) + 1;
  } else {
    at += wanted.size();
  }
  unsigned long long kb = 0;
  if (std::sscanf(status.c_str() + at, " %llu", &kb) != 1) return 0;
  return static_cast<std::uint64_t>(kb) * 1024u;
}

// Reads the whole file into one string; an unreadable file gives an empty string, which callers
// turn into 0 or an invalid total.
std::string readSmallFile(const char* path) {
  std::ifstream in(path);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Judges by the file name alone: any name containing ".so", such as libc.so.6, counts as a shared
// object.
bool isSharedObject(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.find(".so") != std::string::npos;
}

}  // namespace

std::uint64_t workingSetBytes() { return statusKilobytes(readSmallFile("/proc/self/status"), "VmRSS"); }

std::uint64_t privateBytes() {
  const std::string status = readSmallFile("/proc/self/status");
  return statusKilobytes(status, "RssAnon") + statusKilobytes(status, "VmSwap");
}

AddressSpaceTotals addressSpaceTotalsFromMaps(const std::string& maps) {
  AddressSpaceTotals totals;
  // The executable's path is read once per thread and cached; when readlink fails it stays empty
  // and is tried again on the next call.
  static thread_local std::string executable;
  if (executable.empty()) {
    char link[4096];
    const ssize_t n = readlink("/proc/self/exe", link, sizeof link - 1);
    if (n > 0) executable.assign(link, static_cast<std::size_t>(n));
  }
  std::istringstream lines(maps);
  std::string line;
  while (std::getline(lines, line)) {
    unsigned long long start = 0;
    unsigned long long end = 0;
    char perms[8] = {};
    int pathAt = 0;
    // Each line holds start-end and permissions, then offset, device and inode, which are skipped.
    // %n stores where the path begins and is not counted, so three conversions mean a usable line.
    // For "7f00-7f40 r-xp 0 08:01 12 /usr/lib/libc.so.6" the size is 0x40 = 64 bytes, counted as
    // image.
    if (std::sscanf(line.c_str(), "%llx-%llx %7s %*s %*s %*s %n", &start, &end, perms, &pathAt) < 3) continue;
    if (end <= start) continue;
    const std::uint64_t size = end - start;
    std::string path = pathAt > 0 && static_cast<std::size_t>(pathAt) <= line.size() ? line.substr(pathAt) : "";
    while (!path.empty() && (path.back() == ' ' || path.back() == '\r')) path.pop_back();
    // Permissions are tested first, so an inaccessible mapping counts as reserved even when it
    // belongs to a library file.
    if (std::strncmp(perms, "---", 3) == 0) {
      totals.reserved += size;
    } else if (path.empty() || path[0] == '[') {
      // These two kernel code mappings count as image; every other bracketed or nameless mapping
      // counts as private.
      if (path == "[vdso]" || path == "[vsyscall]") {
        totals.committedImage += size;
      } else {
        totals.committedPrivate += size;  // [heap], [stack], anonymous, [vvar]
      }
    } else if (path == executable || isSharedObject(path)) {
      totals.committedImage += size;
    } else {
      totals.committedMapped += size;
    }
  }
  // Both image and private being 0 is taken to mean the text was missing or could not be parsed.
  totals.valid = totals.committedImage != 0 || totals.committedPrivate != 0;
  return totals;
}

AddressSpaceTotals addressSpaceTotals() { return addressSpaceTotalsFromMaps(readSmallFile("/proc/self/maps")); }

HeapSummary heapWalkSummary() {
  HeapSummary summary;
  const struct mallinfo2 info = mallinfo2();
  HeapInfo& heap = summary.heaps[0];
  heap.kind = 2;
  // Bytes in use include chunks allocated by mmap (hblkhd) as well as those in the arenas
  // (uordblks); free bytes are the arenas' free chunks.
  heap.inUseBytes = info.uordblks + info.hblkhd;
  heap.freeBytes = info.fordblks;
  heap.inUseBlocks = 0;
  summary.listedHeaps = 1;
  summary.heapsWalked = 1;
  summary.inUseBytes = heap.inUseBytes;
  summary.freeBytes = heap.freeBytes;
  summary.total = heap.inUseBytes + heap.freeBytes;
  return summary;
}

// Offsets are taken from the module's load base, so they do not depend on where the module was
// loaded. The module that holds this function counts as the program itself and is written without
// a name.
void addressText(std::uint64_t address, char* buffer, std::size_t size) {
  if (size == 0) return;
  Dl_info self{};
  Dl_info where{};
  const bool known = dladdr(reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), &where) != 0 &&
                     where.dli_fbase != nullptr;
  const bool selfKnown = dladdr(reinterpret_cast<void*>(&addressText), &self) != 0;
  if (known) {
    const std::uint64_t offset = address - reinterpret_cast<std::uintptr_t>(where.dli_fbase);
    if (selfKnown && where.dli_fbase == self.dli_fbase) {
      std::snprintf(buffer, size, "+0x%" PRIx64, offset);
      return;
    }
    // A module without a usable file name falls through to the bare address.
    if (where.dli_fname != nullptr && where.dli_fname[0] != '\0') {
      const char* name = std::strrchr(where.dli_fname, '/');
      name = name != nullptr ? name + 1 : where.dli_fname;
      if (name[0] != '\0') {
        std::snprintf(buffer, size, "%s+0x%" PRIx64, name, offset);
        return;
      }
    }
  }
  std::snprintf(buffer, size, "0x%" PRIx64, address);
}

// The argument 0 keeps no extra padding at the top of the heap.
void releaseFreeHeap() { malloc_trim(0); }

}  // namespace tavrin::platform
