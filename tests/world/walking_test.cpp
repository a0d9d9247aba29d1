// Walking on the grid without the Application: the path search on small
// drawn maps, object edge walls, the held-arrow choice, step durations and
// the path dot layout and pictures.
#include "client/world/walking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/legacy/tile_table_writer.h"

namespace tavrin {
namespace {

// A map drawn in text: '.' walkable, '#' unwalkable, 'o' an entity,
// 'S' the start, 'T' the target, 'X' an unwalkable target, 'O' an
// occupied target, 'w' a walkable cell holding object 1.
struct DrawnMap {
  MapFile map;
  std::vector<std::uint8_t> occupied;
  int sx = -1, sy = -1, tx = -1, ty = -1;
};

DrawnMap draw(const std::vector<std::string>& rows) {
  DrawnMap d;
  const int h = static_cast<int>(rows.size());
  const int w = static_cast<int>(rows[0].size());
  d.map = MapFile::createEmpty(w, h);
  d.occupied.assign(static_cast<std::size_t>(w * h), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      if (c == '#' || c == 'X') d.map.setCell(x, y, 1, 1, 0);
      if (c == 'w') d.map.setCell(x, y, 1, 0, 1);
      if (c == 'o' || c == 'O') d.occupied[static_cast<std::size_t>(y * w + x)] = 1;
      if (c == 'S') d.sx = x, d.sy = y;
      if (c == 'T' || c == 'X' || c == 'O') d.tx = x, d.ty = y;
    }
  }
  return d;
}

// An object table of two objects whose flag bytes are set by the test.
ObjectTable wallTable(std::uint8_t flagsOfObject1) {
  const auto bytes = test::makeObjectTable({{{0}}, {{1}}, {{2}}});
  ObjectTable table(bytes.data(), bytes.size());
  table.flags.assign(4, 0);
  table.flags[1] = flagsOfObject1;
  return table;
}

std::string spell(const std::vector<std::uint8_t>& path) {
  std::string s;
  for (std::uint8_t d : path) s += "URDL"[d & 3];
  return s;
}

TEST(PathSearch, ShortestPathsOnDrawnMaps) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    bool ignoreBlocking;
    std::string expected;  // directions U R D L; empty: no path
  };
  const std::vector<Case> cases = {
      {"straight line", {"S...T"}, false, "RRRR"},
      {"up, right, down, left decides among equal paths", {"....", ".S..", "..T.", "...."}, false, "RD"},
      {"around a wall", {"S#T", ".#.", "..."}, false, "DDRRUU"},
      {"around an entity", {"SoT", "..."}, false, "DRRU"},
      {"unwalkable target", {"S.X"}, false, ""},
      {"occupied target", {"S.O"}, false, ""},
      {"walled in", {"S#.", "##T"}, false, ""},
      {"ignoring blocking crosses walls and entities", {"S#oT"}, true, "RRR"},
      {"ignoring blocking accepts an unwalkable target", {"S.X"}, true, "RR"},
  };
  for (const Case& c : cases) {
    DrawnMap d = draw(c.rows);
    PathQuery q{&d.map, nullptr, d.occupied, c.ignoreBlocking};
    EXPECT_EQ(spell(findGridPath(q, d.sx, d.sy, d.tx, d.ty)), c.expected) << c.name;
  }
}

TEST(PathSearch, NoPathToTheOwnCellOutsideTheMapOrWithoutAMap) {
  DrawnMap d = draw({"S..", "..."});
  PathQuery q{&d.map, nullptr, d.occupied, false};
  EXPECT_TRUE(findGridPath(q, 0, 0, 0, 0).empty());
  EXPECT_TRUE(findGridPath(q, 0, 0, 3, 0).empty());
  EXPECT_TRUE(findGridPath(q, 0, 0, -1, 0).empty());
  EXPECT_TRUE(findGridPath(q, -1, 0, 1, 0).empty());  // a start off the map is never read
  EXPECT_TRUE(findGridPath(PathQuery{}, 0, 0, 1, 0).empty());
}

TEST(PathSearch, TheStartCellNeverCountsAsOccupied) {
  DrawnMap d = draw({"S.T"});
  d.occupied[0] = 1;  // the player's own entry
  PathQuery q{&d.map, nullptr, d.occupied, false};
  EXPECT_EQ(spell(findGridPath(q, 0, 0, 2, 0)), "RR");
}

