// The test server's demo world: a small text file naming the map, the
// accounts and the characters that stand, walk and talk in it.
//
// One statement per line; '#' starts a comment. Values with blanks are
// written in double quotes.
//   map PATH                         the map description written by the demo
//                                    data generator (demo/world/map.txt);
//                                    relative paths are taken from the
//                                    server's working folder
//   account NAME PASSWORD
//   npc     id=N x=N y=N [sprite=N] [direction=N] [name="..."]
//   monster id=N x=N y=N [sprite=N] [direction=N] [name="..."]
//            [walk=SECONDS] [radius=CELLS]
//   player  id=N x=N y=N [direction=N] [name="..."] [walk=SECONDS]
//            [radius=CELLS] [say="..."]... [sayEvery=SECONDS]
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/testserver/world_frames.h"

namespace tavrin::test {

struct DemoActor {
  enum class Kind { Npc, Monster, Player };
  Kind kind = Kind::Npc;
  WorldEntity entity;  // npc and monster
  WorldPlayer player;  // player
  double walkEvery = 0.0;  // seconds between steps; 0: stands still
  int radius = 3;          // cells it may stray from where it started
  std::vector<std::string> says;
  double sayEvery = 0.0;
};

struct DemoWorldFile {
  std::string mapPath;
  std::vector<std::pair<std::string, std::string>> accounts;
  std::vector<DemoActor> actors;
};

// Nothing, with `error` naming the line, when the text is not a world file.
std::optional<DemoWorldFile> parseDemoWorldFile(const std::string& text, std::string& error);

}  // namespace tavrin::test
