// Gliding of session entities between the tiles the server puts them on,
// and their walking and idle clocks.
#pragma once

#include "client/net/session_records.h"

namespace tavrin {

inline constexpr int kActorTile = 48;

// Seconds one tile step takes at a walk speed value (negative counts as 80),
// kept within 0.05 .. 1.2.
double walkStepSeconds(int walkSpeed);

// The idle clock: seeded with (id mod 997) x 0.37 s while it is exactly 0,
// then advanced by dt.
void advanceIdleClock(net::SessionEntity& e, double dt);

// Moves the drawn position one frame toward the centre of the entity's
// tile: placed at once on first sight, after a jump of more than two tiles
// or when more than six tiles behind; otherwise glides at one tile per step
// time, proportionally faster when more than a tile behind.
void glideEntity(net::SessionEntity& e, double dt);

}  // namespace tavrin
