// The map server's side of trading: exchanges with the world's traders and
// the workbenches' item creation, from a DemoTrade. Both keep the player's
// inventory and gold (held by the window answers) and the trader's stock
// consistent: what leaves one side arrives on the other, and the client is
// sent every slot and the gold that changed. The map server calls it under
// its lock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/net/packet_frame.h"
#include "client/net/session_records.h"
#include "tests/support/testserver/demo_world_trade.h"

namespace tavrin::test {

inline constexpr std::uint8_t kExchangeRequestOpcode = 0x4A;
inline constexpr std::uint8_t kItemCreationOpcode = 0x6B;

class TradeAnswers {
 public:
  using Send = std::function<bool(std::uint8_t opcode, const net::Bytes& body)>;
  // The cell of a character of the world, when it stands on the map.
  using CellOf = std::function<std::optional<std::pair<int, int>>(std::uint32_t id)>;

  // A client entered: the traders and workbenches of `trade`, the names of
  // the world's players by id; no exchange is open.
  void begin(const DemoTrade& trade, const std::vector<std::pair<std::uint32_t, std::string>>& names);
  // The player now stands on (x, y): a trader next to it (one cell across
  // or up and down) that was not next to it before offers an exchange.
  void playerAt(int x, int y, const CellOf& cellOf, const Send& send);
  // Answers an exchange request or an item creation offer; false for any
  // other opcode. A body that does not read as the client sends it changes
  // nothing. The gold goes out in status frames that carry `playerFlags`.
  bool answer(std::uint8_t opcode, const net::Bytes& body, std::vector<net::InventoryItem>& inventory,
              std::optional<net::StatusValues>& status, std::uint32_t playerFlags, const Send& send);

  bool exchangeOpen() const { return active_; }
  // The traders as they stand now (their stock changes with each exchange).
  const std::vector<DemoTrader>& traders() const { return trade_.traders; }

 private:
  struct Offered {
    int slot = 0;
    std::uint32_t count = 0;
  };

  void start(std::size_t trader, const Send& send);
  bool fair() const;
  void answerExchange(const net::Bytes& body, std::vector<net::InventoryItem>& inventory,
                      std::optional<net::StatusValues>& status, const Send& send);
  void offerItem(int slot, std::uint32_t count, const std::vector<net::InventoryItem>& inventory, const Send& send);
  void complete(std::vector<net::InventoryItem>& inventory, std::optional<net::StatusValues>& status, const Send& send);
  void answerCreation(const net::Bytes& body, std::vector<net::InventoryItem>& inventory,
                      std::optional<net::StatusValues>& status, const Send& send);
  std::string nameOf(std::uint32_t id) const;

  DemoTrade trade_;
  std::vector<std::pair<std::uint32_t, std::string>> names_;
  std::vector<std::uint32_t> nextTo_;  // traders next to the player now
  bool active_ = false;
  std::size_t trader_ = 0;
  std::vector<Offered> own_;
  std::uint32_t ownGold_ = 0;
  bool traderOk_ = false;
  std::uint32_t playerFlags_ = 0;  // of the request being answered
};

}  // namespace tavrin::test
