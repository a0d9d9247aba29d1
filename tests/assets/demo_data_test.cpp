/*
 * Generates one demo installation for the whole suite and checks it with the client's own readers.
 * The checks cover the exact file list and byte-for-byte repeatability, the start-up tables, tile
 * and object decoding, water palette cycling, passability, reachability, houses, signposts, the
 * world-info text, sounds, pictures and the font. SetUpTestSuite writes the files once into a
 * temporary folder and keeps the generator's summary, which holds counts, the terrain and object
 * layout, and signposts. SetUp then reopens the tile sets, the object table and the map for each
 * test, so tests share files on disk but never reader objects.
 */
#include <SDL_image.h>
// The demo installation written by the demo data generator, read back with
// the client's own readers: the start-up tile data, every tile and object
// the map uses, the water's colour cycling, the map's passability, the
// interface sounds and the pixel font with its licence.
#include "tests/support/demo/demo_data.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "client/assets/dat_archive.h"
#include "client/assets/epf_sprite.h"
#include "client/assets/map_file.h"
#include "client/assets/pal_file.h"
#include "client/assets/tile_set.h"
#include "client/assets/tile_tables.h"
#include "tests/support/demo/demo_fonts.h"
#include "tests/support/demo/demo_monsters.h"
#include "tests/support/demo/demo_sounds.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/demo_world_file.h"

namespace tavrin {
namespace {

using test::TempDir;
using test::demo::DemoDataSummary;
using test::demo::Ground;
using test::demo::Thing;

// Turns readFileBytes' string into a byte vector, so it can be compared with reader output and
// passed to MapFile.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
  const std::string bytes = test::readFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

// One generated installation shared by the suite (writing it is the slow
// part), read back the way the client reads it at start-up.
class DemoDataTest : public ::testing::Test {
 protected:
  // Suite hooks are static, so the shared folder and summary live behind static pointers. Every
  // test reads them through root() and summary().
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    summary_ = new DemoDataSummary(test::demo::writeDemoData(dir_->path()));
  }
  // Frees the summary before the folder it describes, and resets both pointers to null.
  static void TearDownTestSuite() {
    delete summary_;
    delete dir_;
    summary_ = nullptr;
    dir_ = nullptr;
  }

  void SetUp() override {
    data = (dir_->path() / "assets" / "data").string();
    // Ground tiles use the tile.* names and object tiles the TileC/TILEC/tilec names, both from
    // the same data folder.
    ground = std::make_unique<TileSet>(data, 2000, "tile.pal", "tile.tbl", "tile");
    objectTiles = std::make_unique<TileSet>(data, 2000, "TileC.pal", "TILEC.TBL", "tilec");
    // The archive lives only until SetUp returns, so the object table is built from the SObj.tbl
    // entry while the archive is open.
    const DatArchive archive(data + "/tile.dat");
    objects = std::make_unique<ObjectTable>(archive.entry("SObj.tbl"));
    map = MapFile(fileBytes(dir_->path() / "demo" / "world" / "map.bin"));
  }

  const DemoDataSummary& summary() const { return *summary_; }
  const std::filesystem::path& root() const { return dir_->path(); }
  // Row-major: with the 60-wide map, cell (2,1) is index 1*60+2 = 62. The same index serves
  // map.cells and the summary's terrain and objects vectors, so they share the layout.
  std::size_t cellIndex(int x, int y) const { return static_cast<std::size_t>(y * map.width + x); }

  std::string data;
  std::unique_ptr<TileSet> ground;
  std::unique_ptr<TileSet> objectTiles;
  std::unique_ptr<ObjectTable> objects;
  MapFile map;

