// Writes the item table "ITEM.TBL" as misc.dat stores it (scrambled in
// blocks of 8 bytes per 4 table bytes, see client/assets/item_table.h) and
// the text of item palette overrides ("item_palette_defaults.txt").
//
// Table before scrambling (little-endian): u32 count, then per record
// {u32 first field, i32 palette, u32, u32, u32}.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/assets/item_table.h"

namespace tavrin::test {

struct ItemTableRecordSpec {
  std::uint32_t first = 0;
  std::int32_t palette = 0;
  std::uint32_t third = 0;
  std::uint32_t fourth = 0;
  std::uint32_t fifth = 0;
};

struct ItemTableWriteOptions {
  // Stored in place of the number of records written.
  std::optional<std::uint32_t> storedCount;
  // Table bytes after the last record (the reader ignores them).
  std::vector<std::uint8_t> trailing;
  // Stored bytes after the last whole block (fewer than 8 are ignored).
  std::vector<std::uint8_t> partialBlock;
  // Seeds the stored bits that descrambling drops; 0 leaves them clear.
  std::uint8_t filler = 0;
  // The client's key and start value unless replaced.
  ItemTableKey key = itemTableKey();
  std::uint32_t start = itemTableStartValue();
};

// The unscrambled table bytes: count, records, trailing bytes.
std::vector<std::uint8_t> itemTablePlainBytes(const std::vector<ItemTableRecordSpec>& records,
                                              const ItemTableWriteOptions& options = {});

// Scrambles table bytes (padded with zeros to a multiple of 4): every 4
// bytes become one stored block of 8.
std::vector<std::uint8_t> scrambleItemTable(const std::vector<std::uint8_t>& plain, const ItemTableKey& key,
                                            std::uint32_t start, std::uint8_t filler = 0);

// The stored table of `records`.
std::vector<std::uint8_t> makeItemTable(const std::vector<ItemTableRecordSpec>& records,
                                        const ItemTableWriteOptions& options = {});

// One line of the overrides text; an empty comment writes none.
struct ItemPaletteOverrideSpec {
  int icon = 0;
  int palette = 0;
  std::string comment;
};

// A comment header (each line of `header` behind "# "), then one line
// "<icon> <palette>" (and "  # <comment>") per override.
std::string makeItemPaletteDefaults(const std::vector<ItemPaletteOverrideSpec>& overrides,
                                    const std::string& header = "");

}  // namespace tavrin::test
