/*
 * Draws text in a built-in 5 x 7 bitmap font of capitals, digits absent, onto a PixelCanvas.
 * Characters are upper-cased and looked up in a fixed table, and each ink cell is painted two
 * columns wide at the requested scale. pixelTextWidth gives the span that draw covers, which
 * pixelTextCentred uses to place the text, and pixelText paints an optional shadow copy before the
 * ink so the ink lands on top.
 */
#include "tests/support/demo/demo_pixel_font.h"

#include <cctype>

namespace tavrin::test::demo {
namespace {

// One character: seven row strings of exactly five cells each, top row first.
struct Glyph {
  char c;
  const char* rows[7];
};

// Each row five columns; '#' is ink.
constexpr Glyph kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'<', {"...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#."}},
    {'>', {".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
    {':', {".....", "..#..", ".....", ".....", ".....", "..#..", "....."}},
};

// Linear search after upper-casing, so 'a' finds 'A'; any character not in the table, space
// included, returns nullptr.
const Glyph* glyphOf(char c) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Glyph& g : kGlyphs) {
    if (g.c == upper) return &g;
  }
  return nullptr;
}

// Glyphs are five columns, drawn six wide (each ink pixel also one to the
// right), and one column apart.
constexpr int kAdvance = 7;

// The top-left of glyph cell (col, row) is at (x + col * scale, y + row * scale); each cell covers
// a 2 x 1 block of scale-sized pixels.
void draw(PixelCanvas& c, const std::string& text, int x, int y, int scale, int ink) {
  for (const char ch : text) {
    if (const Glyph* g = glyphOf(ch)) {
      for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 5; ++col) {
          if (g->rows[row][col] != '#') continue;
          // The end corners are exclusive, so the block spans columns col and col + 1, which makes
          // a glyph six columns wide with its last ink reaching column 5.
          c.fillRect(x + col * scale, y + row * scale, x + (col + 2) * scale, y + (row + 1) * scale, ink);
        }
      }
    }
    // Advancing even when no glyph was found keeps unknown characters as blank gaps of the same
    // width.
    x += kAdvance * scale;
  }
}

}  // namespace

// Empty text is 0 wide rather than the -scale the formula would give.
int pixelTextWidth(const std::string& text, int scale) {
  if (text.empty()) return 0;
  // Each glyph takes 7 columns including its one-column gap, and the trailing gap is dropped: "AB"
  // at scale 2 is (2 * 7 - 1) * 2 = 26 pixels.
  return (static_cast<int>(text.size()) * kAdvance - 1) * scale;
}

void pixelText(PixelCanvas& c, const std::string& text, int x, int y, int scale, int ink, int shadow) {
  // Any negative shadow index means no shadow; the offset is one font pixel, so scale screen
  // pixels.
  if (shadow >= 0) draw(c, text, x + scale, y + scale, scale, shadow);
  draw(c, text, x, y, scale, ink);
}

void pixelTextCentred(PixelCanvas& c, const std::string& text, int cx, int y, int scale, int ink, int shadow) {
  // Halving rounds toward zero: "AB" at scale 2 centred on 50 starts at 50 - 13 = 37.
  pixelText(c, text, cx - pixelTextWidth(text, scale) / 2, y, scale, ink, shadow);
}

}  // namespace tavrin::test::demo
