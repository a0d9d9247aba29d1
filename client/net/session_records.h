// The decoded game state records that the session keeps and its readers
// (update step, HUD, windows, renderers) read directly.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tavrin::net {

// One visible entity other than the own player.
struct SessionEntity {
  std::uint32_t id = 0;
  bool shown = false;
  int direction = 2;
  int walkSpeed = -1;

  // The 26 look values of a player; the entity keeps the four equipment dyes
  // right after the shoes.
  int gender = -1;
  int bodyCode = -1;
  int hair = -1;
  int hairDye = -1;
  int face = -1;
  int faceDye = -1;
  int skinTone = -1;
  int bodyDye = -1;
  int weapon = -1;
  int shield = -1;
  int helmet = -1;
  int mantle = -1;
  int shoes = -1;
  int weaponDye = -1;
  int shieldDye = -1;
  int helmetDye = -1;
  int mantleDye = -1;
  int faceDeco = -1;
  int faceDecoDye = -1;
  int faceDeco2 = -1;
  int faceDeco2Dye = -1;
  int hairDeco = -1;
  int hairDecoDye = -1;
  int neck = -1;
  int neckDye = -1;
  int shoesDye = -1;

  int sprite = -1;    // monster, NPC or ground item sprite, or a player's form
  int spriteDye = 0;  // the palette byte of the sprite
  int kind = 0;       // 0 player, 1 monster, 2 NPC, 3 ground item
  int state = 0;      // 1 ghost, 2 not drawn, 3 mounted, 4 monster form, 5 translucent
  int stateParam = 0;
  std::string name;
  int nameColour = 0;
  int tileX = 0;
  int tileY = 0;
  int moveCount = 0;
  int fromTileX = 0;
  int fromTileY = 0;

  // Motion fields, owned by the actor-motion step; the dispatcher never
  // writes them.
  bool motionPlaced = false;
  int motionTileX = 0;
  int motionTileY = 0;
  int motionMoveCount = 0;
  double drawX = 0.0;
  double drawY = 0.0;
  bool moving = false;
  double walkTime = 0.0;
  double idlePhase = 0.0;

  double refreshTime = 0.0;
  int listGeneration = 0;
  int action = 0;
  double actionSeconds = 0.0;
  double actionElapsed = 0.0;
};

struct RemovedEntity {
  std::uint32_t id = 0;
  int tileX = 0;
  int tileY = 0;
};

// One slot of the details-request ring.
struct DetailsRequestSlot {
  std::uint32_t entityId = 0;
  double requestedAt = 0.0;  // steady-clock seconds
};

// The own player's status values, in wire order.
struct StatusValues {
  int level = 0;
  int nation = 0;
  int totem = 0;
  int vita = 0;
  int maxVita = 0;
  int mana = 0;
  int maxMana = 0;
  int exp = 0;
  std::uint32_t gold = 0;  // unsigned, as it arrives
  int expPercent = 0;
  int might = 0;
  int will = 0;
  int grace = 0;
  int armorClass = 0;     // signed
  int inventorySize = 0;  // below 1 means 52
};

// The own look; the own block keeps the four equipment dyes last.
struct OwnAppearance {
  int state = 0;
  int stateParam = 0;
  int formSprite = -1;
  int formDye = 0;
  int direction = 2;
  int walkSpeed = 80;
  int gender = 0;
  int bodyCode = 0;
  int hair = -1;
  int hairDye = -1;
  int face = -1;
  int faceDye = -1;
  int skinTone = -1;
  int bodyDye = -1;
  int weapon = -1;
  int shield = -1;
  int helmet = -1;
  int mantle = -1;
  int shoes = -1;
  int faceDeco = -1;
  int faceDecoDye = -1;
  int faceDeco2 = -1;
  int faceDeco2Dye = -1;
  int hairDeco = -1;
  int hairDecoDye = -1;
  int neck = -1;
  int neckDye = -1;
  int shoesDye = -1;
  int weaponDye = -1;
  int shieldDye = -1;
  int helmetDye = -1;
  int mantleDye = -1;
};

