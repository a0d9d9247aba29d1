/*
 * Builds a tile set from the palette and palette-table entries of tile.dat. The numbered tile
 * archives are then opened on demand and kept in files_ for decoding.
 */
#include "client/assets/tile_set.h"

#include <stdexcept>

#include "client/assets/tile_tables.h"

namespace tavrin {

TileSet::TileSet(const std::string& dir, int tilesPerFile, const std::string& paletteEntry,
                 const std::string& tableEntry, const std::string& prefix)
    : dir_(dir), tilesPerFile_(tilesPerFile), prefix_(prefix) {
  if (tilesPerFile_ <= 0) throw std::invalid_argument("TileSet: tiles per file must be above 0");
  // The archive is local: PalFile and PaletteTable copy what they need, so it is closed when the
  // constructor ends.
  const DatArchive archive(dir_ + "/tile.dat");
  palettes_ = std::make_unique<PalFile>(archive.entry(paletteEntry));
  paletteIndices_ = PaletteTable(archive.entry(tableEntry)).indices;
}

TileFile& TileSet::loadTileFile(int number) {
  if (const auto it = files_.find(number); it != files_.end()) return it->second;

  const std::string stem = prefix_ + std::to_string(number);
  // The file is built aside and stored only once both the archive and the sprite exist; a throw
  // discards it.
  TileFile file;
  file.archive = std::make_unique<DatArchive>(dir_ + "/" + stem + ".dat");
  file.sprite = std::make_unique<EpfSprite>(file.archive->entry(stem + ".epf"));
  // Moving the unique_ptrs leaves the archive object where it is, so the sprite's pointers into
  // its bytes stay valid.
  return files_.emplace(number, std::move(file)).first->second;
}

std::vector<std::uint8_t> TileSet::decodeTile(int tile, int& width, int& height, int& left, int& top) {
  // Example: 512 tiles per file and tile 1030 give file 2, frame 6.
  const int file = tile / tilesPerFile_;
  const int frame = tile % tilesPerFile_;
  const EpfSprite& sprite = *loadTileFile(file).sprite;

  width = sprite.frameWidth(frame);
  height = sprite.frameHeight(frame);
  left = sprite.frameLeft(frame);
  top = sprite.frameTop(frame);

  if (tile < 0 || static_cast<std::size_t>(tile) >= paletteIndices_.size()) {
    throw std::out_of_range("invalid vector subscript");
  }
  // The palette index is looked up by tile number, not by frame.
  return sprite.decodeFrame(frame, *palettes_, paletteIndices_[static_cast<std::size_t>(tile)]);
}

std::uint64_t TileSet::estimateMemory() const {
  std::uint64_t total = 0;
  for (const auto& [number, file] : files_) total += file.archive->heapBytes();
  return total;
}

}  // namespace tavrin
