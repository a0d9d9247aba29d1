/*
 * Builds the memory overlay's rows from a MemoryStats snapshot and an allocation snapshot, then
 * places them on screen. memoryOverlayRows adds, in order, the process totals, one row per
 * component, textures by key prefix and by grouped key, the address-space totals, the heap walk
 * through heapRows and optional server text counters. Each row carries a level: the label indent,
 * the colour and the sum row all key on it. memoryOverlayLayout splits the rows into columns that
 * fit kColumnSpace, and memoryOverlayRowPosition places each row index by that layout.
 */
#include "client/shell/memory_stats.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tavrin {
namespace {

// The width of each column in pixels; also the x step between columns and the panel width per
// column.
constexpr int kColumnWidth = 300;
constexpr int kColumnSpace = 686;  // the canvas height left for rows

// Formats one count into a 160-byte buffer, and snprintf truncates anything longer. The value is
// passed as size_t to match the %zu in the patterns.
std::string format(const char* pattern, std::uint64_t a) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, static_cast<std::size_t>(a));
  return text;
}

// The string is passed before the number, so the pattern must put %s before %zu.
std::string format(const char* pattern, const std::string& s, std::uint64_t a) {
  char text[200];
  std::snprintf(text, sizeof text, pattern, s.c_str(), static_cast<std::size_t>(a));
  return text;
}

// A kind spans an inclusive range of prefix indices, so characters and monsters each add their
// texture and shadow prefixes together.
struct TextureKind {
  const char* name;
  std::size_t first;  // index into textureKeyPrefixes()
  std::size_t last;
};

constexpr TextureKind kTextureKinds[] = {
    {"ground", 0, 0},     {"objects", 1, 1},  {"effects", 2, 2},
    {"characters", 3, 4}, {"monsters", 5, 6}, {"mounts", 7, 7},
};

const char* heapKindName(std::uint32_t kind) {
  if (kind == 2) return "C runtime";
  if (kind == 1) return "process default";
  return "other DLL heap";
}

// A null hint gives "?", the three known values get names, and any other hint string is shown as
// it stands.
std::string scaleQualityName(const char* hint) {
  if (hint == nullptr) return "?";
  if (std::strcmp(hint, "0") == 0) return "nearest";
  if (std::strcmp(hint, "1") == 0) return "linear";
  if (std::strcmp(hint, "2") == 0) return "best";
  return hint;
}

