// Brings a demo world to life on a map server: its monsters and players
// take random steps on open cells near where they started (never onto the
// player's cell or another character's), its players talk now and then, and
// its ticks are the map server's clock (MapServer::passTime), which brings
// killed monsters back.
#pragma once

#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "client/assets/map_file.h"
#include "tests/support/testserver/demo_world_file.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::test {

// The map server script of a demo world: map, characters, the own look,
// windows and start cell from the world file and the map description it
// names.
MapServerScript demoWorldScript(const DemoWorldFile& world, const std::string& mapInfoPath);
// The world's characters, own look and windows on the server's own map
// (without the demo data).
MapServerScript demoWorldScript(const DemoWorldFile& world);

class DemoRunner {
 public:
  // With `ownThread` false no thread ticks it: the caller does, on a clock
  // of its own.
  DemoRunner(MapServer& server, DemoWorldFile world, std::shared_ptr<const MapFile> map, bool ownThread = true);
  ~DemoRunner();
  DemoRunner(const DemoRunner&) = delete;
  DemoRunner& operator=(const DemoRunner&) = delete;

  // One tick of `dt` seconds (the thread calls it every 100 ms).
  void tick(double dt);

 private:
  struct Live {
    int x = 0;
    int y = 0;
    double walkTimer = 0.0;
    double sayTimer = 0.0;
    size_t nextSay = 0;
  };
  bool open(int x, int y, size_t self) const;
  void reset();

  MapServer& server_;
  DemoWorldFile world_;
  std::shared_ptr<const MapFile> map_;
  std::vector<Live> live_;
  int connectionsSeen_ = -1;
  std::mt19937 random_{7u};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace tavrin::test
