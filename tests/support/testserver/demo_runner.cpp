#include "tests/support/testserver/demo_runner.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "client/net/packet_frame.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/testserver/window_world.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::test {
namespace {

constexpr std::uint8_t kChatWithSpeakerOpcode = 0x0D;

// A said line: type 0, the speaker, a counted text and its closing 0 byte.
Bytes sayBody(std::uint32_t speaker, const std::string& text) {
  const std::string cut = text.substr(0, 250);
  Bytes body{0};
  net::appendU32(body, speaker);
  body.push_back(static_cast<std::uint8_t>(cut.size() + 1));
  body.insert(body.end(), cut.begin(), cut.end());
  body.push_back(0);
  return body;
}

// Properties for the demo's items by icon, under the name the item popup
// looks them up by (the item's text): durability (2), armour (3), damage
// (5), mana (7), healing (16), small and large damage (18, 19), might (0),
// class (13) and level (15) required. An item of another icon asks for
// level 1 of any class.
std::vector<std::string> demoItemProperties(int icon) {
  std::vector<std::string> v(21);
  switch (icon) {
    case 30: case 31:  // swords
      v[2] = "100", v[5] = "3", v[18] = "2-5", v[19] = "3-7", v[0] = "5", v[13] = "1", v[15] = "3";
      break;
    case 36: case 37: case 60: case 61: case 62:  // shields, robe, armour
      v[2] = "80", v[3] = "2", v[13] = "0", v[15] = "1";
      break;
    case 5: case 7: case 12: case 45:  // red and green potions, apple, herb, tonic
      v[16] = "20";
      break;
    case 6:  // blue potion
      v[7] = "20";
      break;
    default:
      v[13] = "0", v[15] = "1";
      break;
  }
  return v;
}

// The item data of a demo world: every item the player holds, wears, can
// pick up, buy, trade for or make.
std::vector<std::pair<std::string, std::vector<std::string>>> demoItemMetadata(const DemoWorldFile& world) {
  std::vector<std::pair<std::string, std::vector<std::string>>> items;
  const auto add = [&items](const std::string& key, int icon) {
    if (key.empty()) return;
    for (const auto& item : items) {
      if (item.first == key) return;
    }
    items.emplace_back(key, demoItemProperties(icon));
  };
  const WindowWorld& windows = world.windows;
  for (const net::InventoryItem& i : windows.inventory) add(i.text, i.icon);
  for (const net::EquipmentItem& e : windows.equipment) add(e.text, e.icon);
  // Picked up, bought, traded for and made items are known by their names.
  for (const DemoActor& actor : world.actors) {
    if (actor.kind == DemoActor::Kind::Ground) add(actor.entity.name, actor.entity.sprite);
  }
  for (const TalkStep& step : windows.steps) {
    if (step.kind != TalkStep::Kind::Goods) continue;
    for (const net::MenuEntry& goods : step.goods) add(goods.name, goods.icon);
  }
  for (const DemoTrader& trader : world.trade.traders) {
    for (const net::InventoryItem& ware : trader.wares) add(ware.text, ware.icon);
  }
  for (const DemoWorkbench& bench : world.trade.workbenches) add(bench.make.text, bench.make.icon);
  return items;
}

// A map description and the grid it names; throws naming the file.
std::pair<demo::DemoWorldInfo, std::shared_ptr<MapFile>> readDemoMap(const std::string& mapInfoPath) {
  const demo::DemoWorldInfo info = demo::readDemoWorldInfo(mapInfoPath);
  const std::filesystem::path grid = std::filesystem::path(mapInfoPath).parent_path() / info.grid;
  std::ifstream in(grid, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the map grid " + grid.string());
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto map = std::make_shared<MapFile>(bytes);
  if (map->width != info.width || map->height != info.height) {
    throw std::runtime_error("the map grid's size differs from " + mapInfoPath);
  }
  return {info, map};
}

// The world map and the maps its places lead to; the places' map
// descriptions lie beside the world's own.
void addTravel(const DemoWorldFile& world, const std::string& mapInfoPath, MapServerScript& script) {
  const DemoTravel& travel = world.travel;
  if (travel.worldMapName.empty()) return;
  net::WorldMapInfo worldMap;
  worldMap.name = travel.worldMapName;
  const std::filesystem::path folder = std::filesystem::path(mapInfoPath).parent_path();
  for (const DemoPlace& place : travel.places) {
    const auto [info, map] = readDemoMap((folder / place.map).string());
    worldMap.destinations.push_back(
        {place.x, place.y, place.name, static_cast<std::uint32_t>(info.mapId), info.startX, info.startY});
    if (info.mapId == script.mapId) continue;
    TravelMap away{info.mapId, info.name, info.light, map, {}};
    for (const DemoSignpost& sign : travel.signposts) {
      if (sign.map == place.map) away.entities.push_back(sign.entity);
    }
    script.travelMaps.push_back(std::move(away));
  }
  script.worldMap = worldMap;
}

}  // namespace

MapServerScript demoWorldScript(const DemoWorldFile& world) {
  MapServerScript script;
  script.windows = world.windows;
  script.ownLook = world.ownLook;
  script.trade = world.trade;
  script.entities.clear();
  script.players.clear();
  for (const DemoActor& actor : world.actors) {
    if (actor.kind == DemoActor::Kind::Player) {
      script.players.push_back(actor.player);
    } else {
      script.entities.push_back(actor.entity);
    }
  }
  // Signposts of the own map stand among its characters; all offer the
  // world map.
  for (const DemoSignpost& sign : world.travel.signposts) {
    if (sign.map.empty()) script.entities.push_back(sign.entity);
    script.worldMapSigns.push_back(sign.entity.id);
  }
  script.metadata = {makeMetadataBlob("demo_items", demoItemMetadata(world))};
  script.sceneAreas = world.scenes;
  if (world.music) script.extraEntryFrames.emplace_back(0x19, musicBody(*world.music));
  if (world.diagnostics) {
    script.extraEntryFrames.push_back({0x8D, {static_cast<std::uint8_t>(*world.diagnostics)}});
  }
  return script;
}

MapServerScript demoWorldScript(const DemoWorldFile& world, const std::string& mapInfoPath) {
  const auto [info, map] = readDemoMap(mapInfoPath);
  MapServerScript script = demoWorldScript(world);
  script.world = map;
  script.mapId = info.mapId;
  script.mapName = info.name;
  script.mapLight = world.light ? *world.light : info.light;
  script.darkAreas = world.darkAreas;
  script.mapWidth = info.width;
  script.mapHeight = info.height;
  script.playerX = info.startX;
  script.playerY = info.startY;
  addTravel(world, mapInfoPath, script);
  return script;
}

DemoRunner::DemoRunner(MapServer& server, DemoWorldFile world, std::shared_ptr<const MapFile> map,
                       bool ownThread)
    : server_(server), world_(std::move(world)), map_(std::move(map)) {
  reset();
  if (!ownThread) return;
  thread_ = std::thread([this] {
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      tick(0.1);
    }
  });
}