// The slot, code and ask-slot bytes of the inventory, equipment, spell,
// exchange and paper records are kept as the server sent them (0..255),
// unchecked: every consumer checks the range before it indexes with one.
struct InventoryItem {
  int slot = 0;  // as sent; range-checked by the reader
  int icon = -1;
  int colour = 0;
  std::string name;
  std::string text;
  std::uint32_t count = 0;
  std::uint8_t extraA = 0;
  std::uint32_t extraB = 0;
  std::uint8_t extraC = 0;
};

struct EquipmentItem {
  int code = 0;  // as sent; range-checked by the reader
  int icon = -1;
  int colour = 0;
  std::string name;
  std::string text;
  std::uint32_t count = 0;
};

struct SpellSlot {
  int slot = 0;  // as sent; range-checked by the reader
  std::uint8_t castKind = 0;
  std::string name;
  std::string text;
};

struct GroupMember {
  std::uint32_t id = 0;
  std::string name;
  bool highlighted = false;
  std::uint8_t flagByte = 0;
  int face = -1;
  int hair = -1;
  int hairDye = -1;
  int helmet = -1;
  int helmetDye = -1;
  int faceDeco = -1;
  int faceDecoDye = -1;
  int hairDeco = -1;
  int hairDecoDye = -1;
  int faceDeco2 = -1;
  int faceDeco2Dye = -1;
  std::uint32_t maxVita = 0;
  std::uint32_t vita = 0;
  std::uint32_t maxMana = 0;
  std::uint32_t mana = 0;
};

struct TimedEffect {
  bool byId = false;
  std::string name;
  int id = -1;
  std::uint32_t seconds = 0;
  std::chrono::steady_clock::time_point startedAt{};
};

struct ChatMessage {
  std::uint32_t speakerId = 0;
  int type = 0;
  std::string text;
};

struct HitNotice {
  std::uint32_t entityId = 0;
  std::uint32_t amount = 0;
  bool critical = false;
  int tileX = 0;
  int tileY = 0;
  bool positionKnown = false;
  int hpPercent = -1;
};

struct EffectEvent {
  std::uint32_t entityId = 0;
  int effectId = 0;
  int repeatCount = 0;
  int tileX = 0;
  int tileY = 0;
  bool atTile = false;
  bool fallbackKnown = false;
  int fallbackX = 0;
  int fallbackY = 0;
};

struct DeathEvent {
  int sprite = 0;
  int spriteDye = 0;
  int direction = 0;
  int tileX = 0;
  int tileY = 0;
};

struct SoundEvent {
  int soundId = 0;
  std::uint32_t extra = 0;
};

struct MapRegionUpdate {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // width * height triples in row order: ground tile, passability, object.
  std::vector<int> cells;
};

struct ExchangeItem {
  int icon = -1;
  int colour = 0;
  std::string name;
};

struct ExchangeState {
  bool active = false;
  std::uint32_t partnerId = 0;
  std::string partnerName;
  int partnerLevel = 0;
  std::vector<ExchangeItem> ownItems;
  std::vector<ExchangeItem> partnerItems;
  std::uint32_t ownGold = 0;
  std::uint32_t partnerGold = 0;
  // 0 own OK sent, 1 server acknowledged it, 2 partner pressed OK, 3 finished.
  std::array<std::uint8_t, 4> confirmFlags{};
  std::string message;
  bool completed = false;
  bool askCount = false;
  int askSlot = 0;  // as sent; range-checked by the reader

  void reset() { *this = ExchangeState{}; }
};

struct CutsceneCue {
  int sceneId = 0;
  bool skippable = true;
  int param = 0;
  int dimPercent = 100;
  int boxPercent = 100;
};

struct PaperText {
  std::uint8_t mode = 0;  // 2 editable, 1 read-only
  std::uint8_t slot = 0;  // at most 51 when stored; range-checked by the reader
  std::uint8_t columns = 0;
  std::uint8_t rows = 0;
  std::string text;
};

struct MetadataListEntry {
  std::string name;
  std::uint32_t crc = 0;
};

struct MetadataBlob {
  std::string name;
  std::uint32_t crc = 0;
  std::vector<std::uint8_t> data;
};

}  // namespace tavrin::net
