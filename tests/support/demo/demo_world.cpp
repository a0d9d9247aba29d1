#include "tests/support/demo/demo_world.h"

#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <stdexcept>

namespace tavrin::test::demo {

namespace {

struct House {
  int x0, y0, variant;  // left column and base (front) row
};

// The houses: two around the square's north side, two south of it.
constexpr House kHouses[] = {{15, 11, 0}, {22, 11, 1}, {13, 24, 1}, {23, 24, 0}};

class Builder {
 public:
  explicit Builder(DemoWorld& world) : w_(world), W(world.width), H(world.height) {
    const std::size_t n = static_cast<std::size_t>(W * H);
    w_.terrain.assign(n, Ground::Grass);
    objects_.assign(n, std::nullopt);
    blocked_.assign(n, false);
    reserved_.assign(n, false);
  }

  void build(TileBank& ground, ObjectBank& objects) {
    unsetGroundTile(ground);
    lay();
    place();
    finish(ground, objects);
  }

  // The harbour: a strip of meadow and a forest edge above a sandy shore,
  // a road down to a pier, one house and the signpost's cell by the road.
  void buildHarbour(TileBank& ground, ObjectBank& objects) {
    unsetGroundTile(ground);
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        const int shore = 12 + static_cast<int>(hash32(x, 3, 2101) % 2);
        if (y < 2 + static_cast<int>(hash32(x, 1, 2101) % 2)) terrain(x, y) = Ground::Forest;
        if (y >= shore + 2) {
          terrain(x, y) = Ground::Water;
        } else if (y >= shore) {
          terrain(x, y) = Ground::Sand;
        }
      }
    }
    setGround(12, 0, 13, 13, Ground::Dirt);   // the road from the forest
    setGround(12, 14, 13, H - 3, Ground::Sand);  // the pier
    setGround(4, 8, 22, 9, Ground::Dirt);     // the shore road
    for (int c = 0; c < kHouseColumns; ++c) {
      put(5 + c, 7, {Thing::House, 1, c});
      for (int r = 0; r < kHouseDepth; ++r) blocked_[at(5 + c, 7 - r)] = true;
    }
    reserve(4, 7 - kHouseDepth, 5 + kHouseColumns, 8);
    signpost(14, 7);
    reserve(w_.startX - 2, w_.startY - 2, w_.startX + 2, w_.startY + 2);
    scatter();
    finish(ground, objects);
  }