 private:
  static TempDir* dir_;
  static DemoDataSummary* summary_;
};

TempDir* DemoDataTest::dir_ = nullptr;
DemoDataSummary* DemoDataTest::summary_ = nullptr;

TEST_F(DemoDataTest, WritesTheInstallationFilesAndTheSameBytesEveryRun) {
  // The list is compared in order with summary().files, so a new file must be inserted where the
  // generator writes it.
  std::vector<std::string> expected = {
      "assets/data/tile.dat",     "assets/data/tile0.dat",    "assets/data/tilec0.dat",   "assets/data/char.dat",
      "assets/data/body0.dat",    "assets/data/coat0.dat",    "assets/data/hair0.dat",    "assets/data/face0.dat",
      "assets/data/helmet0.dat",  "assets/data/shoes0.dat",   "assets/data/sword0.dat",   "assets/data/spear0.dat",
      "assets/data/bow0.dat",     "assets/data/shield0.dat",  "assets/data/misc.dat",
      "assets/item_palette_defaults.txt",                     "assets/data/mon.dat",      "assets/data/mon0.dat",
      "assets/data/efx.dat",      "assets/data/efx0.dat",     "assets/effects/1/effect.txt"};
  // The image effects: the heal glow's eight front and eight back frames,
  // then the hit spark's settings and five frames.
  for (const char* list : {"front", "back"}) {
    // Gives front/00.png to front/07.png, then the same eight names for back. The "0" prefix gives
    // two digits only because k stays below 10.
    for (int k = 0; k < 8; ++k) {
      expected.push_back("assets/effects/1/" + std::string(list) + "/0" + std::to_string(k) + ".png");
    }
  }
  expected.push_back("assets/effects/2/effect.txt");
  for (int k = 0; k < 5; ++k) expected.push_back("assets/effects/2/0" + std::to_string(k) + ".png");
  const std::vector<std::string> rest = {
      "assets/audio/sfx_401.wav",
      "assets/audio/sfx_402.wav", "assets/audio/sfx_408.wav", "assets/audio/sfx_412.wav", "assets/data/snd.dat",
      "assets/ui/splash.png",     "assets/ui/login_background.png", "assets/ui/button.png",
      "assets/ui/dialog_box.png", "assets/textures/ghost.png", "assets/textures/paperpopup.png",
      "assets/light_items.txt",
      "demo/world/map.bin",       "demo/world/map.txt",
      "assets/data/bint1.dat",    "assets/data/wm.dat",       "assets/data/bint2.dat",
      "demo/world/harbour.bin",   "demo/world/harbour.txt"};
  expected.insert(expected.end(), rest.begin(), rest.end());
  for (const char* name : {"01.png", "02.png", "03.png", "scene.txt"}) {
    expected.push_back("assets/cutscenes/1/" + std::string(name));
  }
  expected.push_back("assets/audio/login_theme.ogg");
  expected.push_back("assets/data/mus000.dat");
  for (const char* name : {"create_screen.png", "create_totems.png", "create_gender.png", "create_hair_male.png",
                           "create_hair_female.png", "create_face.png", "dialog_changepass.png"}) {
    expected.push_back("assets/ui/" + std::string(name));
  }
  expected.push_back("assets/data/bint0.dat");
  for (const char* name : {"square", "squarefill", "close", "circle", "gift", "mail", "gift_new", "mail_new", "glow"}) {
    expected.push_back("assets/textures/bar_" + std::string(name) + ".png");
  }
  for (const char* name : {"story_1", "story_2", "story_3", "credits_1", "credits_2", "credits_3", "cursor"}) {
    expected.push_back("assets/ui/" + std::string(name) + ".png");
  }
  expected.push_back("assets/textures/app_icon.png");
  expected.push_back("macros/demo.txt");
  expected.push_back("assets/fonts/tavrin_pixel.ttf");
  expected.push_back("assets/fonts/tavrin_pixel-LICENSE.txt");
  // The same installation is written again into a nested folder that does not yet exist.
  EXPECT_EQ(summary().files, expected);

  // Another run (the build's copy the other tests install, written by the
  // generator program) writes the same files with the same bytes.
  TempDir again;
  // The copy's files are gathered recursively and compared as sorted relative paths first, then
  // file by file for equal bytes.
  const std::filesystem::path copy = again.path() / "new" / "folder";
  test::demo::installDemoData(copy);
  std::vector<std::string> copied;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(copy)) {
    // generic_string gives forward slashes, matching the form of summary().files on every
    // platform.
    if (entry.is_regular_file()) copied.push_back(entry.path().lexically_relative(copy).generic_string());
  }
  std::vector<std::string> written = summary().files;
  std::sort(copied.begin(), copied.end());
  std::sort(written.begin(), written.end());
  ASSERT_EQ(copied, written);
  for (const std::string& file : summary().files) {
    EXPECT_EQ(fileBytes(root() / file), fileBytes(copy / file)) << file;
  }
}