// Appends the heap walk's rows: the totals, at most platform::kListedHeaps heaps even if
// listedHeaps reports more, the remaining heaps folded into one row, per-size-class rows when
// block sizes were measured, the renderer line, the tracker's view, and the private memory the
// heap does not cover.
void heapRows(std::vector<OverlayRow>& rows, const MemoryStats& stats, const AllocationSnapshot& allocations,
              const std::string& rendererName, const char* scaleQualityHint) {
  const platform::HeapSummary& heap = stats.heap;
  rows.push_back({"HEAP (H = refresh)", 0, 0});
  rows.push_back({format("in use (%zu blocks)", heap.inUseBlocks), heap.inUseBytes, 1});
  rows.push_back({"freed but still held", heap.freeBytes, 1});
  rows.push_back({"heap total", heap.total, 1});
  const std::uint64_t listed = std::min<std::uint64_t>(heap.listedHeaps, platform::kListedHeaps);
  for (std::uint64_t i = 0; i < listed; ++i) {
    const platform::HeapInfo& h = heap.heaps[i];
    rows.push_back({format("%s (%zu blk)", heapKindName(h.kind), h.inUseBlocks), h.inUseBytes, 2});
  }
  if (heap.otherCount > 0) {
    char text[160];
    std::snprintf(text, sizeof text, "%zu smaller heaps (%zu blk)", static_cast<std::size_t>(heap.otherCount),
                  static_cast<std::size_t>(heap.otherBlocks));
    rows.push_back({text, heap.otherInUseBytes, 2});
  }
  if (heap.blockSizesValid) {
    rows.push_back({"block sizes:", 0, 1});
    for (std::size_t c = 0; c < platform::kHeapSizeClasses; ++c) {
      const platform::HeapSizeClass& sizeClass = heap.sizeClasses[c];
      if (sizeClass.blocks == 0) continue;
      char text[160];
      // Every class but the last is labelled by its own upper bound; the last has none, so it is
      // labelled as above the previous class's bound.
      if (c + 1 < platform::kHeapSizeClasses) {
        std::snprintf(text, sizeof text, "<=%zu B (%zu blk)",
                      static_cast<std::size_t>(platform::kHeapSizeClassBounds[c]),
                      static_cast<std::size_t>(sizeClass.blocks));
      } else {
        std::snprintf(text, sizeof text, "> %zu B (%zu blk)",
                      static_cast<std::size_t>(platform::kHeapSizeClassBounds[c - 1]),
                      static_cast<std::size_t>(sizeClass.blocks));
      }
      rows.push_back({text, sizeClass.bytes, 2});
    }
    rows.push_back({"largest single block", heap.largestBlock, 2});
  }
  if (!rendererName.empty()) {
    rows.push_back({"render: " + rendererName + " + " + scaleQualityName(scaleQualityHint), 0, 0});
  }
  if (allocations.valid) {
    rows.push_back({format("ours, C++ new (%zu blk)", allocations.liveBlocks), allocations.liveBytes, 1});
    // Blocks above 4096 bytes: the three largest size classes.
    std::uint64_t largeHeapBytes = 0;
    for (std::size_t c = platform::kHeapSizeClasses - 3; c < platform::kHeapSizeClasses; ++c) {
      largeHeapBytes += heap.sizeClasses[c].bytes;
    }
    // Large heap bytes not covered by tracked C++ allocations are put down to libraries. The row
    // is skipped when the tracker counts as much or more, so the unsigned difference cannot wrap.
    if (allocations.liveBytes < largeHeapBytes) {
      rows.push_back({"libraries (SDL/driver/CRT)", largeHeapBytes - allocations.liveBytes, 1});
    }
    if (allocations.notTracked > 0) {
      rows.push_back({format("%zu blk did not fit - undercounted", allocations.notTracked), 0, 2});
    }
    // topCount is capped at kSnapshotSites so the loop stays inside the top array.
    const std::uint64_t top = std::min<std::uint64_t>(allocations.topCount, kSnapshotSites);
    for (std::uint64_t i = 0; i < top; ++i) {
      const AllocationSiteEntry& site = allocations.top[i];
      char where[128];
      // platform::addressText turns the caller's code address into readable text in a 128-byte
      // buffer.
      platform::addressText(site.address, where, sizeof where);
      rows.push_back({format("%s (%zu blk)", std::string(where), site.blocks), site.bytes, 2});
    }
  }
  // Private committed memory beyond the heap total is shown as outside the heap; the comparison
  // keeps the unsigned difference from wrapping.
  if (stats.addressSpace.valid && heap.total < stats.addressSpace.committedPrivate) {
    rows.push_back({"not heap (driver/stacks)", stats.addressSpace.committedPrivate - heap.total, 1});
  }
}

}  // namespace

// kTextureKinds and the stats' prefix arrays refer to these entries by position, so reordering or
// inserting one shifts every kind after it.
const std::vector<std::string>& textureKeyPrefixes() {
  static const std::vector<std::string> prefixes = {"maptile:",  "mapobjectslice:", "efxtex_",   "chartex_",
                                                    "charshadow_", "mobtex_",       "mobshadow_", "ridetex_"};
  return prefixes;
}

// Collapses each run of digits into a single '#', so keys that differ only in their numbers share
// a group; "chartex_12_3" becomes "chartex_#_#". A group of 23 characters or more is cut to 21
// characters plus '~'.
std::string textureKeyGroup(const std::string& name) {
  std::string group;
  group.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c >= '0' && c <= '9') {
      if (i == 0 || !(name[i - 1] >= '0' && name[i - 1] <= '9')) group.push_back('#');
    } else {
      group.push_back(c);
    }
  }
  if (group.size() >= 23) {
    group.resize(22);
    group.back() = '~';
  }
  return group;
}

