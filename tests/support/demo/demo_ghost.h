// The demo's ghost picture ("assets/textures/ghost.png"): the pale, floating
// figure a dead player is drawn as, drawn by code.
#pragma once

#include <cstdint>
#include <vector>

namespace tavrin::test::demo {

inline constexpr int kGhostWidth = 40;
inline constexpr int kGhostHeight = 82;

// The picture as straight RGBA rows (kGhostWidth x kGhostHeight): a hooded
// head with two dark eyes over a body that thins into a wavy tail, pale
// blue, more transparent towards the tail. Deterministic.
std::vector<std::uint8_t> ghostPixels();

// The same picture as a PNG file.
std::vector<std::uint8_t> ghostPicture();

}  // namespace tavrin::test::demo
