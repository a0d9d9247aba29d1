#include "tests/support/demo/tile_bank.h"

#include <stdexcept>

#include "tests/support/demo/demo_palette.h"

namespace tavrin::test::demo {

int paletteFor(const PixelCanvas& canvas) {
  for (int y = -canvas.originY(); y < canvas.height() - canvas.originY(); ++y) {
    for (int x = -canvas.originX(); x < canvas.width() - canvas.originX(); ++x) {
      const int index = canvas.at(x, y);
      if (canvas.drawn(x, y) && index >= ink::kShimmer && index < ink::kShimmer + ink::kShimmerLength) {
        return kWaterPalette;
      }
    }
  }
  return kLandPalette;
}

int TileBank::tile(const std::string& key, const std::function<PixelCanvas()>& make) {
  if (const auto it = byKey_.find(key); it != byKey_.end()) return it->second;
  const PixelCanvas canvas = make();
  const int number = addFrame(groundFrame(canvas), paletteFor(canvas));
  byKey_.emplace(key, number);
  return number;
}

int TileBank::addFrame(EpfFrameSpec frame, int palette) {
  if (frames_.size() >= 0xFFFF) throw std::runtime_error("demo data: too many tiles");
  frames_.push_back(std::move(frame));
  palettes_.push_back(static_cast<std::uint16_t>(palette));
  return static_cast<int>(frames_.size()) - 1;
}

ObjectBank::ObjectBank() {
  // Tile 0 stands for "no picture": an empty frame.
  tiles_.addFrame(epfFrame(0, 0, 0, 0, {}), kLandPalette);
  tileLists_.push_back({});
  edgeWalls_.push_back(0);
}

int ObjectBank::object(const ObjectKey& key) {
  if (const auto it = byKey_.find(key); it != byKey_.end()) return it->second;
  const ObjectArt art = drawObject(key);
  const int palette = paletteFor(art.canvas);
  // Levels from the base cell upward, as far as the picture reaches; a level
  // with nothing drawn keeps its place in the column as tile 0.
  const int levels = (art.canvas.originY() + kTileSize - 1) / kTileSize + 1;
  std::vector<std::uint16_t> column;
  for (int level = 0; level < levels; ++level) {
    EpfFrameSpec frame;
    if (objectFrame(art.canvas, level, art.x0, art.x1, frame)) {
      frame.left = static_cast<std::int16_t>(frame.left - art.cellX);
      frame.right = static_cast<std::int16_t>(frame.right - art.cellX);
      column.push_back(static_cast<std::uint16_t>(tiles_.addFrame(std::move(frame), palette)));
    } else {
      column.push_back(0);
    }
  }
  while (!column.empty() && column.back() == 0) column.pop_back();
  if (tileLists_.size() >= 0xFFFF) throw std::runtime_error("demo data: too many objects");
  tileLists_.push_back(std::move(column));
  edgeWalls_.push_back(art.edgeWalls);
  const int number = static_cast<int>(tileLists_.size()) - 1;
  byKey_.emplace(key, number);
  return number;
}

std::vector<ObjectRecordSpec> ObjectBank::records() const {
  // The reader takes object j's edge-wall byte from the last trailer byte of
  // record j - 1: its flag pass starts one byte into object 0's record, on
  // the single tile byte, which is 0 here.
  std::vector<ObjectRecordSpec> records(tileLists_.size());
  for (std::size_t j = 0; j < tileLists_.size(); ++j) {
    records[j].tiles = tileLists_[j];
    if (j > 0) records[j - 1].trailer[5] = edgeWalls_[j];
  }
  return records;
}

}  // namespace tavrin::test::demo
