// The memory overlay's figures and the rows it shows: the statistics record
// refreshed by the Application, the texture name groups, the rows built
// from the record, and the overlay's column layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "client/render/color.h"
#include "client/render/texture_cache.h"
#include "client/shell/allocation_tracker.h"
#include "platform/memory_probe.h"

namespace tavrin {

struct TextureGroup {
  std::string group;
  std::uint64_t bytes = 0;
  std::uint64_t count = 0;
};

struct MemoryStats {
  std::uint64_t workingSetBytes = 0;
  std::uint64_t privateBytes = 0;
  std::uint64_t characterParts = 0;
  std::uint64_t groundTiles = 0;
  std::uint64_t objectTiles = 0;
  std::uint64_t monsters = 0;
  std::uint64_t effects = 0;
  std::uint64_t interfaceArt = 0;
  std::uint64_t textureBytes = 0;
  std::uint64_t textureCount = 0;
  std::vector<std::uint64_t> prefixBytes;   // one per textureKeyPrefixes() entry
  std::vector<std::uint64_t> prefixCounts;  // one per textureKeyPrefixes() entry
  std::uint64_t unmatchedTextureBytes = 0;
  std::vector<TextureGroup> textureGroups;  // the largest groups of the unmatched textures
  std::uint64_t mounts = 0;
  std::uint64_t assetPackIndex = 0;
  std::uint64_t assetPackFileSize = 0;
  std::uint64_t minimap = 0;
  std::uint64_t mapAndCaches = 0;
  std::uint64_t itemIcons = 0;
  std::uint64_t audio = 0;
  std::uint64_t interfaceCaches = 0;
  std::uint64_t datArchiveMappedBytes = 0;
  std::uint64_t datArchiveHeapBytes = 0;
  platform::AddressSpaceTotals addressSpace;
  platform::HeapSummary heap;
};

// A row of the overlay. Level 0 headings and totals, 1 main rows, 2 details,
// 3 sub-details.
struct OverlayRow {
  std::string label;
  std::uint64_t bytes = 0;
  int level = 0;
};

// The cached texture name prefixes the overlay sums by kind.
const std::vector<std::string>& textureKeyPrefixes();

// The name with every run of decimal digits turned into one '#'; a result
// of 23 bytes or more is cut to 22 bytes, the last one '~'.
std::string textureKeyGroup(const std::string& name);

// The entries summed by textureKeyGroup, largest bytes first (equal bytes by
// group name), the first `keep` of them (all when keep is 0).
void groupTextureBytes(const std::vector<TextureSizeEntry>& entries, std::vector<TextureGroup>& out,
                       std::size_t keep);

// The server text counters shown at the overlay's end.
struct OverlayServerText {
  int packets = 0;
  int staleDrops = 0;
  int accepted = 0;
  int rejected = 0;
  int counter = 0;
  std::size_t textBytes = 0;
  std::size_t noticeLines = 0;
};

// The overlay's rows, in order. `rendererName` empty: no render row.
// `scaleQualityHint` null: the render scale quality hint is not set.
std::vector<OverlayRow> memoryOverlayRows(const MemoryStats& stats, const AllocationSnapshot& allocations,
                                          const std::string& rendererName, const char* scaleQualityHint,
                                          const std::optional<OverlayServerText>& serverText);

// Where the rows go: columns of 300 pixels, rows of `rowHeight`.
struct OverlayLayout {
  int rowsPerColumn = 1;
  int columns = 1;
  int panelWidth = 0;   // columns * 300
  int panelHeight = 0;  // rowsPerColumn * rowHeight + 18
};
OverlayLayout memoryOverlayLayout(std::size_t rowCount, int rowHeight);

// Top-left corner of row `index` (the label's column starts at x + 8).
SDL_Point memoryOverlayRowPosition(const OverlayLayout& layout, std::size_t index, int rowHeight);

// Colour of a row of `level`, and its label with the level's indent.
Color memoryOverlayRowColour(int level);
std::string memoryOverlayLabel(const OverlayRow& row);

// "%.1f MB", or empty for a heading (level 0 or below) of 0 bytes.
std::string memoryOverlaySizeText(const OverlayRow& row);

}  // namespace tavrin
