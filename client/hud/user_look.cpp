/*
 * Layout data and pure helpers for the user look page. They cover the art frames it loads, the
 * stat field and equipment slot positions, and the mapping of art coordinates onto the scaled
 * canvas. They also turn status records into coloured text fields, colour and wrap the legend and
 * description lines, and size scroll thumbs. The last few functions reset parts of UserLookState
 * when the player leaves another user's look, when the legend must be wrapped again, or when the
 * tab strip is clicked.
 */
#include "client/hud/user_look.h"

#include <algorithm>
#include <cmath>

#include "client/net/session_queries.h"
#include "client/render/text_fitting.h"
#include "client/render/text_layout.h"
#include "client/windows/text_boxes.h"

namespace tavrin::core {

// Each row pairs a UserLookArt member with a texture key, a source file, a frame index within it
// and a palette name.
const UserLookArtFrame kUserLookArtTable[kUserLookArtFrames] = {
    {&UserLookArt::equip, "userlook_equip", "userlook.epf", 1, ""},
    {&UserLookArt::stats, "userlook_stats", "userlook.epf", 2, ""},
    {&UserLookArt::legend, "userlook_legend", "userlook.epf", 3, ""},
    {&UserLookArt::target, "userlook_target", "userlook.epf", 0, ""},
    {&UserLookArt::statbuts2, "statbuts_2", "statbuts.epf", 2, "button.pal"},
    {&UserLookArt::statbuts7, "statbuts_7", "statbuts.epf", 7, "button.pal"},
    {&UserLookArt::statbuts3, "statbuts_3", "statbuts.epf", 3, "button.pal"},
    {&UserLookArt::statbuts8, "statbuts_8", "statbuts.epf", 8, "button.pal"},
    {&UserLookArt::statbuts4, "statbuts_4", "statbuts.epf", 4, "button.pal"},
    {&UserLookArt::invenbut5, "invenbut_5", "invenbut.epf", 5, "invenbut.pal"},
    {&UserLookArt::invenbut12, "invenbut_12", "invenbut.epf", 12, "invenbut.pal"},
    {&UserLookArt::invenbut6, "invenbut_6", "invenbut.epf", 6, "invenbut.pal"},
    {&UserLookArt::invenbut13, "invenbut_13", "invenbut.epf", 13, "invenbut.pal"},
    {&UserLookArt::invenbut4, "invenbut_4", "invenbut.epf", 4, "invenbut.pal"},
    {&UserLookArt::invenbut11, "invenbut_11", "invenbut.epf", 11, "invenbut.pal"},
};

// The table is indexed by the field ids that buildStatFields uses, 0..13.
const StatFieldLayout kStatFieldLayout[14] = {
    {48, 172, 10, 1},  {48, 172, 29, 1},  {50, 86, 69, 0},   {93, 172, 69, 1},  {64, 170, 88, 0},
    {28, 52, 118, 2},  {85, 109, 118, 2}, {142, 166, 118, 2}, {60, 108, 137, 2}, {40, 78, 156, 2},
    {120, 166, 156, 2}, {70, 166, 176, 2}, {70, 166, 196, 2}, {70, 166, 215, 2},
};

namespace {

// The x of each of the three equipment columns and the y of each of the five rows, in unscaled art
// coordinates. Every slot rectangle is 52 by 51.
constexpr int kEquipColumnX[3] = {10, 66, 123};
constexpr int kEquipRowY[5] = {12, 65, 117, 169, 221};

constexpr Color kLegendColours[15] = {
    rgba(23, 19, 164),  rgba(24, 170, 11),  rgba(23, 170, 163), rgba(174, 19, 11),  rgba(174, 19, 162),
    rgba(174, 93, 11),  rgba(168, 170, 163), rgba(95, 94, 83),  rgba(95, 93, 234),  rgba(24, 20, 16),
    rgba(24, 20, 16),   rgba(243, 115, 90), rgba(243, 115, 207), rgba(243, 245, 90), rgba(246, 245, 234),
};

}  // namespace

SDL_Rect equipSlotArtRect(int index) {
  // The clamp maps an index below 0 to the first slot and an index past the end to the last slot.
  const EquipSlot& s = kEquipSlots[std::clamp(index, 0, kEquipSlotCount - 1)];
  return SDL_Rect{kEquipColumnX[s.column], kEquipRowY[s.row], 52, 51};
}

// The left and right edges are rounded separately and the width is taken from their difference, so
// neighbouring rectangles meet without gaps or overlaps. The width and height are at least 1.
// Example: with sx 1.5, x 1 and w 1, left is lround(1.5) = 2, the right edge is 3, and the width
// is 1.
SDL_Rect scaledArtRect(int x0, int y0, double sx, double sy, int x, int y, int w, int h) {
  const long left = std::lround(x * sx);
  const long top = std::lround(y * sy);
  return SDL_Rect{x0 + static_cast<int>(left), y0 + static_cast<int>(top),
                  std::max(1, static_cast<int>(std::lround((x + w) * sx) - left)),
                  std::max(1, static_cast<int>(std::lround((y + h) * sy) - top))};
}

SDL_Rect userLookArtRect(int x, int y, int w, int h) {
  return scaledArtRect(kUserLookX, kUserLookY, kUserLookSx, kUserLookSy, x, y, w, h);
}

// Only totems 0..3 have a name. Any other value gives an empty name and, from totemColour, a dark
// grey.
std::string totemName(int totem) {
  switch (totem) {
    case 0: return "Ju jak";
    case 1: return "Baek ho";
    case 2: return "Hyun moo";
    case 3: return "Chung ryong";
    default: return "";
  }
}

Color totemColour(int totem) {
  switch (totem) {
    case 0: return rgba(198, 56, 40);
    case 1: return rgba(235, 235, 235);
    case 2: return rgba(52, 52, 64);
    case 3: return rgba(66, 106, 230);
    default: return rgba(40, 40, 40);
  }
}

// Fields come only from sources marked valid, so either half can be missing. The ids give the
// layout rows in kStatFieldLayout. The order in which fields are pushed does not matter.
std::vector<StatField> buildStatFields(const net::StatusPage& page, bool pageValid, const net::StatusValues& values,
                                       bool valuesValid) {
  const Color light = rgba(224, 224, 230);
  const Color number = rgba(232, 192, 120);
  const Color stat = rgba(72, 84, 220);
  const auto thousands = [](int v) { return formatThousandsSpace(static_cast<std::uint32_t>(v)); };
  std::vector<StatField> fields;
  if (pageValid) {
    std::string partner = page.partnerLine;
    static const std::string kPartner = "Partner: ";
    // The "Partner: " prefix is stripped only when the line starts with it exactly. Any other
    // partner line is shown whole.
    if (partner.size() >= kPartner.size() && partner.compare(0, kPartner.size(), kPartner) == 0) {
      partner.erase(0, kPartner.size());
    }
    fields.push_back({0, page.line1, light});
    fields.push_back({1, page.line2, light});
    fields.push_back({4, partner, light});
    fields.push_back({8, std::to_string(page.number1), number});
    fields.push_back({9, std::to_string(page.number2), number});
    fields.push_back({10, std::to_string(page.number3), number});
    fields.push_back({11, formatThousandsSpace(page.number4), rgba(46, 158, 54)});
  }
  if (valuesValid) {
    fields.push_back({2, net::nationName(values.nation), rgba(244, 210, 80)});
    fields.push_back({3, totemName(values.totem), totemColour(values.totem)});
    fields.push_back({5, std::to_string(values.might), stat});
    fields.push_back({6, std::to_string(values.grace), stat});
    fields.push_back({7, std::to_string(values.will), stat});
    fields.push_back({12, thousands(values.maxVita), number});
    fields.push_back({13, thousands(values.maxMana), number});
  }
  return fields;
}

Color legendColour(int colour) {
  // Colours 1..15 index the table directly, and higher values wrap around. For example, 16 gives
  // entry 0 again through (16-1) % 15. Zero and negative values give the dark default.
  if (colour <= 0) return rgba(24, 20, 16);
  return kLegendColours[(colour - 1) % 15];
}

int legendBandCount(int y0, double sy, bool expanded) {
  if (!expanded) return 19;
  // sy is floored at 0.05 to avoid dividing by zero. The estimate is clamped to 19..128 and then
  // lowered until the scaled bottom is no further down than 604. Example: y0 100 and sy 1 give
  // (504-59)/12 = 37, and 100 + 503 = 603 fits, so the count is 37.
  const int k = (static_cast<int>((604 - y0) / std::max(sy, 0.05)) - 59) / 12;
  int n = std::clamp(k, 19, 128);
  while (n > 19 && y0 + std::lround((12 * n + 59) * sy) > 604) --n;
  return n;
}

std::vector<LegendLine> wrapLegendEntries(const std::vector<net::LegendEntry>& entries, int widthFirst,
                                          int widthRest, const WrapFunction& wrap) {
  std::vector<LegendLine> lines;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const int index = static_cast<int>(i);
    const std::string& text = entries[i].text;
    // An empty entry still yields one first line, so every entry index appears in the output.
    if (text.empty()) {
      lines.push_back({index, true, ""});
      continue;
    }
    std::string rest = text;
    bool first = true;
    for (int count = 0; count < kLegendMaxLinesPerEntry && !rest.empty(); ++count) {
      const std::vector<std::string> pieces = wrap(rest, first ? widthFirst : widthRest);
      // When the wrapper returns nothing or an empty first piece, the whole rest becomes the line.
      // Each pass therefore makes progress, and the line-size check ends the loop. Any text beyond
      // kLegendMaxLinesPerEntry lines is dropped.
      const std::string line = pieces.empty() || pieces[0].empty() ? rest : pieces[0];
      lines.push_back({index, first, line});
      if (line.size() >= rest.size()) break;
      rest.erase(0, line.size());
      const std::size_t start = rest.find_first_not_of(' ');
      // Leading spaces are cut from each continuation line. A rest made only of spaces becomes
      // empty and ends the entry.
      rest.erase(0, start == std::string::npos ? rest.size() : start);
      first = false;
    }
  }
  return lines;
}

