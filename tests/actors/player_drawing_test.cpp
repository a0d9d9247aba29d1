// Players as paperdolls in a started client, read back from the canvas: other
// players and the own character stand on their foot points in their facing,
// walk, act and idle, fade by their state, register where they were drawn,
// and give way to nothing (others) or the marker (the own character) when
// the part data is missing or damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "client/actors/actors_state.h"
#include "client/actors/paperdoll_state.h"
#include "client/net/game_session.h"
#include "client/world/map_scene_state.h"
#include "client/world/movement_state.h"
#include "tests/actors/in_game_view_fixture.h"
#include "tests/actors/player_art_fixture.h"

namespace tavrin::core {
namespace {

namespace art = test::player_art;

constexpr std::uint32_t kMarkerRgb = 0x2828DC;  // (220, 40, 40)
constexpr std::uint32_t kOtherId = 21;
constexpr int kOtherTile = 8;
constexpr int kSelfTile = 5;

class PlayerDrawTest : public test::InGameViewTest {
 protected:
  static void installArt(const test::CharacterDataSpec& spec = art::playerArtData()) {
    std::filesystem::create_directories("assets/data");
    test::writeCharacterData("assets/data", spec);
  }

  void placeSelf(int tileX, int tileY) {
    app->movement->playerPixelX = centre(tileX);
    app->movement->playerPixelY = centre(tileY);
  }

  // Another player standing at (kOtherTile, kOtherTile), placed, its idle
  // clock at the first idle frame.
  net::SessionEntity& addOther(int facing = 2) {
    net::SessionEntity& e = standingEntity(kOtherId, 0, kOtherTile, kOtherTile, facing, -1, 0, 80);
    e.idlePhase = 0.01;
    return e;
  }

  void drawFrame(std::uint8_t grey = 0) { drawGameFrame(grey); }

  static int centre(int tile) { return tile * 48 + 24; }
  static int channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

  // The other player's body colour is read below the hair, inside the body.
  std::uint32_t otherBodyRgb() { return viewRgb(centre(kOtherTile), centre(kOtherTile) - 5); }
  std::uint32_t selfBodyRgb() { return viewRgb(centre(kSelfTile), centre(kSelfTile) - 5); }

  const PickRect* pickOf(std::uint32_t id) {
    for (const PickRect& r : app->actors->actorPickRects) {
      if (r.entityId == id) return &r;
    }
    return nullptr;
  }
  const LabelAnchor* anchorOf(std::uint32_t id) {
    for (const LabelAnchor& a : app->actors->labelAnchors) {
      if (a.entityId == id) return &a;
    }
    return nullptr;
  }
};

TEST_F(PlayerDrawTest, AnotherPlayerIsAPaperdollOnItsFootPointInItsFacing) {
  installArt();
  ASSERT_TRUE(app->ensureCharacterParts());
  // Facings outside 0..3 are drawn facing down.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 2}, {-1, 2}, {-7, 2}, {1000, 2}};
  const int x = centre(kOtherTile);
  const int y = centre(kOtherTile);
  for (const auto& [facing, drawn] : cases) {
    SCOPED_TRACE(facing);
    addOther(facing);
    drawFrame();
    // The 12 x 30 body stands on the foot point 4 pixels below the tile
    // centre: columns x - 6 .. x + 5, rows y - 26 .. y + 3; the hair on top.
    const std::uint32_t body = art::indexRgb(art::bodyIndex(0, art::idleFrame(drawn, 0)));
    EXPECT_EQ(otherBodyRgb(), body);
    EXPECT_EQ(viewRgb(x - 6, y + 3), body);
    EXPECT_EQ(viewRgb(x + 5, y + 3), body);
    EXPECT_EQ(viewRgb(x, y - 26), art::indexRgb(art::hairIndex(1, drawn)));
    EXPECT_EQ(viewRgb(x - 7, y), 0u);
    EXPECT_EQ(viewRgb(x + 6, y), 0u);
    EXPECT_EQ(viewRgb(x, y + 4), 0u);
    EXPECT_EQ(viewRgb(x, y - 27), 0u);

    const PickRect* pick = pickOf(kOtherId);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->x, x - 6 + kGameView.x);
    EXPECT_EQ(pick->y, y - 26 + kGameView.y);
    EXPECT_EQ(pick->w, art::kBodyWidth);
    EXPECT_EQ(pick->h, art::kBodyHeight);
    const LabelAnchor* anchor = anchorOf(kOtherId);
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->y, y - 26);
    EXPECT_TRUE(anchor->settled);
  }
}