TEST_F(DemoDataTest, StartUpTablesParseWithTheClientReaders) {
  const DatArchive archive(data + "/tile.dat");
  // The names are spelled in the exact case the archive stores, because entry lookups are
  // case-sensitive.
  for (const char* name : {"tile.pal", "tile.tbl", "TileC.pal", "TILEC.TBL", "SObj.tbl"}) {
    EXPECT_TRUE(archive.contains(name)) << name;
  }
  // One palette entry per tile; two palettes per set, land and water.
  EXPECT_EQ(ground->paletteIndices().size(), static_cast<std::size_t>(summary().groundTiles));
  EXPECT_EQ(objectTiles->paletteIndices().size(), static_cast<std::size_t>(summary().objectTiles));
  EXPECT_EQ(ground->palettes().count(), 2u);
  EXPECT_EQ(objects->tiles.size(), static_cast<std::size_t>(summary().objects));
  // Object 0 is nothing; every other object stands on a column of tiles.
  EXPECT_TRUE(objects->tiles[0].empty());
  for (std::size_t j = 1; j < objects->tiles.size(); ++j) {
    EXPECT_FALSE(objects->tiles[j].empty()) << "object " << j;
    // An object's column holds from one to twelve tiles.
    EXPECT_LE(objects->tiles[j].size(), 12u) << "object " << j;
  }
}

TEST_F(DemoDataTest, EveryGroundTileOfTheMapIsAWholeOpaqueCell) {
  std::set<int> used;
  for (const MapCell& cell : map.cells) used.insert(cell.ground);
  used.insert(0);  // the tile of a cell the server leaves empty
  for (int tile : used) {
    int w = 0, h = 0, left = 0, top = 0;
    // decodeTile gives RGBA bytes and reports the size and drawing offset. A ground tile must fill
    // 48 by 48 from the origin, which is 9216 bytes, and every fourth byte from index 3 is alpha
    // and must be 255.
    const std::vector<std::uint8_t> pixels = ground->decodeTile(tile, w, h, left, top);
    ASSERT_EQ(w, 48) << "tile " << tile;
    ASSERT_EQ(h, 48) << "tile " << tile;
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    ASSERT_EQ(pixels.size(), 48u * 48u * 4u);
    for (std::size_t i = 3; i < pixels.size(); i += 4) ASSERT_EQ(pixels[i], 255) << "tile " << tile;
  }
}

TEST_F(DemoDataTest, EveryObjectOfTheMapExistsAndItsTilesDecode) {
  std::set<int> used;
  for (const MapCell& cell : map.cells) {
    // Object 0 marks a cell with nothing on it, so it is left out.
    if (cell.object != 0) used.insert(cell.object);
  }
  ASSERT_FALSE(used.empty());
  for (int object : used) {
    ASSERT_LT(static_cast<std::size_t>(object), objects->tiles.size());
    const std::vector<int>& column = objects->tiles[static_cast<std::size_t>(object)];
    int drawn = 0;
    for (int tile : column) {
      // A zero tile in a column is an empty slot and is skipped. Every used object must still draw
      // at least one tile.
      if (tile == 0) continue;
      int w = 0, h = 0, left = 0, top = 0;
      const std::vector<std::uint8_t> pixels = objectTiles->decodeTile(tile, w, h, left, top);
      ASSERT_FALSE(pixels.empty()) << "object " << object << " tile " << tile;
      EXPECT_LE(h, 48) << "a tile fills at most its own cell's height";
      EXPECT_GE(top, 0);
      // Together with top >= 0, this keeps each object tile inside the 48-pixel height of its
      // cell.
      EXPECT_LE(top + h, 48);
      std::size_t opaque = 0;
      for (std::size_t i = 3; i < pixels.size(); i += 4) opaque += pixels[i] == 255;
      EXPECT_GT(opaque, 0u);
      ++drawn;
    }
    EXPECT_GT(drawn, 0) << "object " << object;
  }
}

