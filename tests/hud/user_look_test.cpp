// The arithmetic of the user look pages: art rectangles on the canvas, the
// stats page's texts, the legend's colours, bands, wrap and texture cache,
// another player's description and look, and the helmet toggle's square.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "client/hud/user_look.h"
#include "client/render/draw_geometry.h"
#include "client/windows/text_boxes.h"

namespace tavrin::core {
namespace {

// Tests the pure arithmetic behind the user look pages by calling each helper directly and
// comparing against hand-computed numbers: canvas rectangles scaled from art coordinates, the
// equipment slot table, stat field texts, legend colours, band counts, wrapping and texture
// eviction, description wrapping, scroll thumbs and profile appearance. Rectangles are compared as
// "x,y,w,h" strings through str, so a failure prints all four numbers at once. Wrapping helpers
// take a wrap function; byCharacters wraps by character count, so widths in those tests are counts
// of characters, not pixels.
std::string str(const SDL_Rect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," + std::to_string(r.h);
}

// The expected rectangles follow from scaling each edge separately and rounding it, with the width
// or height taken as the difference of the rounded edges. For example, for y = 12 and h = 51: 12 *
// 269 / 287 = 11.25 gives 11 and 75 + 11 = 86, and 63 * 269 / 287 = 59.05 gives 59, so the height
// is 59 - 11 = 48.
TEST(UserLookGeometry, ArtRectanglesRoundHalvesAwayFromZeroAndKeepNeighboursTouching) {
  struct Case {
    SDL_Rect art;
    SDL_Rect canvas;
  };
  // 192 -> 207 across, 287 -> 269 down.
  const Case cases[] = {
      {{0, 0, 192, 287}, {1068, 75, 207, 269}},
      // 10 * 1.078125 = 10.78 -> 11; 62 * 1.078125 = 66.84 -> 67.
      {{10, 12, 52, 51}, {1079, 86, 56, 48}},
      // 66 * 1.078125 = 71.156 -> 71; 8 * 1.078125 = 8.625 -> 9 wide.
      {{66, 12, 52, 51}, {1139, 86, 56, 48}},
      // 4 * sx = 4.3125 -> 4, 8 * sx = 8.625 -> 9; 16 * sy = 14.997 -> 15.
      {{4, 16, 4, 16}, {1072, 90, 5, 15}},
      // A half: 32 * sx = 34.5 -> 35, and 64 * sx = 69.
      {{32, 0, 32, 0}, {1103, 75, 34, 1}},
      // The arrows on the bottom edge.
      {{149, 266, 18, 18}, {1229, 324, 19, 17}},
      {{169, 266, 18, 18}, {1250, 324, 20, 17}},
      // A rectangle of no size still covers one pixel.
      {{0, 0, 0, 0}, {1068, 75, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(str(userLookArtRect(c.art.x, c.art.y, c.art.w, c.art.h)), str(c.canvas)) << str(c.art);
  }
  // Neighbouring slots share their edge: no gap and no overlap.
  for (int i = 0; i + 1 < kEquipSlotCount; ++i) {
    // Only consecutive table entries on the same row are compared. The check is that the scaled
    // right edge of one slot does not pass the scaled left edge of the next.
    if (kEquipSlots[i].row != kEquipSlots[i + 1].row) continue;
    const SDL_Rect a = equipSlotArtRect(i);
    const SDL_Rect next = equipSlotArtRect(i + 1);
    const SDL_Rect ca = userLookArtRect(a.x, a.y, a.w, a.h);
    const SDL_Rect cn = userLookArtRect(next.x, next.y, next.w, next.h);
    EXPECT_LE(ca.x + ca.w, cn.x) << i;
  }
}

TEST(UserLookGeometry, SlotTableCoversEveryEquipmentCodeOnceAtItsCell) {
  std::vector<int> codes;
  for (const EquipSlot& s : kEquipSlots) codes.push_back(s.code);
  std::sort(codes.begin(), codes.end());
  // Sorting and comparing against the full list checks that each of the 14 codes appears exactly
  // once and that no other code appears.
  EXPECT_EQ(codes, (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 13, 14, 16, 20, 21, 22, 23}));
  EXPECT_EQ(str(equipSlotArtRect(0)), "10,12,52,51");    // face accessory
  EXPECT_EQ(str(equipSlotArtRect(1)), "66,12,52,51");    // helmet
  EXPECT_EQ(str(equipSlotArtRect(5)), "123,65,52,51");   // shield
  EXPECT_EQ(str(equipSlotArtRect(13)), "66,221,52,51");  // boots
  EXPECT_EQ(kEquipSlots[7].code, 14);
  EXPECT_STREQ(kEquipSlots[7].name, "mantle");
}

// In each case e is the side of the square and f is its inset from the box's top and right edges.
// The expected square therefore sits at x = box.x + w - f - e and y = box.y + f.
TEST(UserLookGeometry, HelmetToggleIsTheSlotsCornerSquare) {
  const struct {
    SDL_Rect box;
    SDL_Rect square;
  } cases[] = {
      {{1139, 86, 56, 48}, {1139 + 56 - 2 - 14, 88, 14, 14}},  // e = 14, f = 2
      {{0, 0, 20, 20}, {20 - 1 - 7, 1, 7, 7}},                 // e = 5 -> 7, f = 1
      {{0, 0, 32, 32}, {32 - 1 - 8, 1, 8, 8}},                 // e = 8, f = 1
      {{10, 10, 28, 10}, {10 + 28 - 1 - 7, 11, 7, 7}},         // e = 7 stays 7
  };
  for (const auto& c : cases) EXPECT_EQ(str(closeBoxRect(c.box)), str(c.square)) << str(c.box);
}

// The page fields come first (ids 0, 1, 4 and 8 to 11), followed by the value fields. Numbers are
// grouped in threes with spaces, and maxVita -1 is printed as 4 294 967 295, the unsigned 32-bit
// reading of -1. Each of the two flags independently adds its group of seven fields.
TEST(StatFields, PageAndValuesGiveTheirFieldsInOrderWithTheirTexts) {
  net::StatusPage page;
  page.line1 = "Lakeside";
  page.line2 = "Apprentice";
  page.partnerLine = "Partner: Mira";
  page.number1 = -3;
  page.number2 = 12;
  page.number3 = 200;
  page.number4 = 1234567;
  net::StatusValues values;
  values.nation = 2;
  values.totem = 3;
  values.might = -4;
  values.grace = 11;
  values.will = 9;
  values.maxVita = -1;
  values.maxMana = 1500;

  std::vector<std::pair<int, std::string>> got;
  for (const StatField& f : buildStatFields(page, true, values, true)) got.emplace_back(f.fieldId, f.text);
  const std::vector<std::pair<int, std::string>> want = {
      {0, "Lakeside"}, {1, "Apprentice"}, {4, "Mira"},       {8, "-3"},         {9, "12"},
      {10, "200"},     {11, "1 234 567"}, {2, "Buya"},       {3, "Chung ryong"}, {5, "-4"},
      {6, "11"},       {7, "9"},          {12, "4 294 967 295"}, {13, "1 500"}};
  EXPECT_EQ(got, want);
  EXPECT_TRUE(buildStatFields(page, false, values, false).empty());
  EXPECT_EQ(buildStatFields(page, true, values, false).size(), 7u);
  EXPECT_EQ(buildStatFields(page, false, values, true).size(), 7u);
}

// The prefix is removed only when "Partner: " matches exactly, colon, space and case included. A
// bare "Partner: " therefore leaves an empty name.
TEST(StatFields, PartnerPrefixIsDroppedOnlyWhenWhole) {
  const struct {
    std::string partner;
    std::string shown;
  } cases[] = {
      {"Partner: Mira", "Mira"}, {"Partner: ", ""}, {"Partner:Mira", "Partner:Mira"},
      {"Partner", "Partner"},    {"", ""},          {"partner: Mira", "partner: Mira"},
  };
  for (const auto& c : cases) {
    net::StatusPage page;
    page.partnerLine = c.partner;
    std::string shown = "<none>";
    for (const StatField& f : buildStatFields(page, true, {}, false)) {
      if (f.fieldId == 4) shown = f.text;
    }
    EXPECT_EQ(shown, c.shown) << c.partner;
  }
}

TEST(StatFields, TotemsNameFourAndColourTheRestDark) {
  EXPECT_EQ(totemName(0), "Ju jak");
  EXPECT_EQ(totemName(1), "Baek ho");
  EXPECT_EQ(totemName(2), "Hyun moo");
  EXPECT_EQ(totemName(3), "Chung ryong");
  EXPECT_EQ(totemColour(3), rgba(66, 106, 230));
  // Totems outside 0 to 3 get an empty name and the dark grey fallback colour.
  for (int totem : {-1, 4, 100}) {
    EXPECT_EQ(totemName(totem), "") << totem;
    EXPECT_EQ(totemColour(totem), rgba(40, 40, 40)) << totem;
  }
}

TEST(Legend, ColoursWrapEveryFifteenAndDefaultAtZeroOrBelow) {
  EXPECT_EQ(legendColour(0), rgba(24, 20, 16));
  EXPECT_EQ(legendColour(-7), rgba(24, 20, 16));
  EXPECT_EQ(legendColour(1), rgba(23, 19, 164));
  EXPECT_EQ(legendColour(16), rgba(23, 19, 164));
  EXPECT_EQ(legendColour(15), rgba(246, 245, 234));
  EXPECT_EQ(legendColour(12), rgba(243, 115, 90));
  // The colours repeat with period 15: 16 gives the same colour as 1, and 255 - 240 = 15 gives the
  // same colour as 15.
  EXPECT_EQ(legendColour(255), legendColour(255 - 15 * 16));
}

TEST(Legend, ExpandedPanelTakesTheMostBandsThatEndAboveTheLimit) {
  // The collapsed panel always has 19 bands. For the expanded panel, n is the largest count whose
  // bottom edge 75 + round((12n + 59) * sy) stays at or below 604.
  EXPECT_EQ(legendBandCount(75, kUserLookSy, false), 19);
  const int n = legendBandCount(75, kUserLookSy, true);
  EXPECT_LE(75 + std::lround((12 * n + 59) * kUserLookSy), 604);
  EXPECT_GT(75 + std::lround((12 * (n + 1) + 59) * kUserLookSy), 604);
  // A panel already near the bottom keeps its 19 bands; a tiny scale stops at 128.
  EXPECT_EQ(legendBandCount(600, kUserLookSy, true), 19);
  EXPECT_EQ(legendBandCount(0, 0.01, true), 128);
}

// Breaks at spaces so that no piece is longer than `width` characters.
std::vector<std::string> byCharacters(const std::string& text, int width) {
  std::vector<std::string> out;
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(i, end - i);
    // A word starts a new line only when the current line is not empty. A word longer than the
    // width therefore stays whole on a line of its own.
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      out.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    // Skipping past the space means consecutive spaces yield empty words.
    i = end + 1;
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

TEST(Legend, EntriesWrapNarrowerFirstAndStopAtEightLines) {
  const std::vector<net::LegendEntry> entries = {
      {1, 0, "one two three four"},
      {2, 0, ""},
      {3, 0, "aa bb cc dd ee ff gg hh ii jj kk ll"},
  };
  // The first line of each entry is wrapped at 7 and its continuations at 9. For example, "three
  // four" is 10 characters, more than 9, so it splits. entryIndex is the entry's position in the
  // vector, not its first field: the ids 1 to 3 become indexes 0 to 2.
  const std::vector<LegendLine> lines = wrapLegendEntries(entries, 7, 9, byCharacters);
  std::vector<std::string> texts;
  for (const LegendLine& l : lines) texts.push_back(std::to_string(l.entryIndex) + (l.firstLine ? "*" : " ") + l.text);
  const std::vector<std::string> want = {"0*one two", "0 three", "0 four", "1*",      "2*aa bb",  "2 cc dd ee",
                                         "2 ff gg hh", "2 ii jj kk", "2 ll"};
  EXPECT_EQ(texts, want);

  // Twelve lines' worth: only the first eight are kept.
  std::string longText;
  // These are twelve five-letter words, each filling a whole line of width 5, so the cap at eight
  // lines keeps word0 through word7.
  for (int i = 0; i < 12; ++i) longText += (i ? " " : "") + std::string("word") + std::to_string(i % 10);
  const std::vector<LegendLine> cut = wrapLegendEntries({{0, 0, longText}}, 5, 5, byCharacters);
  ASSERT_EQ(cut.size(), 8u);
  EXPECT_EQ(cut[7].text, "word7");
  // Without a font (no pieces) every entry is one line.
  const auto none = [](const std::string&, int) { return std::vector<std::string>{}; };
  const std::vector<LegendLine> whole = wrapLegendEntries(entries, 7, 9, none);
  ASSERT_EQ(whole.size(), 3u);
  EXPECT_EQ(whole[2].text, entries[2].text);
}

TEST(Legend, TextureCacheDropsOnlyFarLinesOnceOverItsLimit) {
  std::unordered_map<int, LegendLineTexture> cache;
  // operator[] default-constructs 512 entries, which is exactly the limit.
  for (int i = 0; i < 512; ++i) cache[i];
  evictLegendTextures(cache, 300, 10);
  EXPECT_EQ(cache.size(), 512u);  // not over the limit yet
  cache[512];
  // With 300 and 10, the kept window runs from 300 - 2 * 10 to 300 + 3 * 10, which is 51 keys.
  evictLegendTextures(cache, 300, 10);
  // Kept: 300 - 20 .. 300 + 30.
  EXPECT_EQ(cache.size(), 51u);
  EXPECT_TRUE(cache.count(280));
  EXPECT_TRUE(cache.count(330));
  EXPECT_FALSE(cache.count(279));
  EXPECT_FALSE(cache.count(331));
}

TEST(Description, ContinuationLinesAreIndentedAndWrappedNarrower) {
  // Paragraph one wraps at 10, its rest at 8 with two spaces in front.
  const std::vector<std::string> lines =
      wrapDescription("alpha beta gamma delta epsilon\n\n\nshort", 10, 8, byCharacters, true);
  const std::vector<std::string> want = {"alpha beta", "  gamma", "  delta", "  epsilon", "short"};
  EXPECT_EQ(lines, want);
  // Only empty lines: nothing to show.
  EXPECT_TRUE(wrapDescription("\n\r\n", 10, 8, byCharacters, true).empty());
  // No font: paragraphs unchanged.
  EXPECT_EQ(wrapDescription("a b c d e f\nx", 1, 1, byCharacters, false),
            (std::vector<std::string>{"a b c d e f", "x"}));
}

TEST(Description, ThumbFillsTheTrackWhenEverythingFitsAndKeepsItsMinimum) {
  EXPECT_EQ(scrollThumbHeight(49, 5, 5, 15), 49);
  EXPECT_EQ(scrollThumbHeight(49, 5, 0, 15), 49);
  // The thumb is visible * track / total in integer arithmetic, floored at the minimum. Here 245 /
  // 12 = 20, and 245 / 40 = 6, which is raised to 15.
  EXPECT_EQ(scrollThumbHeight(49, 5, 12, 15), 20);  // 5 * 49 / 12
  EXPECT_EQ(scrollThumbHeight(49, 5, 40, 15), 15);  // 6 is below the minimum
}

TEST(ProfileLook, ValuesGoToTheirFieldsAndGenderOneIsTheMaleFigure) {
  net::UserProfile p;
  p.gender = 1;
  p.face = 3;
  p.hair = 4;
  p.bodyCode = 10002;
  p.weapon = 7;
  p.helmet = -1;
  p.mantle = 22;
  p.shoesDye = 27;
  // Every field is copied except gender, which is remapped: 1 becomes 0, and any other value
  // becomes 1.
  Appearance a = profileAppearance(p);
  EXPECT_EQ(a.gender, 0);
  EXPECT_EQ(a.face, 3);
  EXPECT_EQ(a.hair, 4);
  EXPECT_EQ(a.bodyCode, 10002);
  EXPECT_EQ(a.weaponCode, 7);
  EXPECT_EQ(a.helmet, -1);
  EXPECT_EQ(a.mantle, 22);
  EXPECT_EQ(a.shoesDye, 27);
  for (int g : {0, 2, 255}) {
    p.gender = g;
    EXPECT_EQ(profileAppearance(p).gender, 1) << g;
  }
}

}  // namespace
}  // namespace tavrin::core