TEST_F(PlayerDrawTest, WalkingFramesFollowTheWalkingClockAtHalfAStep) {
  installArt();
  ASSERT_TRUE(app->ensureCharacterParts());
  net::SessionEntity& e = addOther(1);
  const double half = Application::stepSeconds(80) * 0.5;
  struct Case {
    int walkSpeed;
    double walkSeconds;
    int frame;
  };
  // Half of the fastest step (0.05 s) is below 0.05 s: a frame lasts 0.13 s.
  ASSERT_LT(Application::stepSeconds(1) * 0.5, 0.05);
  const Case cases[] = {{80, 0.0, 0},         {80, half * 0.99, 0}, {80, half * 1.01, 1}, {80, half * 2.5, 2},
                        {80, half * 3.5, 3},  {80, half * 4.2, 0},  {80, half * 9.5, 1},  {1, 0.27, 2},
                        {1, 0.53, 0},      {80, 1e300, 0},       {80, -0.4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.walkSeconds);
    e.moving = true;
    e.walkSpeed = c.walkSpeed;
    e.walkTime = c.walkSeconds;
    drawFrame();
    EXPECT_EQ(otherBodyRgb(), art::indexRgb(art::bodyIndex(0, art::walkFrame(1, c.frame))));
    ASSERT_NE(anchorOf(kOtherId), nullptr);
    EXPECT_TRUE(anchorOf(kOtherId)->settled);
  }
}

