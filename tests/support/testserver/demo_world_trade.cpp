/*
 * Parses the trader, ware and workbench statements of the demo world file into a DemoTrade, and
 * checks after the last line that each trader id belongs to a player of the world.
 * readTradeStatement returns NotOne for any other first word and otherwise gets the key=value
 * pairs from demoKeyValues and checks number ranges with demoNumber. A ware attaches to a trader
 * read on an earlier line, so line order matters. finishTrade needs every player id of the world
 * and can only run once all lines are read.
 */
#include "tests/support/testserver/demo_world_trade.h"

#include <algorithm>

#include "tests/support/testserver/demo_world_words.h"

namespace tavrin::test {
namespace {

// An item key of a ware or a workbench's product; false for another key
// or a bad value. The text names the item's kind (see readItem of the
// window statements): the item's name unless given.
bool itemKey(const std::string& key, const std::string& value, net::InventoryItem& item) {
  // Ranges: icon 0..0x3FFE, colour 0..255, count 1..0xFFFFFFFF, and a text of 1..255 bytes. A
  // known key whose value fails its check falls to the final else like an unknown key, so the
  // caller reports both the same way.
  long long n = 0;
  if (key == "icon" && demoNumber(value, 0, 0x3FFE, n)) {
    item.icon = static_cast<int>(n);
  } else if (key == "colour" && demoNumber(value, 0, 255, n)) {
    item.colour = static_cast<int>(n);
  } else if (key == "text" && !value.empty() && value.size() <= 255) {
    item.text = value;
  } else if (key == "count" && demoNumber(value, 1, 0xFFFFFFFFLL, n)) {
    item.count = static_cast<std::uint32_t>(n);
  } else {
    return false;
  }
  return true;
}

}  // namespace

TradeStatement readTradeStatement(const std::vector<std::string>& words, DemoTrade& trade, std::string& error) {
  const std::string& what = words[0];
  if (what != "trader" && what != "ware" && what != "workbench") return TradeStatement::NotOne;
  std::vector<std::pair<std::string, std::string>> values;
  if (!demoKeyValues(words, values, error)) return TradeStatement::Failed;
  // Both an unknown key and a value out of range end here. For example, a trader with gold=-1 and
  // a trader with colour=3 both fail with "bad value for" and the key.
  const auto bad = [&](const std::string& key) {
    error = "bad value for '" + key + "'";
    return TradeStatement::Failed;
  };
  long long n = 0;
  if (what == "trader") {
    // Keys left out keep DemoTrader's defaults (level 1, gold 0, wants 1). The id stays 0 only
    // when it is not given, because demoNumber rejects 0 for id.
    DemoTrader t;
    for (const auto& [key, value] : values) {
      if (key == "id" && demoNumber(value, 1, 0xFFFFFFFFLL, n)) {
        t.id = static_cast<std::uint32_t>(n);
      } else if (key == "level" && demoNumber(value, 0, 65535, n)) {
        t.level = static_cast<int>(n);
      } else if (key == "gold" && demoNumber(value, 0, 0xFFFFFFFFLL, n)) {
        t.gold = static_cast<std::uint32_t>(n);
      } else if (key == "wants" && demoNumber(value, 1, 0xFFFFFFFFLL, n)) {
        t.wants = static_cast<std::uint32_t>(n);
      } else {
        return bad(key);
      }
    }
    if (t.id == 0) {
      error = "trader needs an id";
      return TradeStatement::Failed;
    }
    trade.traders.push_back(t);
    return TradeStatement::Read;
  }
  if (what == "ware") {
    // A ware has count 1 and icon 0 unless the statement gives them.
    net::InventoryItem item;
    item.count = 1;
    item.icon = 0;
    std::uint32_t trader = 0;
    for (const auto& [key, value] : values) {
      if (key == "trader" && demoNumber(value, 1, 0xFFFFFFFFLL, n)) {
        trader = static_cast<std::uint32_t>(n);
      } else if (key == "name" && !value.empty() && value.size() <= 255) {
        item.name = value;
      } else if (!itemKey(key, value, item)) {
        return bad(key);
      }
    }
    // The owner must come from an earlier trader line. A ware without trader= keeps 0, and no
    // stored trader has id 0 because such traders were rejected above. If two traders share an id,
    // the first in file order gets the ware.
    const auto owner =
        std::find_if(trade.traders.begin(), trade.traders.end(), [&](const DemoTrader& t) { return t.id == trader; });
    if (owner == trade.traders.end() || item.name.empty()) {
      error = "ware needs a name and a trader given before it";
      return TradeStatement::Failed;
    }
    // The text names the item's kind and falls back to the ware's name.
    if (item.text.empty()) item.text = item.name;
    owner->wares.push_back(item);
    return TradeStatement::Read;
  }
  DemoWorkbench bench;
  bench.make.count = 1;
  bench.make.icon = 0;
  for (const auto& [key, value] : values) {
    if (key == "id" && demoNumber(value, 1, 0xFFFFFFFFLL, n)) {
      bench.id = static_cast<std::uint32_t>(n);
    } else if (key == "first" && !value.empty()) {
      bench.first = value;
    } else if (key == "second" && !value.empty()) {
      bench.second = value;
    } else if (key == "make" && !value.empty() && value.size() <= 255) {
      bench.make.name = value;
    } else if (key == "say" && value.size() <= 200) {
      bench.say = value;
    } else if (!itemKey(key, value, bench.make)) {
      return bad(key);
    }
  }
  // The two kinds must differ: first=Herb second=Herb fails here, as does a workbench with no
  // make.
  if (bench.id == 0 || bench.first.empty() || bench.second.empty() || bench.first == bench.second ||
      bench.make.name.empty()) {
    error = "workbench needs an id, two different kinds and what it makes";
    return TradeStatement::Failed;
  }
  if (bench.make.text.empty()) bench.make.text = bench.make.name;
  trade.workbenches.push_back(bench);
  return TradeStatement::Read;
}

// Searches playerIds once per trader, in file order. The first trader that is not found ends the
// check and names its id in error. With no traders the result is true.
bool finishTrade(const DemoTrade& trade, const std::vector<std::uint32_t>& playerIds, std::string& error) {
  for (const DemoTrader& t : trade.traders) {
    if (std::find(playerIds.begin(), playerIds.end(), t.id) == playerIds.end()) {
      error = "trader " + std::to_string(t.id) + " is no player of the world";
      return false;
    }
  }
  return true;
}

}  // namespace tavrin::test
