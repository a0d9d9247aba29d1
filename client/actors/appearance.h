// A player's look: the 26 values the server sends (`Appearance`), the part
// indices and dyes the paperdoll composition takes (`PaperdollParts`), the
// conversion between them, the idle frame clock and the dye table.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/assets/pal_file.h"

namespace tavrin {

// The 26 look values in wire meaning; -1 means none unless said otherwise.
struct Appearance {
  int gender = 0;      // 1: the female figure (body 1); anything else the male (body 0)
  int bodyCode = 0;    // 0xFFFF: no garment; below 10000 a Body part; 10000 up a Coat (code - 10000)
  int hair = -1;       // Hair part
  int face = -1;       // 200 + Face part; below 200: none
  int helmet = -1;     // Helmet part
  int mantle = -1;     // Mantle part
  int weaponCode = -1; // weapon kind and index
  int shield = -1;     // Shield part
  int shoes = -1;      // Shoes part; below 2: none
  int hairDye = -1;
  int faceDye = -1;
  int skinTone = -1;   // which skin ramp of the face palette replaces entries 32..39
  int bodyDye = -1;    // of the Coat, or of the Body without a coat
  int weaponDye = -1;
  int shieldDye = -1;
  int helmetDye = -1;
  int mantleDye = -1;
  int faceDec = -1;
  int faceDecDye = -1;
  int faceDec2 = -1;
  int faceDec2Dye = -1;
  int hairDec = -1;    // 10000 and above stands for hairDec - 10000
  int hairDecDye = -1;
  int neck = -1;
  int neckDye = -1;
  int shoesDye = -1;

  bool operator==(const Appearance&) const = default;
};

// What the composition draws: a part index and a dye per slot; -1 is an
// empty slot.
struct PaperdollParts {
  int body = 0;
  int coat = -1;
  int bodyCode = -1;  // the look's body code (0 or 1 for "no garment"); only hides the Shoes
  int coatDye = -1;
  int bodyDye = -1;
  int hair = -1;
  int hairDye = -1;
  int face = -1;
  int faceDye = -1;
  int faceDec = -1;
  int faceDecDye = -1;
  int faceDec2 = -1;
  int faceDec2Dye = -1;
  int hairDec = -1;
  int hairDecDye = -1;
  int neck = -1;
  int neckDye = -1;
  int shoesDye = -1;
  int skinTone = -1;
  int mantle = -1;
  int helmet = -1;
  int shoes = -1;
  int weaponCode = -1;
  int shield = -1;
  int weaponDye = -1;
  int shieldDye = -1;
  int helmetDye = -1;
  int mantleDye = -1;

  bool operator==(const PaperdollParts&) const = default;
};

// The body code that means "no body garment".
inline constexpr int kNoBodyGarment = 0xFFFF;

// How many parts a kind of the character part library holds ("Body",
// "Hair", "Face", "FaceDec", "HairDec", "Neck"). Empty when there is no
// library: the conversion then keeps the indices it cannot check.
using PartCountLookup = std::function<int(const std::string& kind)>;

// The part indices and dyes of a look, checked against the library's part
// counts when `partCount` is set.
PaperdollParts toPaperdollParts(const Appearance& look, const PartCountLookup& partCount = {});

// Seconds one idle frame lasts.
inline constexpr double kIdleFrameSeconds = 0.13;

// The idle animation's frame after `seconds` of the idle clock: 0 for one
// frame or none, for no time, and for a clock too large to count.
int frameAtTime(double seconds, int frameCount);

// One row of the dye table (rows 0..31; only the low five bits of `row`
// count). Row 0 exists but is never applied.
const std::array<Rgb, 8>& dyeRow(int row);

// Recolours packed RGB triples in place: entries 48..55 take the eight
// colours of dye row (dye & 31). Nothing for a dye below 1, a dye whose low
// five bits are 0, or a palette of 55 colours or fewer.
void applyDye(std::vector<std::uint8_t>& paletteRgb, int dye);

}  // namespace tavrin
