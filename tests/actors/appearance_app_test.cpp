// The client's looks: the own character's and a visible player's look
// values, each landing in the Appearance field of the same meaning, and
// their conversion without and with the part library.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "client/actors/paperdoll_state.h"
#include "client/net/game_session.h"
#include "client/net/session_records.h"
#include "tests/actors/character_parts_fixture.h"
#include "tests/actors/paperdoll_print.h"
#include "tests/support/world/app_fixture.h"

namespace tavrin::core {
namespace {

// Distinct values for the 26 look fields of a session record.
template <typename Look>
void numberLook(Look& v) {
  // Each of the 26 look fields gets its own number, 1 to 26 in order, so a value copied into the
  // wrong field shows up. Body code, weapon and hair decoration carry 10000 on top, the form the
  // converter reads as a coat, a weapon code and a decoration.
  v.gender = 1;
  v.bodyCode = 10002;
  v.hair = 3;
  v.hairDye = 4;
  v.face = 205;
  v.faceDye = 6;
  v.skinTone = 7;
  v.bodyDye = 8;
  v.weapon = 10009;
  v.shield = 10;
  v.helmet = 11;
  v.mantle = 12;
  v.shoes = 13;
  v.weaponDye = 14;
  v.shieldDye = 15;
  v.helmetDye = 16;
  v.mantleDye = 17;
  v.faceDeco = 18;
  v.faceDecoDye = 19;
  v.faceDeco2 = 20;
  v.faceDeco2Dye = 21;
  v.hairDeco = 10022;
  v.hairDecoDye = 23;
  v.neck = 24;
  v.neckDye = 25;
  v.shoesDye = 26;
}

// The same numbers under the Appearance names: weapon becomes weaponCode, and faceDeco, faceDeco2
// and hairDeco become faceDec, faceDec2 and hairDec.
Appearance numberedAppearance() {
  Appearance a;
  a.gender = 1;
  a.bodyCode = 10002;
  a.hair = 3;
  a.hairDye = 4;
  a.face = 205;
  a.faceDye = 6;
  a.skinTone = 7;
  a.bodyDye = 8;
  a.weaponCode = 10009;
  a.shield = 10;
  a.helmet = 11;
  a.mantle = 12;
  a.shoes = 13;
  a.weaponDye = 14;
  a.shieldDye = 15;
  a.helmetDye = 16;
  a.mantleDye = 17;
  a.faceDec = 18;
  a.faceDecDye = 19;
  a.faceDec2 = 20;
  a.faceDec2Dye = 21;
  a.hairDec = 10022;
  a.hairDecDye = 23;
  a.neck = 24;
  a.neckDye = 25;
  a.shoesDye = 26;
  return a;
}

using AppearanceAppTest = test::StartedAppTest;

TEST_F(AppearanceAppTest, LookValuesLandInTheirFields) {
  // Before any look value is stored, buildPlayerAppearance gives a default-constructed Appearance.
  EXPECT_EQ(app->buildPlayerAppearance(), Appearance{}) << "before the own look arrives";

  numberLook(app->session->ownAppearance);
  EXPECT_EQ(app->buildPlayerAppearance(), numberedAppearance());

  // A default-constructed SessionEntity numbered the same way must give the same record as the own
  // look, so the player path and the visible-player path map their fields alike.
  net::SessionEntity e;
  numberLook(e);
  EXPECT_EQ(app->buildEntityAppearance(e), numberedAppearance());
}

TEST_F(AppearanceAppTest, ConvertsUncheckedWithoutThePartLibrary) {
  // With no part library loaded, partCountLookup is empty, and the app's conversion must match the
  // free function called without counts.
  EXPECT_FALSE(app->partCountLookup());
  const Appearance look = numberedAppearance();
  const PaperdollParts parts = app->toPaperdollParts(look);
  EXPECT_EQ(parts, toPaperdollParts(look));
  // Body code 10002 is coat 2 over gender 1's base body 1, hair decoration 10022 is part 22, and
  // face 205 is part 5, because face 200 is part 0.
  EXPECT_EQ(parts.coat, 2);
  EXPECT_EQ(parts.body, 1);
  EXPECT_EQ(parts.hairDec, 22);
  EXPECT_EQ(parts.face, 5);
}

TEST_F(AppearanceAppTest, ConvertsCheckedAgainstThePartLibrary) {
  // No Neck kind: its count is 0 and neck indices stay unchecked.
  const std::map<std::string, int> counts = {{"Body", 3}, {"Hair", 2}, {"Face", 4}, {"FaceDec", 19}, {"HairDec", 30}};
  // Each listed kind is written with that many empty part entries to a scratch folder, so the
  // loaded library reports exactly these counts.
  test::CharacterDataSpec spec;
  for (const auto& [kind, count] : counts) {
    spec.kinds.push_back(test::partKindSpec(kind, std::vector<test::PartSpec>(static_cast<std::size_t>(count))));
  }
  test::legacy::ScratchFolder folder;
  test::writeCharacterData(folder.path(), spec);
  // Once the library sits in the paperdoll state, partCountLookup is no longer empty and the
  // conversion checks indices against it.
  app->paperdolls->characterParts = std::make_unique<CharacterParts>(folder.path());
  ASSERT_TRUE(app->partCountLookup());

  const Appearance look = numberedAppearance();
  const PaperdollParts parts = app->toPaperdollParts(look);
  // The expected record comes from the free function with a lookup that returns 0 for kinds
  // missing from the map, as the library does for Neck.
  EXPECT_EQ(parts, toPaperdollParts(look, [&](const std::string& kind) {
              const auto it = counts.find(kind);
              return it == counts.end() ? 0 : it->second;
            }));
  EXPECT_EQ(parts.hair, -1);  // 3 is beyond the two hair parts
  EXPECT_EQ(parts.face, -1);  // 5 is beyond the four faces
  // Face decoration 18 fits under 19 parts, but the second face decoration 20 does not. Hair
  // decoration 22 fits under 30, and neck 24 passes because a count of 0 leaves it unchecked.
  EXPECT_EQ(parts.faceDec, 18);
  EXPECT_EQ(parts.faceDec2, -1);
  EXPECT_EQ(parts.hairDec, 22);
  EXPECT_EQ(parts.neck, 24);
}

}  // namespace
}  // namespace tavrin::core
