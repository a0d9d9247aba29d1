// The trade statements of the demo world file (listed in demo_world_file.h):
// players of the world who offer the own player an exchange, what they put
// up, and workbenches that turn two kinds of items into a new one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/net/session_records.h"

namespace tavrin::test {

// A player of the world who offers an exchange when the own player comes
// to stand next to it. It puts up all its wares and gold, presses OK once
// the own side offers an item or at least `wants` gold, and turns down an
// exchange confirmed with less.
struct DemoTrader {
  std::uint32_t id = 0;
  int level = 1;
  std::uint32_t gold = 0;
  std::uint32_t wants = 1;
  std::vector<net::InventoryItem> wares;  // slot unused; count at least 1
};

// A character that takes an item creation offer of exactly its two kinds
// (by name) and answers with one `make` for each pair, said aloud.
struct DemoWorkbench {
  std::uint32_t id = 0;
  std::string first;
  std::string second;
  net::InventoryItem make;  // slot and count unused
  std::string say;          // "{item}" stands for the made item's name
};

struct DemoTrade {
  std::vector<DemoTrader> traders;
  std::vector<DemoWorkbench> workbenches;
};

enum class TradeStatement { NotOne, Read, Failed };

// Reads the statement `words` (the first word names it) into `trade`;
// NotOne when it is no trade statement. `error` says why it failed.
TradeStatement readTradeStatement(const std::vector<std::string>& words, DemoTrade& trade, std::string& error);
// After the last line: every trader is a player of the world.
bool finishTrade(const DemoTrade& trade, const std::vector<std::uint32_t>& playerIds, std::string& error);

}  // namespace tavrin::test
