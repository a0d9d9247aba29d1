// The two small text tables of the character data: "haircol.tbl" (a colour
// offset per Hair part) and "acc2drw.tbl" (per HairDec part, which of the
// face, the face decorations and the hair are drawn with it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavrin {

// Each run of ASCII digits is one decimal number, made negative by a '-'
// directly before it; every other byte separates. A number past the int
// range saturates at INT_MAX (or -INT_MAX).
std::vector<int> parseHairColorTable(const std::uint8_t* data, std::size_t size);

// Each run of exactly three characters from '0' and '1' is one mask (first
// character bit 0, second bit 1, third bit 2); longer or shorter runs and
// every other byte are skipped.
std::vector<std::uint8_t> parseAccessoryTable(const std::uint8_t* data, std::size_t size);

}  // namespace tavrin