TEST_F(DemoDataTest, WaterShimmersAndLandDoesNot) {
  const auto& world = summary().world;
  int waterCells = 0;
  std::set<int> waterTiles;
  std::set<int> landTiles;
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      // Terrain comes from the generator's summary and the tile from the written map, so the test
      // ties what was meant to what was written.
      const Ground g = world.terrain[cellIndex(x, y)];
      const int tile = map.at(x, y).ground;
      if (g == Ground::Water) {
        ++waterCells;
        waterTiles.insert(tile);
      } else if (g == Ground::Grass || g == Ground::Dirt || g == Ground::Cobble) {
        landTiles.insert(tile);
      }
    }
  }
  // Requiring more than 50 water cells keeps the loops below from passing on an empty set.
  ASSERT_GT(waterCells, 50);
  const PalFile& palettes = ground->palettes();
  for (int tile : waterTiles) {
    const int palette = ground->paletteIndices()[static_cast<std::size_t>(tile)];
    ASSERT_FALSE(palettes.ranges[static_cast<std::size_t>(palette)].empty()) << "tile " << tile;
    // Each water tile's palette needs a cycling range with a period above 1. Decoding with the
    // palette rotated by 0 and by 3 steps must then give different pixels. Every water tile is
    // read from tile file 0.
    EXPECT_GT(palettes.cyclePeriod(palette), 1u);
    // Some pixels of every water tile change as the range rotates.
    const EpfSprite& sprite = *ground->loadTileFile(0).sprite;
    const auto still = sprite.decodeFrameWithColors(tile, palettes.cycledPalette(palette, 0));
    const auto moved = sprite.decodeFrameWithColors(tile, palettes.cycledPalette(palette, 3));
    EXPECT_NE(still, moved) << "tile " << tile;
  }
  for (int tile : landTiles) {
    const int palette = ground->paletteIndices()[static_cast<std::size_t>(tile)];
    // Land palettes carry no cycling range, so land never changes colour.
    EXPECT_TRUE(palettes.ranges[static_cast<std::size_t>(palette)].empty()) << "tile " << tile;
  }
}

TEST_F(DemoDataTest, PassabilityFollowsWhatIsOnTheCell) {
  const auto& world = summary().world;
  std::map<Thing, int> seen;
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      const MapCell& cell = map.at(x, y);
      if (world.terrain[cellIndex(x, y)] == Ground::Water) {
        EXPECT_FALSE(cell.walkable) << x << "," << y;
      }
      const auto& key = world.objects[cellIndex(x, y)];
      // A cell has an object in the written map exactly when the summary placed one there.
      EXPECT_EQ(key.has_value(), cell.object != 0) << x << "," << y;
      if (!key) continue;
      ++seen[key->thing];
      switch (key->thing) {
        case Thing::Wall:
        case Thing::Oak:
        case Thing::Pine:
        case Thing::House:
        case Thing::Boulder:
        case Thing::Well:
          EXPECT_FALSE(cell.walkable) << key->name() << " at " << x << "," << y;
          break;
        case Thing::Fence:
          // A fence walls the bottom side of its cell and leaves the cell open.
          EXPECT_EQ(objects->flags[static_cast<std::size_t>(cell.object)], 0x01) << x << "," << y;
          break;
        default:
          break;
      }
    }
  }
  // Boulder and Well are not required to appear. Every listed kind must appear at least once.
  for (Thing thing : {Thing::Wall, Thing::Oak, Thing::Pine, Thing::House, Thing::Fence, Thing::Flowers, Thing::Reeds,
                      Thing::LilyPad}) {
    EXPECT_GT(seen[thing], 0) << "the map shows no " << static_cast<int>(thing);
  }
  // No other object walls an edge.
  for (std::size_t j = 0; j < objects->tiles.size(); ++j) {
    if (objects->flags[j] != 0) {
      EXPECT_EQ(objects->flags[j], 0x01) << "object " << j;
    }
  }
}