TEST_F(PlayerDrawTest, StandingStillPlaysTheIdleLoopOnlyWhereItCycles) {
  installArt();
  ASSERT_TRUE(app->ensureCharacterParts());
  net::SessionEntity& e = addOther(3);
  struct Case {
    int bodyCode;
    int weapon;
    double idleSeconds;
    int bodyFrame;
  };
  const Case cases[] = {
      {0, -1, 0.05, art::idleFrame(3, 0)},  // 0.13 s a frame
      {0, -1, 0.14, art::idleFrame(3, 1)},
      {0, -1, 0.27, art::idleFrame(3, 0)},
      {0, 0, 0.14, art::idleFrame(3, 1)},  // armed: its own idle loop
      // The female body's loop shows one picture: it stands in walking
      // frame 0.
      {1, -1, 0.14, art::walkFrame(3, 0)},
      {1, 0, 0.14, art::walkFrame(3, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bodyCode << " " << c.weapon << " " << c.idleSeconds);
    e.bodyCode = c.bodyCode;
    e.weapon = c.weapon;
    e.idlePhase = c.idleSeconds;
    drawFrame();
    EXPECT_EQ(otherBodyRgb(), art::indexRgb(art::bodyIndex(c.bodyCode, c.bodyFrame)));
    // The carried sword shows its first frame beside the idle body.
    EXPECT_EQ(viewRgb(centre(kOtherTile) + 7, centre(kOtherTile) - 10),
              c.weapon >= 0 ? art::indexRgb(art::swordIndex(false, 3)) : 0u);
  }
}

TEST_F(PlayerDrawTest, ActionsPlayTheirPoseOverTheActionsLength) {
  installArt();
  ASSERT_TRUE(app->ensureCharacterParts());
  net::SessionEntity& e = addOther();
  struct Case {
    const char* what;
    int action;
    int weapon;
    int facing;
    double left;
    double elapsed;
    int bodyFrame;
    int sword;  // -1 none, 0 carried, 1 swung
  };
  const Case cases[] = {
      {"the attack, a third in", 2, -1, 1, 0.2, 0.1, art::attackFrame(1, 1), -1},
      {"the attack near its end", 2, -1, 1, 0.01, 0.29, art::attackFrame(1, 2), -1},
      {"the attack, armed: the sword swings", 2, 0, 0, 0.3, 0.0, art::attackFrame(0, 0), 1},
      {"a timer of almost nothing lasts 0.42 s", 2, -1, 2, 0.004, 0.004, art::attackFrame(2, 0), -1},
      {"a negative elapsed time", 2, -1, 2, 0.3, -0.2, art::attackFrame(2, 0), -1},
      // Code 1 has no table row: the weapon's attack (63 + facing), which
      // this body lacks, falls back to the attack 12 + facing.
      {"an action without a table row", 1, -1, 3, 0.2, 0.1, art::attackFrame(3, 0), -1},
      {"an action without a table row, armed", 1, 0, 3, 0.2, 0.1, art::attackFrame(3, 0), 1},
      // Code 3 hides the weapon; its animation 20 + facing is missing here,
      // so the body stands in the facing's first walking frame.
      {"an action that hides the weapon", 3, 0, 2, 0.2, 0.1, art::walkFrame(2, 0), -1},
      {"a facing outside 0..3", 2, -1, -5, 0.2, 0.1, art::attackFrame(2, 1), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e.action = c.action;
    e.weapon = c.weapon;
    e.direction = c.facing;
    e.actionSeconds = c.left;
    e.actionElapsed = c.elapsed;
    drawFrame();
    EXPECT_EQ(otherBodyRgb(), art::indexRgb(art::bodyIndex(0, c.bodyFrame)));
    const int f = c.facing >= 0 && c.facing <= 3 ? c.facing : 2;
    EXPECT_EQ(viewRgb(centre(kOtherTile) + 7, centre(kOtherTile) - 10),
              c.sword < 0 ? 0u : art::indexRgb(art::swordIndex(c.sword == 1, f)));
    const LabelAnchor* anchor = anchorOf(kOtherId);
    ASSERT_NE(anchor, nullptr);
    EXPECT_FALSE(anchor->settled);
  }
  // The action over, the player stands settled again.
  e.actionSeconds = 0.0;
  drawFrame();
  ASSERT_NE(anchorOf(kOtherId), nullptr);
  EXPECT_TRUE(anchorOf(kOtherId)->settled);
}

TEST_F(PlayerDrawTest, AnotherPlayersStateSetsItsAlphaAndStateTwoHidesIt) {
  installArt();
  ASSERT_TRUE(app->ensureCharacterParts());
  net::SessionEntity& e = addOther();
  const std::uint32_t body = art::indexRgb(art::bodyIndex(0, art::idleFrame(2, 0)));
  // A dead player without a ghost picture is a faded paperdoll.
  const std::pair<int, int> cases[] = {{0, 255}, {1, 110}, {3, 255}, {4, 255}, {5, 128}, {6, 255}};
  for (const auto& [state, alpha] : cases) {
    SCOPED_TRACE(state);
    e.state = state;
    drawFrame();
    const std::uint32_t px = otherBodyRgb();
    for (const int shift : {0, 8, 16}) EXPECT_NEAR(channel(px, shift), channel(body, shift) * alpha / 255, 2);
    EXPECT_NE(pickOf(kOtherId), nullptr);
  }
  e.state = 2;
  drawFrame();
  EXPECT_EQ(otherBodyRgb(), 0u);
  EXPECT_EQ(pickOf(kOtherId), nullptr);
  EXPECT_EQ(anchorOf(kOtherId), nullptr);
}

TEST_F(PlayerDrawTest, TheShadowFallsBelowTheFeetAtThePlayersAlpha) {
  installArt();
  ASSERT_TRUE(app->ensureCharacterParts());
  net::SessionEntity& e = addOther();
  // The top row of the 30-pixel figure casts its shadow 12 rows below the
  // feet and 10 to 21 columns right of the anchor; the feet are 4 pixels
  // below the tile centre.
  const int sx = centre(kOtherTile) + 15;
  const int sy = centre(kOtherTile) + 4 + 12;
  struct Case {
    bool shadows;
    int state;
    double grey;  // the expected grey of the shadowed pixel
  };
  const Case cases[] = {{false, 0, 200.0},
                        {true, 0, 200.0 * (255 - 90) / 255.0},
                        {true, 5, 200.0 * (255 - 90 * 128 / 255) / 255.0},
                        {false, 5, 200.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shadows << " " << c.state);
    app->options[kOptionShadow] = c.shadows;
    e.state = c.state;
    drawFrame(200);
    EXPECT_NEAR(channel(viewRgb(sx, sy), 0), c.grey, 2);
    EXPECT_NEAR(channel(viewRgb(sx, sy), 16), c.grey, 2);
  }
}

TEST_F(PlayerDrawTest, WithoutThePartDataOthersAreNotDrawnAndTheOwnCharacterIsTheMarker) {
  net::SessionEntity& e = addOther();
  placeSelf(kSelfTile, kSelfTile);
  drawFrame();
  EXPECT_TRUE(app->paperdolls->characterPartsFailed);
  EXPECT_EQ(app->paperdolls->characterParts, nullptr);
  EXPECT_EQ(otherBodyRgb(), 0u);
  EXPECT_EQ(pickOf(kOtherId), nullptr);
  EXPECT_EQ(anchorOf(kOtherId), nullptr);
  // The marker, 24 x 24, centred on the own position and recorded.
  EXPECT_EQ(viewRgb(centre(kSelfTile), centre(kSelfTile)), kMarkerRgb);
  EXPECT_TRUE(app->mapScene->selfRectValid);
  EXPECT_EQ(app->mapScene->selfRect.x, centre(kSelfTile) - 12);
  EXPECT_EQ(app->mapScene->selfRect.y, centre(kSelfTile) - 12);
  EXPECT_EQ(app->mapScene->selfFootX, centre(kSelfTile));
  EXPECT_EQ(app->mapScene->selfFootY, centre(kSelfTile) + 12);

  // Data installed later is not picked up: the failure is never retried.
  installArt();
  e.state = 0;
  drawFrame();
  EXPECT_EQ(app->paperdolls->characterParts, nullptr);
  EXPECT_EQ(viewRgb(centre(kSelfTile), centre(kSelfTile)), kMarkerRgb);
}

// One way of damaging the installed part data: which files, and how.
struct Damage {
  std::vector<std::string> files;
  const char* how;  // "garbage": every byte replaced; "half": cut in half; "empty"
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.files.front() << " " << d.how; }

void damageFile(const std::string& path, const std::string& how) {
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (how == "garbage") bytes.assign(bytes.size(), '\x5A');
  if (how == "half") bytes.resize(bytes.size() / 2);
  if (how == "empty") bytes.clear();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class DamagedPartData : public PlayerDrawTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedPartData, ShowsTheMarkerInsteadOfTheCharacter) {
  installArt();
  for (const std::string& file : GetParam().files) damageFile("assets/data/" + file, GetParam().how);
  addOther();
  placeSelf(kSelfTile, kSelfTile);
  drawFrame();
  drawFrame();
  EXPECT_EQ(viewRgb(centre(kSelfTile), centre(kSelfTile)), kMarkerRgb);
  EXPECT_TRUE(app->mapScene->selfRectValid);
  EXPECT_EQ(app->mapScene->selfRect.w, 24);
  EXPECT_EQ(otherBodyRgb(), 0u);
  EXPECT_EQ(pickOf(kOtherId), nullptr);
}

const std::vector<std::string> kPartArchive = {"char.dat"};
const std::vector<std::string> kSheetArchives = {"body0.dat", "hair0.dat", "face0.dat", "sword0.dat"};

INSTANTIATE_TEST_SUITE_P(Archives, DamagedPartData,
                         testing::Values(Damage{kPartArchive, "garbage"}, Damage{kPartArchive, "half"},
                                         Damage{kPartArchive, "empty"}, Damage{kSheetArchives, "garbage"},
                                         Damage{kSheetArchives, "half"}, Damage{kSheetArchives, "empty"}));

TEST_F(PlayerDrawTest, TheOwnCharacterWearsTheDefaultLookUntilItsOwnArrives) {
  installArt();
  placeSelf(kSelfTile, kSelfTile);
  const int x = centre(kSelfTile);
  const int y = centre(kSelfTile);
  drawFrame();
  // Body 0, hair 1 and face 0, facing down, in the first idle frame.
  EXPECT_EQ(selfBodyRgb(), art::indexRgb(art::bodyIndex(0, art::idleFrame(2, 0))));
  EXPECT_EQ(viewRgb(x, y - 26), art::indexRgb(art::hairIndex(1, 2)));
  EXPECT_EQ(viewRgb(x, y - 15), art::indexRgb(art::faceIndex(2)));
  const std::string defaultKey = app->paperdolls->ownLookKey;
  EXPECT_FALSE(defaultKey.empty());

  // The look arrives: the female body, hair 0 and no face.
  net::OwnAppearance& look = app->session->ownAppearance;
  look.gender = 1;
  look.bodyCode = 1;
  look.hair = 0;
  look.face = -1;
  drawFrame();
  EXPECT_EQ(selfBodyRgb(), art::indexRgb(art::bodyIndex(0, art::idleFrame(2, 0))));  // not taken yet
  app->session->ownLookChanged = true;
  drawFrame();
  EXPECT_EQ(selfBodyRgb(), art::indexRgb(art::bodyIndex(1, art::walkFrame(2, 0))));
  EXPECT_EQ(viewRgb(x, y - 26), art::indexRgb(art::hairIndex(0, 2)));
  EXPECT_EQ(viewRgb(x, y - 15), art::indexRgb(art::bodyIndex(1, art::walkFrame(2, 0))));
  EXPECT_NE(app->paperdolls->ownLookKey, defaultKey);
}

TEST_F(PlayerDrawTest, TheOwnCharactersWalkingFramesAreComposedAheadForEachNewLook) {
  installArt();
  placeSelf(kSelfTile, kSelfTile);
  drawFrame();
  const std::size_t composed = app->paperdolls->characterSprites.size();
  // Turning and walking in every facing composes nothing new.
  const double half = app->playerStepSeconds() * 0.5;
  for (int facing = 0; facing < 4; ++facing) {
    for (int frame = 0; frame < art::kWalkFrames; ++frame) {
      SCOPED_TRACE(testing::Message() << facing << " " << frame);
      app->movement->facing = facing;
      app->movement->walkAnimClock = (frame + 0.5) * half;
      drawFrame();
      EXPECT_EQ(selfBodyRgb(), art::indexRgb(art::bodyIndex(0, art::walkFrame(facing, frame))));
      EXPECT_EQ(app->paperdolls->characterSprites.size(), composed);
    }
  }

  // An action that hides the weapon changes the parts: that look's walking
  // frames are composed ahead too, and the look key follows.
  app->session->ownLookChanged = true;
  app->session->ownAppearance.weapon = 0;
  app->movement->facing = 2;
  app->movement->walkAnimClock = 0.0;
  drawFrame();
  const std::string armedKey = app->paperdolls->ownLookKey;
  const std::size_t armed = app->paperdolls->characterSprites.size();
  EXPECT_GT(armed, composed);
  app->movement->attackAction = 3;
  app->movement->attackDuration = 0.3;
  app->movement->attackElapsed = 0.0;
  drawFrame();
  EXPECT_NE(app->paperdolls->ownLookKey, armedKey);
  EXPECT_GE(app->paperdolls->characterSprites.size(), armed + 4 * art::kWalkFrames);
  EXPECT_EQ(viewRgb(centre(kSelfTile) + 7, centre(kSelfTile) - 10), 0u);  // no sword
  app->movement->attackDuration = 0.0;
  drawFrame();
  EXPECT_EQ(app->paperdolls->ownLookKey, armedKey);
  EXPECT_EQ(viewRgb(centre(kSelfTile) + 7, centre(kSelfTile) - 10), art::indexRgb(art::swordIndex(false, 2)));
}

TEST_F(PlayerDrawTest, TheOwnCharacterActsWithItsActionClock) {
  installArt();
  placeSelf(kSelfTile, kSelfTile);
  app->movement->facing = 1;
  // The local attack (code 1) plays the weapon's attack, paced over its
  // length; this body falls back to the attack 12 + facing at frame 0.
  app->movement->attackAction = 1;
  app->movement->attackDuration = 0.2;
  app->movement->attackElapsed = 0.1;
  drawFrame();
  EXPECT_EQ(selfBodyRgb(), art::indexRgb(art::bodyIndex(0, art::attackFrame(1, 0))));
  // A tabled attack, two thirds in.
  app->movement->attackAction = 2;
  app->movement->attackDuration = 0.1;
  app->movement->attackElapsed = 0.2;
  drawFrame();
  EXPECT_EQ(selfBodyRgb(), art::indexRgb(art::bodyIndex(0, art::attackFrame(1, 2))));
  // A facing outside 0..3 faces down.
  app->movement->facing = 9;
  drawFrame();
  EXPECT_EQ(selfBodyRgb(), art::indexRgb(art::bodyIndex(0, art::attackFrame(2, 2))));
}

TEST_F(PlayerDrawTest, TheOwnCharactersStateSetsItsAlphaStateTwoIncluded) {
  installArt();
  placeSelf(kSelfTile, kSelfTile);
  const std::uint32_t body = art::indexRgb(art::bodyIndex(0, art::idleFrame(2, 0)));
  const std::pair<int, int> cases[] = {{0, 255}, {1, 110}, {2, 128}, {3, 255}, {4, 255}, {5, 128}};
  for (const auto& [state, alpha] : cases) {
    SCOPED_TRACE(state);
    app->session->ownAppearance.state = state;
    drawFrame();
    const std::uint32_t px = selfBodyRgb();
    for (const int shift : {0, 8, 16}) EXPECT_NEAR(channel(px, shift), channel(body, shift) * alpha / 255, 2);
    EXPECT_TRUE(app->mapScene->selfRectValid);
  }
}

TEST_F(PlayerDrawTest, WhereTheOwnCharacterWasDrawnIsRecordedAndRead) {
  installArt();
  placeSelf(kSelfTile, kSelfTile);
  const int x = centre(kSelfTile);
  const int y = centre(kSelfTile);
  drawFrame();
  // No own id yet: drawn and recorded, but nothing to click.
  EXPECT_TRUE(app->mapScene->selfRectValid);
  EXPECT_EQ(app->mapScene->selfRect.x, x - 6);
  EXPECT_EQ(app->mapScene->selfRect.y, y - 26);
  EXPECT_EQ(app->mapScene->selfRect.w, art::kBodyWidth);
  EXPECT_EQ(app->mapScene->selfRect.h, art::kBodyHeight);
  EXPECT_EQ(app->mapScene->selfFootX, x);
  EXPECT_EQ(app->mapScene->selfFootY, y + 4);
  EXPECT_TRUE(app->actors->actorPickRects.empty());

  // With its id the own character is clickable where it was drawn.
  app->session->ownIdKnown = true;
  app->session->ownEntityId = 77;
  drawFrame();
  const PickRect* pick = pickOf(77);
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->x, x - 6 + kGameView.x);
  EXPECT_EQ(pick->y, y - 26 + kGameView.y);
  EXPECT_EQ(pick->w, art::kBodyWidth);
  EXPECT_EQ(pick->h, art::kBodyHeight);
  EXPECT_EQ(app->entityUnderPointer(x + kGameView.x, y - 20 + kGameView.y, 0, 0, false, false), 77);

  // The own health bar stands on the sprite's top: its fill 3 to 7 rows
  // above it.
  app->options[kOptionPlayerHealthBar] = true;
  app->actors->healthBars[77].shownPercent = 100.0;
  drawFrame();
  EXPECT_EQ(viewRgb(x, y - 26 - 4), 0x54C444u);  // (68, 196, 84)
  EXPECT_EQ(app->actors->healthBars[77].height.offset, -30);  // over the rectangle's bottom
  app->actors->healthBars.clear();

  // The own name label keeps the same height over the feet.
  app->session->ownName = "Me";
  drawFrame();
  ASSERT_EQ(app->actors->labelCache.count(77u), 1u);
  EXPECT_EQ(app->actors->labelCache.at(77u).steady.offset, -26);

  // Under a blackout the view is black but the character is drawn again.
  app->session->ownName.clear();
  app->session->screenBlackout = true;
  addOther();
  drawFrame();
  EXPECT_EQ(selfBodyRgb(), art::indexRgb(art::bodyIndex(0, art::idleFrame(2, 0))));
  EXPECT_EQ(otherBodyRgb(), 0u);
  EXPECT_TRUE(app->mapScene->selfRectValid);
  EXPECT_EQ(app->mapScene->selfRect.y, y - 26);
}

TEST_F(PlayerDrawTest, TheOwnLabelAndBarKeepTheirHeightThroughTheOwnCharactersSwing) {
  // The attack frames stand 10 pixels taller than every other frame.
  test::CharacterDataSpec spec = art::playerArtData();
  std::vector<test::EpfFrameSpec>& bodyFrames = spec.kinds[0].sheets[0].frames;
  for (int body = 0; body < 2; ++body) {
    for (int facing = 0; facing < 4; ++facing) {
      for (int k = 0; k < art::kAttackFrames; ++k) {
        const int frame = art::attackFrame(facing, k);
        bodyFrames[static_cast<std::size_t>(body * art::kBodyFramesPerPart + frame)] = test::solidPartFrame(
            -6, -40, art::kBodyWidth, art::kBodyHeight + 10, static_cast<std::uint8_t>(art::bodyIndex(body, frame)));
      }
    }
  }
  installArt(spec);
  placeSelf(kSelfTile, kSelfTile);
  const int x = centre(kSelfTile);
  const int y = centre(kSelfTile);
  app->session->ownIdKnown = true;
  app->session->ownEntityId = 77;
  app->session->ownName = "Me";
  app->options[kOptionPlayerHealthBar] = true;
  app->actors->healthBars[77].shownPercent = 100.0;
  const std::uint32_t barFill = 0x54C444u;  // (68, 196, 84)

  drawFrame();
  ASSERT_EQ(app->actors->labelCache.count(77u), 1u);
  const int label = app->actors->labelCache.at(77u).steady.offset;
  const int bar = app->actors->healthBars[77].height.offset;
  EXPECT_EQ(viewRgb(x, y - 26 - 4), barFill);

  struct Moment {
    const char* what;
    double timeLeft;
    double elapsed;
    int spriteTop;
  };
  const Moment moments[] = {
      {"the swing begins", 0.3, 0.0, y - 36},
      {"the swing goes on", 0.1, 0.2, y - 36},
      {"the swing is over", 0.0, 0.0, y - 26},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.what);
    app->movement->attackAction = m.timeLeft > 0.0 ? 1 : 0;
    app->movement->attackDuration = m.timeLeft;
    app->movement->attackElapsed = m.elapsed;
    drawFrame();
    ASSERT_EQ(app->mapScene->selfRect.y, m.spriteTop);
    EXPECT_EQ(app->actors->labelCache.at(77u).steady.offset, label);
    EXPECT_EQ(app->actors->healthBars[77].height.offset, bar);
    EXPECT_EQ(viewRgb(x, y - 26 - 4), barFill);
  }
}

}  // namespace
}  // namespace tavrin::core
