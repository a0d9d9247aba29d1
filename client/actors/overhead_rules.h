// The rules behind overhead names, health bars and speech bubble placement,
// as plain functions of their inputs.
#pragma once

#include <cstdint>
#include <vector>

#include "client/actors/actor_records.h"
#include "client/render/color.h"

namespace tavrin {

enum class LabelClass { Player, Monster, Npc, Never };

// Monsters (kind 1) and NPCs (kind 2) by kind; every other entity by its id.
LabelClass labelClassFor(int kind, std::uint32_t id);

// The option index (4 player, 5 monster) that switches the health bar of an
// id; -1 for ids that never get one (0xC0000000 and above).
int healthBarOptionFor(std::uint32_t id);

// The label colour of an entity of a class; players by their name colour.
Color labelColourFor(LabelClass cls, int nameColour);
inline constexpr Color kOwnLabelColour = rgba(232, 192, 120);

// Follows the sprite top d (relative to the feet, negative) so the label or
// bar only moves on large changes; frames of an action never move it.
void updateSteadyOffset(SteadyHeight& h, int d, bool settled);

// Width of the health bar fill for a shown percent; 0 draws no fill.
int healthBarFillWidth(double shownPercent);

// Bubble placement.
struct BubbleRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};
struct PlacedBubble {
  BubbleRect rect;
  int tileX = 0;
  int tileY = 0;
};
// True when the above rectangle overlaps a bubble placed for a speaker on a
// neighbouring tile (or the same) and the below rectangle overlaps none.
bool bubbleGoesBelow(const BubbleRect& above, const BubbleRect& below, int tileX, int tileY,
                     const std::vector<PlacedBubble>& placed);
// The inset of row i of a rounded box of height h with corner radius r.
int bubbleCornerInset(int row, int radius, int height);

}  // namespace tavrin
