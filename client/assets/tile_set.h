// A ground or object tile set: decodes any tile number into RGBA through the
// numbered tile archives and the palettes of the set.
//
// Tile i is frame (i mod tilesPerFile) of the sprite <prefix><file>.epf in
// the archive <dir>/<prefix><file>.dat, file = i / tilesPerFile, drawn with
// the palette that the set's palette table gives tile i.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/assets/dat_archive.h"
#include "client/assets/epf_sprite.h"
#include "client/assets/pal_file.h"

namespace tavrin {

// One numbered tile archive and the sprite over its bytes. The sprite is
// declared last so that it goes before the archive it points into.
struct TileFile {
  std::unique_ptr<DatArchive> archive;
  std::unique_ptr<EpfSprite> sprite;
};

class TileSet {
 public:
  // Reads the palette entry and the table entry from <dir>/tile.dat and
  // closes it again. Any failure propagates (std::runtime_error).
  TileSet(const std::string& dir, int tilesPerFile, const std::string& paletteEntry, const std::string& tableEntry,
          const std::string& prefix);
  TileSet(const TileSet&) = delete;
  TileSet& operator=(const TileSet&) = delete;

  // RGBA of tile `tile` with its frame size and anchor. Throws what opening
  // the archive or decoding throws; std::out_of_range for a frame past the
  // sprite's count or a tile past the palette table.
  std::vector<std::uint8_t> decodeTile(int tile, int& width, int& height, int& left, int& top);

  // The archive and sprite of file `number`, opened on first use and kept.
  // On failure nothing is stored, so a later call tries again.
  TileFile& loadTileFile(int number);

  // Heap bytes of the loaded tile archives (mapped bytes not counted).
  std::uint64_t estimateMemory() const;

  const PalFile& palettes() const { return *palettes_; }
  const std::vector<int>& paletteIndices() const { return paletteIndices_; }

 private:
  std::string dir_;
  int tilesPerFile_;
  std::string prefix_;
  std::unique_ptr<PalFile> palettes_;
  std::vector<int> paletteIndices_;
  std::unordered_map<int, TileFile> files_;
};

}  // namespace tavrin
