// The dispatcher's entity opcodes: the entity list, steps, removals, turns,
// actions, looks, appear packets and names.
#include <algorithm>

#include "client/net/frame_fields.h"
#include "client/net/game_session.h"

namespace tavrin::net {

namespace {

// Wire kinds of the entity list.
constexpr int kWireMonster = 5;
constexpr int kWireNpc = 12;
constexpr int kWireGroundItem = 2;
constexpr std::size_t kMaxListRecords = 1024;

// The look block of the look (0x1D) and appear (0x33) packets; the appear
// packet carries it `shift` = 5 bytes later. A value whose bytes the frame
// does not hold reads as -1.
struct LookReader {
  const FrameFields& f;
  std::size_t shift;

  int byteAt(std::size_t i) const { return f.has(i + shift, 1) ? int{f.u8(i + shift)} : -1; }
  int u16At(std::size_t i) const { return f.has(i + shift, 2) ? int{f.u16(i + shift)} : -1; }
  int codeAt(std::size_t i) const { return f.has(i + shift, 2) ? f.code16(i + shift) : -1; }
  int walkSpeed() const { return byteAt(14); }

  // The 26 look values (not the walk speed), written straight into an entity
  // or the own appearance; both name them alike.
  template <typename Target>
  void applyTo(Target& t) const {
    t.gender = u16At(9);
    t.face = byteAt(16);
    t.hair = byteAt(17);
    t.hairDye = byteAt(18);
    t.faceDye = byteAt(19);
    t.skinTone = byteAt(20);
    t.bodyCode = u16At(21);
    t.bodyDye = byteAt(23);
    t.weapon = codeAt(24);
    t.weaponDye = byteAt(26);
    t.shield = codeAt(27);
    t.shieldDye = byteAt(29);
    const int helmetFlag = byteAt(30);
    t.helmet = (helmetFlag >= 1 && helmetFlag <= 254) ? byteAt(31) : -1;
    t.helmetDye = byteAt(32);
    t.faceDeco = codeAt(33);
    t.faceDecoDye = byteAt(35);
    t.hairDeco = codeAt(36);
    t.hairDecoDye = byteAt(38);
    t.faceDeco2 = codeAt(39);
    t.faceDeco2Dye = byteAt(41);
    t.mantle = codeAt(42);
    t.mantleDye = byteAt(44);
    t.neck = codeAt(45);
    t.neckDye = byteAt(47);
    t.shoes = codeAt(48);
    t.shoesDye = byteAt(50);
  }
};

// The tile one step from (x, y) in direction d (0 up, 1 right, 2 down, 3 left).
void stepFrom(int x, int y, int d, int& outX, int& outY) {
  outX = x + (d == 1 ? 1 : d == 3 ? -1 : 0);
  outY = y + (d == 2 ? 1 : d == 0 ? -1 : 0);
}

}  // namespace

bool GameSession::outOfView(int x, int y) const {
  if (!viewCentreKnown) return false;
  const auto dx = static_cast<std::uint32_t>(x - viewCentreX + 22);
  const auto dy = static_cast<std::uint32_t>(y - viewCentreY + 20);
  return dx > 44u || dy > 40u;
}

SessionEntity* GameSession::knownEntityOrAsk(std::uint32_t id) {
  const auto known = entities.find(id);
  if (known != entities.end()) return &known->second;
  requestEntityDetails(id);
  return nullptr;
}

void GameSession::forgetDetailsRequest(std::uint32_t id) {
  for (int i = 0; i < detailsRequestCount; ++i) {
    if (detailsRequests[static_cast<std::size_t>(i)].entityId != id) continue;
    detailsRequests[static_cast<std::size_t>(i)] =
        detailsRequests[static_cast<std::size_t>(detailsRequestCount - 1)];
    --detailsRequestCount;
    if (detailsRequestNext >= detailsRequestCount) detailsRequestNext = 0;
    return;
  }
}

SessionEntity& GameSession::rememberEntity(std::uint32_t id) {
  SessionEntity& entity = entities[id];
  entity.id = id;
  forgetDetailsRequest(id);
  return entity;
}

void GameSession::handleEntityList(const FrameFields& f) {
  if (f.len() < 7) return;
  ++entityListGeneration;
  // Records are taken as they are read: one cut short by the frame's end
  // ends the list, and those before it stay taken.
  const std::size_t announced = std::min<std::size_t>(f.u16(5), kMaxListRecords);
  std::size_t at = 7;
  for (std::size_t k = 0; k < announced && f.has(at, 15); ++k) {
    const std::size_t record = at;
    const int wireKind = f.u8(record + 4);
    const std::size_t length = 15 + (wireKind == kWireMonster ? 4 * std::size_t{f.u8(record + 14)} : 0);
    if (!f.has(record, length)) return;  // a monster whose extra records run past the frame
    at += length;

    int kind = 0;
    int sprite = f.u16(record + 9);
    if (wireKind == kWireMonster) {
      kind = 1;
      sprite = lessBase(static_cast<std::uint16_t>(sprite), 0x8000);
    } else if (wireKind == kWireNpc) {
      kind = 2;
      sprite = lessBase(static_cast<std::uint16_t>(sprite), 0x8000);
    } else if (wireKind == kWireGroundItem) {
      kind = 3;
      sprite = lessBase(static_cast<std::uint16_t>(sprite), 0xC000);
    } else {
      continue;
    }
    const std::uint32_t id = f.u32(record + 5);
    const int x = f.u16(record);
    const int y = f.u16(record + 2);
    if (isOwnId(id) || outOfView(x, y)) continue;
    SessionEntity& e = rememberEntity(id);
    e.kind = kind;
    e.sprite = sprite;
    e.spriteDye = f.u8(record + 11);
    e.direction = f.u8(record + 12) & 3;
    e.tileX = x;
    e.tileY = y;
    e.shown = true;
    e.refreshTime = 0.0;
    e.listGeneration = entityListGeneration;
    if (e.walkSpeed < 0) e.walkSpeed = 80;
    if (kind == 1 || kind == 2) {
      const auto name = entityNames.find(id);
      if (name != entityNames.end()) {
        e.name = name->second;
      } else if (e.name.empty()) {
        namesWanted = true;
      }
    }
  }
}

void GameSession::handleEntityStep(const FrameFields& f) {
  if (f.len() < 14) return;
  const std::uint32_t id = f.u32(5);
  if (isOwnId(id)) return;
  SessionEntity* found = knownEntityOrAsk(id);
  if (!found) return;
  SessionEntity& e = *found;
  const int x = f.u16(9);
  const int y = f.u16(11);
  const int d = f.u8(13) & 3;
  e.direction = d;
  e.fromTileX = x;
  e.fromTileY = y;
  stepFrom(x, y, d, e.tileX, e.tileY);
  ++e.moveCount;
  e.refreshTime = 0.0;
}

void GameSession::handleEntityRemoval(const FrameFields& f, bool died) {
  if (f.len() < 9) return;
  const std::uint32_t id = f.u32(5);
  const auto known = entities.find(id);
  if (known != entities.end()) {
    const SessionEntity& e = known->second;
    if (died && (e.kind == 1 || e.kind == 2) && e.sprite >= 0) {
      deathEvents.push_back({e.sprite, e.spriteDye, e.direction, e.tileX, e.tileY});
    }
    removedEntities.push_back({id, e.tileX, e.tileY});
    while (removedEntities.size() > kMaxRemovedEntities) removedEntities.pop_front();
    entities.erase(known);
  }
  entityNames.erase(id);
}

void GameSession::handleDirection(const FrameFields& f) {
  if (f.len() < 10) return;
  const std::uint32_t id = f.u32(5);
  const int d = f.u8(9) & 3;
  if (isOwnId(id)) {
    ownAppearance.direction = d;
    if (pendingTurnCount < 1) {
      pendingDirection = d;
      pendingDirectionSet = true;
    } else if (--pendingTurnCount == 0) {
      pendingTurnTimeout = 0.0;
    }
    return;
  }
  SessionEntity* known = knownEntityOrAsk(id);
  if (!known) return;
  known->direction = d;
  known->refreshTime = 0.0;
}

void GameSession::handleAction(const FrameFields& f) {
  if (f.len() < 12) return;
  const std::uint32_t id = f.u32(5);
  const int action = f.u8(9);
  const int speedByte = f.u8(11);
  const double seconds = (speedByte == 0 ? 27 : speedByte) / 60.0;
  if (isOwnId(id)) {
    if (action == 0) return;
    if (action == 1 && speedByte != 0) ownActionSpeed = speedByte;
    ownAction = action;
    ownActionSeconds = seconds;
    ++ownActionCounter;
    return;
  }
  SessionEntity* known = knownEntityOrAsk(id);
  if (!known) return;
  known->action = action;
  known->actionSeconds = seconds;
  known->actionElapsed = 0.0;
}

void GameSession::handleLook(const FrameFields& f) {
  if (f.len() < 15) return;
  const std::uint32_t id = f.u32(5);
  const int state = f.u8(11);
  const int stateParam = (state == 1 && f.len() > 15) ? f.u8(15) : 0;
  const bool own = isOwnId(id);

  if (state == 4) {
    const int sprite = lessBase(f.u16(12), 0x8000);
    const int dye = f.u8(14);
    if (own) {
      ownAppearance.state = state;
      ownAppearance.stateParam = stateParam;
      ownAppearance.formSprite = sprite;
      ownAppearance.formDye = dye;
      return;
    }
    SessionEntity* found = knownEntityOrAsk(id);
    if (!found) return;
    SessionEntity& e = *found;
    e.state = 4;
    e.kind = 1;
    e.sprite = sprite;
    e.spriteDye = dye;
    e.shown = true;
    e.refreshTime = 0.0;
    if (e.walkSpeed < 0) e.walkSpeed = 80;
    return;
  }

  if (f.len() < 51) return;
  const LookReader look{f, 0};
  int formSprite = -1;
  if (state == 3) {
    const int raw = f.u16(12);
    formSprite = raw == 0 ? -1 : raw;
  }
  if (own) {
    ownAppearance.state = state;
    ownAppearance.stateParam = stateParam;
    look.applyTo(ownAppearance);
    ownAppearance.walkSpeed = look.walkSpeed();
    ownAppearance.formSprite = formSprite;
    ownAppearance.formDye = 0;
    ownLookChanged = true;
    return;
  }
  SessionEntity* found = knownEntityOrAsk(id);
  if (!found) return;
  SessionEntity& e = *found;
  e.state = state;
  e.stateParam = stateParam;
  e.kind = 0;
  look.applyTo(e);
  e.walkSpeed = look.walkSpeed();
  e.sprite = formSprite;
  e.shown = true;
  e.refreshTime = 0.0;
  if (f.len() > 53) e.nameColour = f.u8(53);
  if (f.len() >= 55) {
    const std::size_t n = f.u8(54);
    if (n != 0 && n + 55 <= f.len()) e.name = f.text(55, n);
  }
}

void GameSession::handleAppear(const FrameFields& f) {
  if (f.len() < 49) return;
  const int x = f.u16(5);
  const int y = f.u16(7);
  const int d = f.u8(9) & 3;
  const std::uint32_t id = f.u32(10);
  const int state = f.u8(16);
  const int stateParam = state == 1 ? f.u8(20) : 0;
  const LookReader look{f, 5};
  int formSprite = -1;
  int formDye = 0;
  if (state == 3) {
    formSprite = f.u16(17);
  } else if (state == 4) {
    formSprite = lessBase(f.u16(17), 0x8000);
    formDye = f.u8(19);
  }

  // The name comes in one of two layouts, told apart by the length field
  // alone; once it picks one, that layout's colour byte counts whatever the
  // name turns out to be. Either layout's name may end 3 bytes before the
  // frame's end or at it: it may take the 3 bytes after the body (the
  // trailer's place), never the salt of a derived key, so both read their
  // fields up to the frame's end less the salt. The current layout's name is
  // taken whole or not at all; the older layout's is cut where the salt
  // begins.
  const std::size_t declared = frameLength(f.frame());
  const FrameFields named(f.frame(), f.len() + kFrameTrailerSize);
  std::string name;
  int nameColour = 0;
  const std::size_t n1 = named.u8(59);
  const std::size_t n2 = named.u8(57);
  if (named.len() >= 60 && (declared == n1 + 66 || declared == n1 + 63 || declared == n1 + 60)) {
    nameColour = named.u8(58);
    if (named.printable(60, n1)) name = named.text(60, n1);
  } else if (named.len() >= 58 && (declared == n2 + 58 || declared == n2 + 55)) {
    nameColour = named.u8(56);
    const std::size_t m = std::min(n2, named.len() - 58);
    if (named.printable(58, m)) name = named.text(58, m);
  }

  const bool own = ownIdKnown ? id == ownEntityId : (!ownLookChanged || static_cast<int>(id) == ownLookId);
  if (own) {
    ownLookId = static_cast<int>(id);
    if (ownName.empty() && !name.empty()) ownName = name;
    if (!name.empty()) ownShownName = name;
    ownAppearance.state = state;
    ownAppearance.stateParam = stateParam;
    ownAppearance.formSprite = state > 2 ? formSprite : -1;
    ownAppearance.formDye = formDye;
    ownAppearance.direction = d;
    look.applyTo(ownAppearance);
    if (state != 4) ownAppearance.walkSpeed = look.walkSpeed();
    ownLookChanged = true;
    return;
  }
  if (outOfView(x, y)) return;
  SessionEntity& e = rememberEntity(id);
  if (!name.empty()) e.name = name;
  e.nameColour = nameColour;
  e.state = state;
  e.stateParam = stateParam;
  e.direction = d;
  if (state != 4) e.walkSpeed = look.walkSpeed();
  look.applyTo(e);
  e.sprite = state > 2 ? formSprite : -1;
  e.spriteDye = formDye;
  e.kind = state == 4 ? 1 : 0;
  e.tileX = x;
  e.tileY = y;
  e.shown = true;
  e.refreshTime = 0.0;
}

void GameSession::handleNames(const FrameFields& f) {
  if (f.len() < 7) return;
  // Names are taken as they are read: a record cut short by the frame's end
  // ends the list, and the names before it stay taken.
  const std::size_t announced = std::min<std::size_t>(f.u16(5), kMaxListRecords);
  std::size_t at = 7;
  for (std::size_t k = 0; k < announced && f.has(at, 5); ++k) {
    const std::uint32_t id = f.u32(at);
    const std::size_t m = f.u8(at + 4);
    if (!f.has(at + 5, m)) break;
    const std::string name = f.text(at + 5, m);
    at += 5 + m;
    if (name.empty()) continue;
    entityNames[id] = name;
    const auto known = entities.find(id);
    if (known != entities.end()) known->second.name = name;
  }
  // An answer came, whatever it held: the names asked for are not asked again.
  namesReceived = true;
  namesWanted = false;
  namesGivenUp = false;
  namesRequestCount = 0;
}

}  // namespace tavrin::net