 private:
  std::size_t at(int x, int y) const { return static_cast<std::size_t>(y * W + x); }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H; }
  Ground& terrain(int x, int y) { return w_.terrain[at(x, y)]; }
  Ground terrainAt(int x, int y) const { return w_.terrain[at(x, y)]; }

  void reserve(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (inside(x, y)) reserved_[at(x, y)] = true;
  }
  void setGround(int x0, int y0, int x1, int y1, Ground g) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (inside(x, y)) {
          terrain(x, y) = g;
          reserved_[at(x, y)] = true;
        }
  }
  void put(int x, int y, ObjectKey key) {
    if (!inside(x, y)) return;
    objects_[at(x, y)] = key;
    reserved_[at(x, y)] = true;
  }
  // A signpost is an NPC of the world file, drawn by the client as an actor:
  // the map leaves its cell bare and closed to walking.
  void signpost(int x, int y) {
    if (!inside(x, y)) return;
    blocked_[at(x, y)] = true;
    reserved_[at(x, y)] = true;
    w_.signposts.emplace_back(x, y);
  }

  // Terrain: forest edge, lake and shore, square, roads.
  void lay() {
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        const int top = 5 + static_cast<int>(hash32(x, 1, 2001) % 3);
        const int left = 3 + static_cast<int>(hash32(y, 2, 2001) % 3);
        if (y < top || x < left) terrain(x, y) = Ground::Forest;
        const double dx = (x + 0.5 - 46.0) / 9.5;
        const double dy = (y + 0.5 - 32.0) / 7.0;
        const double lake = dx * dx + dy * dy + (unit(x, y, 2002) - 0.5) * 0.2;
        if (lake < 1.0)
          terrain(x, y) = Ground::Water;
        else if (lake < 1.5)
          terrain(x, y) = Ground::Sand;
      }
    }
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        if (terrainAt(x, y) == Ground::Water) continue;
        // Every cell beside the water is shore, so the water's edges always
        // meet sand.
        bool shore = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (inside(x + dx, y + dy) && terrainAt(x + dx, y + dy) == Ground::Water) shore = true;
        if (shore) terrain(x, y) = Ground::Sand;
      }
    }
    setGround(16, 13, 25, 18, Ground::Cobble);
    setGround(0, 15, 15, 16, Ground::Dirt);      // west road
    setGround(20, 0, 21, 12, Ground::Dirt);      // north road into the forest
    setGround(20, 19, 21, H - 1, Ground::Dirt);  // south road
    // East road, then south down to the shore.
    setGround(26, 15, 40, 16, Ground::Dirt);
    for (int y = 17; y < H && terrainAt(39, y) != Ground::Sand && terrainAt(39, y) != Ground::Water; ++y) {
      setGround(39, y, 40, y, Ground::Dirt);
    }
    // Doorsteps and the lanes to the southern houses.
    setGround(17, 12, 17, 12, Ground::Dirt);
    setGround(23, 12, 23, 12, Ground::Dirt);
    setGround(15, 25, 19, 25, Ground::Dirt);
    setGround(22, 25, 24, 25, Ground::Dirt);
    // The lane to the ruin's gate.
    setGround(15, 35, 19, 36, Ground::Dirt);
  }

  void place() {
    for (const House& h : kHouses) {
      for (int c = 0; c < kHouseColumns; ++c) {
        put(h.x0 + c, h.y0, {Thing::House, h.variant, c});
        // Only the front wall blocks, as a tree's trunk does: the rows
        // behind it lie under the roof, and the player walks there.
        blocked_[at(h.x0 + c, h.y0)] = true;
      }
      reserve(h.x0 - 1, h.y0 - kHouseDepth, h.x0 + kHouseColumns, h.y0 + 1);
    }
    put(17, 17, {Thing::Well});
    signpost(26, 14);
    signpost(22, 19);

    // Flower garden west of the south-west house, fenced along its south side.
    setGround(7, 21, 11, 24, Ground::Dirt);
    for (int y = 21; y <= 23; ++y)
      for (int x = 7; x <= 11; ++x) put(x, y, {Thing::Flowers, static_cast<int>(hash32(x, y, 2004) % 3)});
    for (int x = 7; x <= 11; ++x) put(x, 24, {Thing::Fence});
    reserve(6, 20, 12, 25);

    // The walled ruin, its gate facing the lane, one breach in the west wall.
    const int rx0 = 6, ry0 = 31, rx1 = 15, ry1 = 40;
    reserve(rx0, ry0, rx1, ry1);
    for (int y = ry0; y <= ry1; ++y)
      for (int x = rx0; x <= rx1; ++x) {
        const bool border = x == rx0 || x == rx1 || y == ry0 || y == ry1;
        const bool gap = (x == rx1 && (y == 35 || y == 36)) || (x == rx0 && y == 37);
        if (border && !gap) wall_.push_back({x, y});
      }
    for (const auto& [x, y] : wall_) objects_[at(x, y)] = ObjectKey{Thing::Wall};
    put(9, 34, {Thing::Boulder});
    put(12, 38, {Thing::Pebble});
    put(8, 38, {Thing::Flowers, 2});
    put(13, 33, {Thing::Flowers, 0});
    put(10, 37, {Thing::Bush});

    // The square and everything near the start stays open.
    reserve(w_.startX - 2, w_.startY - 2, w_.startX + 2, w_.startY + 2);
    scatter();
  }

  // Trees, bushes, stones, flowers and reeds on the cells nothing claimed.
  void scatter() {
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        if (reserved_[at(x, y)] || objects_[at(x, y)]) continue;
        const double r = unit(x, y, 2005);
        const double kind = unit(x, y, 2006);
        switch (terrainAt(x, y)) {
          case Ground::Forest:
            if (r < 0.5)
              put(x, y,
                  kind < 0.45 ? ObjectKey{Thing::Pine}
                              : ObjectKey{Thing::Oak, static_cast<int>(hash32(x, y, 2007) % 2)});
            else if (r < 0.58)
              put(x, y, {Thing::Bush});
            break;
          case Ground::Grass:
            if (r < 0.025)
              put(x, y, {Thing::Oak, static_cast<int>(hash32(x, y, 2007) % 2)});
            else if (r < 0.035)
              put(x, y, {Thing::Pine});
            else if (r < 0.055)
              put(x, y, {Thing::Bush});
            else if (r < 0.065)
              put(x, y, {Thing::Boulder});
            else if (r < 0.08)
              put(x, y, {Thing::Pebble});
            else if (r < 0.15)
              put(x, y, {Thing::Flowers, static_cast<int>(hash32(x, y, 2008) % 3)});
            break;
          case Ground::Sand:
            if (touches(x, y, Ground::Water) && r < 0.3)
              put(x, y, {Thing::Reeds});
            else if (r < 0.04)
              put(x, y, {Thing::Pebble});
            break;
          case Ground::Water: {
            bool open = true;
            for (int dy = -1; dy <= 1; ++dy)
              for (int dx = -1; dx <= 1; ++dx)
                if (!inside(x + dx, y + dy) || terrainAt(x + dx, y + dy) != Ground::Water) open = false;
            if (open && r < 0.07) put(x, y, {Thing::LilyPad});
            break;
          }
          default:
            break;
        }
      }
    }
  }

  bool touches(int x, int y, Ground g) const {
    const int dx[] = {0, 1, 0, -1};
    const int dy[] = {-1, 0, 1, 0};
    for (int d = 0; d < 4; ++d)
      if (inside(x + dx[d], y + dy[d]) && terrainAt(x + dx[d], y + dy[d]) == g) return true;
    return false;
  }

  bool isWall(int x, int y) const {
    return inside(x, y) && objects_[at(x, y)] && objects_[at(x, y)]->thing == Thing::Wall;
  }

  // Whether a neighbour counts as the same ground for the edges of `g`.
  static bool sameGround(Ground g, Ground n) {
    switch (g) {
      case Ground::Forest:
        return n != Ground::Grass;
      case Ground::Dirt:
        return n == Ground::Dirt || n == Ground::Cobble || n == Ground::Sand;
      case Ground::Sand:
        return n == Ground::Sand || n == Ground::Water || n == Ground::Dirt;
      case Ground::Cobble:
        return n == Ground::Cobble || n == Ground::Dirt;
      case Ground::Water:
        return n == Ground::Water;
      case Ground::Grass:
        return true;
    }
    return true;
  }

  static Ground groundBelow(Ground g) { return g == Ground::Water ? Ground::Sand : Ground::Grass; }

  // Ground tile 0 is plain grass, so a cell the server leaves at 0 still
  // shows something sensible in the view. The maps never lay it: a cell of
  // ground 0 with no object is one the server never filled, and the minimap
  // and the full map leave it out. Plain grass has a number of its own.
  static void unsetGroundTile(TileBank& bank) {
    if (bank.tile("unset", [] { return plainGround(Ground::Grass, 0); }) != 0) {
      throw std::runtime_error("demo data: the unset ground must be tile 0");
    }
  }

  int groundTile(TileBank& bank, Ground g, int variant) {
    return bank.tile("plain/" + std::to_string(static_cast<int>(g)) + "/" + std::to_string(variant),
                     [&] { return plainGround(g, variant); });
  }

  int groundTileAt(TileBank& bank, int x, int y) {
    const Ground g = terrainAt(x, y);
    static constexpr int dx[] = {0, 1, 0, -1, 1, 1, -1, -1};
    static constexpr int dy[] = {-1, 0, 1, 0, -1, 1, 1, -1};
    static constexpr int bit[] = {side::kN, side::kE, side::kS, side::kW, side::kNE, side::kSE, side::kSW, side::kNW};
    int mask = 0;
    for (int d = 0; d < 8; ++d) {
      const int nx = x + dx[d], ny = y + dy[d];
      if (!inside(nx, ny) || sameGround(g, terrainAt(nx, ny))) mask |= bit[d];
    }
    mask = normaliseMask(mask);
    if (mask == side::kAll) {
      // Grass shows its clover variant less often than the others.
      int variant = static_cast<int>(hash32(x, y, 2010) % static_cast<std::uint32_t>(groundVariants(g)));
      if (g == Ground::Grass && variant == 2 && hash32(x, y, 2011) % 2) variant = 0;
      return groundTile(bank, g, variant);
    }
    const Ground under = groundBelow(g);
    return bank.tile("edge/" + std::to_string(static_cast<int>(g)) + "/" + std::to_string(mask),
                     [&] { return edgedGround(g, under, mask, plainPicture(g), plainPicture(under)); });
  }

  // Variant 0 of a ground, drawn once for all the edged tiles over or under it.
  const PixelCanvas& plainPicture(Ground g) {
    auto it = plain_.find(g);
    if (it == plain_.end()) it = plain_.emplace(g, plainGround(g, 0)).first;
    return it->second;
  }

  void finish(TileBank& ground, ObjectBank& objects) {
    std::vector<std::uint8_t> edges(static_cast<std::size_t>(W * H), 0);
    w_.cells.assign(static_cast<std::size_t>(W * H), {});
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        MapCellSpec& cell = w_.cells[at(x, y)];
        cell.ground = static_cast<std::uint16_t>(groundTileAt(ground, x, y));
        bool block = blocked_[at(x, y)] || terrainAt(x, y) == Ground::Water;
        if (auto key = objects_[at(x, y)]) {
          if (key->thing == Thing::Wall) {
            key->variant = (isWall(x, y - 1) ? side::kN : 0) | (isWall(x + 1, y) ? side::kE : 0) |
                           (isWall(x, y + 1) ? side::kS : 0) | (isWall(x - 1, y) ? side::kW : 0);
          }
          objects_[at(x, y)] = key;
          const int number = objects.object(*key);
          cell.object = static_cast<std::uint16_t>(number);
          edges[at(x, y)] = objects.edgeWalls()[static_cast<std::size_t>(number)];
          block = block || blocksCell(key->thing);
        }
        cell.passability = block ? kBlocked : 0;
      }
    }
    closeUnreachable(edges);
    w_.objects = objects_;
  }

  // Walkable cells that cannot be reached from the start (a pocket between
  // trees, say) are closed too, so every open cell is somewhere to go.
  void closeUnreachable(const std::vector<std::uint8_t>& edges) {
    static constexpr int dx[] = {0, 1, 0, -1};
    static constexpr int dy[] = {-1, 0, 1, 0};
    static constexpr int leaveBit[] = {1, 3, 0, 2};
    static constexpr int enterBit[] = {0, 2, 1, 3};
    std::vector<bool> seen(static_cast<std::size_t>(W * H), false);
    std::deque<std::pair<int, int>> queue{{w_.startX, w_.startY}};
    seen[at(w_.startX, w_.startY)] = true;
    while (!queue.empty()) {
      const auto [x, y] = queue.front();
      queue.pop_front();
      for (int d = 0; d < 4; ++d) {
        const int nx = x + dx[d], ny = y + dy[d];
        if (!inside(nx, ny) || seen[at(nx, ny)] || w_.cells[at(nx, ny)].passability != 0) continue;
        if ((edges[at(x, y)] >> leaveBit[d]) & 1) continue;
        if ((edges[at(nx, ny)] >> enterBit[d]) & 1) continue;
        seen[at(nx, ny)] = true;
        queue.emplace_back(nx, ny);
      }
    }
    for (std::size_t i = 0; i < seen.size(); ++i)
      if (!seen[i] && w_.cells[i].passability == 0) w_.cells[i].passability = kBlocked;
  }

  DemoWorld& w_;
  const int W;
  const int H;
  std::vector<std::optional<ObjectKey>> objects_;
  std::vector<bool> blocked_;
  std::vector<bool> reserved_;
  std::vector<std::pair<int, int>> wall_;
  std::map<Ground, PixelCanvas> plain_;
};

}  // namespace

DemoWorld buildDemoWorld(TileBank& ground, ObjectBank& objects) {
  DemoWorld world;
  Builder(world).build(ground, objects);
  return world;
}

DemoWorld buildHarbourWorld(TileBank& ground, ObjectBank& objects) {
  DemoWorld world;
  world.mapId = 8;
  world.name = "Tavrin Harbour";
  world.width = 26;
  world.height = 20;
  world.startX = 13;
  world.startY = 10;
  Builder(world).buildHarbour(ground, objects);
  return world;
}

}  // namespace tavrin::test::demo