TEST(PathSearch, EdgeWallsOfObjectsAreRespectedUnlessBlockingIsIgnored) {
  // Object 1 in the start cell carries a wall on its right side (bit 3).
  DrawnMap d = draw({"wT", ".."});
  const ObjectTable table = wallTable(1u << 3);
  PathQuery q{&d.map, &table, d.occupied, false};
  EXPECT_EQ(spell(findGridPath(q, 0, 0, 1, 0)), "DRU");
  q.ignoreBlocking = true;
  EXPECT_EQ(spell(findGridPath(q, 0, 0, 1, 0)), "R");
}

TEST(PathSearch, LengthAndExpansionLimits) {
  // A corridor one cell high: 200 steps are fine, 201 are not.
  MapFile corridor = MapFile::createEmpty(205, 1);
  PathQuery q{&corridor, nullptr, {}, false};
  EXPECT_EQ(findGridPath(q, 0, 0, 200, 0).size(), 200u);
  EXPECT_TRUE(findGridPath(q, 0, 0, 201, 0).empty());

  // On an open field the search gives up after 1600 expanded cells: a
  // target 25 steps away is found after at most about 1200, one 40 steps
  // away would need about 3000.
  MapFile field = MapFile::createEmpty(100, 100);
  PathQuery open{&field, nullptr, {}, false};
  EXPECT_EQ(findGridPath(open, 50, 50, 62, 63).size(), 25u);
  EXPECT_TRUE(findGridPath(open, 50, 50, 70, 70).empty());
}

TEST(EdgeWalls, TheSideLeftAndTheSideEntered) {
  struct Case {
    int direction;
    int wallCellX;  // the object's cell: 1 the start, 0/2 or the row neighbours
    int wallCellY;
    std::uint8_t flags;
    bool blocked;
  };
  // Start (1, 1) on a 3 x 3 map; the target is the neighbour in the
  // direction.
  const std::vector<Case> cases = {
      {1, 1, 1, 1u << 3, true},   // right side of the cell left
      {0, 1, 1, 1u << 3, false},  // ... does not stop a step up
      {1, 2, 1, 1u << 2, true},   // left side of the cell entered
      {0, 1, 1, 1u << 1, true},   // top side of the cell left
      {0, 1, 0, 1u << 0, true},   // bottom side of the cell entered
      {2, 1, 1, 1u << 0, true},
      {2, 1, 2, 1u << 1, true},
      {3, 1, 1, 1u << 2, true},
      {3, 0, 1, 1u << 3, true},
      {3, 0, 1, 1u << 2, false},
  };
  for (const Case& c : cases) {
    MapFile map = MapFile::createEmpty(3, 3);
    map.setCell(c.wallCellX, c.wallCellY, 0, 0, 1);
    const ObjectTable table = wallTable(c.flags);
    const int toX = 1 + directionDx(c.direction);
    const int toY = 1 + directionDy(c.direction);
    EXPECT_EQ(edgeBlocked(&map, &table, 1, 1, toX, toY, c.direction), c.blocked)
        << "direction " << c.direction << " wall at " << c.wallCellX << "," << c.wallCellY;
  }
  MapFile map = MapFile::createEmpty(3, 3);
  map.setCell(1, 1, 0, 0, 1);
  const ObjectTable table = wallTable(0xFF);
  EXPECT_FALSE(edgeBlocked(&map, &table, 1, 1, 1, 1, 4));
  EXPECT_FALSE(edgeBlocked(&map, nullptr, 1, 1, 2, 1, 1));
  EXPECT_FALSE(edgeBlocked(nullptr, &table, 1, 1, 2, 1, 1));
  // Object numbers beyond the table carry no walls.
  map.setCell(1, 1, 0, 0, 99);
  EXPECT_FALSE(edgeBlocked(&map, &table, 1, 1, 2, 1, 1));
}

TEST(HeldArrows, TheNewestPressWinsAndAReleaseStops) {
  constexpr std::uint8_t up = 1, down = 2, left = 4, right = 8;
  struct Frame {
    std::uint8_t held;
    int arrow;  // 0 up, 1 down, 2 left, 3 right, -1 none
  };
  const std::vector<std::vector<Frame>> sequences = {
      // Up, then Right while Up stays held, Right released, Up pressed again.
      {{up, 0}, {up | right, 3}, {up | right, 3}, {up, -1}, {0, -1}, {up, 0}},
      // Up and Left in the same frame: the higher index wins.
      {{up | left, 2}, {up | left, 2}},
      // Down, then Up too: the newer press wins whatever its index.
      {{down, 1}, {down | up, 0}, {down, -1}},
      {{0, -1}, {right | down, 3}},
  };
  for (const auto& frames : sequences) {
    int arrow = -1;
    std::uint8_t mask = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const HeldArrowChoice c = chooseHeldArrow(arrow, mask, frames[i].held);
      EXPECT_EQ(c.arrow, frames[i].arrow) << "frame " << i;
      arrow = c.arrow;
      mask = frames[i].held;
    }
  }
  const HeldArrowChoice r = chooseHeldArrow(-1, 0, right);
  EXPECT_EQ(r.dx, 1);
  EXPECT_EQ(r.dy, 0);
  const HeldArrowChoice u = chooseHeldArrow(-1, 0, up);
  EXPECT_EQ(u.dx, 0);
  EXPECT_EQ(u.dy, -1);
}

