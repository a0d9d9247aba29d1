/*
 * Builds ITEM.TBL in three steps. itemTablePlainBytes lays out the count, records and trailing
 * bytes. scrambleItemTable turns each 4 of those bytes into an 8-byte stored block keyed by its
 * position, and makeItemTable joins both steps and appends any raw partial block. The file also
 * writes the palette override text.
 */
#include "tests/support/legacy/item_table_writer.h"

#include <sstream>

#include "tests/support/legacy/byte_builder.h"

namespace tavrin::test {
namespace {

// Bits of a stored byte that descrambling drops, made from the filler.
std::uint8_t noise(std::uint8_t filler, std::size_t block, int k) {
  // A filler of 0 gives 0, so the dropped bits stay clear.
  if (filler == 0) return 0;
  std::uint32_t h = filler * 0x9E3779B1u ^ static_cast<std::uint32_t>(block) * 0x85EBCA77u ^
                    static_cast<std::uint32_t>(k) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  // Setting the lowest bit makes every nonzero filler give nonzero noise.
  return static_cast<std::uint8_t>(h | 1u);
}

}  // namespace

std::vector<std::uint8_t> itemTablePlainBytes(const std::vector<ItemTableRecordSpec>& records,
                                              const ItemTableWriteOptions& options) {
  std::vector<std::uint8_t> out;
  legacy::appendU32LE(out, options.storedCount.value_or(static_cast<std::uint32_t>(records.size())));
  for (const ItemTableRecordSpec& r : records) {
    legacy::appendU32LE(out, r.first);
    // The i32 palette is stored as two's-complement bits, so -1 becomes FF FF FF FF.
    legacy::appendU32LE(out, static_cast<std::uint32_t>(r.palette));
    legacy::appendU32LE(out, r.third);
    legacy::appendU32LE(out, r.fourth);
    legacy::appendU32LE(out, r.fifth);
  }
  legacy::appendBytes(out, options.trailing);
  return out;
}

std::vector<std::uint8_t> scrambleItemTable(const std::vector<std::uint8_t>& plain, const ItemTableKey& key,
                                            std::uint32_t start, std::uint8_t filler) {
  // Rounds up: 5 plain bytes make 2 blocks, or 16 stored bytes, and the 3 missing bytes are read
  // as zero below.
  const std::size_t blocks = (plain.size() + 3) / 4;
  std::vector<std::uint8_t> stored(blocks * 8);
  for (std::size_t i = 0; i < blocks; ++i) {
    // Output byte j takes its odd-numbered bits from x[3 - j] and its
    // even-numbered bits from x[7 - j]; the other bits are free.
    std::uint8_t x[8];
    for (int j = 0; j < 4; ++j) {
      const std::size_t at = 4 * i + static_cast<std::size_t>(j);
      const std::uint8_t o = at < plain.size() ? plain[at] : 0;
      x[3 - j] = static_cast<std::uint8_t>((o & 0xAA) | (noise(filler, i, 3 - j) & 0x55));
      x[7 - j] = static_cast<std::uint8_t>((o & 0x55) | (noise(filler, i, 7 - j) & 0xAA));
    }
    // The key window steps back 4 per block. With start 30, block 1 uses s = 26, and its bytes k =
    // 0..7 take key[26] down to key[19].
    const std::uint32_t s = static_cast<std::uint32_t>(start - static_cast<std::uint32_t>(4 * i)) % 27u;
    for (std::uint32_t k = 0; k < 8; ++k) {
      stored[8 * i + k] = static_cast<std::uint8_t>(x[k] ^ key[(s + 27u - k) % 27u]);
    }
  }
  return stored;
}

std::vector<std::uint8_t> makeItemTable(const std::vector<ItemTableRecordSpec>& records,
                                        const ItemTableWriteOptions& options) {
  std::vector<std::uint8_t> stored =
      scrambleItemTable(itemTablePlainBytes(records, options), options.key, options.start, options.filler);
  // Appended after scrambling, so these bytes are stored raw.
  legacy::appendBytes(stored, options.partialBlock);
  return stored;
}

std::string makeItemPaletteDefaults(const std::vector<ItemPaletteOverrideSpec>& overrides,
                                    const std::string& header) {
  std::ostringstream out;
  std::istringstream lines(header);
  // Each header line gets its own "# " prefix; an empty header writes no lines.
  for (std::string line; std::getline(lines, line);) out << "# " << line << "\n";
  for (const ItemPaletteOverrideSpec& o : overrides) {
    out << o.icon << " " << o.palette;
    if (!o.comment.empty()) out << "  # " << o.comment;
    out << "\n";
  }
  return out.str();
}

}  // namespace tavrin::test
