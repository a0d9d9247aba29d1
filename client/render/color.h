// The colour word: red in the lowest byte, then green, blue and alpha.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace tavrin {

using Color = std::uint32_t;

// Red goes in the lowest byte: rgba(1, 2, 3) gives 0xFF030201, and alpha defaults to opaque.
constexpr Color rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
  return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16) |
         (static_cast<Color>(a) << 24);
}
// Each accessor shifts its channel down and masks one byte, undoing rgba.
constexpr std::uint8_t colorR(Color c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t colorG(Color c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
constexpr std::uint8_t colorB(Color c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }
constexpr std::uint8_t colorA(Color c) { return static_cast<std::uint8_t>((c >> 24) & 0xFF); }

// Splits the packed word into SDL's separate r, g, b and a fields.
inline SDL_Color toSdlColor(Color c) { return SDL_Color{colorR(c), colorG(c), colorB(c), colorA(c)}; }

}  // namespace tavrin
