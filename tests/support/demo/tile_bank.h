// The tile sets and the object table of the demo as they are built: tiles
// are drawn on first use and numbered in that order, so the data holds
// exactly the tiles the map needs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/demo/demo_objects.h"
#include "tests/support/legacy/sprite_writer.h"
#include "tests/support/legacy/tile_table_writer.h"

namespace tavrin::test::demo {

class TileBank {
 public:
  // The tile registered under `key`, drawn by `make` the first time.
  int tile(const std::string& key, const std::function<PixelCanvas()>& make);
  // A new tile of its own (not shared by key).
  int addFrame(EpfFrameSpec frame, int palette);

  const std::vector<EpfFrameSpec>& frames() const { return frames_; }
  // One palette number per tile, the palette table's values.
  const std::vector<std::uint16_t>& palettes() const { return palettes_; }
  int count() const { return static_cast<int>(frames_.size()); }

 private:
  std::map<std::string, int> byKey_;
  std::vector<EpfFrameSpec> frames_;
  std::vector<std::uint16_t> palettes_;
};

// Ground tiles use the water palette when any pixel is in the cycling range.
int paletteFor(const PixelCanvas& canvas);

class ObjectBank {
 public:
  // Object 0 (nothing) and object tile 0 (no picture) come first.
  ObjectBank();

  // The object number of `key`, drawn, cut into tiles and recorded the first
  // time it is asked for.
  int object(const ObjectKey& key);

  const TileBank& tiles() const { return tiles_; }
  // The records of the object table, object 0 first.
  std::vector<ObjectRecordSpec> records() const;
  // The edge-wall byte of every object, as the table gives it to readers.
  const std::vector<std::uint8_t>& edgeWalls() const { return edgeWalls_; }
  int count() const { return static_cast<int>(tileLists_.size()); }

 private:
  TileBank tiles_;
  std::map<ObjectKey, int> byKey_;
  std::vector<std::vector<std::uint16_t>> tileLists_;  // as stored: base first
  std::vector<std::uint8_t> edgeWalls_;
};

}  // namespace tavrin::test::demo