// The signposts are NPCs of the world file wearing the signpost look, so a
// click on the board finds them: each map keeps a bare cell, closed to
// walking as the signpost object closed it, for every signpost line of
// tools/demo/world.txt on that map and for no other.
TEST_F(DemoDataTest, EverySignpostIsAnNpcOfTheWorldFileOnABareClosedCell) {
  // The signposts are read from the source tree's world file, not the generated folder, and
  // compared against each map's summary.
  const test::DemoWorldFile file = test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt");
  struct Place {
    std::string signMap;  // the signpost lines' map= ("" for the world's own map)
    const char* grid;
    const test::demo::DemoWorld& world;
  };
  // An empty signMap selects signposts of the main map; "harbour.txt" selects the harbour's.
  const Place places[] = {{"", "map.bin", summary().world}, {"harbour.txt", "harbour.bin", summary().harbour}};
  for (const Place& place : places) {
    SCOPED_TRACE(place.grid);
    const MapFile cells(fileBytes(root() / "demo" / "world" / place.grid));
    std::set<std::pair<int, int>> listed;
    for (const test::DemoSignpost& sign : file.travel.signposts) {
      if (sign.map != place.signMap) continue;
      const int x = sign.entity.x;
      const int y = sign.entity.y;
      SCOPED_TRACE(testing::Message() << "signpost at " << x << "," << y);
      listed.emplace(x, y);
      EXPECT_EQ(sign.entity.sprite, test::demo::monsters::kSignpost);
      // Guards the at() calls below against coordinates past the grid.
      ASSERT_TRUE(x < cells.width && y < cells.height);
      EXPECT_FALSE(cells.at(x, y).walkable);
      EXPECT_EQ(cells.at(x, y).object, 0);
    }
    const std::set<std::pair<int, int>> kept(place.world.signposts.begin(), place.world.signposts.end());
    // The comparison runs both ways: each listed signpost must have a kept cell, and no cell is
    // kept without a listed signpost.
    EXPECT_EQ(listed, kept);
    EXPECT_FALSE(kept.empty());
  }
}

TEST_F(DemoDataTest, EveryOpenCellCanBeReachedFromTheStart) {
  const auto info = test::demo::readDemoWorldInfo(root() / "demo" / "world" / "map.txt");
  ASSERT_TRUE(map.at(info.startX, info.startY).walkable);
  EXPECT_EQ(map.at(info.startX, info.startY).object, 0);

  // Walk the way the client does: open cells, and no wall on the side a
  // step leaves or enters (bit 0 bottom, 1 top, 2 left, 3 right).
  static constexpr int dx[] = {0, 1, 0, -1};
  // Direction d: 0 is up, 1 right, 2 down, 3 left. Stepping up leaves through the current cell's
  // top (bit 1) and enters the neighbour through its bottom (bit 0). So a fence with flag 0x01
  // blocks stepping down out of its cell and stepping up into it.
  static constexpr int dy[] = {-1, 0, 1, 0};
  static constexpr int leaveBit[] = {1, 3, 0, 2};
  static constexpr int enterBit[] = {0, 2, 1, 3};
  // Gives 0 for an empty cell or an object number outside the flags table.
  auto wallBits = [&](int x, int y) {
    const int object = map.at(x, y).object;
    return object > 0 && static_cast<std::size_t>(object) < objects->flags.size()
               ? objects->flags[static_cast<std::size_t>(object)]
               : 0;
  };
  std::vector<bool> reached(map.cells.size(), false);
  std::deque<std::pair<int, int>> queue{{info.startX, info.startY}};
  reached[cellIndex(info.startX, info.startY)] = true;
  int fenceCrossingsRefused = 0;
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop_front();
    for (int d = 0; d < 4; ++d) {
      const int nx = x + dx[d], ny = y + dy[d];
      if (nx < 0 || ny < 0 || nx >= map.width || ny >= map.height) continue;
      if (!map.at(nx, ny).walkable) continue;
      // A blocked step is counted before the reached check, so one fence edge can be counted
      // several times. Only a count above zero is required.
      if (((wallBits(x, y) >> leaveBit[d]) & 1) || ((wallBits(nx, ny) >> enterBit[d]) & 1)) {
        ++fenceCrossingsRefused;
        continue;
      }
      // Each cell enters the queue once, so the search ends after at most width*height cells.
      if (reached[cellIndex(nx, ny)]) continue;
      reached[cellIndex(nx, ny)] = true;
      queue.emplace_back(nx, ny);
    }
  }
  int open = 0;
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      if (!map.at(x, y).walkable) continue;
      ++open;
      EXPECT_TRUE(reached[cellIndex(x, y)]) << "open cell " << x << "," << y << " cannot be reached";
    }
  }
  // On the 60 by 45 map, more than 1350 cells must be walkable.
  EXPECT_GT(open, map.width * map.height / 2) << "most of the map is walkable";
  EXPECT_GT(fenceCrossingsRefused, 0) << "the fence stops steps across it";
}

