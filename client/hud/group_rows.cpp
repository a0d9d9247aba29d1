/*
 * Plain helpers for the group page, needing no window. Member rows are ordered with highlighted
 * members first, and each member gets a name colour. A blue gauge frame can be turned red pixel by
 * pixel through a fixed shade table. The rectangles chain: groupRowRect gives a row on the canvas
 * through the items page's art mapping, and groupPortraitBox and groupGaugeRect place boxes inside
 * that row.
 */
#include "client/hud/group_rows.h"

#include <algorithm>
#include <array>

#include "client/hud/inventory_tab.h"

namespace tavrin {
namespace {

// One blue RGB triple and the red triple that replaces it.
struct ShadePair {
  std::uint8_t blue[3];
  std::uint8_t red[3];
};

constexpr std::array<ShadePair, 8> kGaugeShades{{
    {{31, 116, 186}, {75, 27, 11}},
    {{50, 135, 195}, {102, 37, 26}},
    {{69, 155, 205}, {130, 48, 42}},
    {{88, 175, 215}, {157, 59, 57}},
    {{108, 195, 225}, {176, 74, 80}},
    {{127, 215, 235}, {196, 89, 104}},
    {{146, 235, 245}, {215, 104, 127}},
    {{166, 255, 255}, {235, 120, 151}},
}};

}  // namespace

std::vector<std::size_t> groupRowOrder(const std::vector<net::GroupMember>& members) {
  std::vector<std::size_t> order(members.size());
  for (std::size_t i = 0; i < members.size(); ++i) order[i] = i;
  // stable_partition keeps each group's original order; members [a, b*, c, d*] (star =
  // highlighted) give [1, 3, 0, 2].
  std::stable_partition(order.begin(), order.end(), [&members](std::size_t i) { return members[i].highlighted; });
  return order;
}

Color groupNameColour(const net::GroupMember& member, std::uint32_t ownId) {
  // Highlighted is tested first, so it wins even for the player's own entity.
  if (member.highlighted) return kGroupMarkedColour;
  // An ownId of 0 matches nobody; without the test, a member whose id is 0 would be coloured as
  // the player.
  if (ownId != 0 && member.id == ownId) return kGroupOwnColour;
  return kGroupMemberColour;
}

void recolourGaugeRed(std::vector<std::uint8_t>& rgba) {
  // Steps one RGBA pixel at a time, ignoring a trailing partial pixel; fully transparent pixels
  // are left alone.
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    if (rgba[i + 3] == 0) continue;
    for (const ShadePair& shade : kGaugeShades) {
      if (rgba[i] == shade.blue[0] && rgba[i + 1] == shade.blue[1] && rgba[i + 2] == shade.blue[2]) {
        rgba[i] = shade.red[0];
        rgba[i + 1] = shade.red[1];
        rgba[i + 2] = shade.red[2];
        // Only an exact match of the whole triple is replaced, and each pixel is rewritten at most
        // once.
        break;
      }
    }
  }
}

SDL_Rect groupPortraitCrop(int w, int h, int ax, int ay) {
  if (w < 1 || h < 1) return SDL_Rect{0, 0, 0, 0};
  // The band from 76 to 47 rows above the anchor, clamped to the image: ay 100, h 200 gives rows
  // 24..53. A band of 7 rows or fewer falls back to the top 40% of the image, at least 1 row.
  int top = std::clamp(ay - 76, 0, h);
  int bottom = std::clamp(ay - 47, 0, h);
  if (bottom - top <= 7) {
    top = 0;
    bottom = std::max(1, h * 40 / 100);
  }
  // A 30-column window centred on the anchor x; left stops at w-1 and right is at least left+1, so
  // the crop is never empty: w 20, ax 25 gives columns 5..20.
  const int cx = std::clamp(ax, 0, w);
  const int left = std::clamp(cx - 15, 0, w - 1);
  const int right = std::max(left + 1, std::min(cx + 15, w));
  return SDL_Rect{left, top, right - left, bottom - top};
}

SDL_Rect groupRowRect(int r) {
  // Rows are 42 art rows apart and 40 high; the height is at least 1 canvas pixel.
  const int top = panelArtY(42 * r + 10);
  return SDL_Rect{kGroupRowX, top, kGroupRowW, std::max(1, panelArtY(42 * r + 50) - top)};
}

SDL_Rect groupPortraitBox(const SDL_Rect& row) { return SDL_Rect{row.x + 5, row.y + 2, 45, std::max(4, row.h - 4)}; }

// artX is an offset from the row's left edge; the width spans art x to art x+44, at least 6
// pixels.
SDL_Rect groupGaugeRect(const SDL_Rect& row, int artX) {
  const int x = panelArtWidth(artX);
  return SDL_Rect{row.x + x, row.y + 22, std::max(6, panelArtWidth(artX + 44) - x), 12};
}

}  // namespace tavrin
