// The art the NPC dialog shares with the merchant window: the plates of the
// dialog's four kinds, the NPC buttons and the portraits, with the portrait
// a record asks for.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace tavrin {
class Texture;
}

namespace tavrin::core {

class Application;

// The plates of the four kinds (say, menu, text input, amount) and the NPC
// portraits by "npcportrait_<sprite>_<colour>" (null: tried and failed, not
// tried again).
struct NpcWindowArt {
  std::array<Texture*, 4> dialogPlates{};
  bool loaded = false;
  bool npcArtFailed = false;
  std::unordered_map<std::string, Texture*> portraitCache;
};

// The portrait a record asks for: a value from 0xC000 names an item icon
// (kind 2), one from 0x8000 a creature sprite (kind 1); below that the
// speaking character's own look is used (kind 0).
void portraitFromRecord(std::uint16_t portrait, std::uint8_t& kind, std::uint16_t& sprite);

// The NPC portrait texture: the record's sprite when it names one, else the
// speaking character's own look (`npcId`); an item icon for kind 2, else a
// creature frame, cached under "npcportrait_<sprite>_<colour>". Null when
// there is no picture.
Texture* npcPortraitTexture(Application& app, std::uint8_t kind, std::uint16_t sprite, std::uint8_t colour,
                            std::uint32_t npcId);
// The dialog's and the merchant's art, loaded once; the plates may stay
// null (the plain plate stands in).
void loadNpcWindowArt(Application& app);

}  // namespace tavrin::core