TEST_F(DemoDataTest, ThePlayerCanWalkBehindEveryHouseUnderItsRoof) {
  const auto& world = summary().world;
  int houses = 0;
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      const auto& key = world.objects[cellIndex(x, y)];
      // Part 0 marks one anchor cell per house, so each house is counted once. Its columns run
      // right from x, and its back rows run up from y.
      if (!key || key->thing != Thing::House || key->part != 0) continue;
      ++houses;
      ASSERT_GE(y - test::demo::kHouseDepth, 0);
      for (int c = 0; c < test::demo::kHouseColumns; ++c) {
        SCOPED_TRACE(testing::Message() << "house at " << x << "," << y << " column " << c);
        // The front wall blocks; the rows behind it are open ground...
        EXPECT_FALSE(map.at(x + c, y).walkable);
        for (int behind = y - test::demo::kHouseDepth; behind < y; ++behind) {
          EXPECT_TRUE(map.at(x + c, behind).walkable) << "row " << behind;
          EXPECT_EQ(map.at(x + c, behind).object, 0) << "row " << behind;
        }
        // ... and the house's picture reaches over them: a player standing
        // there is drawn under the roof.
        const int object = map.at(x + c, y).object;
        ASSERT_GT(object, 0);
        const std::vector<int>& column = objects->tiles[static_cast<std::size_t>(object)];
        // The column must hold more drawn tiles than the house is deep. For example, with a depth
        // of 2, at least 3 tiles are needed: one for the front row and two reaching over the rows
        // behind.
        EXPECT_GT(std::count_if(column.begin(), column.end(), [](int tile) { return tile != 0; }),
                  test::demo::kHouseDepth);
      }
    }
  }
  // Exactly four houses, each counted at its anchor cell.
  EXPECT_EQ(houses, 4);
}

TEST_F(DemoDataTest, WorldFileDescribesTheMapGrid) {
  const std::filesystem::path folder = root() / "demo" / "world";
  const auto info = test::demo::readDemoWorldInfo(folder / "map.txt");
  EXPECT_EQ(info.mapId, summary().world.mapId);
  EXPECT_EQ(info.name, "Tavrin Meadow");
  EXPECT_EQ(info.width, map.width);
  EXPECT_EQ(info.height, map.height);
  EXPECT_EQ(info.grid, "map.bin");
  EXPECT_TRUE(std::filesystem::exists(folder / info.grid));
  // Serializing the parsed map must give back the file's exact bytes.
  EXPECT_EQ(map.serialize(), fileBytes(folder / info.grid));
  EXPECT_EQ(map.width, 60);
  EXPECT_EQ(map.height, 45);
}