DemoRunner::~DemoRunner() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void DemoRunner::reset() {
  live_.assign(world_.actors.size(), Live{});
  for (size_t i = 0; i < world_.actors.size(); ++i) {
    const DemoActor& a = world_.actors[i];
    live_[i].x = a.kind == DemoActor::Kind::Player ? a.player.x : a.entity.x;
    live_[i].y = a.kind == DemoActor::Kind::Player ? a.player.y : a.entity.y;
    live_[i].sayTimer = a.sayEvery * 0.5;  // the first line comes soon after entry
  }
}

bool DemoRunner::open(int x, int y, size_t self) const {
  if (!map_ || x < 0 || y < 0 || x >= map_->width || y >= map_->height) return false;
  const MapCell& cell = map_->at(x, y);
  if (cell.passability != 0) return false;
  const MapServer::Cell player = server_.playerCell();
  if (player.x == x && player.y == y) return false;
  for (size_t i = 0; i < live_.size(); ++i) {
    if (world_.actors[i].kind == DemoActor::Kind::Ground) continue;  // walked over
    if (i != self && live_[i].x == x && live_[i].y == y) return false;
  }
  return true;
}

void DemoRunner::tick(double dt) {
  // The world's characters live on the server's own map.
  if (!server_.clientConnected() || server_.currentMapId() != server_.homeMapId()) return;
  // A new entry starts everyone from where the server lists them.
  if (server_.connections() != connectionsSeen_) {
    connectionsSeen_ = server_.connections();
    reset();
  }
  for (size_t i = 0; i < world_.actors.size(); ++i) {
    const DemoActor& actor = world_.actors[i];
    Live& live = live_[i];
    const int homeX = actor.kind == DemoActor::Kind::Player ? actor.player.x : actor.entity.x;
    const int homeY = actor.kind == DemoActor::Kind::Player ? actor.player.y : actor.entity.y;
    const std::uint32_t id = actor.kind == DemoActor::Kind::Player ? actor.player.id : actor.entity.id;
    // A monster, NPC or item stands where the server has it; one the server
    // no longer lists (a monster lying dead) does not walk.
    if (actor.kind != DemoActor::Kind::Player) {
      const std::optional<WorldEntity> listed = server_.entity(id);
      if (!listed) continue;
      live.x = listed->x;
      live.y = listed->y;
    }

    if (actor.walkEvery > 0.0 && (live.walkTimer += dt) >= actor.walkEvery) {
      live.walkTimer = 0.0;
      std::array<int, 4> directions{0, 1, 2, 3};
      std::shuffle(directions.begin(), directions.end(), random_);
      for (int d : directions) {
        const int nx = live.x + (d == 1 ? 1 : d == 3 ? -1 : 0);
        const int ny = live.y + (d == 2 ? 1 : d == 0 ? -1 : 0);
        if (std::abs(nx - homeX) > actor.radius || std::abs(ny - homeY) > actor.radius || !open(nx, ny, i)) continue;
        if (actor.kind == DemoActor::Kind::Player) {
          server_.send(0x0C, entityStepBody(id, live.x, live.y, d));
        } else if (!server_.walkEntity(id, d)) {
          continue;
        }
        live.x = nx;
        live.y = ny;
        break;
      }
    }
    if (!actor.says.empty() && actor.sayEvery > 0.0 && (live.sayTimer += dt) >= actor.sayEvery) {
      live.sayTimer = 0.0;
      server_.send(kChatWithSpeakerOpcode, sayBody(id, actor.says[live.nextSay]));
      live.nextSay = (live.nextSay + 1) % actor.says.size();
    }
  }
  // The fallen stand up after the others moved: not in the tick they rise.
  server_.passTime(dt);
}

}  // namespace tavrin::test
