/*
 * Plays the map server's side of player-to-trader exchanges and workbench item creation, working
 * on a private copy of the trade setup. begin() resets everything for a new client. playerAt()
 * opens an exchange when a trader comes to stand next to the player. answer() routes exchange
 * requests and creation offers. An exchange collects the player's offered items and gold in own_
 * and ownGold_. The trader agrees once the offer is fair, and the player's OK then either
 * completes the swap or cancels it. complete() and answerCreation() both check inventory room
 * before anything moves. They send each changed slot and the new gold through Send.
 */
#include "tests/support/testserver/trade_answers.h"

#include <algorithm>
#include <cstdlib>

#include "tests/support/testserver/inventory_answers.h"
#include "tests/support/testserver/inventory_frames.h"
#include "tests/support/testserver/own_page_answers.h"
#include "tests/support/testserver/request_readers.h"
#include "tests/support/testserver/server_frames.h"

namespace tavrin::test {
namespace {

// Opcode of the line a character says. Its body is a 0 byte, the speaker's id, then a
// length-prefixed line.
constexpr std::uint8_t kSaidOpcode = 0x0D;

// Linear search that returns the first item in the slot, or nullptr when the slot is empty.
net::InventoryItem* slotItem(std::vector<net::InventoryItem>& inventory, int slot) {
  for (net::InventoryItem& i : inventory) {
    if (i.slot == slot) return &i;
  }
  return nullptr;
}

// The name falls back to the item's text when empty, and a count above 1 is appended, so 3 of
// "Apple" shows as "Apple (3)". The result is capped at 255 bytes.
net::ExchangeItem shown(const net::InventoryItem& item, std::uint32_t count) {
  std::string name = item.name.empty() ? item.text : item.name;
  if (count > 1) name += " (" + std::to_string(count) + ")";
  if (name.size() > 255) name.resize(255);
  return net::ExchangeItem{item.icon, item.colour, name};
}

// `count` of the item in `slot` leave the inventory; the slot is sent.
void takeFrom(std::vector<net::InventoryItem>& inventory, int slot, std::uint32_t count,
              const TradeAnswers::Send& send) {
  // A count of 0 counts as holding 1. Taking at least what is held empties the slot; taking 2 of 5
  // leaves 3 and resends the slot.
  net::InventoryItem* item = slotItem(inventory, slot);
  if (!item) return;
  const std::uint32_t held = std::max<std::uint32_t>(item->count, 1);
  if (count >= held) {
    // The index comes from the pointer's distance to data(); item dangles after the erase, so the
    // function returns at once.
    inventory.erase(inventory.begin() + (item - inventory.data()));
    send(kInventoryClearOpcode, inventoryClearBody(static_cast<std::uint8_t>(slot)));
    return;
  }
  item->count = held - count;
  send(kInventorySlotOpcode, inventorySlotBody(*item));
}

void sendGold(const std::optional<net::StatusValues>& status, std::uint32_t playerFlags, const TradeAnswers::Send& send) {
  // Only the wealth block goes out, and nothing is sent without status values.
  if (status) send(kStatusOpcode, statusBody(kStatusHasBlocks | kStatusWealthBlock, *status, flagsTail(playerFlags)));
}

void say(std::uint32_t id, const std::string& name, const std::string& text, const TradeAnswers::Send& send) {
  // The line is "name: text", capped at 255 bytes so its length fits the single length byte.
  std::string line = name + ": " + text;
  if (line.size() > 255) line.resize(255);
  net::Bytes body{0};
  net::appendU32(body, id);
  body.push_back(static_cast<std::uint8_t>(line.size()));
  body.insert(body.end(), line.begin(), line.end());
  send(kSaidOpcode, body);
}

int slotCount(const std::optional<net::StatusValues>& status) {
  const int n = status ? status->inventorySize : 0;
  // An inventory size outside 1..52, or no status at all, counts as 52 slots.
  return n >= 1 && n <= 52 ? n : 52;
}

}  // namespace

void TradeAnswers::begin(const DemoTrade& trade, const std::vector<std::pair<std::uint32_t, std::string>>& names) {
  // The trade is copied, so the traders' stock and gold changed by exchanges stay with this object
  // until the next begin().
  trade_ = trade;
  names_ = names;
  nextTo_.clear();
  active_ = false;
  own_.clear();
  ownGold_ = 0;
  traderOk_ = false;
}

std::string TradeAnswers::nameOf(std::uint32_t id) const {
  for (const auto& [i, name] : names_) {
    if (i == id) return name;
  }
  return "Someone";
}

// A trader is next to the player at Manhattan distance 1: one cell across or one up or down, never
// diagonally.
void TradeAnswers::playerAt(int x, int y, const CellOf& cellOf, const Send& send) {
  std::vector<std::uint32_t> now;
  for (std::size_t i = 0; i < trade_.traders.size(); ++i) {
    const std::uint32_t id = trade_.traders[i].id;
    const auto cell = cellOf(id);
    if (!cell || std::abs(cell->first - x) + std::abs(cell->second - y) != 1) continue;
    now.push_back(id);
    const bool wasNext = std::find(nextTo_.begin(), nextTo_.end(), id) != nextTo_.end();
    // Only a trader that has just become adjacent opens an exchange, and only while none is open.
    // A trader who stays next to the player does not reopen a cancelled exchange. Once the first
    // newly adjacent trader opens one, the others in the same call do not.
    if (!wasNext && !active_) start(i, send);
  }
  // The set is replaced on every move, so a trader the player leaves and returns to counts as new
  // again.
  nextTo_ = now;
}

void TradeAnswers::start(std::size_t trader, const Send& send) {
  const DemoTrader& t = trade_.traders[trader];
  active_ = true;
  trader_ = trader;
  // Each exchange starts with an empty offer and a trader who has not agreed.
  own_.clear();
  ownGold_ = 0;
  traderOk_ = false;
  send(kExchangeOpcode, exchangeStartBody(t.id, nameOf(t.id), static_cast<std::uint16_t>(t.level)));
  // The trader's side (true) is filled at once with every ware and then the trader's gold, when it
  // has any.
  for (const net::InventoryItem& ware : t.wares) send(kExchangeOpcode, exchangeItemBody(true, shown(ware, ware.count)));
  if (t.gold > 0) send(kExchangeOpcode, exchangeGoldBody(true, t.gold));
}

// Any offered item is enough; otherwise the gold must reach the trader's wants, so with wants 100
// an offer of 100 gold is fair and 99 is not.
bool TradeAnswers::fair() const { return !own_.empty() || ownGold_ >= trade_.traders[trader_].wants; }

bool TradeAnswers::answer(std::uint8_t opcode, const net::Bytes& body, std::vector<net::InventoryItem>& inventory,
                          std::optional<net::StatusValues>& status, std::uint32_t playerFlags, const Send& send) {
  // Stored for complete(), which sends the new gold in a status frame that carries these flags.
  playerFlags_ = playerFlags;
  if (opcode == kExchangeRequestOpcode) {
    answerExchange(body, inventory, status, send);
    return true;
  }
  if (opcode == kItemCreationOpcode) {
    answerCreation(body, inventory, status, send);
    return true;
  }
  return false;
}

void TradeAnswers::offerItem(int slot, std::uint32_t count, const std::vector<net::InventoryItem>& inventory,
                             const Send& send) {
  const auto item =
      std::find_if(inventory.begin(), inventory.end(), [&](const net::InventoryItem& i) { return i.slot == slot; });
  // A missing slot or a count of 0 is ignored without a reply.
  if (item == inventory.end() || count == 0) return;
  std::uint32_t offered = 0;
  for (const Offered& o : own_) {
    if (o.slot == slot) offered += o.count;
  }
  const std::uint32_t held = std::max<std::uint32_t>(item->count, 1);
  // The same slot may be offered more than once, but the total cannot exceed what is held. Holding
  // 3 with 2 already offered, a further 2 is refused.
  if (offered + count > held) return;
  own_.push_back(Offered{slot, count});
  send(kExchangeOpcode, exchangeItemBody(false, shown(*item, count)));
}

void TradeAnswers::answerExchange(const net::Bytes& body, std::vector<net::InventoryItem>& inventory,
                                  std::optional<net::StatusValues>& status, const Send& send) {
  // The body is the type byte, the partner's id, then four bytes read either as a slot and a count
  // or as a gold amount.
  if (body.size() != 9) return;
  const std::uint8_t type = body[0];
  const std::uint32_t partner = u32At(body, 1);
  // Type 0 asks to open an exchange with the trader whose id is given; it is ignored while one is
  // open.
  if (type == 0) {
    if (active_) return;
    for (std::size_t i = 0; i < trade_.traders.size(); ++i) {
      if (trade_.traders[i].id == partner) start(i, send);
    }
    return;
  }
  // Every other type must name the trader of the open exchange.
  if (!active_ || trade_.traders[trader_].id != partner) return;
  const DemoTrader& trader = trade_.traders[trader_];
  switch (type) {
    case 1: {
      // A stack makes the client ask how many, by count request; a single item is offered straight
      // away.
      const int slot = body[5];
      const net::InventoryItem* item = slotItem(inventory, slot);
      if (!item) return;
      if (item->count > 1) {
        send(kExchangeOpcode, exchangeCountRequestBody(static_cast<std::uint8_t>(slot)));
        return;
      }
      offerItem(slot, 1, inventory, send);
      break;
    }
    case 2:
      // The slot and the count are single bytes, so at most 255 of an item go in one offer.
      offerItem(body[5], body[6], inventory, send);
      break;
    case 3: {
      // Gold cannot exceed what the player holds, and a new amount replaces the previous one
      // instead of adding to it.
      const std::uint32_t gold = u32At(body, 5);
      if (!status || gold > status->gold) return;
      ownGold_ = gold;
      send(kExchangeOpcode, exchangeGoldBody(false, gold));
      break;
    }
    case 4:
      // The player cancelled, so the exchange closes without a reply; the offer is cleared by the
      // next start().
      active_ = false;
      return;
    case 5:
      // The own OK is acknowledged; the trader then settles or turns it down.
      send(kExchangeOpcode, exchangeConfirmBody(1));
      if (traderOk_) {
        complete(inventory, status, send);
      } else {
        active_ = false;
        send(kExchangeOpcode, exchangeCancelBody(nameOf(trader.id) + " wants a fairer trade."));
      }
      return;
    default:
      return;
  }
  // After any change to the offer, the trader agrees once the offer is fair. Its agreement is not
  // withdrawn by later changes.
  if (!traderOk_ && fair()) {
    traderOk_ = true;
    send(kExchangeOpcode, exchangeConfirmBody(1));
  }
}

void TradeAnswers::complete(std::vector<net::InventoryItem>& inventory, std::optional<net::StatusValues>& status,
                            const Send& send) {
  // The exchange closes before the room check, so a cancel for lack of room also ends it.
  active_ = false;
  DemoTrader& trader = trade_.traders[trader_];
  // Room first: the slots the offer empties, then a new slot for each ware
  // that joins no stack of the same name and icon.
  int used = static_cast<int>(inventory.size());
  for (const net::InventoryItem& item : inventory) {
    std::uint32_t offered = 0;
    for (const Offered& o : own_) {
      if (o.slot == item.slot) offered += o.count;
    }
    // A slot whose whole stack is offered is freed. Ten items with one stack fully offered and two
    // wares that stack with nothing need 11 slots.
    if (offered >= std::max<std::uint32_t>(item.count, 1)) --used;
  }
  for (const net::InventoryItem& ware : trader.wares) {
    const bool stacks = std::any_of(inventory.begin(), inventory.end(), [&](const net::InventoryItem& i) {
      return i.name == ware.name && i.icon == ware.icon;
    });
    if (!stacks) ++used;
  }
  // Without status values there is no gold to settle, so the exchange is cancelled the same way.
  if (used > slotCount(status) || !status) {
    send(kExchangeOpcode, exchangeCancelBody("Your inventory has no room for that."));
    return;
  }
  // The offered items go to the trader, the wares to the player.
  std::vector<net::InventoryItem> received;
  // The trader receives copies of the offered items carrying the offered counts, and each offer is
  // then taken out of the inventory slot by slot.
  for (const Offered& o : own_) {
    const net::InventoryItem* item = slotItem(inventory, o.slot);
    if (!item) continue;
    net::InventoryItem given = *item;
    given.count = o.count;
    received.push_back(given);
    takeFrom(inventory, o.slot, o.count, send);
  }
  for (const net::InventoryItem& ware : trader.wares) addPickedUpItem(ware, slotCount(status), inventory, send);
  // The trader's stock becomes exactly what the player gave.
  trader.wares = received;
  const std::uint32_t traderGold = trader.gold;
  // The player keeps their gold minus the offered gold, then adds the trader's gold, capped at
  // 2^32-1. For example, 500 gold with 200 offered and a trader's 50 comes to 350.
  const std::uint64_t kept = status->gold - std::min(ownGold_, status->gold);
  status->gold = static_cast<std::uint32_t>(std::min<std::uint64_t>(kept + traderGold, 0xFFFFFFFFu));
  // The trader's gold becomes the gold the player offered.
  trader.gold = ownGold_;
  sendGold(status, playerFlags_, send);
  send(kExchangeOpcode, exchangeConfirmBody(0, "The exchange with " + nameOf(trader.id) + " is complete."));
  own_.clear();
  ownGold_ = 0;
}

void TradeAnswers::answerCreation(const net::Bytes& body, std::vector<net::InventoryItem>& inventory,
                                  std::optional<net::StatusValues>& status, const Send& send) {
  // Only the first workbench of the trade is used.
  if (trade_.workbenches.empty() || body.empty()) return;
  const DemoWorkbench& bench = trade_.workbenches.front();
  // The records: a slot byte, then a count byte unless the carried item
  // goes without one (no flag byte and some durability).
  const auto read = readCreationOffer(body, [&](std::uint8_t slot) {
    const net::InventoryItem* item = slotItem(inventory, slot);
    return item != nullptr && item->extraA == 0 && item->extraB != 0;
  });
  if (!read) return;
  std::vector<Offered> offer;
  for (const CreationEntry& e : *read) {
    // Any offered slot that holds nothing drops the whole offer without a reply.
    if (!slotItem(inventory, e.slot)) return;
    offer.push_back(Offered{e.slot, e.count.value_or(1)});
  }
  // Every offered slot was just checked to hold an item, so slotItem here finds one.
  const auto kindOf = [&](const Offered& o) { return slotItem(inventory, o.slot)->name; };
  const auto findKind = [&](const std::string& name) {
    return std::find_if(offer.begin(), offer.end(), [&](const Offered& o) { return kindOf(o) == name; });
  };
  const auto first = findKind(bench.first);
  const auto second = findKind(bench.second);
  // The offer must be exactly two entries, one of each kind the bench names; anything else makes
  // the bench say what to bring.
  if (offer.size() != 2 || first == offer.end() || second == offer.end()) {
    say(bench.id, nameOf(bench.id), "Nothing can be made of that. Bring " + bench.first + " and " + bench.second + ".",
        send);
    return;
  }
  // The pairs made are limited by both offered counts and both stacks held. Offering 3 and 5 while
  // holding 4 and 5 makes 3.
  const std::uint32_t pairs = std::min(
      {first->count, second->count, slotItem(inventory, first->slot)->count, slotItem(inventory, second->slot)->count});
  if (pairs == 0) return;
  // Room for what is made: a stack of it, or a slot free once the pairs
  // are taken.
  const bool stacks = std::any_of(inventory.begin(), inventory.end(), [&](const net::InventoryItem& i) {
    return i.name == bench.make.name && i.icon == bench.make.icon;
  });
  // A slot is freed when the pairs use up its whole stack.
  int used = static_cast<int>(inventory.size());
  for (const Offered* o : {&*first, &*second}) {
    if (pairs >= std::max<std::uint32_t>(slotItem(inventory, o->slot)->count, 1)) --used;
  }
  // The made item needs either an existing stack of the same name and icon, or a free slot after
  // the pairs are taken.
  if (!stacks && used >= slotCount(status)) {
    say(bench.id, nameOf(bench.id), "Your inventory has no room for it.", send);
    return;
  }
  const int firstSlot = first->slot;
  const int secondSlot = second->slot;
  takeFrom(inventory, firstSlot, pairs, send);
  takeFrom(inventory, secondSlot, pairs, send);
  net::InventoryItem made = bench.make;
  made.count = pairs;
  addPickedUpItem(made, slotCount(status), inventory, send);
  // Only the first "{item}" in the line is replaced by the made item's name.
  std::string line = bench.say.empty() ? "Here is your {item}." : bench.say;
  const auto mark = line.find("{item}");
  if (mark != std::string::npos) line.replace(mark, 6, made.name);
  say(bench.id, nameOf(bench.id), line, send);
}

}  // namespace tavrin::test