TEST(DemoWorldInfoTest, RejectsMissingAndMalformedValues) {
  const std::string good = test::demo::formatDemoWorldInfo({7, "Tavrin Meadow", 60, 45, 0, "map.bin", 20, 15});
  EXPECT_EQ(test::demo::parseDemoWorldInfo(good).startY, 15);
  // Windows line ends are fine.
  std::string crlf;
  // Puts '\r' before each '\n' to make Windows line ends.
  for (char c : good) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  EXPECT_EQ(test::demo::parseDemoWorldInfo(crlf).name, "Tavrin Meadow");

  // Replaces the first occurrence only. Each bad text drops a key, puts in a non-number, adds
  // trailing junk, gives a zero width, sets start.x equal to the width, gives a negative start, or
  // leaves a key without '='.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::vector<std::string> bad = {
      replaced("map.id=7\n", ""),
      replaced("map.width=60", "map.width=sixty"),
      replaced("map.height=45", "map.height=45x"),
      replaced("map.width=60", "map.width=0"),
      replaced("start.x=20", "start.x=60"),
      replaced("start.y=15", "start.y=-1"),
      replaced("map.grid=map.bin\n", ""),
      replaced("map.light=0", "map.light"),
  };
  for (const std::string& text : bad) {
    EXPECT_THROW(test::demo::parseDemoWorldInfo(text), std::runtime_error) << text;
  }
}

TEST_F(DemoDataTest, InterfaceSoundsAreShortPcmWaves) {
  const DatArchive archive(data + "/snd.dat");
  // Each sound stored in snd.dat must equal its loose sfx_ file byte for byte.
  for (int id : test::demo::kInterfaceSoundIds) {
    const std::string name = std::to_string(id) + ".wav";
    const std::vector<std::uint8_t> file = fileBytes(root() / "assets" / "audio" / ("sfx_" + name));
    ASSERT_TRUE(archive.contains(name)) << name;
    const ByteSpan entry = archive.entry(name);
    EXPECT_EQ(std::vector<std::uint8_t>(entry.data, entry.data + entry.size), file) << name;

    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    // Passing 1 lets SDL close the memory stream itself after loading.
    ASSERT_NE(SDL_LoadWAV_RW(rw, 1, &spec, &samples, &length), nullptr) << name << ": " << SDL_GetError();
    EXPECT_EQ(spec.format, AUDIO_S16LSB);
    EXPECT_EQ(spec.channels, 1);
    EXPECT_EQ(spec.freq, test::demo::kSoundRate);
    EXPECT_GT(length, 0u);
    // length counts bytes, and 16-bit mono uses 2 bytes per sample, so 2*kSoundRate bytes is one
    // second.
    EXPECT_LT(length, 2u * test::demo::kSoundRate) << "under a second";
    // Not silence: the loudest sample is well above the floor.
    int peak = 0;
    for (Uint32 i = 0; i + 1 < length; i += 2) {
      // Builds each signed 16-bit sample from two little-endian bytes. The peak must exceed 8000
      // out of a 32767 maximum.
      const auto s = static_cast<std::int16_t>(samples[i] | (samples[i + 1] << 8));
      peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    EXPECT_GT(peak, 8000) << name;
    SDL_FreeWAV(samples);
  }
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// The interface pictures decode with SDL_image at the sizes the screens
// stretch them to, and the login form's field slots are light enough for
// its dark text.
TEST_F(DemoDataTest, InterfacePicturesDecodeAtTheirSizes) {
  // Expected pixel sizes, where 18*80 = 1440 and 14*60 = 840 wide.
  const struct {
    const char* path;
    int w, h;
  } pictures[] = {{"assets/ui/splash.png", 1280, 720},
                  {"assets/ui/login_background.png", 1280, 720},
                  {"assets/ui/button.png", 300, 54},
                  {"assets/ui/dialog_box.png", 308, 156},
                  {"assets/textures/ghost.png", 40, 82},
                  {"assets/cutscenes/1/01.png", 640, 272},
                  {"assets/cutscenes/1/02.png", 640, 272},
                  {"assets/cutscenes/1/03.png", 640, 272},
                  {"assets/ui/create_screen.png", 1024, 768},
                  {"assets/ui/create_totems.png", 400, 50},
                  {"assets/ui/create_gender.png", 312, 39},
                  {"assets/ui/create_hair_male.png", 18 * 80, 66},
                  {"assets/ui/create_hair_female.png", 18 * 80, 66},
                  {"assets/ui/create_face.png", 14 * 60, 66},
                  {"assets/ui/dialog_changepass.png", 393, 332},
                  {"assets/textures/bar_square.png", 25, 18},
                  {"assets/textures/bar_mail_new.png", 25, 18},
                  {"assets/textures/bar_glow.png", 36, 26},
                  {"assets/ui/story_1.png", 1280, 720},
                  {"assets/ui/credits_3.png", 1280, 720},
                  {"assets/ui/cursor.png", 32, 32},
                  {"assets/textures/app_icon.png", 64, 64}};
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.path);
    SDL_Surface* s = IMG_Load((root() / p.path).string().c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, p.w);
    EXPECT_EQ(s->h, p.h);
    if (std::string(p.path) == "assets/ui/dialog_box.png") {
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
      ASSERT_NE(rgba, nullptr);
      // A pixel inside the ID field slot (form-local 91..287, 28..49).
      const auto* px = static_cast<const std::uint8_t*>(rgba->pixels) + 38 * rgba->pitch + 200 * 4;
      EXPECT_GT(px[0] + px[1] + px[2], 600);
      SDL_FreeSurface(rgba);
    }
    SDL_FreeSurface(s);
  }
}

