/*
 * Turns the big-endian grid bytes into a MapFile and back. parse checks the header against the
 * data length before it builds the cell vector. createEmpty and setCell build or edit a grid in
 * memory, and serialize writes the same layout that parse reads. Cells are addressed row-major as
 * y * width + x, and walkable is recomputed from passability wherever passability is set, so the
 * two agree after parse, setCell and createEmpty.
 */
#include "client/assets/map_file.h"

#include <stdexcept>

#include "client/assets/legacy_bytes.h"

namespace tavrin {
namespace {

constexpr std::uint64_t kHeaderSize = 4;
constexpr std::uint64_t kCellSize = 6;

void appendU16BE(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

}  // namespace

MapFile::MapFile(const std::vector<std::uint8_t>& bytes) { parse(bytes, "<in-memory buffer>"); }

std::uint64_t MapFile::parse(std::span<const std::uint8_t> bytes, const std::string& sourceName) {
  const std::uint64_t size = bytes.size();
  if (size < kHeaderSize) {
    throw std::runtime_error("MapFile: '" + sourceName + "' is too small to contain a header");
  }
  const std::uint64_t w = legacy::u16be(bytes.data());
  const std::uint64_t h = legacy::u16be(bytes.data() + 2);
  // Width and height are at most 65535, so this cannot overflow 64 bits; e.g. a 100x50 map needs
  // 100 * 50 * 6 + 4 = 30004 bytes.
  const std::uint64_t needed = w * h * kCellSize + kHeaderSize;
  if (size < needed) {
    throw std::runtime_error("MapFile: '" + sourceName + "' is truncated - header declares " + std::to_string(w) +
                             "x" + std::to_string(h) + " tiles, which needs " + std::to_string(needed) +
                             " bytes, but the data is only " + std::to_string(size) + " bytes");
  }

  // Cells are decoded into a separate vector and the members are assigned only after every check
  // has passed, so a throw above leaves the old map as it was.
  std::vector<MapCell> parsed(static_cast<std::size_t>(w * h));
  const std::uint8_t* p = bytes.data() + kHeaderSize;
  for (MapCell& cell : parsed) {
    cell.ground = legacy::u16be(p);
    cell.passability = legacy::u16be(p + 2);
    cell.object = legacy::u16be(p + 4);
    cell.walkable = cell.passability == 0;
    p += kCellSize;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  cells = std::move(parsed);
  // Returns the offset just after the last cell, not the buffer size; trailing bytes are left
  // unread.
  return needed;
}

MapFile MapFile::createEmpty(int width, int height) {
  if (width <= 0 || height <= 0) {
    throw std::runtime_error("MapFile: invalid empty-map size " + std::to_string(width) + "x" +
                             std::to_string(height) + " (both dimensions must be > 0)");
  }
  MapFile map;
  map.width = width;
  map.height = height;
  map.cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), MapCell{});
  return map;
}

MapCell& MapFile::at(int x, int y) {
  if (!inside(x, y)) {
    throw std::out_of_range("MapFile::at: (" + std::to_string(x) + "," + std::to_string(y) + ") is outside the map");
  }
  // inside has already bounded x and y, so the index stays below width * height.
  return cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

// Reuses the non-const bounds check; the reference is made const again on return.
const MapCell& MapFile::at(int x, int y) const { return const_cast<MapFile*>(this)->at(x, y); }

void MapFile::setCell(int x, int y, int ground, int passability, int object) {
  if (!inside(x, y)) return;
  MapCell& cell = cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  cell.ground = ground;
  cell.passability = passability;
  cell.object = object;
  cell.walkable = passability == 0;
}

std::vector<std::uint8_t> MapFile::serialize() const {
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderSize + cells.size() * kCellSize);
  // Values are written as their low 16 bits only, e.g. 70000 is stored as 4464.
  appendU16BE(out, width);
  appendU16BE(out, height);
  for (const MapCell& cell : cells) {
    appendU16BE(out, cell.ground);
    appendU16BE(out, cell.passability);
    appendU16BE(out, cell.object);
  }
  return out;
}

}  // namespace tavrin