TEST(ArrowStep, DirectionOfAnArrowStep) {
  EXPECT_EQ(directionOfArrowStep(0, -1), 0);
  EXPECT_EQ(directionOfArrowStep(1, 0), 1);
  EXPECT_EQ(directionOfArrowStep(0, 1), 2);
  EXPECT_EQ(directionOfArrowStep(-1, 0), 3);
  EXPECT_EQ(directionOfArrowStep(1, -1), 0);  // the vertical part wins
  EXPECT_EQ(directionOfArrowStep(0, 0), -1);
}

TEST(PathDots, ThreeStepsDrawTwoSmallDotsAndABigLastOne) {
  // Right, right, down from cell (2, 3); camera at (10, 20), no shake.
  const std::vector<std::uint8_t> path = {1, 1, 2};
  const auto dots = pathDotLayout(2, 3, path, 0.0, -10, -20);
  ASSERT_EQ(dots.size(), 3u);
  EXPECT_EQ(dots[0].size, 11);
  EXPECT_EQ(dots[1].size, 11);
  EXPECT_EQ(dots[2].size, 15);
  EXPECT_EQ(dots[0].x, 3 * 48 - 10 + 24 - 5);
  EXPECT_EQ(dots[0].y, 3 * 48 - 20 + 24 - 5);
  EXPECT_EQ(dots[2].x, 4 * 48 - 10 + 24 - 7);
  EXPECT_EQ(dots[2].y, 4 * 48 - 20 + 24 - 7);
  // At clock 0 the pulse of dot i is sin(-0.75 i).
  EXPECT_EQ(dots[0].alpha, 194);                                     // 215 * 0.9
  EXPECT_EQ(dots[2].alpha, std::lround(255 * (0.9 + 0.1 * std::sin(-1.5))));
  for (double clock : {0.0, 0.13, 0.7}) {
    for (const PathDot& d : pathDotLayout(2, 3, path, clock, 0, 0)) {
      EXPECT_GE(d.alpha, 2);
      EXPECT_LE(d.alpha, 255);
    }
  }
}

TEST(PathDots, TheMarkerFadesInItsLastThirdOnly) {
  EXPECT_EQ(unreachableMarkerDot(1, 1, 0.9, 0, 0).alpha, 255);
  EXPECT_EQ(unreachableMarkerDot(1, 1, 0.6, 0, 0).alpha, 255);
  EXPECT_EQ(unreachableMarkerDot(1, 1, 0.3, 0, 0).alpha, 128);
  EXPECT_EQ(unreachableMarkerDot(1, 1, 0.0, 0, 0).alpha, 0);
  const PathDot m = unreachableMarkerDot(4, 5, 0.9, 3, -7);
  EXPECT_EQ(m.x, 4 * 48 + 3 + 16);
  EXPECT_EQ(m.y, 5 * 48 - 7 + 16);
  EXPECT_EQ(m.size, 17);
}

TEST(PathDots, DotPicturesAreRoundWithAnInnerColourAndARim) {
  for (bool red : {false, true}) {
    const auto px = pathDotPixels(red);
    ASSERT_EQ(px.size(), 16u * 16u * 4u);
    auto at = [&](int i, int j) { return &px[static_cast<std::size_t>(j * 16 + i) * 4]; };
    EXPECT_EQ(at(0, 0)[3], 0);  // corner
    EXPECT_EQ(at(0, 0)[0], 0);
    const std::uint8_t* centre = at(7, 7);
    EXPECT_EQ(centre[0], red ? 255 : 150);
    EXPECT_EQ(centre[1], red ? 120 : 255);
    EXPECT_EQ(centre[2], red ? 110 : 150);
    EXPECT_EQ(centre[3], 255);
    // (2, 7): r = 5.5 / 7.5 = 0.733: rim colour, opaque.
    EXPECT_EQ(at(2, 7)[0], red ? 120 : 26);
    EXPECT_EQ(at(2, 7)[3], 255);
    // (1, 7): r = 0.869: rim, fading out.
    EXPECT_GT(at(1, 7)[3], 0);
    EXPECT_LT(at(1, 7)[3], 255);
  }
}

}  // namespace
}  // namespace tavrin