// The ghost is a figure, not a box: its corners are clear, its body pale
// and see-through, and it fades towards the tail.
TEST_F(DemoDataTest, TheGhostPictureIsAPaleFigureThatFadesTowardsItsTail) {
  SDL_Surface* s = IMG_Load((root() / "assets/textures/ghost.png").string().c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  ASSERT_NE(rgba, nullptr);
  const auto pixel = [&](int x, int y) {
    return static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
  };
  // The four corner pixels of the 40 by 82 picture must be fully transparent.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{39, 0}, std::pair{0, 81}, std::pair{39, 81}}) {
    EXPECT_EQ(pixel(x, y)[3], 0) << x << "," << y;
  }
  const std::uint8_t* chest = pixel(20, 40);
  // Alpha between 100 and 255 means part see-through, and an RGB sum above 600 means pale.
  EXPECT_GT(chest[3], 100);
  EXPECT_LT(chest[3], 255);
  EXPECT_GT(chest[0] + chest[1] + chest[2], 600);
  int tailAlpha = 0;
  // Row 76 lies near the bottom of the 82 rows. Its strongest alpha must be visible yet weaker
  // than the chest's.
  for (int x = 0; x < 40; ++x) tailAlpha = std::max<int>(tailAlpha, pixel(x, 76)[3]);
  EXPECT_GT(tailAlpha, 0);
  EXPECT_LT(tailAlpha, chest[3]);
  SDL_FreeSurface(rgba);
}

// The pixel font is the package's file unchanged, with the package's
// copyright notice and licence beside it.
TEST_F(DemoDataTest, ThePixelFontIsCopiedWithItsLicence) {
  EXPECT_EQ(fileBytes(root() / test::demo::kPixelFontPath), fileBytes(test::demo::kPixelFontSource));
  const std::string licence = test::readFileBytes(root() / test::demo::kPixelFontLicencePath);
  EXPECT_NE(licence.find(test::readFileBytes(test::demo::kPixelFontLicenceSource)), std::string::npos);
}

// Without the package's font or licence the generator stops and says which
// package to install, rather than writing a demo without its font.
TEST(DemoFontFilesTest, AMissingPackageFileStopsTheGeneratorNamingThePackage) {
  TempDir dir;
  const std::string missing = (dir.path() / "missing").string();
  const struct {
    std::string font;
    std::string licence;
  } cases[] = {{missing, test::demo::kPixelFontLicenceSource}, {test::demo::kPixelFontSource, missing}};
  // Each case leaves out exactly one of the two files. The error must name the missing path and
  // the package to install.
  for (const auto& c : cases) {
    try {
      test::demo::demoFontFiles(c.font, c.licence);
      ADD_FAILURE() << "no error without " << missing;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("fonts-routed-gothic"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace tavrin