// Sums bytes and counts per group with a linear search through out. The result is sorted by bytes,
// largest first, with ties broken by group name, then cut to keep groups. A keep of 0 keeps them
// all.
void groupTextureBytes(const std::vector<TextureSizeEntry>& entries, std::vector<TextureGroup>& out,
                       std::size_t keep) {
  out.clear();
  for (const TextureSizeEntry& entry : entries) {
    const std::string group = textureKeyGroup(entry.name);
    auto it = std::find_if(out.begin(), out.end(), [&](const TextureGroup& g) { return g.group == group; });
    if (it != out.end()) {
      it->bytes += entry.bytes;
      it->count += 1;
    } else {
      out.push_back({group, entry.bytes, 1});
    }
  }
  std::sort(out.begin(), out.end(), [](const TextureGroup& a, const TextureGroup& b) {
    return a.bytes != b.bytes ? a.bytes > b.bytes : a.group < b.group;
  });
  if (keep > 0 && out.size() > keep) out.resize(keep);
}

std::vector<OverlayRow> memoryOverlayRows(const MemoryStats& stats, const AllocationSnapshot& allocations,
                                          const std::string& rendererName, const char* scaleQualityHint,
                                          const std::optional<OverlayServerText>& serverText) {
  std::vector<OverlayRow> rows;
  // The two process totals must stay first: memoryOverlayRowPosition leaves its gap after exactly
  // rows 0 and 1.
  rows.push_back({"PROCESS (Task Manager)", stats.workingSetBytes, 0});
  rows.push_back({"COMMITTED (what we hold)", stats.privateBytes, 0});
  const std::pair<const char*, std::uint64_t> components[] = {
      {"Character parts", stats.characterParts},
      {"Ground tiles", stats.groundTiles},
      {"Object tiles", stats.objectTiles},
      {"Monsters", stats.monsters},
      {"Effects", stats.effects},
      {"Interface art", stats.interfaceArt},
      {"Mounts", stats.mounts},
      {"Minimap", stats.minimap},
      {"Map + caches", stats.mapAndCaches},
      {"Item icons", stats.itemIcons},
      {"Audio (sfx + music)", stats.audio},
      {"UI + entity caches", stats.interfaceCaches},
      {"Asset pack index", stats.assetPackIndex},
  };
  for (const auto& [label, bytes] : components) rows.push_back({label, bytes, 1});
  // Level 2, so the file size stays out of the sum row.
  if (stats.assetPackFileSize != 0) rows.push_back({"on disk, not in RAM", stats.assetPackFileSize, 2});

  // When the archives sit on the heap, their bytes appear twice: once at level 1, which counts in
  // the sum, and again as a level-2 warning row.
  rows.push_back({".dat archives", stats.datArchiveHeapBytes, 1});
  rows.push_back({"mapped from disk, not in RAM", stats.datArchiveMappedBytes, 2});
  if (stats.datArchiveHeapBytes != 0) {
    rows.push_back({"COPIED into RAM - mapping failed", stats.datArchiveHeapBytes, 2});
  }

  rows.push_back({format("Textures (%zu)", stats.textureCount), stats.textureBytes, 1});
  // Each kind adds up its prefix range; an index past the end of prefixBytes or prefixCounts adds
  // nothing, and a kind with no bytes gets no row.
  for (const TextureKind& kind : kTextureKinds) {
    std::uint64_t bytes = 0;
    std::uint64_t count = 0;
    for (std::size_t p = kind.first; p <= kind.last; ++p) {
      if (p < stats.prefixBytes.size()) bytes += stats.prefixBytes[p];
      if (p < stats.prefixCounts.size()) count += stats.prefixCounts[p];
    }
    if (bytes != 0) rows.push_back({format("%s (%zu)", std::string(kind.name), count), bytes, 2});
  }
  // The grouped key rows are listed only when some texture bytes matched no prefix; they sit at
  // level 3 under "other".
  if (stats.unmatchedTextureBytes != 0) {
    rows.push_back({"other", stats.unmatchedTextureBytes, 2});
    for (const TextureGroup& group : stats.textureGroups) {
      rows.push_back({format("%s (%zu)", group.group, group.count), group.bytes, 3});
    }
  }

  // Only level-1 rows are summed: the thirteen components, the .dat heap bytes and the texture
  // total. Sub-rows are left out.
  std::uint64_t sum = 0;
  for (const OverlayRow& row : rows) {
    if (row.level == 1) sum += row.bytes;
  }
  rows.push_back({"(sum of the above)", sum, 0});

  const platform::AddressSpaceTotals& space = stats.addressSpace;
  if (space.valid) {
    rows.push_back({"ADDRESS SPACE", 0, 0});
    rows.push_back({"private (heap + driver)", space.committedPrivate, 1});
    rows.push_back({"image (DLL/EXE)", space.committedImage, 1});
    rows.push_back({"mapped files", space.committedMapped, 1});
    rows.push_back({"reserved, not used", space.reserved, 1});
  }

  // Until a heap walk has run, a single prompt row takes the place of all the heap rows.
  if (stats.heap.heapsWalked > 0) {
    heapRows(rows, stats, allocations, rendererName, scaleQualityHint);
  } else {
    rows.push_back({"HEAP - press H to walk", 0, 0});
  }

  // The counter rows are level 0 with zero bytes, so memoryOverlaySizeText gives them no size.
  if (serverText) {
    rows.push_back({"GUITEXT (0x58)", 0, 0});
    char text[160];
    std::snprintf(text, sizeof text, "  seen %u  destroyold %u  ok %u  bad %u",
                  static_cast<unsigned>(serverText->packets), static_cast<unsigned>(serverText->staleDrops),
                  static_cast<unsigned>(serverText->accepted), static_cast<unsigned>(serverText->rejected));
    rows.push_back({text, 0, 0});
    std::snprintf(text, sizeof text, "  seq %u  text %zu ch  lines %zu", static_cast<unsigned>(serverText->counter),
                  serverText->textBytes, serverText->noticeLines);
    rows.push_back({text, 0, 0});
  }
  return rows;
}

