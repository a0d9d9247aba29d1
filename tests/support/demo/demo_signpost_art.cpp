#include "tests/support/demo/demo_signpost_art.h"

#include <cstdlib>

#include "tests/support/demo/demo_brush.h"
#include "tests/support/demo/pixel_canvas.h"

namespace tavrin::test::demo {

namespace {

// Entries of the signpost's palette (demo_monsters.h).
constexpr int kOutline = 1;
constexpr int kWood = 24;
constexpr int kGroundShadow = 80;

constexpr int T = kTileSize;

}  // namespace

EpfFrameSpec signpostPicture() {
  // Drawn in the cell's local coordinates, so the grain of the board falls
  // as it does on the map, then moved onto the feet.
  PixelCanvas cell(3 * T, 4 * T, T, 3 * T);
  const SignpostBoard& board = kSignpostBoard;
  cell.fillRect(22, board.y0 - 4, 26, kSignpostFeetY, kWood + 3);
  cell.fillRect(25, board.y0 - 4, 26, kSignpostFeetY, kWood + 1);
  cell.paint(board.x0, board.y0, board.x1, board.y1, [&](int x, int y) {
    // An arrow pointing right.
    const int tip = board.x1 - std::abs(y - (board.y0 + board.y1) / 2);
    if (x >= tip) return -1;
    if ((y - board.y0) % 5 == 4) return kWood + 2;
    return kWood + 5 + static_cast<int>(hash32(x / 7, (y - board.y0) / 5, 1700) % 2);
  });
  // Marks standing for letters.
  for (int x = 10; x < 36; x += 3) {
    if (hash32(x, 1701) % 4) cell.set(x, board.y0 + 6, kWood + 0);
    if (hash32(x, 1702) % 4) cell.set(x, board.y0 + 11, kWood + 0);
  }
  cell.outline(kOutline);
  cell.groundShadow(26, kSignpostFeetY + 1, 10, 3, kGroundShadow);

  PixelCanvas picture(4 * T, 4 * T, 2 * T, 3 * T);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  cell.drawnBounds(x0, y0, x1, y1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (cell.drawn(x, y)) picture.set(x - kSignpostFeetX, y - kSignpostFeetY, cell.at(x, y));
    }
  }
  return *trimmedPicture(picture);
}

}  // namespace tavrin::test::demo