// Nothing is evicted until the cache passes its limit. Then every key outside [scroll - 2·visible,
// scroll + 3·visible] is dropped; for example, scroll 40 with 10 rows keeps 20..70. The bounds are
// computed in long. The entries kept may still number more than the limit.
void evictLegendTextures(std::unordered_map<int, LegendLineTexture>& cache, int scroll, int visibleRows) {
  if (cache.size() <= kLegendTextureCacheLimit) return;
  const long low = static_cast<long>(scroll) - 2L * visibleRows;
  const long high = static_cast<long>(scroll) + 3L * visibleRows;
  for (auto it = cache.begin(); it != cache.end();) {
    if (it->first < low || it->first > high) {
      it = cache.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<std::string> wrapDescription(const std::string& description, int width, int continuationWidth,
                                         const WrapFunction& wrap, bool haveFont) {
  std::vector<std::string> lines;
  // Each non-empty paragraph is handled on its own. Without a font, a paragraph passes through
  // unwrapped as one line.
  for (const std::string& paragraph : splitNonEmptyLines(description)) {
    if (!haveFont) {
      lines.push_back(paragraph);
      continue;
    }
    const std::vector<std::string> pieces = wrap(paragraph, width);
    if (pieces.empty()) {
      lines.emplace_back();
      continue;
    }
    lines.push_back(pieces[0]);
    if (pieces.size() < 2) continue;
    // The pieces after the first are joined with single spaces and wrapped again at the
    // continuation width, because that width can differ from the first line's. Each resulting line
    // is indented by two spaces.
    std::string rest;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      if (i > 1) rest += ' ';
      rest += pieces[i];
    }
    for (const std::string& piece : wrap(rest, continuationWidth)) lines.push_back("  " + piece);
  }
  return lines;
}

// Example: track 100, visible 13 and total 52 give 13·100/52 = 25, which is then held between
// minimum and the track height. When everything fits, the thumb fills the track.
int scrollThumbHeight(int trackHeight, int visible, int total, int minimum) {
  if (total <= visible) return trackHeight;
  const int t = visible * trackHeight / std::max(1, total);
  if (t > trackHeight) return trackHeight;
  if (t < minimum) return minimum;
  return t;
}

Appearance profileAppearance(const net::UserProfile& p) {
  Appearance a;
  // Only a profile gender of 1 maps to 0; every other value maps to 1. The remaining fields are
  // copied one to one.
  a.gender = p.gender == 1 ? 0 : 1;
  a.face = p.face;
  a.hair = p.hair;
  a.hairDye = p.hairDye;
  a.faceDye = p.faceDye;
  a.skinTone = p.skinTone;
  a.bodyCode = p.bodyCode;
  a.bodyDye = p.bodyDye;
  a.weaponCode = p.weapon;
  a.weaponDye = p.weaponDye;
  a.shield = p.shield;
  a.shieldDye = p.shieldDye;
  a.helmet = p.helmet;
  a.helmetDye = p.helmetDye;
  a.faceDec = p.faceDeco;
  a.faceDecDye = p.faceDecoDye;
  a.hairDec = p.hairDeco;
  a.hairDecDye = p.hairDecoDye;
  a.faceDec2 = p.faceDeco2;
  a.faceDec2Dye = p.faceDeco2Dye;
  a.mantle = p.mantle;
  a.mantleDye = p.mantleDye;
  a.neck = p.neck;
  a.neckDye = p.neckDye;
  a.shoes = p.shoes;
  a.shoesDye = p.shoesDye;
  return a;
}

void leaveOtherLook(UserLookState& look) {
  look.lookingAtOtherUser = false;
  look.otherDescDragging = false;
  look.otherLookPage = 0;
}

void forgetLegendLines(UserLookState& look) {
  look.legendLines.clear();
  look.legendLineTextures.clear();
  // The wrap key and widths are set to sentinels (all ones, -1). The track and thumb rectangles
  // are zeroed and any thumb drag ends with them.
  look.legendWrapKey = ~std::uint64_t{0};
  look.legendWrapWidthFirst = -1;
  look.legendWrapWidthRest = -1;
  look.legendTrackRect = SDL_Rect{0, 0, 0, 0};
  look.legendThumbRect = SDL_Rect{0, 0, 0, 0};
  look.legendThumbDragging = false;
}

// The return value is the tab to open, or -1 to close. Row 4 leaves the tab unchanged. Clicking
// row 0 while viewing another user always returns to the player's own first page with the legend
// scrolled to the end. Otherwise, clicking the open row closes it. Example: tab 2 with row 2 gives
// -1, and tab 2 with row 1 gives 1.
int tabStripRowClick(int row, int tab, UserLookState& look) {
  if (row == 4) return tab;
  if (row == 0 && look.lookingAtOtherUser) {
    leaveOtherLook(look);
    look.userLookPage = 0;
    look.legendScroll = kLegendScrollToEnd;
    return 0;
  }
  if (row == 0 && tab != 0) {
    look.userLookPage = 0;
    look.legendScroll = kLegendScrollToEnd;
  }
  return row == tab ? -1 : row;
}

SDL_Rect helmetToggleRect(const UserLookState& look) {
  const SDL_Rect& helmet = look.equipSlotRects[1];
  // The toggle box is derived from equipSlotRects[1]. While that rectangle is empty, the result is
  // an empty rectangle as well.
  if (helmet.w <= 0 || helmet.h <= 0) return SDL_Rect{0, 0, 0, 0};
  return closeBoxRect(helmet);
}

}  // namespace tavrin::core
