/*
 * Packs an in-memory archive holding a two-frame, one-colour sprite and a palette whose entries 1
 * and 2 carry the grid and list colours, returned as a byte string.
 */
#include "tests/support/client/inventory_art.h"

#include <vector>

#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test {

std::string inventoryPageArchive() {
  constexpr int kW = 192;
  constexpr int kH = 287;
  // Each pixel of the first frame is palette index 1 and of the second index 2, so each page
  // renders in exactly one colour; the other palette entries keep their default value.
  const std::vector<std::uint8_t> grid(static_cast<std::size_t>(kW * kH), 1);
  const std::vector<std::uint8_t> list(static_cast<std::size_t>(kW * kH), 2);
  PaletteSpec palette;
  palette.colors.resize(256);
  palette.colors[1] = {kGridArtRgb[0], kGridArtRgb[1], kGridArtRgb[2]};
  palette.colors[2] = {kListArtRgb[0], kListArtRgb[1], kListArtRgb[2]};
  const std::vector<std::uint8_t> bytes =
      makeDatArchive({{"iteminv.epf", makeEpfSprite({epfFrame(0, 0, kW, kH, grid), epfFrame(0, 0, kW, kH, list)})},
                      {"iteminv.pal", makePaletteFile(palette)}});
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace tavrin::test
