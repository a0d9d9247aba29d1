// The boards' and the mailbox's pages (declared in demo_window_art.h): a
// notice board of dark wood, its panels dark so that the windows' white
// and gold text reads on them.
#include <algorithm>
#include <span>
#include <string>
#include <utility>

#include "client/windows/board_windows.h"
#include "tests/support/demo/demo_pixel_font.h"
#include "tests/support/demo/demo_window_art.h"
#include "tests/support/demo/demo_window_kit.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test::demo {
namespace {

using namespace plate;

constexpr int kW = 440;
constexpr int kH = 407;

// Paper notes pinned to the header's right end.
void pinnedNotes(PixelCanvas& c) {
  const int xs[3] = {352, 374, 396};
  for (int k = 0; k < 3; ++k) {
    const int x = xs[k];
    const int y = 14 + (k % 2) * 3;
    parchment(c, x, y, 18, 22, 5.0, 60 + k);
    for (int line = y + 8; line < y + 20; line += 4) c.fillRect(x + 3, line, x + 15, line + 1, kParchment + 2);
    c.fillEllipse(x + 9, y + 2, 2, 2, [](int, int) { return kWax; });
  }
}

PixelCanvas boardBase(const std::string& title, int seed) {
  PixelCanvas c(kW, kH);
  woodFrame(c, 8, true, seed);
  wood(c, 12, 10, 416, 34, 2.6, seed);
  raisedEdge(c, 12, 10, 416, 34, kWood + 5, kOutline);
  goldRule(c, 16, 40, 408);
  if (!title.empty()) pixelText(c, title, 22, 20, 2, kGoldLight, kOutline);
  pinnedNotes(c);
  return c;
}

// A ledge of wood under buttons whose left edges are `xs`, from `lip` rows
// above the first row's top (`top`; negative: below it) down past the
// buttons of the last row (`bottom`). The status line over the buttons
// stays on the dark panel.
void buttonLedge(PixelCanvas& c, std::span<const int> xs, int top, int bottom, int lip, int seed) {
  const auto [first, last] = std::minmax_element(xs.begin(), xs.end());
  const int left = *first - 10;
  const int right = *last + core::kBoardButtonW + 10;
  ledge(c, left, top - lip, right - left, bottom + core::kBoardButtonH + 2 - (top - lip), seed);
}

// The boards' buttons: one row, well under the status line's lettering.
void boardLedge(PixelCanvas& c, std::span<const int> xs, int seed) {
  buttonLedge(c, xs, core::kBoardButtonY, core::kBoardButtonY, 2, seed);
}

// A row of captions and dark wells: the board's title line.
void titleLine(PixelCanvas& c) {
  caption(c, "BOARD", 22, 59, true);
  well(c, 94, 52, 242, 21, true, 70);
}

// The list pages: a dark well and its scroll groove.
void listWell(PixelCanvas& c, int y, int h, int grooveX) {
  well(c, 16, y, 385, h, true, 71);
  groove(c, grooveX, y, 17, h);
}

PixelCanvas boardList() {
  PixelCanvas c = boardBase("BULLETIN BOARDS", 21);
  listWell(c, 48, 305, 411);
  boardLedge(c, core::kBoardListButtonX, 21);
  return c;
}

PixelCanvas postList() {
  PixelCanvas c = boardBase("BULLETIN BOARD", 22);
  titleLine(c);
  listWell(c, 75, 279, 411);
  boardLedge(c, core::kBoardPostButtonX, 22);
  return c;
}

PixelCanvas readingPage() {
  PixelCanvas c = boardBase("BULLETIN BOARD", 23);
  titleLine(c);
  caption(c, "FROM", 22, 87, true);
  well(c, 94, 79, 162, 21, true, 72);
  caption(c, "DATE", 262, 87, true);
  well(c, 290, 79, 106, 21, true, 73);
  caption(c, "SUBJECT", 22, 113, true);
  well(c, 94, 105, 302, 21, true, 74);
  well(c, 16, 132, 392, 204, true, 75);
  groove(c, 411, 132, 17, 204);
  boardLedge(c, core::kBoardPostButtonX, 23);
  return c;
}

PixelCanvas writingPage() {
  PixelCanvas c = boardBase("NEW POST", 24);
  titleLine(c);
  caption(c, "SUBJECT", 22, 87, true);
  well(c, 94, 79, 302, 22, true, 76);
  well(c, 18, 105, 381, 248, true, 77);
  boardLedge(c, core::kBoardWriteButtonX, 24);
  return c;
}

// The mailbox: the same board with an envelope on its header.
void envelope(PixelCanvas& c, int x, int y) {
  c.fillRect(x, y, x + 26, y + 17, kCream);
  c.fillRect(x, y, x + 26, y + 1, kInk);
  c.fillRect(x, y + 16, x + 26, y + 17, kInk);
  c.fillRect(x, y, x + 1, y + 17, kInk);
  c.fillRect(x + 25, y, x + 26, y + 17, kInk);
  c.line(x, y, x + 13, y + 9, kInk);
  c.line(x + 25, y, x + 13, y + 9, kInk);
  c.fillEllipse(x + 13.5, y + 9.5, 2.5, 2.5, [](int, int) { return kWax; });
}

// The mailbox's VIEW .. UP row stands a few rows under the status line's
// lettering: the ledge begins a row below the row's top there, so the line
// keeps its air on the dark panel. CLOSE waits under them.
void mailLedge(PixelCanvas& c, int seed) {
  const SDL_Point* buttons = core::kMailActionOffsets;
  const int xs[6] = {buttons[0].x, buttons[1].x, buttons[2].x, buttons[3].x, buttons[4].x, buttons[5].x};
  buttonLedge(c, xs, buttons[0].y, buttons[5].y, -1, seed);
}

PixelCanvas mailBase(int seed) {
  PixelCanvas c(kW, kH);
  woodFrame(c, 8, true, seed);
  titleBand(c, 12, 9, 416, 36, "MAILBOX", seed);
  envelope(c, 26, 18);
  envelope(c, 388, 18);
  return c;
}

PixelCanvas letterList() {
  PixelCanvas c = mailBase(31);
  // The letters (18, 50, 381, 284: 20 rows to y 330), the well ending above
  // the status line, which stands on the panel.
  well(c, 16, 48, 385, 285, true, 80);
  groove(c, 401, 48, 17, 285);  // the scrollbar at x 403
  mailLedge(c, 31);
  return c;
}

PixelCanvas letterPage() {
  PixelCanvas c = mailBase(32);
  caption(c, "FROM", 22, 59, true);
  well(c, 88, 51, 162, 21, true, 81);
  caption(c, "DATE", 262, 59, true);
  well(c, 298, 51, 100, 21, true, 82);
  caption(c, "SUBJECT", 22, 86, true);
  well(c, 88, 78, 310, 21, true, 83);
  well(c, 18, 103, 381, 229, true, 84);  // ending above the status line
  groove(c, 401, 103, 17, 229);
  mailLedge(c, 32);
  return c;
}

PixelCanvas writingLetter() {
  PixelCanvas c = mailBase(33);
  caption(c, "TO", 22, 58, true);
  well(c, 86, 50, 312, 23, true, 85);
  caption(c, "SUBJECT", 22, 85, true);
  well(c, 86, 77, 312, 23, true, 86);
  well(c, 18, 103, 381, 231, true, 87);
  const int send = core::kMailActionOffsets[6].y;  // SEND and CANCEL
  const int xs[2] = {core::kMailActionOffsets[6].x, core::kMailActionOffsets[7].x};
  buttonLedge(c, xs, send, send, 2, 33);
  return c;
}

}  // namespace

std::vector<DatFileEntry> demoBoardArtEntries() {
  const std::vector<std::uint8_t> palette = makePaletteFile(platePalette());
  const std::pair<const char*, PixelCanvas> pages[] = {
      {"DLGBBS01", boardList()},  {"DLGBBS02", postList()},   {"DLGBBS03", readingPage()},
      {"DLGBBS04", writingPage()}, {"DLGBBS05", letterList()}, {"DLGBBS06", letterPage()},
      {"DLGBBS07", writingLetter()},
  };
  std::vector<DatFileEntry> entries;
  for (const auto& [stem, page] : pages) {
    entries.push_back({std::string(stem) + ".epf", makeEpfSprite({toFrame(page)})});
    entries.push_back({std::string(stem) + ".pal", palette});
  }
  return entries;
}

}  // namespace tavrin::test::demo
