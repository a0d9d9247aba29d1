/*
 * Builds a 1024x768 frame from the caller's index function, as palette indices plus a stencil of
 * drawn pixels. It packs them into a one-frame EPF with a ramp palette in bint0.dat and returns
 * the RGBA the client should decode from them.
 */
#include "tests/support/client/frame_picture.h"

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test {

RgbaImage writeFramePicture(const std::filesystem::path& dataFolder, const std::function<int(int, int)>& index) {
  const PaletteSpec palette = rampPalette(0x5A);
  RgbaImage rgba{std::vector<std::uint8_t>(std::size_t{kFramePictureWidth} * kFramePictureHeight * 4, 0),
                 kFramePictureWidth, kFramePictureHeight};
  std::vector<std::uint8_t> indices;
  std::vector<bool> drawn;
  indices.reserve(rgba.pixels.size() / 4);
  drawn.reserve(rgba.pixels.size() / 4);
  for (int y = 0; y < kFramePictureHeight; ++y) {
    for (int x = 0; x < kFramePictureWidth; ++x) {
      const int k = index(x, y);
      // A negative index is stored as 0 but left out of the stencil. Its RGBA stays (0, 0, 0, 0).
      indices.push_back(static_cast<std::uint8_t>(k < 0 ? 0 : k));
      drawn.push_back(k >= 0);
      if (k < 0) continue;
      // Only the low byte is used, matching the byte cast above. For example, 300 becomes palette
      // entry 44.
      const PaletteColor& c = palette.colors[static_cast<std::size_t>(k & 0xFF)];
      std::uint8_t* px = &rgba.pixels[(static_cast<std::size_t>(y) * kFramePictureWidth + x) * 4];
      px[0] = c.r;
      px[1] = c.g;
      px[2] = c.b;
      px[3] = 255;
    }
  }
  const std::vector<std::uint8_t> stencil = encodeStencil(kFramePictureWidth, kFramePictureHeight, drawn);
  const std::vector<std::uint8_t> sprite =
      makeEpfSprite({epfFrame(0, 0, kFramePictureWidth, kFramePictureHeight, std::move(indices), stencil)});
  std::filesystem::create_directories(dataFolder);
  writeDatArchiveFile((dataFolder / "bint0.dat").string(),
                      {{"frame.epf", sprite}, {"frame.pal", makePaletteFile(palette)}});
  return rgba;
}

}  // namespace tavrin::test
