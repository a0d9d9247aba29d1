// The group page's plain pieces: the order of the member rows, the name
// colours, the red gauge made from the blue one, and the head crop of a
// member's portrait. Plain functions, testable without a window.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "client/net/session_records.h"
#include "client/render/color.h"

namespace tavrin {

inline constexpr Color kGroupMarkedColour = 0xff3e4ae2u;
inline constexpr Color kGroupOwnColour = 0xff60d660u;
inline constexpr Color kGroupMemberColour = 0xffd6e8eeu;

// Indices of `members` with the marked ones first, each group in order.
std::vector<std::size_t> groupRowOrder(const std::vector<net::GroupMember>& members);
// Red for a marked member (also the player), green for the player's own
// entity (`ownId` not 0), else the plain colour.
Color groupNameColour(const net::GroupMember& member, std::uint32_t ownId);
// The red vita gauge from a blue mana gauge frame: every visible pixel of
// one of the blue shades takes the matching red one (RGBA bytes).
void recolourGaugeRed(std::vector<std::uint8_t>& rgba);
// The head of a paperdoll image w x h anchored at (ax, ay).
SDL_Rect groupPortraitCrop(int w, int h, int ax, int ay);

// Member row `r` of the page (from the top of the page, scroll not counted):
// the row art, kGroupRowArtW x kGroupRowArtH, stretched to kGroupRowW
// canvas pixels at x kGroupRowX and to the canvas rows of art rows
// 42r + 10 .. 42r + 50 of the page.
inline constexpr int kGroupRowX = 1077;
inline constexpr int kGroupRowW = 167;
inline constexpr int kGroupRowArtW = 155;
inline constexpr int kGroupRowArtH = 40;
SDL_Rect groupRowRect(int r);
// The portrait's box in a member row.
SDL_Rect groupPortraitBox(const SDL_Rect& row);
// The vita and mana gauges of a row stand at these art x of the page: each
// gauge frame stretched to the width of 44 art pixels (at least 6 canvas
// pixels) and 12 canvas pixels high, 22 below the row's top.
inline constexpr int kGroupVitaGaugeArtX = 61;
inline constexpr int kGroupManaGaugeArtX = 108;
SDL_Rect groupGaugeRect(const SDL_Rect& row, int artX);

}  // namespace tavrin
