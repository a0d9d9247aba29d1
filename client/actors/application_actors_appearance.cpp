// Looks of players: the own character's and a visible player's look values
// as an Appearance, and their conversion to the paperdoll's part indices.
#include "client/actors/paperdoll_state.h"
#include "client/net/game_session.h"
#include "client/net/session_records.h"
#include "client/shell/application.h"

namespace tavrin::core {
namespace {

// The session keeps the 26 look values under the same names in the own look
// block and in every entity.
template <typename Look>
Appearance appearanceOf(const Look& v) {
  Appearance a;
  a.gender = v.gender;
  a.bodyCode = v.bodyCode;
  a.hair = v.hair;
  a.face = v.face;
  a.helmet = v.helmet;
  a.mantle = v.mantle;
  a.weaponCode = v.weapon;
  a.shield = v.shield;
  a.shoes = v.shoes;
  a.hairDye = v.hairDye;
  a.faceDye = v.faceDye;
  a.skinTone = v.skinTone;
  a.bodyDye = v.bodyDye;
  a.weaponDye = v.weaponDye;
  a.shieldDye = v.shieldDye;
  a.helmetDye = v.helmetDye;
  a.mantleDye = v.mantleDye;
  a.faceDec = v.faceDeco;
  a.faceDecDye = v.faceDecoDye;
  a.faceDec2 = v.faceDeco2;
  a.faceDec2Dye = v.faceDeco2Dye;
  a.hairDec = v.hairDeco;
  a.hairDecDye = v.hairDecoDye;
  a.neck = v.neck;
  a.neckDye = v.neckDye;
  a.shoesDye = v.shoesDye;
  return a;
}

}  // namespace

Appearance Application::buildPlayerAppearance() const {
  if (!session) return Appearance{};
  return appearanceOf(session->ownAppearance);
}

Appearance Application::buildEntityAppearance(const net::SessionEntity& e) const { return appearanceOf(e); }

PartCountLookup Application::partCountLookup() const {
  // Without the part library looks convert unchecked.
  if (!paperdolls->characterParts) return {};
  CharacterParts* parts = paperdolls->characterParts.get();
  return [parts](const std::string& kind) { return parts->partCount(kind); };
}

PaperdollParts Application::toPaperdollParts(const Appearance& look) const {
  return tavrin::toPaperdollParts(look, partCountLookup());
}

}  // namespace tavrin::core