// Takes the fewest columns whose rows fit in kColumnSpace, then spreads the rows evenly. For 100
// rows at height 16: most = 686/16 = 42, columns = ceil(100/42) = 3, rowsPerColumn = ceil(100/3) =
// 34, panel 900 by 34*16+18 = 562.
OverlayLayout memoryOverlayLayout(std::size_t rowCount, int rowHeight) {
  OverlayLayout layout;
  const int h = std::max(1, rowHeight);
  // The row count is capped at 2^20 before the int conversion so the arithmetic stays within int.
  const int rows = static_cast<int>(std::min<std::size_t>(rowCount, 1u << 20));
  const int most = std::max(1, kColumnSpace / h);
  layout.columns = std::max(1, (rows + most - 1) / most);
  layout.rowsPerColumn = std::max(1, (rows + layout.columns - 1) / layout.columns);
  layout.panelWidth = layout.columns * kColumnWidth;
  layout.panelHeight = layout.rowsPerColumn * rowHeight + 18;
  return layout;
}

// Rows fill one column before the next. With 34 rows per column, index 40 lands in column 1 at row
// 6: x = 308 and y = 14 + 6*rowHeight.
SDL_Point memoryOverlayRowPosition(const OverlayLayout& layout, std::size_t index, int rowHeight) {
  const int i = static_cast<int>(index);
  const int c = i / layout.rowsPerColumn;
  const int m = i % layout.rowsPerColumn;
  const int x = c * kColumnWidth + 8;
  // A 4-pixel gap after the first two rows (the process totals).
  const int y = (c > 0 || m < 2) ? 14 + m * rowHeight : 18 + m * rowHeight;
  return {x, y};
}

Color memoryOverlayRowColour(int level) {
  // Levels below 0 share the level-0 colour, and levels above 2 share the last one.
  if (level <= 0) return 0xff8ce2ffu;
  if (level == 1) return 0xffecd8ceu;
  if (level == 2) return 0xffb0988au;
  return 0xff968074u;
}

// Indents by 2, 5 or 8 spaces; level 0 and below get no indent, and level 3 and above get 8.
std::string memoryOverlayLabel(const OverlayRow& row) {
  if (row.level <= 0) return row.label;
  if (row.level == 1) return "  " + row.label;
  if (row.level == 2) return "     " + row.label;
  return "        " + row.label;
}

// Header rows without bytes show no size. Every other row shows its bytes in units of 1048576 with
// one decimal, so a level-1 row of 0 bytes shows "0.0 MB".
std::string memoryOverlaySizeText(const OverlayRow& row) {
  if (row.level <= 0 && row.bytes == 0) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(row.bytes) / 1048576.0);
  return text;
}

}  // namespace tavrin
